#!/usr/bin/env python3
"""Reference trend for hpf_trend.prg, solved exactly in rational numbers.

The trend t of y minimises sum (y - t)^2 + lambda sum (t[i+1] - 2 t[i] + t[i-1])^2,
so it solves (I + lambda K'K) t = y with K the second-difference matrix. The
matrix is built from that definition and the system solved by Gaussian
elimination over fractions; the values printed are pasted into the program.
"""
from fractions import Fraction


def hp_trend(y, lam):
    n = len(y)
    k = [[0] * n for _ in range(n - 2)]
    for r in range(n - 2):
        k[r][r], k[r][r + 1], k[r][r + 2] = 1, -2, 1
    a = [[Fraction(int(i == j)) + lam * sum(k[r][i] * k[r][j] for r in range(n - 2)) for j in range(n)]
         for i in range(n)]
    b = [Fraction(v) for v in y]
    for c in range(n):
        p = next(r for r in range(c, n) if a[r][c] != 0)
        a[c], a[p], b[c], b[p] = a[p], a[c], b[p], b[c]
        for r in range(c + 1, n):
            m = a[r][c] / a[c][c]
            a[r] = [x - m * z for x, z in zip(a[r], a[c])]
            b[r] -= m * b[c]
    t = [Fraction(0)] * n
    for i in reversed(range(n)):
        t[i] = (b[i] - sum(a[i][j] * t[j] for j in range(i + 1, n))) / a[i][i]
    return t


if __name__ == "__main__":
    for y, lam in (([3, 1, 4, 1, 5, 9], 2), ([4, 1, 5, 9], 2)):
        print(y, lam, " ".join("%.15g" % float(v) for v in hp_trend(y, Fraction(lam))))
