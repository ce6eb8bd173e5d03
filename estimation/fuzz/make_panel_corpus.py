#!/usr/bin/env python3
"""Writes the seeds of the panel results record fuzz target: sound records of
types 73, 76 and 77 laid out from the record format, and damaged variants.
Input layout: type byte (modulo 3: 73, 76, 77), byte-order byte, 16-bit
minor version, 32-bit fixed-part size, fixed part, trailing part."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "panel_records")
EMPTY_REF = b"\0" * 18
ESTIMATES, KEYS, TABLE = 0, 1, 2


def seed(kind, fixed, trailing=b"", minor=613, big=False):
    return struct.pack("<BBHI", kind, 1 if big else 0, minor, len(fixed)) + fixed + trailing


def estimates(state=1, tables=True, values=(1.5, -2.0, 3.25), trailing=None):
    fixed = struct.pack("<ii", 3, 4) + EMPTY_REF * 2 + struct.pack("<hh", state, 1 if state == 0 else 0)
    fixed += EMPTY_REF * 2 + (EMPTY_REF * 5 if state == 0 else b"") + EMPTY_REF
    fixed += EMPTY_REF * 2 if tables else b""
    body = struct.pack("<%dd" % len(values), *values) if trailing is None else trailing
    return fixed, body


def key_column(alpha, width, rows):
    return struct.pack("<hi", 1 if alpha else 0, width), rows


def effects_table(keys=1, rows=2):
    return struct.pack("<hhi", 0, keys, rows) + EMPTY_REF * (2 * keys + 1)


def main():
    os.makedirs(HERE, exist_ok=True)
    seeds = {
        "estimates_state1": seed(ESTIMATES, *estimates(1)),
        "estimates_state0": seed(ESTIMATES, *estimates(0)),
        "estimates_800478": seed(ESTIMATES, *estimates(1, tables=False), minor=478),
        "estimates_big_endian": seed(ESTIMATES, *estimates(1), big=True),
        "estimates_ragged_trailing": seed(ESTIMATES, *estimates(1, trailing=b"\1" * 12)),
        "estimates_bad_state": seed(ESTIMATES, *estimates(7)),
        "keys_text": seed(KEYS, *key_column(True, 4, b"ab\0\0xyzw")),
        "keys_number": seed(KEYS, *key_column(False, 8, struct.pack("<2d", 1.0, float("nan")))),
        "keys_width_past_block": seed(KEYS, *key_column(True, 64, b"a" * 24)),
        "keys_number_width_4": seed(KEYS, *key_column(False, 4, b"\0" * 8)),
        "table_no_columns": seed(TABLE, effects_table()),
        "table_nine_keys": seed(TABLE, effects_table(keys=9)),
        "table_huge_rows": seed(TABLE, effects_table(rows=-(2 ** 31))),
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
