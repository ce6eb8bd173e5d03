#!/usr/bin/env python3
"""Reference values of the Pedroni and Kao panel cointegration statistics
for panel_coint_pedroni.prg and panel_coint_kao.prg, computed here from the
published formulas in plain Python, with no code shared with the program.

Data: N = 4 cross-sections of T = 60 observations, t = 0..59, i = 1..4:
u(t, i) = sin(1.3 t^2 + 2.1 i), v(t, i) = cos(0.7 t^2 + 1.7 i),
x(0) = u(0), x(t) = x(t - 1) + u(t), y = 1 + i / 2 + x + v (cointegrated)
and z, a second walk driven by w(t, i) = sin(0.9 t^2 + 0.4 i), which is not.

Long-run variances: Bartlett kernel, bandwidth 2, weights 1 - j / 3 for
j = 1, 2, autocovariances over the observations (divisor n, no centring).

Pedroni (individual intercept, or intercept and trend, user lag p): per
cross-section the regression of y on the regressors and a constant (and
the period) gives e; the AR(1)
regression of D(e) on e(-1) gives S = sum e(-1)^2, P = sum e(-1) D(e), the
residual variance s2 and the long-run variance sigma2 of its residuals;
the regression of D(y) on the D(regressors) without constant gives the
long-run variance L of its residuals; the ADF regression with p lagged
differences gives s*2 = SSR / n and, after the lagged differences are
partialled out, S* and P*. With T_i the level count, lambda = (sigma2 -
s2) / 2 and B = P - T lambda the seven sums and their standardisation
by the moment table follow Pedroni (1999, 2004). The fixed Newey-West
bandwidth of 60 observations is floor(4 x 0.6^(2/9)) = 3, weights 1 - j / 4.

Kao (lag p): the fixed-effects regression of y on x, its residuals e; the
pooled regression of D(e) on e(-1) and p lagged differences without
constant gives rho - 1 and its t-statistic (s^2 = SSR / (n - k)); Sigma and
Omega average over cross-sections the contemporaneous and the long-run
covariance of (D(y), D(x)); Kao (1999). With a lag chosen by SIC or
MAIC, every candidate 0..Q is fitted over the rows of the longest one.

Fisher: each cross-section's Johansen statistics (case 3, lags 1 1) by the
reduced-rank regression of Johansen (1991), for panel_coint_fisher.prg.
"""
import math

N = 4
T = 60
BW = 2


def u(t, i):
    return math.sin(1.3 * t * t + 2.1 * i)


def v(t, i):
    return math.cos(0.7 * t * t + 1.7 * i)


def w(t, i):
    return math.sin(0.9 * t * t + 0.4 * i)


def walk(f, i):
    out = []
    for t in range(T):
        out.append(f(t, i) if t == 0 else out[-1] + f(t, i))
    return out


def panel():
    data = []
    for i in range(1, N + 1):
        x = walk(u, i)
        z = walk(w, i)
        y = [1 + i / 2 + x[t] + v(t, i) for t in range(T)]
        data.append((y, x, z))
    return data


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[k]] for k, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for j in range(c, n + 1):
                    m[r][j] -= f * m[c][j]
    return [m[k][n] / m[k][k] for k in range(n)]


def inverse(a):
    n = len(a)
    return [solve(a, [1.0 if r == c else 0.0 for r in range(n)]) for c in range(n)]


def ols(y, xs):
    """xs: list of regressor rows. Returns b, residuals, (X'X)^-1."""
    k = len(xs[0])
    xtx = [[sum(r[a] * r[b] for r in xs) for b in range(k)] for a in range(k)]
    xty = [sum(r[a] * yy for r, yy in zip(xs, y)) for a in range(k)]
    b = solve(xtx, xty)
    e = [yy - sum(bb * rr for bb, rr in zip(b, r)) for r, yy in zip(xs, y)]
    return b, e, inverse(xtx)


def lrv(e, bw=None):
    bw = BW if bw is None else bw
    n = len(e)
    g = lambda j: sum(e[t] * e[t - j] for t in range(j, n)) / n
    return g(0) + 2 * sum((1 - j / (bw + 1)) * g(j) for j in range(1, int(bw) + 1))


def lrcov(zs, bw=BW):
    n = len(zs)
    d = len(zs[0])

    def g(j, a, b):
        return sum(zs[t][a] * zs[t - j][b] for t in range(j, n)) / n

    om = [[g(0, a, b) + sum((1 - j / (bw + 1)) * (g(j, a, b) + g(j, b, a)) for j in range(1, int(bw) + 1))
           for b in range(d)] for a in range(d)]
    sg = [[g(0, a, b) for b in range(d)] for a in range(d)]
    return sg, om


def diff(a):
    return [a[t] - a[t - 1] for t in range(1, len(a))]


MOMENTS = {  # (case, r): mean/variance of panel v, rho, PP(=ADF), group rho, PP(=ADF)
    (2, 2): [(21.162, 160.249), (-14.011, 64.219), (-2.648, 0.69), (-2.648, 0.69), (-17.359, 66.387),
             (-2.872, 0.555), (-2.872, 0.555)],
    (1, 1): [(8.62, 60.75), (-6.02, 31.27), (-1.73, 0.93), (-1.73, 0.93), (-9.05, 35.98), (-2.03, 0.66),
             (-2.03, 0.66)],
    (1, 2): [(11.754, 104.546), (-9.495, 57.61), (-2.177, 0.964), (-2.177, 0.964), (-12.938, 51.49),
             (-2.453, 0.618), (-2.453, 0.618)],
}


def norm_cdf(z):
    return 0.5 * math.erfc(-z / math.sqrt(2))


def pedroni(regs, p, trend=False):
    data = panel()
    secs = []
    for y, x, z in data:
        cols = {'x': x, 'z': z}
        rs = [cols[r] for r in regs]
        _, e, _ = ols(y, [[r[t] for r in rs] + [1.0] + ([float(t)] if trend else []) for t in range(T)])
        de = diff(e)
        el = e[:-1]
        S = sum(a * a for a in el)
        P = sum(a * b for a, b in zip(el, de))
        a = P / S
        uu = [b - a * c for b, c in zip(de, el)]
        s2 = sum(q * q for q in uu) / len(uu)
        sig2 = lrv(uu)
        dy = diff(y)
        drs = [diff(r) for r in rs]
        _, r2, _ = ols(dy, [[d[t] for d in drs] for t in range(T - 1)])
        L = lrv(r2)
        # ADF with p lags: rows t = p+1 .. T-1 of e (index into de: t-1)
        rows = range(p + 1, T)
        dep = [e[t] - e[t - 1] for t in rows]
        lagd = [[e[t - j] - e[t - j - 1] for j in range(1, p + 1)] for t in rows]
        lev = [e[t - 1] for t in rows]
        _, ra, _ = ols(dep, [[lv] + ld for lv, ld in zip(lev, lagd)])
        ss2 = sum(q * q for q in ra) / len(ra)
        if p > 0:
            _, et, _ = ols(dep, lagd)
            _, vt, _ = ols(lev, lagd)
        else:
            et, vt = dep, lev
        Ss = sum(q * q for q in vt)
        Ps = sum(q * r for q, r in zip(vt, et))
        secs.append(dict(T=T, S=S, P=P, s2=s2, sig2=sig2, L=L, ss2=ss2, Ss=Ss, Ps=Ps))
    K = len(secs)
    a1 = a2 = sL = b1 = b2 = b3 = b4 = b5 = b6 = c1 = c2 = g1 = g2 = 0.0
    d1 = d2 = d3 = d4 = d5 = d6 = g3 = 0.0
    for s in secs:
        Ti = s['T']
        A = s['S'] / s['L']
        B = s['P'] - Ti * 0.5 * (s['sig2'] - s['s2'])
        a1 += A / Ti ** 2
        a2 += s['S'] / Ti ** 2
        sL += s['L']
        b1 += B / s['L']
        b2 += Ti * B / s['L']
        b3 += A
        b4 += B
        b5 += Ti * B
        b6 += s['S']
        c1 += s['sig2'] / s['L']
        c2 += s['sig2']
        g1 += Ti * B / s['S']
        g2 += B / math.sqrt(s['sig2'] * s['S'])
        d1 += s['Ps'] / s['L']
        d2 += s['Ss'] / s['L']
        d3 += s['Ps']
        d4 += s['Ss']
        d5 += s['ss2'] / s['L']
        d6 += s['ss2']
        g3 += s['Ps'] / math.sqrt(s['ss2'] * s['Ss'])
    c1 /= K
    c2 /= K
    d5 /= K
    d6 /= K
    rk = math.sqrt(K)
    raw = [
        (sL / K * K ** 1.5 / a2, K ** 1.5 / a1),
        (rk * b5 / b6, rk * b2 / b3),
        (b4 / math.sqrt(c2 * b6), b1 / math.sqrt(c1 * b3)),
        ((d3 / math.sqrt(d4)) / math.sqrt(d6), (d1 / math.sqrt(d2)) / math.sqrt(d5)),
        (g1 / rk, g1 / rk),
        (g2 / rk, g2 / rk),
        (g3 / rk, g3 / rk),
    ]
    mom = MOMENTS[(2 if trend else 1, len(regs))]
    out = []
    for (x, xw), (m, var) in zip(raw, mom):
        out.append(((x - m * rk) / math.sqrt(var), (xw - m * rk) / math.sqrt(var)))
    return out


def pedroni_sic_lags(q=4):
    """Each cross-section's ADF lag of the first-stage residuals (intercept)
    by SIC over lags 0..q, every candidate on the rows of lag q:
    ln(SSR / n) + (i + 1) ln n / n."""
    lags = []
    for y, x, _ in panel():
        _, e, _ = ols(y, [[x[t], 1.0] for t in range(T)])
        rows = range(q + 1, T)
        dep = [e[t] - e[t - 1] for t in rows]
        best = None
        for i in range(q + 1):
            _, r, _ = ols(dep, [[e[t - 1]] + [e[t - j] - e[t - j - 1] for j in range(1, i + 1)] for t in rows])
            n = len(r)
            v = math.log(sum(w * w for w in r) / n) + (i + 1) * math.log(n) / n
            if best is None or v < best[1]:
                best = (i, v)
        lags.append(best[0])
    return lags


def kao_residuals():
    data = panel()
    dem = []
    for y, x, _ in data:
        my = sum(y) / T
        mx = sum(x) / T
        dem.append(([a - my for a in y], [a - mx for a in x]))
    beta = sum(sum(a * b for a, b in zip(yy, xx)) for yy, xx in dem) / sum(sum(b * b for b in xx) for _, xx in dem)
    return [[a - beta * b for a, b in zip(yy, xx)] for yy, xx in dem]


def kao_lag(criterion):
    """The lag by an information criterion over the rows of the longest
    candidate: Q = trunc(min(12, T/3) (T/100)^(1/4)); for i = 0..Q the
    regression of D(e) on e(-1) and i lagged differences; s2 = SSR / n,
    tau = b1^2 sum e(-1)^2 / s2; ties keep the shorter lag."""
    es = kao_residuals()
    q = int(min(12, T / 3) * (T / 100) ** 0.25)
    rows = []
    for e in es:
        for t in range(q + 1, T):
            rows.append((e[t] - e[t - 1], e[t - 1], [e[t - j] - e[t - j - 1] for j in range(1, q + 1)]))
    n = len(rows)
    s11 = sum(r[1] ** 2 for r in rows)
    best, best_v = 0, None
    for i in range(q + 1):
        b, r, _ = ols([r[0] for r in rows], [[r[1]] + r[2][:i] for r in rows])
        s2 = sum(v * v for v in r) / n
        tau = b[0] ** 2 * s11 / s2
        k = i + 1
        v = {"SIC": math.log(s2) + k * math.log(n) / n,
             "MAIC": math.log(s2) + 2 * (tau + k) / n}[criterion]
        if best_v is None or v < best_v:
            best, best_v = i, v
    return best, q


def kao_tstat_lag(alpha=0.1):
    """From Q down to 1, the regression with i lags over every row that has
    them; the first whose last lag has |t| above the two-sided normal
    critical value (1.6448536269514722 for 0.1) is the lag, else 0."""
    es = kao_residuals()
    q = int(min(12, T / 3) * (T / 100) ** 0.25)
    c = 1.6448536269514722 if alpha == 0.1 else None
    for i in range(q, 0, -1):
        dep, regs = [], []
        for e in es:
            for t in range(i + 1, T):
                dep.append(e[t] - e[t - 1])
                regs.append([e[t - 1]] + [e[t - j] - e[t - j - 1] for j in range(1, i + 1)])
        b, r, inv = ols(dep, regs)
        s2 = sum(v * v for v in r) / (len(r) - len(regs[0]))
        if abs(b[i] / math.sqrt(s2 * inv[i][i])) > c:
            return i
    return 0


def kao(p):
    data = panel()
    dem = []
    for y, x, _ in data:
        my = sum(y) / T
        mx = sum(x) / T
        dem.append(([a - my for a in y], [a - mx for a in x]))
    beta = sum(sum(a * b for a, b in zip(yy, xx)) for yy, xx in dem) / sum(sum(b * b for b in xx) for _, xx in dem)
    dep = []
    regs = []
    for yy, xx in dem:
        e = [a - beta * b for a, b in zip(yy, xx)]
        for t in range(p + 1, T):
            dep.append(e[t] - e[t - 1])
            regs.append([e[t - 1]] + [e[t - j] - e[t - j - 1] for j in range(1, p + 1)])
    b, r, inv = ols(dep, regs)
    s2 = sum(q * q for q in r) / (len(r) - len(regs[0]))
    a = b[0]
    tstat = a / math.sqrt(s2 * inv[0][0])
    sg = [[0.0, 0.0], [0.0, 0.0]]
    om = [[0.0, 0.0], [0.0, 0.0]]
    for y, x, _ in data:
        zs = list(zip(diff(y), diff(x)))
        s, o = lrcov(zs)
        for i in range(2):
            for j in range(2):
                sg[i][j] += s[i][j] / N
                om[i][j] += o[i][j] / N
    g = sg[0][0] - sg[0][1] ** 2 / sg[1][1]
    h = om[0][0] - om[0][1] ** 2 / om[1][1]
    W = math.sqrt(3 * g / (10 * h) + h / (2 * g))
    rn = math.sqrt(N)
    df_rho = (rn * T * a + 3 * rn) / math.sqrt(10.2)
    df_t = math.sqrt(1.25) * tstat + math.sqrt(1.875 * N)
    dfs_rho = (rn * T * a + 3 * rn * g / h) / math.sqrt(3 + 7.2 * g * g / (h * h))
    dfs_t = (tstat + 0.5 * math.sqrt(6 * N * g / h)) / W
    adf = (tstat + 0.5 * math.sqrt(6 * N * g / om[0][0])) / W
    return dict(a=a, t=tstat, g=g, h=h, df_rho=df_rho, df_t=df_t, dfs_rho=dfs_rho, dfs_t=dfs_t, adf=adf)


def johansen(i):
    """Johansen's trace and maximum-eigenvalue statistics of (y, x) of
    cross-section i with one lagged difference and an unrestricted constant
    (case 3): R0, R1 the residuals of D(z_t) and z_(t-1) on 1 and D(z_(t-1)),
    S_ij = R_i'R_j / n, the eigenvalues of S11^-1 S10 S00^-1 S01 (a 2 x 2
    quadratic), trace = -n sum ln(1 - lambda), max-eigen = -n ln(1 - lambda_1)."""
    y, x, _ = panel()[i - 1]
    z = [y, x]
    dz = [[c[t] - c[t - 1] for c in z] for t in range(1, T)]
    rows = range(2, T)
    reg = [[1.0] + dz[t - 2] for t in rows]
    r0 = [ols([dz[t - 1][c] for t in rows], reg)[1] for c in range(2)]
    r1 = [ols([z[c][t - 1] for t in rows], reg)[1] for c in range(2)]
    n = len(list(rows))

    def s(a, b):
        return [[sum(p * q for p, q in zip(a[j], b[k])) / n for k in range(2)] for j in range(2)]

    def mul(a, b):
        return [[sum(a[j][m] * b[m][k] for m in range(2)) for k in range(2)] for j in range(2)]

    def inv(a):
        d = a[0][0] * a[1][1] - a[0][1] * a[1][0]
        return [[a[1][1] / d, -a[0][1] / d], [-a[1][0] / d, a[0][0] / d]]

    s00, s01, s11 = s(r0, r0), s(r0, r1), s(r1, r1)
    s10 = [[s01[k][j] for k in range(2)] for j in range(2)]
    m = mul(mul(inv(s11), s10), mul(inv(s00), s01))
    tr = m[0][0] + m[1][1]
    det = m[0][0] * m[1][1] - m[0][1] * m[1][0]
    root = math.sqrt(tr * tr / 4 - det)
    lam = [tr / 2 + root, tr / 2 - root]
    trace = -n * sum(math.log(1 - v) for v in lam)
    return trace, -n * math.log(1 - lam[0]), -n * math.log(1 - lam[1])


if __name__ == "__main__":
    for i in (1, 2):
        print("Johansen cross-section %d: trace %.10g, max-eigen %.10g, at most 1 %.10g" % ((i,) + johansen(i)))
    for regs, p, trend, bw in ((['x'], 0, False, 2), (['x'], 1, False, 2), (['x', 'z'], 1, False, 2),
                               (['x', 'z'], 1, True, 3)):
        BW = bw
        print("Pedroni", regs, "lag", p, "trend" if trend else "", "bandwidth", bw)
        for name, (s, sw) in zip(["panel v", "panel rho", "panel PP", "panel ADF", "group rho", "group PP",
                                  "group ADF"], pedroni(regs, p, trend)):
            print("  %-10s %.12g  p=%.12g   weighted %.12g  p=%.12g" % (
                name, s, (1 - norm_cdf(s)) if name == "panel v" else norm_cdf(s), sw,
                (1 - norm_cdf(sw)) if name == "panel v" else norm_cdf(sw)))
    BW = 2
    print("Pedroni SIC lags (max 4):", pedroni_sic_lags())
    for c in ("SIC", "MAIC"):
        lag, q = kao_lag(c)
        print("Kao %s: lag %d of at most %d; ADF %.12g" % (c, lag, q, kao(lag)["adf"] if lag > 0 else float("nan")))
    lag = kao_tstat_lag()
    print("Kao t-rule: lag %d; ADF %.12g" % (lag, kao(lag)["adf"] if lag > 0 else float("nan")))
    for p in (0, 1):
        k = kao(p)
        print("Kao lag", p, " ".join("%s=%.12g" % kv for kv in k.items()))
        print("   p(DF t)=%.12g p(ADF)=%.12g" % (1 - norm_cdf(abs(k['df_t'])), 1 - norm_cdf(abs(k['adf']))))
