#!/usr/bin/env python3
"""Reference fits of the binary, count, ordered and censored equations of
est_discrete_many_rows.prg, whose 20,000 observations the program makes
from formulas (below, the same ones in the same order): statsmodels' Logit
and Poisson by Newton's method, OrderedModel (probit) by BFGS, and the
censored normal (Tobit at zero) by scipy's BFGS on its log likelihood with
the analytic gradient. Written as the program include
estimation/tests/programs/_discrete_many_rows_reference.prg.
Run: python3 make_discrete_many_rows.py
"""
import math
import os

import numpy as np
import scipy.optimize
import scipy.stats
import statsmodels.api as sm
from statsmodels.miscmodels.ordinal_model import OrderedModel

N = 20000
x1, x2, yl, yc, yo, ys = [], [], [], [], [], []
for i in range(N):
    t = i + 1.0
    a = math.sin(0.37 * t)
    b = math.cos(0.11 * t) + 0.5 * math.sin(0.05 * t)
    u = t * 0.6180339887498949 - math.floor(t * 0.6180339887498949)
    v = t * 0.7548776662466927 - math.floor(t * 0.7548776662466927)
    index = 0.3 + 0.8 * a - 0.5 * b
    x1.append(a)
    x2.append(b)
    yl.append(1.0 if u < 1.0 / (1.0 + math.exp(-index)) else 0.0)
    yc.append(float(math.floor(3.0 * v * math.exp(0.2 + 0.4 * a - 0.3 * b))))
    latent = index + 3.0 * (u - 0.5)
    yo.append(0.0 if latent < -0.5 else 1.0 if latent < 0.5 else 2.0)
    censored = index + 3.0 * (v - 0.5)
    ys.append(censored if censored > 0.0 else 0.0)
x = np.column_stack([np.ones(N), x1, x2])
yl, yc, yo, ys = map(np.array, (yl, yc, yo, ys))

out = {}
logit = sm.Logit(yl, x).fit(method="newton", tol=1e-10, maxiter=100, disp=0)
out["logit"] = (logit.params, logit.bse, logit.llf)
poisson = sm.Poisson(yc, x).fit(method="newton", tol=1e-10, maxiter=100, disp=0)
out["count"] = (poisson.params, poisson.bse, poisson.llf)
ordered = OrderedModel(yo, x[:, 1:], distr="probit").fit(method="bfgs", gtol=1e-7, maxiter=10000, disp=0)
cuts = ordered.model.transform_threshold_params(ordered.params)[1:-1]
out["ordered"] = (np.concatenate([ordered.params[:2], cuts]), None, ordered.llf)


def tobit(theta):
    b, s = theta[:3], theta[3]
    xb = x @ b
    zero = ys <= 0.0
    z0 = -xb[zero] / s
    e = (ys[~zero] - xb[~zero]) / s
    ll = scipy.stats.norm.logcdf(z0).sum() + (scipy.stats.norm.logpdf(e) - math.log(s)).sum()
    mills = np.exp(scipy.stats.norm.logpdf(z0) - scipy.stats.norm.logcdf(z0))
    gb = -(x[zero].T @ mills) / s + (x[~zero].T @ e) / s
    gs = (mills * z0).sum() * -1.0 / s + ((e * e - 1.0) / s).sum()
    return -ll, -np.concatenate([gb, [gs]])


fit = scipy.optimize.minimize(tobit, np.array([0.0, 0.0, 0.0, 1.0]), jac=True, method="BFGS",
                              options={"gtol": 1e-10, "maxiter": 10000})
out["censored"] = (fit.x, None, -fit.fun)

here = os.path.dirname(os.path.abspath(__file__))
path = os.path.join(here, "..", "..", "programs", "_discrete_many_rows_reference.prg")
with open(path, "w") as f:
    f.write("' The reference fits of make_discrete_many_rows.py (written by it) for\n")
    f.write("' est_discrete_many_rows.prg.\n")
    for name, (coefs, se, llf) in out.items():
        for j, c in enumerate(coefs):
            f.write("scalar ref_%s_c%d = %.17g\n" % (name, j + 1, c))
        if se is not None:
            for j, s in enumerate(se):
                f.write("scalar ref_%s_se%d = %.17g\n" % (name, j + 1, s))
        f.write("scalar ref_%s_logl = %.17g\n" % (name, llf))
