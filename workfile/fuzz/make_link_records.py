#!/usr/bin/env python3
"""Writes the seeds of the link record fuzz target: sound records of type 67
of the current layout and of files up to version 800459, in both byte
orders, and records whose nested string references or fixed part the file
does not hold. Input layout: byte-order byte, 32-bit fixed-part size, 16-bit
minor version, fixed part, trailing part."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "link_record")


def seed(name, fixed, minor, big=False):
    head = struct.pack("<BIH", 1 if big else 0, len(fixed), minor)
    with open(os.path.join(HERE, "seed-" + name), "wb") as f:
        f.write(head + fixed)


def ref(e, type_=0, size=0, trailing=0, position=0):
    return struct.pack(e + "hiiii", type_, size, trailing, position, 0)


def record(e, refs=None, long_fields=True, kind=45):
    refs = refs or [ref(e)] * 5
    out = struct.pack(e + "hhh", 2, 0x0182, 10) + b"".join(refs)
    if long_fields:
        out += struct.pack(e + "hhhd", kind, 1, 0, 0.9)
    return out


def main():
    os.makedirs(HERE, exist_ok=True)
    seed("sound", record("<"), 700)
    seed("sound_big_endian", record(">"), 700, big=True)
    seed("older_file", record("<", long_fields=False), 459)
    seed("kind_remapped", record("<", kind=206), 500)
    seed("unknown_kind", record("<", kind=-3), 700)
    seed("string_past_file", record("<", [ref("<", 3, 1000, 1000, 64)] + [ref("<")] * 4), 700)
    seed("string_negative_size", record("<", [ref("<", 3, -5, -5, 64)] + [ref("<")] * 4), 700)
    seed("string_of_other_type", record("<", [ref("<", 13, 40, 0, 0)] + [ref("<")] * 4), 700)
    seed("fixed_part_cut_short", record("<")[:40], 700)
    seed("long_fields_missing", record("<", long_fields=False), 700)


if __name__ == "__main__":
    main()
