#!/usr/bin/env python3
"""Writes estimation/tests/programs/_arma_tsls_reference.prg: two-stage least
squares of y on c, x with ARMA errors over the fixture of
make_arma_reference.py:
  iv:   AR(1) errors, instruments c, x, x(-1), y(-2), observations 3..150;
  ivma: ARMA(1,1) errors, instruments c, x, x(-1), x(-2), y(-2), y(-3),
        observations 4..150.
The AR lag reaches back over the regressors; the instruments' own lags decide
the start.

Computed here from the published definitions, independently of the program:
the innovations e of u_t = y_t - b0 - b1 x_t through the AR filter and the MA
recursion with backcast presample innovations (make_arma_reference.py's
innovations); the estimates minimise e'Pe with P = Z (Z'Z)^-1 Z'
(Levenberg-Marquardt on the projected central-difference Jacobian, to a
relative change of 1e-13); the covariance is s^2 (J'PJ)^-1 with
s^2 = e'e / (n - k); Sargan's statistic is n e'Pe / e'e.

gmm: two-step GMM of the ivma case: from the two-stage estimate, the White
weighting W = ((1/n) sum e_i^2 z_i z_i')^-1 of its innovations, then the
minimum of g'W g, g = Z'e / n (Levenberg-Marquardt on the rows L'Z'J with
W = L L'); the covariance (G'WG)^-1 / n * n / (n - k), G = Z'J / n, and the
J-statistic n g'W g.

liml: LIML of the ivma case: the minimum over every coefficient of the
variance ratio e'Pe / e'(I - P)e (Levenberg-Marquardt on the rows
Pe / sqrt(e'e / n) with their own central-difference Jacobian); kappa is one
plus the minimum, the covariance s^2 (J'PJ)^-1 with s^2 = e'e / (n - k).

Run: python3 estimation/tests/data/make_arma_tsls_reference.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_arma_reference as ref  # noqa: E402

Y, X = ref.y, ref.x


class Instruments:
    def __init__(self, first, row):
        self.first = first
        self.z = [row(t) for t in range(first, len(Y))]
        m = len(self.z[0])
        self.zzi = ref.inverse([[sum(z[i] * z[j] for z in self.z) for j in range(m)] for i in range(m)])

    def project(self, col):
        m = len(self.z[0])
        g = [sum(z[i] * c for z, c in zip(self.z, col)) for i in range(m)]
        a = [sum(self.zzi[i][j] * g[j] for j in range(m)) for i in range(m)]
        return [sum(z[i] * a[i] for i in range(m)) for z in self.z]


def projected_jacobian(b, spec, inst):
    cols = []
    for i in range(len(b)):
        h = 1e-6 * max(1.0, abs(b[i]))
        up, dn = b[:], b[:]
        up[i] += h
        dn[i] -= h
        eu = ref.innovations(up, spec, inst.first)
        ed = ref.innovations(dn, spec, inst.first)
        cols.append(inst.project([-(p - q) / (2 * h) for p, q in zip(eu, ed)]))
    return cols


def projected_ssr(b, spec, inst):
    return sum(v * v for v in inst.project(ref.innovations(b, spec, inst.first)))


def fit(spec, inst, start):
    b = start[:]
    k = len(b)
    lam = 1e-3
    f = projected_ssr(b, spec, inst)
    for _ in range(500):
        pe = inst.project(ref.innovations(b, spec, inst.first))
        pj = projected_jacobian(b, spec, inst)
        a = [[sum(p * q for p, q in zip(pj[i], pj[j])) for j in range(k)] for i in range(k)]
        g = [sum(p * q for p, q in zip(pj[i], pe)) for i in range(k)]
        while True:
            d = [[a[i][j] * (1 + lam if i == j else 1) for j in range(k)] for i in range(k)]
            step = ref.solve(d, g)
            trial = [x + s for x, s in zip(b, step)]
            ft = projected_ssr(trial, spec, inst)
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
    e = ref.innovations(b, spec, inst.first)
    n = len(e)
    ssr = sum(v * v for v in e)
    pj = projected_jacobian(b, spec, inst)
    v = ref.inverse([[sum(p * q for p, q in zip(pj[i], pj[j])) for j in range(k)] for i in range(k)])
    s2 = ssr / (n - k)
    return b, [math.sqrt(s2 * v[i][i]) for i in range(k)], ssr, n, n * f / ssr


CASES = [
    ("iv", "tsls y c x ar(1) @ c x x(-1) y(-2)", {"ar": [1], "sar": [], "ma": [], "sma": []},
     Instruments(2, lambda t: [1.0, X[t], X[t - 1], Y[t - 2]])),
    ("ivma", "tsls y c x ar(1) ma(1) @ c x x(-1) x(-2) y(-2) y(-3)", {"ar": [1], "sar": [], "ma": [1], "sma": []},
     Instruments(3, lambda t: [1.0, X[t], X[t - 1], X[t - 2], Y[t - 2], Y[t - 3]])),
]


def cholesky(a):
    n = len(a)
    lower = [[0.0] * n for _ in range(n)]
    for j in range(n):
        d = a[j][j] - sum(lower[j][p] ** 2 for p in range(j))
        lower[j][j] = math.sqrt(d)
        for i in range(j + 1, n):
            lower[i][j] = (a[i][j] - sum(lower[i][p] * lower[j][p] for p in range(j))) / lower[j][j]
    return lower


def gmm(spec, inst, start):
    """Two-step GMM from the two-stage estimate start."""
    z = inst.z
    m = len(z[0])
    e0 = ref.innovations(start, spec, inst.first)
    n = len(e0)
    s = [[sum(ei * ei * zi[a] * zi[c] for ei, zi in zip(e0, z)) / n for c in range(m)] for a in range(m)]
    w = ref.inverse(s)
    lower = cholesky(w)

    def rows(col):
        g = [sum(zi[a] * c for zi, c in zip(z, col)) for a in range(m)]
        return [sum(lower[i][r] * g[i] for i in range(r, m)) / math.sqrt(n) for r in range(m)]

    inst_rows = type("Rows", (), {"first": inst.first, "project": staticmethod(rows)})
    b, _, _, _, _ = fit(spec, inst_rows, start)
    e = ref.innovations(b, spec, inst.first)
    k = len(b)
    g = [sum(zi[a] * ei for zi, ei in zip(z, e)) / n for a in range(m)]
    jcols = []
    for i in range(k):
        h = 1e-6 * max(1.0, abs(b[i]))
        up, dn = b[:], b[:]
        up[i] += h
        dn[i] -= h
        eu = ref.innovations(up, spec, inst.first)
        ed = ref.innovations(dn, spec, inst.first)
        jcols.append([-(p - q) / (2 * h) for p, q in zip(eu, ed)])
    gm = [[sum(zi[a] * jc[t] for t, zi in enumerate(z)) / n for jc in jcols] for a in range(m)]
    gwg = [[sum(gm[a][i] * w[a][c] * gm[c][j] for a in range(m) for c in range(m)) for j in range(k)] for i in range(k)]
    v = ref.inverse(gwg)
    se = [math.sqrt(v[i][i] / n * n / (n - k)) for i in range(k)]
    jstat = n * sum(g[a] * w[a][c] * g[c] for a in range(m) for c in range(m))
    return b, se, sum(x * x for x in e), n, jstat


def liml(spec, inst, start):
    """LIML from the two-stage estimate start."""

    def rho(b):
        e = ref.innovations(b, spec, inst.first)
        scale = math.sqrt(sum(v * v for v in e) / len(e))
        return [v / scale for v in inst.project(e)]

    b = start[:]
    k = len(b)
    lam = 1e-3
    f = sum(v * v for v in rho(b))
    for _ in range(500):
        r = rho(b)
        jac = []
        for i in range(k):
            h = 1e-6 * max(1.0, abs(b[i]))
            up, dn = b[:], b[:]
            up[i] += h
            dn[i] -= h
            jac.append([-(p - q) / (2 * h) for p, q in zip(rho(up), rho(dn))])
        a = [[sum(p * q for p, q in zip(jac[i], jac[c])) for c in range(k)] for i in range(k)]
        g = [sum(p * q for p, q in zip(jac[i], r)) for i in range(k)]
        while True:
            d = [[a[i][c] * (1 + lam if i == c else 1) for c in range(k)] for i in range(k)]
            step = ref.solve(d, g)
            trial = [x + s for x, s in zip(b, step)]
            ft = sum(v * v for v in rho(trial))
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
    e = ref.innovations(b, spec, inst.first)
    n = len(e)
    ee = sum(v * v for v in e)
    epe = sum(v * v for v in inst.project(e))
    pj = projected_jacobian(b, spec, inst)
    v = ref.inverse([[sum(p * q for p, q in zip(pj[i], pj[c])) for c in range(k)] for i in range(k)])
    s2 = ee / (n - k)
    return b, [math.sqrt(s2 * v[i][i]) for i in range(k)], ee, n, 1.0 + epe / (ee - epe)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    lines = ["' The two-stage ARMA fixtures of make_arma_tsls_reference.py (written by it)."]
    for case, command, spec, inst in CASES:
        k = 2 + len(spec["ar"]) + len(spec["ma"])
        b, se, ssr, n, j = fit(spec, inst, [1.0, 0.5] + [0.1] * (k - 2))
        lines.append("' %s: %s" % (case, command))
        for i in range(k):
            lines.append("scalar ref_%s_coef%d = %.15g" % (case, i + 1, b[i]))
            lines.append("scalar ref_%s_se%d = %.15g" % (case, i + 1, se[i]))
        lines.append("scalar ref_%s_ssr = %.15g" % (case, ssr))
        lines.append("scalar ref_%s_n = %d" % (case, n))
        lines.append("scalar ref_%s_j = %.15g" % (case, j))
        if case == "ivma":
            gb, gse, gssr, gn, gj = gmm(spec, inst, b)
            lines.append("' gmm: gmm y c x ar(1) ma(1) @ c x x(-1) x(-2) y(-2) y(-3), two steps")
            for i in range(k):
                lines.append("scalar ref_gmm_coef%d = %.15g" % (i + 1, gb[i]))
                lines.append("scalar ref_gmm_se%d = %.15g" % (i + 1, gse[i]))
            lines.append("scalar ref_gmm_ssr = %.15g" % gssr)
            lines.append("scalar ref_gmm_n = %d" % gn)
            lines.append("scalar ref_gmm_j = %.15g" % gj)
            lb, lse, lssr, ln, lk = liml(spec, inst, b)
            lines.append("' liml: liml y c x ar(1) ma(1) @ c x x(-1) x(-2) y(-2) y(-3)")
            for i in range(k):
                lines.append("scalar ref_liml_coef%d = %.15g" % (i + 1, lb[i]))
                lines.append("scalar ref_liml_se%d = %.15g" % (i + 1, lse[i]))
            lines.append("scalar ref_liml_ssr = %.15g" % lssr)
            lines.append("scalar ref_liml_n = %d" % ln)
            lines.append("scalar ref_liml_kappa = %.15g" % lk)
    with open(os.path.join(here, "..", "programs", "_arma_tsls_reference.prg"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
