#!/usr/bin/env python3
"""Writes ../programs/_arch_arma_reference.prg: GARCH(1,1) with an AR(1)
mean, arch(1,1) y c x ar(1), and with an ARMA(1,1) mean, arch(1,1) y c x
ar(1) ma(1), over the fixture of make_arch_reference.py; and the ARCH-M
models, the term g(h_t) = sqrt(h_t), h_t or log h_t in the mean with or
without ARMA terms.

The likelihood is make_arch_reference.py's, read at the innovations of the
mean equation over the observations 2 on (the first is the AR lag):
u_t = y_t - b0 - b1 x_t, e_t = u_t - phi u_(t-1), and with the MA term the
recursion of make_arma_reference.py with its backcast presample innovations;
the backcast presample variance, the maximisation and the outer-product
covariance are make_arch_reference.py's.

ARCH-M: the term stands in the mean like a regressor, y_t = lambda g(h_t) +
b0 + b1 x_t + u_t, so the innovations are e_t = a_t - lambda F_t, a_t the
innovations above (ARCH-M left out) and F_t the term through the ARMA
filters, F_t = g_t - phi g_(t-1) - theta F_(t-1), with g before the sample
at the presample variance and F before the sample zero (F_t = g_t without
ARMA terms). The variance recursion needs e_(t-1), so F is formed along
it. The backcast reads the innovations with a given series G in place of
g: at each coefficient vector a first pass has G at g(mean of a_t^2) and
gives the variances h^1; the pass that counts has G_t = g(h^1_t) (its own
filtered series, G before the sample at G_1).

Plain Python only: run it from this folder, `python3 make_arch_arma_reference.py`.
"""

import math

import os
import sys

import make_arch_reference as ref

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
import make_arma_reference as arma  # noqa: E402

Y, X, W = ref.make_data()
REG = [[v * v for v in W]]
ORIGINAL = ref.passes


# The ARMA script reads its own series; here they are the ARCH fixture's.
arma.y, arma.x, arma.N = Y, X, len(Y)
MEAN = {"ar": [1], "sar": [], "ma": [], "sma": []}


def passes_arma(m, b, y, x, reg):
    """The GARCH passes at the mean's innovations (the arguments y and x
    only give the count)."""
    mean = 2 + len(MEAN["ar"]) + len(MEAN["ma"])
    e = arma.innovations(list(b[:mean]), MEAN, 1)
    return ORIGINAL(m, [0.0, 0.0] + list(b[mean:]), e, [0.0] * len(e), reg)


def g_of(kind, h):
    return math.sqrt(h) if kind == "sd" else h if kind == "var" else math.log(h)


def filtered(g, f, before, t, ar, ma):
    v = sum(c * (g[t - l] if t - l >= 0 else before) for l, c in enumerate(ar))
    return v - sum(c * f[t - l] for l, c in enumerate(ma) if l >= 1 and t - l >= 0)


def archm_pass(m, kind, lam0, a, omega, alpha, beta, ar, ma, stored):
    """One GARCH(1,1) pass with the ARCH-M term; the backcast reads the
    stored series. Returns the innovations, variances and contributions."""
    n = len(a)
    sf = []
    for t in range(n):
        sf.append(filtered(stored, sf, stored[0], t, ar, ma))
    e0 = [a[t] - lam0 * sf[t] for t in range(n)]
    sig2 = sum(v * v for v in e0) / n
    pre = sig2
    for t in range(n - 1, -1, -1):
        pre = (1 - m.lam) * e0[t] ** 2 + m.lam * pre
    before = g_of(kind, pre)
    e, h, ll, live, lf = [], [], [], [], []
    for t in range(n):
        if t == 0:
            v = omega + alpha * pre + beta * pre
        else:
            v = omega + alpha * e[t - 1] ** 2 + beta * h[t - 1]
        live.append(g_of(kind, v))
        lf.append(filtered(live, lf, before, t, ar, ma))
        et = a[t] - lam0 * lf[t]
        e.append(et)
        h.append(v)
        ll.append(ref.log_density("n", None, et, v))
    return e, h, ll, sig2, pre


ARCHM = {"kind": "sd", "mean": None}


def passes_archm(m, b, y, x, reg):
    kind, mean = ARCHM["kind"], ARCHM["mean"]
    spec = mean or {"ar": [], "sar": [], "ma": [], "sma": []}
    k = 3 + len(spec["ar"]) + len(spec["ma"])
    a = arma.innovations(list(b[1:k]), spec, 1 if spec["ar"] else 0)
    phi = b[3:3 + len(spec["ar"])]
    theta = b[3 + len(spec["ar"]):k]
    ar = [1.0] + [-c for c in phi]
    ma = [1.0] + list(theta)
    omega, alpha, beta = b[k:k + 3]
    s2 = sum(v * v for v in a) / len(a)
    stored = [g_of(kind, s2)] * len(a)
    first = archm_pass(m, kind, b[0], a, omega, alpha, beta, ar, ma, stored)
    stored = [g_of(kind, v) for v in first[1]]
    e, h, ll, sig2, pre = archm_pass(m, kind, b[0], a, omega, alpha, beta, ar, ma, stored)
    return e, h, [], ll, sig2, pre


def main():
    global MEAN
    ref.passes = passes_arma
    m = ref.Model()
    rows = len(Y) - 1
    lines = ["' The ARCH fixture with ARMA means, by make_arch_arma_reference.py."]
    for case, terms, mean, start in (
            ("ar", "ar(1)", {"ar": [1], "sar": [], "ma": [], "sma": []}, [1.0, 0.5, 0.0, 0.1, 0.15, 0.75]),
            ("arma", "ar(1) ma(1)", {"ar": [1], "sar": [], "ma": [1], "sma": []},
             [1.0, 0.5, 0.0, 0.0, 0.1, 0.15, 0.75])):
        MEAN = mean
        b, v, ll = ref.maximise(m, start, [0.0] * rows, [0.0] * rows, REG)
        lines.append("' %s: arch(1,1) y c x %s" % (case, terms))
        lines.append("scalar ref_%s_logl = %s" % (case, ref.fmt(ll)))
        lines.append("scalar ref_%s_k = %d" % (case, len(b)))
        for i, bi in enumerate(b):
            lines.append("scalar ref_%s_coef%d = %s" % (case, i + 1, ref.fmt(bi)))
            lines.append("scalar ref_%s_se%d = %s" % (case, i + 1, ref.fmt(math.sqrt(v[i][i]))))
    ref.passes = passes_archm
    for case, kind, terms, mean, start in (
            ("msd", "sd", "", None, [0.01, 1.0, 0.5, 0.1, 0.15, 0.75]),
            ("mvar", "var", "", None, [0.01, 1.0, 0.5, 0.1, 0.15, 0.75]),
            ("mlog", "log", "", None, [0.01, 1.0, 0.5, 0.1, 0.15, 0.75]),
            ("msdar", "sd", " ar(1)", {"ar": [1], "sar": [], "ma": [], "sma": []},
             [0.01, 1.0, 0.5, 0.0, 0.1, 0.15, 0.75]),
            ("mvararma", "var", " ar(1) ma(1)", {"ar": [1], "sar": [], "ma": [1], "sma": []},
             [0.01, 1.0, 0.5, 0.0, 0.0, 0.1, 0.15, 0.75])):
        ARCHM["kind"], ARCHM["mean"] = kind, mean
        rows = len(Y) - (1 if mean else 0)
        b, v, ll = ref.maximise(m, start, [0.0] * rows, [0.0] * rows, REG)
        lines.append("' %s: arch(1,1,archm=%s) y c x%s" % (case, kind, terms))
        lines.append("scalar ref_%s_logl = %s" % (case, ref.fmt(ll)))
        lines.append("scalar ref_%s_k = %d" % (case, len(b)))
        for i, bi in enumerate(b):
            lines.append("scalar ref_%s_coef%d = %s" % (case, i + 1, ref.fmt(bi)))
            lines.append("scalar ref_%s_se%d = %s" % (case, i + 1, ref.fmt(math.sqrt(v[i][i]))))
    with open("../programs/_arch_arma_reference.prg", "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
