#!/usr/bin/python3
"""Writes johansen_critical_statsmodels.csv: the critical values (90, 95 and
99 per cent) that statsmodels' coint_johansen prints for the trace
("cvt") and maximum-eigenvalue ("cvm") statistics, for each det_order
(-1 no deterministic terms, 0 a constant, 1 a trend) and each number of
common trends 1-3 (rows "cvt_ORDER_D" and "cvm_ORDER_D"), on the logs of
real GDP, consumption and investment of its macrodata with one lagged
difference; with the rows "eig2", "trace2" and "maxeig2" of two lagged
differences and det_order 0.

Run with the system Python: /usr/bin/python3 make_johansen_critical_statsmodels.py
"""
import os

import numpy as np
import statsmodels.api as sm
from statsmodels.tsa.vector_ar.vecm import coint_johansen

HERE = os.path.dirname(os.path.abspath(__file__))
data = sm.datasets.macrodata.load_pandas().data
y = np.log(data[["realgdp", "realcons", "realinv"]].values)
out = []
for order in (-1, 0, 1):
    res = coint_johansen(y, order, 1)
    for r in range(3):
        d = 3 - r
        out.append("cvt_%d_%d," % (order, d) + ",".join(repr(float(v)) for v in res.cvt[r]))
        out.append("cvm_%d_%d," % (order, d) + ",".join(repr(float(v)) for v in res.cvm[r]))
res = coint_johansen(y, 0, 2)
out.append("eig2," + ",".join(repr(float(v)) for v in res.eig))
out.append("trace2," + ",".join(repr(float(v)) for v in res.lr1))
out.append("maxeig2," + ",".join(repr(float(v)) for v in res.lr2))
with open(os.path.join(HERE, "johansen_critical_statsmodels.csv"), "w") as f:
    f.write("\n".join(out) + "\n")
