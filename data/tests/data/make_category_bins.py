#!/usr/bin/env python3
"""Reference bins of a classifying series for the category dimension tests.

Plays R's cut() and quantile() (type 7) in plain Python on a fixed sample of
64 values (four of them NA, two exactly on the inner edges 0 and 10, no ties
otherwise) and writes category_bins_reference.inc: the values, then the
label each observation's bin reads for
  - ranges at the inner edges 0 and 10, closed below: cut(x, c(-Inf, 0, 10,
    Inf), right = FALSE), the outer bounds written as the data's lowest and
    highest values, "%g";
  - the same open below: cut(..., right = TRUE);
  - four quantile bins: cut(x, quantile(x, seq(0, 1, 0.25), type = 7),
    include.lowest = TRUE), the bins read Q1 to Q4;
with "NA" for the missing values.
"""
import math

N = 64
MISSING = {5, 22, 40, 63}


def sample():
    values = []
    state = 12345
    for t in range(N):
        state = (1103515245 * state + 12345) % 2**31
        values.append(round(-5.0 + 25.0 * state / 2**31, 3))
    values[9] = 0.0
    values[30] = 10.0
    for t in MISSING:
        values[t] = math.nan
    present = [v for v in values if not math.isnan(v)]
    assert len(set(present)) == len(present), "ties"
    return values


def r_cut(x, breaks, right):
    """The 0-based interval of x among the breaks, as R's cut() places it."""
    for k in range(len(breaks) - 1):
        lo, hi = breaks[k], breaks[k + 1]
        if (lo < x <= hi) if right else (lo <= x < hi):
            return k
    return None


def r_quantile7(sorted_values, p):
    h = (len(sorted_values) - 1) * p
    lo = math.floor(h)
    hi = min(lo + 1, len(sorted_values) - 1)
    return sorted_values[lo] + (h - lo) * (sorted_values[hi] - sorted_values[lo])


def main():
    values = sample()
    present = sorted(v for v in values if not math.isnan(v))
    low, high = present[0], present[-1]
    edges = [0.0, 10.0]
    bounds = [low] + edges + [high]

    def range_text(k, right):
        a, b = "%g" % bounds[k], "%g" % bounds[k + 1]
        return ("(" + a + "," + b + "]") if right else ("[" + a + "," + b + ")")

    quartiles = [r_quantile7(present, k / 4) for k in range(5)]
    rows = []
    for v in values:
        if math.isnan(v):
            rows.append(("NA", "NA", "NA", "NA"))
            continue
        closed = range_text(r_cut(v, [-math.inf] + edges + [math.inf], False), False)
        opened = range_text(r_cut(v, [-math.inf] + edges + [math.inf], True), True)
        # include.lowest: the lowest value joins the first bin.
        q = 0 if v == quartiles[0] else r_cut(v, quartiles, True)
        rows.append(("%r" % v, closed, opened, "Q%d" % (q + 1)))
    with open("category_bins_reference.inc", "w") as out:
        out.write("// Made by make_category_bins.py; do not edit.\n")
        for v, closed, opened, q in rows:
            out.write('    {%s, "%s", "%s", "%s"},\n' % (v, closed, opened, q))


if __name__ == "__main__":
    main()
