#!/usr/bin/env python3
"""Reads a text file written by WRITE with Python's own csv reader and
checks cells against the values the calling program expects.

usage: check_text_cells.py FILE DELIMITER ROWS COLUMNS [ROW COLUMN VALUE]...

DELIMITER is "tab", "comma" or "space"; ROWS and COLUMNS the shape the file
must have (every line as long). Rows and columns count from 0. A VALUE that
reads as a float is compared as a number (within 1e-12 relative), any other
as text, "\\n" in it standing for a line break; "NA" must be the text NA.
Exit status 1 with a message on a mismatch.
"""

import csv
import sys


def main(argv):
    path, delimiter, rows, columns = argv[1], argv[2], int(argv[3]), int(argv[4])
    sep = {"tab": "\t", "comma": ",", "space": " "}[delimiter]
    with open(path, newline="", encoding="latin-1") as f:
        table = list(csv.reader(f, delimiter=sep))
    if len(table) != rows or any(len(line) != columns for line in table):
        sys.exit(f"{path}: shape {len(table)} x {[len(line) for line in table]}, not {rows} x {columns}")
    checks = argv[5:]
    for i in range(0, len(checks), 3):
        r, c, want = int(checks[i]), int(checks[i + 1]), checks[i + 2].replace("\\n", "\n")
        got = table[r][c]
        try:
            w = float(want)
        except ValueError:
            if got != want:
                sys.exit(f"{path}: cell {r},{c} is [{got}], not [{want}]")
            continue
        g = float(got)
        if abs(g - w) > 1e-12 * max(1.0, abs(w)):
            sys.exit(f"{path}: cell {r},{c} is {got}, not {want}")


if __name__ == "__main__":
    main(sys.argv)
