#!/usr/bin/python3
"""Writes ../programs/_var_impulse_reference.prg: reference impulse responses
and variance decompositions of the VAR(2) with a constant on the log
differences of statsmodels' macrodata (dlgdp dlcons dlinv of
_var_macrodata.prg), as matrices of 10 periods by 9 columns, column
3 (r - 1) + s for the response of variable r to the impulse s.

  statsmodels' irf(): plain (one unit) and orthogonalised (Cholesky of the
  dof-adjusted residual covariance) responses, their cumulative effects, the
  analytic standard errors stderr() and cum_effect_stderr(); the
  orthogonalised responses in the order dlinv dlgdp dlcons (a VAR fitted to
  the reordered columns); fevd() of the same ten periods and its forecast
  standard errors.
  Generalised impulses and the long-run responses (I - A1 - A2)^-1 P with
  numpy, and their delta-method standard errors from a numerical Jacobian
  (central differences) of the responses in the lag coefficients and
  vech(Sigma), with statsmodels' coefficient covariance and
  2 D+ (Sigma x Sigma) D+' / T: a second method beside the closed forms of
  the code.

Run with the system Python (python3-statsmodels):
  /usr/bin/python3 make_var_impulse_statsmodels.py
"""

import os

import numpy as np
import statsmodels.api as sm
from statsmodels.tsa.api import VAR

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "programs", "_var_impulse_reference.prg")

data = sm.datasets.macrodata.load_pandas().data
y = np.column_stack([np.diff(np.log(data[k].values)) for k in ("realgdp", "realcons", "realinv")])
n = y.shape[1]
H = 10
res = VAR(y).fit(2)
irf = res.irf(H)
lines = ["' Reference results of make_var_impulse_statsmodels.py (written by it) for the",
         "' impulse responses of the VAR(2) on the series of _var_macrodata.prg."]


def matrix(name, a):
    """a: H x n x n, [h, response, impulse]."""
    cols = [a[:H, r, s] for r in range(n) for s in range(n)]
    flat = [repr(float(x)) for c in cols for x in c]
    lines.append("matrix(%d, %d) %s" % (H, n * n, name))
    lines.append("%s.fill %s" % (name, ", ".join(flat)))


matrix("ref_irf", irf.irfs)
matrix("ref_oirf", irf.orth_irfs)
matrix("ref_cirf", irf.cum_effects)
matrix("ref_ocirf", irf.orth_cum_effects)
matrix("ref_irf_se", irf.stderr(orth=False))
matrix("ref_oirf_se", irf.stderr(orth=True))
matrix("ref_ocirf_se", irf.cum_effect_stderr(orth=True))

# Cholesky order dlinv dlgdp dlcons: fit the reordered VAR, map back.
order = [2, 0, 1]
re = VAR(y[:, order]).fit(2).irf(H).orth_irfs
back = np.empty_like(re)
for i, oi in enumerate(order):
    for j, oj in enumerate(order):
        back[:, oi, oj] = re[:, i, j]
matrix("ref_oirf_ord", back)

fe = res.fevd(H)
dec = np.transpose(fe.decomp, (1, 0, 2)) * 100.0  # [h, variable, shock]
matrix("ref_decomp", dec)
mse = res.mse(H)
lines.append("matrix(%d, %d) ref_fse" % (H, n))
lines.append("ref_fse.fill " + ", ".join(repr(float(np.sqrt(mse[h][i, i]))) for i in range(n) for h in range(H)))

# Generalised impulses and long-run responses by numpy, with their
# delta-method errors from numerical Jacobians.
T = res.nobs
A = [res.coefs[l] for l in range(2)]
S = res.sigma_u


def ma(Ablocks, hmax):
    phi = [np.eye(n)]
    for h in range(1, hmax):
        # Phi_h = sum_l Phi_(h-l) A_l
        phi.append(sum(phi[h - 1 - l] @ Ablocks[l] for l in range(len(Ablocks)) if h - 1 - l >= 0))
    return phi


def gen_irf(Ablocks, sigma):
    phi = ma(Ablocks, H)
    f = sigma / np.sqrt(np.diag(sigma))[None, :]
    return np.array([p @ f for p in phi])


def lr(Ablocks, sigma):
    m = np.linalg.inv(np.eye(n) - sum(Ablocks))
    return m @ np.linalg.cholesky(sigma)


def pack(Ablocks, sigma):
    alpha = np.concatenate([a.flatten(order="F") for a in Ablocks])
    vech = np.array([sigma[i, j] for j in range(n) for i in range(j, n)])
    return np.concatenate([alpha, vech])


def unpack(theta):
    Ablocks = [theta[l * n * n:(l + 1) * n * n].reshape((n, n), order="F") for l in range(2)]
    sigma = np.zeros((n, n))
    k = 2 * n * n
    for j in range(n):
        for i in range(j, n):
            sigma[i, j] = sigma[j, i] = theta[k]
            k += 1
    return Ablocks, sigma


def delta_se(fun):
    theta0 = pack(A, S)
    shape = fun(*unpack(theta0)).shape
    base = fun(*unpack(theta0)).flatten()
    jac = np.zeros((base.size, theta0.size))
    for c in range(theta0.size):
        step = 1e-6 * max(abs(theta0[c]), 1e-3)
        up = theta0.copy()
        up[c] += step
        dn = theta0.copy()
        dn[c] -= step
        jac[:, c] = (fun(*unpack(up)).flatten() - fun(*unpack(dn)).flatten()) / (2 * step)
    # Lag coefficients: statsmodels' covariance without the constant rows;
    # vech(Sigma): 2 D+ (S x S) D+' / T.
    cov_a = res._cov_alpha
    cov_s = res._cov_sigma / T
    m = cov_a.shape[0]
    cov = np.zeros((theta0.size, theta0.size))
    cov[:m, :m] = cov_a
    cov[m:, m:] = cov_s
    return np.sqrt(np.diag(jac @ cov @ jac.T)).reshape(shape, order="C")


# statsmodels' alpha vector is vec([A1 A2]) (n x 2n, column-major); check the
# layout against its own G-based errors first.
assert np.allclose(ma(A, H)[3], irf.irfs[3])
matrix("ref_girf", gen_irf(A, S))
girf_se = np.array([delta_se(lambda a, s, h=h: gen_irf(a, s)[h]) for h in range(H)])
matrix("ref_girf_se", girf_se)
oirf_check = np.array([delta_se(lambda a, s, h=h: np.array([p @ np.linalg.cholesky(s) for p in ma(a, H)])[h])
                       for h in range(H)])
assert np.allclose(oirf_check, irf.stderr(orth=True)[:H], rtol=1e-4, atol=1e-8), "numerical Jacobian disagrees"
lrv = lr(A, S)
lrse = delta_se(lr)
lines.append("matrix(3, 3) ref_lr")
lines.append("ref_lr.fill " + ", ".join(repr(float(x)) for x in lrv.flatten(order="F")))
lines.append("matrix(3, 3) ref_lr_se")
lines.append("ref_lr_se.fill " + ", ".join(repr(float(x)) for x in lrse.flatten(order="F")))

with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
