#!/usr/bin/python3
"""Writes contraction_cases.tsv: one row per contraction case.

Columns: family (rt = the run-time rules with `strict`, mx = the matrix-engine
rules with NaMode), mode (rt: 0 or 1 for strict; mx: NaMode 0/1/2), incomplete,
code, probability, values (comma list; NA is NaN, inf/-inf infinities),
expected (NA or a number), error (0 or the code left in the error record).

Hand-written rows come from the documented edge cases; the moment rows are
computed here with numpy/scipy over random data.
"""
import math
import numpy as np
from scipy import stats

rows = []


def add(family, mode, incomplete, code, values, expected, error=0, prob=0.5):
    rows.append((family, mode, incomplete, code, prob, values, expected, error))


def fmt(x):
    if isinstance(x, str):
        return x
    if x is None or (isinstance(x, float) and math.isnan(x)):
        return "NA"
    return repr(float(x))


# --- run-time rules (NaN and infinities are NA; strict propagates) ---
add("rt", 0, 0, 0, "1,NA,3", 2)
add("rt", 1, 0, 0, "1,NA,3", "NA")
add("rt", 0, 0, 0, "1,inf,3", 2)  # an infinity is NA here
add("rt", 0, 0, 7, "5", "NA")
add("rt", 0, 0, 6, "5", 0)
add("rt", 0, 0, 8, "2,2,2", "NA")
add("rt", 0, 0, 9, "2,2,2", "NA")
for code in range(17):
    add("rt", 0, 0, code, "", 0 if code in (11, 12) else "NA")
add("rt", 0, 0, 13, "NA,5,7", 5)
add("rt", 1, 0, 13, "NA,5,7", "NA")
add("rt", 0, 0, 14, "5,7,NA", 7)
add("rt", 1, 0, 14, "5,7,NA", "NA")
add("rt", 0, 0, 15, "4,4,4", 4)
add("rt", 0, 0, 15, "4,4,NA", "NA")
add("rt", 0, 0, 15, "4,5,4", "NA")
add("rt", 0, 0, 16, "1,2", "NA", 1068)
add("rt", 0, 0, 16, "9", 9)
add("rt", 0, 0, 17, "1,2", "NA", 505)
add("rt", 0, 0, 4, "NA,NA", "NA")  # no valid value: NA, not 0
add("rt", 0, 0, 5, "1,NA,3", 10)
add("rt", 1, 0, 5, "1,NA,3", "NA")
add("rt", 0, 0, 2, "NA,1,3,-inf", 3)
add("rt", 0, 0, 3, "NA,1,3,inf", 1)
add("rt", 1, 0, 2, "1,NA,3", "NA")
add("rt", 0, 0, 11, "1,NA,inf,3", 2)
add("rt", 0, 0, 12, "1,NA,inf,3", 2)
add("rt", 1, 0, 11, "1,NA,inf,3", 2)  # strict does not touch the counts
# median and quantile leave out NaN only: infinities are ordered values
add("rt", 0, 0, 1, "1,NA,3,inf", 3)
add("rt", 1, 0, 1, "1,NA,3", "NA")
add("rt", 1, 0, 1, "1,3,inf", 3)
add("rt", 0, 0, 10, "1,2,3,4", 1.5, prob=0.25)  # rankit: position 0.5 + 4*0.25 = 1.5

# --- matrix-engine rules (NaN only; NaMode; one-entry rule; empty totals 0) ---
add("mx", 1, 0, 4, "NA", "NA")  # one entry comes back unchanged
add("mx", 1, 1, 4, "NA", 0)  # incomplete: the rule does not apply, skipping leaves 0
add("mx", 2, 1, 0, "1,2", "NA")
add("mx", 2, 1, 16, "1", "NA", 1068)
add("mx", 1, 0, 6, "1,2,3,4", 1.25)
add("mx", 1, 0, 7, "1,2,3,4", math.sqrt(5 / 3))
add("mx", 1, 0, 8, "3,3,3", "NA")
add("mx", 1, 0, 9, "3,3,3", "NA")
add("mx", 1, 0, 15, "2,2,NA", "NA")
add("mx", 0, 0, 15, "2,2,2", 2)
for mode, nobs, nas in ((0, 3, 0), (1, 2, 1), (2, 2, 1)):
    add("mx", mode, 0, 11, "1,NA,3", nobs)
    add("mx", mode, 0, 12, "1,NA,3", nas)
for code in range(17):
    add("mx", 1, 0, code, "", 0 if code in (4, 5, 11, 12) else "NA")
add("mx", 1, 0, 0, "1,inf", "inf")  # infinities are values here
add("mx", 1, 0, 4, "1,NA,3", 4)
add("mx", 2, 0, 4, "1,NA,3", "NA")
add("mx", 1, 0, 4, "NA,NA", 0)
add("mx", 2, 0, 2, "1,NA,3", "NA")
add("mx", 1, 0, 2, "1,NA,3", 3)
add("mx", 1, 0, 13, "NA,5,7", 5)
add("mx", 2, 0, 13, "NA,5,7", "NA")
add("mx", 0, 0, 14, "5,7,NA", "NA")
add("mx", 1, 0, 16, "1,2", "NA", 1068)
add("mx", 1, 0, 17, "1,2", "NA", 506)
add("mx", 1, 0, 1, "4,1,NA,3", 3)
add("mx", 2, 0, 1, "4,1,NA,3", "NA")
add("mx", 1, 0, 10, "1,2,3,4", 1.5, prob=0.25)

# --- moments over random runs against numpy/scipy ---
rng = np.random.default_rng(20240601)
for k in range(4):
    x = rng.normal(3.0, 2.0, size=7 + 5 * k)
    x[2] = np.nan
    v = x[~np.isnan(x)]
    text = ",".join("NA" if np.isnan(e) else repr(float(e)) for e in x)
    expect = {
        0: np.mean(v),
        4: np.sum(v),
        5: np.sum(v * v),
        6: np.var(v),
        7: np.std(v, ddof=1),
        8: stats.skew(v),
        9: stats.kurtosis(v, fisher=False),
        1: np.median(v),
    }
    for code, value in expect.items():
        add("rt", 0, 0, code, text, value)
        add("mx", 1, 0, code, text, value)

with open("contraction_cases.tsv", "w") as out:
    out.write("# written by make_contraction_cases.py\n")
    for family, mode, incomplete, code, prob, values, expected, error in rows:
        out.write("\t".join([family, str(mode), str(incomplete), str(code), repr(prob), values or "-",
                             fmt(expected), str(error)]) + "\n")
