#!/usr/bin/env python3
"""Writes estimation/tests/programs/_arma_forecast_reference.prg: forecasts of
regressions with ARMA errors estimated over observations 1..140 of the
fixture of make_arma_reference.py, for observations 131..150.

Computed here from the published forecast recursions, independently of the
program, at this script's own estimates (make_arma_reference.fit):
  u_t = y_t - x_t'b,  u_t = sum phi_k u_(t-l_k) + e_t + sum theta_k e_(t-l_k)
with the innovations e_t of the estimation (backcast presample) carried on
by the same recursion after the estimation sample.
Static (one step ahead): f_t = x_t'b + sum phi_k u_(t-l_k) + sum theta_k
e_(t-l_k) with actual u and e; its standard error without coefficient
uncertainty is s, the S.E. of the regression.
Dynamic from observation 131: the same with the forecast disturbances in
place of u and zero in place of e from the origin on; the standard error at
horizon h is s * sqrt(sum_(j<h) psi_j^2), psi the weights of the MA(infinity)
form, psi_0 = 1, psi_j = theta_j + sum phi_k psi_(j-l_k).
With the coefficient uncertainty the variance adds g'Vg, g the change of the
forecast by each coefficient (central differences of the recursions above,
innovations recomputed) and V = s^2 (J'J)^-1 the estimates' covariance.

Run: python3 estimation/tests/data/make_arma_forecast_reference.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_arma_reference as ref  # noqa: E402

ESTIMATED = 140
ORIGIN = 130  # zero-based: observation 131
Y, X = ref.y[:], ref.x[:]


def split(beta, spec):
    pos = 2
    out = {}
    for word in ("ar", "sar", "ma", "sma"):
        out[word] = [(l, beta[pos + i]) for i, l in enumerate(spec[word])]
        pos += len(spec[word])
    return ref.expand(out["ar"], out["sar"], -1), ref.expand(out["ma"], out["sma"], +1)


def forecasts(beta, spec):
    phi, theta = split(beta, spec)
    first = max(spec["ar"] + [0]) + max(spec["sar"] + [0])
    ref.N, ref.y, ref.x = ESTIMATED, Y[:ESTIMATED], X[:ESTIMATED]
    e_est = ref.innovations(beta, spec, first)
    ref.N, ref.y, ref.x = len(Y), Y, X
    n = len(Y)
    u = [Y[t] - beta[0] - beta[1] * X[t] for t in range(n)]
    e = {first + i: v for i, v in enumerate(e_est)}
    # After the estimation sample the innovations follow from the data.
    for t in range(ESTIMATED, n):
        v = u[t] - sum(c * u[t - l] for l, c in phi)
        e[t] = v - sum(c * e[t - l] for l, c in theta)
    static = [beta[0] + beta[1] * X[t] + sum(c * u[t - l] for l, c in phi) + sum(c * e[t - l] for l, c in theta)
              for t in range(ORIGIN, n)]
    uf = {}
    dynamic = []
    for t in range(ORIGIN, n):
        d = sum(c * (uf[t - l] if t - l >= ORIGIN else u[t - l]) for l, c in phi)
        d += sum(c * e[t - l] for l, c in theta if t - l < ORIGIN)
        uf[t] = d
        dynamic.append(beta[0] + beta[1] * X[t] + d)
    h = n - ORIGIN
    psi = [1.0] + [0.0] * (h - 1)
    for j in range(1, h):
        psi[j] = sum(c for l, c in theta if l == j) + sum(c * psi[j - l] for l, c in phi if l <= j)
    return static, dynamic, psi


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, "..", "programs", "_arma_forecast_reference.prg")
    lines = [
        "' The ARMA forecast fixture of make_arma_forecast_reference.py (written by",
        "' it): estimates over 1..140, static and dynamic forecasts over 131..150",
        "' with the standard errors without coefficient uncertainty.",
    ]
    for case, terms, spec in ref.CASES:
        if case not in ("arma11", "ar12", "seasonal"):
            continue
        k = 2 + sum(len(spec[w]) for w in ("ar", "sar", "ma", "sma"))
        ref.N, ref.y, ref.x = ESTIMATED, Y[:ESTIMATED], X[:ESTIMATED]
        beta, _, ssr, nobs = ref.fit(spec, [1.0, 0.5] + [0.1] * (k - 2))
        s = math.sqrt(ssr / (nobs - k))
        static, dynamic, psi = forecasts(beta, spec)
        lines.append("' %s: ls y %s over 1 140" % (case, terms))
        lines.append("vector(20) ref_%s_fit" % case)
        lines.append("ref_%s_fit.fill %s" % (case, ", ".join("%.15g" % v for v in static)))
        lines.append("vector(20) ref_%s_dyn" % case)
        lines.append("ref_%s_dyn.fill %s" % (case, ", ".join("%.15g" % v for v in dynamic)))
        acc, ses = 0.0, []
        for p in psi:
            acc += p * p
            ses.append(s * math.sqrt(acc))
        ref.N, ref.y, ref.x = ESTIMATED, Y[:ESTIMATED], X[:ESTIMATED]
        first = max(spec["ar"] + [0]) + max(spec["sar"] + [0])
        J = ref.jacobian(beta, spec, first)
        A = [[sum(a * b for a, b in zip(J[i], J[j])) for j in range(k)] for i in range(k)]
        V = [[s * s * c for c in row] for row in ref.inverse(A)]
        grads = []
        for j in range(k):
            h = 1e-5 * max(1.0, abs(beta[j]))
            up, dn = beta[:], beta[:]
            up[j] += h
            dn[j] -= h
            fu, fd = forecasts(up, spec), forecasts(dn, spec)
            grads.append([[(a - b) / (2 * h) for a, b in zip(fu[m], fd[m])] for m in (0, 1)])
        for m, name, base in ((0, "fitcse", [s] * len(ses)), (1, "dyncse", ses)):
            out = []
            for t in range(len(base)):
                g = [grads[j][m][t] for j in range(k)]
                qv = sum(g[i] * V[i][j] * g[j] for i in range(k) for j in range(k))
                out.append(math.sqrt(base[t] ** 2 + qv))
            lines.append("vector(20) ref_%s_%s" % (case, name))
            lines.append("ref_%s_%s.fill %s" % (case, name, ", ".join("%.15g" % v for v in out)))
        lines.append("vector(20) ref_%s_dynse" % case)
        lines.append("ref_%s_dynse.fill %s" % (case, ", ".join("%.15g" % v for v in ses)))
        lines.append("scalar ref_%s_s = %.15g" % (case, s))
    with open(target, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
