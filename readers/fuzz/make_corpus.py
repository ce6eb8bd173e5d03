#!/usr/bin/env python3
"""Writes the seeds of the series-store fuzz target into corpus/serstore_file.

Each seed is a flag byte (bit 0: open for writing), a count of names to
store, and a file image made by readers/tests/data/serstore/serstore_format.py:
a new file, a two-level index, one committed through a remap tree, and copies
damaged in the ways the reader must refuse.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "data", "serstore"))

import serstore_format as fmt  # noqa: E402

NAMES = [("SERIES%02d" % i).encode() for i in range(40)] + [b"GDP", b"GDPQ", b"ABC2", b"ABD9"]


def patched(data, position, value):
    data = bytearray(data)
    struct.pack_into("<I", data, position, value)
    return bytes(data)


def main():
    out = os.path.join(HERE, "corpus", "serstore_file")
    os.makedirs(out, exist_ok=True)
    new = fmt.new_file(1700000000)
    two = fmt.index_file(NAMES, 1700000000)
    shadowed = fmt.index_file(NAMES, 1700000000, shadowed=True)
    pointer = struct.unpack_from("<I", shadowed, 16)[0]
    long_key = bytearray(new)
    long_key[30 * 512:31 * 512 + 512] = fmt.node(0, fmt.NO_BLOCK, [b"K" * 127])
    long_key[30 * 512 + 18 + 127:30 * 512 + 18 + 130] = bytes([127, 1, ord("L")])
    struct.pack_into("<II", long_key, 30 * 512 + 8, 2, 132)
    deep = bytearray(fmt.index_file([], 1700000000))
    for level in range(9):
        block = 32 + 2 * level
        child = block + 2
        image = fmt.node(1, fmt.NO_BLOCK, [b"M"], children=[child, child]) if level < 8 else fmt.node(
            0, fmt.NO_BLOCK, [b"A"], [(1024, 16)])
        deep[block * 512:(block + 2) * 512] = image
    deep = patched(bytes(deep).ljust(64 * 512, b"\0"), 32, 32)
    deep = patched(deep, 56, 64)
    deep = patched(deep, 60, 64)
    deep = patched(deep, 128, 64)
    seeds = {
        "seed-new-file-read": b"\0\0" + new,
        "seed-new-file-write": b"\1\x40" + new,
        "seed-two-levels-read": b"\0\0" + two,
        "seed-two-levels-write": b"\1\x90" + two,
        "seed-shadowed-read": b"\0\0" + shadowed,
        "seed-shadowed-write": b"\1\x30" + shadowed,
        "seed-bad-magic": b"\0\0" + patched(new, 0, 0xDBDBCFEE),
        "seed-pointer-past-end": b"\0\0" + patched(shadowed, 16, 0x00FFFFFF),
        "seed-truncated-shadowed": b"\1\x10" + shadowed[:pointer * 512 + 100],
        "seed-truncated-half": b"\0\0" + two[:len(two) // 2],
        "seed-long-key": b"\0\0" + bytes(long_key),
        "seed-deep-tree": b"\0\0" + deep,
        "seed-deep-tree-write": b"\1\x05" + deep,
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
