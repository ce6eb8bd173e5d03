#!/usr/bin/env python3
"""Writes the series-store fixtures of readers/tests from serstore_format.py.

new_file.hex           a new file created at 1,700,000,000 seconds
index_two_levels.bin   40 names under one internal root, no remap tree
index_shadowed.bin     the same names, committed once through a remap tree
"""

import os

import serstore_format as fmt

HERE = os.path.dirname(os.path.abspath(__file__))
NAMES = [("SERIES%02d" % i).encode() for i in range(40)] + [b"GDP", b"GDPQ", b"ABC2", b"ABD9"]


def write(name, data, mode="wb"):
    with open(os.path.join(HERE, name), mode) as f:
        f.write(data)


def main():
    write("new_file.hex", fmt.hex_lines(fmt.new_file(1700000000)), "w")
    write("index_two_levels.bin", fmt.index_file(NAMES, 1700000000))
    write("index_shadowed.bin", fmt.index_file(NAMES, 1700000000, shadowed=True))


if __name__ == "__main__":
    main()
