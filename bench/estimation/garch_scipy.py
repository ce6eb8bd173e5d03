"""The peer of the GARCH(1,1) benchmark: the same likelihood as the
program's ARCH(1,1) with a constant mean, written out with numpy and
scipy and maximised by scipy.optimize.minimize (BFGS), then its Hessian by
central differences of the log likelihood for the covariance, as the
estimator reports one. The variance starts at the backcast of the squared
residuals (weight 0.7, from the end of the sample towards its start,
seeded with their mean), which stands for both the presample variance and
the presample squared residual.

Prints the seconds of the fit with its Hessian, the log likelihood, the
four coefficients (c, omega, alpha, beta) and their standard errors.

Usage: garch_scipy.py FILE.csv (a header line, then one value a line)
"""
import sys
import time

import numpy as np
from scipy import optimize, signal

LAMBDA = 0.7


def backcast(e):
    e2 = e * e
    v = e2.mean()
    # v_T = sigma2, then v = (1 - l) e_t^2 + l v from the last t to the first.
    weights = LAMBDA ** np.arange(e2.size)
    return LAMBDA ** e2.size * v + (1.0 - LAMBDA) * np.dot(weights, e2)


def loglik(theta, y):
    c, omega, alpha, beta = theta
    if omega <= 0 or alpha < 0 or beta < 0:
        return -np.inf
    e = y - c
    v0 = backcast(e)
    e2 = e * e
    lagged = np.concatenate(([v0], e2[:-1]))
    drive = omega + alpha * lagged
    h, _ = signal.lfilter([1.0], [1.0, -beta], drive, zi=[beta * v0])
    if np.any(h <= 0):
        return -np.inf
    return -0.5 * (e.size * np.log(2 * np.pi) + np.sum(np.log(h) + e2 / h))


def hessian(f, x):
    k = x.size
    h = 1e-4 * np.maximum(np.abs(x), 1e-2)
    out = np.empty((k, k))
    for i in range(k):
        for j in range(i, k):
            def at(si, sj):
                z = x.copy()
                z[i] += si * h[i]
                z[j] += sj * h[j]
                return f(z)
            out[i, j] = (at(1, 1) - at(1, -1) - at(-1, 1) + at(-1, -1)) / (4 * h[i] * h[j])
            out[j, i] = out[i, j]
    return out


def main():
    y = np.loadtxt(sys.argv[1], skiprows=1)
    start = time.perf_counter()
    e = y - y.mean()
    theta0 = np.array([y.mean(), 0.05 * e.var(), 0.05, 0.9])
    negative = lambda t: -loglik(t, y)
    fit = optimize.minimize(negative, theta0, method="BFGS", options={"gtol": 1e-6, "maxiter": 500})
    theta = fit.x
    covariance = np.linalg.inv(-hessian(lambda t: loglik(t, y), theta))
    seconds = time.perf_counter() - start
    se = np.sqrt(np.diag(covariance))
    print(seconds, loglik(theta, y), *theta, *se)


if __name__ == "__main__":
    main()
