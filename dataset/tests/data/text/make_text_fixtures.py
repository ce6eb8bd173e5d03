#!/usr/bin/env python3
"""Writes the text and binary fixtures of the text-file tests and their
reference values.

The delimited files are written by Python's csv module; every reference is
what the csv module (or struct, for the binary file) reads back from the
file written, with an empty cell or NA shown as "~". Run from this folder:
    python3 make_text_fixtures.py
"""
import csv
import struct

ROWS = [
    (1, 101.5, 1.25, "North,East"),
    (2, None, 1.5, "South"),
    (3, 103.25, -0.75, "West"),
    (4, 1040.0, 1.125, "Centre"),
    (5, 99.0625, None, "North,East"),
]
HEADER = ["id", "gdp", "cpi", "region"]


def cell(value):
    return "NA" if value is None else str(value)


def write_delimited(name, delimiter):
    with open(name, "w", newline="") as f:
        writer = csv.writer(f, delimiter=delimiter, lineterminator="\r\n")
        writer.writerow(HEADER)
        for row in ROWS:
            writer.writerow([cell(v) for v in row])
    with open(name, newline="") as f:
        rows = list(csv.reader(f, delimiter=delimiter))
    return rows[0], rows[1:]


def write_reference(name, header, rows):
    with open(name, "w", newline="") as f:
        f.write("\t".join(header) + "\n")
        for row in rows:
            f.write("\t".join("~" if v in ("NA", "") else v for v in row) + "\n")


header, rows = write_delimited("quarterly.csv", ",")
write_reference("quarterly.expected.tsv", header, rows)
for name, delimiter in (("quarterly_semicolon.txt", ";"), ("quarterly.tab", "\t")):
    other_header, other_rows = write_delimited(name, delimiter)
    assert (other_header, other_rows) == (header, rows), name

# Blank-aligned columns: a right-aligned id, numbers right-aligned, the
# region left-aligned; a missing value is a blank field.
with open("quarterly_aligned.txt", "w", newline="") as f:
    f.write("%3s %9s %7s  %-10s\n" % tuple(HEADER))
    for row in ROWS:
        region = row[3].replace(",", "_")
        f.write("%3d %9s %7s  %-10s\n" % (row[0], "" if row[1] is None else row[1],
                                            "" if row[2] is None else row[2], region))
write_reference("quarterly_aligned.expected.tsv", HEADER,
                [[str(r[0]), cell(r[1]), cell(r[2]), r[3].replace(",", "_")] for r in ROWS])

# Fixed records of a little-endian 32-bit integer and a double; NaN for a
# missing number.
with open("quarterly.bin", "wb") as f:
    for row in ROWS:
        f.write(struct.pack("<id", row[0], float("nan") if row[1] is None else row[1]))
with open("quarterly.bin", "rb") as f:
    data = f.read()
values = [struct.unpack_from("<id", data, i) for i in range(0, len(data), 12)]
write_reference("quarterly_bin.expected.tsv", ["Series01", "Series02"],
                [[str(a), "NA" if b != b else repr(b)] for a, b in values])
