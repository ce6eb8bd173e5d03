#!/usr/bin/env python3
"""Writes the seeds of the readers' fuzz targets: small files of each
format made from the formats' layout tables, and the SPSS files that pspp
wrote for the tests."""
import os
import shutil
import struct

here = os.path.dirname(os.path.abspath(__file__))


def put(reader, name, data):
    folder = os.path.join(here, "corpus", reader)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# dBASE III: a character, a number, a date, a logical and an integer field.
fields = [(b"NAME", b"C", 6), (b"AMT", b"N", 8), (b"DAY", b"D", 8), (b"OK", b"L", 1), (b"N", b"I", 4)]
reclen = 1 + sum(f[2] for f in fields)
head = struct.pack("<BBBBIHH20x", 3, 124, 1, 2, 2, 32 + 32 * len(fields) + 1, reclen)
for name, letter, length in fields:
    head += name.ljust(11, b"\0") + letter + b"\0" * 4 + bytes([length, 0]) + b"\0" * 14
head += b"\r"
rows = b" apple    12.5020240131T" + struct.pack("<i", 7) + b"*pear         -1        F" + struct.pack("<i", -1)
put("dbase", "three_fields", head + rows + b"\x1a")
put("dbase", "dbase2", bytes([2]) + struct.pack("<HBBBH", 1, 1, 2, 3, 5) + b"CODE".ljust(11, b"\0") + b"C\x04\0\0\0\r"
    + b"\0" * (521 - 25) + b" AB12")

# GAUSS: a little-endian dataset of a double and a character column.
sig = b"\xff\xff\xff\xff\0\0\0\0\xff\xff\xff\xff\0\0\0\0\xff\xff\xff\xff"
words = [0, 0, 0xABCDEF02, 1, 0, 1, 1008, 8, 0, 1, 2, 1, 0, 128 + 72, 0, 2, 2]
gauss = sig + struct.pack("<17I", *words) + b"\0" * 40 + b"GDP".ljust(32, b"\0") + b"country".ljust(32, b"\0")
gauss += b"\x01\x00" + b"\0" * 6 + struct.pack("<d", 1.5) + b"Peru\0\0\0\0" + struct.pack("<Q", 0x7FFFFFFF00000000) + b"Chile\0\0\0"
put("gauss", "two_columns", gauss)
put("gauss", "matrix", sig + struct.pack("<17I", *([0, 0, 0xABCDEF01] + words[3:])) + b"\0" * 40)

# Stata 114, least significant byte first: a byte with value labels and a text.
dta = struct.pack("<BBBBHI", 114, 2, 1, 0, 2, 2) + b"data".ljust(81, b"\0") + b"01 Jan 2000 10:00\0"
dta += bytes([251, 3]) + b"b".ljust(33, b"\0") + b"s".ljust(33, b"\0") + struct.pack("<3H", 0, 0, 0)
dta += b"%8.0g".ljust(49, b"\0") + b"%-12s".ljust(49, b"\0") + b"yn".ljust(33, b"\0") + b"\0" * 33
dta += b"\0" * 162 + b"\0" + struct.pack("<I", 0)
dta += b"\x01ab\0" + b"\x65\0\0\0"
texts = b"yes\0no\0"
dta += struct.pack("<I", len(texts) + 8 * 2 + 8) + b"yn".ljust(33, b"\0") + b"\0\0\0" + struct.pack("<II", 2, len(texts))
dta += struct.pack("<2i2i", 0, 4, 1, 2) + texts
put("stata", "byte_and_text_114", dta)
old = struct.pack(">BBBBHI", 104, 1, 1, 0, 1, 1) + b"old".ljust(32, b"\0") + b"i" + b"n".ljust(9, b"\0")
old += struct.pack(">2H", 0, 0) + b"%8.0g".ljust(7, b"\0") + b"\0" * 9 + b"\0" * 32 + struct.pack(">h", 7)
put("stata", "big_endian_104", old)

for ext, reader in (("sav", "spss"), ("por", "spssport")):
    src = os.path.join(here, "..", "tests", "data", "spss_reference." + ext)
    folder = os.path.join(here, "corpus", reader)
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(src, os.path.join(folder, "pspp_reference"))

# Workbooks: the spreadsheet tests' fixtures.
for reader, names in (("excel", ("xlwt_biff8_1900.xls", "biff3_date_format.xls")),
                      ("excelxml", ("xlsx/several_sheets.xlsx", "xlsx/dates_1904.xlsx")),
                      ("lotus", ("lotus_range_and_cells.wk1",))):
    for name in names:
        with open(os.path.join(here, "..", "tests", "data", "sheet", name), "rb") as f:
            put(reader, os.path.basename(name).replace(".", "_"), f.read())

# Text files: the text-file tests' fixtures and a file without line ends.
for name in ("quarterly.csv", "quarterly_aligned.txt", "quarterly.tab"):
    with open(os.path.join(here, "..", "tests", "data", "text", name), "rb") as f:
        put("text", name.replace(".", "_"), f.read())
put("text", "no_line_ends", b"1 2 3 4 5 6 7 8 9 " * 40)

# Files of other writers that the import programs read: pandas' workbook
# with its empty styles elements, and quoted CSV texts of pandas and R.
independent = os.path.join(here, "..", "..", "import", "tests", "programs", "data", "independent")
# Their damaged copies too.
for reader, name in (("excelxml", "pandas_frame.xlsx"), ("text", "pandas_frame.csv"), ("text", "r_frame.csv"),
                     ("excelxml", "openxlsx_frame.xlsx"), ("excelxml", "cut_short.xlsx"), ("excelxml", "unpackable.xlsx"), ("excelxml", "cut_xml.xlsx"),
                     ("dbase", "cut_records.dbf"), ("dbase", "level7.dbf"), ("dbase", "level7_double.dbf")):
    with open(os.path.join(independent, name), "rb") as f:
        put(reader, name.replace(".", "_"), f.read())

# Transport libraries: the library haven wrote, the same with its member
# twice (a second member behind the first), and one cut inside its data.
with open(os.path.join(here, "..", "tests", "data", "sas", "haven_mixed.xpt"), "rb") as f:
    library = f.read()
put("sasxport", "haven_mixed", library)
put("sasxport", "two_members", library + library[240:])
put("sasxport", "cut_in_data", library[: len(library) - 100])

# SAS data files: the file haven wrote, and the same cut inside its pages.
with open(os.path.join(here, "..", "tests", "data", "sas", "haven_mixed.sas7bdat"), "rb") as f:
    data = f.read()
put("sas7bdat", "haven_mixed", data)
put("sas7bdat", "cut_in_pages", data[: len(data) * 3 // 4])
