#!/usr/bin/env python3
"""Writes the cells that Python's csv module reads from the fixtures beside
this script, one file NAME.cells per fixture: the header's names on the first
line, then one line per row, cells separated by a tab. The read-specification
tests open each fixture through the dataset library with the text a ReadSpec
writes and compare the cells with these.

Run from this folder: python3 make_expected_cells.py
"""
import csv

FIXTURES = [
    # file, lines skipped before the header, csv dialect options
    ("semicolons_after_comment.txt", 1, {"delimiter": ";", "quotechar": '"'}),
    ("quoted_commas.csv", 0, {"delimiter": ",", "quotechar": '"'}),
]

for name, skip, options in FIXTURES:
    with open(name, newline="") as source:
        lines = source.read().splitlines()[skip:]
    rows = list(csv.reader(lines, **options))
    with open(name.rsplit(".", 1)[0] + ".cells", "w", newline="") as out:
        for row in rows:
            out.write("\t".join(row) + "\n")
