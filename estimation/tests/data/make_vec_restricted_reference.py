#!/usr/bin/python3
"""Writes vec_restricted_macrodata.csv: restricted cointegration on the logs of
real GDP, consumption and investment of statsmodels' macrodata
(1959Q1-2009Q3), one lagged difference, the constant unrestricted (case C),
by the closed forms that hold for a common restriction on all vectors, a
second method beside the switching iterations:

- beta = H phi: the eigenproblem |l H'S11H - H'S10 S00^-1 S01 H| = 0;
- alpha = A psi: the eigenproblem of the moments conditioned on
  A_perp' R0 (the partial system);

with LR = T sum_{i<=r} log((1 - l*_i) / (1 - l_i)). Rows "lr_NAME", "df_NAME"
and "beta_NAME" (the restricted beta normalised on its first element,
column by column) for:
  h_r1     rank 1, B(1,1) + B(1,2) = 0 (H = [1 0; -1 0; 0 1])
  h_r2     rank 2, beta's third element the negated sum of the first two
           (H = [1 0; 0 1; -1 -1])
  a_r1     rank 1, A(2,1) = 0 (A = [e1 e3])

Run with the system Python: /usr/bin/python3 make_vec_restricted_reference.py
"""
import os

import numpy as np
import scipy.linalg as la
import statsmodels.api as sm

HERE = os.path.dirname(os.path.abspath(__file__))
data = sm.datasets.macrodata.load_pandas().data
y = np.log(data[["realgdp", "realcons", "realinv"]].values)

dy = np.diff(y, axis=0)
z0 = dy[1:]                 # dy_t, t = 3 .. 203
z1 = y[1:-1]                # y_(t-1)
z2 = np.column_stack([dy[:-1], np.ones(len(z0))])  # dy_(t-1), constant
T = len(z0)


def resid(a):
    return a - z2 @ np.linalg.lstsq(z2, a, rcond=None)[0]


r0, r1 = resid(z0), resid(z1)
S00, S01, S11 = r0.T @ r0 / T, r0.T @ r1 / T, r1.T @ r1 / T
S10 = S01.T


def eig(s11, s10, s00inv, s01):
    vals, vecs = la.eigh(s10 @ s00inv @ s01, s11)
    order = np.argsort(vals)[::-1]
    return vals[order], vecs[:, order]


lam, _ = eig(S11, S10, np.linalg.inv(S00), S01)
out = []


def put(name, lr, df, beta):
    out.append("lr_%s,%r" % (name, float(lr)))
    out.append("df_%s,%d" % (name, df))
    out.append("beta_%s," % name + ",".join(repr(float(v)) for v in beta.flatten(order="F")))


for name, H, r in (("h_r1", np.array([[1.0, 0], [-1, 0], [0, 1]]), 1),
                   ("h_r2", np.array([[1.0, 0], [0, 1], [-1, -1]]), 2)):
    ls, vs = eig(H.T @ S11 @ H, H.T @ S10, np.linalg.inv(S00), S01 @ H)
    lr = T * np.sum(np.log((1 - ls[:r]) / (1 - lam[:r])))
    beta = H @ vs[:, :r]
    beta = beta @ np.linalg.inv(beta[:r, :r])  # identity on top
    put(name, lr, r * (3 - H.shape[1]), beta)

A = np.array([[1.0, 0], [0, 0], [0, 1]])
Ap = np.array([[0.0], [1], [0]])
r = 1
Sbb_inv = np.linalg.inv(Ap.T @ S00 @ Ap)
Saa_b = A.T @ S00 @ A - A.T @ S00 @ Ap @ Sbb_inv @ Ap.T @ S00 @ A
Sa1_b = A.T @ S01 - A.T @ S00 @ Ap @ Sbb_inv @ Ap.T @ S01
S11_b = S11 - S10 @ Ap @ Sbb_inv @ Ap.T @ S01
ls, vs = eig(S11_b, Sa1_b.T, np.linalg.inv(Saa_b), Sa1_b)
lr = T * np.sum(np.log((1 - ls[:r]) / (1 - lam[:r])))
beta = vs[:, :r] / vs[0, 0]
put("a_r1", lr, r * 1, beta)

with open(os.path.join(HERE, "vec_restricted_macrodata.csv"), "w") as f:
    f.write("\n".join(out) + "\n")
