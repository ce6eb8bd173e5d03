#!/usr/bin/env python3
"""Reference fits of generalised linear models for est_glm_reference.prg.

Writes estimation/tests/programs/_glm_reference.prg: the data as series and,
per case, the results of a Fisher-scoring fit written here from the
published formulas (McCullagh and Nelder, Generalized Linear Models, 2nd ed.,
ch. 2, 6 and 9; the quasi-likelihoods of Wedderburn 1974): coefficients,
standard errors, deviance, Pearson statistic, dispersion and the
likelihood-ratio statistic against the intercept-only fit.

Conventions of the program's output that the references follow:
  - the dispersion is the Pearson statistic over n - k for the families
    whose dispersion is estimated, 1 for Poisson, binomial and negative
    binomial;
  - the covariance is the dispersion times the inverse expected information
    (the programs ask for COVINFO=EXPECTED where the link is not canonical,
    and for NODF with unit-dispersion families);
  - the likelihood-ratio statistic is (D_restricted - D) / dispersion;
  - sandwich: B^-1 M B^-1 with B the expected information and M the summed
    outer products of the scores; OPG: the inverse of M.

Pure Python, no packages: python3 estimation/tests/data/make_glm_references.py
"""

import math
import os
import random

N = 30
rng = random.Random(20261219)
x1 = [round(rng.uniform(-1.0, 1.0), 3) for _ in range(N)]
x2 = [round(rng.uniform(0.0, 2.0), 3) for _ in range(N)]


def logistic(e):
    return 1.0 / (1.0 + math.exp(-e))


def poisson_draw(lam):
    limit, k, p = math.exp(-lam), 0, 1.0
    while True:
        p *= rng.random()
        if p <= limit:
            return k
        k += 1


def inverse_gaussian_draw(mu, lam):
    # Michael, Schucany and Haas (1976).
    v = rng.gauss(0.0, 1.0) ** 2
    x = mu + mu * mu * v / (2 * lam) - mu / (2 * lam) * math.sqrt(4 * mu * lam * v + (mu * v) ** 2)
    return x if rng.random() <= mu / (mu + x) else mu * mu / x


def eta_of(b, i):
    return b[0] + b[1] * x1[i] + b[2] * x2[i]


data = {}
data["yn"] = [round(1 + 0.5 * x1[i] - 0.3 * x2[i] + rng.gauss(0, 0.5), 3) for i in range(N)]
data["yp"] = [poisson_draw(math.exp(0.3 + 0.5 * x1[i] + 0.2 * x2[i])) for i in range(N)]
data["yb"] = [sum(1 for _ in range(10) if rng.random() < logistic(-0.6 + 0.8 * x1[i] + 0.3 * x2[i]))
              for i in range(N)]
data["yg"] = [round(rng.gammavariate(3.0, 1.0 / (0.5 + 0.2 * x1[i] + 0.1 * x2[i]) / 3.0), 4) for i in range(N)]
data["yi"] = [round(inverse_gaussian_draw((0.5 + 0.1 * x1[i] + 0.1 * x2[i]) ** -0.5, 4.0), 4) for i in range(N)]
data["ynb"] = [poisson_draw(rng.gammavariate(2.0, 0.5 * math.exp(0.4 + 0.5 * x1[i] + 0.2 * x2[i])))
               for i in range(N)]
data["yq"] = [round(logistic(-0.2 + 0.9 * x1[i] + 0.2 * x2[i] + rng.gauss(0, 0.6)), 4) for i in range(N)]

# Links: (g, inverse, d mu / d eta).
LINKS = {
    "identity": (lambda m: m, lambda e: e, lambda e: 1.0),
    "log": (math.log, math.exp, math.exp),
    "logit": (lambda m: math.log(m / (1 - m)), logistic, lambda e: logistic(e) * logistic(-e)),
    "probit": (None, lambda e: 0.5 * math.erfc(-e / math.sqrt(2)),
               lambda e: math.exp(-e * e / 2) / math.sqrt(2 * math.pi)),
    "cloglog": (lambda m: math.log(-math.log(1 - m)), lambda e: 1 - math.exp(-math.exp(e)),
                lambda e: math.exp(e - math.exp(e))),
    "inverse": (lambda m: 1 / m, lambda e: 1 / e, lambda e: -1 / (e * e)),
    "power-2": (lambda m: m ** -2, lambda e: e ** -0.5, lambda e: -0.5 * e ** -1.5),
}


def probit_link(m):
    # Bisection of the normal distribution function, only for the start.
    lo, hi = -10.0, 10.0
    for _ in range(200):
        mid = (lo + hi) / 2
        if LINKS["probit"][1](mid) < m:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


# Families: variance V(mu), unit deviance d(y, mu), quasi-log-likelihood.
def xlogy(y, m):
    return 0.0 if y == 0 else y * math.log(m)


K_NB = 0.5
P_POWER = 1.5
FAMILIES = {
    "normal": (lambda m: 1.0, lambda y, m: (y - m) ** 2),
    "poisson": (lambda m: m, lambda y, m: 2 * (xlogy(y, y / m) - (y - m))),
    "binomial": (lambda m: m * (1 - m),
                 lambda y, m: 2 * (xlogy(y, y / m) + xlogy(1 - y, (1 - y) / (1 - m)))),
    "negbin": (lambda m: m * (1 + K_NB * m),
               lambda y, m: 2 * (xlogy(y, y / m) - (y + 1 / K_NB) * math.log((y + 1 / K_NB) / (m + 1 / K_NB)))),
    "gamma": (lambda m: m * m, lambda y, m: 2 * ((y - m) / m - math.log(y / m))),
    "igauss": (lambda m: m ** 3, lambda y, m: (y - m) ** 2 / (y * m * m)),
    "emean": (lambda m: math.exp(m),
              lambda y, m: 2 * (math.exp(-y) - math.exp(-m) * (m + 1 - y))),
    "pmean": (lambda m: m ** P_POWER,
              lambda y, m: 2 * ((y ** (2 - P_POWER) if y > 0 else 0.0) / ((1 - P_POWER) * (2 - P_POWER))
                                - y * m ** (1 - P_POWER) / (1 - P_POWER) + m ** (2 - P_POWER) / (2 - P_POWER))),
    "binsq": (lambda m: (m * (1 - m)) ** 2, None),
}


def binsq_quasi(y, m):
    return (2 * y - 1) * math.log(m / (1 - m)) - (1 - y) / (1 - m) - y / m


FAMILIES["binsq"] = (FAMILIES["binsq"][0], lambda y, m: 2 * (binsq_quasi(y, y) - binsq_quasi(y, m)))


def solve(a, b):
    """The solution of a x = b and the inverse of a, by Gauss-Jordan."""
    n = len(a)
    m = [list(a[i]) + [1.0 if j == i else 0.0 for j in range(n)] + [b[i]] for i in range(n)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        piv = m[c][c]
        m[c] = [v / piv for v in m[c]]
        for r in range(n):
            if r != c:
                f = m[r][c]
                m[r] = [vr - f * vc for vr, vc in zip(m[r], m[c])]
    return [m[i][2 * n] for i in range(n)], [m[i][n:2 * n] for i in range(n)]


def fit(family, link, y, w, cols):
    variance, deviance = FAMILIES[family]
    g, inv, dmu = LINKS[link]
    k = len(cols)
    mu0 = [(wi * yi + 0.5) / (wi + 1) if family in ("binomial", "binsq") else
           (yi if family == "emean" else (yi + sum(y) / N) / 2) for yi, wi in zip(y, w)]
    eta = [probit_link(m) if link == "probit" else g(m) for m in mu0]
    b = [0.0] * k
    for _ in range(200):
        mu = [inv(e) for e in eta]
        d = [dmu(e) for e in eta]
        z = [e + (yi - m) / di for e, yi, m, di in zip(eta, y, mu, d)]
        wt = [wi * di * di / variance(m) for wi, di, m in zip(w, d, mu)]
        xtwx = [[sum(wt[i] * cols[a][i] * cols[c][i] for i in range(N)) for c in range(k)] for a in range(k)]
        xtwz = [sum(wt[i] * cols[a][i] * z[i] for i in range(N)) for a in range(k)]
        nb, _ = solve(xtwx, xtwz)
        change = max(abs(u - v) for u, v in zip(nb, b))
        b = nb
        eta = [sum(b[a] * cols[a][i] for a in range(k)) for i in range(N)]
        if change < 1e-15:
            break
    mu = [inv(e) for e in eta]
    d = [dmu(e) for e in eta]
    wt = [wi * di * di / variance(m) for wi, di, m in zip(w, d, mu)]
    xtwx = [[sum(wt[i] * cols[a][i] * cols[c][i] for i in range(N)) for c in range(k)] for a in range(k)]
    _, inverse = solve(xtwx, [0.0] * k)
    dev = sum(wi * deviance(yi, m) for wi, yi, m in zip(w, y, mu))
    pearson = sum(wi * (yi - m) ** 2 / variance(m) for wi, yi, m in zip(w, y, mu))
    scores = [[cols[a][i] * w[i] * (y[i] - mu[i]) * d[i] / variance(mu[i]) for a in range(k)] for i in range(N)]
    meat = [[sum(s[a] * s[c] for s in scores) for c in range(k)] for a in range(k)]
    return b, inverse, dev, pearson, meat, mu


def matmul(a, b):
    return [[sum(a[i][t] * b[t][j] for t in range(len(b))) for j in range(len(b[0]))] for i in range(len(a))]


ones = [1.0] * N
CASES = [
    # name, options, dependent, family, link, unit dispersion, covariance
    ("normal", "family=normal", "yn", "normal", "identity", False, "default"),
    ("poisson", "family=poisson, nodf", "yp", "poisson", "log", True, "default"),
    ("logit", "family=binomial, n=10, nodf", "yb", "binomial", "logit", True, "default"),
    ("probit", "family=binomial, n=10, link=probit, covinfo=expected, nodf", "yb", "binomial", "probit", True,
     "default"),
    ("cloglog", "family=binomial, n=10, link=cloglog, covinfo=expected, nodf", "yb", "binomial", "cloglog",
     True, "default"),
    ("binlog", "family=binomial, n=10, link=log, covinfo=expected, nodf", "yb", "binomial", "log", True,
     "default"),
    ("gamma", "family=gamma", "yg", "gamma", "inverse", False, "default"),
    ("igauss", "family=igauss", "yi", "igauss", "power-2", False, "default"),
    ("negbin", "family=negbin, fparam=0.5, covinfo=expected, nodf", "ynb", "negbin", "log", True, "default"),
    ("emean", "family=emean, covinfo=expected", "yn", "emean", "identity", False, "default"),
    ("pmean", "family=pmean, fparam=1.5, covinfo=expected", "yp", "pmean", "log", False, "default"),
    ("binsq", "family=binsq, covinfo=expected", "yq", "binsq", "logit", False, "default"),
    ("sandwich", "family=poisson, cov=sandwich, nodf", "yp", "poisson", "log", True, "sandwich"),
    ("opg", "family=poisson, covinfo=opg, nodf", "yp", "poisson", "log", True, "opg"),
]

lines = [
    "' The GLM reference fits of make_glm_references.py (written by it): the",
    "' data as series and each case's results as scalars and strings.",
    "wfcreate u %d" % N,
]


def series(name, values):
    lines.append("vector(%d) v_%s" % (N, name))
    lines.append("v_%s.fill %s" % (name, ", ".join(repr(float(v)) for v in values)))
    lines.append("mtos(v_%s, %s)" % (name, name))


series("x1", x1)
series("x2", x2)
for name, values in data.items():
    series(name, values)
lines.append("scalar ref_cases = %d" % len(CASES))
for c, (name, options, dep, family, link, unit, cov) in enumerate(CASES, start=1):
    y = data[dep]
    w = [1.0] * N
    if family == "binomial":
        y = [v / 10.0 for v in y]
        w = [10.0] * N
    b, inverse, dev, pearson, meat, mu = fit(family, link, y, w, [ones, x1, x2])
    k = 3
    phi = 1.0 if unit else pearson / (N - k)
    if cov == "sandwich":
        v = matmul(matmul(inverse, meat), inverse)
    elif cov == "opg":
        _, v = solve(meat, [0.0] * k)
    else:
        v = [[phi * e for e in row] for row in inverse]
    br, _, devr, _, _, _ = fit(family, link, y, w, [ones])
    lr = (devr - dev) / phi
    lines.append("string ref_name%d = \"%s\"" % (c, name))
    lines.append("string ref_options%d = \"%s\"" % (c, options))
    lines.append("string ref_dep%d = \"%s\"" % (c, dep))
    for j in range(k):
        lines.append("scalar ref_coef%d_%d = %r" % (c, j + 1, b[j]))
        lines.append("scalar ref_se%d_%d = %r" % (c, j + 1, math.sqrt(v[j][j])))
    lines.append("scalar ref_dev%d = %r" % (c, dev))
    lines.append("scalar ref_pearson%d = %r" % (c, pearson))
    lines.append("scalar ref_disp%d = %r" % (c, phi))
    lines.append("scalar ref_lr%d = %r" % (c, lr))
    lines.append("scalar ref_quasi%d = %d" % (c, 1 if family in ("emean", "pmean", "binsq") else 0))

here = os.path.dirname(os.path.abspath(__file__))
target = os.path.join(here, "..", "programs", "_glm_reference.prg")
with open(target, "w", encoding="latin-1", newline="\n") as f:
    f.write("\n".join(lines) + "\n")
