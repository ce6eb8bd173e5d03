"""Writes analysis/tests/programs/_smooth_reference.prg: the Holt-Winters
additive and multiplicative smoothing of R's AirPassengers (cycle 12) at the
minimum of the mean squared one-step error over alpha, beta and gamma in
[0, 1], computed here from the method's definitions, independently of the
program:

- start: the first 12 floor(n / 12) observations in K blocks of 12; trend
  T = (mean of block K - mean of block 1) / ((K - 1) 12), level
  L = mean of block 1 - T (12 + 1) / 2; the factor of position k the average
  over the blocks of y / w (multiplicative) or y - w (additive), w = block
  mean + T (k + 1 - 13 / 2), normalised to mean 1 (or 0);
- recursion: fit (L + T) S or L + T + S; L' = alpha y / S + (1 - alpha)(L + T)
  (or alpha (y - S) + ...); the factor a cycle on gamma y / L' + (1 - gamma) S
  (or gamma (y - L') + ...), with gamma taken as 0 when alpha is 1 (where it
  changes nothing); T = beta (L' - L) + (1 - beta) T; after every 12
  observations the 12 factors ahead are renormalised;
- minimum: the best of a 21 x 21 x 21 grid polished by L-BFGS-B within the
  bounds, then by Nelder-Mead to 1e-12.

Run with the system Python: /usr/bin/python3 analysis/tests/data/make_smooth_reference.py
"""
import os

import numpy as np
from scipy import optimize

AP = [112, 118, 132, 129, 121, 135, 148, 148, 136, 119, 104, 118, 115, 126, 141, 135, 125, 149, 170, 170,
      158, 133, 114, 140, 145, 150, 178, 163, 172, 178, 199, 199, 184, 162, 146, 166, 171, 180, 193, 181,
      183, 218, 230, 242, 209, 191, 172, 194, 196, 196, 236, 235, 229, 243, 264, 272, 237, 211, 180, 201,
      204, 188, 235, 227, 234, 264, 302, 293, 259, 229, 203, 229, 242, 233, 267, 269, 270, 315, 364, 347,
      312, 274, 237, 278, 284, 277, 317, 313, 318, 374, 413, 405, 355, 306, 271, 306, 315, 301, 356, 348,
      355, 422, 465, 467, 404, 347, 305, 336, 340, 318, 362, 348, 363, 435, 491, 505, 404, 359, 310, 337,
      360, 342, 406, 396, 420, 472, 548, 559, 463, 407, 362, 405, 417, 391, 419, 461, 472, 535, 622, 606,
      508, 461, 390, 432]
S = 12


def start(y, mult):
    blocks = len(y) // S
    means = [np.mean(y[j * S:(j + 1) * S]) for j in range(blocks)]
    trend = (means[-1] - means[0]) / ((blocks - 1) * S)
    level = means[0] - trend * (S + 1) / 2
    f = np.zeros(S)
    for j in range(blocks):
        for k in range(S):
            w = means[j] + trend * (k + 1 - (S + 1) / 2)
            f[k] += y[j * S + k] / w if mult else y[j * S + k] - w
    f /= blocks
    f = f / f.mean() if mult else f - f.mean()
    return level, trend, f


def mse(params, y, mult):
    alpha, beta, gamma = params
    if alpha >= 1:
        gamma = 0.0
    level, trend, f0 = start(y, mult)
    n = len(y)
    f = np.zeros(n + S)
    f[:S] = f0
    ssr = 0.0
    for t in range(n):
        s = f[t]
        fit = (level + trend) * s if mult else level + trend + s
        nxt = alpha * (y[t] / s if mult else y[t] - s) + (1 - alpha) * (level + trend)
        f[t + S] = gamma * (y[t] / nxt if mult else y[t] - nxt) + (1 - gamma) * s
        trend = beta * (nxt - level) + (1 - beta) * trend
        level = nxt
        ssr += (y[t] - fit) ** 2
        if (t + 1) % S == 0:
            block = f[t + 1:t + 1 + S]
            f[t + 1:t + 1 + S] = block / block.mean() if mult else block - block.mean()
    return ssr / n


def minimum(y, mult):
    grid = np.linspace(0, 1, 21)
    best = min(((mse((a, b, g), y, mult), (a, b, g)) for a in grid for b in grid for g in grid))
    fit = optimize.minimize(mse, best[1], args=(y, mult), method="L-BFGS-B", bounds=[(0, 1)] * 3,
                            options={"ftol": 1e-15, "gtol": 1e-12})
    x = np.clip(fit.x, 0, 1)

    def clipped(p):
        return mse(np.clip(p, 0, 1), y, mult)

    nm = optimize.minimize(clipped, x, method="Nelder-Mead", options={"xatol": 1e-12, "fatol": 1e-14,
                                                                       "maxiter": 20000})
    x = np.clip(nm.x, 0, 1)
    return x, mse(x, y, mult) * len(y)


def main():
    y = np.array(AP, dtype=float)
    lines = ["' The Holt-Winters minima of make_smooth_reference.py (written by it).",
             "wfcreate(page=air) m 1949m01 1960m12", "series ap = na",
             "ap.fill " + ", ".join(str(v) for v in AP)]
    for name, mult in (("add", False), ("mult", True)):
        x, ssr = minimum(y, mult)
        for label, v in zip(("alpha", "beta", "gamma"), x):
            lines.append(f"scalar ref_{name}_{label} = {v:.15g}")
        lines.append(f"scalar ref_{name}_ssr = {ssr:.15g}")
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "programs", "_smooth_reference.prg")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
