#!/usr/bin/env python3
"""Writes ../_durbin_watson_gap_reference.prg: least squares of cons on a
constant and gdp over 1950-2010 with cons missing in 1959 (60 observations
in two runs), by statsmodels, and the Durbin-Watson statistic of its
residuals by the rule a sample with gaps takes: the sum of squared first
differences over the pairs of consecutive years (the pair 1958-1960 across
the gap is no first difference and is skipped) over the SSR, times
n / (1 + pairs). statsmodels' own durbin_watson, which differences the
residual vector as it stands (so across the gap), is written beside it as
the value the rule must not give.

The data are the formulas the program writes (gdp, cons and z of year t).
Run with: python3 make_durbin_watson_gap_reference.py
"""
import math
import os

import numpy as np
import statsmodels.api as sm
from statsmodels.stats.stattools import durbin_watson

years = list(range(1950, 2011))
t = np.array([y - 1949 for y in years], dtype=float)
gdp = 100.0 + 2.0 * t + 5.0 * np.sin(0.7 * t)
z = 10.0 + np.cos(1.3 * t) + 0.1 * t
cons = 5.0 + 0.8 * gdp + 3.0 * np.sin(1.9 * t) + 2.0 * np.cos(0.45 * t * t)
keep = np.array([y != 1959 for y in years])

fit = sm.OLS(cons[keep], sm.add_constant(gdp[keep])).fit()
e = fit.resid
at = np.array(years)[keep]
pairs = [(i - 1, i) for i in range(1, len(e)) if at[i] == at[i - 1] + 1]
d = sum((e[i] - e[j]) ** 2 for j, i in pairs)
ssr = float(np.sum(e * e))
rule = d / ssr * len(e) / (1 + len(pairs))

fit2 = sm.OLS(gdp, sm.add_constant(z)).fit()
rule2 = durbin_watson(fit2.resid)  # no gap in the second equation

lines = [
    "' Least squares of cons on c and gdp with a gap in 1959, by statsmodels",
    "' (data/make_durbin_watson_gap_reference.py).",
    "scalar ref_dwgap_c1 = %r" % fit.params[0],
    "scalar ref_dwgap_c2 = %r" % fit.params[1],
    "scalar ref_dwgap_ssr = %r" % ssr,
    "scalar ref_dwgap_n = %d" % len(e),
    "scalar ref_dwgap_dw = %r" % rule,
    "scalar ref_dwgap_dw_across = %r" % durbin_watson(e),
    "scalar ref_dwgap_dw2 = %r" % rule2,
]
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "_durbin_watson_gap_reference.prg"), "w") as f:
    f.write("\n".join(lines) + "\n")
