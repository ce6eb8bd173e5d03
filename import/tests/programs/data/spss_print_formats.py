#!/usr/bin/env python3
"""Prints nothing and exits 0 when each named variable of an SPSS system
file has the print format given (its type code: 20 DATE, 22 DATETIME, 5 F),
read straight from the file's variable records.

usage: spss_print_formats.py FILE NAME CODE [NAME CODE ...]"""

import struct
import sys

name, pairs = sys.argv[1], sys.argv[2:]
data = open(name, "rb").read()
formats = {}
at = 176  # the variable records follow the 176-byte file header
while at + 4 <= len(data) and struct.unpack_from("<i", data, at)[0] == 2:
    _, width, labelled, missing, printed, _ = struct.unpack_from("<6i", data, at)
    variable = data[at + 24:at + 32].decode("ascii").rstrip()
    at += 32
    if labelled:
        at += (struct.unpack_from("<i", data, at)[0] + 3) // 4 * 4 + 4
    at += abs(missing) * 8
    if width >= 0:
        formats[variable.upper()] = (printed >> 16) & 0xFF
wrong = [(v, formats.get(v.upper()), int(c)) for v, c in zip(pairs[::2], pairs[1::2])
         if formats.get(v.upper()) != int(c)]
if wrong:
    sys.exit(f"{name}: print formats (name, found, wanted) {wrong}")
