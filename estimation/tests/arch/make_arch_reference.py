#!/usr/bin/env python3
"""Reference values of the ARCH likelihood, written independently of the
program from the published formulas: the backcast presample variance
(exponential smooth of the squared residuals backwards from the residual
variance), the variance recursions of GARCH/TARCH, NGARCH, EGARCH, PARCH and
the component model, the normal, Student's t and GED densities, and their
maximisation by Newton steps on a numeric Hessian.

Writes
  arch_reference_cases.inc      the C++ table of log likelihoods at given
                                coefficients (the fixture and the cases);
  ../programs/_arch_reference.prg   the series and the maximum-likelihood
                                estimates, outer-product standard errors,
                                the robust (sandwich) standard errors and a
                                variance forecast for the programs.

Plain Python only: run it from this folder, `python3 make_arch_reference.py`.
"""

import math
import random

N = 300


def make_data():
    rng = random.Random(20261219)
    x = [rng.gauss(0.0, 1.0) for _ in range(N)]
    w = [rng.gauss(0.0, 1.0) for _ in range(N)]
    y, e = [], []
    h = 0.1 / (1 - 0.15 - 0.75)
    prev = 0.0
    for t in range(N):
        h = 0.1 + 0.15 * prev * prev + 0.75 * h
        # Standardised t(6) errors.
        chi = sum(rng.gauss(0.0, 1.0) ** 2 for _ in range(6))
        z = rng.gauss(0.0, 1.0) / math.sqrt(chi / 6.0) * math.sqrt(4.0 / 6.0)
        prev = math.sqrt(h) * z
        e.append(prev)
        y.append(1.0 + 0.5 * x[t] + prev)
    return y, x, w


class Model:
    def __init__(self, variant=0, q=1, p=1, thr=0, asy=1, dist="n", integrated=False, vt=False,
                 lam=0.7, fixed_param=None, fixed_power=None, nreg=0):
        self.variant, self.q, self.p, self.thr, self.asy = variant, q, p, thr, asy
        self.dist, self.integrated, self.vt, self.lam = dist, integrated, vt, lam
        self.fixed_param, self.fixed_power, self.nreg = fixed_param, fixed_power, nreg

    # The named coefficients in the order of the coefficient vector after
    # the two mean coefficients.
    def names(self):
        v, q, p = self.variant, self.q, self.p
        out = []
        if not (v == 0 and (self.integrated or self.vt)):
            out.append("omega")
        if v == 2:
            out += ["rho1", "phi1"]
            for i in range(1, max(q, self.thr) + 1):
                if i <= q:
                    out.append("alpha%d" % i)
                if i <= self.thr:
                    out.append("gamma%d" % i)
            out += ["beta%d" % j for j in range(1, p + 1)]
        elif v == 0:
            for i in range(1, max(q, self.thr) + 1):
                if i <= q:
                    out.append("alpha%d" % i)
                if i <= self.thr:
                    out.append("gamma%d" % i)
            out += ["beta%d" % j for j in range(1, p + 1) if not (j == p and self.integrated)]
        elif v == 8:
            for i in range(1, q + 1):
                out.append("alpha%d" % i)
                if i <= self.asy:
                    out.append("theta%d" % i)
            out += ["beta%d" % j for j in range(1, p + 1)]
        elif v == 1:
            out += ["alpha%d" % i for i in range(1, q + 1)]
            out += ["gamma%d" % i for i in range(1, self.asy + 1)]
            out += ["beta%d" % j for j in range(1, p + 1)]
        elif v == 4:
            for i in range(1, q + 1):
                out.append("alpha%d" % i)
                if i <= self.asy:
                    out.append("gamma%d" % i)
            out += ["beta%d" % j for j in range(1, p + 1)]
        out += ["reg%d" % k for k in range(1, self.nreg + 1)]
        if v == 4 and self.fixed_power is None:
            out.append("delta")
        if self.dist != "n" and self.fixed_param is None:
            out.append("dist")
        return out


def lgamma(x):
    return math.lgamma(x)


def abs_moment(dist, d):
    if dist == "n" or (dist == "g" and d == 2.0):
        return math.sqrt(2.0 / math.pi)
    if dist == "t":
        return 2.0 * math.sqrt(d - 2.0) * math.exp(lgamma((d + 1) / 2) - lgamma(d / 2)) / ((d - 1.0) * math.sqrt(math.pi))
    return math.gamma(2.0 / d) / math.sqrt(math.gamma(1.0 / d) * math.gamma(3.0 / d))


def power_moment(dist, delta, d):
    """E|z|^delta of the standardised distribution (twice the half moment)."""
    if dist == "n":
        return 2.0 ** (delta / 2.0) * math.gamma((delta + 1.0) / 2.0) / math.sqrt(math.pi)
    if dist == "t":
        # z = sqrt((d-2)/d) T with T Student: E|T|^a = d^(a/2) G((a+1)/2) G((d-a)/2) / (sqrt(pi) G(d/2)).
        return ((d - 2.0) ** (delta / 2.0) * math.gamma((delta + 1.0) / 2.0) * math.gamma((d - delta) / 2.0)
                / (math.sqrt(math.pi) * math.gamma(d / 2.0)))
    # GED with unit variance: |z| = s |u|, E|u|^a = G((a+1)/r)/G(1/r) for the density ~ exp(-|u|^r),
    # s^2 = G(1/r)/G(3/r).
    s = math.sqrt(math.gamma(1.0 / d) / math.gamma(3.0 / d))
    return s ** delta * math.gamma((delta + 1.0) / d) / math.gamma(1.0 / d)


def log_density(dist, d, e, h):
    if dist == "n" or (dist == "g" and d == 2.0):
        return -0.5 * math.log(2 * math.pi) - 0.5 * (math.log(h) + e * e / h)
    if dist == "t":
        # Student's t scaled to variance h.
        return (lgamma((d + 1) / 2) - lgamma(d / 2) - 0.5 * math.log(math.pi * (d - 2))
                - 0.5 * math.log(h) - (d + 1) / 2 * math.log(1 + e * e / (h * (d - 2))))
    # GED with variance h: f(u) = r / (2 s G(1/r)) exp(-|u/s|^r), s^2 = h G(1/r)/G(3/r).
    s = math.sqrt(h * math.gamma(1.0 / d) / math.gamma(3.0 / d))
    return math.log(d / (2.0 * s * math.gamma(1.0 / d))) - abs(e / s) ** d


def passes(m, b, y, x, reg):
    """Residuals, variances, permanent components and contributions."""
    n = len(y)
    e = [y[t] - b[0] - b[1] * x[t] for t in range(n)]
    c = dict(zip(m.names(), b[2:]))
    sig2 = sum(v * v for v in e) / n
    if m.lam == 1.0:
        pre = sig2
    else:
        pre = sig2
        for t in range(n - 1, -1, -1):
            pre = (1 - m.lam) * e[t] ** 2 + m.lam * pre
    d = m.fixed_param if m.fixed_param is not None else c.get("dist")
    delta = m.fixed_power if m.fixed_power is not None else c.get("delta", 2.0)
    g = lambda name: c.get(name, 0.0)
    alpha = [g("alpha%d" % i) for i in range(1, 10)]
    beta = [g("beta%d" % j) for j in range(1, 10)]
    gamma = [g("gamma%d" % i) for i in range(1, 10)]
    theta = [g("theta%d" % i) for i in range(1, 10)]
    omega = g("omega")
    lags = max(m.q, m.thr, m.asy if m.variant in (1, 4, 8) else 0)
    if m.variant == 0 and (m.integrated or m.vt):
        s = sum(alpha[:m.q]) + sum(beta[:m.p - (1 if m.integrated else 0)])
        if m.vt:
            omega = (1 - s) * sig2
        if m.integrated:
            omega = 0.0
            beta[m.p - 1] = 1 - s
    h, qc, ll = [], [], []
    for t in range(n):
        xr = sum(c["reg%d" % (k + 1)] * reg[k][t] for k in range(m.nreg))
        if m.variant in (0, 8):
            v = omega + xr
            for i in range(1, lags + 1):
                if t - i < 0:
                    v += alpha[i - 1] * (1 + theta[i - 1] ** 2) * pre
                else:
                    es, hs = e[t - i], h[t - i]
                    v += alpha[i - 1] * (es - theta[i - 1] * math.sqrt(hs)) ** 2
                    if es < 0:
                        v += gamma[i - 1] * es * es
            for j in range(1, m.p + 1):
                v += beta[j - 1] * (pre if t - j < 0 else h[t - j])
        elif m.variant == 1:
            lv = omega + xr
            for i in range(1, lags + 1):
                if t - i < 0:
                    lv += alpha[i - 1] * abs_moment(m.dist, d)
                else:
                    z = e[t - i] / math.sqrt(h[t - i])
                    lv += alpha[i - 1] * abs(z) + gamma[i - 1] * z
            for j in range(1, m.p + 1):
                lv += beta[j - 1] * math.log(pre if t - j < 0 else h[t - j])
            v = math.exp(lv)
        elif m.variant == 4:
            hd = omega + xr
            for i in range(1, lags + 1):
                if t - i < 0:
                    if i <= m.asy:
                        hd += alpha[i - 1] * pre ** (delta / 2) * 0.5 * power_moment(m.dist, delta, d) * (
                            (1 + gamma[i - 1]) ** delta + (1 - gamma[i - 1]) ** delta)
                    else:
                        hd += alpha[i - 1] * pre ** (delta / 2) * power_moment(m.dist, delta, d)
                else:
                    es = e[t - i]
                    hd += alpha[i - 1] * (abs(es) - gamma[i - 1] * es) ** delta
            for j in range(1, m.p + 1):
                hd += beta[j - 1] * (pre if t - j < 0 else h[t - j]) ** (delta / 2)
            v = hd ** (2 / delta)
        else:
            if t == 0:
                qv = omega + g("rho1") * (pre - omega)
                v = qv
            else:
                es, hs, qs = e[t - 1], h[t - 1], qc[t - 1]
                qv = omega + g("rho1") * (qs - omega) + g("phi1") * (es * es - hs)
                v = qv + alpha[0] * (es * es - qs) + beta[0] * (hs - qs)
                if es < 0:
                    v += gamma[0] * (es * es - qs)
            qc.append(qv)
            v += xr
        h.append(v)
        ll.append(log_density(m.dist, d, e[t], v))
    return e, h, qc, ll, sig2, pre


def loglik(m, b, y, x, reg):
    try:
        return sum(passes(m, b, y, x, reg)[3])
    except (ValueError, OverflowError, ZeroDivisionError):
        return -1e100


def gradient(f, b, h0=1e-4):
    g = []
    for i in range(len(b)):
        def d(hh):
            bp, bm = list(b), list(b)
            bp[i] += hh
            bm[i] -= hh
            return (f(bp) - f(bm)) / (2 * hh)
        hh = h0 * max(1.0, abs(b[i]))
        g.append((4 * d(hh / 2) - d(hh)) / 3)
    return g


def solve(a, rhs):
    n = len(rhs)
    m = [row[:] + [rhs[i]] for i, row in enumerate(a)]
    for c in range(n):
        piv = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[piv] = m[piv], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for k in range(c, n + 1):
                    m[r][k] -= f * m[c][k]
    return [m[i][n] / m[i][i] for i in range(n)]


def inverse(a):
    n = len(a)
    cols = [solve(a, [1.0 if i == j else 0.0 for i in range(n)]) for j in range(n)]
    return [[cols[j][i] for j in range(n)] for i in range(n)]


def scores(m, b, y, x, reg, h0=1e-4):
    """Per-observation derivatives of the contributions (n x k)."""
    k = len(b)
    cols = []
    for i in range(k):
        def d(hh):
            bp, bm = list(b), list(b)
            bp[i] += hh
            bm[i] -= hh
            lp = passes(m, bp, y, x, reg)[3]
            lm = passes(m, bm, y, x, reg)[3]
            return [(a - c) / (2 * hh) for a, c in zip(lp, lm)]
        hh = h0 * max(1.0, abs(b[i]))
        d1, d2 = d(hh), d(hh / 2)
        cols.append([(4 * v2 - v1) / 3 for v1, v2 in zip(d1, d2)])
    return [[cols[i][t] for i in range(k)] for t in range(len(y))]


def maximise(m, b, y, x, reg):
    f = lambda c: loglik(m, c, y, x, reg)
    k = len(b)
    # BHHH steps first, then Newton on the numeric Hessian.
    for it in range(200):
        s = scores(m, b, y, x, reg)
        g = [sum(r[i] for r in s) for i in range(k)]
        a = [[sum(r[i] * r[j] for r in s) for j in range(k)] for i in range(k)]
        step = solve(a, g)
        lam, base = 1.0, f(b)
        while lam > 1e-8:
            c = [bi + lam * si for bi, si in zip(b, step)]
            if f(c) > base:
                break
            lam /= 2
        b = c if lam > 1e-8 else b
        if max(abs(si) * lam for si in step) < 1e-7:
            break
    for it in range(30):
        g = gradient(f, b)
        hess = []
        for i in range(k):
            def gi(hh, i=i):
                bp, bm = list(b), list(b)
                bp[i] += hh
                bm[i] -= hh
                return [(a - c) / (2 * hh) for a, c in zip(gradient(f, bp), gradient(f, bm))]
            hess.append(gi(1e-4 * max(1.0, abs(b[i]))))
        hess = [[(hess[i][j] + hess[j][i]) / 2 for j in range(k)] for i in range(k)]
        step = solve(hess, [-v for v in g])
        c = [bi + si for bi, si in zip(b, step)]
        if f(c) < f(b) - 1e-12:
            break
        b = c
        if max(abs(v) for v in step) < 1e-11:
            break
    s = scores(m, b, y, x, reg)
    opg = [[sum(r[i] * r[j] for r in s) for j in range(k)] for i in range(k)]
    v = inverse(opg)
    return b, v, f(b)


def robust(m, b, y, x, reg):
    """A^-1 B A^-1 from the derivatives of e_t and h_t (normal errors)."""
    k, n = len(b), len(y)
    e, h = passes(m, b, y, x, reg)[:2]
    de, dh = [], []
    for j in range(k):
        hh = 1e-5 * max(1.0, abs(b[j]))
        bp, bm = list(b), list(b)
        bp[j] += hh
        bm[j] -= hh
        ep, hp = passes(m, bp, y, x, reg)[:2]
        em, hm = passes(m, bm, y, x, reg)[:2]
        de.append([-(a - c) / (2 * hh) for a, c in zip(ep, em)])
        dh.append([(a - c) / (2 * hh) for a, c in zip(hp, hm)])
    a = [[0.0] * k for _ in range(k)]
    bb = [[0.0] * k for _ in range(k)]
    for t in range(n):
        sc = [de[j][t] * e[t] / h[t] + (e[t] ** 2 - h[t]) * dh[j][t] / (2 * h[t] ** 2) for j in range(k)]
        for i in range(k):
            for j in range(k):
                a[i][j] += de[i][t] * de[j][t] / h[t] + dh[i][t] * dh[j][t] / (2 * h[t] ** 2)
                bb[i][j] += sc[i] * sc[j]
    ai = inverse(a)
    mid = [[sum(ai[i][l] * bb[l][j] for l in range(k)) for j in range(k)] for i in range(k)]
    return [[sum(mid[i][l] * ai[l][j] for l in range(k)) for j in range(k)] for i in range(k)]


def fmt(v):
    return repr(float(v))


def main():
    y, x, w = make_data()
    reg = [[v * v for v in w]]

    # Log likelihoods at given coefficients (the C++ table): the first 60
    # observations.
    ys, xs, rs = y[:60], x[:60], [reg[0][:60]]
    given = [
        ("garch11 normal", Model(), [1.0, 0.5, 0.1, 0.15, 0.75], {}),
        ("garch11 normal backcast 1", Model(lam=1.0), [1.0, 0.5, 0.1, 0.15, 0.75], {"backcast": 1.0}),
        ("garch11 t", Model(dist="t"), [1.0, 0.5, 0.1, 0.15, 0.75, 6.0], {}),
        ("garch11 ged", Model(dist="g"), [1.0, 0.5, 0.1, 0.15, 0.75, 1.4], {}),
        ("garch21 fixed t", Model(q=2, dist="t", fixed_param=5.0), [1.0, 0.5, 0.1, 0.1, 0.05, 0.7], {}),
        ("tarch", Model(thr=1), [1.0, 0.5, 0.1, 0.1, 0.1, 0.7], {}),
        ("ngarch", Model(variant=8), [1.0, 0.5, 0.1, 0.12, 0.3, 0.7], {}),
        ("egarch normal", Model(variant=1), [1.0, 0.5, -0.2, 0.25, -0.05, 0.9], {}),
        ("egarch ged", Model(variant=1, dist="g"), [1.0, 0.5, -0.2, 0.25, -0.05, 0.9, 1.5], {}),
        ("parch normal", Model(variant=4), [1.0, 0.5, 0.1, 0.15, 0.2, 0.75, 1.5], {}),
        ("parch t", Model(variant=4, dist="t"), [1.0, 0.5, 0.1, 0.15, 0.2, 0.75, 1.5, 7.0], {}),
        ("parch ged fixed power", Model(variant=4, dist="g", fixed_power=1.2), [1.0, 0.5, 0.1, 0.15, 0.2, 0.75, 1.3], {}),
        ("component", Model(variant=2, p=1), [1.0, 0.5, 0.9, 0.95, 0.05, 0.1, 0.6], {}),
        ("component threshold", Model(variant=2, thr=1), [1.0, 0.5, 0.9, 0.95, 0.05, 0.1, 0.05, 0.6], {}),
        ("igarch", Model(integrated=True), [1.0, 0.5, 0.12], {}),
        ("variance target", Model(vt=True), [1.0, 0.5, 0.15, 0.75], {}),
        ("variance regressor", Model(nreg=1), [1.0, 0.5, 0.05, 0.15, 0.7, 0.05], {}),
    ]
    with open("arch_reference_cases.inc", "w") as out:
        out.write("// Written by make_arch_reference.py: do not edit.\n")
        out.write("// y, x and the variance regressor (w squared) of the first 60 observations.\n")
        for name, series in (("kArchY", ys), ("kArchX", xs), ("kArchW", rs[0])):
            out.write("inline const std::vector<double> %s = {\n" % name)
            for i in range(0, 60, 4):
                out.write("    " + ", ".join(fmt(v) for v in series[i:i + 4]) + ",\n")
            out.write("};\n")
        out.write("// name, variant, q, p, threshold, asymmetric, distribution (0 n, 1 t, 2 GED), integrated, vt,\n")
        out.write("// backcast, fixed parameter (0 none), fixed power (0 none), variance regressors,\n")
        out.write("// coefficients, log likelihood.\n")
        out.write("inline const std::vector<ArchReferenceCase> kArchReferenceCases = {\n")
        for name, m, b, _ in given:
            ll = loglik(m, b, ys, xs, rs)
            dist = {"n": 0, "t": 1, "g": 2}[m.dist]
            out.write('    {"%s", %d, %d, %d, %d, %d, %d, %s, %s, %s, %s, %s, %d, {%s}, %s},\n' % (
                name, m.variant, m.q, m.p, m.thr, m.asy, dist, "true" if m.integrated else "false",
                "true" if m.vt else "false", fmt(m.lam), fmt(m.fixed_param or 0.0), fmt(m.fixed_power or 0.0),
                m.nreg, ", ".join(fmt(v) for v in b), fmt(ll)))
        out.write("};\n")

    # Estimates over all observations for the programs.
    fits = [
        ("garch", "1,1", Model(), [1.0, 0.5, 0.1, 0.15, 0.75]),
        ("tdist", "1,1,tdist", Model(dist="t"), [1.0, 0.5, 0.1, 0.15, 0.75, 6.0]),
        ("ged", "1,1,ged", Model(dist="g"), [1.0, 0.5, 0.1, 0.15, 0.75, 1.4]),
        ("tarch", "1,1,thrsh=1", Model(thr=1), [1.0, 0.5, 0.1, 0.1, 0.05, 0.75]),
        ("egarch", "egarch", Model(variant=1), [1.0, 0.5, -0.1, 0.25, -0.02, 0.9]),
        ("parch", "parch", Model(variant=4), [1.0, 0.5, 0.1, 0.15, 0.05, 0.75, 2.0]),
        ("igarch", "1,1,integrated", Model(integrated=True), [1.0, 0.5, 0.1]),
        ("vt", "1,1,vt", Model(vt=True), [1.0, 0.5, 0.15, 0.75]),
        # Found with the transitory part the more persistent: the program
        # reorders the components and must do at least as well.
        ("cgarch", "cgarch", Model(variant=2), [1.0, 0.5, 0.9, 0.9, 0.05, 0.1, 0.6]),
    ]
    lines = ["' The ARCH fixture of make_arch_reference.py (written by it): a regression",
             "' with GARCH(1,1) errors drawn from a standardised t(6), and the script's",
             "' maximum-likelihood estimates and outer-product standard errors.",
             "wfcreate u %d" % N]
    for name, series in (("y", y), ("x", x), ("w", w)):
        lines.append("vector(%d) v_%s" % (N, name))
        for i in range(0, N, 50):
            lines.append("v_%s.fill(o=%d) %s" % (name, i + 1, ", ".join("%.15g" % v for v in series[i:i + 50])))
        lines.append("mtos(v_%s, %s)" % (name, name))
    for name, options, m, b in fits:
        b, v, ll = maximise(m, b, y, x, reg)
        lines.append("' %s: arch(%s) y c x" % (name, options))
        lines.append("scalar ref_%s_logl = %s" % (name, fmt(ll)))
        lines.append("scalar ref_%s_k = %d" % (name, len(b)))
        for i, bi in enumerate(b):
            lines.append("scalar ref_%s_coef%d = %s" % (name, i + 1, fmt(bi)))
            lines.append("scalar ref_%s_se%d = %s" % (name, i + 1, fmt(math.sqrt(v[i][i]))))
        if name == "garch":
            rv = robust(m, b, y, x, reg)
            for i in range(len(b)):
                lines.append("scalar ref_garch_robust_se%d = %s" % (i + 1, fmt(math.sqrt(rv[i][i]))))
            # The dynamic variance forecast of observations 281 to 285 at
            # the estimates, from the residual and variance of 280.
            e, h = passes(m, b, y, x, reg)[:2]
            omega, alpha, beta = b[2], b[3], b[4]
            hf = omega + alpha * e[279] ** 2 + beta * h[279]
            for j in range(1, 6):
                lines.append("scalar ref_garch_forecast%d = %s" % (j, fmt(hf)))
                hf = omega + (alpha + beta) * hf
        if name == "igarch":
            s = [0.0, 0.0, 1.0]
            var = sum(s[i] * v[i][j] * s[j] for i in range(3) for j in range(3))
            lines.append("scalar ref_igarch_beta = %s" % fmt(1.0 - b[2]))
            lines.append("scalar ref_igarch_beta_se = %s" % fmt(math.sqrt(var)))
        if name == "vt":
            e = passes(m, b, y, x, reg)[0]
            sig2 = sum(t * t for t in e) / N
            lines.append("scalar ref_vt_omega = %s" % fmt((1 - b[2] - b[3]) * sig2))
    with open("../programs/_arch_reference.prg", "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
