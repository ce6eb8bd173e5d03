#!/usr/bin/env python3
"""Writes the seed inputs of automation_value_fuzz into
corpus/automation_value/: three bytes (data type, write type, prefer
series), a byte that picks the destination name, then one value as the
object layer's wire writes it (16-bit type, then the value; an array as a
dimension byte, a count and a lower bound per dimension and its elements).
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
EMPTY, I4, R8, DATE, BSTR, BOOL, VARIANT, ARRAY = 0, 3, 5, 7, 8, 11, 12, 0x2000


def text(s):
    units = s.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


def scalar(vt, value):
    if vt in (R8, DATE):
        return struct.pack("<Hd", vt, value)
    if vt == I4:
        return struct.pack("<Hi", vt, value)
    if vt == BOOL:
        return struct.pack("<Hh", vt, value)
    if vt == BSTR:
        return struct.pack("<H", vt) + text(value)
    return struct.pack("<H", vt)


def array(vt, dims, elements):
    out = struct.pack("<HB", ARRAY | vt, len(dims))
    for count, lower in dims:
        out += struct.pack("<Ii", count, lower)
    for e in elements:
        if vt == VARIANT:
            out += e
        elif vt in (R8, DATE):
            out += struct.pack("<d", e)
        elif vt == BOOL:
            out += struct.pack("<h", e)
    return out


def write(name, head, value):
    folder = os.path.join(HERE, "corpus", "automation_value")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as out:
        out.write(bytes(head) + value)


write("scalar", [1, 0, 0, 5], scalar(R8, 2.5))
write("text-scalar", [2, 0, 0, 6], scalar(BSTR, "abc"))
write("series-update", [0, 0, 1, 0], array(R8, [(5, 1)], [1, 2, 3, 4, 5]))
write("vector-merge", [5, 2, 0, 4], array(VARIANT, [(3, 0)], [scalar(R8, 1), scalar(EMPTY, 0), scalar(BSTR, "x")]))
write("matrix", [8, 1, 0, 2], array(R8, [(2, 0), (2, 0)], [1, 2, 3, 4]))
write("symmetric", [9, 0, 0, 2], array(R8, [(3, 0), (3, 0)], [1, 2, 3, 0, 4, 5, 0, 0, 6]))
write("dates", [3, 1, 0, 9], array(DATE, [(2, 0)], [36526.0, 36557.5]))
write("booleans", [0, 0, 0, 4], array(BOOL, [(2, 5)], [-1, 0]))
write("alpha-group", [4, 0, 1, 1], array(VARIANT, [(2, 0), (1, 0)], [scalar(BSTR, "a"), scalar(BSTR, "bb")]))
write("resid-overwrite", [4, 1, 1, 7], array(VARIANT, [(1, 0)], [scalar(BSTR, "a")]))
write("coefficients", [6, 1, 0, 8], array(R8, [(3, 0)], [1, 2, 3]))
write("empty-array", [0, 0, 0, 9], array(R8, [(0, 0), (4, 0)], []))
