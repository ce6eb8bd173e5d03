#!/usr/bin/env python3
"""Reference values of the covariance, correlation, lagged cross-covariance
and element quantile tests (matrix_statistics_test.cpp), from numpy.
Run: /usr/bin/python3 make_matrix_column_stats.py > matrix_column_stats.inc"""
import numpy as np

# Three columns of six rows; row 2 has an NA in column 1 and drops out of
# every listwise statistic.
X = np.array([[1.0, 2.0, 0.5],
              [2.0, 1.0, 1.5],
              [3.0, np.nan, 2.0],
              [4.0, 5.0, 1.0],
              [5.0, 3.0, 3.5],
              [7.0, 8.0, 2.5]])
complete = X[~np.isnan(X).any(axis=1)]
cov_n1 = np.cov(complete, rowvar=False, ddof=1)
cov_n = np.cov(complete, rowvar=False, ddof=0)
corr = np.corrcoef(complete, rowvar=False)

# Lagged cross-covariances at lag 1 of a complete two-column series:
# out[p, i] = mean over t >= 1 of (x[t, p] - m_p) (x[t - 1, i] - l_i), the
# means taken over the same rows.
Y = np.array([[1.0, 4.0], [3.0, 2.0], [2.0, 5.0], [6.0, 3.0], [4.0, 7.0]])
cur, lagged = Y[1:], Y[:-1]
lag1 = (cur - cur.mean(axis=0)).T @ (lagged - lagged.mean(axis=0)) / len(cur)


def emit(name, values):
    flat = ", ".join(repr(float(v)) for v in np.asarray(values).ravel())
    print(f"constexpr double {name}[] = {{{flat}}};")


print("// Made by make_matrix_column_stats.py; do not edit.")
emit("kCovarianceN1", cov_n1)
emit("kCovarianceN", cov_n)
emit("kCorrelation", corr)
emit("kLagOneCrossCovariance", lag1)
