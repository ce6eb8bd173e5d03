#!/usr/bin/env python3
"""Reference values of the panel unit-root statistics for the programs
panel_uroot_group.prg and panel_uroot_panel.prg, computed here from the
published formulas with no code shared with the program (plain Python).

Data: four series of 101 observations, e(t, i) = sin(1.3 t^2 + 2.1 i) with t
= 0..100 and i = 1..4, x(0) = e(0), x(t) = x(t - 1) + e(t). Every test uses
lag 0; the long-run variances use the Bartlett kernel with bandwidth 2
(weights 1 - j/3, j = 1, 2) and divisor T.

  LLC (intercept): e_i, v_i the demeaned D(x) and x(-1); b_i = e'v / v'v,
    s_i^2 = (e - b v)'(e - b v) / T; s_yi^2 the long-run variance of the
    demeaned D(x); pooled over e/s_i, v/s_i: delta, sigma~^2 = SSR / NT, and
    t* = (t_delta - N T S_N se(delta) mu* / sigma~^2) / sigma* with T = 100:
    mu* = -0.518, sigma* = 0.776 and S_N the mean of s_yi / s_i.
  IPS (intercept): W = (sum t_i - N E) / sqrt(N V), E = -1.532, V = 0.735.
  Breitung (trend): e = D(x), v = x(-1) with the deterministic part kept;
    forward orthogonal e*, v* = v - v_1 - (k - 1) mean(e), all over s_i.
  Hadri (intercept): LM_i = sum S_t^2 / T^2 / f_i; Z = sqrt(45 N) (LM - 1/6)
    with LM = sum of the numerators over the sum of f_i (homoskedastic) and
    the mean of LM_i (heteroskedastic).
"""
import math

N = 4
T = 101


def data():
    out = []
    for i in range(1, N + 1):
        x = []
        for t in range(T):
            e = math.sin(1.3 * t * t + 2.1 * i)
            x.append(e if t == 0 else x[-1] + e)
        out.append(x)
    return out


def mean(a):
    return sum(a) / len(a)


def demean(a):
    m = mean(a)
    return [v - m for v in a]


def detrend(a):
    n = len(a)
    tt = list(range(n))
    tm = mean(tt)
    am = mean(a)
    b = sum((t - tm) * (v - am) for t, v in zip(tt, a)) / sum((t - tm) ** 2 for t in tt)
    return [v - am - b * (t - tm) for t, v in zip(tt, a)]


def bartlett(u, b=2):
    n = len(u)
    g = lambda j: sum(u[t] * u[t - j] for t in range(j, n)) / n
    return g(0) + 2 * sum((1 - j / (b + 1)) * g(j) for j in range(1, int(b) + 1))


def llc(xs):
    pe, pv, s = [], [], 0.0
    for x in xs:
        dy = [x[t] - x[t - 1] for t in range(1, T)]
        lag = x[:-1]
        e, v = demean(dy), demean(lag)
        b = sum(a * c for a, c in zip(e, v)) / sum(c * c for c in v)
        s2 = sum((a - b * c) ** 2 for a, c in zip(e, v)) / len(e)
        si = math.sqrt(s2)
        syi = math.sqrt(bartlett(demean(dy)))
        s += syi / si
        pe += [a / si for a in e]
        pv += [c / si for c in v]
    svv = sum(c * c for c in pv)
    sev = sum(a * c for a, c in zip(pe, pv))
    d = sev / svv
    m = len(pe)
    sig2 = sum((a - d * c) ** 2 for a, c in zip(pe, pv)) / m
    se = math.sqrt(sig2 / svv)
    tt = m // N
    mu, sd = -0.518, 0.776
    return (d / se - N * tt * (s / N) * se * mu / sig2) / sd


def adf_t(x, trend=False):
    dy = [x[t] - x[t - 1] for t in range(1, T)]
    lag = x[:-1]
    cols = [lag, [1.0] * len(dy)] + ([list(range(1, T))] if trend else [])
    k = len(cols)
    xtx = [[sum(a * b for a, b in zip(cols[i], cols[j])) for j in range(k)] for i in range(k)]
    xty = [sum(a * b for a, b in zip(cols[i], dy)) for i in range(k)]
    inv = invert(xtx)
    beta = [sum(inv[i][j] * xty[j] for j in range(k)) for i in range(k)]
    res = [dy[t] - sum(beta[i] * cols[i][t] for i in range(k)) for t in range(len(dy))]
    s2 = sum(r * r for r in res) / (len(dy) - k)
    return beta[0] / math.sqrt(s2 * inv[0][0])


def invert(m):
    k = len(m)
    a = [row[:] + [1.0 if i == j else 0.0 for j in range(k)] for i, row in enumerate(m)]
    for c in range(k):
        p = max(range(c, k), key=lambda r: abs(a[r][c]))
        a[c], a[p] = a[p], a[c]
        d = a[c][c]
        a[c] = [v / d for v in a[c]]
        for r in range(k):
            if r != c:
                f = a[r][c]
                a[r] = [v - f * w for v, w in zip(a[r], a[c])]
    return [row[k:] for row in a]


def ips(xs):
    ts = [adf_t(x) for x in xs]
    return (sum(ts) - N * -1.532) / math.sqrt(N * 0.735), sum(ts) / N


def breitung(xs):
    pe, pv = [], []
    for x in xs:
        dy = [x[t] - x[t - 1] for t in range(1, T)]
        lag = x[:-1]
        n = len(dy)
        # no lags: the deterministic part stays in; sigma from the full fit
        tt = list(range(1, T))
        res = detrend(dy)
        si = math.sqrt(sum(r * r for r in res) / (n - 1))
        mbar = sum(dy) / (si * n)
        es = []
        for t in range(n - 1):
            k = n - 1 - t
            later = sum(dy[t + 1:]) / si
            es.append(math.sqrt(k / (k + 1)) * (dy[t] / si - later / k))
        vs = [lag[t] / si - lag[0] / si - t * mbar for t in range(n)]
        pe += es
        pv += vs[:n - 1]
    svv = sum(v * v for v in pv)
    d = sum(a * b for a, b in zip(pe, pv)) / svv
    g = len(pe)
    s2 = sum((a - d * b) ** 2 for a, b in zip(pe, pv)) / (g - 1)
    return d / math.sqrt(s2 / svv)


def hadri(xs):
    num, f, lm = 0.0, 0.0, 0.0
    for x in xs:
        r = demean(x)
        s, acc = 0.0, 0.0
        for v in r:
            s += v
            acc += s * s
        ni = acc / (T * T)
        fi = bartlett(r)
        num += ni
        f += fi
        lm += ni / fi
    z = math.sqrt(45 * N) * (num / f - 1 / 6)
    zh = math.sqrt(45 * N) * (lm / N - 1 / 6)
    return z, zh


xs = data()
w, tbar = ips(xs)
z, zh = hadri(xs)
print("llc t*      %.12g" % llc(xs))
print("ips W       %.12g  t-bar %.12g" % (w, tbar))
print("breitung t  %.12g" % breitung(xs))
print("hadri Z     %.12g  het Z %.12g" % (z, zh))
