#!/usr/bin/python3
# Reference quantiles for the vector and series quantile kernels, computed
# with numpy's quantile methods that match the plotting positions (a, c):
# 0 (0.5, 0) hazen, 1 (0, 0) interpolated_inverted_cdf, 2 (0, 1) weibull,
# 3 (3/8, 1/4) normal_unbiased, 4 (1/3, 1/3) median_unbiased, 5 (1, -1) linear.
# The k-th of q quantiles is taken at probability (k - a) / (q + c).
# Writes kernel_quantiles.csv beside this script: method,q,k,value.
import os
import numpy as np

values = [4.5, -1.25, 7.0, 3.0, 3.0, 10.5, 0.0, 2.75, 8.0, 5.5, -3.0, 6.25, 1.0]
methods = [(0, 0.5, 0.0, "hazen"), (1, 0.0, 0.0, "interpolated_inverted_cdf"), (2, 0.0, 1.0, "weibull"),
           (3, 0.375, 0.25, "normal_unbiased"), (4, 1.0 / 3.0, 1.0 / 3.0, "median_unbiased"),
           (5, 1.0, -1.0, "linear")]
lines = ["method,q,k,value"]
for code, a, c, name in methods:
    for q in (4, 7):
        for k in range(1, q + 1):
            p = (k - a) / (q + c)
            lines.append("%d,%d,%d,%.17g" % (code, q, k, np.quantile(values, p, method=name)))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "kernel_quantiles.csv"), "w") as out:
    out.write("\n".join(lines) + "\n")
