#!/usr/bin/python3
"""The fields of the pasted-text fixtures as Python's csv module reads them:
one line per field, "line<TAB>column<TAB>text", into <fixture>.fields."""
import csv
import sys

for name in sys.argv[1:] or ["people.csv"]:
    with open(name, newline="") as f, open(name + ".fields", "w") as out:
        for i, row in enumerate(csv.reader(f)):
            for j, field in enumerate(row):
                out.write(f"{i}\t{j}\t{field}\n")
