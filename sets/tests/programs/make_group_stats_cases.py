#!/usr/bin/env python3
"""Writes the cases of the group statistics programs beside this script.

The data are closed forms that the programs build themselves, on an undated
page of 40 observations (t = 1..40):
    x = sin(0.7 t) + 0.05 t
    y = 0.6 x(-1) + cos(1.1 t)      (NA at t = 1)
    z = sin(0.23 t^2)
The values wanted come from the published definitions, computed here with
Python's standard library only:
  - descriptive statistics: mean, median, sample standard deviation (n - 1),
    skewness and kurtosis about the mean with the n divisor, Jarque-Bera
    n/6 (S^2 + (K - 3)^2 / 4) and its chi-square(2) upper tail exp(-JB/2);
  - cross-correlations: sum over the overlap of the deviations from the
    common-sample means, divided by sqrt(Sxx Syy);
  - Granger causality: F = ((RSS_r - RSS_u) / L) / (RSS_u / (n - 2L - 1))
    with least squares solved by Gauss-Jordan elimination with partial
    pivoting (not the Cholesky factor the program uses), and the F upper
    tail from the regularized incomplete beta function (Lentz's continued
    fraction).

Each program holds its cases between the lines
    ' --- cases written by make_group_stats_cases.py ---
    ' --- end of cases ---

Run with: python3 make_group_stats_cases.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
N = 40
NA = None


def data():
    t = range(1, N + 1)
    x = [math.sin(0.7 * k) + 0.05 * k for k in t]
    y = [NA] + [0.6 * x[k - 2] + math.cos(1.1 * k) for k in range(2, N + 1)]
    z = [math.sin(0.23 * k * k) for k in t]
    return {"X": x, "Y": y, "Z": z}


def describe(v):
    n = len(v)
    m = sum(v) / n
    d = [a - m for a in v]
    s2 = sum(e * e for e in d)
    sn = math.sqrt(s2 / n)
    skew = sum(e ** 3 for e in d) / n / sn ** 3
    kurt = sum(e ** 4 for e in d) / n / sn ** 4
    w = sorted(v)
    med = w[n // 2] if n % 2 else (w[n // 2 - 1] + w[n // 2]) / 2
    jb = n / 6 * (skew ** 2 + (kurt - 3) ** 2 / 4)
    return [m, med, max(v), min(v), math.sqrt(s2 / (n - 1)), skew, kurt, jb, math.exp(-jb / 2), sum(v), s2, n]


def stats_cases():
    d = data()
    lines = []
    rows = [5, 6, 7, 8, 9, 10, 11, 13, 14, 16, 17, 19]
    for name, common in (("ts", True), ("ti", False)):
        for col, member in enumerate("XYZ", start=2):
            if common:
                v = [d[member][t] for t in range(N) if all(d[k][t] is not NA for k in "XYZ")]
            else:
                v = [a for a in d[member] if a is not NA]
            for row, value in zip(rows, describe(v)):
                # Six decimals or seven significant digits as shown.
                tol = max(5e-7 * abs(value), 5e-7) if row != 19 else 0
                lines.append("call cellnear(%s, %d, %d, %.15g, %.3g)" % (name, row, col, value, tol))
    return lines


def cross_cases():
    d = data()
    x, y = d["X"], d["Y"]
    both = [t for t in range(N) if x[t] is not NA and y[t] is not NA]
    n = len(both)
    mx = sum(x[t] for t in both) / n
    my = sum(y[t] for t in both) / n
    sxx = sum((x[t] - mx) ** 2 for t in both)
    syy = sum((y[t] - my) ** 2 for t in both)
    lags = min(4 * int((n - 20) / 10) + 12, 36)

    def corr(shift):
        s = 0.0
        for t in range(N):
            u = t + shift
            if x[t] is NA or u < 0 or u >= N or y[u] is NA:
                continue
            s += (x[t] - mx) * (y[u] - my)
        return s / math.sqrt(sxx * syy)

    lines = ["!lags = %d" % lags]
    for k in range(lags + 1):
        lines.append("call crossrow(tc, %d, %.15g, %.15g)" % (k, corr(-k), corr(k)))
    return lines


def solve(a, b):
    k = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(k):
        p = max(range(c, k), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(k):
            if r != c:
                f = m[r][c] / m[c][c]
                m[r] = [u - f * w for u, w in zip(m[r], m[c])]
    return [m[i][k] / m[i][i] for i in range(k)]


def rss(yv, xs):
    k = len(xs[0])
    a = [[sum(r[i] * r[j] for r in xs) for j in range(k)] for i in range(k)]
    b = [sum(r[i] * v for r, v in zip(xs, yv)) for i in range(k)]
    beta = solve(a, b)
    return sum((v - sum(bi * ri for bi, ri in zip(beta, r))) ** 2 for r, v in zip(xs, yv))


def betacf(a, b, x):
    tiny = 1e-300
    c, d = 1.0, 1.0 - (a + b) * x / (a + 1)
    d = 1 / (d if abs(d) > tiny else tiny)
    h = d
    for m in range(1, 500):
        for num in (m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m)),
                    -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))):
            d = 1 + num * d
            d = 1 / (d if abs(d) > tiny else tiny)
            c = 1 + num / c
            c = c if abs(c) > tiny else tiny
            h *= d * c
    return h


def betai(a, b, x):
    if x <= 0:
        return 0.0
    if x >= 1:
        return 1.0
    lb = math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b) + a * math.log(x) + b * math.log(1 - x)
    if x < (a + 1) / (a + b + 2):
        return math.exp(lb) * betacf(a, b, x) / a
    return 1 - math.exp(lb) * betacf(b, a, 1 - x) / b


def f_upper(f, d1, d2):
    return betai(d2 / 2, d1 / 2, d2 / (d2 + d1 * f))


def cause_cases(lags=2):
    d = data()
    names = "XYZ"
    lines = []
    row = 8
    for i in range(3):
        for j in range(i + 1, 3):
            xi, xj = d[names[i]], d[names[j]]
            ts = [t for t in range(lags, N)
                  if all(v[t - k] is not NA for v in (xi, xj) for k in range(lags + 1))]
            n = len(ts)
            for dep, oth, r, shown in ((xi, xj, row, n), (xj, xi, row + 1, 0)):
                yv = [dep[t] for t in ts]
                own = [[dep[t - k] for k in range(1, lags + 1)] + [1.0] for t in ts]
                full = [[dep[t - k] for k in range(1, lags + 1)] + [oth[t - k] for k in range(1, lags + 1)] + [1.0]
                        for t in ts]
                ru, rr = rss(yv, full), rss(yv, own)
                df = n - 2 * lags - 1
                f = ((rr - ru) / lags) / (ru / df)
                lines.append("call causerow(tg, %d, %d, %.15g, %.15g)" % (r, shown, f, f_upper(f, lags, df)))
            row += 3
    return lines


def replace_cases(program, lines):
    path = os.path.join(HERE, program)
    with open(path, encoding="latin-1") as f:
        text = f.read().split("\n")
    start = text.index("' --- cases written by make_group_stats_cases.py ---")
    end = text.index("' --- end of cases ---")
    text[start + 1:end] = lines
    with open(path, "w", encoding="latin-1") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    replace_cases("group_stats.prg", stats_cases())
    replace_cases("group_cross.prg", cross_cases())
    replace_cases("group_cause.prg", cause_cases())
