#!/usr/bin/python3
"""Writes ../programs/_var_tests_reference.prg: reference results of the VAR
tests on the log differences of statsmodels' macrodata (the series of
_var_macrodata.prg), as scalars.

  Lag order selection up to 8 lags on the common sample of 8 lags:
  statsmodels' select_order (AIC, BIC, HQIC, FPE and the orders they pick),
  with a constant and without one; the log likelihood and the sequential
  modified LR statistic from numpy least squares on the same design.
  Granger causality of the VAR(2): statsmodels' test_causality (Wald), one
  causing variable and all others.
  Lag exclusion of the VAR(2): per equation statsmodels OLS wald_test, and
  for the system the Wald statistic from statsmodels' VAR params and
  cov_params (its own layout).
  Portmanteau tests of the VAR(2) for lags 3 .. 12 (it refuses lower ones): statsmodels'
  test_whiteness, plain and adjusted.
  LM tests for lags 1 .. 4: numpy least squares of the residuals on the
  regressors and the residuals lagged j periods (zero before the sample),
  (T - k - n - 1/2) ln(det S_0 / det S_j).

Run with the system Python (python3-statsmodels):
  /usr/bin/python3 make_var_tests_statsmodels.py
"""

import os

import numpy as np
import statsmodels.api as sm
from statsmodels.tsa.api import VAR

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "programs", "_var_tests_reference.prg")

data = sm.datasets.macrodata.load_pandas().data
y = np.column_stack([np.diff(np.log(data[k].values)) for k in ("realgdp", "realcons", "realinv")])
N, n = y.shape
lines = ["' Reference results of make_var_tests_statsmodels.py (written by it) for the",
         "' VAR tests on the series of _var_macrodata.prg."]


def scalar(name, value):
    lines.append("scalar %s = %r" % (name, float(value)))


def lag_selection(prefix, P, constant):
    sel = VAR(y).select_order(P, trend="c" if constant else "n")
    first = 0 if constant else 1
    T = N - P
    dep = y[P:, :]
    logdets = {}
    for p in range(first, P + 1):
        cols = [np.ones(T)] if constant else []
        for lag in range(1, p + 1):
            cols += [y[P - lag:P - lag + T, v] for v in range(n)]
        x = np.column_stack(cols)
        b = np.linalg.lstsq(x, dep, rcond=None)[0]
        e = dep - x @ b
        logdets[p] = np.linalg.slogdet(e.T @ e / T)[1]
        g = n * (1 + np.log(2 * np.pi))
        scalar("%s_logl%d" % (prefix, p), -(T / 2) * (g + logdets[p]))
        # statsmodels' criteria leave out the constant n (1 + log 2 pi).
        scalar("%s_aic%d" % (prefix, p), sel.ics["aic"][p - first] + g)
        scalar("%s_sc%d" % (prefix, p), sel.ics["bic"][p - first] + g)
        scalar("%s_hq%d" % (prefix, p), sel.ics["hqic"][p - first] + g)
        scalar("%s_fpe%d" % (prefix, p), sel.ics["fpe"][p - first])
        if p > first:
            k = x.shape[1]
            scalar("%s_lr%d" % (prefix, p), (logdets[p - 1] - logdets[p]) * (T - k))
    scalar("%s_t" % prefix, T)
    for key, name in (("aic", "aic"), ("bic", "sc"), ("hqic", "hq"), ("fpe", "fpe")):
        scalar("%s_sel_%s" % (prefix, name), sel.selected_orders[key])


lag_selection("sel", 8, True)
lag_selection("seln", 6, False)

res = VAR(y).fit(2, trend="c")
for e in range(n):
    for j in range(n):
        t = res.test_causality(e, [j], kind="wald")
        scalar("gr_%d_%d" % (e + 1, j + 1), t.test_statistic)
    others = [j for j in range(n) if j != e]
    scalar("gr_all_%d" % (e + 1), res.test_causality(e, others, kind="wald").test_statistic)

# Lag exclusion. statsmodels' params rows: constant, then lag 1 of every
# variable, then lag 2; by equation OLS on the same design.
T = res.nobs
x = np.column_stack([np.ones(T)] + [y[2 - lag:2 - lag + T, v] for lag in (1, 2) for v in range(n)])
for e in range(n):
    fit = sm.OLS(y[2:, e], x).fit()
    for lag in (1, 2):
        R = np.zeros((n, x.shape[1]))
        for v in range(n):
            R[v, 1 + (lag - 1) * n + v] = 1.0
        scalar("lx_%d_%d" % (lag, e + 1), float(np.squeeze(fit.wald_test(R, use_f=False, scalar=True).statistic)))
params = res.params.flatten()  # row-major: (regressor, equation)
cov = np.asarray(res.cov_params())
for lag in (1, 2):
    idx = [(1 + (lag - 1) * n + v) * n + e for v in range(n) for e in range(n)]
    b = params[idx]
    scalar("lx_%d_joint" % lag, b @ np.linalg.solve(cov[np.ix_(idx, idx)], b))

for h in range(3, 13):
    scalar("q_%d" % h, res.test_whiteness(nlags=h, adjusted=False).test_statistic)
    scalar("qa_%d" % h, res.test_whiteness(nlags=h, adjusted=True).test_statistic)

u = res.resid
s0 = u.T @ u / T
for j in range(1, 5):
    lagged = np.vstack([np.zeros((j, n)), u[:-j, :]])
    z = np.column_stack([x, lagged])
    e = u - z @ np.linalg.lstsq(z, u, rcond=None)[0]
    s1 = e.T @ e / T
    m = z.shape[1]
    scalar("lm_%d" % j, (T - m - 0.5) * (np.linalg.slogdet(s0)[1] - np.linalg.slogdet(s1)[1]))

with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
