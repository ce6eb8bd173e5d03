#!/usr/bin/env python3
"""Writes mbf_reference.csv: old-style binary singles (MBF) and the IEEE
singles they stand for, decoded from the format's definition.

An MBF single is four bytes b0 b1 b2 b3: b3 is the exponent biased by 129
(0 means the value 0), the top bit of b2 is the sign, and the 23 remaining
bits of b2 b1 b0 are the fraction under a hidden leading 1:
    value = (-1)^sign * (1 + fraction / 2^23) * 2^(b3 - 129).
The IEEE bytes come from Python's own packing of that value as a
little-endian single (round to nearest for the values below the normal range).
"""
import struct
from fractions import Fraction

CASES = [
    "00000081",  # 1.0
    "00000000",  # zero
    "12345600",  # exponent byte 0: zero whatever the other bytes
    "FFFFFF00",
    "00008081",  # -1.0
    "00002084",  # 10.0
    "0000C082",  # -3.0
    "CDCC4C7D",  # 0.1 as the format stores it
    "00000001",  # smallest exponent: 2^-128
    "FFFF7F01",  # smallest exponent, largest fraction
    "01000002",  # second smallest exponent
    "00008001",  # negative, smallest exponent
    "000000FF",  # largest exponent: 2^126
    "FFFF7FFF",  # largest finite value of the format
    "FFFFFFFF",  # its negative
]


def decode(mbf: bytes) -> float:
    b0, b1, b2, b3 = mbf
    if b3 == 0:
        return 0.0
    fraction = ((b2 & 0x7F) << 16) | (b1 << 8) | b0
    value = (1 + Fraction(fraction, 1 << 23)) * Fraction(2) ** (b3 - 129)
    return float(-value if b2 & 0x80 else value)


def main() -> None:
    with open("mbf_reference.csv", "w", encoding="ascii") as out:
        out.write("mbf,ieee\n")
        for case in CASES:
            ieee = struct.pack("<f", decode(bytes.fromhex(case)))
            out.write(f"{case},{ieee.hex().upper()}\n")


if __name__ == "__main__":
    main()
