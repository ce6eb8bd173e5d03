#!/usr/bin/env python3
"""Writes the seeds of the alpha vector record fuzz target: sound records of
type 115 in both byte orders, and records whose width, count or cells the
record does not hold. Input layout: byte-order byte, 32-bit fixed-part size,
fixed part, trailing part."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "alpha_vector_record")


def seed(name, fixed, trailing, big=False):
    head = struct.pack("<BI", 1 if big else 0, len(fixed))
    with open(os.path.join(HERE, "seed-" + name), "wb") as f:
        f.write(head + fixed + trailing)


def fixed_part(width, count, big=False):
    return struct.pack((">" if big else "<") + "hi", width, count)


def main():
    os.makedirs(HERE, exist_ok=True)
    cells = b"Oslo\0Lima\0Rome\0"
    seed("sound", fixed_part(5, 3), cells)
    seed("sound_big_endian", fixed_part(5, 3, big=True), cells, big=True)
    seed("empty", fixed_part(1, 0), b"")
    seed("width_above_limit", fixed_part(1001, 1), b"a" * 1001)
    seed("negative_width", fixed_part(-1, 2), b"ab")
    seed("negative_count", fixed_part(2, -7), b"ab")
    seed("cells_past_record", fixed_part(4, 3), b"abcdabcd")
    seed("huge_count", fixed_part(1000, 0x7FFFFFFF), b"abc")
    seed("fixed_part_cut_short", fixed_part(4, 1)[:3], b"abcd")


if __name__ == "__main__":
    main()
