#!/usr/bin/env python3
"""Reads an Excel file written by WRITE with python3-xlrd and checks cells
against the values the calling program expects.

usage: check_with_xlrd.py FILE [ROW COLUMN VALUE]...

Rows and columns count from 0 in the first sheet. A VALUE "date:Y-M-D" is a
day number that xlrd's xldate_as_tuple must turn into that date (the
workbook's own date mode); a VALUE that reads as a float is compared as a
number; "-" means an empty cell; any other is compared as text. When the
python3 running this lacks xlrd, the system's python3 runs it instead.
"""

import os
import sys

try:
    import xlrd
except ImportError:
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("python3-xlrd is not installed")


def main(argv):
    book = xlrd.open_workbook(argv[1])
    sheet = book.sheet_by_index(0)
    checks = argv[2:]
    for i in range(0, len(checks), 3):
        r, c, want = int(checks[i]), int(checks[i + 1]), checks[i + 2]
        cell = sheet.cell(r, c) if r < sheet.nrows and c < sheet.ncols else None
        if want == "-":
            if cell is not None and cell.ctype != xlrd.XL_CELL_EMPTY:
                sys.exit(f"{argv[1]}: cell {r},{c} holds {cell.value!r}")
            continue
        if cell is None:
            sys.exit(f"{argv[1]}: no cell {r},{c}")
        if want.startswith("date:"):
            y, m, d = (int(p) for p in want[5:].split("-"))
            got = xlrd.xldate_as_tuple(cell.value, book.datemode)[:3]
            if got != (y, m, d):
                sys.exit(f"{argv[1]}: cell {r},{c} is the date {got}, not {(y, m, d)}")
            continue
        try:
            w = float(want)
        except ValueError:
            if cell.value != want:
                sys.exit(f"{argv[1]}: cell {r},{c} is {cell.value!r}, not [{want}]")
            continue
        if cell.ctype != xlrd.XL_CELL_NUMBER or abs(cell.value - w) > 1e-12 * max(1.0, abs(w)):
            sys.exit(f"{argv[1]}: cell {r},{c} is {cell.value!r}, not {want}")


if __name__ == "__main__":
    main(sys.argv)
