#!/usr/bin/env python3
"""Writes the seeds of the dataset library's fuzz targets into corpus/.

Column values (corpus/column_values) are described below; the spreadsheet
targets take the workbook fixtures of tests/data/sheet and A1 texts; the ODBC
text target (corpus/odbc_texts) takes query files and names bound for SQL.

Each seed is a mode byte (bit 0: the decoders, else a column value), 48 bytes
of choices, then the field. For a column value the choices are the type (a
32-bit word taken modulo 37), the width (a word modulo 4098, minus 1), the
scale byte, the byte order flag, a NUL-terminated format text, the text flag
and the field flags; for the decoders the word count, the sign kind, flags,
bits per digit and a scale.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def element(kind, width, scale, order, fmt, as_text, field, flags=0):
    head = struct.pack("<IIbB", kind, width + 1, scale, order) + fmt + b"\0" + bytes([as_text]) + struct.pack("<I", flags)
    return b"\0" + head.ljust(48, b"\0") + field


def decoders(count, kind, field, extra=b""):
    head = struct.pack("<II", count - 1, kind) + extra
    return b"\1" + head.ljust(48, b"\0") + field


SEEDS = {
    "int16_little": element(9, 0, 0, 1, b"", 0, b"\xfe\xff"),
    "int32_long_field": element(11, 0, 0, 0, b"", 0, b"\x00\x00\x00\x00\x00\x00\x00\x01"),
    "double_truncated": element(20, 0, 0, 0, b"", 0, b"\x40\x59\x00"),
    "ibm_missing": element(23, 0, 0, 0, b"", 0, b"A\0\0\0\0\0\0\0"),
    "decimal_text": element(15, 5, 2, 0, b"", 1, b"-12.345"),
    "udecimal_bytes": element(16, 9, 0, 0, b"", 0, b"\xff\xfe"),
    "numeric_struct": element(17, 38, 4, 1, b"", 0, bytes(19)),
    "number_text": element(4, 10, 0, 0, b"f.2", 1, b"  1,234.50"),
    "date_text": element(30, 0, 0, 0, b"", 1, b"2001-03-15 10:30:00"),
    "date_picture": element(24, 10, 0, 0, b"YYYY-MM-DD", 1, b"1999-12-31"),
    "long_text": element(2, -1, 0, 0, b"", 1, b"x" * 300),
    "timestamp": element(32, 0, 0, 0, b"", 0, struct.pack("<6hI", 2000, 2, 29, 23, 59, 59, 999000000)),
    "packed": decoders(2, 2, b"\x12\x3d"),
    "zoned": decoders(2, 3, b"\x60\xf1\xf2\xf3"),
    "radix": decoders(1, 0, b"  00ff7", struct.pack("<BBBB", 1, 4, 1, 0)),
    "long_decimal": decoders(9, 0, b"9" * 79),
}

# ODBC texts: mode byte 0 and a query file, or 1, the dialect's choices
# (quote, separator and catalog place, each a 32-bit word or a flag) and a name.
def name(quote, separator, at_start, text):
    return b"\1" + struct.pack("<II", quote, separator) + bytes([at_start]) + text


ODBC_SEEDS = {
    "query_file": b"\0XLODBC\r\n1\r\nDSN=Sales;UID=u\r\nSELECT * FROM t WHERE a > 1\r\n",
    "query_file_lower_case": b"\0xlodbc\n1\nDSN=x\n",
    "query_file_version_2": b"\0XLODBC\n2\n",
    "name_reserved_words": name(0, 0, 1, b"order.date"),
    "name_inner_quotes": name(0, 0, 1, b'odd "name" table'),
    "name_false_quotes": name(0, 0, 1, b'"x" UNION SELECT "y"'),
    "name_catalog_at_end": name(0, 1, 0, b"scott.emp@my link"),
    "name_backquotes": name(1, 0, 1, b"a`b.c"),
    "name_without_quote": name(2, 0, 1, b"x;DROP TABLE y"),
    "statement_stacked": name(0, 0, 1, b"SELECT 1; DELETE FROM t"),
}


# Spreadsheet seeds: the test fixtures (written by their own script) by the
# reader they feed, and A1 texts for the cell-range parser (a flag byte,
# the reference, NUL, a cell, NUL, then step bytes).
SHEETS = os.path.join(HERE, "..", "tests", "data", "sheet")
SHEET_SEEDS = {
    "compound_files": ["biff8_1904.xls", "biff5_1993.xls", "storage_named_workbook.xls", "fat_loop.xls",
                       "truncated_compound_header.xls"],
    "biff_records": ["biff8_1904.xls", "biff7_1995.xls", "biff2_plain.xls", "biff3_date_format.xls",
                     "biff4_numeric_format.xls", "sst_count_beyond_record.xls", "sheet_offset_beyond_stream.xls",
                     "gnumeric_biff5.xls", "libreoffice_biff8.xls"],
}
LOTUS_SEEDS = {"wk1_cells": (0, "lotus_range_and_cells.wk1"), "wk3_sheets": (1, "lotus_three_sheets.wk3"),
               "wk1_name_beyond": (0, "name_beyond_used_range.wk1")}
CELL_RANGES = {
    "sheet_area": b"\0=Sheet1!B2:D10\0C5\0\x01\x81\x03",
    "quoted": b"\1'My Sheet'!A1\0XFD1048576\0\x01\x01\x01",
    "columns": b"\0A:C\0B\0\x83\x02",
    "reversed": b"\0C5:A1\0ABCD1\0",
    "bang_inside": b"\0'a!b'!$C$3\0$ b $ 2\0\x80",
}


def write_folder(name, seeds):
    folder = os.path.join(HERE, "corpus", name)
    os.makedirs(folder, exist_ok=True)
    for seed, data in seeds.items():
        with open(os.path.join(folder, seed), "wb") as f:
            f.write(data)


def fixture(name):
    with open(os.path.join(SHEETS, name), "rb") as f:
        return f.read()


def main():
    write_folder("column_values", SEEDS)
    for folder, files in SHEET_SEEDS.items():
        write_folder(folder, {os.path.splitext(n)[0]: fixture(n) for n in files})
    write_folder("lotus_records", {k: bytes([flag]) + fixture(n) for k, (flag, n) in LOTUS_SEEDS.items()})
    write_folder("cell_ranges", CELL_RANGES)
    write_folder("odbc_texts", ODBC_SEEDS)


if __name__ == "__main__":
    main()
