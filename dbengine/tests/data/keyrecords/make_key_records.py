#!/usr/bin/env python3
"""Writes the index-file fixtures of directory databases from the record layout.

Each record is 84 bytes, little-endian: frequency kind (1 byte), a byte not
used, first and last period as signed 16-bit (year part x 100 + period), two
bytes not used, the value position (32 bits) and a 72-byte description.

plain.ind   three records whose positions are plain ints.
mbf.ind     the same objects with the positions written as old-style binary
            singles (MBF): three mantissa bytes, the sign in the top bit of
            the third, then the exponent biased by 129, so that
            value = (1 + mantissa / 2**23) * 2**(exponent - 129); 0 is all zeros.
cut.ind     two whole records and 40 bytes of a third.
"""
import math
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent

RECORDS = [
    # kind, first, last, position, description
    (1, 7904, 8504, 1, b"Gross domestic product"),
    (4, 8001, 8412, 61, b"X" * 72),  # fills the text block without a NUL
    (12, -1, 9912, 123457, b"Consumer prices"),
]


def mbf(value):
    """The MBF single of a non-negative whole number, from the formula."""
    if value == 0:
        return b"\0\0\0\0"
    exponent = math.floor(math.log2(value))
    mantissa = round((value / 2**exponent - 1) * 2**23)
    assert (1 + mantissa / 2**23) * 2**exponent == value
    return struct.pack("<I", mantissa & 0x7FFFFF)[:3] + bytes([exponent + 129])


def record(kind, first, last, position_bytes, text):
    body = struct.pack("<bbhhbb", kind, 0, first, last, 0, 0) + position_bytes
    return body + text.ljust(72, b"\0")[:72]


def main():
    plain = b"".join(record(k, f, l, struct.pack("<i", p), t) for k, f, l, p, t in RECORDS)
    mbfs = b"".join(record(k, f, l, mbf(p), t) for k, f, l, p, t in RECORDS)
    assert len(plain) == 3 * 84 and len(mbfs) == 3 * 84
    (HERE / "plain.ind").write_bytes(plain)
    (HERE / "mbf.ind").write_bytes(mbfs)
    (HERE / "cut.ind").write_bytes(plain[: 2 * 84 + 40])


if __name__ == "__main__":
    main()
