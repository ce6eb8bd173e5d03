#!/usr/bin/env python3
"""Writes the seeds of the spool record fuzz target: a sound empty spool in
both byte orders, and records whose member count or size the declared
length does not hold. Input layout: byte-order byte, 32-bit fixed-part size,
fixed part, trailing part."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "spool_record")


def seed(name, fixed, big=False):
    head = struct.pack("<BI", 1 if big else 0, len(fixed))
    with open(os.path.join(HERE, "seed-" + name), "wb") as f:
        f.write(head + fixed)


def font(order):
    face = b"Arial".ljust(32, b"\0")
    return struct.pack(order + "5h8B", 9, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 34) + face


def fixed_part(count, big=False, limits=(80.0, 61.0, 80.0), pad=2):
    order = ">" if big else "<"
    out = font(order) + struct.pack(order + "8h", 0x116, 120, 2, 2, 2, 0, 2, 3)
    out += struct.pack(order + "3d", *limits) + struct.pack(order + "i", count)
    return out + b"\0" * pad


def main():
    os.makedirs(HERE, exist_ok=True)
    seed("empty", fixed_part(0))
    seed("empty_big_endian", fixed_part(0, big=True), big=True)
    seed("count_past_declared_length", fixed_part(3))
    seed("negative_count", fixed_part(-1))
    seed("infinite_width_limit", fixed_part(0, limits=(float("inf"), 61.0, 80.0)))
    seed("fixed_part_cut_short", fixed_part(0)[:60])
    # one member block of empty references and a scale of 0
    block = b"\0" * (18 * 4) + struct.pack("<hh3dB", 0, 0, 1.0, 0.0, 1.0, 1)
    seed("member_without_object", fixed_part(1, pad=0) + block + b"\0\0")


if __name__ == "__main__":
    main()
