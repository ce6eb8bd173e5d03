#!/usr/bin/env python3
"""Reference values for the pool AR program pool_ar.prg.

The Grunfeld data of make_panel_ar.py (10 firms x 20 years), fitted in
plain Python on the dense stacked model

    u_it = e_it - sum_j rho_j e_i,t-j - sum_m rho_im e_i,t-m,
    e_it = y_it - a_i - x_it'b,

with common AR coefficients rho_j and member-specific ones rho_im, over the
observations with every lag inside the firm, by Gauss-Newton on the full
Jacobian (a_i = c + d_i with sum d_i = 0 under fixed effects, else a_i = c).
The common AR(1) and fixed-effects AR(1) cases are the panel program's
models and must reproduce make_panel_ar.py's estimates (asserted here).
The member-specific AR(1) case is checked by a second method: for fixed b
each firm's rho is the least-squares slope of e_t on e_t-1, so at the
optimum every firm's rho must equal that slope.

Standard errors are s^2 (J'J)^-1 with s^2 = SSR / (n - k - effects).

Writes estimation/tests/programs/_pool_ar_reference.prg.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_panel_ar as pa  # noqa: E402

FIRMS, YEARS = pa.FIRMS, pa.YEARS


def model(theta, data, common, own, effects):
    """Residuals and Jacobian. theta = c, b1, b2, the common rho_j, then the
    member rho by term and firm (term 1 of firms 1..N, term 2 ...), then
    d_1..d_(N-1) with effects."""
    y, x1, x2 = data
    a, m = len(common), len(own)
    c, b1, b2 = theta[0:3]
    rc = theta[3:3 + a]
    ro = theta[3 + a:3 + a + m * FIRMS]
    d = list(theta[3 + a + m * FIRMS:]) if effects else []
    if effects:
        d.append(-sum(d))
    reach = max(common + own)
    u, jac = [], []
    for i in range(FIRMS):
        lags = common + own
        rho = list(rc) + [ro[t * FIRMS + i] for t in range(m)]
        for t in range(reach, YEARS):
            def obs(s):
                return i * YEARS + s

            def e(s):
                return y[obs(s)] - c - (d[i] if effects else 0.0) - b1 * x1[obs(s)] - b2 * x2[obs(s)]

            ut = e(t) - sum(r * e(t - l) for r, l in zip(rho, lags))
            row = [0.0] * len(theta)
            lead = -(1.0 - sum(rho))
            row[0] = lead
            row[1] = -(x1[obs(t)] - sum(r * x1[obs(t - l)] for r, l in zip(rho, lags)))
            row[2] = -(x2[obs(t)] - sum(r * x2[obs(t - l)] for r, l in zip(rho, lags)))
            for j, l in enumerate(common):
                row[3 + j] = -e(t - l)
            for q, l in enumerate(own):
                row[3 + a + q * FIRMS + i] = -e(t - l)
            if effects:
                at = 3 + a + m * FIRMS
                if i < FIRMS - 1:
                    row[at + i] = lead
                else:
                    for q in range(FIRMS - 1):
                        row[at + q] = -lead
            u.append(ut)
            jac.append(row)
    return u, jac


def gauss_newton(data, common, own, effects):
    k = 3 + len(common) + len(own) * FIRMS + (FIRMS - 1 if effects else 0)
    theta = [0.0] * k
    for _ in range(300):
        u, j = model(theta, data, common, own, effects)
        jtj = [[sum(r[p] * r[q] for r in j) for q in range(k)] for p in range(k)]
        jtu = [sum(r[p] * ui for r, ui in zip(j, u)) for p in range(k)]
        step = pa.solve(jtj, [-v for v in jtu])
        theta = [p + s for p, s in zip(theta, step)]
        if max(abs(s) / max(abs(p), 1e-3) for s, p in zip(step, theta)) < 1e-13:
            break
    u, j = model(theta, data, common, own, effects)
    ssr = sum(v * v for v in u)
    n = len(u)
    s2 = ssr / (n - k)
    jtj = [[sum(r[p] * r[q] for r in j) for q in range(k)] for p in range(k)]
    cov = pa.inverse(jtj)
    se = [math.sqrt(s2 * cov[p][p]) for p in range(k)]
    return theta, se, ssr, n


def check_member_slopes(theta, data):
    # For fixed b, each firm's AR(1) coefficient is the slope of e_t on e_t-1.
    y, x1, x2 = data
    c, b1, b2 = theta[0:3]
    for i in range(FIRMS):
        e = [y[i * YEARS + t] - c - b1 * x1[i * YEARS + t] - b2 * x2[i * YEARS + t] for t in range(YEARS)]
        slope = sum(e[t] * e[t - 1] for t in range(1, YEARS)) / sum(e[t - 1] ** 2 for t in range(1, YEARS))
        assert abs(slope - theta[3 + i]) < 1e-8, (i, slope, theta[3 + i])


def main():
    data = pa.read_page()
    out = ["' Written by estimation/tests/data/make_pool_ar.py: Gauss-Newton on the",
           "' dense AR-filtered Grunfeld model with member-specific AR terms."]
    cases = [("c1", [1], [], False), ("m1", [], [1], False), ("f1", [1], [], True), ("m12", [], [1, 2], False)]
    for name, common, own, effects in cases:
        theta, se, ssr, n = gauss_newton(data, common, own, effects)
        if name == "c1":
            assert abs(theta[3] - 0.960835810888899) < 1e-9
        if name == "f1":
            assert abs(theta[3] - 0.686107947177985) < 1e-9
        if name == "m1":
            check_member_slopes(theta, data)
        m = len(own)
        k = 3 + len(common) + m * FIRMS
        # The stored order: the member-specific terms member by member.
        order = list(range(3 + len(common)))
        for i in range(FIRMS):
            for t in range(m):
                order.append(3 + len(common) + t * FIRMS + i)
        for j in range(k):
            out.append("scalar ref_par_%s_b%d = %.15g" % (name, j + 1, theta[order[j]]))
            out.append("scalar ref_par_%s_se%d = %.15g" % (name, j + 1, se[order[j]]))
        out.append("scalar ref_par_%s_k = %d" % (name, k))
        out.append("scalar ref_par_%s_ssr = %.15g" % (name, ssr))
        out.append("scalar ref_par_%s_n = %d" % (name, n))
        if effects:
            d = list(theta[k:])
            d.append(-sum(d))
            for i in (0, FIRMS - 1):
                out.append("scalar ref_par_%s_fx%d = %.15g" % (name, i + 1, d[i]))
    with open(os.path.join(pa.PROGRAMS, "_pool_ar_reference.prg"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
