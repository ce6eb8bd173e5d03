#!/usr/bin/env python3
"""Reference values for correl_views.prg, computed in exact rational numbers.

Autocorrelations r_k = sum (x_t - m)(x_{t-k} - m) / sum (x_t - m)^2, partial
autocorrelations by the Durbin-Levinson recursion on the r_k, and the
Ljung-Box Q_k = n (n + 2) sum_{j<=k} r_j^2 / (n - j). The probabilities the
program checks have even degrees of freedom, whose chi-square upper tails it
computes in closed form. The values printed are pasted into the program.
"""
from fractions import Fraction

x = [3, 1, 4, 1, 5, 9, 2, 6, 5, 3]
n = len(x)
m = Fraction(sum(x), n)
e = [v - m for v in x]
c0 = sum(v * v for v in e)
lags = 4
r = [sum(e[t] * e[t - k] for t in range(k, n)) / c0 for k in range(lags + 1)]

pac = []
phi = []
for k in range(1, lags + 1):
    if k == 1:
        new = [r[1]]
    else:
        top = r[k] - sum(phi[j] * r[k - 1 - j] for j in range(k - 1))
        bottom = 1 - sum(phi[j] * r[j + 1] for j in range(k - 1))
        last = top / bottom
        new = [phi[j] - last * phi[k - 2 - j] for j in range(k - 1)] + [last]
    phi = new
    pac.append(phi[-1])

q = []
total = Fraction(0)
for k in range(1, lags + 1):
    total += r[k] ** 2 / (n - k)
    q.append(n * (n + 2) * total)

for k in range(lags):
    print(k + 1, "%.15g %.15g %.15g" % (float(r[k + 1]), float(pac[k]), float(q[k])))
