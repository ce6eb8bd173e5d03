#!/usr/bin/env python3
"""Writes ../programs/_coef_diag_reference.prg: the coefficient diagnostics
of the least-squares fit of Y on C, X1 and X2 over ls_small.csv (and of Y on
X1 and X2 without a constant) as scalars. Run from this folder:
    python3 make_coefficient_diagnostics.py

Plain Python (no packages), each value by the published formula:
  - b = (X'X)^-1 X'y, V = s^2 (X'X)^-1, s^2 = e'e / (n - k);
  - confidence bounds b -+ t(1 - (1 - c)/2, n - k) se, the Student t
    quantile found by bisection on its distribution function, which is the
    regularized incomplete beta function (continued fraction, Numerical
    Recipes 6.4);
  - centred variance inflation 1 / (1 - R^2_j) of the auxiliary regression
    of regressor j on the others (a second route to V_jj (V^-1 swept on the
    constant)_jj), uncentred ones (X'X)^-1_jj (X'X)_jj in closed form;
  - standardized coefficients b_j sd(x_j) / sd(y), elasticities
    b_j mean(x_j) / mean(y);
  - the eigenvalues and vectors of V by cyclic Jacobi rotations, and the
    variance decomposition proportions e_ji^2 l_i / sum_m e_jm^2 l_m.
"""

import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def read_data():
    with open(os.path.join(HERE, "ls_small.csv"), newline="") as f:
        rows = list(csv.DictReader(f))
    return ([float(r["Y"]) for r in rows], [float(r["X1"]) for r in rows], [float(r["X2"]) for r in rows])


def inverse(a):
    n = len(a)
    m = [row[:] + [1.0 if i == j else 0.0 for j in range(n)] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        d = m[c][c]
        m[c] = [x / d for x in m[c]]
        for r in range(n):
            if r != c:
                f = m[r][c]
                m[r] = [x - f * y for x, y in zip(m[r], m[c])]
    return [row[n:] for row in m]


def ols(y, columns):
    k = len(columns)
    xtx = [[sum(a * b for a, b in zip(columns[i], columns[j])) for j in range(k)] for i in range(k)]
    xty = [sum(a * b for a, b in zip(columns[i], y)) for i in range(k)]
    a = inverse(xtx)
    b = [sum(a[i][j] * xty[j] for j in range(k)) for i in range(k)]
    e = [yt - sum(b[j] * columns[j][t] for j in range(k)) for t, yt in enumerate(y)]
    s2 = sum(x * x for x in e) / (len(y) - k)
    v = [[s2 * a[i][j] for j in range(k)] for i in range(k)]
    return b, v, xtx, a, e


def betacf(a, b, x):
    tiny = 1e-300
    c, d = 1.0, 1.0 - (a + b) * x / (a + 1.0)
    d = 1.0 / (d if abs(d) > tiny else tiny)
    h = d
    for m in range(1, 300):
        m2 = 2 * m
        aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2))
        d = 1.0 + aa * d
        d = 1.0 / (d if abs(d) > tiny else tiny)
        c = 1.0 + aa / c
        c = c if abs(c) > tiny else tiny
        h *= d * c
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1))
        d = 1.0 + aa * d
        d = 1.0 / (d if abs(d) > tiny else tiny)
        c = 1.0 + aa / c
        c = c if abs(c) > tiny else tiny
        delta = d * c
        h *= delta
        if abs(delta - 1.0) < 1e-16:
            break
    return h


def betainc(a, b, x):
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    lbt = math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b) + a * math.log(x) + b * math.log(1.0 - x)
    if x < (a + 1.0) / (a + b + 2.0):
        return math.exp(lbt) * betacf(a, b, x) / a
    return 1.0 - math.exp(lbt) * betacf(b, a, 1.0 - x) / b


def t_cdf(t, nu):
    tail = 0.5 * betainc(nu / 2.0, 0.5, nu / (nu + t * t))
    return 1.0 - tail if t > 0 else tail


def t_quantile(p, nu):
    lo, hi = -100.0, 100.0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if t_cdf(mid, nu) < p:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def jacobi_eigen(a):
    n = len(a)
    a = [row[:] for row in a]
    v = [[1.0 if i == j else 0.0 for j in range(n)] for i in range(n)]
    for _ in range(100):
        off = sum(a[i][j] ** 2 for i in range(n) for j in range(n) if i != j)
        if off < 1e-40:
            break
        for p in range(n):
            for q in range(p + 1, n):
                if a[p][q] == 0.0:
                    continue
                theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q])
                t = (1.0 if theta >= 0 else -1.0) / (abs(theta) + math.sqrt(theta * theta + 1.0))
                c = 1.0 / math.sqrt(t * t + 1.0)
                s = t * c
                for k in range(n):
                    akp, akq = a[k][p], a[k][q]
                    a[k][p], a[k][q] = c * akp - s * akq, s * akp + c * akq
                for k in range(n):
                    apk, aqk = a[p][k], a[q][k]
                    a[p][k], a[q][k] = c * apk - s * aqk, s * apk + c * aqk
                for k in range(n):
                    vkp, vkq = v[k][p], v[k][q]
                    v[k][p], v[k][q] = c * vkp - s * vkq, s * vkp + c * vkq
    order = sorted(range(n), key=lambda i: a[i][i])
    return [a[i][i] for i in order], [[v[j][i] for j in range(n)] for i in order]


def mean(x):
    return sum(x) / len(x)


def sd(x):
    m = mean(x)
    return math.sqrt(sum((a - m) ** 2 for a in x) / (len(x) - 1))


def r_squared(y, columns):
    b, _, _, _, e = ols(y, columns)
    m = mean(y)
    return 1.0 - sum(x * x for x in e) / sum((a - m) ** 2 for a in y)


def main():
    y, x1, x2 = read_data()
    n = len(y)
    one = [1.0] * n
    regs = [one, x1, x2]
    b, v, xtx, a, _ = ols(y, regs)
    k = len(b)
    out = ["' The coefficient diagnostics of Y on C, X1, X2 (and of Y on X1, X2)",
           "' over ls_small.csv, written by make_coefficient_diagnostics.py."]

    def put(name, value):
        out.append("scalar %s = %.17g" % (name, value))

    for level, tag in ((0.90, "90"), (0.95, "95"), (0.99, "99")):
        t = t_quantile(1.0 - (1.0 - level) / 2.0, n - k)
        for j in range(k):
            se = math.sqrt(v[j][j])
            put("ref_lo%s_%d" % (tag, j + 1), b[j] - t * se)
            put("ref_hi%s_%d" % (tag, j + 1), b[j] + t * se)
    for j in range(k):
        put("ref_var_%d" % (j + 1), v[j][j])
        put("ref_uvif_%d" % (j + 1), a[j][j] * xtx[j][j])
    put("ref_cvif_2", 1.0 / (1.0 - r_squared(x1, [one, x2])))
    put("ref_cvif_3", 1.0 / (1.0 - r_squared(x2, [one, x1])))
    # Without a constant only the uncentred factors exist.
    b0, v0, xtx0, a0, _ = ols(y, [x1, x2])
    for j in range(2):
        put("ref_nc_uvif_%d" % (j + 1), a0[j][j] * xtx0[j][j])
    for j, x in ((1, x1), (2, x2)):
        put("ref_std_%d" % (j + 1), b[j] * sd(x) / sd(y))
        put("ref_elas_%d" % (j + 1), b[j] * mean(x) / mean(y))
    put("ref_elas_1", b[0] * 1.0 / mean(y))
    values, vectors = jacobi_eigen(v)
    for i in range(k):
        put("ref_eig_%d" % (i + 1), values[i])
        put("ref_cond_%d" % (i + 1), values[-1] / values[i])
    for j in range(k):
        total = sum(vectors[m][j] ** 2 * values[m] for m in range(k))
        for i in range(k):
            put("ref_prop_%d_%d" % (j + 1, i + 1), vectors[i][j] ** 2 * values[i] / total)
            # Eigenvectors are defined up to sign: the sizes are compared.
            put("ref_vecabs_%d_%d" % (j + 1, i + 1), abs(vectors[i][j]))
    with open(os.path.join(HERE, "..", "programs", "_coef_diag_reference.prg"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
