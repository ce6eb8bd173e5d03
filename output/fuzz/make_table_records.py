#!/usr/bin/env python3
"""Writes the seeds of the table record fuzz target: sound records of types
57 and 29 laid out from the record format, and damaged variants. Input layout:
type byte (even 57, odd 29), byte-order byte, 16-bit minor version, 32-bit
fixed-part size, fixed part, trailing part."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "table_record")
EMPTY_REF = b"\0" * 18


def font(height=9, weight=0, face=b"Arial"):
    return struct.pack("<5h8B", height, 0, 0, 0, weight, 0, 0, 0, 1, 0, 0, 1, 0x22) + face.ljust(32, b"\0")


def slot(fmt=4, comments=0, kind=0, pair=0, indent=1, font_index=-1, display=0x19, payload=b"\0" * 10):
    return struct.pack("<IIBBBbH", fmt, comments, kind, pair, indent, font_index, display) + payload


def record57(columns=2, rows=2, slots=None, fonts=(), colours=(), pairs=(), windows=True):
    fixed = EMPTY_REF + struct.pack("<hiii", 1, columns, rows, columns)
    fixed += struct.pack("<9h", 1, 1, 1, 0, 0, 0, 0, 0, 0)
    fixed += font() + struct.pack("<ii", 0, 0xFFFFFF)
    fixed += struct.pack("<%dh" % columns, *([100] * columns))
    fixed += struct.pack("<%dh" % rows, *([10] * rows))
    fixed += struct.pack("<%dh" % rows, *([0] * rows))
    fixed += struct.pack("<i", len(fonts)) + b"".join(struct.pack("<h", i) + font(weight=700) for i in fonts)
    fixed += struct.pack("<i", len(colours)) + b"".join(struct.pack("<hi", i, c) for i, c in colours)
    fixed += struct.pack("<i", len(pairs)) + b"".join(struct.pack("<hhh", i, t, f) for i, t, f in pairs)
    if windows:
        fixed += struct.pack("<hh", -1, -1)
    if slots is None:
        number = slot(fmt=1, kind=3, font_index=0, pair=1, payload=b"\0\0" + struct.pack("<d", 2.5))
        text = slot(kind=5, payload=b"abc".ljust(10, b"\0"))
        chart = slot(kind=4, payload=bytes([10, 255, 255, 0, 126, 253, 255, 255, 255, 255]))
        slots = [number, text, chart, slot()][: columns * rows]
    return fixed, b"".join(slots)


def beyond_limit():
    fixed, trailing = record57()
    return fixed[:20] + struct.pack("<ii", 100000, 100000) + fixed[28:], trailing


def record29(columns=2, rows=2):
    fixed = EMPTY_REF + struct.pack("<hiii", 5, columns, rows, columns)
    fixed += struct.pack("<9h", 1, 1, 0, 1, 0, 0, 0, 0, -1)
    fixed += struct.pack("<%dh" % columns, *([100] * columns))
    fixed += struct.pack("<%dh" % rows, *([0] * rows))
    fixed += EMPTY_REF  # the string of the kind-1 cell
    fixed += struct.pack("<h", 1) + font(height=11)
    cells = [
        b"\0" * 4 + bytes([2, 3, 0xFC, 0]) + struct.pack("<d", 12.5),
        b"\0" * 4 + bytes([2, 3, 0, 2]) + struct.pack("<d", 3.25),
        b"\0" * 4 + bytes([0, 1]) + b"\0" * 10,
        b"\0" * 4 + bytes([0x10, 0]) + b"\0" * 10,
    ]
    return fixed, b"".join(cells[: columns * rows])


def seed(type_byte, fixed, trailing, big=0, minor=613):
    return struct.pack("<BBHI", type_byte, big, minor, len(fixed)) + fixed + trailing


def main():
    os.makedirs(HERE, exist_ok=True)
    pairs = [(0, 0, -1)]
    colours = [(0, 0x0000FF)]
    seeds = {
        "seed-sound_57": seed(0, *record57(fonts=[0], colours=colours, pairs=pairs)),
        "seed-sound_57_old_version": seed(0, *record57(fonts=[0], colours=colours, pairs=pairs, windows=False), minor=400),
        "seed-sound_29": seed(1, *record29()),
        "seed-sound_29_big_endian": seed(1, *record29(), big=1),
        "seed-empty_57": seed(0, *record57(columns=0, rows=0, slots=[])),
        "seed-font_index_without_entry": seed(0, *record57(colours=colours, pairs=pairs)),
        "seed-pair_colour_without_entry": seed(0, *record57(fonts=[0], pairs=pairs)),
        "seed-cells_beyond_limit": seed(0, *beyond_limit()),
        "seed-cells_cut_short": seed(0, record57(fonts=[0], colours=colours, pairs=pairs)[0], b"\0" * 24),
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
