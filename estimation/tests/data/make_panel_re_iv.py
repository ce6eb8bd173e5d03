#!/usr/bin/env python3
"""Reference values for random effects with instruments.

On the page of estimation/tests/programs/_panel_estimation_page.prg (built
by make_panel_estimates.py), two-stage least squares of Y on C X1 X2 with
the instruments C X1(-1) X2 X1(-2) and one-way random effects, the
published generalised two-stage estimator:

- the component variances by the method of moments for Swamy-Arora
  (within and between two-stage regressions), Wansbeek-Kapteyn (within
  residuals only) and Wallace-Hussain (pooled two-stage residuals), each
  quadratic form's expectation taken as a dense trace
  E[u'R'FRu] = sum_c s_c tr(R'FR C_c) of the regression's residual
  operator R = I - X M Z'A, M = V (X'AZ) (Z'AZ)^-1 (a second method beside
  the closed trace rows the estimator uses);
- theta_i = 1 - sqrt(s2_nu / (T_i s2_mu + s2_nu)); y, X and Z
  quasi-demeaned by theta; two-stage least squares on them with the
  covariance s2_nu (X*'Z* W Z*'X*)^-1, W = (Z*'Z*)^-1.

Cross-section effects (sections, also on an unbalanced sample) and period
effects (the same with the two indexes exchanged) are written, and
two-way effects by each of the three estimators with their three
quasi-demeaning weights, and random effects of one dimension with fixed
effects of the other; and, beside them, cross-section GLS weights with
instruments, whose weighting follows the weighted instruments, and GMM
with fixed effects and White period weights, whose constant moment
vanishes in every cross-section. Writes
estimation/tests/programs/_panel_re_iv_reference.prg.
"""

import math
import os

import make_panel_estimates as base
from make_panel_estimates import inverse, matmul, transpose, trace, group_ids, group_means


def two_stage_operator(x, z, a, n):
    """The residual operator I - X M Z'A of two-stage least squares on the
    data transformed by the idempotent A, and its coefficient map."""
    ax = matmul(a, x)
    az = matmul(a, z)
    w = inverse(matmul(transpose(az), az))
    xz = matmul(transpose(ax), az)
    v = inverse(matmul(matmul(xz, w), transpose(xz)))
    m = matmul(matmul(v, xz), w)
    h = matmul(matmul(x, m), transpose(az))
    ident = [[1.0 if i == j else 0.0 for j in range(n)] for i in range(n)]
    return [[ident[i][j] - h[i][j] for j in range(n)] for i in range(n)]


def moments(pairs, components, y):
    q = []
    a = []
    for r_op, form in pairs:
        ra = matmul(transpose(r_op), matmul(form, r_op))
        q.append(sum(u * v for u, v in zip(base.apply(ra, y), y)))
        a.append([trace(matmul(ra, c)) for c in components])
    return base.solve(a, q)


def random_effects_iv(use, key, out, tag, by_obs):
    n = len(use)
    ids, ngroups = group_ids(use, key)
    lag = lambda r, k: by_obs[r["obs"] - k]["x1"]
    x = [[1.0, r["x1"], r["x2"]] for r in use]
    z = [[1.0, lag(r, 1), r["x2"], lag(r, 2)] for r in use]
    y = [r["y"] for r in use]
    ident = [[1.0 if i == j else 0.0 for j in range(n)] for i in range(n)]
    counts = [ids.count(g) for g in range(ngroups)]
    pd = [[1.0 / counts[ids[i]] if ids[i] == ids[j] else 0.0 for j in range(n)] for i in range(n)]
    qw = [[ident[i][j] - pd[i][j] for j in range(n)] for i in range(n)]
    ddt = [[1.0 if ids[i] == ids[j] else 0.0 for j in range(n)] for i in range(n)]
    centre = [[ident[i][j] - 1.0 / n for j in range(n)] for i in range(n)]
    addback = [[qw[i][j] + 1.0 / n for j in range(n)] for i in range(n)]
    r_within = matmul(centre, two_stage_operator(x, z, addback, n))
    r_between = two_stage_operator(x, z, pd, n)
    r_pooled = two_stage_operator(x, z, ident, n)
    comps = [ident, ddt]
    methods = {
        "sa": [(r_within, qw), (r_between, pd)],
        "wk": [(r_within, qw), (r_within, pd)],
        "wh": [(r_pooled, qw), (r_pooled, pd)],
    }
    for method, pairs in methods.items():
        nu, mu = moments(pairs, comps, y)
        mu = max(mu, 0.0)
        name = tag + method
        out[name + "_nu"] = nu
        out[name + "_mu"] = mu
        thetas = [1 - math.sqrt(nu / (counts[g] * mu + nu)) for g in range(ngroups)]
        quasi = lambda col: [v - thetas[g] * m[g] for v, g, m in zip(col, ids, [group_means(col, ids, ngroups)] * n)]
        ys = quasi(y)
        xs = transpose([quasi(c) for c in transpose(x)])
        zs = transpose([quasi(c) for c in transpose(z)])
        w = inverse(matmul(transpose(zs), zs))
        xz = matmul(transpose(xs), zs)
        v = inverse(matmul(matmul(xz, w), transpose(xz)))
        b = [row[0] for row in matmul(matmul(matmul(v, xz), w), matmul(transpose(zs), [[t] for t in ys]))]
        for j in range(3):
            out["%s_b%d" % (name, j)] = b[j]
            out["%s_s%d" % (name, j)] = math.sqrt(nu * v[j][j])
        es = [a - sum(bi * xi for bi, xi in zip(b, r)) for r, a in zip(xs, ys)]
        out[name + "_ssr"] = sum(e * e for e in es)


def two_way_random_effects_iv(use, out, tag, by_obs):
    """Two-way random effects on a balanced sample: three quadratic forms
    (the two-way within form and each dimension's centred between form, of
    the residuals each method takes) and the
    three-weight transform y - t1 y_i. - t2 y_.t + t3 y_..; the covariance
    is s^2 (X*'Z* W Z*'X*)^-1."""
    n = len(use)
    sec, nsec = group_ids(use, "cs")
    per, nper = group_ids(use, "per")
    lag = lambda r, k: by_obs[r["obs"] - k]["x1"]
    x = [[1.0, r["x1"], r["x2"]] for r in use]
    z = [[1.0, lag(r, 1), r["x2"], lag(r, 2)] for r in use]
    y = [r["y"] for r in use]
    ident = [[1.0 if i == j else 0.0 for j in range(n)] for i in range(n)]
    p1 = [[1.0 / nper if sec[i] == sec[j] else 0.0 for j in range(n)] for i in range(n)]
    p2 = [[1.0 / nsec if per[i] == per[j] else 0.0 for j in range(n)] for i in range(n)]
    jn = [[1.0 / n] * n for _ in range(n)]
    q5 = [[ident[i][j] - p1[i][j] - p2[i][j] + jn[i][j] for j in range(n)] for i in range(n)]
    addback = [[q5[i][j] + jn[i][j] for j in range(n)] for i in range(n)]
    centre = [[ident[i][j] - jn[i][j] for j in range(n)] for i in range(n)]
    d1 = [[1.0 if sec[i] == sec[j] else 0.0 for j in range(n)] for i in range(n)]
    d2 = [[1.0 if per[i] == per[j] else 0.0 for j in range(n)] for i in range(n)]
    b1 = [[p1[i][j] - jn[i][j] for j in range(n)] for i in range(n)]
    b2 = [[p2[i][j] - jn[i][j] for j in range(n)] for i in range(n)]
    r_within = matmul(centre, two_stage_operator(x, z, addback, n))
    r_pooled = two_stage_operator(x, z, ident, n)
    methods = {
        "sa": [(r_within, q5), (two_stage_operator(x, z, p1, n), b1), (two_stage_operator(x, z, p2, n), b2)],
        "wk": [(r_within, q5), (r_within, b1), (r_within, b2)],
        "wh": [(r_pooled, q5), (r_pooled, b1), (r_pooled, b2)],
    }
    for method, pairs in methods.items():
        two_way_fit(use, x, z, y, sec, nsec, per, nper, pairs, [ident, d1, d2], out, tag + method)


def two_way_fit(use, x, z, y, sec, nsec, per, nper, pairs, comps, out, tag):
    n = len(use)
    nu, mu, lam = moments(pairs, comps, y)
    mu, lam = max(mu, 0.0), max(lam, 0.0)
    out[tag + "_nu"] = nu
    out[tag + "_mu"] = mu
    out[tag + "_lambda"] = lam
    t1 = 1 - math.sqrt(nu / (nu + nper * mu))
    t2 = 1 - math.sqrt(nu / (nu + nsec * lam))
    t3 = t1 + t2 + math.sqrt(nu / (nu + nper * mu + nsec * lam)) - 1
    def quasi(col):
        ms = group_means(col, sec, nsec)
        mp = group_means(col, per, nper)
        m = sum(col) / n
        return [v - t1 * ms[i] - t2 * mp[t] + t3 * m for v, i, t in zip(col, sec, per)]
    ys = quasi(y)
    xs = transpose([quasi(c) for c in transpose(x)])
    zs = transpose([quasi(c) for c in transpose(z)])
    w = inverse(matmul(transpose(zs), zs))
    xz = matmul(transpose(xs), zs)
    v = inverse(matmul(matmul(xz, w), transpose(xz)))
    b = [row[0] for row in matmul(matmul(matmul(v, xz), w), matmul(transpose(zs), [[t] for t in ys]))]
    es = [a - sum(bi * xi for bi, xi in zip(b, r)) for r, a in zip(xs, ys)]
    ssr = sum(e * e for e in es)
    s2 = ssr / (n - 3)
    for j in range(3):
        out["%s_b%d" % (tag, j)] = b[j]
        out["%s_s%d" % (tag, j)] = math.sqrt(s2 * v[j][j])
    out[tag + "_ssr"] = ssr


def mixed_effects_iv(use, random_key, fixed_key, out, tag, by_obs):
    """Random effects of one dimension with fixed effects of the other, on
    a balanced sample, by Swamy-Arora: the two-way within form, and the
    between form of the random dimension's centred means (their constant
    column vanishes and leaves the regression); then the fixed dimension's
    means swept with the overall mean added back and the random one's
    deviations from the overall mean quasi-demeaned by theta, so that the
    constant column stays one, as the overall mean is added back in the
    fixed-effects estimators."""
    n = len(use)
    rid, nr = group_ids(use, random_key)
    fid, nf = group_ids(use, fixed_key)
    lag = lambda r, k: by_obs[r["obs"] - k]["x1"]
    x = [[1.0, r["x1"], r["x2"]] for r in use]
    z = [[1.0, lag(r, 1), r["x2"], lag(r, 2)] for r in use]
    y = [r["y"] for r in use]
    ident = [[1.0 if i == j else 0.0 for j in range(n)] for i in range(n)]
    pr = [[1.0 / nf if rid[i] == rid[j] else 0.0 for j in range(n)] for i in range(n)]
    pf = [[1.0 / nr if fid[i] == fid[j] else 0.0 for j in range(n)] for i in range(n)]
    jn = [[1.0 / n] * n for _ in range(n)]
    q5 = [[ident[i][j] - pr[i][j] - pf[i][j] + jn[i][j] for j in range(n)] for i in range(n)]
    addback = [[q5[i][j] + jn[i][j] for j in range(n)] for i in range(n)]
    centre = [[ident[i][j] - jn[i][j] for j in range(n)] for i in range(n)]
    dr = [[1.0 if rid[i] == rid[j] else 0.0 for j in range(n)] for i in range(n)]
    br = [[pr[i][j] - jn[i][j] for j in range(n)] for i in range(n)]
    r_within = matmul(centre, two_stage_operator(x, z, addback, n))
    r_between = matmul(centre, two_stage_operator([r[1:] for r in x], [r[1:] for r in z], br, n))
    nu, mu = moments([(r_within, q5), (r_between, br)], [ident, dr], y)
    mu = max(mu, 0.0)
    theta = 1 - math.sqrt(nu / (nf * mu + nu))

    def transform(col):
        mr = group_means(col, rid, nr)
        mf = group_means(col, fid, nf)
        m = sum(col) / n
        return [v - mf[f] + m - theta * (mr[g] - m) for v, g, f in zip(col, rid, fid)]

    ys = transform(y)
    xs = transpose([transform(c) for c in transpose(x)])
    zs = transpose([transform(c) for c in transpose(z)])
    w = inverse(matmul(transpose(zs), zs))
    xz = matmul(transpose(xs), zs)
    v = inverse(matmul(matmul(xz, w), transpose(xz)))
    b = [row[0] for row in matmul(matmul(matmul(v, xz), w), matmul(transpose(zs), [[t] for t in ys]))]
    for j in range(3):
        out["%s_b%d" % (tag, j)] = b[j]
        out["%s_s%d" % (tag, j)] = math.sqrt(nu * v[j][j])


def tsls_cross_section_weights(use, out, tag, by_obs):
    """Two-stage least squares with cross-section weights: pooled two-stage
    residuals give each section's variance; y, X and Z are divided by its
    root and the weighting of the weighted instruments is (Z*'Z*)^-1; the
    covariance is s^2 (X*'Z* W Z*'X*)^-1."""
    n = len(use)
    sec, nsec = group_ids(use, "cs")
    lag = lambda r, k: by_obs[r["obs"] - k]["x1"]
    x = [[1.0, r["x1"], r["x2"]] for r in use]
    z = [[1.0, lag(r, 1), r["x2"], lag(r, 2)] for r in use]
    y = [r["y"] for r in use]

    def two_stage(x, z, y):
        w = inverse(matmul(transpose(z), z))
        xz = matmul(transpose(x), z)
        v = inverse(matmul(matmul(xz, w), transpose(xz)))
        b = [row[0] for row in matmul(matmul(matmul(v, xz), w), matmul(transpose(z), [[t] for t in y]))]
        return b, v

    b, _ = two_stage(x, z, y)
    e = [a - sum(bi * xi for bi, xi in zip(b, r)) for r, a in zip(x, y)]
    var = [0.0] * nsec
    for v, i in zip(e, sec):
        var[i] += v * v
    var = [var[i] / sec.count(i) for i in range(nsec)]
    w = [1.0 / math.sqrt(var[i]) for i in sec]
    xs = [[c * wi for c in r] for r, wi in zip(x, w)]
    zs = [[c * wi for c in r] for r, wi in zip(z, w)]
    ys = [c * wi for c, wi in zip(y, w)]
    b, v = two_stage(xs, zs, ys)
    es = [a - sum(bi * xi for bi, xi in zip(b, r)) for r, a in zip(xs, ys)]
    # Neither the coefficients nor this covariance depend on the weights'
    # scale, which the estimator chooses.
    s2 = sum(q * q for q in es) / (n - 3)
    for j in range(3):
        out["%s_b%d" % (tag, j)] = b[j]
        out["%s_s%d" % (tag, j)] = math.sqrt(s2 * v[j][j])


def gmm_fixed_effects_white_period(use, out, tag, by_obs):
    """GMM with cross-section fixed effects and White period weights: the
    within data with the overall mean added back, 2SLS first, then W the
    inverse of sum_i g_i g_i', g_i = Z_i'e_i over each section's swept
    residuals. Those sum to zero in each section, so the constant's moment
    vanishes in every g_i: it gets no weight, and W inverts the rest."""
    n = len(use)
    sec, nsec = group_ids(use, "cs")
    lag = lambda r, k: by_obs[r["obs"] - k]["x1"]
    f = lambda c: base.demean(c, sec, nsec)
    x = [[1.0] + r for r in base.transform_design([[q["x1"], q["x2"]] for q in use], f)]
    z = [[1.0] + r for r in base.transform_design([[lag(q, 1), q["x2"], lag(q, 2)] for q in use], f)]
    y = f([q["y"] for q in use])

    def gmm(w):
        xz = matmul(transpose(x), z)
        v = inverse(matmul(matmul(xz, w), transpose(xz)))
        b = [row[0] for row in matmul(matmul(matmul(v, xz), w), matmul(transpose(z), [[t] for t in y]))]
        return b, v

    b, _ = gmm(inverse(matmul(transpose(z), z)))
    e = [a - sum(bi * xi for bi, xi in zip(b, r)) for r, a in zip(x, y)]
    swept = base.demean(e, sec, nsec, add_back=False)
    kz = len(z[0])
    m = [[0.0] * kz for _ in range(kz)]
    for i in range(nsec):
        g = [sum(z[o][k] * swept[o] for o in range(n) if sec[o] == i) for k in range(kz)]
        for a in range(kz):
            for c in range(kz):
                m[a][c] += g[a] * g[c]
    kept = [k for k in range(kz) if k != 0]
    sub = inverse([[m[a][c] for c in kept] for a in kept])
    w = [[0.0] * kz for _ in range(kz)]
    for i, a in enumerate(kept):
        for j, c in enumerate(kept):
            w[a][c] = sub[i][j]
    b, v = gmm(w)
    for j in range(3):
        out["%s_b%d" % (tag, j)] = b[j]
        out["%s_s%d" % (tag, j)] = math.sqrt(v[j][j])


def main():
    rows = base.page()
    by_obs = {r["obs"]: r for r in rows}
    use = [r for r in rows if r["per"] >= 2003]
    out = {}
    random_effects_iv(use, "cs", out, "ivrcx", by_obs)
    random_effects_iv(use, "per", out, "ivrper", by_obs)
    # Unbalanced: section 2 loses its last two periods, section 4 its first
    # two of the sample.
    dropped = [r for r in use if not ((r["cs"] == 2 and r["per"] >= 2007) or (r["cs"] == 4 and r["per"] <= 2004))]
    random_effects_iv(dropped, "cs", out, "uivrcx", by_obs)
    two_way_random_effects_iv(use, out, "ivr2", by_obs)
    mixed_effects_iv(use, "cs", "per", out, "ivrcxfper", by_obs)
    mixed_effects_iv(use, "per", "cs", out, "ivrperfcx", by_obs)
    tsls_cross_section_weights(use, out, "ivcxw", by_obs)
    gmm_fixed_effects_white_period(use, out, "gmmfpw", by_obs)
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, "..", "programs", "_panel_re_iv_reference.prg")
    with open(target, "w") as f:
        f.write("' Reference values of random effects with instruments, written by\n")
        f.write("' estimation/tests/data/make_panel_re_iv.py: do not edit.\n")
        for key in sorted(out):
            f.write("scalar ref_%s = %.15g\n" % (key, out[key]))


if __name__ == "__main__":
    main()
