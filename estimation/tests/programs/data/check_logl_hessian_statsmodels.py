#!/usr/bin/env python3
"""Checks the logit's and the probit's standard errors of
../_logl_hessian_reference.prg against statsmodels' Logit and Probit: their
analytic Hessians at the reference maxima, and the maxima statsmodels' own
Newton iterations reach. Prints the largest relative differences and fails
above 1e-9. Its output is check_logl_hessian_statsmodels.txt.
Run from this folder: python3 check_logl_hessian_statsmodels.py"""
import re
import sys

import numpy as np
import statsmodels.api as sm

text = open("../_logl_hessian_reference.prg").read()
series = {m[0]: np.array([float(v) for v in m[1].split(", ")])
          for m in re.findall(r"^v_(\w+)\.fill (.*)$", text, re.M)}
scalars = {m[0]: float(m[1]) for m in re.findall(r"^scalar (\w+) = (\S+)$", text, re.M)}
X = np.column_stack([np.ones_like(series["wt"]), series["wt"], series["hp"]])
worst = 0.0
for tag, model in (("lgt", sm.Logit(series["am"], X)), ("prb", sm.Probit(series["am"], X))):
    b = np.array([scalars[f"ref_{tag}_b{i}"] for i in (1, 2, 3)])
    se = np.array([scalars[f"ref_{tag}_se{i}"] for i in (1, 2, 3)])
    at_ref = np.sqrt(np.diag(np.linalg.inv(-model.hessian(b))))
    fit = model.fit(method="newton", tol=1e-14, maxiter=200, disp=False)
    d_se = np.max(np.abs(at_ref / se - 1))
    d_fit = np.max(np.abs(fit.bse / se - 1))
    d_b = np.max(np.abs(fit.params / b - 1))
    print(f"{tag}: standard errors at the reference maximum {d_se:.2e}, "
          f"statsmodels' own fit: coefficients {d_b:.2e}, standard errors {d_fit:.2e}")
    worst = max(worst, d_se, d_fit, d_b)
print(f"largest relative difference {worst:.2e}")
sys.exit(0 if worst < 1e-9 else 1)
