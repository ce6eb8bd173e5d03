#!/usr/bin/python3
"""Writes ../programs/_var_svar_reference.prg: reference results of structural
VARs on the VAR(2) with a constant of the log differences of statsmodels'
macrodata (dlgdp dlcons dlinv of _var_macrodata.prg).

  An over-identified short-run A/B model: A unit lower triangular with
  A(3,2) = 0, B diagonal. statsmodels' SVAR fit (svar_type "AB") and the
  closed form of its maximum: each equation a regression of its residual on
  the residuals A leaves in it, over the residual covariance Sigma (divisor
  T - k): A(2,1) = -s21/s11, A(3,1) = -s31/s11, B = diag(sqrt(s11),
  sqrt(s22 - s21^2/s11), sqrt(s33 - s31^2/s11)); the over-identification
  statistic T (tr(M Sigma M') - log det(M Sigma M') - k) with M = B^-1 A;
  the log likelihood (log det M^2 - k log 2 pi - tr(M Sigma M')) T / 2.
  Long-run restrictions (the long-run responses lower triangular): the
  closed form B = M chol(M^-1 Sigma M^-T), M = I - A1 - A2.

Run with the system Python (python3-statsmodels):
  /usr/bin/python3 make_var_svar_statsmodels.py
"""

import os

import numpy as np
import statsmodels.api as sm
from statsmodels.tsa.api import SVAR, VAR

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "programs", "_var_svar_reference.prg")

data = sm.datasets.macrodata.load_pandas().data
y = np.column_stack([np.diff(np.log(data[k].values)) for k in ("realgdp", "realcons", "realinv")])
n = y.shape[1]
res = VAR(y).fit(2)
S = res.sigma_u
T = res.nobs
lines = ["' Reference results of make_var_svar_statsmodels.py (written by it) for the",
         "' structural VARs on the series of _var_macrodata.prg."]


def matrix(name, a):
    a = np.atleast_2d(a)
    lines.append("matrix(%d, %d) %s" % (a.shape[0], a.shape[1], name))
    lines.append("%s.fill %s" % (name, ", ".join(repr(float(x)) for x in a.flatten(order="F"))))


def scalar(name, value):
    lines.append("scalar %s = %r" % (name, float(value)))


A = np.eye(3)
A[1, 0] = -S[1, 0] / S[0, 0]
A[2, 0] = -S[2, 0] / S[0, 0]
B = np.diag([np.sqrt(S[0, 0]), np.sqrt(S[1, 1] - S[1, 0] ** 2 / S[0, 0]), np.sqrt(S[2, 2] - S[2, 0] ** 2 / S[0, 0])])
M = np.linalg.solve(B, A)
MSM = M @ S @ M.T
lr = T * (np.trace(MSM) - np.linalg.slogdet(MSM)[1] - n)
logl = (np.linalg.slogdet(M)[1] * 2 - n * np.log(2 * np.pi) - np.trace(MSM)) * T / 2

Am = np.array([[1, 0, 0], ["E", 1, 0], ["E", 0, 1]], dtype=object)
Bm = np.array([["E", 0, 0], [0, "E", 0], [0, 0, "E"]], dtype=object)
fit = SVAR(y, svar_type="AB", A=Am, B=Bm).fit(maxlags=2, solver="bfgs", maxiter=5000, A_guess=np.array([-0.5, -5.0]),
                                             B_guess=np.array([0.007, 0.005, 0.02]))
assert np.allclose(fit.A, A, atol=1e-4), (fit.A, A)
assert np.allclose(np.abs(fit.B), B, rtol=1e-3), (fit.B, B)
matrix("ref_svar_a", A)
matrix("ref_svar_b", B)
scalar("ref_svar_lr", lr)
scalar("ref_svar_logl", logl)

Mlr = np.eye(3) - res.coefs[0] - res.coefs[1]
Mi = np.linalg.inv(Mlr)
matrix("ref_lr_b", Mlr @ np.linalg.cholesky(Mi @ S @ Mi.T))

with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
