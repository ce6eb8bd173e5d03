#!/usr/bin/python3
"""Covariances of a group of three members over a sample with gaps, from
numpy's cov, for the group covariance test.

The page has 20 observations. A(t) = sin(0.7 t) * 3 + t / 4, B(t) =
cos(1.3 t) + (t mod 5), C(t) = exp(t / 10); A is NA at observation 6 and
B at 13. The group is A, B(-2), C(1); the sample includes every
observation except 10 and 11. Writes group_covariance.txt: the values of
A, B and C (NA as "NA"), then the 3 x 3 covariance matrix with divisor n - 1
and with divisor n, row by row.
"""
import math

import numpy as np

N = 20
a = [math.sin(0.7 * t) * 3 + t / 4 for t in range(N)]
b = [math.cos(1.3 * t) + (t % 5) for t in range(N)]
c = [math.exp(t / 10) for t in range(N)]
a[6] = None
b[13] = None
excluded = {10, 11}
members = [(a, 0), (b, -2), (c, 1)]

rows = []
for t in range(N):
    if t in excluded:
        continue
    values = []
    for series, lag in members:
        s = t + lag
        values.append(series[s] if 0 <= s < N else None)
    if any(v is None for v in values):
        continue
    rows.append(values)
data = np.array(rows).T

with open("group_covariance.txt", "w") as out:
    for series in (a, b, c):
        out.write(" ".join("NA" if v is None else repr(v) for v in series) + "\n")
    for ddof in (1, 0):
        cov = np.cov(data, ddof=ddof)
        for row in cov:
            out.write(" ".join(repr(float(v)) for v in row) + "\n")
    out.write(f"{data.shape[1]}\n")
