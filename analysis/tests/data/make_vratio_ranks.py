#!/usr/bin/python3
"""Writes vratio_ranks.txt: the rank and rank score transforms of a short
series of innovations with ties, from scipy.stats.rankdata and
scipy.stats.norm.ppf. Ranks: (r - (T+1)/2) / sqrt((T-1)(T+1)/12 - c/(12T)),
c the sum of t^3 - t over the runs of ties under average ranks (0 for the
other rules); scores: the normal quantile of r/(T+1).

Lines: "x ...", then "ranks RULE ..." and "scores RULE ..." for the average
rule ("average") and the sort-order rule ("ordinal", ties in their order).
Needs scipy (Debian's python3-scipy).
"""
import numpy as np
from scipy import stats

x = np.array([0.5, -1.2, 0.5, 2.0, -1.2, 0.5, 3.1, 0.0, -0.4])
t = len(x)
with open("vratio_ranks.txt", "w") as f:
    f.write("x " + " ".join(repr(float(v)) for v in x) + "\n")
    for rule in ("average", "ordinal"):
        r = stats.rankdata(x, method=rule)
        _, counts = np.unique(x, return_counts=True)
        c = float((counts ** 3 - counts).sum()) if rule == "average" else 0.0
        v = (t - 1) * (t + 1) / 12 - c / (12 * t)
        f.write(f"ranks {rule} " + " ".join(repr(float(z)) for z in (r - (t + 1) / 2) / np.sqrt(v)) + "\n")
        f.write(f"scores {rule} " + " ".join(repr(float(z)) for z in stats.norm.ppf(r / (t + 1))) + "\n")
