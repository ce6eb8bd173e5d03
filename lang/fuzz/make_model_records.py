#!/usr/bin/env python3
"""Writes the seeds of the model record fuzz target: sound model texts of
type 43 in both layouts and both byte orders, and records whose length the
trailing block does not hold. Input layout: byte-order byte, 16-bit minor version,
32-bit fixed-part size, fixed part, trailing part."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "model_record")


def seed(name, fixed, trailing, minor=613, big=False):
    head = struct.pack("<BHI", 1 if big else 0, minor, len(fixed))
    with open(os.path.join(HERE, "seed-" + name), "wb") as f:
        f.write(head + fixed + trailing)


def fixed_part(length, flags=(0, 0), big=False, old=False):
    order = ">" if big else "<"
    out = struct.pack(order + "hi", 0, length)
    if not old:
        out += struct.pack(order + "hh", *flags)
    return out


def main():
    os.makedirs(HERE, exist_ok=True)
    text = b"y = c(1) + c(2)*x\r\n:link\r\nparam c(1) 1\r\n"
    seed("sound", fixed_part(len(text), (1, 1)), text + b"\0")
    seed("sound_big_endian", fixed_part(len(text), (0, 1), big=True), text + b"\0", big=True)
    seed("old_six_bytes", fixed_part(len(text), old=True), text + b"\0", minor=432)
    seed("empty", fixed_part(0), b"\0")
    seed("negative_length", fixed_part(-5), b"abc\0")
    seed("length_past_block", fixed_part(1000), b"abc\0")
    seed("fixed_part_cut_short", fixed_part(3)[:4], b"abc\0")
    seed("no_nul_at_length", fixed_part(2), b"abcd")


if __name__ == "__main__":
    main()
