#!/usr/bin/env python3
"""Writes the seeds of table_paste_fuzz: a selection of columns and rows
(one byte each, taken modulo 4 plus 1), a CSV flag byte, then the clipboard
text."""
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "table_paste")
seeds = {
    "seed-two-by-two-repeated": (b"\x01\x00\x00\x00\x03\x00\x00\x00\x00", b"1\t2\r\n3\t4\r\n"),
    "seed-shape-mismatch": (b"\x02\x00\x00\x00\x02\x00\x00\x00\x00", b"1\t2\r\n3\t4\r\n"),
    "seed-csv-quotes": (b"\x00\x00\x00\x00\x00\x00\x00\x00\x01", b"a,\"b,c\"\n1,2\n"),
    "seed-dates-and-missing": (b"\x00\x00\x00\x00\x00\x00\x00\x00\x00", b"2001-01-02\t\t5\r\nNA\t7\t\r\n"),
    "seed-long-line": (b"\x00\x00\x00\x00\x00\x00\x00\x00\x00", b"x\t" * 40 + b"\n"),
    "seed-zero-bytes": (b"\x03\x00\x00\x00\x03\x00\x00\x00\x00", b"\x00\t\x00\r\r\n\n\t"),
}
os.makedirs(here, exist_ok=True)
for name, (head, text) in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(head + text)
