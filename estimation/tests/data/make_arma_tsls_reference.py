#!/usr/bin/env python3
"""Writes estimation/tests/programs/_arma_tsls_reference.prg: two-stage least
squares of y on c, x with AR(1) errors, instruments c, x, x(-1), y(-2), over
the fixture of make_arma_reference.py, observations 3..150 (the AR lag reaches
back over the regressors, the instruments' own lag decides the start).

Computed here from the published definitions, independently of the program:
e_t = u_t - phi u_(t-1), u_t = y_t - b0 - b1 x_t; the estimates minimise
e'Pe with P = Z (Z'Z)^-1 Z' (Gauss-Newton on the projected central-difference
Jacobian, to a relative change of 1e-13); the covariance is s^2 (J'PJ)^-1
with s^2 = e'e / (n - k); Sargan's statistic is n e'Pe / e'e.

Run: python3 estimation/tests/data/make_arma_tsls_reference.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_arma_reference as ref  # noqa: E402

Y, X = ref.y, ref.x
ROWS = list(range(2, len(Y)))
Z = [[1.0, X[t], X[t - 1], Y[t - 2]] for t in ROWS]
ZZI = ref.inverse([[sum(z[i] * z[j] for z in Z) for j in range(4)] for i in range(4)])


def project(col):
    g = [sum(z[i] * c for z, c in zip(Z, col)) for i in range(4)]
    a = [sum(ZZI[i][j] * g[j] for j in range(4)) for i in range(4)]
    return [sum(z[i] * a[i] for i in range(4)) for z in Z]


def innovations(b):
    u = lambda t: Y[t] - b[0] - b[1] * X[t]  # noqa: E731
    return [u(t) - b[2] * u(t - 1) for t in ROWS]


def jacobian(b):
    cols = []
    for i in range(len(b)):
        h = 1e-6 * max(1.0, abs(b[i]))
        up, dn = b[:], b[:]
        up[i] += h
        dn[i] -= h
        cols.append([-(p - q) / (2 * h) for p, q in zip(innovations(up), innovations(dn))])
    return cols


def main():
    b = [1.0, 0.5, 0.1]
    for _ in range(200):
        e = innovations(b)
        pj = [project(c) for c in jacobian(b)]
        a = [[sum(p * q for p, q in zip(pj[i], pj[j])) for j in range(3)] for i in range(3)]
        g = [sum(p * q for p, q in zip(pj[i], e)) for i in range(3)]
        step = ref.solve(a, g)
        b = [x + s for x, s in zip(b, step)]
        if max(abs(s) / max(1.0, abs(x)) for s, x in zip(step, b)) < 1e-13:
            break
    e = innovations(b)
    n, k = len(e), 3
    ssr = sum(v * v for v in e)
    pe = project(e)
    pssr = sum(v * v for v in pe)
    pj = [project(c) for c in jacobian(b)]
    v = ref.inverse([[sum(p * q for p, q in zip(pj[i], pj[j])) for j in range(3)] for i in range(3)])
    s2 = ssr / (n - k)
    here = os.path.dirname(os.path.abspath(__file__))
    lines = [
        "' The two-stage ARMA fixture of make_arma_tsls_reference.py (written by it):",
        "' tsls y c x ar(1) @ c x x(-1) y(-2) over the ARMA fixture.",
    ]
    for i in range(k):
        lines.append("scalar ref_iv_coef%d = %.15g" % (i + 1, b[i]))
        lines.append("scalar ref_iv_se%d = %.15g" % (i + 1, math.sqrt(s2 * v[i][i])))
    lines.append("scalar ref_iv_ssr = %.15g" % ssr)
    lines.append("scalar ref_iv_n = %d" % n)
    lines.append("scalar ref_iv_j = %.15g" % (n * pssr / ssr))
    with open(os.path.join(here, "..", "programs", "_arma_tsls_reference.prg"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
