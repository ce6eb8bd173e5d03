#!/usr/bin/env python3
"""Writes factor_data.csv (150 observations of six variables driven by two
factors, drawn with numpy's PCG64 generator under seed 2718) and
factor_reference.csv: the references of the factor estimation tests, each
computed here by a method of its own from the published formulas:

- smc: 1 - 1 / diag(R^-1).
- ml: the EM algorithm for the normal factor model (Rubin and Thayer),
  iterated to a change below 1e-15; objective ln|Sigma| + tr(R Sigma^-1)
  - ln|R| - p.
- uls: iterated principal axes (the fixed point of ULS) from SMC priors to a
  change below 1e-16; objective 0.5 ||R - Sigma||^2.
- gls: a cyclic golden-section search over each log-uniqueness of the
  concentrated GLS objective 0.5 tr((I - R^-1 Sigma)^2), with the loadings
  of each Psi from the generalised eigenproblem of Jöreskog and Goldberger.
- pf: one principal-axis step from the SMC priors; pc: leading eigenvectors
  of R times the roots of their eigenvalues (uniquenesses 1 - communality).
- map: Velicer's average squared partial correlations after removing the
  first m principal components; kaiser and bstick: the counts of the rules.

Each row: key, index, value. Run with a Python that has numpy.
"""

import csv
import math
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
P, K, N = 6, 2, 150


def data():
    g = np.random.Generator(np.random.PCG64(2718))
    f = g.standard_normal((N, K))
    lam = np.array([[.8, .1], [.7, .2], [.6, .3], [.2, .7], [.1, .8], [.3, .5]])
    e = g.standard_normal((N, P)) * np.array([.5, .6, .6, .6, .5, .7])
    return f @ lam.T + e


def correlation(x):
    # Divisor N for the covariance; the correlation does not depend on it.
    c = x - x.mean(axis=0)
    s = c.T @ c / len(x)
    d = np.sqrt(np.diag(s))
    return s / np.outer(d, d)


def ml_em(r, k):
    p = len(r)
    lam = np.full((p, k), 0.5)
    lam[:, 1] = np.linspace(-0.3, 0.3, p)
    psi = np.full(p, 0.5)
    for _ in range(200000):
        sigma = lam @ lam.T + np.diag(psi)
        beta = lam.T @ np.linalg.inv(sigma)
        sb = r @ beta.T
        c = beta @ sb + np.eye(k) - beta @ lam
        new = sb @ np.linalg.inv(c)
        newpsi = np.diag(r - new @ sb.T)
        change = np.max(np.abs(newpsi - psi))
        lam, psi = new, newpsi
        if change < 1e-15:
            break
    sigma = lam @ lam.T + np.diag(psi)
    f = (math.log(np.linalg.det(sigma)) + np.trace(r @ np.linalg.inv(sigma))
         - math.log(np.linalg.det(r)) - len(r))
    return psi, f


def principal_axes(r, psi, k):
    w, v = np.linalg.eigh(r - np.diag(psi))
    w, v = w[::-1][:k], v[:, ::-1][:, :k]
    lam = v * np.sqrt(w)
    return lam, np.diag(r) - np.sum(lam ** 2, axis=1)


def uls_ipf(r, psi, k):
    for _ in range(200000):
        _, new = principal_axes(r, psi, k)
        if np.max(np.abs(new - psi)) < 1e-16:
            psi = new
            break
        psi = new
    lam, _ = principal_axes(r, psi, k)
    return psi, 0.5 * np.sum((r - lam @ lam.T - np.diag(psi)) ** 2)


def gls_objective(r, rinv, psi, k):
    # For fixed Psi: Sigma = Psi^1/2 (I + V (1/w - 1) V') Psi^1/2 over the k
    # smallest eigenvalues w of Psi^1/2 R^-1 Psi^1/2.
    h = np.sqrt(psi)
    w, v = np.linalg.eigh(np.outer(h, h) * rinv)
    lam = (h[:, None] * v[:, :k]) * np.sqrt(np.maximum(1 / w[:k] - 1, 0))
    sigma = lam @ lam.T + np.diag(psi)
    e = np.eye(len(r)) - rinv @ sigma
    return 0.5 * np.trace(e @ e)


def gls_search(r, k, start):
    rinv = np.linalg.inv(r)
    theta = np.log(start)
    golden = (math.sqrt(5) - 1) / 2
    for sweep in range(400):
        before = theta.copy()
        for i in range(len(r)):
            def f(t):
                th = theta.copy()
                th[i] = t
                return gls_objective(r, rinv, np.exp(th), k)
            a, b = theta[i] - 0.5, min(theta[i] + 0.5, 0.0)
            c, d = b - golden * (b - a), a + golden * (b - a)
            for _ in range(80):
                if f(c) < f(d):
                    b = d
                else:
                    a = c
                c, d = b - golden * (b - a), a + golden * (b - a)
            theta[i] = (a + b) / 2
        if np.max(np.abs(theta - before)) < 1e-13:
            break
    psi = np.exp(theta)
    return psi, gls_objective(r, rinv, psi, k)


def mean_square_off(c):
    p = len(c)
    return (np.sum(c ** 2) - np.sum(np.diag(c) ** 2)) / (p * (p - 1))


def velicer_map(r):
    p = len(r)
    w, v = np.linalg.eigh(r)
    w, v = w[::-1], v[:, ::-1]
    out = [mean_square_off(r)]
    for m in range(1, p):
        a = v[:, :m] * np.sqrt(w[:m])
        c = r - a @ a.T
        d = np.sqrt(np.diag(c))
        out.append(mean_square_off(c / np.outer(d, d)))
    return out, w


def main():
    x = data()
    with open(os.path.join(HERE, "factor_data.csv"), "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(["x%d" % (j + 1) for j in range(P)])
        for row in x:
            out.writerow(["%.17g" % v for v in row])
    r = correlation(x)
    rows = []

    def put(key, values):
        for i, v in enumerate(np.atleast_1d(values)):
            rows.append((key, i, "%.17g" % v))

    smc_psi = 1 / np.diag(np.linalg.inv(r))
    put("smc", 1 - smc_psi)
    psi, f = ml_em(r, K)
    put("ml_unique", psi)
    put("ml_objective", f)
    psi, f = uls_ipf(r, smc_psi.copy(), K)
    put("uls_unique", psi)
    put("uls_objective", f)
    psi, f = gls_search(r, K, smc_psi.copy())
    put("gls_unique", psi)
    put("gls_objective", f)
    lam, psi = principal_axes(r, smc_psi, K)
    put("pf_unique", psi)
    put("pf_loadings_ss", np.sum(lam ** 2, axis=0))
    w, v = np.linalg.eigh(r)
    w, v = w[::-1], v[:, ::-1]
    put("pc_unique", 1 - np.sum((v[:, :K] * np.sqrt(w[:K])) ** 2, axis=1))
    m, w = velicer_map(r)
    put("map", m)
    put("map_k", int(np.argmin(m)))
    put("kaiser_k", int(np.sum(np.cumprod(w >= np.mean(w)))))
    stick = np.array([np.sum(1 / np.arange(i, P + 1)) / P for i in range(1, P + 1)])
    put("bstick_k", int(np.sum(w / np.sum(w) > stick)))
    with open(os.path.join(HERE, "factor_reference.csv"), "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(["key", "index", "value"])
        out.writerows(rows)


if __name__ == "__main__":
    main()
