#!/usr/bin/env python3
"""Reference values for the explicit-equation panel program est_panel_nls.prg.

On the Grunfeld panel of _panel_grunfeld.prg (read through make_panel_ar.py):

- inv = c(1) + c(2)*(value + c(3)*capital) with cross-section fixed
  effects, and with effects of both dimensions, is the linear within
  regression of inv on value and capital reparametrised: c(2) = b_value,
  c(3) = b_capital / b_value, c(1) the constant about which the effects
  sum to zero. Standard errors by the delta method from the within
  covariance s^2 (X'X)^-1, s^2 = SSR / (n - 3 - effects), which is exact
  for this reparametrisation.
- inv = c(1) + c(2)*value^c(3) + c(4)*capital, pooled, by Gauss-Newton on
  the dense model with s^2 (J'J)^-1, checked against the sum of squares
  concentrated on c(3) (least squares for fixed c(3)) minimised by
  golden-section search.

Writes estimation/tests/programs/_panel_nls_reference.prg.
"""

import math
import os

import make_panel_ar as ar

FIRMS, YEARS = 10, 20


def within(y, xs, sections, periods):
    """Two-way (or one-way) demeaning by alternating projections, to the
    last digit of a double."""
    cols = [y[:]] + [x[:] for x in xs]
    for _ in range(500):
        moved = 0.0
        for c in cols:
            if sections:
                for i in range(FIRMS):
                    m = sum(c[i * YEARS + t] for t in range(YEARS)) / YEARS
                    for t in range(YEARS):
                        c[i * YEARS + t] -= m
                    moved = max(moved, abs(m))
            if periods:
                for t in range(YEARS):
                    m = sum(c[i * YEARS + t] for i in range(FIRMS)) / FIRMS
                    for i in range(FIRMS):
                        c[i * YEARS + t] -= m
                    moved = max(moved, abs(m))
        if moved < 1e-14:
            break
    return cols[0], cols[1:]


def fixed_effects(data, sections, periods):
    y, value, capital = data
    n = len(y)
    yw, (vw, kw) = within(y, [value, capital], sections, periods)
    xtx = [[sum(a * b for a, b in zip(p, q)) for q in (vw, kw)] for p in (vw, kw)]
    xty = [sum(a * b for a, b in zip(p, yw)) for p in (vw, kw)]
    b = ar.solve(xtx, xty)
    ssr = sum((yy - b[0] * v - b[1] * k) ** 2 for yy, v, k in zip(yw, vw, kw))
    effects = (FIRMS - 1 if sections else 0) + (YEARS - 1 if periods else 0)
    s2 = ssr / (n - 3 - effects)
    v = ar.inverse(xtx)
    cov = [[s2 * v[i][j] for j in range(2)] for i in range(2)]
    c1 = (sum(y) - b[0] * sum(value) - b[1] * sum(capital)) / n
    c2, c3 = b[0], b[1] / b[0]
    g = [-b[1] / b[0] ** 2, 1.0 / b[0]]
    var3 = sum(g[i] * cov[i][j] * g[j] for i in range(2) for j in range(2))
    return [c1, c2, c3], [None, math.sqrt(cov[0][0]), math.sqrt(var3)], ssr


def power_model(theta, data):
    y, value, capital = data
    c1, c2, c3, c4 = theta
    u, j = [], []
    for yy, v, k in zip(y, value, capital):
        p = v ** c3
        u.append(yy - c1 - c2 * p - c4 * k)
        j.append([1.0, p, c2 * p * math.log(v), k])
    return u, j


def pooled_power(data):
    theta = [-23.0, 0.02, 1.2, 0.22]
    for _ in range(200):
        u, j = power_model(theta, data)
        jtj = [[sum(r[a] * r[b] for r in j) for b in range(4)] for a in range(4)]
        jtu = [sum(r[a] * e for r, e in zip(j, u)) for a in range(4)]
        step = ar.solve(jtj, jtu)
        theta = [a + s for a, s in zip(theta, step)]
        if max(abs(s) / max(abs(a), 1e-3) for s, a in zip(step, theta)) < 1e-14:
            break
    u, j = power_model(theta, data)
    ssr = sum(e * e for e in u)
    jtj = [[sum(r[a] * r[b] for r in j) for b in range(4)] for a in range(4)]
    v = ar.inverse(jtj)
    s2 = ssr / (len(u) - 4)
    return theta, [math.sqrt(s2 * v[a][a]) for a in range(4)], ssr


def concentrated_power(data):
    y, value, capital = data

    def fit(c3):
        xs = [[1.0, v ** c3, k] for v, k in zip(value, capital)]
        xtx = [[sum(r[a] * r[b] for r in xs) for b in range(3)] for a in range(3)]
        xty = [sum(r[a] * t for r, t in zip(xs, y)) for a in range(3)]
        b = ar.solve(xtx, xty)
        return sum((t - sum(r[a] * b[a] for a in range(3))) ** 2 for r, t in zip(xs, y))

    lo, hi = 0.8, 1.6
    g = (math.sqrt(5) - 1) / 2
    a, b = hi - g * (hi - lo), lo + g * (hi - lo)
    fa, fb = fit(a), fit(b)
    for _ in range(200):
        if fa < fb:
            hi, b, fb = b, a, fa
            a = hi - g * (hi - lo)
            fa = fit(a)
        else:
            lo, a, fa = a, b, fb
            b = lo + g * (hi - lo)
            fb = fit(b)
    return (lo + hi) / 2


def main():
    data = ar.read_page()
    out = ["' Written by estimation/tests/data/make_panel_nls.py: the within regression",
           "' reparametrised, and Gauss-Newton on the dense pooled power model."]
    for name, sections, periods in (("f", True, False), ("ff", True, True)):
        b, se, ssr = fixed_effects(data, sections, periods)
        for j in range(3):
            out.append("scalar ref_nls_%s_b%d = %.15g" % (name, j + 1, b[j]))
            if se[j] is not None:
                out.append("scalar ref_nls_%s_se%d = %.15g" % (name, j + 1, se[j]))
        out.append("scalar ref_nls_%s_ssr = %.15g" % (name, ssr))
    theta, se, ssr = pooled_power(data)
    c3 = concentrated_power(data)
    assert abs(theta[2] - c3) < 1e-6, (theta[2], c3)
    for j in range(4):
        out.append("scalar ref_nls_p_b%d = %.15g" % (j + 1, theta[j]))
        out.append("scalar ref_nls_p_se%d = %.15g" % (j + 1, se[j]))
    out.append("scalar ref_nls_p_ssr = %.15g" % ssr)
    with open(os.path.join(ar.PROGRAMS, "_panel_nls_reference.prg"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
