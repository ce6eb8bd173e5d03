#!/usr/bin/env python3
"""HAC standard errors of a mean whose residuals are all alike but one, for
est_ls_hac_degenerate_residuals.prg: y = 3 at every one of 22 observations
but the second, which is 4, regressed on a constant. statsmodels' HAC
covariance with the small-sample correction n / (n - k), Bartlett weights
1 - j/3 (the program's bandwidth 3) and uniform weights over lags 1 to 3
(the truncated kernel's bandwidth 3). Run: python3 make_hac_one_outlier_reference.py
"""
import numpy as np
import statsmodels.api as sm

y = np.full(22, 3.0)
y[1] = 4.0
x = np.ones((22, 1))
for kernel, lags in (("bartlett", 2), ("uniform", 3)):
    fit = sm.OLS(y, x).fit(cov_type="HAC", cov_kwds={"maxlags": lags, "kernel": kernel, "use_correction": True})
    print(f"{kernel}: {fit.bse[0]:.15g}")
