#!/usr/bin/env python3
"""Reads the files save_files_other_readers_read_back.prg wrote with other
programs' readers and checks every value against what the program saved:
pandas reads the CSV file, the Stata file and the SAS transport file, xlrd
the two Excel files (the dataset library's and WRITE's). The dates of the
page are 1850-06-15, 1899-12-31, 1900-03-01 and 2150-12-31: those before
1900, which a workbook's serials cannot hold, must be texts of the date,
the others date cells; no cell may be an error or a bare day number.

usage: check_written_values.py CSV XLS WRITTEN_XLS DTA XPT
Exit status 1 with a message on a mismatch; 0 with a message when a reader
is not installed."""

import datetime
import sys

try:
    import pandas
    import xlrd
except ImportError as missing:
    print(f"skipped: the reader {missing.name} is not installed")
    sys.exit(0)

DAYS = [datetime.date(1850, 6, 15), datetime.date(1899, 12, 31), datetime.date(1900, 3, 1),
        datetime.date(2150, 12, 31)]
IDS = [1, 2, 3, 4]
GDP = [1.5, 3.0, 4.5, 6.0]


def fail(message):
    sys.exit(message)


def check_frame(name, frame, days):
    columns = [c.lower() for c in frame.columns]
    for wanted in ("id", "day", "gdp"):
        if wanted not in columns:
            fail(f"{name}: no column {wanted} among {list(frame.columns)}")
    frame = frame.rename(columns=str.lower)
    if list(frame["id"]) != IDS or list(frame["gdp"]) != GDP:
        fail(f"{name}: id {list(frame['id'])} and gdp {list(frame['gdp'])}")
    if [d.date() if hasattr(d, "date") else d for d in days(frame["day"])] != DAYS:
        fail(f"{name}: the days read {list(frame['day'])}")


def check_sheet(name, has_obs_column):
    book = xlrd.open_workbook(name)
    sheet = book.sheet_by_index(0)
    header = [str(c.value).lower() for c in sheet.row(0)]
    column = header.index("day")
    if "id" not in header:
        fail(f"{name}: the header row is {header}")
    for row, want in enumerate(DAYS, 1):
        cell = sheet.cell(row, column)
        if want.year < 1900:
            if cell.ctype != xlrd.XL_CELL_TEXT or not cell.value.startswith(want.isoformat()):
                fail(f"{name}: row {row} holds {cell.value!r} (type {cell.ctype}), not the text {want}")
        else:
            if cell.ctype != xlrd.XL_CELL_DATE:
                fail(f"{name}: row {row} holds {cell.value!r} (type {cell.ctype}), not a date cell")
            got = datetime.datetime(*xlrd.xldate_as_tuple(cell.value, book.datemode)).date()
            if got != want:
                fail(f"{name}: row {row} holds the date {got}, not {want}")


def main(argv):
    csv, xls, written, dta, xpt = argv[1:6]
    check_frame(csv, pandas.read_csv(csv), lambda s: pandas.to_datetime(s).dt.date)
    check_frame(dta, pandas.read_stata(dta), lambda s: pandas.to_datetime(s).dt.date)
    frame = pandas.read_sas(xpt, format="xport")
    check_frame(xpt, frame, lambda s: [datetime.date(1960, 1, 1) + datetime.timedelta(days=int(d)) for d in s])
    check_sheet(xls, False)
    check_sheet(written, True)


if __name__ == "__main__":
    main(sys.argv)
