#!/usr/bin/env python3
"""Writes object_records.hex: series-store records (32-byte header, tagged
metadata, values) packed here from the description of the record format, as
a second writer beside the library. One line per case: "name: hex bytes".
Both times are 0 in every record.

Header: int32 created, int32 updated, uint32 metadata size M, uint32 data
offset D (0 until stored), uint32 data size S, uint8 class, value type,
version, frequency, int32 first and last period; all little-endian.
Metadata fields: tag byte, then a uint16 length and bytes (tags 0x00-0x0F),
4 bytes (0x10-0x1F, 0x70-0x7F) or 1 byte (0x30-0x3F).
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MISSING = struct.unpack("<d", struct.pack("<Q", 0xC7EFFFFFE0000000))[0]


def text(tag, value):
    return struct.pack("<BH", tag, len(value)) + value


def series_meta(scale, conv, texts=(), price=None, last_hist=-1):
    meta = b"".join(text(tag, value) for tag, value in texts)
    if price is not None:
        meta += struct.pack("<Bf", 0x10, price)
    meta += struct.pack("<BBBB", 0x30, scale, 0x31, conv)
    if last_hist != -1:
        meta += struct.pack("<Bi", 0x70, last_hist)
    return meta


def record(cls, vtype, freq, first, last, meta, values):
    header = struct.pack("<iiIIIBBBBii", 0, 0, len(meta), 0, len(values), cls, vtype, 1, freq, first, last)
    return header + meta + values


def text_values(entries):
    out = b""
    for entry in entries:
        out += struct.pack("<h", len(entry or b"")) + (entry or b"")
    return out


CASES = [
    # A series titled GDP: 02 03 00 'GDP' 30 s 31 c, M = 10.
    ("title_gdp", record(1, 2, 1, -1, -1, series_meta(1, 3, [(0x02, b"GDP")]), b"")),
    # 0.1 stored as a 4-byte float by a series of type 1; frequency 50 has scale 2.
    ("float_tenth", record(1, 1, 50, 1, 1, series_meta(2, 3), struct.pack("<f", 0.1))),
    # setPrice(-1) writes no price field; setPrice(0) writes 0.
    ("price_minus_one", record(1, 2, 1, -1, -1, series_meta(1, 3), b"")),
    ("price_zero", record(1, 2, 1, -1, -1, series_meta(1, 3, price=0.0), b"")),
    # Period 10 = 1.5, period 13 = 2.5: the gap holds the missing value.
    ("grown", record(1, 2, 4, 10, 13, series_meta(1, 3), struct.pack("<4d", 1.5, MISSING, MISSING, 2.5))),
    # Then period 13 set to missing: trimmed to [10, 10].
    ("trimmed", record(1, 2, 4, 10, 10, series_meta(1, 3), struct.pack("<d", 1.5))),
    # Every text in tag order, a price and a last historical period.
    ("all_fields", record(1, 2, 12, 3, 4,
                          series_meta(2, 4, [(0x01, b"AL"), (0x02, b"TI"), (0x03, b"SO"), (0x04, b"UN"),
                                             (0x05, b"GT"), (0x06, b"GC")], price=2.5, last_hist=4),
                          struct.pack("<2d", 7.0, 8.0))),
    # A text series: "A", no text, "BC" for periods 2 to 4.
    ("text_series", record(1, 3, 1, 2, 4, series_meta(1, 3), text_values([b"A", None, b"BC"]))),
    # Text scalars: a value, and the missing text (no values at all).
    ("text_scalar", record(2, 3, 0, 0, 0, text(0x02, b"T"), text_values([b"hello"]))),
    ("missing_scalar", record(2, 3, 0, 0, 0, b"", b"")),
]


def main():
    with open(os.path.join(HERE, "object_records.hex"), "w") as f:
        for name, data in CASES:
            f.write("%s: %s\n" % (name, data.hex(" ")))


if __name__ == "__main__":
    main()
