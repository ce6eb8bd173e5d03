#!/usr/bin/env python3
"""Writes estimation/cointreg/hansen_lc_tables.inc: the quantiles of the
asymptotic distribution of Hansen's (1992) Lc statistic of parameter
instability in a cointegrating regression, for 1 to 5 stochastic
regressors and the four trend choices (none, constant, linear, quadratic).

Method: under the null the limit of Lc is that of the statistic of a
regression whose error is independent of the regressors' innovations, so
each replication draws u_t ~ N(0, 1) and m independent Gaussian random
walks x_t of T = 500 observations, regresses u on x and the deterministic
terms (1, t/T, (t/T)^2) by least squares, and forms
    Lc = tr(M^-1 sum_t S_t S_t') / (T s^2),
M = sum_t z_t z_t', S_t = sum_{i<=t} z_i e_i, s^2 = sum e_t^2 / T: the
statistic the equation view computes, with the long-run variance of the
error known to be its variance. The quantiles at the probabilities below
are read from REPS replications per case.

Seed 20261229, REPS 20000, T 500: about two minutes with numpy (both seeds).
Run: /usr/bin/python3 make_hansen_tables.py

Accuracy: with 20000 replications the standard error of a quantile's
probability is about sqrt(p (1 - p) / 20000), 0.0035 at p = 0.5 and 0.0015
at p = 0.95; the finite T adds a bias of order 1/T. Checked against a
second run with seed 20261230 (the largest difference of the 0.90, 0.95
and 0.99 quantiles is printed).
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
PROBS = [0.001, 0.005] + [round(0.01 * i, 2) for i in range(1, 100)] + [0.995, 0.999]
T = 500
REPS = 20000
CHUNK = 1000


def simulate(m, trend, rng):
    out = []
    r = np.arange(1, T + 1) / T
    det = [np.ones(T), r, r * r][:trend]
    for _ in range(REPS // CHUNK):
        u = rng.standard_normal((CHUNK, T))
        x = np.cumsum(rng.standard_normal((CHUNK, T, m)), axis=1)
        cols = [x] + [np.broadcast_to(d[None, :, None], (CHUNK, T, 1)) for d in det]
        z = np.concatenate(cols, axis=2)
        zz = np.einsum("rtp,rtq->rpq", z, z)
        zy = np.einsum("rtp,rt->rp", z, u)
        b = np.linalg.solve(zz, zy[..., None])[..., 0]
        e = u - np.einsum("rtp,rp->rt", z, b)
        s = np.cumsum(z * e[..., None], axis=1)
        ss = np.einsum("rtp,rtq->rpq", s, s)
        s2 = np.mean(e * e, axis=1)
        lc = np.einsum("rpp->r", np.linalg.solve(zz, ss)) / (T * s2)
        out.append(lc)
    return np.concatenate(out)


def table(seed):
    rng = np.random.default_rng(seed)
    rows = {}
    for trend in range(4):
        for m in range(1, 6):
            rows[(m, trend)] = np.quantile(simulate(m, trend, rng), PROBS)
    return rows


def main():
    first = table(20261229)
    second = table(20261230)
    worst = 0.0
    for key in first:
        for p in (0.90, 0.95, 0.99):
            i = PROBS.index(p)
            worst = max(worst, abs(first[key][i] - second[key][i]) / first[key][i])
    print("largest relative difference of the 0.90, 0.95, 0.99 quantiles between seeds: %.4f" % worst)
    lines = [
        "// Written by estimation/cointreg/tools/make_hansen_tables.py (seed 20261229,",
        "// %d replications of T = %d): the quantiles of Hansen's Lc at the" % (REPS, T),
        "// probabilities kHansenProbabilities, by trend choice (0 none to 3",
        "// quadratic) and stochastic regressors (1 to 5).",
        "inline constexpr int32_t kHansenProbabilityCount = %d;" % len(PROBS),
        "inline constexpr double kHansenProbabilities[kHansenProbabilityCount] = {",
        "    " + ", ".join("%.3f" % p for p in PROBS) + "};",
        "inline constexpr double kHansenQuantiles[4][5][kHansenProbabilityCount] = {",
    ]
    for trend in range(4):
        lines.append("    {")
        for m in range(1, 6):
            values = ", ".join("%.6g" % v for v in first[(m, trend)])
            lines.append("        {" + values + "},")
        lines.append("    },")
    lines.append("};")
    path = os.path.join(HERE, "..", "hansen_lc_tables.inc")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    for m in range(1, 6):
        print("m=%d const: 0.90 %.4f 0.95 %.4f 0.99 %.4f" % (
            m, first[(m, 1)][PROBS.index(0.90)], first[(m, 1)][PROBS.index(0.95)], first[(m, 1)][PROBS.index(0.99)]))


if __name__ == "__main__":
    sys.exit(main())
