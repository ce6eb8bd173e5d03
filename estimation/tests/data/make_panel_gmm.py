#!/usr/bin/env python3
"""Reference values for the differenced panel GMM programs.

Rebuilds the page of estimation/tests/programs/_panel_dynamic_page.prg
(12 cross-sections x 6 periods from closed-form series) and estimates the
dynamic model y = a y(-1) + b x in first differences and in forward
orthogonal deviations by the published GMM formulas, on the dense stacked
design, in plain Python:

- instruments: the levels y(t-2) and y(t-3) where the page has them (the
  block-diagonal instrument matrix of the dynamic panel estimators), plus
  the transformed x; with period effects, the differenced period dummies
  join the regressors and the instruments;
- one-step estimates b = (X'Z W Z'X)^-1 X'Z W Z'y with W the inverse of
  Z'Z (2SLS) or of sum_i Z_i'H Z_i, H tridiagonal with 1 and -1/2 (the
  first-difference error covariance up to scale);
- two-step estimates: W from the one-step residuals, by cross-section
  clusters (White period), by observation (White diagonal), by group
  variances (cross-section and period weights) or by the residuals'
  covariance between periods (period SUR), and the iterated estimate run
  to a fixed point;
- the covariance s^2 (X'Z W Z'X)^-1 for the one-step weightings and
  (X'Z W Z'X)^-1 for the residual-based ones; the J-statistic g'Wg with
  g = Z'e, divided by s^2 for the one-step weightings; the sum of squared
  residuals; the mean and S.D. of the transformed dependent variable.

In first differences the first observation of each cross-section's sample
is consumed; in orthogonal deviations the deviation of period t sits at
period t + 1 and the last observation is consumed, so that y(t-2) stays a
valid instrument for both.

Writes estimation/tests/programs/_panel_gmm_reference.prg: one scalar per
value, named as the programs read them.
"""

import math
import os

N, T = 12, 6


def page():
    """y[i][t], x[i][t] for t = 0 .. T-1, as the program's series make them."""
    y = [[0.0] * T for _ in range(N)]
    x = [[0.0] * T for _ in range(N)]
    for obs in range(1, N * T + 1):
        cs = (obs - 1) // T + 1
        t = obs - (cs - 1) * T - 1
        xv = 2 * math.sin(0.9 * obs) + 0.3 * cs
        u = 0.7 * math.sin(2.3 * obs * obs)
        x[cs - 1][t] = xv
        y[cs - 1][t] = 3 * math.sin(0.4 * (t + 1) + cs) + 0.5 * xv + u + 0.2 * cs
    return y, x


def transpose(a):
    return [list(r) for r in zip(*a)]


def matmul(a, b):
    bt = transpose(b)
    return [[sum(p * q for p, q in zip(r, c)) for c in bt] for r in a]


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


def first_differences(v):
    """Rows t = 1 .. len-1 of a cross-section's sample run."""
    return [v[t] - v[t - 1] for t in range(1, len(v))]


def orthogonal_deviations(v):
    """Forward deviations of t = 0 .. len-2, each placed at t + 1."""
    out = []
    for t in range(len(v) - 1):
        later = v[t + 1:]
        c = math.sqrt(len(later) / (len(later) + 1.0))
        out.append(c * (v[t] - sum(later) / len(later)))
    return out


def period_dummy_difference(t, tau):
    """The first difference at t of the dummy of period tau."""
    return (1.0 if t == tau else 0.0) - (1.0 if t - 1 == tau else 0.0)


def with_period_dummies(blocks):
    """First-difference blocks with the differenced dummies of the
    transformed periods among the regressors and the instruments."""
    out = []
    for times, dy, xr, zr in blocks:
        extra = [[period_dummy_difference(t, tau) for tau in range(2, T)] for t in times]
        out.append((times, dy, [r + e for r, e in zip(xr, extra)], [r + e for r, e in zip(zr, extra)]))
    return out


def design(y, x, transform, spans=None):
    """Per cross-section: (times, dependent, regressors, instruments).

    The sample of cross-section i runs over t = lo .. hi of spans[i],
    t = 1 .. T-1 by default (y(-1) exists there); the transformed rows sit
    at t = lo + 1 .. hi in both transforms. Instruments read the page's
    levels, inside the sample or not.
    """
    blocks = []
    f = first_differences if transform == "fd" else orthogonal_deviations
    for i in range(N):
        lo, hi = spans[i] if spans is not None and i in spans else (1, T - 1)
        ys = y[i][lo:hi + 1]
        ylag = y[i][lo - 1:hi]
        xs = x[i][lo:hi + 1]
        times = list(range(lo + 1, hi + 1))
        dy, dylag, dx = f(ys), f(ylag), f(xs)
        # Dynamic columns: one per (time, lag) pair that the page can feed.
        rows_z = []
        for k, t in enumerate(times):
            row = []
            for tau in range(2, T):
                for lag in (2, 3):
                    if tau - lag < 0:
                        continue
                    row.append(y[i][t - lag] if tau == t else 0.0)
            row.append(dx[k])
            rows_z.append(row)
        xrows = [[a, b] for a, b in zip(dylag, dx)]
        blocks.append((times, dy, xrows, rows_z))
    return blocks


def moments(blocks):
    zx = None
    zy = None
    for _, dy, xr, zr in blocks:
        a = matmul(transpose(zr), xr)
        c = matmul(transpose(zr), [[v] for v in dy])
        zx = a if zx is None else [[p + q for p, q in zip(r, s)] for r, s in zip(zx, a)]
        zy = c if zy is None else [[p + q for p, q in zip(r, s)] for r, s in zip(zy, c)]
    return zx, zy


def add(a, b):
    return [[p + q for p, q in zip(r, s)] for r, s in zip(a, b)]


def zero(n):
    return [[0.0] * n for _ in range(n)]


def middle(blocks, code, resid):
    """The instrument middle matrix of one weighting code."""
    kz = len(blocks[0][3][0])
    m = zero(kz)
    if code == "2sls":
        for _, _, _, zr in blocks:
            m = add(m, matmul(transpose(zr), zr))
    elif code == "diff":
        for _, _, _, zr in blocks:
            n = len(zr)
            h = [[1.0 if i == j else (-0.5 if abs(i - j) == 1 else 0.0) for j in range(n)] for i in range(n)]
            m = add(m, matmul(matmul(transpose(zr), h), zr))
    elif code == "perwhite":
        for (_, _, _, zr), e in zip(blocks, resid):
            g = matmul(transpose(zr), [[v] for v in e])
            m = add(m, matmul(g, transpose(g)))
    elif code == "cxwhite":
        for t in range(2, T):
            g = [[0.0] for _ in range(kz)]
            for (times, _, _, zr), e in zip(blocks, resid):
                k = times.index(t)
                g = [[g[a][0] + zr[k][a] * e[k]] for a in range(kz)]
            m = add(m, matmul(g, transpose(g)))
    elif code == "stackedwhite":
        for (_, _, _, zr), e in zip(blocks, resid):
            for row, v in zip(zr, e):
                m = add(m, [[v * v * p * q for q in row] for p in row])
    elif code == "cxdiag":
        # The divisor is each cross-section's sample count, the levels
        # observation that the transform consumes included.
        for (times, _, _, zr), e in zip(blocks, resid):
            s2 = sum(v * v for v in e) / (len(times) + 1)
            m = add(m, [[s2 * c for c in r] for r in matmul(transpose(zr), zr)])
    elif code == "persur":
        # The period covariance of the residuals over the cross-sections
        # (a balanced panel: every pair is present in each of the N), then
        # sum_i Z_i' S Z_i.
        times = blocks[0][0]
        s = [[sum(e[a] * e[b] for e in resid) / N for b in range(len(times))] for a in range(len(times))]
        for (_, _, _, zr) in blocks:
            m = add(m, matmul(matmul(transpose(zr), s), zr))
    elif code == "perdiag":
        for t in range(2, T):
            s2 = sum(e[times.index(t)] ** 2 for (times, _, _, _), e in zip(blocks, resid)) / N
            for (times, _, _, zr), _e in zip(blocks, resid):
                row = zr[times.index(t)]
                m = add(m, [[s2 * p * q for q in row] for p in row])
    return m


def solve_gmm(blocks, w):
    zx, zy = moments(blocks)
    xzw = matmul(transpose(zx), w)
    v0 = inverse(matmul(xzw, zx))
    b = [r[0] for r in matmul(v0, matmul(xzw, zy))]
    resid = [[a - sum(bi * xi for bi, xi in zip(b, r)) for r, a in zip(xr, dy)] for _, dy, xr, _ in blocks]
    return b, v0, resid


def change(old, new):
    return max(2 * abs(a - b) / max(abs(a) + abs(b), 0.1) for a, b in zip(old, new))


def estimate(blocks, first, second=None, iterate=False):
    w = inverse(middle(blocks, first, None))
    b, v0, resid = solve_gmm(blocks, w)
    if second is not None:
        passes = 0
        while True:
            w = inverse(middle(blocks, second, resid))
            old = b
            b, v0, resid = solve_gmm(blocks, w)
            passes += 1
            if not iterate or change(old, b) < 1e-13 or passes > 500:
                break
    n = sum(len(b[0]) for b in blocks)
    ssr = sum(v * v for e in resid for v in e)
    s2 = ssr / (n - len(b))
    one_step = second is None
    cov = [[(s2 if one_step else 1.0) * c for c in r] for r in v0]
    zr_all = [(zr, e) for (_, _, _, zr), e in zip(blocks, resid)]
    kz = len(blocks[0][3][0])
    g = [0.0] * kz
    for zr, e in zr_all:
        for row, v in zip(zr, e):
            for a in range(kz):
                g[a] += row[a] * v
    j = sum(g[a] * w[a][c] * g[c] for a in range(kz) for c in range(kz))
    if one_step:
        j /= s2
    dep = [v for _, dy, _, _ in blocks for v in dy]
    mean = sum(dep) / len(dep)
    sd = math.sqrt(sum((v - mean) ** 2 for v in dep) / (len(dep) - 1))
    return {"b0": b[0], "b1": b[1], "s0": math.sqrt(cov[0][0]), "s1": math.sqrt(cov[1][1]), "ssr": ssr,
            "j": j, "mean": mean, "sd": sd}


def main():
    y, x = page()
    fd = design(y, x, "fd")
    od = design(y, x, "od")
    cases = {
        "fd": estimate(fd, "diff"),
        "fd2sls": estimate(fd, "2sls"),
        "fdpw": estimate(fd, "diff", "perwhite"),
        "fdpwit": estimate(fd, "diff", "perwhite", iterate=True),
        "fdper": estimate(with_period_dummies(fd), "diff"),
        "od": estimate(od, "2sls"),
        "odpw": estimate(od, "2sls", "perwhite"),
        "odsw": estimate(od, "2sls", "stackedwhite"),
        "odcd": estimate(od, "2sls", "cxdiag"),
        "odpd": estimate(od, "2sls", "perdiag"),
        "odps": estimate(od, "2sls", "persur"),
    }
    # Section 2 loses its periods 2002 and 2003 (t = 1, 2; the level of t = 2
    # is still read for the first difference of t = 3), section 5 its last:
    # the sections' differenced runs start and end at different periods.
    spans = {1: (2, T - 1), 4: (1, T - 2)}
    ufd = design(y, x, "fd", spans)
    uod = design(y, x, "od", spans)
    cases["ufd"] = estimate(ufd, "diff")
    cases["ufdpw"] = estimate(ufd, "diff", "perwhite")
    cases["uod"] = estimate(uod, "2sls")
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, "..", "programs", "_panel_gmm_reference.prg")
    with open(target, "w") as f:
        f.write("' Reference values of the differenced panel GMM programs, written by\n")
        f.write("' estimation/tests/data/make_panel_gmm.py: do not edit.\n")
        for case in sorted(cases):
            for key in sorted(cases[case]):
                f.write("scalar ref_%s_%s = %.15g\n" % (case, key, cases[case][key]))


if __name__ == "__main__":
    main()
