# The 5 per cent bounds of the CUSUM of squares by statsmodels 0.13
# RecursiveLS (Edgerton and Wells 1994), for the unit test of
# cusumOfSquaresCritical: the half-width of the band about (t-k)/(n-k) for a
# few counts m = n - k of recursive residuals. Run with
# Debian's python3:  /usr/bin/python3 check_rls_statsmodels.py
import numpy as np
from statsmodels.regression.recursive_ls import RecursiveLS

rng = np.random.default_rng(7)
for n, k in ((40, 3), (23, 2), (120, 4)):
    x = np.column_stack([np.ones(n)] + [rng.normal(size=n) for _ in range(k - 1)])
    y = x @ np.arange(1, k + 1) + rng.normal(size=n)
    res = RecursiveLS(y, x).fit()
    lower, upper = res._cusum_squares_significance_bounds(alpha=0.05, points=np.array([k, n]))
    print("m = %d: c0 = %.15g" % (n - k, (upper[0] - lower[0]) / 2))
