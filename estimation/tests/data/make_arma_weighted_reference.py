#!/usr/bin/env python3
"""Writes estimation/tests/programs/_arma_weighted_reference.prg: weighted
least squares with ARMA(1,1) errors over the fixture of make_arma_reference.py,
ls(w=w, wtype=ivar, wscale=none) y c x ar(1) ma(1) with w_t = 1 + t / 150
(t = 0, 1, ...).

Computed here from the published definitions, independently of the program:
the innovations e_t of make_arma_reference.py (backcast presample); the
estimates minimise sum w_t e_t^2 (Levenberg-Marquardt on the rows
sqrt(w_t) e_t and their central-difference Jacobian, to a relative change of
1e-13); the covariance is s^2 (J'WJ)^-1 with s^2 = sum w e^2 / (n - k).

Weighted two-stage least squares, tsls(w=w, wtype=ivar, wscale=none) y c x
ar(1) @ c x x(-1) y(-2) over observations 3 on: the minimum of
(W^1/2 e)' P (W^1/2 e) with P the projection on the weighted instruments
W^1/2 Z; the covariance s^2 (J'W^1/2 P W^1/2 J)^-1, s^2 as above, and
Sargan's statistic n e'W^1/2 P W^1/2 e / e'We.

Run: python3 estimation/tests/data/make_arma_weighted_reference.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_arma_reference as ref  # noqa: E402

SPEC = {"ar": [1], "sar": [], "ma": [1], "sma": []}
FIRST = 1
W = [1.0 + t / 150.0 for t in range(FIRST, ref.N)]


def rows(b):
    return [math.sqrt(w) * e for w, e in zip(W, ref.innovations(b, SPEC, FIRST))]


def jacobian(b):
    cols = []
    for i in range(len(b)):
        h = 1e-6 * max(1.0, abs(b[i]))
        up, dn = b[:], b[:]
        up[i] += h
        dn[i] -= h
        cols.append([-(p - q) / (2 * h) for p, q in zip(rows(up), rows(dn))])
    return cols


def weighted_tsls():
    first = 2
    spec = {"ar": [1], "sar": [], "ma": [], "sma": []}
    y, x = ref.y, ref.x
    sw = [math.sqrt(1.0 + t / 150.0) for t in range(first, ref.N)]
    z = [[s * v for v in (1.0, x[t], x[t - 1], y[t - 2])] for s, t in zip(sw, range(first, ref.N))]
    zzi = ref.inverse([[sum(r[i] * r[j] for r in z) for j in range(4)] for i in range(4)])

    def project(col):
        g = [sum(r[i] * c for r, c in zip(z, col)) for i in range(4)]
        a = [sum(zzi[i][j] * g[j] for j in range(4)) for i in range(4)]
        return [sum(r[i] * a[i] for i in range(4)) for r in z]

    def rows(b):
        return [s * e for s, e in zip(sw, ref.innovations(b, spec, first))]

    def jac(b):
        cols = []
        for i in range(len(b)):
            h = 1e-6 * max(1.0, abs(b[i]))
            up, dn = b[:], b[:]
            up[i] += h
            dn[i] -= h
            cols.append([-(p - q) / (2 * h) for p, q in zip(rows(up), rows(dn))])
        return cols

    b = [1.0, 0.5, 0.1]
    for _ in range(200):
        pe = project(rows(b))
        pj = [project(c) for c in jac(b)]
        a = [[sum(p * q for p, q in zip(pj[i], pj[j])) for j in range(3)] for i in range(3)]
        g = [sum(p * q for p, q in zip(pj[i], pe)) for i in range(3)]
        step = ref.solve(a, g)
        b = [u + v for u, v in zip(b, step)]
        if max(abs(v) / max(1.0, abs(u)) for v, u in zip(step, b)) < 1e-13:
            break
    r = rows(b)
    n, k = len(r), 3
    ssr = sum(v * v for v in r)
    pssr = sum(v * v for v in project(r))
    pj = [project(c) for c in jac(b)]
    v = ref.inverse([[sum(p * q for p, q in zip(pj[i], pj[j])) for j in range(3)] for i in range(3)])
    s2 = ssr / (n - k)
    return b, [math.sqrt(s2 * v[i][i]) for i in range(k)], ssr, n, n * pssr / ssr


def main():
    b = [1.0, 0.5, 0.1, 0.1]
    k = len(b)
    lam = 1e-3
    f = sum(v * v for v in rows(b))
    for _ in range(500):
        r = rows(b)
        j = jacobian(b)
        a = [[sum(p * q for p, q in zip(j[i], j[c])) for c in range(k)] for i in range(k)]
        g = [sum(p * q for p, q in zip(j[i], r)) for i in range(k)]
        while True:
            d = [[a[i][c] * (1 + lam if i == c else 1) for c in range(k)] for i in range(k)]
            step = ref.solve(d, g)
            trial = [x + s for x, s in zip(b, step)]
            ft = sum(v * v for v in rows(trial))
            if ft <= f:
                lam = max(lam / 10, 1e-12)
                break
            lam *= 10
            if lam > 1e12:
                step, trial, ft = [0.0] * k, b, f
                break
        change = max(abs(s) / max(1.0, abs(x)) for s, x in zip(step, b))
        b, f = trial, ft
        if change < 1e-13:
            break
    n = len(W)
    j = jacobian(b)
    v = ref.inverse([[sum(p * q for p, q in zip(j[i], j[c])) for c in range(k)] for i in range(k)])
    s2 = f / (n - k)
    lines = ["' The weighted ARMA fixture of make_arma_weighted_reference.py (written by it):",
             "' ls(w=w, wtype=ivar, wscale=none) y c x ar(1) ma(1), w = 1 + @trend / 150."]
    for i in range(k):
        lines.append("scalar ref_w_coef%d = %.15g" % (i + 1, b[i]))
        lines.append("scalar ref_w_se%d = %.15g" % (i + 1, math.sqrt(s2 * v[i][i])))
    lines.append("scalar ref_w_ssr = %.15g" % f)
    lines.append("scalar ref_w_n = %d" % n)
    tb, tse, tssr, tn, tj = weighted_tsls()
    lines.append("' wiv: tsls(w=w, wtype=ivar, wscale=none) y c x ar(1) @ c x x(-1) y(-2)")
    for i in range(3):
        lines.append("scalar ref_wiv_coef%d = %.15g" % (i + 1, tb[i]))
        lines.append("scalar ref_wiv_se%d = %.15g" % (i + 1, tse[i]))
    lines.append("scalar ref_wiv_ssr = %.15g" % tssr)
    lines.append("scalar ref_wiv_n = %d" % tn)
    lines.append("scalar ref_wiv_j = %.15g" % tj)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "programs", "_arma_weighted_reference.prg"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
