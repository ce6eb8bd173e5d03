"""FMOLS (Phillips and Hansen 1990, in Hansen's 1992 notation) in numpy, the
estimator of the cointegrating regression benchmark on the same data: y on x
and a constant, x a sum of sines, the long-run covariances with the Bartlett
kernel at a fixed bandwidth. With a third argument 2, y on two such
regressors x1 and x2 and a constant, fitted once.

usage: fmols_numpy.py N BANDWIDTH [REGRESSORS]
Prints the seconds of one fit (the median of three, or the one fit of two
regressors), then the coefficients of the regressors and of the constant."""

import sys
import time

import numpy as np


def long_run(w, bandwidth):
    """Omega and the one-sided Lambda with lag 0 of the columns of w."""
    m = w.shape[0]
    g0 = w.T @ w / m
    omega = g0.copy()
    lam = g0.copy()
    for j in range(1, int(np.ceil(bandwidth))):
        weight = 1.0 - j / bandwidth
        if weight <= 0:
            break
        g = w[j:].T @ w[:-j] / m
        omega += weight * (g + g.T)
        lam += weight * g.T
    return omega, lam


def fmols(y, x, bandwidth):
    x = x.reshape(len(x), -1)
    k = x.shape[1]
    z = np.column_stack([x[1:], np.ones(len(x) - 1)])
    yr = y[1:]
    zz = z.T @ z
    b0 = np.linalg.solve(zz, z.T @ yr)
    u = yr - z @ b0
    v = np.diff(x, axis=0)
    v = v - v.mean(axis=0)
    omega, lam = long_run(np.column_stack([u, v]), bandwidth)
    a = np.linalg.solve(omega[1:, 1:], omega[1:, 0])
    yplus = yr - v @ a
    lplus = lam[1:, 0] - lam[1:, 1:] @ a
    rhs = z.T @ yplus
    rhs[:k] -= len(yr) * lplus
    b = np.linalg.solve(zz, rhs)
    w12 = omega[0, 0] - omega[0, 1:] @ a
    se = np.sqrt(np.diag(w12 * np.linalg.inv(zz)))
    return b, se


def main():
    n = int(sys.argv[1])
    bandwidth = float(sys.argv[2])
    t = np.arange(n, dtype=float)
    steps = np.sin(1.234567 * t)
    steps[0] = 0.0
    x = np.cumsum(steps)
    if len(sys.argv) > 3 and sys.argv[3] == "2":
        # The regressors and y of the two-regressor row, fitted once.
        steps2 = np.cos(0.4321 * t) + 0.3 * np.sin(2.1 * t)
        steps2[0] = 0.0
        x2 = np.cumsum(steps2)
        y = 1.0 + 2.0 * x - x2 + np.cos(0.7654321 * t)
        start = time.perf_counter()
        b, _ = fmols(y, np.column_stack([x, x2]), bandwidth)
        print(f"{time.perf_counter() - start:.6f} {b[0]:.15g} {b[1]:.15g} {b[2]:.15g}")
        return 0
    y = 1.0 + 2.0 * x + np.cos(0.7654321 * t)
    times = []
    for _ in range(3):
        start = time.perf_counter()
        b, _ = fmols(y, x, bandwidth)
        times.append(time.perf_counter() - start)
    print(f"{sorted(times)[1]:.6f} {b[0]:.15g} {b[1]:.15g}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
