#!/usr/bin/python3
"""Recomputes the values page_stack.prg checks, with pandas.melt.

The quarterly page of 2000Q1-2009Q4 with GDPUS, GDPUK and GDPJPN is melted
into one GDP column with a text identifier; a dated panel orders it by
identifier, then date. Interleaved order is the melt ordered by date, then
by the identifier's place in the list (US, UK, JPN). Exits 1 when a value
differs from the closed form the program checks.
"""

import sys

import pandas as pd

dates = pd.period_range("2000Q1", "2009Q4", freq="Q")
wide = pd.DataFrame({"DATE": dates})
t = pd.Series(range(1, 41))
wide["GDPUS"], wide["GDPUK"], wide["GDPJPN"] = t, 100 + t, 200 + t
long = wide.melt(id_vars="DATE", var_name="VAR01", value_name="GDP")
long["VAR01"] = long["VAR01"].str[3:]
panel = long.sort_values(["VAR01", "DATE"], kind="stable").reset_index(drop=True)
order = {"US": 0, "UK": 1, "JPN": 2}
inter = long.assign(J=long["VAR01"].map(order)).sort_values(["DATE", "J"], kind="stable").reset_index(drop=True)

bad = 0
for r in (1, 40, 41, 80, 81, 120):
    block, tt = (r - 1) // 40, r - 40 * ((r - 1) // 40)
    want = 200 - 100 * block + tt
    got = panel["GDP"][r - 1]
    print(f"panel row {r}: {panel['VAR01'][r - 1]} {panel['DATE'][r - 1]} {got}")
    bad += got != want
for r in (1, 2, 3, 4, 120):
    j, tt = (r - 1) % 3, (r - 1) // 3 + 1
    want = 100 * j + tt
    got = inter["GDP"][r - 1]
    print(f"interleaved row {r}: {inter['VAR01'][r - 1]} {got}")
    bad += got != want
sys.exit(1 if bad else 0)
