#!/usr/bin/python3
"""Prints the Pearson statistic and df of the 3x4 table used by
obs_index_map_test.cpp (rows are levels of the first dimension), by
scipy.stats.chi2_contingency without the continuity correction, and the
Yates-form sum of (|O - E| - 0.5)^2 / E over every cell."""
import numpy as np
from scipy.stats import chi2_contingency

table = np.array([[5, 9, 2, 7], [3, 4, 8, 1], [6, 2, 5, 10]])
stat, p, df, expected = chi2_contingency(table, correction=False)
yates = (((np.abs(table - expected) - 0.5) ** 2) / expected).sum()
print(repr(stat), df, repr(yates))
t2 = np.array([[10, 20], [30, 40]])
s2, _, d2, e2 = chi2_contingency(t2, correction=False)
print(repr(s2), d2, repr((((np.abs(t2 - e2) - 0.5) ** 2) / e2).sum()))
