#!/usr/bin/env python3
"""Writes packed.dat, the fixed records of packed.sas, and packed.expected,
the values they hold: packed decimals (sign in the last half-byte, D
negative), little-endian integers, ASCII zoned decimals (the last digit a
sign letter) built digit by digit with struct."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def packed(value, length):
    digits = str(abs(value)).rjust(2 * length - 1, "0")
    halves = [int(c) for c in digits] + [0xD if value < 0 else 0xC]
    return bytes(halves[i] * 16 + halves[i + 1] for i in range(0, len(halves), 2))


def zoned(value, length):
    digits = str(abs(value)).rjust(length, "0")
    letter = ("}JKLMNOPQR" if value < 0 else "{ABCDEFGHI")[int(digits[-1])]
    return (digits[:-1] + letter).encode()


rows = [(123456, 7, 12345, 999), (-50, -123456, -1, -12), (0, 2147483647, 99999, 0)]
with open(os.path.join(here, "packed.dat"), "wb") as f:
    for amount, count, zone, ibm in rows:
        record = packed(amount, 4) + struct.pack("<i", count) + zoned(zone, 5) + packed(ibm, 3)
        assert len(record) == 16
        f.write(record)
with open(os.path.join(here, "packed.expected"), "w") as f:
    f.write("# The rows of packed.sas over packed.dat (make_packed_fixture.py).\n")
    f.write("amount|count|zoned|ibm\n")
    for amount, count, zone, ibm in rows:
        f.write("%.15g|%d|%d|%d\n" % (amount / 100, count, zone, ibm))
