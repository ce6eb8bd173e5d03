#!/usr/bin/python3
"""Writes ../programs/_vec_adjustment_reference.prg: the jointly restricted
maximum of a VEC whose relation and adjustments are both restricted, by the
closed form that holds for beta = H phi and alpha = A psi on every vector (a
second method beside the program's iterations), for
est_vec_restricted_adjustments.prg.

Data: the logs of real GDP, consumption and investment of statsmodels'
macrodata as _var_macrodata.prg holds them; one lagged difference, the
constant unrestricted (case C), rank 1, with B(1,1) = 1, B(1,1) + B(1,2) = 0
(H = [1 0; -1 0; 0 1]) and A(2,1) = 0 (A = [e1 e3], consumption weakly
exogenous). The partial system conditions on A_perp' R0: beta solves
|l H'S11.b H - H'S1a.b Saa.b^-1 Sa1.b H| = 0, alpha = A Sa1.b beta (beta'
S11.b beta)^-1, and LR = T log((1 - l*) / (1 - l)) against the unrestricted
first eigenvalue. The short-run coefficients that go with them are the
least squares of dy - alpha (beta' y(-1) - its mean) on (dy(-1), 1).

Run with the system Python: /usr/bin/python3 make_vec_adjustment_reference.py
"""
import os
import re

import numpy as np
import scipy.linalg as la

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "..", "programs")


def series(text, name):
    line = re.search(r"^v_%s\.fill (.*)$" % name, text, re.M).group(1)
    return np.array([float(v) for v in line.split(",")])


text = open(os.path.join(PROGRAMS, "_var_macrodata.prg")).read()
y = np.log(np.column_stack([series(text, n) for n in ("GDP", "CONS", "INV")]))
dy = np.diff(y, axis=0)
z0 = dy[1:]
z1 = y[1:-1]
z2 = np.column_stack([dy[:-1], np.ones(len(z0))])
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
H = np.array([[1.0, 0], [-1, 0], [0, 1]])
A = np.array([[1.0, 0], [0, 0], [0, 1]])
Ap = np.array([[0.0], [1], [0]])
Sbb_inv = np.linalg.inv(Ap.T @ S00 @ Ap)
Saa_b = A.T @ S00 @ A - A.T @ S00 @ Ap @ Sbb_inv @ Ap.T @ S00 @ A
Sa1_b = A.T @ S01 - A.T @ S00 @ Ap @ Sbb_inv @ Ap.T @ S01
S11_b = S11 - S10 @ Ap @ Sbb_inv @ Ap.T @ S01
ls, vs = eig(H.T @ S11_b @ H, H.T @ Sa1_b.T, np.linalg.inv(Saa_b), Sa1_b @ H)
beta = H @ vs[:, :1]
beta = beta / beta[0, 0]
alpha = A @ (Sa1_b @ beta @ np.linalg.inv(beta.T @ S11_b @ beta))
lr = T * np.log((1 - ls[0]) / (1 - lam[0]))
# The error-correction term carries the relation's mean (case C puts the
# constant outside beta as minus the mean of beta' y(-1)).
ec = z1 @ beta - np.mean(z1 @ beta)
gamma = np.linalg.lstsq(z2, z0 - ec @ alpha.T, rcond=None)[0]
# The same maximum by the concentrated likelihood: no other (alpha, beta)
# of the restricted form has a smaller log det Omega.
omega = (r0 - r1 @ beta @ alpha.T).T @ (r0 - r1 @ beta @ alpha.T) / T
assert abs(np.linalg.slogdet(omega)[1] - np.linalg.slogdet(S00)[1] - np.log(1 - ls[0])) < 1e-10


def vector(name, values):
    values = np.ravel(values)
    return "vector(%d) %s\n%s.fill %s" % (len(values), name, name, ", ".join(repr(float(v)) for v in values))


lines = [
    "' The jointly restricted maximum of est_vec_restricted_adjustments.prg,",
    "' written by estimation/tests/data/make_vec_adjustment_reference.py.",
    "scalar ref_lr = %r" % float(lr),
    vector("ref_beta", beta),
    vector("ref_alpha", alpha),
    "' The short-run coefficients, row by row: D(LGDP(-1)), D(LCONS(-1)), D(LINV(-1)), C; a column per equation.",
    "matrix(4, 3) ref_gamma",
    "ref_gamma.fill(b=r) " + ", ".join(repr(float(v)) for v in np.ravel(gamma)),
]
with open(os.path.join(PROGRAMS, "_vec_adjustment_reference.prg"), "w") as f:
    f.write("\n".join(lines) + "\n")
