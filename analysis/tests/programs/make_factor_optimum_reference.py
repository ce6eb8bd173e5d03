#!/usr/bin/env python3
"""Reference optima of the iterative factor methods for factor_optimum.prg,
written to _factor_optimum_reference.prg beside this script.

Data (data/ beside this script, written once from R's datasets package):
harman74.csv is Harman74.cor$cov, the 24 x 24 correlation matrix of
Holzinger and Swineford's 145 pupils; attitude.csv is attitude, 30
departments' ratings of 7 items, whose correlation matrix is used.

Each optimum is found here independently of the program:
- ML: scipy's BFGS on the discrepancy F(psi) = ln|Sigma| + tr(Sigma^-1 S)
  - ln|S| - p over the log-uniquenesses, Sigma = L L' + Psi with the best
  L for Psi (the k largest eigenpairs of Psi^-1/2 S Psi^-1/2), from the
  numerical gradient first and then Newton steps on the stationarity
  condition diag(Sigma) = diag(S) solved by scipy's root finder to 1e-13.
- ULS: scipy's BFGS on 0.5 tr((S - L L' - Psi)^2) with L the k leading
  eigenpairs of S - Psi, then the fixed point of the principal-factor map.
- IPF: the principal-factor map psi <- diag(S - L L') (L from S - Psi)
  iterated until no uniqueness changes by more than 1e-13.

Loadings are ordered by decreasing column sums of squares, each column
reflected to a non-negative sum, as the program prints them.

Run: python3 make_factor_optimum_reference.py
"""
import csv
import os

import numpy as np
from scipy import optimize

HERE = os.path.dirname(os.path.abspath(__file__))


def read_csv(name):
    with open(os.path.join(HERE, "data", name)) as f:
        rows = list(csv.reader(f))
    return rows[0], np.array([[float(x) for x in r] for r in rows[1:]])


def ordered(loadings):
    order = np.argsort(-np.sum(loadings**2, axis=0), kind="stable")
    lam = loadings[:, order]
    for j in range(lam.shape[1]):
        if lam[:, j].sum() < 0:
            lam[:, j] = -lam[:, j]
    return lam


def ml_loadings(s, psi, k):
    root = np.sqrt(psi)
    w, v = np.linalg.eigh(s / np.outer(root, root))
    w, v = w[::-1][:k], v[:, ::-1][:, :k]
    return root[:, None] * v * np.sqrt(np.maximum(w - 1.0, 0.0))


def ml_discrepancy(theta, s, k):
    psi = np.exp(theta)
    lam = ml_loadings(s, psi, k)
    sigma = lam @ lam.T + np.diag(psi)
    _, logdet = np.linalg.slogdet(sigma)
    _, logdet_s = np.linalg.slogdet(s)
    return logdet + np.trace(np.linalg.solve(sigma, s)) - logdet_s - s.shape[0]


def principal_factor_map(s, psi, k):
    w, v = np.linalg.eigh(s - np.diag(psi))
    w, v = w[::-1][:k], v[:, ::-1][:, :k]
    lam = v * np.sqrt(np.maximum(w, 0.0))
    return np.diag(s) - np.sum(lam**2, axis=1), lam


def uls_discrepancy(psi, s, k):
    _, lam = principal_factor_map(s, psi, k)
    r = s - lam @ lam.T - np.diag(psi)
    return 0.5 * np.sum(r * r)


def smc(s):
    return 1.0 / np.diag(np.linalg.inv(s))


def ml_optimum(s, k):
    theta = np.log(smc(s))
    first = optimize.minimize(ml_discrepancy, theta, args=(s, k), method="BFGS", options={"gtol": 1e-10})

    def stationarity(t):
        psi = np.exp(t)
        lam = ml_loadings(s, psi, k)
        return np.sum(lam**2, axis=1) + psi - np.diag(s)

    polished = optimize.root(stationarity, first.x, method="hybr", tol=1e-14)
    psi = np.exp(polished.x)
    assert np.max(np.abs(stationarity(polished.x))) < 1e-12
    assert ml_discrepancy(polished.x, s, k) <= first.fun + 1e-12
    return psi, ordered(ml_loadings(s, psi, k))


def ipf_fixed_point(s, k, psi=None):
    psi = smc(s) if psi is None else psi
    for _ in range(200000):
        new, _ = principal_factor_map(s, psi, k)
        change = np.max(np.abs(new - psi))
        psi = new
        if change < 1e-13:
            break
    else:
        raise RuntimeError("the principal-factor map did not settle")
    _, lam = principal_factor_map(s, psi, k)
    return psi, ordered(lam)


def uls_optimum(s, k):
    first = optimize.minimize(uls_discrepancy, smc(s), args=(s, k), method="BFGS", options={"gtol": 1e-10})
    psi, lam = ipf_fixed_point(s, k, first.x)
    assert uls_discrepancy(psi, s, k) <= first.fun + 1e-12
    return psi, lam


def fill(name, values):
    flat = ", ".join("%.12f" % x for x in np.ravel(values))
    if values.ndim == 1:
        return "vector(%d) %s\n%s.fill %s" % (values.shape[0], name, name, flat)
    return "matrix(%d, %d) %s\n%s.fill(b=r) %s" % (values.shape + (name, name, flat))


def main():
    _, harman = read_csv("harman74.csv")
    names, attitude = read_csv("attitude.csv")
    attitude_r = np.corrcoef(attitude, rowvar=False)
    out = [
        "' The Harman74 correlation matrix and the optima of the factor methods on",
        "' it and on the attitude data, written by make_factor_optimum_reference.py.",
        "sym(24) hs",
        "matrix(24, 24) hs_full",
        "hs_full.fill(b=r) " + ", ".join("%.3f" % x for x in np.ravel(harman)),
        "hs = @implode(hs_full)",
        "delete hs_full",
    ]
    psi, lam = ml_optimum(harman, 4)
    out += [fill("ml_unique", psi), fill("ml_loadings", lam)]
    psi, lam = uls_optimum(harman, 4)
    out += [fill("uls_unique", psi), fill("uls_loadings", lam)]
    psi, lam = ipf_fixed_point(harman, 4)
    out += [fill("ipf_unique", psi), fill("ipf_loadings", lam)]
    psi, lam = ml_optimum(attitude_r, 2)
    out += [fill("att_ml_unique", psi), fill("att_ml_loadings", lam)]
    with open(os.path.join(HERE, "_factor_optimum_reference.prg"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
