#!/usr/bin/python3
"""Writes ls_small_statsmodels.csv: the least-squares results of Y on a
constant, X1 and X2 of ls_small.csv from statsmodels' OLS, in the layout of
ls_small_reference.csv (made by R's lm), as a second reference. The
information criteria count the k regression coefficients only:
AIC = -2 logL / n + 2 k / n. Run from this folder:
  /usr/bin/python3 make_ls_statsmodels.py
"""

import csv

import numpy as np
import statsmodels.api as sm
from statsmodels.stats.stattools import durbin_watson


def main():
    with open("ls_small.csv", newline="") as f:
        rows = list(csv.DictReader(f))
    y = np.array([float(r["Y"]) for r in rows])
    x = sm.add_constant(np.column_stack([[float(r["X1"]) for r in rows], [float(r["X2"]) for r in rows]]))
    fit = sm.OLS(y, x).fit()
    n, k = len(y), x.shape[1]
    ll = fit.llf
    out = []
    for i in range(k):
        out.append(("coef", i + 1, fit.params[i]))
    for i in range(k):
        out.append(("se", i + 1, fit.bse[i]))
    out += [
        ("stat", 0, fit.rsquared),
        ("stat", 1, y.mean()),
        ("stat", 2, fit.rsquared_adj),
        ("stat", 3, y.std(ddof=1)),
        ("stat", 4, np.sqrt(fit.mse_resid)),
        ("stat", 5, fit.aic / n),
        ("stat", 6, fit.ssr),
        ("stat", 7, fit.bic / n),
        ("stat", 8, ll),
        ("stat", 9, -2 * ll / n + 2 * k * np.log(np.log(n)) / n),
        ("stat", 10, fit.fvalue),
        ("stat", 11, durbin_watson(fit.resid)),
        ("stat", 12, fit.f_pvalue),
        ("stat", 15, k),
        ("stat", 16, n),
    ]
    with open("ls_small_statsmodels.csv", "w") as f:
        f.write("kind,key,value\n")
        for kind, key, value in out:
            f.write(f"{kind},{key},{float(value)!r}\n")


if __name__ == "__main__":
    main()
