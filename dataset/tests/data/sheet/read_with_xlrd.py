#!/usr/bin/env python3
"""Reads a BIFF workbook with python3-xlrd and writes what it holds, one
line each, for the spreadsheet reader's tests to compare with:

  version  V
  datemode M
  sheet    NAME
  cell     SHEET ROW COLUMN KIND VALUE
  name     NAME SHEET FIRSTROW LASTROW FIRSTCOLUMN LASTCOLUMN

fields separated by tabs; texts as hexadecimal digits of their bytes as the
program keeps texts: Windows-1252 where the code page holds every
character, else UTF-8; numbers and day numbers as
float.hex. KIND is n (number), d (date, as a day number counted from 1
January of year 1, the time of day as fraction, from Python's own calendar),
t (text), b (boolean) or e (error, 2000 plus the error number). Names whose
formula is not one area of one sheet are left out. Exit status 77 when xlrd
is not installed.
"""

import math
import sys

try:
    import xlrd
except ImportError:
    sys.exit(77)


def hextext(s):
    try:
        return s.encode("cp1252").hex()
    except UnicodeEncodeError:
        return s.encode("utf-8").hex()


def day_number(value, datemode):
    # The calendar gives the day; the fraction is the serial's own, since
    # xlrd rounds the time of day to microseconds.
    whole = math.floor(value)
    if whole < 1:
        return value
    moment = xlrd.xldate.xldate_as_datetime(whole, datemode)
    return float(moment.toordinal() - 1) + (value - whole)


def main():
    path, out_path = sys.argv[1], sys.argv[2]
    book = xlrd.open_workbook(path, logfile=open("/dev/null", "w"))
    lines = ["version\t%d" % book.biff_version, "datemode\t%d" % book.datemode]
    for sheet in book.sheets():
        lines.append("sheet\t" + hextext(sheet.name))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                t = cell.ctype
                if t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if t == xlrd.XL_CELL_NUMBER:
                    kind, value = "n", float(cell.value).hex()
                elif t == xlrd.XL_CELL_DATE:
                    kind, value = "d", day_number(cell.value, book.datemode).hex()
                elif t == xlrd.XL_CELL_TEXT:
                    kind, value = "t", hextext(cell.value)
                elif t == xlrd.XL_CELL_BOOLEAN:
                    kind, value = "b", str(int(cell.value))
                else:
                    kind, value = "e", str(2000 + int(cell.value))
                lines.append("cell\t%s\t%d\t%d\t%s\t%s" % (hextext(sheet.name), r, c, kind, value))
    for name in book.name_obj_list:
        try:
            sheet, rlo, rhi, clo, chi = name.area2d(clipped=False)
        except Exception:
            continue
        lines.append("name\t%s\t%s\t%d\t%d\t%d\t%d" % (hextext(name.name), hextext(sheet.name), rlo, rhi - 1, clo, chi - 1))
    with open(out_path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
