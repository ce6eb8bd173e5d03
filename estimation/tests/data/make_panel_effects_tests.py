#!/usr/bin/env python3
"""Reference values for the effects-test program est_panel_effects_tests.prg.

On the Grunfeld panel of _panel_grunfeld.prg (10 firms x 20 years), in
plain Python from the textbook formulas:

- redundant fixed effects: least squares of inv on a constant, value and
  capital, pooled and within each effects set (cross-section, period, both;
  two-way by alternating projections); F = ((SSRr - SSRu)/p) / (SSRu/q)
  and LR = 2 (logLu - logLr), logL = -n/2 (1 + log 2 pi + log(SSR/n));
- Hausman: the within estimator with s^2 = SSRw / (n - 3 - (N - 1)) against
  one-way random effects with the Swamy-Arora components (sigma_nu^2 from
  the within residuals over n - N - 2, the between regression on the firm
  means for sigma_1^2 = T sigma_mu^2 + sigma_nu^2), GLS on the
  quasi-demeaned data with the covariance sigma_nu^2 (X*'X*)^-1;
  H = d' (V_FE - V_RE)^-1 d over value and capital.

Writes estimation/tests/programs/_panel_effects_tests_reference.prg.
"""

import math
import os

import make_panel_ar as ar
from make_panel_nls import within

N, T = 10, 20


def ols(ys, xs):
    k = len(xs[0])
    xtx = [[sum(r[a] * r[b] for r in xs) for b in range(k)] for a in range(k)]
    xty = [sum(r[a] * y for r, y in zip(xs, ys)) for a in range(k)]
    b = ar.solve(xtx, xty)
    ssr = sum((y - sum(r[a] * b[a] for a in range(k))) ** 2 for r, y in zip(xs, ys))
    return b, ssr, ar.inverse(xtx)


def loglik(ssr, n):
    return -n / 2.0 * (1.0 + math.log(2.0 * math.pi) + math.log(ssr / n))


def main():
    y, value, capital = ar.read_page()
    n = len(y)
    out = ["' Written by estimation/tests/data/make_panel_effects_tests.py."]
    _, ssr_pool, _ = ols(y, [[1.0, v, k] for v, k in zip(value, capital)])
    ssr = {}
    for name, s, p in (("cx", True, False), ("per", False, True), ("both", True, True)):
        yw, (vw, kw) = within(y, [value, capital], s, p)
        _, ssr[name], _ = ols(yw, [[v, k] for v, k in zip(vw, kw)])
    effects = {"cx": N - 1, "per": T - 1, "both": N + T - 2}
    # One-way cross-section test, and the three cases of the two-way one:
    # each restricted equation drops the tested effects from the two-way fit.
    tests = [("cx", "cx", None, ssr_pool), ("ff_cx", "both", "per", None), ("ff_per", "both", "cx", None),
             ("ff_both", "both", None, ssr_pool)]
    for name, unrestricted, kept, restricted_ssr in tests:
        su = ssr[unrestricted]
        sr = restricted_ssr if kept is None else ssr[kept]
        kr = 3 + (0 if kept is None else effects[kept])
        ku = 3 + effects[unrestricted]
        p, q = ku - kr, n - ku
        f = ((sr - su) / p) / (su / q)
        lr = 2.0 * (loglik(su, n) - loglik(sr, n))
        out += ["scalar ref_fx_%s_f = %.15g" % (name, f), "scalar ref_fx_%s_lr = %.15g" % (name, lr),
                "scalar ref_fx_%s_p = %d" % (name, p), "scalar ref_fx_%s_q = %d" % (name, q)]

    # Hausman, one-way cross-section.
    yw, (vw, kw) = within(y, [value, capital], True, False)
    bw, ssrw, iw = ols(yw, [[v, k] for v, k in zip(vw, kw)])
    s2w = ssrw / (n - 3 - (N - 1))
    vfe = [[s2w * iw[i][j] for j in range(2)] for i in range(2)]
    mean = lambda x, i: sum(x[i * T + t] for t in range(T)) / T
    ym = [mean(y, i) for i in range(N)]
    vm = [mean(value, i) for i in range(N)]
    km = [mean(capital, i) for i in range(N)]
    _, ssrb, _ = ols(ym, [[1.0, v, k] for v, k in zip(vm, km)])
    s2nu = ssrw / (n - N - 2)
    s21 = T * ssrb / (N - 3)
    theta = 1.0 - math.sqrt(s2nu / s21)
    ys, xs = [], []
    for i in range(N):
        for t in range(T):
            o = i * T + t
            ys.append(y[o] - theta * ym[i])
            xs.append([1.0 - theta, value[o] - theta * vm[i], capital[o] - theta * km[i]])
    bre, ssrre, ire = ols(ys, xs)
    s2re = s2nu
    vre = [[s2re * ire[i + 1][j + 1] for j in range(2)] for i in range(2)]
    d = [bw[0] - bre[1], bw[1] - bre[2]]
    vd = [[vfe[i][j] - vre[i][j] for j in range(2)] for i in range(2)]
    ivd = ar.inverse(vd)
    h = sum(d[i] * ivd[i][j] * d[j] for i in range(2) for j in range(2))
    out += ["scalar ref_hs_h = %.15g" % h, "scalar ref_hs_fe2 = %.15g" % bw[0], "scalar ref_hs_re2 = %.15g" % bre[1],
            "scalar ref_hs_vd2 = %.15g" % vd[0][0], "scalar ref_hs_vd3 = %.15g" % vd[1][1]]
    with open(os.path.join(ar.PROGRAMS, "_panel_effects_tests_reference.prg"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
