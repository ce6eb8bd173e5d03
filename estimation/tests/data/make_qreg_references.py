#!/usr/bin/env python3
"""Reference quantile regressions for the est_qreg_* programs.

Writes estimation/tests/programs/_qreg_reference.prg: the data as series and,
per case, the results computed here independently of the program:

  - the fit by exhaustive search over the vertices of the linear programme
    (every k-subset of observations fitted exactly; Koenker and Bassett 1978,
    Theorem 3.1: an optimum lies at such a vertex), kept only when the best
    vertex is unique;
  - the bandwidths of Hall and Sheather (1988), Bofinger (1975) and
    Chamberlain (1994) from Python's own NormalDist;
  - the sparsity: Siddiqui's difference quotient of residual quantiles, the
    kernel estimate 1 / mean K(r/c)/c with c = kappa (z(tau+h) - z(tau-h)) and
    kappa = min(sd, IQR/1.34), and Siddiqui's quotient of fitted quantiles
    x_bar'(b(tau+h) - b(tau-h)) / 2h (Koenker, Quantile Regression, 2005,
    sec. 3.4);
  - the IID covariance tau(1-tau) s^2 (X'X)^-1 and the kernel sandwich
    tau(1-tau) H^-1 X'X H^-1 with H = sum f_i x_i x_i' (Powell 1991);
  - the pseudo R-squared 1 - V/V0 and the quasi-LR statistic
    2 (V0 - V) / (s tau (1-tau)) with its chi-square(2) probability exp(-L/2);
  - the IID process covariance Omega kron (X'X)^-1 over tau = 0.25, 0.5, 0.75
    with Omega_qr = s_q s_r (min(tau_q, tau_r) - tau_q tau_r) (Koenker 2005,
    sec. 3.5), and the Wald statistics of slope equality (adjacent
    differences of the slopes) and of symmetry (b(tau) + b(1-tau) - 2 b(.5))
    W = (Rb)' (R V R')^-1 (Rb), written out here with their own restriction
    matrices.

Conventions of the program that the references follow: residual quantiles
use the rankit plotting position 0.5 + m p (1-based, linear interpolation,
clamped to the ends); the kernel is Epanechnikov 0.75 (1 - u^2); sd divides
by n - 1 over the whole sample; the kernel sparsity skips the k observations
fitted exactly, the kernel sandwich does not.

Run with: python3 make_qreg_references.py
"""
import itertools
import math
import os
import random
from statistics import NormalDist

N = 30
ND = NormalDist()


def rho(u, tau):
    return tau * u if u > 0 else (tau - 1.0) * u


def solve(a, b):
    """Gaussian elimination with partial pivoting; None when singular."""
    k = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(k):
        p = max(range(c, k), key=lambda r: abs(m[r][c]))
        if abs(m[p][c]) < 1e-12:
            return None
        m[c], m[p] = m[p], m[c]
        for r in range(k):
            if r != c:
                f = m[r][c] / m[c][c]
                for j in range(c, k + 1):
                    m[r][j] -= f * m[c][j]
    return [m[i][k] / m[i][i] for i in range(k)]


def inverse(a):
    k = len(a)
    cols = [solve(a, [1.0 if i == j else 0.0 for i in range(k)]) for j in range(k)]
    return [[cols[j][i] for j in range(k)] for i in range(k)]


def matmul(a, b):
    return [[sum(a[i][t] * b[t][j] for t in range(len(b))) for j in range(len(b[0]))] for i in range(len(a))]


def fit(y, x, tau):
    """The best vertex, its objective, its subset and whether it is unique."""
    n, k = len(y), len(x[0])
    best = []
    for subset in itertools.combinations(range(n), k):
        b = solve([x[i] for i in subset], [y[i] for i in subset])
        if b is None:
            continue
        v = sum(rho(y[i] - sum(x[i][j] * b[j] for j in range(k)), tau) for i in range(n))
        best.append((v, b, subset))
    best.sort(key=lambda t: t[0])
    v, b, subset = best[0]
    unique = all(t[0] - v > 1e-9 or max(abs(p - q) for p, q in zip(t[1], b)) < 1e-9 for t in best[1:])
    return b, v, subset, unique


def rankit(values, p):
    s = sorted(values)
    m = len(s)
    pos = 0.5 + m * p
    if pos <= 1:
        return s[0]
    if pos >= m:
        return s[-1]
    i = int(math.floor(pos))
    return s[i - 1] + (pos - i) * (s[i] - s[i - 1])


def hall_sheather(tau, n, alpha=0.05):
    z = ND.inv_cdf(1 - alpha / 2)
    x = ND.inv_cdf(tau)
    f = ND.pdf(x)
    return n ** (-1 / 3) * z ** (2 / 3) * (1.5 * f * f / (2 * x * x + 1)) ** (1 / 3)


def bofinger(tau, n):
    x = ND.inv_cdf(tau)
    f = ND.pdf(x)
    return n ** (-0.2) * (4.5 * f ** 4 / (2 * x * x + 1) ** 2) ** 0.2


def chamberlain(tau, n, alpha=0.05):
    return ND.inv_cdf(1 - alpha / 2) * math.sqrt(tau * (1 - tau) / n)


def epanechnikov(u):
    return 0.75 * (1 - u * u) if abs(u) <= 1 else 0.0


def case(y, x, tau):
    n, k = len(y), len(x[0])
    b, v, subset, unique = fit(y, x, tau)
    assert unique, tau
    r = [y[i] - sum(x[i][j] * b[j] for j in range(k)) for i in range(n)]
    for i in subset:
        r[i] = 0.0
    used = [r[i] for i in range(n) if i not in subset]
    h = hall_sheather(tau, n)
    mean = sum(r) / n
    sd = math.sqrt(sum((e - mean) ** 2 for e in r) / (n - 1))
    kappa = min(sd, (rankit(used, 0.75) - rankit(used, 0.25)) / 1.34)
    c = kappa * (ND.inv_cdf(tau + h) - ND.inv_cdf(tau - h))
    f_used = [epanechnikov(e / c) / c for e in used]
    s_kernel = len(f_used) / sum(f_used)
    s_siddiqui = (rankit(used, tau + h) - rankit(used, tau - h)) / (2 * h)
    bu, _, _, uu = fit(y, x, tau + h)
    bl, _, _, ul = fit(y, x, tau - h)
    xbar = [sum(x[i][j] for i in range(n)) / n for j in range(k)]
    s_fitted = sum(xbar[j] * (bu[j] - bl[j]) for j in range(k)) / (2 * h) if uu and ul else None
    xtx = [[sum(x[i][a] * x[i][c2] for i in range(n)) for c2 in range(k)] for a in range(k)]
    xtxi = inverse(xtx)
    iid = [[tau * (1 - tau) * s_kernel ** 2 * xtxi[a][c2] for c2 in range(k)] for a in range(k)]
    f_all = [epanechnikov(e / c) / c for e in r]
    hmat = [[sum(f_all[i] * x[i][a] * x[i][c2] for i in range(n)) for c2 in range(k)] for a in range(k)]
    hi = inverse(hmat)
    sand = matmul(matmul(hi, xtx), hi)
    sand = [[tau * (1 - tau) * e for e in row] for row in sand]
    s_sandwich = n / sum(f_all)
    # The fitted-quantile sandwich (Hendricks and Koenker 1992): the density
    # 2h / x_i'(b(tau+h) - b(tau-h)) per observation, 0 where the fitted
    # quantiles cross.
    eps = 2.220446049250313e-16 ** (2 / 3)
    f_fit = []
    for i in range(n):
        d = sum(x[i][j] * (bu[j] - bl[j]) for j in range(k))
        f_fit.append(max(2 * h / (d - eps), 0.0))
    hf = [[sum(f_fit[i] * x[i][a] * x[i][c2] for i in range(n)) for c2 in range(k)] for a in range(k)]
    hfi = inverse(hf)
    fsand = matmul(matmul(hfi, xtx), hfi)
    fsand = [math.sqrt(tau * (1 - tau) * fsand[j][j]) for j in range(k)]
    ys = sorted(y)
    q = ys[math.ceil(n * tau) - 1]
    v0 = sum(rho(e - q, tau) for e in y)
    qlr_iid = 2 * (v0 - v) / (s_kernel * tau * (1 - tau))
    qlr_sand = 2 * (v0 - v) / (s_sandwich * tau * (1 - tau))
    return dict(b=b, v=v, v0=v0, q=q, h=h, s_kernel=s_kernel, s_siddiqui=s_siddiqui, s_fitted=s_fitted,
                iid=[math.sqrt(iid[j][j]) for j in range(k)], iid12=iid[0][1],
                sand=[math.sqrt(sand[j][j]) for j in range(k)], sand12=sand[0][1], s_sandwich=s_sandwich,
                fsand=fsand,
                qlr_iid=qlr_iid, qlr_sand=qlr_sand, r2=1 - v / v0, hi=hi, xtx=xtx,
                rbar2=1 - (v / v0) * (n - 1) / (n - k))


def main():
    g = random.Random(20261219)
    x1 = [round(g.uniform(0, 4), 3) for _ in range(N)]
    x2 = [round(g.uniform(-1, 1), 3) for _ in range(N)]
    y = [round(5 + 0.8 * a - 0.5 * b + g.gauss(0, 1) * (0.6 + 0.3 * a), 3) for a, b in zip(x1, x2)]
    x = [[1.0, a, b] for a, b in zip(x1, x2)]
    lines = ["' The quantile regression references of make_qreg_references.py (written",
             "' by it): the data as series and each case's results as scalars.",
             "wfcreate u %d" % N]
    for name, values in (("x1", x1), ("x2", x2), ("y", y)):
        lines.append("vector(%d) v_%s" % (N, name))
        lines.append("v_%s.fill %s" % (name, ", ".join(repr(v) for v in values)))
        lines.append("mtos(v_%s, %s)" % (name, name))
    taus = (0.5, 0.25, 0.75)
    lines.append("scalar ref_cases = %d" % len(taus))
    for c, tau in enumerate(taus, start=1):
        r = case(y, x, tau)
        lines.append("scalar ref_tau%d = %r" % (c, tau))
        for key in ("v", "v0", "q", "h", "s_kernel", "s_siddiqui", "s_fitted", "iid12", "sand12", "s_sandwich",
                    "qlr_iid", "qlr_sand", "r2", "rbar2"):
            lines.append("scalar ref_%s%d = %r" % (key.replace("_", ""), c, r[key]))
        for j in range(3):
            lines.append("scalar ref_b%d_%d = %r" % (c, j + 1, r["b"][j]))
            lines.append("scalar ref_iid%d_%d = %r" % (c, j + 1, r["iid"][j]))
            lines.append("scalar ref_sand%d_%d = %r" % (c, j + 1, r["sand"][j]))
            lines.append("scalar ref_fsand%d_%d = %r" % (c, j + 1, r["fsand"][j]))
    # Weighted by w = 1 + x1: the fit of sqrt(w) y on sqrt(w) x, and the
    # constant-only fit, whose constant is the quantile of y with weights
    # sqrt(w).
    w = [1 + a for a in x1]
    yw = [math.sqrt(wi) * yi for wi, yi in zip(w, y)]
    xw = [[math.sqrt(wi) * v for v in row] for wi, row in zip(w, x)]
    tau = 0.25
    r = case(yw, xw, tau)
    order = sorted(range(N), key=lambda i: y[i])
    total = sum(math.sqrt(wi) for wi in w)
    cum = 0.0
    for i in order:
        cum += math.sqrt(w[i])
        if cum >= tau * total:
            qw = y[i]
            break
    v0w = sum(rho(math.sqrt(wi) * (yi - qw), tau) for wi, yi in zip(w, y))
    lines.append("scalar ref_wtau = %r" % tau)
    lines.append("scalar ref_wv = %r" % r["v"])
    lines.append("scalar ref_wq = %r" % qw)
    lines.append("scalar ref_wv0 = %r" % v0w)
    for j in range(3):
        lines.append("scalar ref_wb_%d = %r" % (j + 1, r["b"][j]))
        lines.append("scalar ref_wiid_%d = %r" % (j + 1, r["iid"][j]))
        # The kernel sandwich of the weighted fit: H = sum w f x x' and
        # J = X'WX are those of the transformed rows.
        lines.append("scalar ref_wsand_%d = %r" % (j + 1, r["sand"][j]))
    # The process over 0.25, 0.5, 0.75 with IID covariance and both tests.
    taus_p = (0.25, 0.5, 0.75)
    fits = [case(y, x, t) for t in taus_p]
    k = 3
    xtx = [[sum(row[a] * row[c2] for row in x) for c2 in range(k)] for a in range(k)]
    xtxi = inverse(xtx)
    m = len(taus_p)
    b = [fits[q]["b"][j] for q in range(m) for j in range(k)]
    v = [[0.0] * (m * k) for _ in range(m * k)]
    for q in range(m):
        for r2 in range(m):
            omega = fits[q]["s_kernel"] * fits[r2]["s_kernel"] * (min(taus_p[q], taus_p[r2]) - taus_p[q] * taus_p[r2])
            for i in range(k):
                for j in range(k):
                    v[q * k + i][r2 * k + j] = omega * xtxi[i][j]
    slope_rows = []
    for q in range(m - 1):
        for j in (1, 2):
            row = [0.0] * (m * k)
            row[q * k + j] = 1.0
            row[(q + 1) * k + j] = -1.0
            slope_rows.append(row)
    symm_rows = []
    for j in range(k):
        row = [0.0] * (m * k)
        row[0 * k + j] += 1.0
        row[2 * k + j] += 1.0
        row[1 * k + j] -= 2.0
        symm_rows.append(row)

    def wald(rows):
        rb = [sum(r_[i] * b[i] for i in range(m * k)) for r_ in rows]
        rv = matmul(rows, v)
        rvr = matmul(rv, [list(col) for col in zip(*rows)])
        z = solve(rvr, rb)
        return sum(p_ * q_ for p_, q_ in zip(rb, z)), rb, [math.sqrt(rvr[i][i]) for i in range(len(rows))]

    w_slope, rb_slope, se_slope = wald(slope_rows)
    w_symm, rb_symm, se_symm = wald(symm_rows)
    lines.append("scalar ref_wslope = %r" % w_slope)
    lines.append("scalar ref_wsymm = %r" % w_symm)
    for i, (val, se) in enumerate(zip(rb_slope, se_slope), start=1):
        lines.append("scalar ref_rslope%d = %r" % (i, val))
        lines.append("scalar ref_rseslope%d = %r" % (i, se))
    for i, (val, se) in enumerate(zip(rb_symm, se_symm), start=1):
        lines.append("scalar ref_rsymm%d = %r" % (i, val))
        lines.append("scalar ref_rsesymm%d = %r" % (i, se))
    # The sandwich process: block (q, r) is (min(tau_q, tau_r) - tau_q tau_r)
    # H_q^-1 X'X H_r^-1.
    cross = matmul(matmul(fits[0]["hi"], xtx), fits[1]["hi"])
    lines.append("scalar ref_spcov_1_4 = %r" % ((0.25 - 0.25 * 0.5) * cross[0][0]))
    cross = matmul(matmul(fits[1]["hi"], xtx), fits[2]["hi"])
    lines.append("scalar ref_spcov_5_9 = %r" % ((0.5 - 0.5 * 0.75) * cross[1][2]))
    lines.append("scalar ref_pcov_1_4 = %r" % v[0][3])
    lines.append("scalar ref_pcov_2_9 = %r" % v[1][8])
    lines.append("scalar ref_hs = %r" % hall_sheather(0.5, 100))
    lines.append("scalar ref_bf = %r" % bofinger(0.5, 100))
    lines.append("scalar ref_ch = %r" % chamberlain(0.5, 100))
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "programs", "_qreg_reference.prg")
    with open(out, "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
