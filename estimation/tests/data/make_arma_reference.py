#!/usr/bin/env python3
"""Writes estimation/tests/programs/_arma_reference.prg: a regression with
ARMA(1,1) errors (n = 150) and reference estimates of least squares with ARMA
errors for several term sets.

The reference is computed here from the published definitions, independently
of the program: the innovations of u_t = y_t - x_t'b through the AR filter
v_t = u_t - sum phi_k u_(t-l_k) (seasonal factors multiplied out) and the MA
recursion e_t = v_t - sum theta_k e_(t-l_k), whose presample innovations come
from the backcast recursion (a backward pass b_t = v_t - sum theta_k b_(t+l_k)
with zeros after the end, w_k = sum theta_j b_(k+l_j) for the presample, then
e_j = w_j - sum theta_k e_(j-l_k)); without MA terms the sum of squares is the
conditional one (R's arima(..., method = "CSS")). The sum of squares is
minimised by Levenberg-Marquardt on a central-difference Jacobian, iterated to
a relative change of 1e-13; the standard errors are s^2 (J'J)^-1 at the
optimum with s^2 = SSR / (n - k).

Run: python3 estimation/tests/data/make_arma_reference.py
"""
import math
import os

N = 150


def lcg_normals(n, seed):
    state = seed
    out = []

    def uniform():
        nonlocal state
        state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return ((state >> 11) + 0.5) / float(1 << 53)

    while len(out) < n:
        a, b = uniform(), uniform()
        r = math.sqrt(-2.0 * math.log(a))
        out.append(r * math.cos(2 * math.pi * b))
        out.append(r * math.sin(2 * math.pi * b))
    return out[:n]


def rounded(values):
    return [float("%.6f" % v) for v in values]


e = lcg_normals(N + 1, 20261219)
x = rounded(lcg_normals(N, 77))
u = [0.0] * N
u[0] = e[1]
for t in range(1, N):
    u[t] = 0.6 * u[t - 1] + e[t + 1] + 0.3 * e[t]
y = rounded([1.0 + 0.5 * x[t] + u[t] for t in range(N)])


def expand(plain, seasonal, sign):
    """Expanded (lag, coefficient) pairs of (1 + s sum a B^l)(1 + s sum c B^L)
    written as 1 + s sum phi_k B^k: plain, seasonal, then the cross terms."""
    terms = list(plain) + list(seasonal)
    for (L, c) in seasonal:
        for (l, a) in plain:
            terms.append((l + L, -a * c if sign < 0 else a * c))
    return terms


def innovations(beta, spec, first):
    nreg = 2
    b0, b1 = beta[0], beta[1]
    pos = nreg
    ar = [(l, beta[pos + i]) for i, l in enumerate(spec["ar"])]
    pos += len(ar)
    sar = [(l, beta[pos + i]) for i, l in enumerate(spec["sar"])]
    pos += len(sar)
    ma = [(l, beta[pos + i]) for i, l in enumerate(spec["ma"])]
    pos += len(ma)
    sma = [(l, beta[pos + i]) for i, l in enumerate(spec["sma"])]
    phi = expand(ar, sar, -1)
    theta = expand(ma, sma, +1)
    uu = [y[t] - b0 - b1 * x[t] for t in range(N)]
    v = [uu[t] - sum(c * uu[t - l] for l, c in phi) for t in range(first, N)]
    n = len(v)
    if not theta:
        return v
    q = max(l for l, _ in theta)
    back = [0.0] * (n + q)
    for t in range(n - 1, -1, -1):
        back[t] = v[t] - sum(c * back[t + l] for l, c in theta if t + l < n + q)
    pre = {}
    w = {k: sum(c * back[k + l] for l, c in theta if k + l >= 0) for k in range(-1, -q - 1, -1)}
    for j in range(-q, 0):
        pre[j] = w[j] - sum(c * pre[j - l] for l, c in theta if j - l >= -q)
    out = []
    for t in range(n):
        val = v[t]
        for l, c in theta:
            val -= c * (out[t - l] if t - l >= 0 else pre[t - l])
        out.append(val)
    return out


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for k in range(c, n + 1):
                    m[r][k] -= f * m[c][k]
    return [m[i][n] / m[i][i] for i in range(n)]


def inverse(a):
    n = len(a)
    cols = [solve(a, [1.0 if i == j else 0.0 for i in range(n)]) for j in range(n)]
    return [[cols[j][i] for j in range(n)] for i in range(n)]


def jacobian(beta, spec, first):
    cols = []
    for i in range(len(beta)):
        h = 1e-6 * max(1.0, abs(beta[i]))
        up = beta[:]
        dn = beta[:]
        up[i] += h
        dn[i] -= h
        eu = innovations(up, spec, first)
        ed = innovations(dn, spec, first)
        cols.append([-(a - b) / (2 * h) for a, b in zip(eu, ed)])
    return cols


def fit(spec, start):
    first = max(spec["ar"] + [0]) + max(spec["sar"] + [0])
    beta = start[:]
    lam = 1e-3
    ssr = sum(v * v for v in innovations(beta, spec, first))
    for _ in range(500):
        e_ = innovations(beta, spec, first)
        J = jacobian(beta, spec, first)
        k = len(beta)
        A = [[sum(a * b for a, b in zip(J[i], J[j])) for j in range(k)] for i in range(k)]
        g = [sum(a * b for a, b in zip(J[i], e_)) for i in range(k)]
        while True:
            D = [[A[i][j] * (1 + lam if i == j else 1) for j in range(k)] for i in range(k)]
            step = solve(D, g)
            trial = [b + s for b, s in zip(beta, step)]
            tssr = sum(v * v for v in innovations(trial, spec, first))
            if tssr <= ssr:
                lam = max(lam / 10, 1e-12)
                break
            lam *= 10
            if lam > 1e12:
                step = [0.0] * k
                trial = beta
                tssr = ssr
                break
        change = max(abs(s) / max(1.0, abs(b)) for s, b in zip(step, beta))
        beta, ssr = trial, tssr
        if change < 1e-13:
            break
    e_ = innovations(beta, spec, first)
    n = len(e_)
    J = jacobian(beta, spec, first)
    k = len(beta)
    A = [[sum(a * b for a, b in zip(J[i], J[j])) for j in range(k)] for i in range(k)]
    V = inverse(A)
    s2 = ssr / (n - k)
    return beta, [math.sqrt(s2 * V[i][i]) for i in range(k)], ssr, n


CASES = [
    ("arma11", "c x ar(1) ma(1)", {"ar": [1], "sar": [], "ma": [1], "sma": []}),
    ("ar1", "c x ar(1)", {"ar": [1], "sar": [], "ma": [], "sma": []}),
    ("ar12", "c x ar(1) ar(2)", {"ar": [1, 2], "sar": [], "ma": [], "sma": []}),
    ("ma2", "c x ma(1) ma(2)", {"ar": [], "sar": [], "ma": [1, 2], "sma": []}),
    ("seasonal", "c x ar(1) sar(4) ma(1) sma(4)", {"ar": [1], "sar": [4], "ma": [1], "sma": [4]}),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, "..", "programs", "_arma_reference.prg")
    lines = [
        "' The ARMA fixture of make_arma_reference.py (written by it): a regression",
        "' with ARMA(1,1) errors as series, and the script's least-squares-with-ARMA",
        "' estimates, standard errors and sums of squares as scalars.",
        "wfcreate u %d" % N,
    ]
    for name, values in (("y", y), ("x", x)):
        lines.append("vector(%d) v_%s" % (N, name))
        for i in range(0, N, 50):
            chunk = ", ".join("%.6f" % v for v in values[i:i + 50])
            lines.append("v_%s.fill(o=%d) %s" % (name, i + 1, chunk))
        lines.append("mtos(v_%s, %s)" % (name, name))
    for case, terms, spec in CASES:
        k = 2 + sum(len(spec[w]) for w in ("ar", "sar", "ma", "sma"))
        start = [1.0, 0.5] + [0.1] * (k - 2)
        beta, se, ssr, n = fit(spec, start)
        lines.append("' %s: ls y %s" % (case, terms))
        for i, (b, s) in enumerate(zip(beta, se)):
            lines.append("scalar ref_%s_coef%d = %.15g" % (case, i + 1, b))
            lines.append("scalar ref_%s_se%d = %.15g" % (case, i + 1, s))
        lines.append("scalar ref_%s_ssr = %.15g" % (case, ssr))
        lines.append("scalar ref_%s_n = %d" % (case, n))
    with open(target, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
