#!/usr/bin/env python3
"""Writes informat_cases.tsv: fields as bytes (hex) with the value each SAS
informat gives them, worked out here with struct and datetime, apart from
the reader: packed and zoned decimals are built digit by digit, binary
numbers packed by struct, dates counted from 1960-01-01.
Columns: informat name, code, width, decimals, field bytes in hex, value
("refused" when the informat refuses the field, "." for a missing value)."""
import datetime
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
rows = []


def add(name, code, w, d, field, value):
    rows.append((name, code, w, d, field.hex(), value))


def packed(digits, sign=None):
    """Packed decimal of a digit text, two digits a byte, an optional sign half-byte last."""
    halves = [int(c) for c in digits] + ([sign] if sign is not None else [])
    if len(halves) % 2:
        halves.insert(0, 0)
    return bytes(halves[i] * 16 + halves[i + 1] for i in range(0, len(halves), 2))


def ebcdic_zoned(digits, negative):
    """EBCDIC zoned decimal: zone F on every digit, C or D on the last."""
    out = bytes(0xF0 + int(c) for c in digits[:-1])
    return out + bytes([(0xD0 if negative else 0xC0) + int(digits[-1])])


def ascii_zoned(digits, negative):
    """The same digits as ASCII text, the last one a sign letter ({A-I, }J-R)."""
    last = int(digits[-1])
    letter = ("}JKLMNOPQR" if negative else "{ABCDEFGHI")[last]
    return (digits[:-1] + letter).encode()


def days(y, m, d):
    return (datetime.date(y, m, d) - datetime.date(1960, 1, 1)).days


add("PD", 23, 4, 2, packed("0123456", 0xD), -1234.56)
add("PD", 23, 4, 2, packed("0123456", 0xC), 1234.56)
add("S370FPD", 25, 3, 0, packed("12345", 0xF), 12345)
add("S370FPD", 25, 3, 0, packed("12345", 0x7), "refused")
add("PK", 22, 3, 0, packed("123456"), 123456)
add("PK", 22, 2, 1, packed("1234"), 123.4)
add("ZD", 35, 5, 0, ascii_zoned("12345", False), 12345)
add("ZD", 35, 5, 2, ascii_zoned("12345", True), -123.45)
add("ZD", 35, 3, 0, b"1!3", "refused")
add("S370FZD", 38, 3, 0, ebcdic_zoned("123", False), 123)
add("S370FZD", 38, 3, 0, ebcdic_zoned("123", True), -123)
add("S370FZDU", 42, 3, 0, bytes([0xF1, 0xF2, 0xF3]), 123)
add("IB", 16, 4, 0, struct.pack("<i", -123456), -123456)
add("IB", 16, 1, 0, b"\xff", -1)
add("IB", 16, 4, 2, struct.pack("<i", 31415), 314.15)
add("S370FIB", 21, 4, 0, struct.pack(">i", -7), -7)
add("PIB", 15, 2, 0, b"\x01\x02", 513)
add("PIB", 15, 2, 1, b"\x01\x02", 51.3)
add("S370FPIB", 19, 2, 0, b"\x01\x02", 258)
add("RB", 26, 8, 0, struct.pack("<d", 3.25), 3.25)
add("FLOAT", 27, 4, 0, struct.pack("<f", 1.5), 1.5)
add("IEEE", 28, 8, 0, struct.pack("<d", -2.5), -2.5)
# IBM hexadecimal: 1.0 is 0x41 and the fraction 0x100000...; 100 is 0x42 0x64.
add("S370FRB", 29, 8, 0, bytes([0x41, 0x10, 0, 0, 0, 0, 0, 0]), 1.0)
add("S370FRB", 29, 4, 0, bytes([0x42, 0x64, 0, 0]), 100.0)
add("HEX", 34, 4, 0, b"00ff", 255)
add("BINARY", 32, 8, 0, b"00001010", 10)
add("OCTAL", 33, 3, 0, b"017", 15)
add("COMMA", 51, 10, 0, b"1,234.5", 1234.5)
add("DOLLAR", 53, 10, 0, b"$1,000", 1000)
add("COMMAX", 52, 10, 0, b"1.234,5", 1234.5)
add("plain w.d", 43, 5, 2, b"12345", 123.45)
add("plain w.d", 43, 6, 2, b"-1.5", -1.5)
add("plain w.d", 43, 5, 0, b"     ", ".")
add("plain w.d", 43, 5, 0, b"abc", ".")
add("DDMMYY", 64, 10, 0, b"31/12/1999", days(1999, 12, 31))
add("MMDDYY", 71, 10, 0, b"12/31/1999", days(1999, 12, 31))
add("YYMMDD", 78, 6, 0, b"991231", days(1999, 12, 31))
add("YYMMDD", 78, 10, 0, b"1999-12-31", days(1999, 12, 31))
add("DATE", 123, 9, 0, b"01JAN1960", 0)
add("DATE", 123, 9, 0, b"05JAN2011", days(2011, 1, 5))
add("DATE", 123, 9, 0, b"32JAN2011", ".")
add("TIME", 132, 8, 0, b"12:30:00", 45000)
add("DATETIME", 141, 18, 0, b"01JAN1960:00:00:01", 1)
add("DATETIME", 141, 18, 0, b"02JAN1960:01:00:00", 86400 + 3600)
# A field longer than the width is cut to it first.
add("PIB", 15, 1, 0, b"\x01\x02", 1)

with open(os.path.join(here, "informat_cases.tsv"), "w") as f:
    f.write("name\tcode\twidth\tdecimals\tfield\tvalue\n")
    for r in rows:
        f.write("\t".join(str(x) for x in r) + "\n")
