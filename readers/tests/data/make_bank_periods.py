#!/usr/bin/env python3
"""Periods of daily bank frequencies, counted day by day.

A daily frequency over a day set S numbers the days of S one after the other
from 1 January 1901, starting at 1 when Tuesday (the weekday of that date)
is not in S and at 0 when it is. A date outside S takes the number of the
next day of S for a negative direction and of the previous one for a
positive direction; direction 0 gives status 10.

Writes bank_daily_periods.txt: code year month day direction status period.
"""
import datetime
import random

BITS = {6: 64, 0: 32, 1: 16, 2: 8, 3: 4, 4: 2, 5: 1}  # Python weekday -> mask bit
START = datetime.date(1901, 1, 1)


def in_set(mask, day):
    return mask & BITS[day.weekday()] != 0


def period(mask, day, direction):
    offset = 0 if mask & 16 else 1
    before = 0
    d = START
    while d < day:
        if in_set(mask, d):
            before += 1
        d += datetime.timedelta(days=1)
    if in_set(mask, day):
        return 0, offset + before
    if direction == 0:
        return 10, 0
    if direction < 0:
        return 0, offset + before
    return 0, offset + before - 1


def main():
    rng = random.Random(1901)
    lines = ["# code year month day direction status period (make_bank_periods.py)"]
    for mask in (62, 65, 127, 96, 7, 42):
        days = [START + datetime.timedelta(days=n) for n in range(10)]
        days += [START + datetime.timedelta(days=rng.randrange(0, 20000)) for _ in range(12)]
        for day in days:
            for direction in (-1, 0, 1):
                status, value = period(mask, day, direction)
                lines.append(f"{400 + mask} {day.year} {day.month} {day.day} {direction} {status} {value}")
    with open("bank_daily_periods.txt", "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
