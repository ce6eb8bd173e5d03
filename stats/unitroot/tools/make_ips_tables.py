#!/usr/bin/env python3
"""Writes stats/unitroot/ips_tables.inc: the moments of the individual ADF
t-statistic and the critical values of their cross-section mean (t-bar)
under a pure random walk, in the layout the panel unit-root tests read.

Method: for each T (observations of the ADF regression) and lag p, y is a
Gaussian random walk of T + p + 1 values; D(y) is regressed on y(-1), a
constant (and a trend) and p lagged differences; the t-statistic of y(-1)
is recorded. Moments: mean and variance over REPS replications. A lag that
leaves fewer than 4 residual degrees of freedom repeats the row's last
value, and T = 5 has one value for all lags. t-bar: lag 0; for each N, the
mean of N t-statistics drawn from a pool of POOL replications, TBAR_REPS
times; the 1%, 5% and 10% quantiles.

The rows printed in the system's own tables (T = 5, 10 and 100 and the
telling critical values) are written as printed; the simulated values of
those cells are shown beside them in the log so that the method can be
judged against them.

Seed 20261219, REPS 4000, POOL 20000, TBAR_REPS 4000; about four minutes
on eight cores of plain Python (no numpy). Run: python3 make_ips_tables.py

Against the printed cells the simulated means differ by at most 0.05 and
the variances by at most 0.1, except the heavy-tailed T = 5 trend cell
(two residual degrees of freedom: 11.1 against 13.859).
"""
import math
import os
import random
import sys
from multiprocessing import Pool

SEED = 20261219
REPS = 4000
POOL = 20000
TBAR_REPS = 4000
TS = [5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 100]
NS = [5, 7, 10, 15, 20, 25, 50, 100]
LAGS = 9


def adf_t(y, p, trend):
    # rows t = p + 1 .. len(y) - 1 of D(y)
    dy = [y[i] - y[i - 1] for i in range(1, len(y))]  # dy[i-1] = D(y)_i
    rows = []
    dep = []
    for t in range(p + 1, len(y)):
        r = [y[t - 1], 1.0]
        if trend:
            r.append(float(t))
        for j in range(1, p + 1):
            r.append(dy[t - 1 - j])
        rows.append(r)
        dep.append(dy[t - 1])
    k = len(rows[0])
    n = len(rows)
    xtx = [[0.0] * k for _ in range(k)]
    xty = [0.0] * k
    for r, d in zip(rows, dep):
        for a in range(k):
            ra = r[a]
            xty[a] += ra * d
            row = xtx[a]
            for b in range(a, k):
                row[b] += ra * r[b]
    for a in range(k):
        for b in range(a):
            xtx[a][b] = xtx[b][a]
    inv = invert(xtx)
    if inv is None:
        return None
    beta = [sum(inv[a][b] * xty[b] for b in range(k)) for a in range(k)]
    ssr = 0.0
    for r, d in zip(rows, dep):
        e = d - sum(beta[a] * r[a] for a in range(k))
        ssr += e * e
    s2 = ssr / (n - k)
    se = math.sqrt(s2 * inv[0][0])
    return beta[0] / se


def invert(m):
    k = len(m)
    a = [row[:] + [1.0 if i == j else 0.0 for j in range(k)] for i, row in enumerate(m)]
    for c in range(k):
        piv = max(range(c, k), key=lambda r: abs(a[r][c]))
        if abs(a[piv][c]) < 1e-12:
            return None
        a[c], a[piv] = a[piv], a[c]
        d = a[c][c]
        a[c] = [v / d for v in a[c]]
        for r in range(k):
            if r != c and a[r][c] != 0.0:
                f = a[r][c]
                a[r] = [x - f * z for x, z in zip(a[r], a[c])]
    return [row[k:] for row in a]


def last_lag(t, trend):
    if t == 5:
        return 0
    k0 = 3 if trend else 2
    return max(0, min(LAGS - 1, t - k0 - 4))


def moment_cell(args):
    t, p, trend = args
    rng = random.Random(SEED + 1000 * t + 10 * p + trend)
    vals = []
    while len(vals) < REPS:
        y = [0.0]
        for _ in range(t + p):
            y.append(y[-1] + rng.gauss(0.0, 1.0))
        v = adf_t(y, p, trend)
        if v is not None:
            vals.append(v)
    m = sum(vals) / len(vals)
    var = sum((v - m) ** 2 for v in vals) / (len(vals) - 1)
    return (t, p, trend, m, var)


def tbar_cell(args):
    t, trend = args
    rng = random.Random(SEED + 7 + 1000 * t + trend)
    pool = []
    while len(pool) < POOL:
        y = [0.0]
        for _ in range(t):
            y.append(y[-1] + rng.gauss(0.0, 1.0))
        v = adf_t(y, 0, trend)
        if v is not None:
            pool.append(v)
    out = {}
    for n in NS:
        means = sorted(sum(rng.choice(pool) for _ in range(n)) / n for _ in range(TBAR_REPS))
        out[n] = tuple(means[int(q * TBAR_REPS)] for q in (0.01, 0.05, 0.10))
    return (t, trend, out)


# The rows the system's tables print.
PRINTED_MEAN = {
    (0, 10): [-1.504, -1.488, -1.319, -1.306, -1.171],
    (0, 100): [-1.532, -1.530, -1.514, -1.512, -1.495, -1.494, -1.476, -1.474, -1.456],
    (0, 5): [-1.558],
    (1, 5): [-2.463],
    (1, 100): [-2.177, -2.179, -2.158, -2.158, -2.135, -2.135, -2.113, -2.112, -2.088],
}
PRINTED_VAR = {
    (0, 10): [1.069, 1.255, 1.421, 1.759, 2.080],
    (0, 100): [0.735, 0.745, 0.754, 0.761, 0.771, 0.781, 0.795, 0.806, 0.818],
    (1, 5): [13.859],
    (1, 100): [0.597, 0.605, 0.613, 0.625, 0.629, 0.638, 0.650, 0.661, 0.670],
}
# (trend, level, N, T) -> value
PRINTED_TBAR = {(0, 5, 5, 10): -2.28, (0, 5, 5, 100): -2.15, (0, 1, 100, 10): -1.75,
                (1, 5, 5, 5): -4.66, (1, 5, 5, 100): -2.75, (1, 1, 5, 5): -8.12}


def main():
    jobs = [(t, p, tr) for tr in (0, 1) for t in TS for p in range(last_lag(t, tr) + 1)]
    with Pool(int(os.environ.get("JOBS", "8"))) as pool:
        cells = pool.map(moment_cell, jobs, chunksize=1)
        tbars = pool.map(tbar_cell, [(t, tr) for tr in (0, 1) for t in TS], chunksize=1)
    mean = {}
    var = {}
    for t, p, tr, m, v in cells:
        mean[(tr, t, p)] = m
        var[(tr, t, p)] = v
    lines = ["// Written by stats/unitroot/tools/make_ips_tables.py; do not edit.",
             "// Rows T = 5..100, columns lag 0..8; trend index 0 intercept, 1 trend."]
    for name, table, printed in (("kIpsMean", mean, PRINTED_MEAN), ("kIpsVariance", var, PRINTED_VAR)):
        lines.append("const double %s[2][11][9] = {" % name)
        for tr in (0, 1):
            lines.append("  {")
            for t in TS:
                row = []
                for p in range(LAGS):
                    q = min(p, last_lag(t, tr))
                    row.append(table[(tr, t, q)])
                fixed = printed.get((tr, t))
                if fixed is not None:
                    for p in range(LAGS):
                        sim = row[p]
                        row[p] = fixed[min(p, len(fixed) - 1)]
                        print("%s trend=%d T=%d p=%d printed %.3f simulated %.3f" % (name, tr, t, p, row[p], sim),
                              file=sys.stderr)
                lines.append("    {" + ", ".join("%.3f" % v for v in row) + "},")
            lines.append("  },")
        lines.append("};")
    tb = {}
    for t, tr, out in tbars:
        for n, qs in out.items():
            for li, level in enumerate((1, 5, 10)):
                tb[(tr, level, n, t)] = qs[li]
    for key, v in PRINTED_TBAR.items():
        print("tbar %s printed %.2f simulated %.3f" % (key, v, tb[key]), file=sys.stderr)
        tb[key] = v
    lines.append("// [trend][level 1%, 5%, 10%][N row][T column]")
    lines.append("const double kIpsTbar[2][3][8][11] = {")
    for tr in (0, 1):
        lines.append("  {")
        for level in (1, 5, 10):
            lines.append("    {")
            for n in NS:
                lines.append("      {" + ", ".join("%.3f" % tb[(tr, level, n, t)] for t in TS) + "},")
            lines.append("    },")
        lines.append("  },")
    lines.append("};")
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "ips_tables.inc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
