#!/usr/bin/env python3
"""Exact trends of a short series for the trend filter's test.

Solves (I + lambda K'K) t = y in rational arithmetic, K being the second
difference matrix, so the printed values carry no rounding of their own.
Run: python3 make_hp_trend_exact.py
"""
from fractions import Fraction

Y = [3, 1, 4, 1, 5, 9, 2, 6]


def trend(y, lam):
    n = len(y)
    k = [[0] * n for _ in range(n - 2)]
    for r in range(n - 2):
        k[r][r], k[r][r + 1], k[r][r + 2] = 1, -2, 1
    a = [[Fraction(int(i == j)) + lam * sum(k[r][i] * k[r][j] for r in range(n - 2))
          for j in range(n)] + [Fraction(y[i])] for i in range(n)]
    for c in range(n):
        p = next(r for r in range(c, n) if a[r][c] != 0)
        a[c], a[p] = a[p], a[c]
        for r in range(n):
            if r != c and a[r][c] != 0:
                f = a[r][c] / a[c][c]
                a[r] = [x - f * z for x, z in zip(a[r], a[c])]
    return [a[i][n] / a[i][i] for i in range(n)]


# Past 1e6 the filter solves in another form; 1e308 is near the largest
# double, where the trend is the straight line fitted to the series.
for lam in (1, 100, 1600, 10**7, 10**12, 10**20, 10**308):
    print(f"lambda {lam:g}: " + ", ".join(f"{float(v):.17g}" for v in trend(Y, Fraction(lam))))
