#!/usr/bin/env python3
"""Writes panel_index_orders.txt: a random unbalanced panel page and the
orders of a random sample over it, computed with pandas from the definitions
(cross-section and period numbers are dense ranks over the sample; the time
index counts a cross-section's observations on from its first period; the
extended layout adds each cross-section's page rows around its sample rows).

Run: python3 make_panel_index_orders.py > panel_index_orders.txt
"""
import numpy as np
import pandas as pd

rng = np.random.default_rng(20261219)
N, T = 7, 9
cells = [(c + 1, p + 1) for c in range(N) for p in range(T) if rng.random() > 0.3]
page = pd.DataFrame(cells, columns=["cs", "per"])
page["row"] = np.arange(len(page))
page["smp"] = rng.random(len(page)) > 0.2

s = page[page.smp].copy()
s["i"] = s.cs.rank(method="dense").astype(int) - 1
s["t"] = s.per.rank(method="dense").astype(int) - 1
Tn = s.t.max() + 1
Nn = s.i.max() + 1
first = s.groupby("i").t.transform("min")
s["time"] = first + s.groupby("i").cumcount()

by_cs = s.sort_values(["i", "row"], kind="stable")
by_per = s.sort_values(["t", "row"], kind="stable")
by_time = s.sort_values(["time", "i"], kind="stable")


def starts(keys, count):
    sizes = keys.value_counts().reindex(range(count), fill_value=0).to_numpy()
    return np.concatenate([[0], np.cumsum(sizes)])


# Page rows of each cross-section around its sample rows.
lo = page.groupby("cs").row.min()
hi = page.groupby("cs").row.max()
layout_rows, layout_cs = [], []
min_time, extra_after, extra_total = 0, 0, 0
body = []
for i, g in by_cs.groupby("i", sort=True):
    a, z = g.row.iloc[0], g.row.iloc[-1]
    c = g.cs.iloc[0]
    before, after = a - lo[c], hi[c] - z
    extra_total += before + after
    min_time = min(min_time, g.time.iloc[0] - before)
    extra_after = max(extra_after, after + g.time.iloc[-1] - Tn)
    body.append((i, list(range(a - before, a)) + list(g.row) + list(range(z + 1, z + after + 1))))
time_first = by_cs.time.iloc[0]
time_last = by_cs.time.iloc[-1]
layout_rows += [-1] * (time_first - min_time)
layout_cs += [-1] * (time_first - min_time)
for i, rows in body:
    layout_rows += rows
    layout_cs += [i] * len(rows)
trailing = extra_after + Tn - 1 - time_last
layout_rows += [-1] * trailing
layout_cs += [Nn] * trailing


def line(name, values):
    print(name + " " + " ".join(str(int(v)) for v in values))


line("cs", page.cs)
line("per", page.per)
line("smp", page.smp.astype(int))
line("crossSectionOrder", by_cs.row)
line("crossSectionStarts", starts(s.i, Nn))
line("periodOfPosition", by_cs.t)
line("timeOfPosition", by_cs.time)
line("periodOrder", by_per.row)
line("periodStarts", starts(s.t, Tn))
line("crossSectionOfPeriodPosition", by_per.i)
line("timeOfPeriodPosition", by_per.time)
line("timeOrder", by_time.row)
line("timeStarts", starts(s.time, s.time.max() + 1))
line("crossSectionOfTimePosition", by_time.i)
line("periodOfTimePosition", by_time.t)
line("scalars", [min_time, extra_after, extra_total])
line("extendedList", layout_rows)
line("extendedCrossSection", layout_cs)
