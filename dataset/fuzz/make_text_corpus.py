#!/usr/bin/env python3
"""Writes the seeds of text_layout_fuzz: a NUL-terminated file option text,
then the file's bytes."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = {
    "csv_guessed": ("", b"year,gdp,cpi\r\n2001,1.5,NA\r\n2002,2.5,.\r\n2003,.,3\r\n"),
    "title_lines": ("", b"Prices\n\nid value\n1 2\n3 4\n5 6\n"),
    "fixed_guessed": ("fieldtype=fixed", b"ab      1.5\ncde    12.3\nf     123.4\n"),
    "binary_records": ("ftype=binary, endian=big, format=(I4,F8,A3)", bytes(range(45))),
    "streamed": ("recfields=3, eoltype=warn", b"1 2\n3\n4 5 6 7\n"),
    "headings_raw": ("colhead=2, namepos=raw, delim=white", b"  a    b\nx  y  z\n1 2 3\n"),
    "foreign_format": ("fformat=(I2,1X,F5.1), firstobs=2", b"01  2.5\n02  3.5\n03  4.5\n"),
}

folder = os.path.join(HERE, "corpus", "text_layouts")
os.makedirs(folder, exist_ok=True)
for name, (options, data) in SEEDS.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(options.encode() + b"\0" + data)
