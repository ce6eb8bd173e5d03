#!/usr/bin/env python3
"""Writes ../_fiml_reference.prg: full information maximum likelihood of
Klein's model I (klein.csv), in plain Python without a numerical library.

Two systems of the three behavioural equations over 1921-1941:
  * "data"  profits P and private output X read as data, so the Jacobian
            of the residuals by (CN, I, WP) has determinant 1 and FIML is
            the Gaussian maximum likelihood of the seemingly unrelated
            system;
  * "full"  the identities substituted, P = CN + I + G - T - WP and
            X = CN + I + G, so that the Jacobian carries the coefficients.
The estimates are Hausman's iterated instrumental variables, whose fixed
point is the FIML estimator of a linear system: with the structural
residuals e(b) at the data, S = e'e / T and the right-hand sides X^ in
which CN, I and WP are replaced by their reduced-form predictions
-J^-1 e(0) (J the Jacobian, e(0) the residuals at CN = I = WP = 0),
    b = (X^'(S^-1 x I) X)^-1 X^'(S^-1 x I) y,
repeated to a fixed point. The script checks that the numeric gradient of
the concentrated log likelihood
    l(b) = -T M / 2 (ln 2 pi + 1) - T / 2 ln det S + T ln det J
vanishes there. The covariance is the inverse of the concentrated outer
product of the observations' scores a_t = X_t' S^-1 e_t + d ln det J / d b
(the derivative by central differences) with the covariance moments
p_t = vech(S - e_t e_t') (diagonal halved): C - D B^-1 D' with
C = sum a a', D = sum a p', B = sum p p'.
Scalars: ref_fiml<sys>_b<i>, _v<i> and _ll.
"""

import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def transpose(a):
    return [list(r) for r in zip(*a)]


def inv(a):
    n = len(a)
    m = [list(r) + [1.0 if i == j else 0.0 for j in range(n)] for i, r in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        d = m[c][c]
        m[c] = [x / d for x in m[c]]
        for r in range(n):
            if r != c and m[r][c] != 0.0:
                f = m[r][c]
                m[r] = [x - f * y for x, y in zip(m[r], m[c])]
    return [r[n:] for r in m]


def det(a):
    n = len(a)
    m = [list(r) for r in a]
    d = 1.0
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        if m[p][c] == 0.0:
            return 0.0
        if p != c:
            m[c], m[p] = m[p], m[c]
            d = -d
        d *= m[c][c]
        for r in range(c + 1, n):
            f = m[r][c] / m[c][c]
            m[r] = [x - f * y for x, y in zip(m[r], m[c])]
    return d


rows = list(csv.DictReader(open(os.path.join(HERE, "klein.csv"))))
data = {k: [float(r[k]) for r in rows] for k in rows[0]}
years = [int(y) for y in data["year"]]
data["k"] = data["k1"][1:] + [data["k1"][-1] + data["i"][-1]]
data["time"] = [y - 1931 for y in years]
OBS = list(range(1, 22))  # 1921..1941
T = len(OBS)
M = 3
K = 12
ENDOG = ["cn", "i", "wp"]


def regressors(kind, y, t):
    """The right-hand sides of the three equations at t with the current
    values y of CN, I and WP."""
    d = data
    if kind == "data":
        p, x = d["p"][t], d["x"][t]
    else:
        p = y[0] + y[1] + d["g"][t] - d["t"][t] - y[2]
        x = y[0] + y[1] + d["g"][t]
    return [
        [1.0, p, d["p"][t - 1], y[2] + d["wg"][t]],
        [1.0, p, d["p"][t - 1], d["k"][t - 1]],
        [1.0, x, d["x"][t - 1], d["time"][t]],
    ]


def actual(t):
    return [data[n][t] for n in ENDOG]


def resid_at(kind, b, y, t):
    x = regressors(kind, y, t)
    return [y[k] - sum(x[k][j] * b[4 * k + j] for j in range(4)) for k in range(M)]


def jacobian(kind, b, t):
    """d e_i / d y_j: the residuals are linear in y, so unit steps are exact."""
    base = resid_at(kind, b, [0.0, 0.0, 0.0], t)
    out = [[0.0] * M for _ in range(M)]
    for j in range(M):
        y = [0.0, 0.0, 0.0]
        y[j] = 1.0
        e = resid_at(kind, b, y, t)
        for i in range(M):
            out[i][j] = e[i] - base[i]
    return out


def residuals(kind, b):
    return [resid_at(kind, b, actual(t), t) for t in OBS]


def sigma(e):
    return [[sum(row[i] * row[j] for row in e) / T for j in range(M)] for i in range(M)]


def loglik(kind, b):
    s = sigma(residuals(kind, b))
    return (-T * M / 2.0 * (math.log(2 * math.pi) + 1) - T / 2.0 * math.log(det(s))
            + T * math.log(det(jacobian(kind, b, OBS[0]))))


def fiml(kind, start):
    b = list(start)
    for _ in range(2000):
        e = residuals(kind, b)
        w = inv(sigma(e))
        jinv = inv(jacobian(kind, b, OBS[0]))
        a = [[0.0] * K for _ in range(K)]
        v = [0.0] * K
        for t in OBS:
            base = resid_at(kind, b, [0.0, 0.0, 0.0], t)
            yhat = [-sum(jinv[i][j] * base[j] for j in range(M)) for i in range(M)]
            xh = regressors(kind, yhat, t)
            xa = regressors(kind, actual(t), t)
            y = actual(t)
            for i in range(M):
                for j in range(M):
                    for p in range(4):
                        v[4 * i + p] += w[i][j] * xh[i][p] * y[j]
                        for q in range(4):
                            a[4 * i + p][4 * j + q] += w[i][j] * xh[i][p] * xa[j][q]
        ai = inv(a)
        nb = [sum(ai[p][q] * v[q] for q in range(K)) for p in range(K)]
        change = max(abs(x - y) for x, y in zip(nb, b))
        b = nb
        if change < 1e-13:
            break
    return b


def check_stationary(kind, b):
    for c in range(K):
        h = 1e-5 * max(1.0, abs(b[c]))
        up = list(b)
        dn = list(b)
        up[c] += h
        dn[c] -= h
        g = (loglik(kind, up) - loglik(kind, dn)) / (2 * h)
        # The iteration contracts slowly for the full system: a gradient
        # this small moves the estimates by less than 1e-6.
        assert abs(g) < 2e-4, (kind, c, g)


def log_det_jacobian_gradient(kind, b):
    out = []
    for c in range(K):
        h = 1e-6 * max(1.0, abs(b[c]))
        up = list(b)
        dn = list(b)
        up[c] += h
        dn[c] -= h
        out.append((math.log(det(jacobian(kind, up, OBS[0]))) - math.log(det(jacobian(kind, dn, OBS[0])))) / (2 * h))
    return out


def opg_covariance(kind, b):
    e = residuals(kind, b)
    s = sigma(e)
    w = inv(s)
    dj = log_det_jacobian_gradient(kind, b)
    q = M * (M + 1) // 2
    c = [[0.0] * K for _ in range(K)]
    d = [[0.0] * q for _ in range(K)]
    bb = [[0.0] * q for _ in range(q)]
    for n, t in enumerate(OBS):
        x = regressors(kind, actual(t), t)
        we = [sum(w[i][j] * e[n][j] for j in range(M)) for i in range(M)]
        a = [dj[4 * i + p] + x[i][p] * we[i] for i in range(M) for p in range(4)]
        p_t = []
        for j in range(M):
            for i in range(j, M):
                v = s[i][j] - e[n][i] * e[n][j]
                p_t.append(v / 2 if i == j else v)
        for u in range(K):
            for v in range(K):
                c[u][v] += a[u] * a[v]
            for v in range(q):
                d[u][v] += a[u] * p_t[v]
        for u in range(q):
            for v in range(q):
                bb[u][v] += p_t[u] * p_t[v]
    bi = inv(bb)
    conc = [[c[u][v] - sum(d[u][x] * bi[x][y] * d[v][y] for x in range(q) for y in range(q))
             for v in range(K)] for u in range(K)]
    return inv(conc)


# Two-stage least squares as the start: its estimates are close enough for
# the iteration to contract.
TSLS_START = [16.555, 0.017, 0.216, 0.810, 20.278, 0.150, 0.616, -0.158, 1.500, 0.439, 0.147, 0.130]

lines = [
    "' FIML of Klein's model I, written by data/make_fiml_reference.py:",
    "' ref_fimldata_* with P and X as data, ref_fimlfull_* with the",
    "' identities substituted (b coefficients, v variances, ll log likelihood).",
]
for kind in ("data", "full"):
    b = fiml(kind, TSLS_START)
    check_stationary(kind, b)
    cov = opg_covariance(kind, b)
    for p in range(K):
        lines.append("scalar ref_fiml%s_b%d = %r" % (kind, p + 1, b[p]))
        lines.append("scalar ref_fiml%s_v%d = %r" % (kind, p + 1, cov[p][p]))
    lines.append("scalar ref_fiml%s_ll = %r" % (kind, loglik(kind, b)))
with open(os.path.join(HERE, "..", "_fiml_reference.prg"), "w") as f:
    f.write("\n".join(lines) + "\n")
