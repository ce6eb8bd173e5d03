#!/usr/bin/env python3
"""Writes ../programs/_arch_arma_reference.prg: GARCH(1,1) with an AR(1)
mean, arch(1,1) y c x ar(1), and with an ARMA(1,1) mean, arch(1,1) y c x
ar(1) ma(1), over the fixture of make_arch_reference.py.

The likelihood is make_arch_reference.py's, read at the innovations of the
mean equation over the observations 2 on (the first is the AR lag):
u_t = y_t - b0 - b1 x_t, e_t = u_t - phi u_(t-1), and with the MA term the
recursion of make_arma_reference.py with its backcast presample innovations;
the backcast presample variance, the maximisation and the outer-product
covariance are make_arch_reference.py's.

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
    with open("../programs/_arch_arma_reference.prg", "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
