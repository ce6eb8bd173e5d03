#!/usr/bin/env python3
"""Writes the seeds of the model record fuzz target (type 35): sound records
of the versions whose fields differ (433, 435, 436, 511, 613), one big-endian,
and records whose scenario count or text length the record does not hold.
Input layout: byte-order byte, 16-bit minor version, 32-bit fixed-part size,
fixed part, trailing part. String references are empty (type 0)."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "model35_record")
EMPTY_REF = b"\0" * 18


def seed(name, fixed, trailing, minor=613, big=False):
    head = struct.pack("<BHI", 1 if big else 0, minor, len(fixed))
    with open(os.path.join(HERE, "seed-" + name), "wb") as f:
        f.write(head + fixed + trailing)


def fixed_part(version, length, n, roles, o="<", track=9):
    out = struct.pack(o + "hi", 0, length)
    if version <= 800433:
        return out
    out += EMPTY_REF
    out += struct.pack(o + "7h", 0, 1, 1, 0, 1, 0, 2)
    out += struct.pack(o + "h", track) + struct.pack(o + "9h", 1, 0, 0, 0, 0, 0, 0, 0, 0)
    out += struct.pack(o + "hid", 1, 5000, 1e-8)
    out += EMPTY_REF * 4
    out += struct.pack(o + "ddd", 0.95 if version <= 800435 else 0.05, 0.02, 1.0)
    out += struct.pack(o + "4hi3hd", 0, 0, 1, 0, 1000, 1, 7, 1, 1e-7)
    out += struct.pack(o + "h", n)
    for i in range(len(roles)):
        out += EMPTY_REF * 4 + struct.pack(o + "hh", 2 if i < 2 else 0, roles[i])
    if version > 800436:
        out += struct.pack(o + "hh", 0, 1)
    if version > 800511:
        out += struct.pack(o + "6h", 1, 1, 0, 0, 0, 0) + EMPTY_REF + bytes(len(roles))
    return out


def main():
    os.makedirs(HERE, exist_ok=True)
    text = b"y = 2*x + 1\r\n:eq1\r\n"
    t = text + b"\0"
    for minor in (433, 435, 436, 511, 613):
        v = 800000 + minor
        seed("sound_%d" % minor, fixed_part(v, len(text), 3, [0, 1, 2]), t, minor)
    seed("sound_big_endian", fixed_part(800613, len(text), 3, [0, 1, 2], ">"), t, 613, True)
    seed("no_alternate", fixed_part(800613, len(text), 2, [0, 1]), t)
    seed("no_active", fixed_part(800613, len(text), 2, [0, 0]), t)
    seed("negative_count", fixed_part(800613, len(text), -1, [0, 1]), t)
    seed("count_past_record", fixed_part(800613, len(text), 40, [0, 1]), t)
    seed("length_past_block", fixed_part(800613, 1000, 2, [0, 1]), t)
    seed("negative_length", fixed_part(800613, -5, 2, [0, 1]), t)
    seed("wrong_track_count", fixed_part(800613, len(text), 2, [0, 1], track=8), t)
    seed("cut_short", fixed_part(800613, len(text), 2, [0, 1])[:100], t)


if __name__ == "__main__":
    main()
