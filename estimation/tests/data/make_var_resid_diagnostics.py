#!/usr/bin/python3
"""Writes ../programs/_var_resid_reference.prg: reference results of the
residual diagnostics of the VAR(2) with a constant on the log differences of
statsmodels' macrodata (dlgdp dlcons dlinv of _var_macrodata.prg).

  Cross-correlations for lags 0 .. 4: statsmodels' resid_acorr (element
  [L, b, a] the correlation of u_b(t) with u_a(t - L)), as a 15 x 3 matrix
  ordered by lag (row 3 L + a).
  Normality, Cholesky factor: statsmodels' test_normality (the joint
  statistic) and the per-component skewness and kurtosis of the residuals
  orthogonalised with the inverse Cholesky factor of their covariance over T.
  Normality with the symmetric inverse square roots of the residual
  correlation (of the standardised residuals) and covariance, with numpy's
  eigh; the joint statistic over all third and fourth co-moments as the
  quadratic form m' Omega^-1 m of the distinct moments (multisets of
  indices), Omega their asymptotic covariance from the Gaussian moments of
  order up to eight (Isserlis' sums over pairings) with the effect of the
  estimated mean and covariance: a second method beside the closed form
  T (sum m_ijk^2 / 6 + sum (m_ijkl - E)^2 / 24) of the code.
  White's tests without and with cross terms: numpy least squares of each
  residual product on a constant, the VAR's regressors (constant left out),
  their squares and cross products; R-squared, F and T R^2; the joint
  statistic T m - T tr(E'E (E0'E0)^-1).

Run with the system Python (python3-statsmodels):
  /usr/bin/python3 make_var_resid_diagnostics.py
"""

import itertools
import os

import numpy as np
import statsmodels.api as sm
from statsmodels.tsa.api import VAR

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "programs", "_var_resid_reference.prg")

data = sm.datasets.macrodata.load_pandas().data
y = np.column_stack([np.diff(np.log(data[k].values)) for k in ("realgdp", "realcons", "realinv")])
n = y.shape[1]
res = VAR(y).fit(2)
u = res.resid
T = u.shape[0]
lines = ["' Reference results of make_var_resid_diagnostics.py (written by it) for the",
         "' residual diagnostics of the VAR(2) on the series of _var_macrodata.prg."]


def scalar(name, value):
    lines.append("scalar %s = %r" % (name, float(value)))


def matrix(name, a):
    a = np.atleast_2d(a)
    lines.append("matrix(%d, %d) %s" % (a.shape[0], a.shape[1], name))
    lines.append("%s.fill %s" % (name, ", ".join(repr(float(x)) for x in a.flatten(order="F"))))


acorr = res.resid_acorr(4)
cc = np.zeros((15, 3))
for L in range(5):
    for a in range(n):
        for b in range(n):
            cc[3 * L + a, b] = acorr[L, b, a]
matrix("ref_correl", cc)


def components(w):
    b1 = (w ** 3).mean(0)
    b2 = (w ** 4).mean(0)
    out = np.full((n + 1, 4), np.nan)
    out[:n, 0] = b1
    out[:n, 1] = T * b1 ** 2 / 6
    out[:n, 2] = b2
    out[:n, 3] = T * (b2 - 3) ** 2 / 24
    out[n, 1] = out[:n, 1].sum()
    out[n, 3] = out[:n, 3].sum()
    return out


def inv_sqrt(s):
    vals, vecs = np.linalg.eigh(s)
    return vecs @ np.diag(vals ** -0.5) @ vecs.T


c = u - u.mean(0)
S = c.T @ c / T
chol = components(c @ np.linalg.inv(np.linalg.cholesky(S)).T)
assert abs(chol[n, 1] + chol[n, 3] - res.test_normality().test_statistic) < 1e-9
scalar("ref_jb_chol_joint", res.test_normality().test_statistic)
matrix("ref_jb_chol", np.nan_to_num(chol, nan=-1.0))
sd = np.sqrt(np.diag(S))
z = c / sd
R = z.T @ z / T
matrix("ref_jb_cor", np.nan_to_num(components(z @ inv_sqrt(R).T), nan=-1.0))
w = c @ inv_sqrt(S).T
cov = components(w)


def gauss_moment(idx):
    """E of the product of standard normal components idx (Isserlis)."""
    if len(idx) % 2:
        return 0.0
    if not idx:
        return 1.0
    first, rest = idx[0], idx[1:]
    total = 0.0
    for k in range(len(rest)):
        if rest[k] == first:
            total += gauss_moment(rest[:k] + rest[k + 1:])
    return total


# Influence functions of the moments of the whitened residuals: a third
# moment loses the mean's effect, a fourth the covariance's (the symmetric
# root moves w by -(1/2) dS w).
def psi_terms(idx):
    """psi as a list of (coefficient, monomial) in w."""
    terms = [(1.0, tuple(idx))]
    if len(idx) == 3:
        # The estimated mean: each factor w_p's deviation times the
        # expectation of the other two.
        for p in range(3):
            others = tuple(idx[q] for q in range(3) if q != p)
            e = gauss_moment(others)
            if e:
                terms.append((-e, (idx[p],)))
    else:
        terms.append((-gauss_moment(tuple(idx)), ()))
        for p in range(4):
            others = tuple(idx[q] for q in range(4) if q != p)
            for a in range(n):
                e = gauss_moment((a,) + others)
                if e:
                    terms.append((-0.5 * e, (idx[p], a)))
                    if idx[p] == a:
                        terms.append((0.5 * e, ()))
    return terms


def cov_psi(i1, i2):
    return sum(c1 * c2 * gauss_moment(m1 + m2) for c1, m1 in psi_terms(i1) for c2, m2 in psi_terms(i2)) - \
        sum(c1 * gauss_moment(m1) for c1, m1 in psi_terms(i1)) * sum(c2 * gauss_moment(m2) for c2, m2 in psi_terms(i2))


sets = [s for s in itertools.combinations_with_replacement(range(n), 3)] + \
       [s for s in itertools.combinations_with_replacement(range(n), 4)]
m = np.array([np.mean(np.prod(w[:, list(s)], axis=1)) - gauss_moment(s) for s in sets])
omega = np.array([[cov_psi(a, b) for b in sets] for a in sets])
urzua = T * m @ np.linalg.solve(omega, m)
cov[n, 0] = urzua
matrix("ref_jb_cov", np.nan_to_num(cov, nan=-1.0))
scalar("ref_urzua_df", n * (n + 1) * (n + 2) * (n + 7) / 24)


def white(cross):
    x = res.endog_lagged[:, 1:]  # the lagged variables without the constant
    k = x.shape[1]
    cols = [np.ones(T)] + [x[:, a] for a in range(k)]
    for a in range(k):
        for b in range(a, k):
            if cross or a == b:
                cols.append(x[:, a] * x[:, b])
    Z = np.column_stack(cols)
    q = Z.shape[1] - 1
    prods = [(i, i) for i in range(n)] + sorted(((j, i) for i in range(n) for j in range(i + 1, n)))
    out = np.zeros((len(prods) + 1, 5))
    E = []
    E0 = []
    from scipy import stats
    for r, (a, b) in enumerate(prods):
        yy = u[:, a] * u[:, b]
        e = yy - Z @ np.linalg.lstsq(Z, yy, rcond=None)[0]
        e0 = yy - yy.mean()
        r2 = 1 - e @ e / (e0 @ e0)
        f = (r2 / q) / ((1 - r2) / (T - q - 1))
        out[r] = [r2, f, stats.f.sf(f, q, T - q - 1), T * r2, stats.chi2.sf(T * r2, q)]
        E.append(e)
        E0.append(e0)
    E = np.column_stack(E)
    E0 = np.column_stack(E0)
    mm = len(prods)
    out[mm] = [T * mm - T * np.trace(E.T @ E @ np.linalg.inv(E0.T @ E0)), mm * q, q, T - q - 1, q]
    return out


matrix("ref_white", white(False))
matrix("ref_white_cross", white(True))

with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
