#!/usr/bin/env python3
"""Builds the small worksheet fixtures of the READ programs byte by byte,
from the record layouts of WKS/WK1, WK3 and BIFF2 streams, so that each
file holds exactly the records a case needs. Run once; it rewrites the
files beside it.

  coded_cells.wk1     INTEGER, NUMBER, FORMULA (with its formula bytes), a
                      LABEL with its prefix, the NA pattern, a BLANK
  coded_cells.wk3     NUMBER16 coded numbers (0x0002 is 1, 0x0023 is 1000,
                      -29 | 1 packed is -2 x 500), an extended-real NUMBER,
                      the WK3 NA pattern, a LABEL
  chart_between.xls   a BIFF2 sheet whose cells sit around a chart substream
  no_eof.xls          a BIFF2 sheet that ends without its EOF record
  short_record.wk1    a NUMBER record shorter than its fixed part
  biff_cells.xls      BIFF2 INTEGER, RK (an integer and one divided by 100),
                      MULRK across two columns and a FORMULA whose cached
                      result is no number
  late_name.wk1       a name cell that comes after a value of its column
  sst_index_out.xls   libreoffice_biff8.xls with the string index of its first
                      LABELSST cell moved past the string table
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def rec(kind, body=b""):
    return struct.pack("<HH", kind, len(body)) + body


def wk1_cell(col, row):
    return b"\xff" + struct.pack("<HH", col, row)


def extended(value):
    # Only values exact in 64 bits are needed here: the significand with
    # its integer bit, then sign and exponent.
    if value == 0:
        return bytes(10)
    sign = 0x8000 if value < 0 else 0
    v = abs(value)
    exponent = 0
    while v >= 2:
        v /= 2
        exponent += 1
    while v < 1:
        v *= 2
        exponent -= 1
    mantissa = int(v * (1 << 63))
    return struct.pack("<QH", mantissa, sign | (exponent + 16383))


def wk1():
    body = rec(0, struct.pack("<H", 0x0406))
    body += rec(6, struct.pack("<HHHH", 0, 0, 1, 5))
    body += rec(15, wk1_cell(0, 0) + b"'Text\0")                    # A1 label "Text"
    body += rec(15, wk1_cell(1, 0) + b"^CODE\0")                    # B1 label "CODE"
    body += rec(13, wk1_cell(0, 1) + struct.pack("<h", -7))         # A2 integer -7
    body += rec(14, wk1_cell(0, 2) + struct.pack("<d", 2.5))        # A3 number 2.5
    body += rec(16, wk1_cell(0, 3) + struct.pack("<d", 4.25) + struct.pack("<H", 3) + b"\x01\x02\x03")
    body += rec(14, wk1_cell(0, 4) + bytes([0, 0, 0, 0, 0, 0, 0xF0, 0xFF]))  # A5 NA pattern
    body += rec(12, wk1_cell(0, 5))                                  # A6 blank
    body += rec(14, wk1_cell(1, 1) + struct.pack("<d", 1e200))       # B2 beyond 1e100: NA
    body += rec(1)
    return body


def wk3_cell(row, col):
    return struct.pack("<H", row) + bytes([0, col])


def wk3():
    body = rec(0, struct.pack("<HH", 0x1000, 4) + bytes(22))
    body += rec(22, wk3_cell(0, 0) + b"'N\0")
    body += rec(24, wk3_cell(1, 0) + struct.pack("<H", 0x0002))      # 1
    body += rec(24, wk3_cell(2, 0) + struct.pack("<H", 0x0023))      # 2 x 500
    body += rec(24, wk3_cell(3, 0) + struct.pack("<h", (-2 << 4) | 0x03))  # -2 x 500
    body += rec(23, wk3_cell(4, 0) + extended(-0.375))
    body += rec(23, wk3_cell(5, 0) + bytes(7) + bytes([0, 0xFF, 0xFF]))  # NA pattern
    body += rec(1)
    return body


def biff2_number(row, col, value):
    return rec(0x0003, struct.pack("<HH", row, col) + bytes(3) + struct.pack("<d", value))


def biff2_label(row, col, text):
    data = text.encode("latin-1")
    return rec(0x0004, struct.pack("<HH", row, col) + bytes(3) + bytes([len(data)]) + data)


def chart_between():
    body = rec(0x0009, struct.pack("<HH", 0, 0x0010))
    body += biff2_label(0, 0, "V")
    body += biff2_number(1, 0, 10.0)
    body += rec(0x0009, struct.pack("<HH", 0, 0x0020))               # a chart substream
    body += biff2_number(2, 0, 999.0)                                # inside it: skipped
    body += rec(0x000A)
    body += biff2_number(2, 0, 30.0)
    body += rec(0x000A)
    return body


def no_eof():
    return rec(0x0009, struct.pack("<HH", 0, 0x0010)) + biff2_label(0, 0, "V") + biff2_number(1, 0, 1.0)


def short_record():
    return rec(0, struct.pack("<H", 0x0406)) + rec(14, wk1_cell(0, 1) + b"\x00\x00") + rec(1)


def rk_int(n, cents=False):
    return struct.pack("<I", ((n << 2) | 2 | (1 if cents else 0)) & 0xFFFFFFFF)


def biff_cells():
    body = rec(0x0009, struct.pack("<HH", 0, 0x0010))
    body += biff2_label(0, 0, "A") + biff2_label(0, 1, "B")
    body += rec(0x0002, struct.pack("<HH", 1, 0) + bytes(3) + struct.pack("<H", 7))
    body += rec(0x027E, struct.pack("<HHH", 2, 0, 0) + rk_int(123, True))
    body += rec(0x00BD, struct.pack("<HH", 3, 0) + struct.pack("<H", 0) + rk_int(5) + struct.pack("<H", 0) +
                rk_int(-6) + struct.pack("<H", 1))
    body += rec(0x0006, struct.pack("<HH", 1, 1) + bytes(3) + bytes([1, 0, 0, 0, 0, 0, 0xFF, 0xFF]) + b"\x00\x01\x02")
    body += rec(0x000A)
    return body


def late_name():
    body = rec(0, struct.pack("<H", 0x0406))
    body += rec(15, wk1_cell(0, 0) + b"'first\0")
    body += rec(14, wk1_cell(0, 1) + struct.pack("<d", 1.0))
    body += rec(14, wk1_cell(1, 1) + struct.pack("<d", 2.0))
    body += rec(15, wk1_cell(1, 0) + b"'late\0")
    body += rec(1)
    return body


def sst_index_out():
    with open(os.path.join(HERE, "libreoffice_biff8.xls"), "rb") as f:
        data = bytearray(f.read())
    at = data.find(b"\xfd\x00\x0a\x00")
    data[at + 4 + 6:at + 4 + 10] = struct.pack("<I", 0x7FFFFFFF)
    return bytes(data)


def main():
    for name, data in [("coded_cells.wk1", wk1()), ("coded_cells.wk3", wk3()),
                       ("chart_between.xls", chart_between()), ("no_eof.xls", no_eof()),
                       ("short_record.wk1", short_record()), ("late_name.wk1", late_name()),
                       ("biff_cells.xls", biff_cells()),
                       ("sst_index_out.xls", sst_index_out())]:
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
