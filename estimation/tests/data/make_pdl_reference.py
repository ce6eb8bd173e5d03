#!/usr/bin/env python3
"""Writes pdl.csv (60 observations of Y, X, Z with Y driven by seven lags of
X on a hump) and pdl_reference.csv with the estimates of
    Y on C, Z and a cubic distributed lag of X over lags 0-6
for each end-point constraint (0 none, 1 near end, 2 far end, 3 both), and
../programs/_pdl_reference.prg with the data as series and the values as
scalars. Run from this folder:
    python3 make_pdl_reference.py

Plain Python (no packages), by restricted least squares on the unrestricted
lags, a second route to the Almon estimates: regress Y on C, Z, X, X(-1) ...
X(-6) over observations 7-60 and impose R b = 0 with the rows
  - the fourth differences of the lag coefficients vanish (cubic lags),
  - near end: the cubic through b_0 ... b_3 is zero at lag -1,
      sum_{m=1..4} (-1)^m C(4,m) b_{m-1} = 0,
  - far end: the cubic through b_3 ... b_6 is zero at lag 7,
      sum_{m=0..3} (-1)^m C(4,m) b_{3+m} = 0;
b_R = b - A R'(R A R')^-1 R b and V_R = s^2 (A - A R'(R A R')^-1 R A),
A = (X'X)^-1, s^2 = e_R'e_R / (n - k + q). The sum of lags is 1'b over the
lags, its variance 1'V 1.
"""

import csv
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
N = 60
LAGS = 6
ORDER = 3


def solve(a, b):
    n = len(a)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for j in range(c, n + 1):
                    m[r][j] -= f * m[c][j]
    return [m[i][n] / m[i][i] for i in range(n)]


def inverse(a):
    n = len(a)
    cols = [solve(a, [1.0 if i == j else 0.0 for i in range(n)]) for j in range(n)]
    return [[cols[j][i] for j in range(n)] for i in range(n)]


def mul(a, b):
    return [[sum(a[i][t] * b[t][j] for t in range(len(b))) for j in range(len(b[0]))] for i in range(len(a))]


def transpose(a):
    return [list(r) for r in zip(*a)]


def data():
    rng = random.Random(20261219)
    x = [round(rng.gauss(5.0, 2.0), 3) for _ in range(N)]
    z = [round(rng.gauss(0.0, 1.0), 3) for _ in range(N)]
    lag = [0.2, 0.5, 0.7, 0.75, 0.6, 0.35, 0.1]
    y = [math.nan] * N
    for t in range(LAGS, N):
        v = 1.0 + 0.5 * z[t] + sum(lag[i] * x[t - i] for i in range(LAGS + 1)) + rng.gauss(0.0, 1.0)
        y[t] = round(v, 3)
    # The first observations have no lags; give them values anyway, as a
    # user's data would have.
    for t in range(LAGS):
        y[t] = round(1.0 + 0.5 * z[t] + 3.0 * x[t] + rng.gauss(0.0, 1.0), 3)
    return y, x, z


def restricted(y, x, z, constraint):
    rows = range(LAGS, N)
    xm = [[1.0, z[t]] + [x[t - i] for i in range(LAGS + 1)] for t in rows]
    yv = [y[t] for t in rows]
    n, k = len(yv), len(xm[0])
    a = inverse(mul(transpose(xm), xm))
    b = [sum(a[i][j] * sum(xm[t][j] * yv[t] for t in range(n)) for j in range(k)) for i in range(k)]
    binom = [math.comb(ORDER + 1, m) for m in range(ORDER + 2)]
    r = []
    for s in range(LAGS - ORDER):
        row = [0.0] * k
        for m in range(ORDER + 2):
            row[2 + s + m] = (-1) ** m * binom[m]
        r.append(row)
    if constraint in (1, 3):
        row = [0.0] * k
        for m in range(1, ORDER + 2):
            row[2 + m - 1] = (-1) ** m * binom[m]
        r.append(row)
    if constraint in (2, 3):
        row = [0.0] * k
        for m in range(ORDER + 1):
            row[2 + LAGS - ORDER + m] = (-1) ** m * binom[m]
        r.append(row)
    q = len(r)
    ar = mul(a, transpose(r))                      # k x q
    rar = inverse(mul(r, ar))                      # q x q
    rb = [sum(r[i][j] * b[j] for j in range(k)) for i in range(q)]
    shift = [sum(ar[i][c] * sum(rar[c][d] * rb[d] for d in range(q)) for c in range(q)) for i in range(k)]
    br = [b[i] - shift[i] for i in range(k)]
    e = [yv[t] - sum(xm[t][j] * br[j] for j in range(k)) for t in range(n)]
    ssr = sum(v * v for v in e)
    s2 = ssr / (n - k + q)
    corr = mul(mul(ar, rar), transpose(ar))
    v = [[s2 * (a[i][j] - corr[i][j]) for j in range(k)] for i in range(k)]
    for row in r:
        assert abs(sum(row[j] * br[j] for j in range(k))) < 1e-9
    lagv = br[2:]
    lagse = [math.sqrt(v[2 + i][2 + i]) for i in range(LAGS + 1)]
    sumv = sum(v[2 + i][2 + j] for i in range(LAGS + 1) for j in range(LAGS + 1))
    return {
        "c": br[0], "c_se": math.sqrt(v[0][0]), "z": br[1], "z_se": math.sqrt(v[1][1]), "ssr": ssr,
        "lags": lagv, "lag_se": lagse, "sum": sum(lagv), "sum_se": math.sqrt(sumv),
    }


def main():
    y, x, z = data()
    with open(os.path.join(HERE, "pdl.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["Y", "X", "Z"])
        for t in range(N):
            w.writerow([repr(y[t]), repr(x[t]), repr(z[t])])
    out = []
    for constraint in range(4):
        fit = restricted(y, x, z, constraint)
        for key in ("c", "c_se", "z", "z_se", "ssr", "sum", "sum_se"):
            out.append((constraint, key, fit[key]))
        for i in range(LAGS + 1):
            out.append((constraint, "lag%d" % i, fit["lags"][i]))
            out.append((constraint, "lag%d_se" % i, fit["lag_se"][i]))
    with open(os.path.join(HERE, "pdl_reference.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["constraint", "key", "value"])
        for row in out:
            w.writerow([row[0], row[1], repr(row[2])])
    with open(os.path.join(HERE, "..", "programs", "_pdl_reference.prg"), "w") as f:
        f.write("' The distributed-lag fixture of ../data/make_pdl_reference.py (written by\n")
        f.write("' it): the data of pdl.csv as series and the reference values as scalars.\n")
        f.write("wfcreate u %d\n" % N)
        for name, values in (("y", y), ("x", x), ("z", z)):
            f.write("vector(%d) v_%s\n" % (N, name))
            f.write("v_%s.fill %s\n" % (name, ", ".join(repr(v) for v in values)))
            f.write("mtos(v_%s, %s)\n" % (name, name))
        for constraint, key, value in out:
            f.write("scalar ref_pdl%d_%s = %s\n" % (constraint, key, repr(value)))


if __name__ == "__main__":
    main()
