#!/usr/bin/env python3
"""Reference business-day shifts and counts for the engine's five-day dates.

Writes business_days.csv with lines
  shift,<start>,<n>,<result>   numpy.busday_offset(start, n)
  count,<from>,<to>,<days>     numpy.busday_count(from, to)
for Monday-Friday weeks without holidays. Every start is a business day;
dates lie between 1901 and 2099, forward and backward across weekends and
year ends. Run from this folder: python3 make_business_days.py
"""
import random

import numpy as np

rng = random.Random(20240517)
lo = np.datetime64("1901-01-01")
hi = np.datetime64("2099-12-31")


def business(day):
    return np.busday_offset(day, 0, roll="forward")


starts = []
# Year ends and starts, where weekends and the year boundary meet.
for year in (1901, 1903, 1904, 1928, 1999, 2000, 2003, 2004, 2010, 2020, 2098):
    for text in (f"{year}-12-2{d}" for d in range(4, 10)):
        starts.append(business(np.datetime64(text)))
    for text in (f"{year}-01-0{d}" for d in range(1, 8)):
        starts.append(business(np.datetime64(text)))
# Random business days of the whole range.
span = int((hi - lo).astype(int))
for _ in range(120):
    starts.append(business(lo + np.timedelta64(rng.randrange(60, span - 2000), "D")))

offsets = list(range(-12, 13)) + [-260, -61, -23, 23, 61, 260, 1000, -1000]

lines = []
for start in starts:
    for n in rng.sample(offsets, 8) + [1, -1, 5, -5]:
        result = np.busday_offset(start, n)
        lines.append(f"shift,{start},{n},{result}")
for _ in range(400):
    a = starts[rng.randrange(len(starts))]
    b = a + np.timedelta64(rng.randrange(-400, 401), "D")
    b = business(b)
    lines.append(f"count,{a},{b},{np.busday_count(a, b)}")

with open("business_days.csv", "w") as out:
    out.write("\n".join(lines) + "\n")
