#!/usr/bin/env python3
"""Writes quoted_fields.expected.tsv: the fields of quoted_fields.csv as
Python's csv module reads them, one row per line, fields separated by tabs.

Two rules of the raw-file reader differ from the module's on purpose, and
the test applies them to the reader's texts before comparing: blanks around
a field are trimmed, and doubled quotes inside a quoted field stay doubled.
The module's texts here are taken as they stand.
"""

import csv
import os

HERE = os.path.dirname(os.path.abspath(__file__))

with open(os.path.join(HERE, "quoted_fields.csv"), newline="", encoding="latin-1") as source:
    rows = list(csv.reader(source))

with open(os.path.join(HERE, "quoted_fields.expected.tsv"), "w", newline="", encoding="latin-1") as out:
    for row in rows:
        out.write("\t".join(row) + "\n")
