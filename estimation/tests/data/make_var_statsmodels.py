#!/usr/bin/python3
"""Writes ../programs/_var_macrodata.prg: the levels of real GDP, consumption
and investment of statsmodels' macrodata (1959Q1-2009Q3) as series, and the
reference results of two VARs of their log differences as scalars.

  VAR(2) with a constant: statsmodels' VAR (coefficients, standard errors,
  residual covariance, system log likelihood) and, equation by equation,
  statsmodels' OLS (R-squared, adjusted R-squared, SSR, F, log likelihood,
  AIC and SC per observation).
  Lags 1, 2 and 4 (the lag list 1 2 4 4): OLS equation by equation, a
  second route that needs no VAR routine.
  AR roots: numpy's eigenvalues of the companion matrices of both, by
  decreasing modulus (rootN_mod*, rootN_re*, rootN_absim*).

Run with the system Python (python3-statsmodels): /usr/bin/python3 make_var_statsmodels.py
"""

import os

import numpy as np
import statsmodels.api as sm
from statsmodels.tsa.api import VAR

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "programs", "_var_macrodata.prg")

data = sm.datasets.macrodata.load_pandas().data
levels = {"GDP": data["realgdp"].values, "CONS": data["realcons"].values, "INV": data["realinv"].values}
names = ["DLGDP", "DLCONS", "DLINV"]
y = np.column_stack([np.diff(np.log(levels[k])) for k in ("GDP", "CONS", "INV")])
n = y.shape[1]

lines = [
    "' The VAR fixture of make_var_statsmodels.py (written by it): the levels of",
    "' statsmodels' macrodata as series, their log differences, and the",
    "' reference results as scalars (ref2_* the VAR(2), ref4_* the lags 1 2 4).",
    "wfcreate q 1959q1 2009q3",
]


def fill(name, values):
    lines.append("vector(%d) v_%s" % (len(values), name))
    lines.append("v_%s.fill %s" % (name, ", ".join(repr(float(v)) for v in values)))
    lines.append("mtos(v_%s, %s)" % (name, name))


for key in ("GDP", "CONS", "INV"):
    fill(key, levels[key])
lines += ["series dlgdp = log(gdp) - log(gdp(-1))",
          "series dlcons = log(cons) - log(cons(-1))",
          "series dlinv = log(inv) - log(inv(-1))"]


def scalar(name, value):
    lines.append("scalar %s = %r" % (name, float(value)))


def design(lags):
    p = max(lags)
    T = y.shape[0] - p
    cols = []
    for v in range(n):
        for lag in lags:
            cols.append(y[p - lag:p - lag + T, v])
    cols.append(np.ones(T))
    return np.column_stack(cols), y[p:, :]


def companion_roots(prefix, blocks):
    p = len(blocks)
    f = np.zeros((n * p, n * p))
    for j, a in enumerate(blocks):
        f[:n, j * n:(j + 1) * n] = a
    f[n:, :n * (p - 1)] = np.eye(n * (p - 1))
    roots = np.linalg.eigvals(f)
    roots = roots[np.argsort(-np.abs(roots), kind="stable")]
    for i, z in enumerate(roots):
        scalar("%s_mod%d" % (prefix, i + 1), abs(z))
        scalar("%s_re%d" % (prefix, i + 1), z.real)
        scalar("%s_absim%d" % (prefix, i + 1), abs(z.imag))
    scalar("%s_count" % prefix, len(roots))


def equation_statistics(prefix, lags):
    x, dep = design(lags)
    T, k = x.shape
    resid = np.empty_like(dep)
    blocks = [np.zeros((n, n)) for _ in range(max(lags))]
    for i in range(n):
        fit = sm.OLS(dep[:, i], x).fit()
        for v in range(n):
            for q, lag in enumerate(lags):
                blocks[lag - 1][i, v] = fit.params[v * len(lags) + q]
        resid[:, i] = fit.resid
        e = i + 1
        for j in range(k):
            scalar("%s_b%d_%d" % (prefix, e, j + 1), fit.params[j])
            scalar("%s_se%d_%d" % (prefix, e, j + 1), fit.bse[j])
        scalar("%s_r2_%d" % (prefix, e), fit.rsquared)
        scalar("%s_rbar2_%d" % (prefix, e), fit.rsquared_adj)
        scalar("%s_ssr_%d" % (prefix, e), fit.ssr)
        scalar("%s_f_%d" % (prefix, e), fit.fvalue)
        scalar("%s_logl_%d" % (prefix, e), fit.llf)
        scalar("%s_aic_%d" % (prefix, e), fit.aic / T)
        scalar("%s_sc_%d" % (prefix, e), fit.bic / T)
        scalar("%s_meandep_%d" % (prefix, e), dep[:, i].mean())
        scalar("%s_sddep_%d" % (prefix, e), dep[:, i].std(ddof=1))
    scalar("%s_t" % prefix, T)
    scalar("%s_k" % prefix, k)
    if prefix == "ref4":
        companion_roots("root4", blocks)
    return resid, T, k


equation_statistics("ref2", [1, 2])
resid4, T4, k4 = equation_statistics("ref4", [1, 2, 4])
cov4 = resid4.T @ resid4 / (T4 - k4)
scalar("ref4_detresid", np.linalg.det(cov4))

# The VAR routine for the VAR(2): coefficients in the VAR's own layout (row
# v*L + q for variable v and lag position q, the constant last).
res = VAR(y).fit(2, trend="c")
T2 = res.nobs
for i in range(n):
    for v in range(n):
        for q, lag in enumerate([1, 2]):
            row = 1 + (lag - 1) * n + v
            j = v * 2 + q + 1
            scalar("var2_b%d_%d" % (i + 1, j), res.params[row, i])
            scalar("var2_se%d_%d" % (i + 1, j), res.stderr[row, i])
    scalar("var2_b%d_%d" % (i + 1, 2 * n + 1), res.params[0, i])
    scalar("var2_se%d_%d" % (i + 1, 2 * n + 1), res.stderr[0, i])
for a in range(n):
    for b in range(n):
        scalar("var2_cov%d_%d" % (a + 1, b + 1), res.sigma_u[a, b])
scalar("var2_detresid", np.linalg.det(res.sigma_u))
companion_roots("root2", list(res.coefs))
scalar("var2_logl", res.llf)
K = n * (2 * n + 1)
scalar("var2_aic", -2 * res.llf / T2 + 2 * K / T2)
scalar("var2_sc", -2 * res.llf / T2 + K * np.log(T2) / T2)

with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
