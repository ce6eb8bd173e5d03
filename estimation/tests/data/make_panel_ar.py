#!/usr/bin/env python3
"""Reference values for the panel AR program est_panel_ar.prg.

Reads the Grunfeld panel of estimation/tests/programs/_panel_grunfeld.prg
(10 firms x 20 years) and fits, in plain Python on the dense stacked model,

    u_it = (y_it - a_i - x_it'b) - sum_j rho_j (y_i,t-j - a_i - x_i,t-j'b)

over the observations with every lag inside the firm, by Gauss-Newton on
the full Jacobian with one dummy per firm (a_i = c + d_i, sum d_i = 0, the
effects reported about the constant). The AR(1) fits are checked by a
second method in the script itself: the sum of squares concentrated on rho
(least squares of the filtered data with firm dummies for fixed rho),
minimised by golden-section search.

Standard errors are s^2 (J'J)^-1 with s^2 = SSR / (n - k - effects).

Writes estimation/tests/programs/_panel_ar_reference.prg.
"""

import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "..", "programs")


def read_page():
    values = {"inv": {}, "value": {}, "capital": {}}
    with open(os.path.join(PROGRAMS, "_panel_grunfeld.prg")) as f:
        for line in f:
            m = re.match(r"(inv|value|capital)\((\d+)\) = (\S+)", line.strip())
            if m:
                values[m.group(1)][int(m.group(2))] = float(m.group(3))
    n = len(values["inv"])
    return [[values[k][i] for i in range(1, n + 1)] for k in ("inv", "value", "capital")]


def solve(a, b):
    n = len(a)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c and m[r][c] != 0.0:
                f = m[r][c] / m[c][c]
                for j in range(c, n + 1):
                    m[r][j] -= f * m[c][j]
    return [m[i][n] / m[i][i] for i in range(n)]


def inverse(a):
    n = len(a)
    cols = [solve(a, [1.0 if i == j else 0.0 for i in range(n)]) for j in range(n)]
    return [[cols[j][i] for j in range(n)] for i in range(n)]


FIRMS, YEARS = 10, 20


def rows_with_lags(p):
    return [(i, t) for i in range(FIRMS) for t in range(p, YEARS)]


def model(theta, data, lags, effects):
    """Residuals u and their Jacobian du/dtheta. theta = c, b1, b2,
    rho_1..rho_p, then d_1..d_(N-1) when effects (d_N = -sum)."""
    y, x1, x2 = data
    p = len(lags)
    c, b1, b2 = theta[0:3]
    rho = theta[3:3 + p]
    d = list(theta[3 + p:]) if effects else []
    if effects:
        d.append(-sum(d))
    u, jac = [], []
    for i, t in rows_with_lags(max(lags)):
        def obs(s):
            return i * YEARS + s

        def e(s):
            a = c + (d[i] if effects else 0.0)
            return y[obs(s)] - a - b1 * x1[obs(s)] - b2 * x2[obs(s)]

        ut = e(t) - sum(r * e(t - l) for r, l in zip(rho, lags))
        row = [0.0] * len(theta)
        # d u / d c and d u / d d_i: -(1 - sum rho)
        lead = -(1.0 - sum(rho))
        row[0] = lead
        row[1] = -(x1[obs(t)] - sum(r * x1[obs(t - l)] for r, l in zip(rho, lags)))
        row[2] = -(x2[obs(t)] - sum(r * x2[obs(t - l)] for r, l in zip(rho, lags)))
        for j, l in enumerate(lags):
            row[3 + j] = -e(t - l)
        if effects:
            if i < FIRMS - 1:
                row[3 + p + i] = lead
            else:
                for q in range(FIRMS - 1):
                    row[3 + p + q] = -lead
        u.append(ut)
        jac.append(row)
    return u, jac


def gauss_newton(data, lags, effects):
    k = 3 + len(lags) + (FIRMS - 1 if effects else 0)
    theta = [0.0] * k
    for _ in range(200):
        u, j = model(theta, data, lags, effects)
        jtj = [[sum(r[a] * r[b] for r in j) for b in range(k)] for a in range(k)]
        jtu = [sum(r[a] * ui for r, ui in zip(j, u)) for a in range(k)]
        step = solve(jtj, [-v for v in jtu])
        theta = [a + s for a, s in zip(theta, step)]
        if max(abs(s) / max(abs(a), 1e-3) for s, a in zip(step, theta)) < 1e-13:
            break
    u, j = model(theta, data, lags, effects)
    ssr = sum(v * v for v in u)
    n = len(u)
    s2 = ssr / (n - k)
    jtj = [[sum(r[a] * r[b] for r in j) for b in range(k)] for a in range(k)]
    cov = inverse(jtj)
    se = [math.sqrt(s2 * cov[a][a]) for a in range(k)]
    return theta, se, ssr, n


def concentrated_ar1(data, effects):
    y, x1, x2 = data

    def fit(rho):
        rows = rows_with_lags(1)
        k = 2 + (FIRMS if effects else 1)
        xs, ys = [], []
        for i, t in rows:
            o = i * YEARS + t
            row = [x1[o] - rho * x1[o - 1], x2[o] - rho * x2[o - 1]]
            dummies = [0.0] * (FIRMS if effects else 1)
            dummies[i if effects else 0] = 1.0 - rho
            xs.append(row + dummies)
            ys.append(y[o] - rho * y[o - 1])
        xtx = [[sum(r[a] * r[b] for r in xs) for b in range(k)] for a in range(k)]
        xty = [sum(r[a] * v for r, v in zip(xs, ys)) for a in range(k)]
        b = solve(xtx, xty)
        ssr = sum((v - sum(r[a] * b[a] for a in range(k))) ** 2 for r, v in zip(xs, ys))
        return ssr, b

    lo, hi = -0.99, 0.99
    g = (math.sqrt(5) - 1) / 2
    a, b = hi - g * (hi - lo), lo + g * (hi - lo)
    fa, fb = fit(a)[0], fit(b)[0]
    for _ in range(200):
        if fa < fb:
            hi, b, fb = b, a, fa
            a = hi - g * (hi - lo)
            fa = fit(a)[0]
        else:
            lo, a, fa = a, b, fb
            b = lo + g * (hi - lo)
            fb = fit(b)[0]
    rho = (lo + hi) / 2
    ssr, coef = fit(rho)
    intercepts = coef[2:]
    return rho, coef[0], coef[1], sum(intercepts) / len(intercepts), ssr


def main():
    data = read_page()
    out = ["' Written by estimation/tests/data/make_panel_ar.py: Gauss-Newton on the",
           "' dense AR-filtered Grunfeld model with firm dummies."]
    cases = [("p1", [1], False), ("f1", [1], True), ("f12", [1, 2], True)]
    for name, lags, effects in cases:
        theta, se, ssr, n = gauss_newton(data, lags, effects)
        if len(lags) == 1:
            rho, b1, b2, c, ssr2 = concentrated_ar1(data, effects)
            for got, want in ((theta[3], rho), (theta[1], b1), (theta[2], b2), (theta[0], c), (ssr, ssr2)):
                assert abs(got - want) <= 1e-6 * max(1.0, abs(want)), (name, got, want)
        k = 3 + len(lags)
        for j in range(k):
            out.append("scalar ref_ar_%s_b%d = %.15g" % (name, j + 1, theta[j]))
            out.append("scalar ref_ar_%s_se%d = %.15g" % (name, j + 1, se[j]))
        out.append("scalar ref_ar_%s_ssr = %.15g" % (name, ssr))
        out.append("scalar ref_ar_%s_n = %d" % (name, n))
        if effects:
            d = list(theta[k:])
            d.append(-sum(d))
            out.append("scalar ref_ar_%s_fx1 = %.15g" % (name, d[0]))
            out.append("scalar ref_ar_%s_fx10 = %.15g" % (name, d[-1]))
    with open(os.path.join(PROGRAMS, "_panel_ar_reference.prg"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
