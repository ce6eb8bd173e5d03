#!/usr/bin/env python3
"""Reference fits of the binary and count equations, computed here in plain
Python (no numerical libraries) by Newton-Raphson on the log likelihoods of
the published models, and written as the program include
estimation/tests/programs/_discrete_reference.prg.

Binary: P(y=1) = Lambda(x'b) (logit), Phi(x'b) (probit), exp(-exp(-x'b))
(extreme value; the complementary log-log model of 1 - y with the signs of
the coefficients reversed). Standard errors from the inverse of minus the
Hessian; the QML sandwich H^-1 (sum g g') H^-1. Count: Poisson with
lambda = exp(x'b). The restricted fits have closed forms (the constant-only
maximum is the sample mean). Run: python3 make_discrete_references.py
"""
import math
import os
import random

N = 40
rng = random.Random(20261219)
x1 = [round(rng.uniform(-1.0, 1.0), 3) for _ in range(N)]
x2 = [round(rng.uniform(0.0, 2.0), 3) for _ in range(N)]
yb = [1.0 if 0.3 + 1.1 * a - 0.6 * b + rng.gauss(0.0, 1.0) > 0.0 else 0.0 for a, b in zip(x1, x2)]
yp = []
for a, b in zip(x1, x2):
    lam = math.exp(0.2 + 0.7 * a + 0.3 * b)
    # Poisson draw by inversion.
    u, k, p = rng.random(), 0, math.exp(-lam)
    c = p
    while u > c:
        k += 1
        p *= lam / k
        c += p
    yp.append(float(k))
# Overdispersed counts: Poisson draws around gamma-mixed means (eta^2 = 2).
yn = []
for a, b in zip(x1, x2):
    lam = math.exp(0.4 + 0.9 * a - 0.2 * b) * rng.gammavariate(0.5, 2.0)
    u, k, p = rng.random(), 0, math.exp(-lam)
    c = p
    while u > c:
        k += 1
        p *= lam / k
        c += p
    yn.append(float(k))
X = [[1.0, a, b] for a, b in zip(x1, x2)]


def Phi(z):
    return 0.5 * math.erfc(-z / math.sqrt(2.0))


def phi(z):
    return math.exp(-0.5 * z * z) / math.sqrt(2.0 * math.pi)


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for j in range(c, n + 1):
                    m[r][j] -= f * m[c][j]
    return [m[i][n] / m[i][i] for i in range(n)]


def inverse(a):
    n = len(a)
    cols = [solve(a, [1.0 if i == j else 0.0 for i in range(n)]) for j in range(n)]
    return [[cols[j][i] for j in range(n)] for i in range(n)]


def binary_terms(kind, y, u):
    """log P, d/du, d2/du2 of the observed outcome's probability."""
    if kind == "logit":
        p = 1.0 / (1.0 + math.exp(-u))
        return (math.log(p) if y == 1 else math.log(1 - p)), y - p, -p * (1 - p)
    if kind == "probit":
        q = 2 * y - 1
        P = Phi(q * u)
        lam = q * phi(q * u) / P
        return math.log(P), lam, -lam * (lam + u)
    # P(y=1) = exp(-e^-u): log P1 = -e^-u; P0 = 1 - exp(-e^-u).
    e = math.exp(-u)
    if y == 1:
        return -e, e, -e
    p0 = -math.expm1(-e)
    s = math.exp(-e)
    d = -e * s / p0
    d2 = (e * s * (1 - e) * p0 - (e * s) ** 2) / (p0 * p0)
    return math.log(p0), d, d2


def poisson_terms(y, u):
    lam = math.exp(u)
    return y * u - lam - math.lgamma(y + 1.0), y - lam, -lam


def fit(terms, y):
    k = len(X[0])
    b = [0.0] * k
    for _ in range(200):
        g = [0.0] * k
        h = [[0.0] * k for _ in range(k)]
        for xi, yi in zip(X, y):
            u = sum(bj * xj for bj, xj in zip(b, xi))
            _, d1, d2 = terms(yi, u)
            for j in range(k):
                g[j] += d1 * xi[j]
                for l in range(k):
                    h[j][l] -= d2 * xi[j] * xi[l]
        step = solve(h, g)
        b = [bj + sj for bj, sj in zip(b, step)]
        if max(abs(s) for s in step) < 1e-14:
            break
    logl = 0.0
    info = [[0.0] * k for _ in range(k)]
    opg = [[0.0] * k for _ in range(k)]
    for xi, yi in zip(X, y):
        u = sum(bj * xj for bj, xj in zip(b, xi))
        lp, d1, d2 = terms(yi, u)
        logl += lp
        for j in range(k):
            for l in range(k):
                info[j][l] -= d2 * xi[j] * xi[l]
                opg[j][l] += d1 * d1 * xi[j] * xi[l]
    v = inverse(info)
    sand = [[sum(v[i][a] * opg[a][c] * v[c][j] for a in range(k) for c in range(k)) for j in range(k)]
            for i in range(k)]
    return b, [math.sqrt(v[j][j]) for j in range(k)], [math.sqrt(sand[j][j]) for j in range(k)], logl


cases = []
n1 = sum(yb)
ybar = n1 / N
l0b = n1 * math.log(ybar) + (N - n1) * math.log(1 - ybar)
for kind, command in (("logit", "logit"), ("probit", "probit"), ("extreme", "binary")):
    b, se, qse, logl = fit(lambda y, u, kind=kind: binary_terms(kind, y, u), yb)
    cases.append((command, "yb", b, se, qse, logl, l0b))
pbar = sum(yp) / N
l0p = sum(y * math.log(pbar) - pbar - math.lgamma(y + 1.0) for y in yp)
b, se, qse, logl = fit(poisson_terms, yp)
cases.append(("count", "yp", b, se, qse, logl, l0p))


def negbin_loglik(theta_all, y):
    """The negative binomial log likelihood with eta^2 = exp(theta) and its
    gradient in (b, theta), from the gamma-Poisson mixture density."""
    b, theta = theta_all[:3], theta_all[3]
    eta2 = math.exp(theta)
    a = 1.0 / eta2
    total = 0.0
    grad = [0.0] * 4
    for xi, yi in zip(X, y):
        u = sum(bj * xj for bj, xj in zip(b, xi))
        lam = math.exp(u)
        # P(y) = G(y+a)/(G(a) y!) (a/(a+lam))^a (lam/(a+lam))^y
        total += (math.lgamma(yi + a) - math.lgamma(a) - math.lgamma(yi + 1.0)
                  + a * math.log(a / (a + lam)) + yi * math.log(lam / (a + lam)))
        d_u = a * (yi - lam) / (a + lam)
        for j in range(3):
            grad[j] += d_u * xi[j]
        # d/da of the density's log, times da/dtheta = -a.
        dd = (digamma(yi + a) - digamma(a) + math.log(a / (a + lam)) + 1.0 - (a + yi) / (a + lam))
        grad[3] += -a * dd
    return total, grad


def digamma(x):
    result = 0.0
    while x < 6.0:
        result -= 1.0 / x
        x += 1.0
    f = 1.0 / (x * x)
    return result + math.log(x) - 0.5 / x - f * (1.0 / 12 - f * (1.0 / 120 - f * (1.0 / 252 - f * (1.0 / 240 - f / 132))))


def numeric_hessian(fun, theta_all, y, h=1e-5):
    n = len(theta_all)
    hess = [[0.0] * n for _ in range(n)]
    for j in range(n):
        up = theta_all[:]
        dn = theta_all[:]
        up[j] += h
        dn[j] -= h
        gu = fun(up, y)[1]
        gd = fun(dn, y)[1]
        for i in range(n):
            hess[i][j] = (gu[i] - gd[i]) / (2 * h)
    return [[0.5 * (hess[i][j] + hess[j][i]) for j in range(n)] for i in range(n)]


theta_all = [0.0, 0.0, 0.0, 0.0]
for _ in range(100):
    value, grad = negbin_loglik(theta_all, yn)
    hess = numeric_hessian(negbin_loglik, theta_all, yn)
    step = solve([[-v for v in row] for row in hess], grad)
    theta_all = [t + s for t, s in zip(theta_all, step)]
    if max(abs(s) for s in step) < 1e-12:
        break
logl_nb = negbin_loglik(theta_all, yn)[0]
v_nb = inverse([[-v for v in row] for row in numeric_hessian(negbin_loglik, theta_all, yn)])
nbar = sum(yn) / N
l0n = sum(y * math.log(nbar) - nbar - math.lgamma(y + 1.0) for y in yn)
cases.append(("count", "yn", theta_all, [math.sqrt(v_nb[j][j]) for j in range(4)], [float("nan")] * 4, logl_nb, l0n))


def fmt(v):
    return repr(float(v))


out = ["' The binary and count reference fits of make_discrete_references.py",
       "' (written by it): the data as series and each case's results as scalars.",
       "wfcreate u %d" % N]
for name, values in (("x1", x1), ("x2", x2), ("yb", yb), ("yp", yp), ("yn", yn)):
    out.append("vector(%d) v_%s" % (N, name))
    out.append("v_%s.fill %s" % (name, ", ".join(fmt(v) for v in values)))
    out.append("mtos(v_%s, %s)" % (name, name))
    out.append("delete v_%s" % name)
out.append("scalar ref_cases = %d" % len(cases))
for i, (command, dep, b, se, qse, logl, l0) in enumerate(cases, 1):
    out.append('string ref_command%d = "%s"' % (i, command))
    out.append('string ref_dep%d = "%s"' % (i, dep))
    out.append('string ref_options%d = "%s"' % (i, "d=x, " if command == "binary" else "d=b, " if dep == "yn" else ""))
    for j in range(len(b)):
        out.append("scalar ref_coef%d_%d = %s" % (i, j + 1, fmt(b[j])))
        out.append("scalar ref_se%d_%d = %s" % (i, j + 1, fmt(se[j])))
        if not math.isnan(qse[j]):
            out.append("scalar ref_qse%d_%d = %s" % (i, j + 1, fmt(qse[j])))
    out.append("scalar ref_logl%d = %s" % (i, fmt(logl)))
    out.append("scalar ref_l0%d = %s" % (i, fmt(l0)))
here = os.path.dirname(os.path.abspath(__file__))
target = os.path.join(here, "..", "..", "programs", "_discrete_reference.prg")
with open(target, "w") as f:
    f.write("\n".join(out) + "\n")
