#!/usr/bin/env python3
"""Writes ../programs/_arch_arma_reference.prg: GARCH(1,1) with an AR(1)
mean, arch(1,1) y c x ar(1), over the fixture of make_arch_reference.py.

The likelihood is make_arch_reference.py's, read at the innovations of the
mean equation: u_t = y_t - b0 - b1 x_t, e_t = u_t - phi u_(t-1) for the
observations 2 on (the first is the AR lag); its backcast presample variance
and its maximisation and outer-product covariance are that script's.

Plain Python only: run it from this folder, `python3 make_arch_arma_reference.py`.
"""

import math

import make_arch_reference as ref

Y, X, W = ref.make_data()
REG = [[v * v for v in W]]
ORIGINAL = ref.passes


def innovations(b):
    u = [Y[t] - b[0] - b[1] * X[t] for t in range(len(Y))]
    return [u[t] - b[2] * u[t - 1] for t in range(1, len(Y))]


def passes_ar(m, b, y, x, reg):
    """The GARCH passes at the AR innovations (the arguments y and x only
    give the count)."""
    e = innovations(b)
    return ORIGINAL(m, [0.0, 0.0] + list(b[3:]), e, [0.0] * len(e), reg)


def main():
    ref.passes = passes_ar
    m = ref.Model()
    rows = len(Y) - 1
    b, v, ll = ref.maximise(m, [1.0, 0.5, 0.0, 0.1, 0.15, 0.75], [0.0] * rows, [0.0] * rows, REG)
    lines = ["' The ARCH fixture with an AR(1) mean, by make_arch_arma_reference.py:",
             "' arch(1,1) y c x ar(1)."]
    lines.append("scalar ref_ar_logl = %s" % ref.fmt(ll))
    lines.append("scalar ref_ar_k = %d" % len(b))
    for i, bi in enumerate(b):
        lines.append("scalar ref_ar_coef%d = %s" % (i + 1, ref.fmt(bi)))
        lines.append("scalar ref_ar_se%d = %s" % (i + 1, ref.fmt(math.sqrt(v[i][i]))))
    with open("../programs/_arch_arma_reference.prg", "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
