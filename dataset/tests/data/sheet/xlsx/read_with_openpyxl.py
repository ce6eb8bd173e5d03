#!/usr/bin/env python3
"""Reads an xlsx workbook with python3-openpyxl and writes its cells, one
line each, as read_with_xlrd.py writes those of BIFF files:

  cell  SHEET ROW COLUMN KIND VALUE

fields separated by tabs; sheet names and texts as hexadecimal digits of
their UTF-8 bytes; numbers and day numbers as float.hex. KIND is n
(number), d (date, as a day number counted from 1 January of year 1, the
time of day as fraction, from Python's own calendar), t (text), b (boolean)
or e (error, 2000 plus the error number). A formula's cached value is read.
Exit status 77 when openpyxl is not installed."""
import datetime
import sys

try:
    import openpyxl
except ImportError:
    sys.exit(77)

ERRORS = {"#NULL!": 0, "#DIV/0!": 7, "#VALUE!": 15, "#REF!": 23, "#NAME?": 29, "#NUM!": 36, "#N/A": 42}


def day_number(value):
    if isinstance(value, datetime.datetime):
        midnight = datetime.datetime(value.year, value.month, value.day)
        return value.toordinal() - 1 + (value - midnight).total_seconds() / 86400
    return value.toordinal() - 1


def main():
    wb = openpyxl.load_workbook(sys.argv[1], data_only=True)
    lines = []
    for ws in wb.worksheets:
        sheet = ws.title.encode("utf-8").hex()
        for row in ws.iter_rows():
            for cell in row:
                v = cell.value
                if v is None:
                    continue
                if cell.data_type == "e":
                    kind, text = "e", str(2000 + ERRORS.get(v, 0))
                elif isinstance(v, bool):
                    kind, text = "b", str(int(v))
                elif isinstance(v, (datetime.datetime, datetime.date)):
                    kind, text = "d", float(day_number(v)).hex()
                elif isinstance(v, (int, float)):
                    kind, text = "n", float(v).hex()
                else:
                    kind, text = "t", str(v).encode("utf-8").hex()
                lines.append("cell\t%s\t%d\t%d\t%s\t%s" % (sheet, cell.row - 1, cell.column - 1, kind, text))
    with open(sys.argv[2], "w") as f:
        f.write("".join(line + "\n" for line in lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
