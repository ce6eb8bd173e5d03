#!/usr/bin/env python3
"""Fit statistics of the two-factor ML and ULS solutions of factor_data.csv.

Plain Python, written from the published definitions: the correlation
matrix of the data, the loadings that the uniquenesses of
factor_reference.csv imply (ML: Psi^1/2 V (Lambda - I)^1/2 from the leading
eigenpairs of Psi^-1/2 R Psi^-1/2; ULS: V Lambda^1/2 of R - Psi), found by
Jacobi rotations, and from them the discrepancies, chi-squares, information
criteria, residual roots, GFI and AGFI, non-centrality measures and the
incremental indices. N = 150 observations, one degree of freedom lost to
the means. Also Kaiser's measure of sampling adequacy of R, per variable
and overall, from the partial correlations -r^ij / sqrt(r^ii r^jj) of the
inverse. Writes factor_fit_reference.csv (key, value).
"""

import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
N, C, M = 150, 1, 2


def read_data():
    with open(os.path.join(HERE, "factor_data.csv")) as f:
        rows = list(csv.reader(f))[1:]
    return [[float(v) for v in r] for r in rows]


def read_reference():
    out = {}
    with open(os.path.join(HERE, "factor_reference.csv")) as f:
        for key, _, value in list(csv.reader(f))[1:]:
            out.setdefault(key, []).append(float(value))
    return out


def correlation(x):
    n, p = len(x), len(x[0])
    mean = [sum(r[j] for r in x) / n for j in range(p)]
    s = [[sum((r[i] - mean[i]) * (r[j] - mean[j]) for r in x) / n for j in range(p)] for i in range(p)]
    return [[s[i][j] / math.sqrt(s[i][i] * s[j][j]) for j in range(p)] for i in range(p)]


def jacobi(a):
    """Eigenvalues and eigenvectors (columns) of a symmetric matrix."""
    p = len(a)
    a = [row[:] for row in a]
    v = [[float(i == j) for j in range(p)] for i in range(p)]
    for _ in range(100):
        off = sum(a[i][j] ** 2 for i in range(p) for j in range(p) if i != j)
        if off < 1e-30:
            break
        for i in range(p):
            for j in range(i + 1, p):
                if abs(a[i][j]) < 1e-300:
                    continue
                theta = (a[j][j] - a[i][i]) / (2 * a[i][j])
                t = math.copysign(1.0, theta) / (abs(theta) + math.sqrt(theta * theta + 1))
                c = 1 / math.sqrt(t * t + 1)
                s = t * c
                for k in range(p):
                    aki, akj = a[k][i], a[k][j]
                    a[k][i], a[k][j] = c * aki - s * akj, s * aki + c * akj
                for k in range(p):
                    aik, ajk = a[i][k], a[j][k]
                    a[i][k], a[j][k] = c * aik - s * ajk, s * aik + c * ajk
                for k in range(p):
                    vki, vkj = v[k][i], v[k][j]
                    v[k][i], v[k][j] = c * vki - s * vkj, s * vki + c * vkj
    return [a[i][i] for i in range(p)], v


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(len(b))) for j in range(len(b[0]))] for i in range(len(a))]


def inverse(a):
    p = len(a)
    g = [row[:] + [float(i == j) for j in range(p)] for i, row in enumerate(a)]
    for c in range(p):
        piv = max(range(c, p), key=lambda r: abs(g[r][c]))
        g[c], g[piv] = g[piv], g[c]
        d = g[c][c]
        g[c] = [x / d for x in g[c]]
        for r in range(p):
            if r != c:
                f = g[r][c]
                g[r] = [x - f * y for x, y in zip(g[r], g[c])]
    return [row[p:] for row in g]


def log_det(a):
    vals, _ = jacobi(a)
    return sum(math.log(x) for x in vals)


def leading(vals, vecs, k):
    order = sorted(range(len(vals)), key=lambda i: -vals[i])[:k]
    return [vals[i] for i in order], [[vecs[r][i] for i in order] for r in range(len(vals))]


def ml_loadings(r, psi):
    p = len(r)
    h = [1 / math.sqrt(x) for x in psi]
    a = [[h[i] * r[i][j] * h[j] for j in range(p)] for i in range(p)]
    vals, vecs = leading(*jacobi(a), M)
    return [[math.sqrt(psi[i]) * vecs[i][f] * math.sqrt(max(vals[f] - 1, 0)) for f in range(M)] for i in range(p)]


def uls_loadings(r, psi):
    p = len(r)
    a = [[r[i][j] - (psi[i] if i == j else 0) for j in range(p)] for i in range(p)]
    vals, vecs = leading(*jacobi(a), M)
    return [[vecs[i][f] * math.sqrt(max(vals[f], 0)) for f in range(M)] for i in range(p)]


def gammq(a, x):
    """Regularized upper incomplete gamma Q(a, x)."""
    if x < a + 1:
        term = total = 1 / a
        n = a
        while abs(term) > abs(total) * 1e-17:
            n += 1
            term *= x / n
            total += term
        return 1 - total * math.exp(-x + a * math.log(x) - math.lgamma(a))
    b = x + 1 - a
    c, d = 1e300, 1 / b
    h = d
    for i in range(1, 10000):
        an = -i * (i - a)
        b += 2
        d = an * d + b
        d = 1e-300 if abs(d) < 1e-300 else d
        c = b + an / c
        c = 1e-300 if abs(c) < 1e-300 else c
        d = 1 / d
        delta = d * c
        h *= delta
        if abs(delta - 1) < 1e-16:
            break
    return math.exp(-x + a * math.log(x) - math.lgamma(a)) * h


def trace_sq(a):
    return sum(a[i][j] * a[j][i] for i in range(len(a)) for j in range(len(a)))


def statistics(prefix, r, lam, psi, f, weight_of):
    p = len(r)
    s = p * (p + 1) / 2
    k = p * (M + 1) - M * (M - 1) / 2
    df, df0 = s - k, s - p
    n1 = N - C
    sigma = [[sum(lam[i][q] * lam[j][q] for q in range(M)) + (psi[i] if i == j else 0) for j in range(p)]
             for i in range(p)]
    diag = [[r[i][j] if i == j else 0.0 for j in range(p)] for i in range(p)]
    f0 = -log_det(r)  # ML discrepancy of the diagonal model of a correlation matrix
    out = {}
    chi, chi0 = n1 * f, n1 * f0
    bart = (N - C - (2 * p + 4 * M + 5) / 6) * f
    bart0 = (N - C - (2 * p + 5) / 6) * f0
    out.update(chi=chi, chi0=chi0, df=df, df0=df0, prob=gammq(df / 2, chi / 2), prob0=gammq(df0 / 2, chi0 / 2),
               bartlett=bart, bartlett0=bart0, bartlettprob=gammq(df / 2, bart / 2),
               bartlettprob0=gammq(df0 / 2, bart0 / 2), pratio=df / df0)
    logl, logl0 = -n1 * f / 2, -n1 * f0 / 2
    out["aic"] = (2 * k - 2 * logl) / N - 2 * s / N
    out["aic0"] = (2 * p - 2 * logl0) / N - 2 * s / N
    out["sc"] = (k * math.log(N) - 2 * logl) / N - s * math.log(N) / N
    out["sc0"] = (p * math.log(N) - 2 * logl0) / N - s * math.log(N) / N
    lln = math.log(math.log(N))
    out["hq"] = (2 * k * lln - 2 * logl) / N - 2 * s * lln / N
    out["hq0"] = (2 * p * lln - 2 * logl0) / N - 2 * s * lln / N
    out["ecvi"], out["ecvi0"], out["ecvis"] = (chi + 2 * k) / n1, (chi0 + 2 * p) / n1, 2 * s / n1
    resid = [[r[i][j] - sigma[i][j] for j in range(p)] for i in range(p)]
    resid0 = [[r[i][j] - diag[i][j] for j in range(p)] for i in range(p)]
    rms = lambda e: math.sqrt(2 * sum(e[i][j] ** 2 for i in range(p) for j in range(i + 1)) / (p * (p - 1)))
    out["rmsr"], out["rmsr0"] = rms(resid), rms(resid0)
    for name, fitted in (("gfi", sigma), ("gfi0", diag)):
        w = weight_of(fitted)
        d = [[r[i][j] - fitted[i][j] for j in range(p)] for i in range(p)]
        out[name] = 1 - trace_sq(mat_mul(w, d)) / trace_sq(mat_mul(w, r))
    out["agfi"] = 1 - s / df * (1 - out["gfi"])
    out["agfi0"] = 1 - s / df * (1 - out["gfi0"])
    for suffix, c2, d2 in (("", chi, df), ("0", chi0, df0)):
        nc = c2 - d2
        ratio = nc / n1
        out["noncent" + suffix] = nc
        out["gammahat" + suffix] = p / (p + 2 * ratio)
        out["mcdonald" + suffix] = math.exp(-ratio / 2)
        out["rmsea" + suffix] = math.sqrt(max(ratio, 0) / d2)
    fr, f0r = chi / df, chi0 / df0
    out["nnfi"] = (f0r - fr) / (f0r - 1)
    out["rfi"] = 1 - fr / f0r
    out["nfi"] = 1 - chi / chi0
    out["ifi"] = (chi0 - chi) / (chi0 - df)
    g, h = max(chi - df, 0), max(chi0 - df0, 0)
    out["cfi"] = 1 - g / h
    return {prefix + "_" + key: value for key, value in out.items()}


def main():
    r = correlation(read_data())
    ref = read_reference()
    p = len(r)
    rows = {}
    psi = ref["ml_unique"]
    rows.update(statistics("ml", r, ml_loadings(r, psi), psi, ref["ml_objective"][0], inverse))
    psi = ref["uls_unique"]
    identity = lambda _: [[float(i == j) for j in range(p)] for i in range(p)]
    rows.update(statistics("uls", r, uls_loadings(r, psi), psi, ref["uls_objective"][0], identity))
    ri = inverse(r)
    partial = [[-ri[i][j] / math.sqrt(ri[i][i] * ri[j][j]) for j in range(p)] for i in range(p)]
    a = [sum(r[i][j] ** 2 for j in range(p) if j != i) for i in range(p)]
    b = [sum(partial[i][j] ** 2 for j in range(p) if j != i) for i in range(p)]
    for i in range(p):
        rows["msa_%d" % i] = a[i] / (a[i] + b[i])
    rows["msa"] = sum(a) / (sum(a) + sum(b))
    with open(os.path.join(HERE, "factor_fit_reference.csv"), "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(["key", "value"])
        for key, value in rows.items():
            out.writerow([key, "%.17g" % value])


if __name__ == "__main__":
    main()
