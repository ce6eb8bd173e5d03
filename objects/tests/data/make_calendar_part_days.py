#!/usr/bin/env python3
"""Day numbers (day 0 = 0001-01-01) of the first period that the calendar
parts of a stored range name, by frequency, from Python's own calendar.

Writes calendar_part_days.txt: frequency, three parts, day number, and the
day number of the end of the period (its last day), one case a line.
"""
from datetime import date, timedelta


def day(d):
    return d.toordinal() - 1


def month_end(y, m):
    return date(y + (m == 12), m % 12 + 1, 1) - timedelta(days=1)


cases = []
# Annual (10): the year.
for y in (1800, 1987, 2000, 2099):
    cases.append((10, y, 1, 0, day(date(y, 1, 1)), day(date(y, 12, 31))))
# Half years (11), quarters (12), months (13): year and period of the year.
for y, p in ((1990, 1), (2010, 2)):
    m = 6 * (p - 1) + 1
    cases.append((11, y, p, 0, day(date(y, m, 1)), day(month_end(y, m + 5))))
for y, p in ((1995, 3), (1960, 1), (2024, 4)):
    m = 3 * (p - 1) + 1
    cases.append((12, y, p, 0, day(date(y, m, 1)), day(month_end(y, m + 2))))
for y, p in ((2000, 2), (1999, 12)):
    cases.append((13, y, p, 0, day(date(y, p, 1)), day(month_end(y, p))))
# Weekly (17), business days (18), days (19): year, month, day.
for y, m, d in ((2003, 5, 14), (1901, 2, 28)):
    start = date(y, m, d)
    cases.append((17, y, m, d, day(start), day(start + timedelta(days=6))))
for y, m, d in ((2001, 1, 1), (2024, 2, 29)):
    cases.append((19, y, m, d, day(date(y, m, d)), day(date(y, m, d))))
cases.append((18, 2015, 7, 3, day(date(2015, 7, 3)), day(date(2015, 7, 3))))

with open("calendar_part_days.txt", "w") as out:
    out.write("# frequency part1 part2 part3 first_day last_day (made by make_calendar_part_days.py)\n")
    for c in cases:
        out.write(" ".join(str(v) for v in c) + "\n")
    # Bounds of the range the order helpers support, and their neighbours.
    out.write("# supported-range days: 1799-12-31 1800-01-01 2099-12-31 2100-01-01\n")
    out.write("# %d %d %d %d\n" % (day(date(1799, 12, 31)), day(date(1800, 1, 1)),
                                   day(date(2099, 12, 31)), day(date(2100, 1, 1))))
