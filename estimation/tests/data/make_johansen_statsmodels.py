#!/usr/bin/python3
"""Writes johansen_macrodata.csv: the logs of real GDP, consumption and
investment of statsmodels' macrodata (1959Q1-2009Q3), one row each, then
for 1 and 2 lagged differences with a constant (det_order 0) the rows
"eig", "trace" and "maxeig" of statsmodels' coint_johansen, and the rows
"beta_rN" and "alpha_rN" of its VECM (rank N, one lagged difference), with "gamma_rN" its short-run
coefficients, "sebeta_rN" and "sealpha_rN" the standard errors of beta and
alpha (divisor T, "nobs_rN").

Run with the system Python (python3-statsmodels): /usr/bin/python3 make_johansen_statsmodels.py
"""
import os

import numpy as np
import statsmodels.api as sm
from statsmodels.tsa.vector_ar.vecm import coint_johansen

HERE = os.path.dirname(os.path.abspath(__file__))
data = sm.datasets.macrodata.load_pandas().data
y = np.log(data[["realgdp", "realcons", "realinv"]].values)

with open(os.path.join(HERE, "johansen_macrodata.csv"), "w") as f:
    for j in range(3):
        f.write("level," + ",".join(repr(float(v)) for v in y[:, j]) + "\n")
    for lags in (1, 2):
        res = coint_johansen(y, 0, lags)
        f.write("eig%d," % lags + ",".join(repr(float(v)) for v in res.eig) + "\n")
        f.write("trace%d," % lags + ",".join(repr(float(v)) for v in res.lr1) + "\n")
        f.write("maxeig%d," % lags + ",".join(repr(float(v)) for v in res.lr2) + "\n")

# The rank-1 and rank-2 estimates of statsmodels' VECM with the constant
# outside the relations and one lagged difference: beta (identity on top)
# and alpha, column by column.
from statsmodels.tsa.vector_ar.vecm import VECM  # noqa: E402

with open(os.path.join(HERE, "johansen_macrodata.csv"), "a") as f:
    for rank in (1, 2):
        res = VECM(y, k_ar_diff=1, coint_rank=rank, deterministic="co").fit()
        f.write("beta_r%d," % rank + ",".join(repr(float(v)) for v in res.beta.flatten(order="F")) + "\n")
        f.write("alpha_r%d," % rank + ",".join(repr(float(v)) for v in res.alpha.flatten(order="F")) + "\n")
        # The short-run coefficients: equation i, lagged difference j.
        f.write("gamma_r%d," % rank + ",".join(repr(float(v)) for v in res.gamma.flatten(order="F")) + "\n")
        # Standard errors of beta and alpha with the divisor T (nobs).
        f.write("sebeta_r%d," % rank + ",".join(repr(float(v)) for v in res.stderr_beta.flatten(order="F")) + "\n")
        f.write("sealpha_r%d," % rank + ",".join(repr(float(v)) for v in res.stderr_alpha.flatten(order="F")) + "\n")
        f.write("nobs_r%d,%d\n" % (rank, res.nobs))
