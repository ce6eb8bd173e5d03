#!/usr/bin/env python3
"""Writes hand-made stored objects, one per header width, as hex text.

Each object is laid out field by field from the table of the data object
form (little-endian; offsets from the start of the object), independently of
the engine's writer:

  object_144.hex  version 8.0449: 144-byte header, a quarterly series whose
                  start comes from the frequency block (kind 1: 1990, 2),
                  an attribute text, three doubles; the pointer field at 108
                  holds junk that a header of this version does not have.
  object_148.hex  version 8.0500 with the other magic ("New Brenlock"):
                  148-byte header, a monthly series (kind 2: 1995, 11), two
                  doubles and a trailer whose display format is read; its
                  dependency-type byte is not read at this version.
  object_180.hex  version 8.0610: 180-byte header, a quarterly series whose
                  range comes from the calendar block anchored at 1990-04-01
                  (the frequency block says otherwise and is not used), a
                  trailer with a dependency type and a dependency text.

Run from this folder: python3 make_object_headers.py
"""

import datetime
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MISSING = 1e-37


def section(kind, a, b, offset, d=0):
    return struct.pack("<hiiii", kind, a, b, offset, d)


def display_format(w1, w2, w3, width, extra, settings):
    return struct.pack("<hhhhh", w1, w2, w3, width, extra) + bytes(settings) + b"\0\0\0"


def header(size, magic, major, minor, attr_offset, attr_length, type_code, data, name, conversion,
           trailer_position, stamp, freq_block, observations, calendar=None):
    h = bytearray(size)
    h[0:16] = magic.ljust(16, b"\0")
    h[32] = 0
    h[33] = 1
    struct.pack_into("<hh", h, 34, major, minor)
    struct.pack_into("<ii", h, 38, attr_offset, attr_length)
    struct.pack_into("<h", h, 46, type_code)
    h[48:66] = data
    h[66:96] = name.ljust(30, b"\0")
    struct.pack_into("<H", h, 96, conversion)
    struct.pack_into("<i", h, 98, 0x00100260)
    struct.pack_into("<i", h, 108, trailer_position)
    struct.pack_into("<i", h, 114, 1)
    struct.pack_into("<i", h, 118, stamp)
    h[122:140] = freq_block
    struct.pack_into("<i", h, 140, observations)
    if size >= 148:
        struct.pack_into("<i", h, 144, 0)
    if size >= 180:
        h[148:180] = calendar
    return bytes(h)


def freq_block(kind, per_year, sub_kind, a, b, c):
    return struct.pack("<hhhiii", kind, per_year, sub_kind, a, b, c)


def data_header(rows, columns, width=0):
    return struct.pack("<iiiiih", rows, columns, 0, 0, rows * columns, width)


def object_144():
    attributes = b"[Units] bn\t"
    data_offset = 144 + len(attributes) + 1
    values = [1.5, 2.5, MISSING]
    data_size = 22 + 8 * len(values)
    h = header(144, b"Tamrix File", 8, 449, 144, len(attributes), 44,
               section(11, data_size, data_size - 22, data_offset), b"GDP", 0x0502,
               0x12345678, 1000000000, freq_block(1, 4, 1, 1990, 2, 0), len(values))
    return h + attributes + b"\0" + data_header(3, 1) + struct.pack("<3d", *values)


def object_148():
    values = [10.0, -2.0]
    data_offset = 148
    data_size = 22 + 8 * len(values)
    trailer_at = data_offset + data_size
    pointer_at = trailer_at + 54
    h = header(148, b"New Brenlock", 8, 500, 148, -1, 44,
               section(11, data_size, data_size - 22, data_offset), b"M1", 0x0003,
               pointer_at, 0, freq_block(2, 12, 1, 1995, 11, 0), len(values))
    trailer = (display_format(0x33, 0x19, -32718, 150, -1, (2, 1, 8))
               + section(55, 0, 0, 0) + section(55, 0, 0, 0) + b"\x01\x04")
    return h + data_header(2, 1) + struct.pack("<2d", *values) + trailer + section(55, 54, 0, trailer_at)


def object_180():
    values = [4.0, 5.0, 6.0]
    data_offset = 180
    data_size = 22 + 8 * len(values)
    trailer_at = data_offset + data_size
    pointer_at = trailer_at + 54
    link_at = pointer_at + 18
    link = b"gdp_link"
    base = datetime.date(1990, 4, 1).toordinal() - 1  # day 0 is 0001-01-01
    calendar = struct.pack("<dhhiiiii", float(base), 3, 1, 0, 0, 0, 0, 0)  # unit 3: quarters
    h = header(180, b"Tamrix File", 8, 610, 180, -1, 44,
               section(11, data_size, data_size - 22, data_offset), b"NAME", 0x0100,
               pointer_at, 0, freq_block(0, 1, 0, 1980, 1, 0), len(values), calendar)
    trailer = (display_format(0x83, 0x19, -32718, 120, -1, (2, 1, 8))
               + section(55, 0, 0, 0) + section(3, len(link) + 1, 0, link_at) + b"\x00\x05")
    return (h + data_header(3, 1) + struct.pack("<3d", *values) + trailer
            + section(55, 54, 0, trailer_at) + link + b"\0")


def write_hex(name, data):
    with open(os.path.join(HERE, name), "w") as f:
        for i in range(0, len(data), 16):
            f.write(data[i:i + 16].hex(" ") + "\n")


if __name__ == "__main__":
    write_hex("object_144.hex", object_144())
    write_hex("object_148.hex", object_148())
    write_hex("object_180.hex", object_180())
