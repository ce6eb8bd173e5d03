#!/usr/bin/env python3
"""Writes ../_klein_reference.prg and ../_cobb_douglas_reference.prg: Klein's model I (klein.csv) as series and
the System estimates of the three behavioural equations as scalars.

The estimators are written out here from their textbook formulas in plain
Python (no numerical library), with the conventions the System uses:
  * residual covariance  S_ij = e_i'e_j / T  (no degrees-of-freedom cut);
  * LS and TSLS          per-equation b, covariance s_k^2 (X'X)^-1 or
                         s_k^2 (Xh'Xh)^-1 with s_k^2 = SSR_k / (T - k_k);
  * WLS and WTSLS        weights 1/S_kk from the LS (TSLS) residuals, the
                         covariance (X'WX)^-1 on the stacked system;
  * SUR                  one step b = (X'(S^-1 x I)X)^-1 X'(S^-1 x I)y with S
                         from the LS residuals, covariance that inverse;
                         iterated SUR repeats it to a fixed point;
  * 3SLS                 S from the TSLS residuals and
                         b = (X'(S^-1 x P_Z)X)^-1 X'(S^-1 x P_Z)y;
  * GMM (White)          instruments G T WG P(-1) K(-1) and C; first step TSLS; S_W = sum_t g_t g_t' of the
                         moments g_t = Z_i(t) e_i(t) (a sum, not a mean);
                         b = (Q'S_W^-1 Q)^-1 Q'S_W^-1 Z'y with Q = Z'X,
                         covariance (Q'S_W^-1 Q)^-1 (two passes: the first
                         TSLS pass, then one weighted pass);
                         J = m'S_W^-1 m / T at the final coefficients with
                         S_W from the TSLS residuals.
  * GMM unbalanced       White GMM of consumption over 1921-1941 and investment
                         over 1925-1941 (see gmm_unbalanced);
  * GMM option E (White)  the TSLS coefficients, covariance B Q'D^-1 S D^-1 Q B
                         (see gmm_option_e);
  * GMM (HAC)            the same two passes with the HAC covariance of the
                         TSLS moments: Bartlett with bandwidth 4 (gmmb) and
                         quadratic spectral with bandwidth 3 (gmmq) on the
                         consumption and investment equations, Bartlett 4
                         after VAR(1) prewhitening on consumption (gmmn);
                         Bartlett and quadratic spectral with Andrews'
                         AR(1) bandwidth (gmma, gmmqa) and with the
                         variable Newey-West bandwidth (gmmv, gmmqv).
Scalars: ref_<m>_b<i> coefficients, ref_<m>_v<i> their variances,
ref_<m>_s<i><j> the residual covariance after the estimation, and per
equation k ref_<m>_r2<k>, _ar2<k>, _se<k>, _ssr<k> and _dw<k>.
"""

import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def transpose(a):
    return [list(r) for r in zip(*a)]


def mul(a, b):
    bt = transpose(b)
    return [[sum(x * y for x, y in zip(r, c)) for c in bt] for r in a]


def inv(a):
    n = len(a)
    m = [list(r) + [1.0 if i == j else 0.0 for j in range(n)] for i, r in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        d = m[c][c]
        m[c] = [x / d for x in m[c]]
        for r in range(n):
            if r != c and m[r][c] != 0.0:
                f = m[r][c]
                m[r] = [x - f * y for x, y in zip(m[r], m[c])]
    return [r[n:] for r in m]


rows = list(csv.DictReader(open(os.path.join(HERE, "klein.csv"))))
data = {k: [float(r[k]) for r in rows] for k in rows[0]}
years = [int(y) for y in data["year"]]
# K is the end-of-year capital stock: K1 of the next year, and for 1941
# K1 + I of 1941.
data["k"] = data["k1"][1:] + [data["k1"][-1] + data["i"][-1]]
data["time"] = [y - 1931 for y in years]
T = 21
r = range(1, 22)  # 1921..1941


def lag(name, t):
    return data[name][t - 1]


ys = [[data["cn"][t] for t in r], [data["i"][t] for t in r], [data["wp"][t] for t in r]]
xs = [
    [[1.0, data["p"][t], lag("p", t), data["wp"][t] + data["wg"][t]] for t in r],
    [[1.0, data["p"][t], lag("p", t), lag("k", t)] for t in r],
    [[1.0, data["x"][t], lag("x", t), data["time"][t]] for t in r],
]
z = [[data["g"][t], data["t"][t], data["wg"][t], data["time"][t], lag("p", t), lag("k", t), lag("x", t), 1.0] for t in r]
M = 3
K = 12


def project(x):
    pz = mul(mul(z, inv(mul(transpose(z), z))), transpose(z))
    return mul(pz, x)


def residuals(b):
    out = []
    for k in range(M):
        bk = b[4 * k:4 * k + 4]
        out.append([ys[k][t] - sum(xs[k][t][j] * bk[j] for j in range(4)) for t in range(T)])
    return out


def sigma_of(e):
    return [[sum(e[i][t] * e[j][t] for t in range(T)) / T for j in range(M)] for i in range(M)]


def stacked_gls(w, xk):
    """(X'(W x I)X)^-1 and the estimate; xk the regressors used on both sides."""
    a = [[0.0] * K for _ in range(K)]
    v = [0.0] * K
    for i in range(M):
        for j in range(M):
            if w[i][j] == 0.0:
                continue
            for t in range(T):
                for p in range(4):
                    xi = xk[i][t][p]
                    v[4 * i + p] += w[i][j] * xi * ys[j][t]
                    for q in range(4):
                        a[4 * i + p][4 * j + q] += w[i][j] * xi * xk[j][t][q]
    ai = inv(a)
    b = [sum(ai[p][q] * v[q] for q in range(K)) for p in range(K)]
    return b, ai


def single(xk):
    w = [[1.0 if i == j else 0.0 for j in range(M)] for i in range(M)]
    b, ai = stacked_gls(w, xk)
    e = residuals(b)
    cov = [[0.0] * K for _ in range(K)]
    for k in range(M):
        s2 = sum(v * v for v in e[k]) / (T - 4)
        for p in range(4):
            for q in range(4):
                cov[4 * k + p][4 * k + q] = ai[4 * k + p][4 * k + q] * s2
    return b, cov, sigma_of(e)


def diagonal_weights(s):
    return [[1.0 / s[i][i] if i == j else 0.0 for j in range(M)] for i in range(M)]


results = {}
b_ls, cov_ls, s_ls = single(xs)
results["ls"] = (b_ls, cov_ls, s_ls)
b, cov = stacked_gls(diagonal_weights(s_ls), xs)
results["wls"] = (b, cov, sigma_of(residuals(b)))
b, cov = stacked_gls(inv(s_ls), xs)
results["sur"] = (b, cov, sigma_of(residuals(b)))
s = s_ls
b_prev = b_ls
for _ in range(500):
    b, cov = stacked_gls(inv(s), xs)
    s_new = sigma_of(residuals(b))
    change = max(abs(p - q) / max(abs(p), 0.1) for p, q in zip(b, b_prev))
    b_prev, s = b, s_new
    if change < 1e-13:
        break
results["suri"] = (b, cov, s)
xh = [project(x) for x in xs]
b_2s, cov_2s, s_2s = single(xh)
results["tsls"] = (b_2s, cov_2s, s_2s)
b, cov = stacked_gls(diagonal_weights(s_2s), xh)
results["wtsls"] = (b, cov, sigma_of(residuals(b)))
# 3SLS: X'(S^-1 x P_Z)X with the projected regressors on both sides.
b, cov = stacked_gls(inv(s_2s), xh)
results["3sls"] = (b, cov, sigma_of(residuals(b)))


# GMM has 21 observations: with the eight instruments of the other methods
# its 24 moments would have a singular covariance, so it takes six.
zg = [[data["g"][t], data["t"][t], data["wg"][t], lag("p", t), lag("k", t), 1.0] for t in r]
NZ = len(zg[0])


def gmm_white():
    L = NZ * M
    pz = mul(mul(zg, inv(mul(transpose(zg), zg))), transpose(zg))
    b_first, _ = stacked_gls([[1.0 if i == j else 0.0 for j in range(M)] for i in range(M)], [mul(pz, x) for x in xs])
    e = residuals(b_first)

    def moments(e):
        return [[zg[t][a] * e[i][t] for i in range(M) for a in range(NZ)] for t in range(T)]

    g = moments(e)
    sw = [[sum(g[t][a] * g[t][c] for t in range(T)) for c in range(L)] for a in range(L)]
    w = inv(sw)
    q = [[0.0] * K for _ in range(L)]
    zy = [0.0] * L
    for i in range(M):
        for a in range(NZ):
            for t in range(T):
                zy[NZ * i + a] += zg[t][a] * ys[i][t]
                for p in range(4):
                    q[NZ * i + a][4 * i + p] += zg[t][a] * xs[i][t][p]
    qtw = mul(transpose(q), w)
    a = inv(mul(qtw, q))
    rhs = [sum(qtw[p][l] * zy[l] for l in range(L)) for p in range(K)]
    b = [sum(a[p][c] * rhs[c] for c in range(K)) for p in range(K)]
    m = [sum(col) for col in zip(*moments(residuals(b)))]
    j = sum(m[x] * sum(w[x][y] * m[y] for y in range(L)) for x in range(L)) / T
    return b, a, j


b_gw, cov_gw, j_gw = gmm_white()


def gmm_option_e():
    """Option E with White weights: the TSLS coefficients and the covariance
    B Q'D^-1 S D^-1 Q B, B = (Xh'Xh)^-1, Q = Z'X, D the block-diagonal
    instrument cross products and S the sum of g_t g_t' of the TSLS moments."""
    L = NZ * M
    zz = inv(mul(transpose(zg), zg))
    pz = mul(mul(zg, zz), transpose(zg))
    xh = [mul(pz, x) for x in xs]
    eye = [[1.0 if i == j else 0.0 for j in range(M)] for i in range(M)]
    b, bb = stacked_gls(eye, xh)
    e = residuals(b)
    g = [[zg[t][a] * e[i][t] for i in range(M) for a in range(NZ)] for t in range(T)]
    sw = [[sum(g[t][a] * g[t][c] for t in range(T)) for c in range(L)] for a in range(L)]
    q = [[0.0] * K for _ in range(L)]
    for i in range(M):
        for a in range(NZ):
            for t in range(T):
                for p in range(4):
                    q[NZ * i + a][4 * i + p] += zg[t][a] * xs[i][t][p]
    dinv = [[0.0] * L for _ in range(L)]
    for i in range(M):
        for a in range(NZ):
            for c in range(NZ):
                dinv[NZ * i + a][NZ * i + c] = zz[a][c]
    w = mul(mul(dinv, sw), dinv)
    middle = mul(mul(transpose(q), w), q)
    return b, mul(mul(bb, middle), bb)


b_ge, cov_ge = gmm_option_e()


def gmm_unbalanced():
    """White GMM of consumption over 1921-1941 and investment over 1925-1941:
    each equation's moments are zero where it has no observation, and the
    cross blocks of S are scaled by sqrt(21 * 17) / 21."""
    uses = [[True] * T, [years[t] >= 1925 for t in r]]
    counts = [sum(u) for u in uses]
    L = 2 * NZ
    pz_rows = []
    b = []
    for i in range(2):
        rows_i = [t for t in range(T) if uses[i][t]]
        z_i = [zg[t] for t in rows_i]
        x_i = [xs[i][t] for t in rows_i]
        y_i = [[ys[i][t]] for t in rows_i]
        ph = mul(mul(z_i, inv(mul(transpose(z_i), z_i))), transpose(z_i))
        xh = mul(ph, x_i)
        b += [v[0] for v in mul(inv(mul(transpose(xh), x_i)), mul(transpose(xh), y_i))]

    def moments(b):
        g = []
        for t in range(T):
            row = []
            for i in range(2):
                e = ys[i][t] - sum(xs[i][t][p] * b[4 * i + p] for p in range(4)) if uses[i][t] else 0.0
                row += [zg[t][a] * e for a in range(NZ)]
            g.append(row)
        return g

    g = moments(b)
    sw = [[0.0] * L for _ in range(L)]
    for a in range(L):
        for c in range(L):
            i, j = a // NZ, c // NZ
            scale = math.sqrt(counts[i] * counts[j]) / max(counts[i], counts[j])
            sw[a][c] = scale * sum(g[t][a] * g[t][c] for t in range(T) if uses[i][t] and uses[j][t])
    w = inv(sw)
    q = [[0.0] * 8 for _ in range(L)]
    zy = [0.0] * L
    for i in range(2):
        for a in range(NZ):
            for t in range(T):
                if not uses[i][t]:
                    continue
                zy[NZ * i + a] += zg[t][a] * ys[i][t]
                for p in range(4):
                    q[NZ * i + a][4 * i + p] += zg[t][a] * xs[i][t][p]
    qtw = mul(transpose(q), w)
    a = inv(mul(qtw, q))
    rhs = [sum(qtw[p][l] * zy[l] for l in range(L)) for p in range(8)]
    b2 = [sum(a[p][c] * rhs[c] for c in range(8)) for p in range(8)]
    m = [sum(col) for col in zip(*moments(b2))]
    j = sum(m[x] * sum(w[x][y] * m[y] for y in range(L)) for x in range(L)) / T
    return b2, a, j


b_gu, cov_gu, j_gu = gmm_unbalanced()


def qs_weight(x):
    zz = 6.0 * math.pi * x / 5.0
    return 25.0 / (12.0 * math.pi ** 2 * x * x) * (math.sin(zz) / zz - math.cos(zz))


def andrews_bandwidth(g, kernel):
    """Andrews' AR(1) plug-in bandwidth with unit weights: an AR(1) without
    constant for each moment, alpha from the rho and residual variances,
    1.1447 (alpha T)^(1/3) for Bartlett and 1.3221 (alpha T)^(1/5) for the
    quadratic spectral kernel."""
    num = 0.0
    den = 0.0
    for a in range(len(g[0])):
        x = [g[t][a] for t in range(T)]
        rho = sum(x[t] * x[t - 1] for t in range(1, T)) / sum(x[t - 1] ** 2 for t in range(1, T))
        s2 = sum((x[t] - rho * x[t - 1]) ** 2 for t in range(1, T)) / (T - 1)
        if kernel == "qs":
            num += 4.0 * rho * rho * s2 * s2 / (1.0 - rho) ** 8
        else:
            num += 4.0 * rho * rho * s2 * s2 / ((1.0 - rho) ** 6 * (1.0 + rho) ** 2)
        den += s2 * s2 / (1.0 - rho) ** 4
    alpha = num / den
    if kernel == "qs":
        return (2.0 * (18.0 * math.pi ** 2 / 125.0) ** 2) ** 0.2 * (alpha * T) ** 0.2
    return 1.5 ** (1.0 / 3.0) * (alpha * T) ** (1.0 / 3.0)


def variable_nw_bandwidth(g, kernel):
    """Newey and West's plug-in bandwidth on the sum of the moments: with n =
    floor(4 (T/100)^e) (e 2/9 Bartlett, 2/25 quadratic spectral),
    s_0 = sig_0 + 2 sum_j sig_j and s_q = 2 sum_j j^q sig_j, alpha =
    (s_q / s_0)^2 and c (alpha T)^(1/(2q+1)), plus 1 for Bartlett; the System
    rounds it down."""
    q = 2 if kernel == "qs" else 1
    n = int(math.floor(4.0 * (T / 100.0) ** (2.0 / 25.0 if kernel == "qs" else 2.0 / 9.0)))
    z_ = [sum(row) for row in g]
    sig = [sum(z_[t] * z_[t - j] for t in range(j, T)) for j in range(n + 1)]
    s0 = sig[0] + 2.0 * sum(sig[1:])
    sq = 2.0 * sum(j ** q * sig[j] for j in range(1, n + 1))
    alpha = (sq / s0) ** 2
    if kernel == "qs":
        return math.floor((2.0 * (18.0 * math.pi ** 2 / 125.0) ** 2) ** 0.2 * (alpha * T) ** 0.2)
    return math.floor(1.5 ** (1.0 / 3.0) * (alpha * T) ** (1.0 / 3.0) + 1.0)


def gmm_hac(eqs, kernel, beta, prewhiten):
    """Two passes as the System runs them: TSLS, then one step weighted by
    the inverse of the HAC covariance of the TSLS moments (Bartlett with
    lags below the bandwidth, or quadratic spectral over every lag), with
    VAR(1) prewhitening and recolouring when asked."""
    n = len(eqs)
    L = NZ * n
    k = 4 * n
    pz = mul(mul(zg, inv(mul(transpose(zg), zg))), transpose(zg))
    q = [[0.0] * k for _ in range(L)]
    zy = [0.0] * L
    for ii, i in enumerate(eqs):
        for a in range(NZ):
            for t in range(T):
                zy[NZ * ii + a] += zg[t][a] * ys[i][t]
                for p in range(4):
                    q[NZ * ii + a][4 * ii + p] += zg[t][a] * xs[i][t][p]

    def solve(w):
        qtw = mul(transpose(q), w)
        a = inv(mul(qtw, q))
        rhs = [sum(qtw[p][l] * zy[l] for l in range(L)) for p in range(k)]
        return [sum(a[p][c] * rhs[c] for c in range(k)) for p in range(k)], a

    def moments(b):
        g = []
        for t in range(T):
            row = []
            for ii, i in enumerate(eqs):
                e = ys[i][t] - sum(xs[i][t][p] * b[4 * ii + p] for p in range(4))
                row += [zg[t][a] * e for a in range(NZ)]
            g.append(row)
        return g

    w0 = inv(mul(transpose(zg), zg))
    big = [[0.0] * L for _ in range(L)]
    for ii in range(n):
        for a in range(NZ):
            for c in range(NZ):
                big[NZ * ii + a][NZ * ii + c] = w0[a][c]
    b1, _ = solve(big)
    g = moments(b1)
    A = None
    if prewhiten:
        sxx = [[sum(g[t - 1][a] * g[t - 1][c] for t in range(1, T)) for c in range(L)] for a in range(L)]
        sxy = [[sum(g[t][a] * g[t - 1][c] for t in range(1, T)) for c in range(L)] for a in range(L)]
        A = mul(sxy, inv(sxx))
        g = [[0.0] * L] + [[g[t][a] - sum(A[a][c] * g[t - 1][c] for c in range(L)) for a in range(L)] for t in range(1, T)]
    if beta is None:
        beta = andrews_bandwidth(g, kernel)
    elif beta == "nw":
        beta = variable_nw_bandwidth(g, kernel)
    S = [[sum(g[t][a] * g[t][c] for t in range(T)) for c in range(L)] for a in range(L)]
    lags = range(1, T) if kernel == "qs" else range(1, int(math.floor(beta)) + 1)
    for h in lags:
        x = h / beta
        w = qs_weight(x) if kernel == "qs" else 1.0 - x
        if kernel != "qs" and h == beta:
            continue
        for a in range(L):
            for c in range(L):
                S[a][c] += w * sum(g[t][a] * g[t - h][c] + g[t][c] * g[t - h][a] for t in range(h, T))
    if prewhiten:
        ia = inv([[(1.0 if a == c else 0.0) - A[a][c] for c in range(L)] for a in range(L)])
        S = mul(mul(ia, S), transpose(ia))
    W = inv(S)
    b2, cov = solve(W)
    m = [sum(col) for col in zip(*moments(b2))]
    j = sum(m[x] * sum(W[x][y] * m[y] for y in range(L)) for x in range(L)) / T
    return b2, cov, j, beta


hac_cases = {
    "gmmb": gmm_hac([0, 1], "bartlett", 4.0, False),
    "gmmq": gmm_hac([0, 1], "qs", 3.0, False),
    "gmmn": gmm_hac([0], "bartlett", 4.0, True),
    "gmma": gmm_hac([0, 1], "bartlett", None, False),
    "gmmqa": gmm_hac([0, 1], "qs", None, False),
    "gmmv": gmm_hac([0, 1], "bartlett", "nw", False),
    "gmmqv": gmm_hac([0, 1], "qs", "nw", False),
}



def ar_tsls():
    """Consumption with an AR(1) error by TSLS over 1922-1941: the minimum of
    e'P_Z e, e_t = u_t - rho u_(t-1), found by Gauss-Newton; the instruments
    are those of INST, C, and the lagged dependent variable and lagged
    regressors the System adds for the AR term."""
    rr = range(2, 22)
    zz = [[data["g"][t], data["t"][t], data["wg"][t], data["time"][t], lag("p", t), lag("k", t), lag("x", t), 1.0,
           data["cn"][t - 1], data["p"][t - 2], data["wp"][t - 1] + data["wg"][t - 1]] for t in rr]
    xx = lambda t: [1.0, data["p"][t], data["p"][t - 1], data["wp"][t] + data["wg"][t]]
    pz = mul(mul(zz, inv(mul(transpose(zz), zz))), transpose(zz))
    th = [16.0, 0.1, 0.1, 0.8, 0.0]
    for _ in range(200):
        b, rho = th[:4], th[4]
        u = lambda t: data["cn"][t] - sum(v * c for v, c in zip(xx(t), b))
        e = [[u(t) - rho * u(t - 1)] for t in rr]
        d = [[xx(t)[j] - rho * xx(t - 1)[j] for j in range(4)] + [u(t - 1)] for t in rr]
        dh = mul(pz, d)
        a = inv(mul(transpose(dh), dh))
        stp = mul(a, mul(transpose(dh), e))
        th = [v + s_[0] for v, s_ in zip(th, stp)]
        if max(abs(s_[0]) for s_ in stp) < 1e-14:
            break
    b, rho = th[:4], th[4]
    u = lambda t: data["cn"][t] - sum(v * c for v, c in zip(xx(t), b))
    e = [u(t) - rho * u(t - 1) for t in rr]
    d = [[xx(t)[j] - rho * xx(t - 1)[j] for j in range(4)] + [u(t - 1)] for t in rr]
    dh = mul(pz, d)
    s2 = sum(v * v for v in e) / (len(e) - 5)
    a = inv(mul(transpose(dh), dh))
    return th, [a[i][i] * s2 for i in range(5)]


b_ar, v_ar = ar_tsls()


def cobb_douglas():
    """A Cobb-Douglas pair sharing the capital elasticity, by iterated
    FGLS: Gauss-Newton on e'(S^-1 x I)e to convergence, S re-estimated from
    the residuals, until the coefficients settle."""
    n = 50
    t_ = range(n)
    k1 = [10.0 + 5.0 * math.sin(0.37 * t) + 0.2 * t for t in t_]
    l1 = [20.0 + 4.0 * math.cos(0.23 * t) + 0.1 * t for t in t_]
    k2 = [8.0 + 3.0 * math.cos(0.41 * t) + 0.25 * t for t in t_]
    l2 = [15.0 + 5.0 * math.sin(0.19 * t) + 0.05 * t for t in t_]
    e1 = [0.6 * math.sin(1.7 * t + 0.3) for t in t_]
    e2 = [0.5 * math.sin(1.7 * t + 0.3) + 0.3 * math.cos(2.9 * t) for t in t_]
    y1 = [round(2.0 * a ** 0.3 * b ** 0.6 + e, 6) for a, b, e in zip(k1, l1, e1)]
    y2 = [round(1.5 * a ** 0.3 * b ** 0.5 + e, 6) for a, b, e in zip(k2, l2, e2)]
    cd = {"k1": k1, "l1": l1, "k2": k2, "l2": l2, "y1": y1, "y2": y2}
    cd = {k: [round(v, 6) for v in vs] for k, vs in cd.items()}

    def resid(c):
        r1 = [cd["y1"][t] - c[0] * cd["k1"][t] ** c[1] * cd["l1"][t] ** c[2] for t in t_]
        r2 = [cd["y2"][t] - c[3] * cd["k2"][t] ** c[1] * cd["l2"][t] ** c[4] for t in t_]
        return [r1, r2]

    def jac(c):
        j1, j2 = [], []
        for t in t_:
            f1 = c[0] * cd["k1"][t] ** c[1] * cd["l1"][t] ** c[2]
            f2 = c[3] * cd["k2"][t] ** c[1] * cd["l2"][t] ** c[4]
            j1.append([f1 / c[0], f1 * math.log(cd["k1"][t]), f1 * math.log(cd["l1"][t]), 0.0, 0.0])
            j2.append([0.0, f2 * math.log(cd["k2"][t]), 0.0, f2 / c[3], f2 * math.log(cd["l2"][t])])
        return [j1, j2]

    def gn(c, w):
        for _ in range(500):
            r, jj = resid(c), jac(c)
            a = [[0.0] * 5 for _ in range(5)]
            v = [0.0] * 5
            for i in range(2):
                for j in range(2):
                    for t in t_:
                        for p in range(5):
                            v[p] += w[i][j] * jj[i][t][p] * r[j][t]
                            for q in range(5):
                                a[p][q] += w[i][j] * jj[i][t][p] * jj[j][t][q]
            ai = inv(a)
            stp = [sum(ai[p][q] * v[q] for q in range(5)) for p in range(5)]
            c = [x + d for x, d in zip(c, stp)]
            if max(abs(d) / max(abs(x), 0.1) for d, x in zip(stp, c)) < 1e-13:
                break
        return c, ai

    c = [1.0, 0.5, 0.5, 1.0, 0.5]
    w = [[1.0, 0.0], [0.0, 1.0]]
    for _ in range(200):
        c_new, cov = gn(c, w)
        r = resid(c_new)
        sig = [[sum(r[i][t] * r[j][t] for t in t_) / n for j in range(2)] for i in range(2)]
        w = inv(sig)
        done = max(abs(x - y) / max(abs(x), 0.1) for x, y in zip(c_new, c)) < 1e-13
        c = c_new
        if done:
            break
    _, cov = gn(c, w)
    return cd, c, cov


cd_data, b_cd, cov_cd = cobb_douglas()

lines = [
    "' Klein's model I and its System estimates, written by",
    "' data/make_klein_reference.py from data/klein.csv: see the script for",
    "' the formulas (ref_<method>_b coefficients, _v variances, _s residual",
    "' covariance).",
    "wfcreate a 1920 1941",
]
for name in ["cn", "p", "wp", "i", "x", "wg", "g", "t", "k"]:
    lines.append("vector(22) v_%s" % name)
    lines.append("v_%s.fill " % name + ", ".join(repr(round(v, 6)) for v in data[name]))
    lines.append("mtos(v_%s, %s)" % (name, name))
lines.append("series time = @trend(1920) - 11")
def equation_statistics(b):
    """R-squared, adjusted R-squared, S.E. of regression, sum of squared
    residuals and Durbin-Watson of each equation at the coefficients."""
    out = []
    for k, e in enumerate(residuals(b)):
        y = ys[k]
        mean = sum(y) / T
        tss = sum((v - mean) ** 2 for v in y)
        ssr = sum(v * v for v in e)
        dw = sum((e[t] - e[t - 1]) ** 2 for t in range(1, T)) / ssr
        out.append((1 - ssr / tss, 1 - (ssr / (T - 4)) / (tss / (T - 1)), math.sqrt(ssr / (T - 4)), ssr, dw))
    return out


for m, (b, cov, s) in results.items():
    for k, st in enumerate(equation_statistics(b)):
        for name, value in zip(("r2", "ar2", "se", "ssr", "dw"), st):
            lines.append("scalar ref_%s_%s%d = %r" % (m, name, k + 1, value))
    for p in range(K):
        lines.append("scalar ref_%s_b%d = %r" % (m, p + 1, b[p]))
        lines.append("scalar ref_%s_v%d = %r" % (m, p + 1, cov[p][p]))
    for i in range(M):
        for j in range(M):
            lines.append("scalar ref_%s_s%d%d = %r" % (m, i + 1, j + 1, s[i][j]))
for p in range(K):
    lines.append("scalar ref_gmmw_b%d = %r" % (p + 1, b_gw[p]))
    lines.append("scalar ref_gmmw_v%d = %r" % (p + 1, cov_gw[p][p]))
lines.append("scalar ref_gmmw_j = %r" % j_gw)
for p in range(8):
    lines.append("scalar ref_gmmu_b%d = %r" % (p + 1, b_gu[p]))
    lines.append("scalar ref_gmmu_v%d = %r" % (p + 1, cov_gu[p][p]))
lines.append("scalar ref_gmmu_j = %r" % j_gu)
for p in range(K):
    lines.append("scalar ref_gmme_b%d = %r" % (p + 1, b_ge[p]))
    lines.append("scalar ref_gmme_v%d = %r" % (p + 1, cov_ge[p][p]))
for m, (b, cov, j, bw) in hac_cases.items():
    lines.append("scalar ref_%s_bw = %r" % (m, bw))
    for p in range(len(b)):
        lines.append("scalar ref_%s_b%d = %r" % (m, p + 1, b[p]))
        lines.append("scalar ref_%s_v%d = %r" % (m, p + 1, cov[p][p]))
    lines.append("scalar ref_%s_j = %r" % (m, j))
for p in range(5):
    lines.append("scalar ref_artsls_b%d = %r" % (p + 1, b_ar[p]))
    lines.append("scalar ref_artsls_v%d = %r" % (p + 1, v_ar[p]))
with open(os.path.join(HERE, "..", "_klein_reference.prg"), "w") as f:
    f.write("\n".join(lines) + "\n")

cd_lines = [
    "' A Cobb-Douglas pair sharing the capital elasticity and its iterated",
    "' SUR estimates, written by data/make_klein_reference.py.",
    "wfcreate u 50",
]
for name, values in cd_data.items():
    cd_lines.append("vector(50) v_%s" % name)
    cd_lines.append("v_%s.fill " % name + ", ".join(repr(v) for v in values))
    cd_lines.append("mtos(v_%s, %s)" % (name, name))
for p in range(5):
    cd_lines.append("scalar ref_cd_b%d = %r" % (p + 1, b_cd[p]))
    cd_lines.append("scalar ref_cd_v%d = %r" % (p + 1, cov_cd[p][p]))
with open(os.path.join(HERE, "..", "_cobb_douglas_reference.prg"), "w") as f:
    f.write("\n".join(cd_lines) + "\n")
