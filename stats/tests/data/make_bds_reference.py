#!/usr/bin/env python3
"""Writes bds_reference.txt: a series of 60 values (a few repeated, so that
ties are close at any epsilon) and its BDS statistics for M = 5 at the
fixed epsilon 0.805 (no two values differ by exactly that), counted pair by
pair from the definitions (no sorting, no bit rows) and put through the
statistics' closed forms in plain Python.

Lines: "x v1 ... vn", "eps E", "s1 S1", "s2 S2", "counts C(1,n) .. C(M,n)
C(1,n) .. C(1,n-M+1)", then "m W s z prob" for m = 2 .. M.
"""
import math
import random

rng = random.Random(20261219)
x = [round(rng.gauss(0.0, 1.0), 2) for _ in range(60)]
x[10] = x[3]
x[40] = x[3]
x[25] = x[26]
n, M, eps = len(x), 5, 0.805

close = [[abs(a - b) <= eps for b in x] for a in x]
s1 = sum(sum(row) for row in close)
s2 = sum(sum(row) ** 2 for row in close)


def hist_pairs(m, length):
    total = 0
    for s in range(length - m + 1):
        for t in range(s + 1, length - m + 1):
            if all(close[s + i][t + i] for i in range(m)):
                total += 1
    return total


cm = [hist_pairs(m, n) for m in range(1, M + 1)]
c1 = [hist_pairs(1, n - r) for r in range(M)]
c = s1 / n**2
k = s2 / n**3
rows = []
for m in range(2, M + 1):
    pm = (n - m + 1) * (n - m) / 2
    w = cm[m - 1] / pm - (c1[m - 1] / pm) ** m
    v = 4 * (k**m + 2 * sum(k ** (m - j) * c ** (2 * j) for j in range(1, m))
             + (m - 1) ** 2 * c ** (2 * m) - m**2 * k * c ** (2 * m - 2))
    s = math.sqrt(max(v, 0)) / math.sqrt(n - m + 1)
    z = w / s
    prob = math.erfc(abs(z) / math.sqrt(2))
    rows.append((m, w, s, z, prob))

with open("bds_reference.txt", "w") as f:
    f.write("x " + " ".join(repr(float(v)) for v in x) + "\n")
    f.write(f"eps {eps!r}\n")
    f.write(f"s1 {int(s1)}\n")
    f.write(f"s2 {int(s2)}\n")
    f.write("counts " + " ".join(str(v) for v in cm + c1) + "\n")
    for r in rows:
        f.write(" ".join(repr(float(v)) for v in r) + "\n")
