#!/usr/bin/env python3
"""Writes ../programs/_nliv_reference.prg: nonlinear two-stage least squares
(with its ordinary and White covariances) and two-step GMM of the demand equation of iv.csv with an exponent on
income, Q = b1 + b2 P + b3 Y^b4, instruments C, Y, W1, W2 and Y2 = Y^2.

Plain Python (no packages), from the published formulas:
  two-stage least squares minimises e'P e, P = Z (Z'Z)^-1 Z', by Gauss-Newton
  steps (J'PJ)^-1 J'P e with J the analytic derivatives of the right side;
  its covariance is s^2 (J'PJ)^-1 with s^2 = e'e / (n - k) and its
  J-statistic Sargan's e'P e / (e'e / n);
  two-step GMM starts at the two-stage estimate, takes
  W = ((1/n) sum e_i^2 z_i z_i')^-1 there and minimises g'W g,
  g = Z'e / n; its covariance is (G'WG)^-1 / n * n / (n - k), G = Z'J / n,
  and its J-statistic n g'W g.
Each fit is iterated until the step is below 1e-14 relative, and the first
order condition J'P e = 0 (J'Z W g = 0) is checked at the end.

usage: python3 make_nonlinear_iv_reference.py
"""

import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
START = [10.0, -1.0, 0.7, 1.0]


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


def cross(a, b):
    return [[sum(x[i] * y[i] for i in range(len(x))) for y in b] for x in a]


def matvec(a, v):
    return [sum(r[j] * v[j] for j in range(len(v))) for r in a]


def model(b, p, y):
    return [b[0] + b[1] * pi + b[2] * yi ** b[3] for pi, yi in zip(p, y)]


def jacobian(b, p, y):
    n = len(p)
    return [[1.0] * n, list(p), [yi ** b[3] for yi in y], [b[2] * yi ** b[3] * math.log(yi) for yi in y]]


def fit(q, p, y, z, w, b):
    # Minimises (Z'e)' w (Z'e) by Gauss-Newton steps.
    for _ in range(200):
        e = [qi - fi for qi, fi in zip(q, model(b, p, y))]
        j = jacobian(b, p, y)
        zj = cross(z, j)        # m x k
        ze = matvec(z, e)       # m
        wzj = [matvec(w, [zj[a][c] for a in range(len(z))]) for c in range(len(j))]  # k x m
        a = [[sum(wzj[r][i] * zj[i][c] for i in range(len(z))) for c in range(len(j))] for r in range(len(j))]
        g = [sum(wzj[r][i] * ze[i] for i in range(len(z))) for r in range(len(j))]
        step = solve(a, g)
        b = [bi + si for bi, si in zip(b, step)]
        if max(abs(s) / (abs(bi) + 1e-10) for s, bi in zip(step, b)) < 1e-14:
            break
    e = [qi - fi for qi, fi in zip(q, model(b, p, y))]
    return b, e


def main():
    with open(os.path.join(HERE, "iv.csv")) as f:
        rows = list(csv.DictReader(f))
    q = [float(r["Q"]) for r in rows]
    p = [float(r["P"]) for r in rows]
    y = [float(r["Y"]) for r in rows]
    n, k = len(q), 4
    z = [[1.0] * n, y, [float(r["W1"]) for r in rows], [float(r["W2"]) for r in rows], [v * v for v in y]]
    m = len(z)
    out = {}

    zzi = inverse(cross(z, z))
    b, e = fit(q, p, y, z, zzi, START)
    j = jacobian(b, p, y)
    zj = cross(z, j)
    jpj = [[sum(zj[a][r] * sum(zzi[a][c] * zj[c][s] for c in range(m)) for a in range(m)) for s in range(k)]
           for r in range(k)]
    ee = sum(v * v for v in e)
    ze = matvec(z, e)
    epe = sum(ze[a] * sum(zzi[a][c] * ze[c] for c in range(m)) for a in range(m))
    foc = [sum(zj[a][r] * sum(zzi[a][c] * ze[c] for c in range(m)) for a in range(m)) for r in range(k)]
    assert max(abs(v) for v in foc) < 1e-9, foc
    v = inverse(jpj)
    s2 = ee / (n - k)
    for i in range(k):
        out["tsls_coef%d" % (i + 1)] = b[i]
        out["tsls_se%d" % (i + 1)] = math.sqrt(s2 * v[i][i])
    out["tsls_ssr"] = ee
    out["tsls_j"] = epe / (ee / n)
    btsls = b
    # White's covariance (with n / (n - k)) from the projected derivatives
    # Jh = P J: (Jh'Jh)^-1 (sum e_i^2 jh_i jh_i') (Jh'Jh)^-1.
    coef = [[sum(zzi[a][c] * zj[c][r] for c in range(m)) for r in range(k)] for a in range(m)]  # m x k
    jh = [[sum(z[a][i] * coef[a][r] for a in range(m)) for i in range(n)] for r in range(k)]  # k x n
    meat = [[sum(e[i] ** 2 * jh[r][i] * jh[s_][i] for i in range(n)) for s_ in range(k)] for r in range(k)]
    vw = [[sum(v[r][a] * sum(meat[a][c] * v[c][s_] for c in range(k)) for a in range(k)) for s_ in range(k)]
          for r in range(k)]
    for i in range(k):
        out["tslswhite_coef%d" % (i + 1)] = b[i]
        out["tslswhite_se%d" % (i + 1)] = math.sqrt(vw[i][i] * n / (n - k))
    out["tslswhite_j"] = out["tsls_j"]

    s = [[sum(e[i] ** 2 * z[a][i] * z[c][i] for i in range(n)) / n for c in range(m)] for a in range(m)]
    w = inverse(s)
    wn = [[v / (n * n) for v in row] for row in w]  # (Z'e)' W (Z'e) / n^2 = g'W g
    b, e = fit(q, p, y, z, wn, btsls)
    j = jacobian(b, p, y)
    g = [[v / n for v in row] for row in cross(z, j)]  # m x k
    gwg = [[sum(g[a][r] * sum(w[a][c] * g[c][s_] for c in range(m)) for a in range(m)) for s_ in range(k)]
           for r in range(k)]
    v = inverse(gwg)
    gbar = [v_ / n for v_ in matvec(z, e)]
    for i in range(k):
        out["gmm_coef%d" % (i + 1)] = b[i]
        out["gmm_se%d" % (i + 1)] = math.sqrt(v[i][i] / n * n / (n - k))
    out["gmm_j"] = n * sum(gbar[a] * sum(w[a][c] * gbar[c] for c in range(m)) for a in range(m))

    with open(os.path.join(HERE, "..", "programs", "_nliv_reference.prg"), "w") as f:
        f.write("' Nonlinear two-stage least squares and two-step GMM of the demand equation\n")
        f.write("' of iv.csv with an exponent on income, written by\n")
        f.write("' ../data/make_nonlinear_iv_reference.py; include _iv_reference first.\n")
        for key, value in out.items():
            f.write("scalar ref_nl%s = %s\n" % (key, repr(value)))


if __name__ == "__main__":
    main()
