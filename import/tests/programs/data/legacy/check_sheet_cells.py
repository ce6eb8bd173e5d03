#!/usr/bin/env python3
"""Reads the cells of a worksheet written by WRITE with a reader of its own,
written from the record layouts (WKS/WK1, WK3 and BIFF2 streams), and
checks them against the values the calling program expects.

usage: check_sheet_cells.py FILE [ROW COLUMN VALUE]...

Rows and columns count from 0. A VALUE that reads as a float is compared as
a number (within 1e-12 relative); "-" means the cell must be empty; "="
and a value, and any value that is no number, are compared as text. Exit status 1 with a message on a
mismatch, also when a record runs past the end of the file.
"""

import struct
import sys


def extended_to_float(b):
    mantissa = int.from_bytes(b[0:8], "little")
    exponent = int.from_bytes(b[8:10], "little")
    sign = -1.0 if exponent & 0x8000 else 1.0
    exponent &= 0x7FFF
    if mantissa == 0 and exponent == 0:
        return 0.0
    return sign * mantissa * 2.0 ** (exponent - 16383 - 63)


def records(data):
    at = 0
    while at + 4 <= len(data):
        kind, length = struct.unpack_from("<HH", data, at)
        body = data[at + 4:at + 4 + length]
        if len(body) != length:
            sys.exit(f"record {kind:#x} at {at} runs past the end of the file")
        yield kind, body
        at += 4 + length


def cells(data):
    found = {}
    first = struct.unpack_from("<H", data, 0)[0]
    biff = first == 0x0009
    wk3 = not biff and struct.unpack_from("<H", data, 4)[0] == 0x1000
    for kind, body in records(data):
        if biff:
            if kind == 0x0003:
                row, col = struct.unpack_from("<HH", body)
                found[(row, col)] = struct.unpack_from("<d", body, 7)[0]
            elif kind == 0x0004:
                row, col = struct.unpack_from("<HH", body)
                n = body[7]
                found[(row, col)] = body[8:8 + n].decode("latin-1")
        elif wk3:
            if kind == 23:
                row, col = struct.unpack_from("<H", body)[0], body[3]
                found[(row, col)] = extended_to_float(body[4:14])
            elif kind == 22:
                row, col = struct.unpack_from("<H", body)[0], body[3]
                found[(row, col)] = body[5:].split(b"\0")[0].decode("latin-1")
        else:
            if kind == 14:
                col, row = struct.unpack_from("<HH", body, 1)
                found[(row, col)] = struct.unpack_from("<d", body, 5)[0]
            elif kind == 15:
                col, row = struct.unpack_from("<HH", body, 1)
                found[(row, col)] = body[6:].split(b"\0")[0].decode("latin-1")
    return found


def main(argv):
    with open(argv[1], "rb") as f:
        found = cells(f.read())
    checks = argv[2:]
    for i in range(0, len(checks), 3):
        r, c, want = int(checks[i]), int(checks[i + 1]), checks[i + 2]
        got = found.get((r, c))
        if want == "-":
            if got is not None:
                sys.exit(f"{argv[1]}: cell {r},{c} holds {got!r}, not nothing")
            continue
        try:
            if want.startswith("="):
                want = want[1:]
                raise ValueError
            w = float(want)
        except ValueError:
            if got != want:
                sys.exit(f"{argv[1]}: cell {r},{c} is {got!r}, not [{want}]")
            continue
        if not isinstance(got, float) or abs(got - w) > 1e-12 * max(1.0, abs(w)):
            sys.exit(f"{argv[1]}: cell {r},{c} is {got!r}, not {want}")


if __name__ == "__main__":
    main(sys.argv)
