#!/usr/bin/python3
"""Checks ../_fiml_reference.prg by a second method: a scipy BFGS maximisation
of the concentrated FIML log likelihood (BFGS, then Newton steps) of Klein's model I (klein.csv, 1921-
1941, identities substituted),
    l(b) = -T M / 2 (ln 2 pi + 1) - T / 2 ln det S(b) + T ln |det J(b)|,
from the two-stage least-squares start that make_fiml_reference.py uses. It
must not beat the iterated instrumental-variable fixed point that the
reference holds, and must reach it to 1e-8 in the log likelihood and 1e-3 in
the coefficients: the likelihood is flat along one direction there (1e-4 in
the coefficients moves it by 1e-9), as far as a differenced Hessian sees.

usage: /usr/bin/python3 check_fiml_scipy.py  (Debian's python, with scipy)
"""

import os
import re

import numpy as np
from scipy.optimize import minimize

HERE = os.path.dirname(os.path.abspath(__file__))
d = np.genfromtxt(os.path.join(HERE, "klein.csv"), delimiter=",", names=True)
k = np.append(d["k1"][1:], d["k1"][-1] + d["i"][-1])  # capital at the end of the year
time = d["year"] - 1931
now = slice(1, 22)
lag = slice(0, 21)
cn, i, wp, wg, g, t = d["cn"][now], d["i"][now], d["wp"][now], d["wg"][now], d["g"][now], d["t"][now]
p_lag, x_lag, k_lag = d["p"][lag], d["x"][lag], k[lag]
T, M = 21, 3


def residuals(b):
    p = cn + i + g - t - wp
    x = cn + i + g
    return np.column_stack([
        cn - (b[0] + b[1] * p + b[2] * p_lag + b[3] * (wp + wg)),
        i - (b[4] + b[5] * p + b[6] * p_lag + b[7] * k_lag),
        wp - (b[8] + b[9] * x + b[10] * x_lag + b[11] * time[now]),
    ])


def jacobian(b):
    # d e / d (CN, I, WP) with P and X substituted.
    return np.array([
        [1 - b[1], -b[1], b[1] - b[3]],
        [-b[5], 1 - b[5], b[5]],
        [-b[9], -b[9], 1.0],
    ])


def loglik(b):
    e = residuals(b)
    s = e.T @ e / T
    return (-T * M / 2 * (np.log(2 * np.pi) + 1) - T / 2 * np.linalg.slogdet(s)[1]
            + T * np.log(abs(np.linalg.det(jacobian(b)))))


start = np.array([16.555, 0.017, 0.216, 0.810, 20.278, 0.150, 0.616, -0.158, 1.500, 0.439, 0.147, 0.130])
fit = minimize(lambda b: -loglik(b), start, method="BFGS", options={"gtol": 1e-9, "maxiter": 10000})


def gradient_hessian(b):
    # Central differences of the likelihood, steps relative to each coefficient.
    h = 1e-4 * np.maximum(np.abs(b), 1e-2)
    n = len(b)
    grad = np.empty(n)
    hess = np.empty((n, n))
    for u in range(n):
        e_u = np.zeros(n)
        e_u[u] = h[u]
        grad[u] = (loglik(b + e_u) - loglik(b - e_u)) / (2 * h[u])
        for v in range(n):
            e_v = np.zeros(n)
            e_v[v] = h[v]
            hess[u, v] = (loglik(b + e_u + e_v) - loglik(b + e_u - e_v) - loglik(b - e_u + e_v)
                          + loglik(b - e_u - e_v)) / (4 * h[u] * h[v])
    return grad, hess


# BFGS stops on its gradient tolerance a little short; Newton steps on the
# differenced Hessian finish the climb.
b = fit.x
for _ in range(8):
    grad, hess = gradient_hessian(b)
    b = b - np.linalg.solve(hess, grad)

ref = {}
with open(os.path.join(HERE, "..", "_fiml_reference.prg")) as f:
    for line in f:
        m = re.match(r"scalar ref_fimlfull_(\w+) = (\S+)", line)
        if m:
            ref[m.group(1)] = float(m.group(2))
worst = max(abs(b[j] - ref["b%d" % (j + 1)]) / max(abs(ref["b%d" % (j + 1)]), 1e-3) for j in range(12))
print("scipy log likelihood %.10f, reference %.10f" % (loglik(b), ref["ll"]))
print("largest relative coefficient difference %.2e" % worst)
assert loglik(b) < ref["ll"] + 1e-10, "the reference is not the maximum"
assert abs(loglik(b) - ref["ll"]) < 1e-8 and worst < 1e-3, "the maximisation misses the reference"
print("ok")
