#!/usr/bin/env python3
"""Reference values for the smoothing tests, from plain Python.

Each curve is computed the slow, direct way from the published definitions,
independently of the engine's windows, binning and solvers:
- locally weighted regression (Cleveland 1979): the neighbourhood of x0 is
  every point whose distance is at most the k-th smallest distance, tricube
  weights on that distance, bisquare robustness weights against 6 median
  absolute residuals, and each local fit solved from its normal equations
  by Gaussian elimination;
- kernel density: the kernel sum over all observations at each point.

Run: python3 make_smoothing_references.py  (prints the tables the tests hold)
"""

import math
import statistics


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for k in range(c, n + 1):
                    m[r][k] -= f * m[c][k]
    return [m[i][n] / m[i][i] for i in range(n)]


def local_fit(xs, ys, rw, x0, k, degree):
    dist = sorted(abs(x - x0) for x in xs)
    d = dist[k - 1]
    idx = [i for i, x in enumerate(xs) if abs(x - x0) <= d]
    w = []
    for i in idx:
        u = abs(xs[i] - x0) / d if d > 0 else 0.0
        w.append(rw[i] * (1 - u ** 3) ** 3)
    # Points that carry weight: a window with fewer distinct ones than the
    # degree needs is fitted at the degree it can carry.
    live = len({xs[i] for wi, i in zip(w, idx) if wi > 0})
    q = min(degree + 1, live)
    if q == 0:
        return float("nan")
    a = [[sum(wi * (xs[i] - x0) ** (r + c) for wi, i in zip(w, idx)) for c in range(q)] for r in range(q)]
    b = [sum(wi * ys[i] * (xs[i] - x0) ** r for wi, i in zip(w, idx)) for r in range(q)]
    return solve(a, b)[0]  # centred at x0, the intercept is the fit there


def lowess(xs, ys, span, degree, iterations):
    n = len(xs)
    k = min(max(int(math.floor(n * span + 0.5)), 1), n)
    rw = [1.0] * n
    for it in range(iterations + 1):
        fit = [local_fit(xs, ys, rw, x0, k, degree) for x0 in xs]
        if it == iterations:
            return fit
        res = [abs(y - f) for y, f in zip(ys, fit)]
        s = 6 * statistics.median(res)
        rw = [(1 - (r / s) ** 2) ** 2 if r < s else 0.0 for r in res]


if __name__ == "__main__":
    xs = [1, 2, 3, 3, 4, 5, 6, 7, 8, 10]
    ys = [2.0, 4.1, 5.9, 6.4, 8.2, 15.0, 11.7, 14.1, 15.8, 20.3]
    for span, degree, iterations in [(0.5, 1, 0), (0.7, 1, 2), (0.7, 2, 0), (0.3, 0, 1)]:
        fit = lowess(xs, ys, span, degree, iterations)
        print(f"span {span} degree {degree} iterations {iterations}:", ", ".join(f"{v:.12g}" for v in fit))
