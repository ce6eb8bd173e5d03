#!/usr/bin/python3
"""Writes ../programs/_var_forecast_reference.prg: statsmodels' dynamic
forecasts of the VAR(2) with a constant of make_var_statsmodels.py (the log
differences of real GDP, consumption and investment of statsmodels'
macrodata), estimated over all the data and forecast from the actual values
up to 2006Q4 over 2007Q1-2009Q3 (11 steps): the values a model made from the
VAR solves to over that sample. Scalars ref_fc_<variable>_<step>.

Run with the system Python (python3-statsmodels): /usr/bin/python3 make_var_forecast_statsmodels.py
"""
import os

import numpy as np
import statsmodels.api as sm
from statsmodels.tsa.api import VAR

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "programs", "_var_forecast_reference.prg")
data = sm.datasets.macrodata.load_pandas().data
y = np.column_stack([np.diff(np.log(data[k].values)) for k in ("realgdp", "realcons", "realinv")])
fit = VAR(y).fit(2, trend="c")
# Row i of y is the quarter 1959Q2 + i; 2006Q4 is row 4 * (2006 - 1959) + 2.
last = 4 * (2006 - 1959) + 2
steps = 11
forecast = fit.forecast(y[last - 1:last + 1], steps)
lines = [
    "' statsmodels' dynamic forecasts of the VAR(2) of _var_macrodata over",
    "' 2007Q1-2009Q3 from the data up to 2006Q4, written by",
    "' data/make_var_forecast_statsmodels.py.",
]
for j, name in enumerate(("dlgdp", "dlcons", "dlinv")):
    for s in range(steps):
        lines.append("scalar ref_fc_%s_%d = %r" % (name, s + 1, float(forecast[s, j])))
with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
