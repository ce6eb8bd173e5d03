#!/usr/bin/env python3
"""Reference values of the long-run variance views for longrun_views.prg,
from the kernel formula in plain Python.

Data: T = 100, t = 0..99, x = sin(1.3 t^2 + 0.5) + 0.5 sin(0.4 t),
y = cos(0.7 t^2 + 1.1) + 0.3 x. The default settings centre the data, take
the Bartlett kernel k(j / b) = 1 - j / b and the fixed Newey-West bandwidth
b = floor(4 (T / 100)^(2/9)) + 1 = 5, and divide by T:

  symmetric:      Omega = G0 + sum_j k(j / b) (Gj + Gj')
  lower (lags):   G0 + sum_j k(j / b) Gj,   Gj = sum_t z_t z_{t-j}' / T
  strict lower:   the same without G0
  upper (leads):  the transpose of lower.

With the Parzen kernel and a user bandwidth of 3.5 the weights are
k(j / 3.5), k(x) = 1 - 6x^2 + 6x^3 up to 1/2 and 2(1 - x)^3 up to 1.

A missing observation leaves the sample; lags pair only observations that
are both there.

MAKEWHITEN with one lag fits each series on a constant and both series
lagged once (least squares); its residuals at t = 1 and the coefficient of
x(-1) in the equation of y are printed.
"""
import math

T = 100
B = 5


def data():
    x = [math.sin(1.3 * t * t + 0.5) + 0.5 * math.sin(0.4 * t) for t in range(T)]
    y = [math.cos(0.7 * t * t + 1.1) + 0.3 * x[t] for t in range(T)]
    return x, y


def centred(a):
    m = sum(a) / len(a)
    return [v - m for v in a]


def gamma(z, j, a, b):
    return sum(z[a][t] * z[b][t - j] for t in range(j, T)) / T


def weight(j):
    return max(0.0, 1 - j / B)


def parzen(x):
    x = abs(x)
    if x <= 0.5:
        return 1 - 6 * x * x + 6 * x ** 3
    return 2 * (1 - x) ** 3 if x <= 1 else 0.0


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[k]] for k, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for j in range(c, n + 1):
                    m[r][j] -= f * m[c][j]
    return [m[k][n] / m[k][k] for k in range(n)]


if __name__ == "__main__":
    x, y = data()
    z = [centred(x), centred(y)]
    sym = [[gamma(z, 0, a, b) + sum(weight(j) * (gamma(z, j, a, b) + gamma(z, j, b, a)) for j in range(1, B))
            for b in range(2)] for a in range(2)]
    lower = [[gamma(z, 0, a, b) + sum(weight(j) * gamma(z, j, a, b) for j in range(1, B)) for b in range(2)]
             for a in range(2)]
    strict = [[lower[a][b] - gamma(z, 0, a, b) for b in range(2)] for a in range(2)]
    print("lrvar x = %.15g" % sym[0][0])
    pz = [[gamma(z, 0, a, b) + sum(parzen(j / 3.5) * (gamma(z, j, a, b) + gamma(z, j, b, a)) for j in range(1, 4))
           for b in range(2)] for a in range(2)]
    print("lrcov parzen bw=3.5", ["%.15g" % v for row in pz for v in row])
    print("lrcov sym", ["%.15g" % v for row in sym for v in row])
    print("lrcov lower", ["%.15g" % v for row in lower for v in row])
    print("lrcov strict lower", ["%.15g" % v for row in strict for v in row])
    # x with observation 50 (t = 49) missing: 99 observations, the mean over
    # them, pairs only where both exist, b = floor(4 (99/100)^(2/9)) + 1 = 4.
    keep = [t for t in range(T) if t != 49]
    m = sum(x[t] for t in keep) / len(keep)
    g = lambda j: sum((x[t] - m) * (x[t - j] - m) for t in keep if t - j in keep) / len(keep)
    print("lrvar x without t = 49 = %.15g" % (g(0) + 2 * sum((1 - j / 4) * g(j) for j in range(1, 4))))
    rows = [[1.0, x[t - 1], y[t - 1]] for t in range(1, T)]
    xtx = [[sum(r[i] * r[j] for r in rows) for j in range(3)] for i in range(3)]
    for name, s in (("x", x), ("y", y)):
        b = solve(xtx, [sum(r[i] * s[t + 1] for t, r in enumerate(rows)) for i in range(3)])
        e1 = s[1] - (b[0] + b[1] * x[0] + b[2] * y[0])
        print("whiten %s: coef %s  resid(t=1) = %.15g" % (name, ["%.15g" % v for v in b], e1))
