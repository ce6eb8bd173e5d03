#!/usr/bin/python3
"""Recomputes the panel values page_unstack.prg checks, with pandas.pivot.

The long page holds COUNTRY (us for rows 0-2, uk for 3-5), YEAR 2001-2003
and GDP = 10 (row + 1); pivoting by YEAR with COUNTRY as columns gives
GDPUK and GDPUS by year. WORLD = YEAR - 2000 does not vary within a year,
so it stays one column. Exits 1 when a value differs from the program's.
"""

import sys

import pandas as pd

rows = range(6)
long = pd.DataFrame({
    "COUNTRY": ["US" if r < 3 else "UK" for r in rows],
    "YEAR": [2001 + r % 3 for r in rows],
    "GDP": [10.0 * (r + 1) for r in rows],
})
long["WORLD"] = long["YEAR"] - 2000
wide = long.pivot(index="YEAR", columns="COUNTRY", values="GDP").add_prefix("GDP")
world = long.groupby("YEAR")["WORLD"].nunique()
print(wide)
checks = [
    (len(wide), 3),
    (wide["GDPUK"].iloc[0], 40),
    (wide["GDPUS"].iloc[2], 30),
    (long.groupby("YEAR")["WORLD"].first().iloc[1], 2),
    (int(world.max()), 1),
]
sys.exit(0 if all(got == want for got, want in checks) else 1)
