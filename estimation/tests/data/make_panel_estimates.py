#!/usr/bin/env python3
"""Reference values for the panel estimation programs.

Rebuilds the panel of estimation/tests/programs/_panel_estimation_page.prg
(5 cross-sections x 8 periods from closed-form series) and estimates it with
textbook formulas on the dense stacked design, in plain Python:

- pooled least squares; within estimators by cross-section, period and both
  (demeaned data with the overall mean added back, so the constant stays);
- White cross-section, White period and White diagonal covariances, each
  V0 (sum of score outer products) V0 times n/(n - k');
- cross-section weights, one step: OLS residuals with the effects swept,
  group variances, WLS on sqrt(s^2/s_i^2) weights;
- one-way random effects by cross-section with the component variances of
  Swamy-Arora, Wallace-Hussain and Wansbeek-Kapteyn, each by the method of
  moments with the expectations of the quadratic forms taken as dense traces
  E[u'R'ARu] = s2_nu tr(R'AR) + s2_mu tr(R'AR DD') (a second method beside
  the closed trace rows the estimator uses), then quasi-demeaned GLS;
- two-stage least squares with cross-section fixed effects;
- the unbalanced variant drops four observations; a third sample lets one
  cross-section end in the period before the next one starts.

Writes estimation/tests/programs/_panel_estimates_reference.prg: one
scalar per value, named as the programs read them.
"""

import math
import os

N, T = 5, 8


def page():
    rows = []
    for obs in range(1, N * T + 1):
        cs = (obs - 1) // T + 1
        per = 2000 + obs - (cs - 1) * T
        x1 = 3 * math.sin(0.7 * obs) + 0.5 * cs
        x2 = math.cos(1.3 * obs) + 0.1 * (per - 2000)
        u = 0.8 * math.sin(2.1 * obs * obs)
        y = 1 + 2 * x1 - 0.5 * x2 + math.sin(1.7 * cs) + 0.5 * math.cos(0.9 * (per - 2000)) + u
        rows.append({"obs": obs, "cs": cs, "per": per, "x1": x1, "x2": x2, "y": y})
    return rows


# Small dense linear algebra.

def transpose(a):
    return [list(r) for r in zip(*a)]


def matmul(a, b):
    bt = transpose(b)
    return [[sum(x * y for x, y in zip(r, c)) for c in bt] for r in a]


def inverse(a):
    n = len(a)
    m = [list(r) + [1.0 if i == j else 0.0 for j in range(n)] for i, r in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        pv = m[c][c]
        m[c] = [v / pv for v in m[c]]
        for r in range(n):
            if r != c:
                f = m[r][c]
                m[r] = [v - f * w for v, w in zip(m[r], m[c])]
    return [r[n:] for r in m]


def solve(a, q):
    inv = inverse(a)
    return [sum(inv[i][j] * q[j] for j in range(len(q))) for i in range(len(q))]


def trace(a):
    return sum(a[i][i] for i in range(len(a)))


def col(v):
    return [[x] for x in v]


def ols(x, y):
    xtx = matmul(transpose(x), x)
    v0 = inverse(xtx)
    b = [r[0] for r in matmul(v0, matmul(transpose(x), col(y)))]
    e = [yi - sum(bi * xi for bi, xi in zip(b, xr)) for xr, yi in zip(x, y)]
    return b, v0, e


def group_ids(rows, key):
    labels = sorted({r[key] for r in rows})
    return [labels.index(r[key]) for r in rows], len(labels)


def group_means(values, ids, g):
    s = [0.0] * g
    c = [0] * g
    for v, i in zip(values, ids):
        s[i] += v
        c[i] += 1
    return [s[i] / c[i] for i in range(g)]


def demean(values, ids, g, add_back=True):
    m = group_means(values, ids, g)
    overall = sum(values) / len(values)
    return [v - m[i] + (overall if add_back else 0.0) for v, i in zip(values, ids)]


def within(values, sec, nsec, per, nper, kind, add_back=True):
    """kind 1 sections, 3 periods, 5 both (balanced two-way)."""
    overall = sum(values) / len(values)
    if kind == 1:
        return demean(values, sec, nsec, add_back)
    if kind == 3:
        return demean(values, per, nper, add_back)
    ms = group_means(values, sec, nsec)
    mp = group_means(values, per, nper)
    return [v - ms[i] - mp[t] + overall + (overall if add_back else 0.0) for v, i, t in zip(values, sec, per)]


def columns(rows):
    return [[1.0, r["x1"], r["x2"]] for r in rows], [r["y"] for r in rows]


def transform_design(x, f):
    cols = transpose(x)
    return transpose([f(c) for c in cols])


def durbin_watson(e, rows):
    # Pairs inside a cross-section only; the pair count starts at 1.
    s = sum(v * v for v in e)
    d = 0.0
    p = 1
    for k in range(1, len(rows)):
        if rows[k]["cs"] == rows[k - 1]["cs"] and rows[k]["per"] == rows[k - 1]["per"] + 1:
            d += (e[k] - e[k - 1]) ** 2
            p += 1
    return d / s * len(e) / p


def fit_statistics(name, out, y_for_tss, e, n, kprime, rows, loglik=True):
    ssr = sum(v * v for v in e)
    mean = sum(y_for_tss) / n
    tss = sum((v - mean) ** 2 for v in y_for_tss)
    out[name + "_ssr"] = ssr
    out[name + "_r2"] = (tss - ssr) / tss
    out[name + "_se"] = math.sqrt(ssr / (n - kprime))
    out[name + "_dw"] = durbin_watson(e, rows)
    if loglik:
        out[name + "_logl"] = -0.5 * n * (1 + math.log(2 * math.pi) + math.log(ssr / n))
    return ssr, tss


def store_coefficients(name, out, b, cov):
    for j, v in enumerate(b):
        out["%s_b%d" % (name, j)] = v
        out["%s_s%d" % (name, j)] = math.sqrt(cov[j][j])


def robust(x, e, v0, groups, n, kprime, correct=True):
    k = len(v0)
    m = [[0.0] * k for _ in range(k)]
    for g in groups:
        s = [sum(x[o][j] * e[o] for o in g) for j in range(k)]
        for a in range(k):
            for b in range(k):
                m[a][b] += s[a] * s[b]
    v = matmul(matmul(v0, m), v0)
    f = n / (n - kprime) if correct else 1.0
    return [[f * c for c in r] for r in v]


def fixed_effects(rows, out, prefix):
    x, y = columns(rows)
    n = len(rows)
    sec, nsec = group_ids(rows, "cs")
    per, nper = group_ids(rows, "per")
    slopes = [[1.0] + r[1:] for r in x]
    for tag, kind, extra in (("fcx", 1, nsec - 1), ("fper", 3, nper - 1), ("f2", 5, nsec + nper - 2)):
        if kind == 5 and n != nsec * nper:
            continue
        f = lambda c: within(c, sec, nsec, per, nper, kind)
        xt = transform_design([r[1:] for r in slopes], f)
        xt = [[1.0] + r for r in xt]
        yt = f(y)
        b, v0, e = ols(xt, yt)
        kprime = 3 + extra
        s2 = sum(v * v for v in e) / (n - kprime)
        name = prefix + tag
        store_coefficients(name, out, b, [[s2 * c for c in r] for r in v0])
        fit_statistics(name, out, y, e, n, kprime, rows)
        # Effects: group means of the untransformed residuals.
        raw = [yi - sum(bi * xi for bi, xi in zip(b, xr)) for xr, yi in zip(x, y)]
        if kind in (1, 5):
            for i, m in enumerate(group_means(raw, sec, nsec)):
                out["%s_cx%d" % (name, i + 1)] = m
        if kind == 3:
            for t, m in enumerate(group_means(raw, per, nper)):
                out["%s_per%d" % (name, t + 1)] = m
        if kind == 1:
            groups_sec = [[o for o in range(n) if sec[o] == i] for i in range(nsec)]
            groups_per = [[o for o in range(n) if per[o] == t] for t in range(nper)]
            cov = robust(xt, e, v0, groups_per, n, kprime)
            store_coefficients(name + "wcx", out, b, cov)
            cov = robust(xt, e, v0, groups_sec, n, kprime)
            store_coefficients(name + "wper", out, b, cov)
            cov = robust(xt, e, v0, [[o] for o in range(n)], n, kprime)
            store_coefficients(name + "wdiag", out, b, cov)
            # With NODF the correction n/(n - k') is left out.
            cov = robust(xt, e, v0, groups_per, n, kprime, correct=False)
            for j in range(3):
                out["%swcxnodf_s%d" % (name, j)] = math.sqrt(cov[j][j])


def pooled(rows, out, prefix):
    x, y = columns(rows)
    n = len(rows)
    b, v0, e = ols(x, y)
    s2 = sum(v * v for v in e) / (n - 3)
    store_coefficients(prefix + "pool", out, b, [[s2 * c for c in r] for r in v0])
    ssr, tss = fit_statistics(prefix + "pool", out, y, e, n, 3, rows)
    out[prefix + "pool_f"] = ((tss - ssr) / 2) / (ssr / (n - 3))


def cross_section_weights(rows, out, prefix):
    x, y = columns(rows)
    n = len(rows)
    sec, nsec = group_ids(rows, "cs")
    b, v0, e = ols(x, y)
    var = [0.0] * nsec
    cnt = [0] * nsec
    for v, i in zip(e, sec):
        var[i] += v * v
        cnt[i] += 1
    var = [var[i] / cnt[i] for i in range(nsec)]
    s2all = sum(v * v for v in e) / n
    w = [math.sqrt(s2all / var[i]) for i in sec]
    xw = [[c * wi for c in r] for r, wi in zip(x, w)]
    yw = [v * wi for v, wi in zip(y, w)]
    b, v0, ew = ols(xw, yw)
    s2 = sum(v * v for v in ew) / (n - 3)
    store_coefficients(prefix + "cxw", out, b, [[s2 * c for c in r] for r in v0])
    out[prefix + "cxw_ssr"] = sum(v * v for v in ew)
    eu = [yi - sum(bi * xi for bi, xi in zip(b, xr)) for xr, yi in zip(x, y)]
    out[prefix + "cxw_ussr"] = sum(v * v for v in eu)


def moments(pairs, components, y):
    """Solves E[q] = A s for the quadratic forms q = e'Fe, e = R y, one
    (R, F) pair per form: E[u'R'FRu] = sum_c s_c tr(R'FR C_c)."""
    q = []
    a = []
    for r_op, form in pairs:
        ra = matmul(transpose(r_op), matmul(form, r_op))
        q.append(sum(u * v for u, v in zip(apply(ra, y), y)))
        a.append([trace(matmul(ra, c)) for c in components])
    return solve(a, q)


def apply(a, v):
    return [sum(x * y for x, y in zip(r, v)) for r in a]


def random_effects(rows, out, prefix):
    x, y = columns(rows)
    n = len(rows)
    sec, nsec = group_ids(rows, "cs")
    ident = [[1.0 if i == j else 0.0 for j in range(n)] for i in range(n)]
    counts = [sec.count(i) for i in range(nsec)]
    pd = [[1.0 / counts[sec[i]] if sec[i] == sec[j] else 0.0 for j in range(n)] for i in range(n)]
    qw = [[ident[i][j] - pd[i][j] for j in range(n)] for i in range(n)]
    ddt = [[1.0 if sec[i] == sec[j] else 0.0 for j in range(n)] for i in range(n)]
    centre = [[ident[i][j] - 1.0 / n for j in range(n)] for i in range(n)]
    addback = [[qw[i][j] + 1.0 / n for j in range(n)] for i in range(n)]
    xt = transpose(x)

    def residual_operator(v, xw):
        # e = y - X V Xw' y as an operator on y.
        h = matmul(matmul(x, v), transpose(xw))
        return [[ident[i][j] - h[i][j] for j in range(n)] for i in range(n)]

    # The forms are taken of y itself: R y = R u because R X = 0.
    # Within regression with the overall mean added back, residuals centred.
    xw = matmul(addback, x)
    vw = inverse(matmul(transpose(xw), xw))
    r_within = matmul(centre, residual_operator(vw, xw))
    # Between regression: group means weighted by the group sizes.
    vb = inverse(matmul(matmul(xt, pd), x))
    r_between = residual_operator(vb, matmul(pd, x))
    # Pooled least squares for Wallace-Hussain.
    v0 = inverse(matmul(xt, x))
    r_pooled = residual_operator(v0, x)
    comps = [ident, ddt]
    methods = {
        "sa": [(r_within, qw), (r_between, pd)],
        "wk": [(r_within, qw), (r_within, pd)],
        "wh": [(r_pooled, qw), (r_pooled, pd)],
    }
    for tag, pairs in methods.items():
        nu, mu = moments(pairs, comps, y)
        mu = max(mu, 0.0)
        name = prefix + "re" + tag
        out[name + "_nu"] = nu
        out[name + "_mu"] = mu
        thetas = [1 - math.sqrt(nu / (counts[i] * mu + nu)) for i in range(nsec)]
        out[name + "_theta"] = thetas[0]
        ym = group_means(y, sec, nsec)
        xm = [group_means(c, sec, nsec) for c in xt]
        ys = [v - thetas[i] * ym[i] for v, i in zip(y, sec)]
        xs = [[x[o][j] - thetas[sec[o]] * xm[j][sec[o]] for j in range(3)] for o in range(n)]
        b, v0s, es = ols(xs, ys)
        store_coefficients(name, out, b, [[nu * c for c in r] for r in v0s])
        out[name + "_ssr"] = sum(v * v for v in es)
        raw = [yi - sum(bi * xi for bi, xi in zip(b, xr)) for xr, yi in zip(x, y)]
        em = group_means(raw, sec, nsec)
        for i in range(nsec):
            out["%s_cx%d" % (name, i + 1)] = (1 - (1 - thetas[i]) ** 2) * em[i]


def tsls_fixed_effects(rows, out, prefix):
    """Two-stage least squares with cross-section fixed effects: Y on C X1
    X2 with instruments C X1(-1) X2 X1(-2), lags inside each section."""
    by_obs = {r["obs"]: r for r in rows}
    use = [r for r in rows if r["per"] >= 2003]
    n = len(use)
    sec, nsec = group_ids(use, "cs")
    lag = lambda r, k: by_obs[r["obs"] - k]["x1"]
    x = [[r["x1"], r["x2"]] for r in use]
    z = [[lag(r, 1), r["x2"], lag(r, 2)] for r in use]
    f = lambda c: demean(c, sec, nsec)
    xt = [[1.0] + r for r in transform_design(x, f)]
    zt = [[1.0] + r for r in transform_design(z, f)]
    yt = f([r["y"] for r in use])
    zzi = inverse(matmul(transpose(zt), zt))
    xhat = matmul(matmul(zt, zzi), matmul(transpose(zt), xt))
    b, v0, _ = ols(xhat, yt)
    e = [a - sum(bi * xi for bi, xi in zip(b, r)) for r, a in zip(xt, yt)]
    kprime = 3 + nsec - 1
    s2 = sum(v * v for v in e) / (n - kprime)
    store_coefficients(prefix + "ivfcx", out, b, [[s2 * c for c in r] for r in v0])
    out[prefix + "ivfcx_ssr"] = sum(v * v for v in e)


def main():
    rows = page()
    out = {}
    pooled(rows, out, "")
    fixed_effects(rows, out, "")
    cross_section_weights(rows, out, "")
    random_effects(rows, out, "")
    tsls_fixed_effects(rows, out, "")
    # Four observations dropped: the last two periods of section 2 and the
    # first two of section 4.
    dropped = [r for r in rows if not ((r["cs"] == 2 and r["per"] >= 2007) or (r["cs"] == 4 and r["per"] <= 2002))]
    pooled(dropped, out, "u")
    fixed_effects(dropped, out, "u")
    random_effects(dropped, out, "u")
    # Section 1 ends in 2004 and section 2 starts in 2005: the two are not
    # neighbours for the Durbin-Watson statistic.
    joined = [r for r in rows if not ((r["cs"] == 1 and r["per"] >= 2005) or (r["cs"] == 2 and r["per"] <= 2004))]
    pooled(joined, out, "j")
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, "..", "programs", "_panel_estimates_reference.prg")
    with open(target, "w") as f:
        f.write("' Reference values of the panel estimation programs, written by\n")
        f.write("' estimation/tests/data/make_panel_estimates.py: do not edit.\n")
        for key in sorted(out):
            f.write("scalar ref_%s = %.15g\n" % (key, out[key]))


if __name__ == "__main__":
    main()
