#!/usr/bin/env python3
"""Reference values of the multivariate ARCH numerics, written here so that
the tests compare against computations independent of the engine:

- densities.csv: scipy.stats.multivariate_normal.logpdf and
  scipy.stats.multivariate_t.logpdf (shape matrix r*S) at random points for
  n = 1, 2 and 4;
- special.csv: scipy.special.gammaln and scipy.special.digamma over
  (1e-8, 1e6);
- recursion_{ccc,vech,bekk}.csv: conditional covariance paths of 200
  observations from a numpy implementation of the recursions written from
  their definitions (the BEKK one in its matrix form diag(a) X diag(a)).

Run with the system python3 (python3-scipy): python3 make_arch_references.py
"""
import numpy as np
from scipy import special, stats

rng = np.random.default_rng(20240611)


def packed(m):
    n = m.shape[0]
    return [m[r, c] for c in range(n) for r in range(c, n)]


def spd(n):
    a = rng.normal(size=(n, n))
    return a @ a.T / n + np.diag(rng.uniform(0.5, 1.5, n))


def write_densities():
    with open("densities.csv", "w") as f:
        f.write("# n,nu,r,normal,student,e...,S packed...\n")
        for n in (1, 2, 4):
            for _ in range(6):
                s = spd(n)
                e = rng.normal(size=n) * 1.5
                nu = rng.uniform(2.5, 30.0)
                r = rng.uniform(0.5, 1.5)
                normal = stats.multivariate_normal.logpdf(e, mean=np.zeros(n), cov=s)
                student = stats.multivariate_t.logpdf(e, loc=np.zeros(n), shape=r * s, df=nu)
                row = [n, nu, r, normal, student] + list(e) + packed(s)
                f.write(",".join(repr(float(x)) for x in row) + "\n")


def write_special():
    xs = np.concatenate([np.geomspace(1e-8, 1e6, 120), [0.5, 0.6796875, 1.0, 1.5, 2.0, 3.0, 4.0, 12.0]])
    with open("special.csv", "w") as f:
        f.write("# x,gammaln,digamma\n")
        for x in xs:
            f.write(f"{x!r},{special.gammaln(x)!r},{special.digamma(x)!r}\n")


T = 200
N = 2


def sample_inputs():
    e = rng.normal(size=(T, N)) * np.array([1.0, 1.4])
    z = rng.uniform(0.0, 1.0, size=T)
    p = np.array([[1.1, 0.3], [0.3, 1.8]])
    return e, z, p


def write_recursion(name, text, free, paths, e, z, p):
    with open(f"recursion_{name}.csv", "w") as f:
        f.write(f"# {text}\n")
        f.write("free," + ",".join(repr(float(x)) for x in free) + "\n")
        f.write("presample," + ",".join(repr(float(x)) for x in packed(p)) + "\n")
        for t in range(T):
            h = paths[t]
            row = list(e[t]) + [z[t]] + packed(h)
            f.write(",".join(repr(float(x)) for x in row) + "\n")


def ccc(e, z, p):
    # Per equation: omega, ARCH 1, ARCH 2, TARCH 1, GARCH 1, exogenous; then rho.
    coefs = [[0.10, 0.08, 0.05, 0.06, 0.70, 0.15], [0.20, 0.10, 0.02, 0.04, 0.65, -0.05]]
    rho = 0.35
    hist = []
    for t in range(T):
        h = np.zeros((N, N))
        for i in range(N):
            w, a1, a2, g1, b1, d = coefs[i]
            v = w
            for k, a in ((1, a1), (2, a2)):
                v += a * (p[i, i] if t - k < 0 else e[t - k, i] ** 2)
            if t - 1 >= 0 and e[t - 1, i] < 0:
                v += g1 * e[t - 1, i] ** 2
            v += b1 * (p[i, i] if t - 1 < 0 else hist[t - 1][i, i])
            v += d * z[t]
            h[i, i] = v
        h[1, 0] = h[0, 1] = rho * np.sqrt(h[0, 0]) * np.sqrt(h[1, 1])
        hist.append(h)
    free = [x for c in coefs for x in c] + [rho]
    return free, hist


def vech_like(e, z, p, c, a, d, b, x):
    hist = []
    for t in range(T):
        h = c.copy()
        for k, m in enumerate(a, start=1):
            h += m * (p if t - k < 0 else np.outer(e[t - k], e[t - k]))
        for k, m in enumerate(d, start=1):
            if t - k >= 0:
                f = np.minimum(e[t - k], 0.0)
                h += m * np.outer(f, f)
        for k, m in enumerate(b, start=1):
            h += m * (p if t - k < 0 else hist[t - k])
        h += z[t] * x
        hist.append(h)
    return hist


def vech(e, z, p):
    # Indefinite constant, ARCH 1 and 2 indefinite, TARCH 1 diagonal, GARCH 1
    # scalar, exogenous scalar.
    c = np.array([[0.10, 0.03], [0.03, 0.20]])
    a1 = np.array([[0.08, 0.05], [0.05, 0.10]])
    a2 = np.array([[0.04, 0.01], [0.01, 0.02]])
    d1 = np.diag([0.05, 0.03])
    b1 = 0.7
    x = 0.12
    hist = vech_like(e, z, p, c, [a1, a2], [d1], [b1 * np.ones((2, 2))], x * np.ones((2, 2)))
    free = packed(c) + packed(a1) + packed(a2) + [0.05, 0.03] + [b1] + [x]
    return free, hist


def bekk(e, z, p):
    # Full-rank constant L L', rank-one ARCH 1 and 2, TARCH 1 and GARCH 1,
    # rank-one exogenous: H = L L' + sum diag(a) E diag(a) + ... + z x x'.
    lower = np.array([[0.30, 0.0], [0.05, 0.40]])
    a1, a2, d1, b1, x = (np.array(v) for v in ([0.28, 0.30], [0.15, 0.10], [0.20, 0.18], [0.83, 0.80], [0.3, 0.2]))
    hist = []
    for t in range(T):
        h = lower @ lower.T
        for k, a in ((1, a1), (2, a2)):
            m = p if t - k < 0 else np.outer(e[t - k], e[t - k])
            h += np.diag(a) @ m @ np.diag(a)
        if t >= 1:
            f = np.minimum(e[t - 1], 0.0)
            h += np.diag(d1) @ np.outer(f, f) @ np.diag(d1)
        h += np.diag(b1) @ (p if t < 1 else hist[t - 1]) @ np.diag(b1)
        h += z[t] * np.outer(x, x)
        hist.append(h)
    free = packed(lower) + list(a1) + list(a2) + list(d1) + list(b1) + list(x)
    return free, hist


def main():
    write_densities()
    write_special()
    e, z, p = sample_inputs()
    write_recursion("ccc", "@CCC C ARCH(1) ARCH(2) TARCH(1) GARCH(1) EXOG(Z)", *ccc(e, z, p), e, z, p)
    write_recursion("vech", "@DIAGVECH C(INDEF) ARCH(1,INDEF) ARCH(2,INDEF) TARCH(1,DIAG) GARCH(1,SCALAR) "
                    "EXOG(Z,SCALAR)", *vech(e, z, p), e, z, p)
    write_recursion("bekk", "@DIAGBEKK C(FULLRANK) ARCH(1) ARCH(2) TARCH(1) GARCH(1) EXOG(Z)", *bekk(e, z, p),
                    e, z, p)


if __name__ == "__main__":
    main()
