#!/usr/bin/env python3
"""Reference descriptive statistics for the statistics tests, from numpy/scipy.

Writes desc_stats_reference.inc: one initializer per case with the values
(NaN written as NA) and count, sum, mean, var (n), var (n-1), stdev (n-1),
sum of squares, sum of squared deviations, skewness, kurtosis (not excess),
Jarque-Bera, min, max, median, product, harmonic and geometric means.
NA marks a statistic that cannot be formed (the geometric mean of data with
a negative value among them).
"""
import math
import numpy as np
from scipy import stats

CASES = {
    "one value": [7.0],
    "three": [1.0, 2.0, 3.0],
    "harmonic": [1.0, 2.0, 4.0],
    "constant": [5.0, 5.0, 5.0, 5.0],
    "with NA": [1.5, float("nan"), -2.0, 10.0, 3.25],
    "skewed": [0.5, 1.0, 1.2, 2.0, 3.5, 8.0, 21.0],
    "large mean": [1e6 + 1, 1e6 + 2, 1e6 + 4, 1e6 + 8, 1e6 + 3],
}


def fmt(x):
    if x is None or (isinstance(x, float) and math.isnan(x)):
        return "NA"
    return repr(float(x))


def row(name, values):
    x = np.array([v for v in values if not math.isnan(v)])
    n = len(x)
    var_n = np.var(x)
    var_n1 = np.var(x, ddof=1) if n > 1 else None
    sd_n1 = math.sqrt(var_n1) if var_n1 is not None else None
    ssd = float(np.sum((x - x.mean()) ** 2))
    if var_n > 0:
        skew = stats.skew(x, bias=True)
        kurt = stats.kurtosis(x, fisher=False, bias=True)
        jb = n / 6.0 * (skew**2 + (kurt - 3) ** 2 / 4)
    else:
        skew = kurt = jb = None
    # The harmonic mean is n / sum(1/x) for any sign (scipy's needs positive values).
    hmean = stats.hmean(x) if np.all(x > 0) else n / np.sum(1.0 / x)
    gmean = stats.gmean(x) if np.all(x > 0) else None
    out = [n, x.sum(), x.mean(), var_n, var_n1, sd_n1, np.sum(x * x), ssd, skew, kurt, jb,
           x.min(), x.max(), np.median(x), np.prod(x), hmean, gmean]
    vals = ", ".join(fmt(v) for v in values)
    return '    {"%s", {%s}, {%s}},' % (name, vals, ", ".join(fmt(v) for v in out))


with open("desc_stats_reference.inc", "w") as f:
    f.write("// Made by make_desc_stats_reference.py (numpy %s, scipy); do not edit.\n" % np.__version__)
    for name, values in CASES.items():
        f.write(row(name, values) + "\n")
