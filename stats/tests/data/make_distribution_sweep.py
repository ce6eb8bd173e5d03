#!/usr/bin/python3
"""Writes distribution_sweep.csv beside this script and the cases of
../programs/fn_dist_sweep.prg: every distribution's cumulative (@c...),
survival (@chisq, @fdist, @tdist), density (@d...) and quantile (@q...)
function of the command language, in both tails and about the centre,
against mpmath at 50 digits.

The arguments are doubles, taken as exact: a point of a tail is the double
nearest an mpmath quantile, and each value wanted is the function at that
very double (so a quantile just above 0.5 is that of p - 0.5 exactly). The
tolerance of a row is 1e-13 relative, unless the double cannot hold the
value to that, which the column `limit` says: a value below the normal
range (2.2e-308) has fewer digits (two units of its last place), a value
that underflows to zero is checked as zero, and where the way to the value
must pass an intermediate that the double rounds and the function magnifies
(a value far out in the range is exp of its logarithm L, rounded by |L| eps
in the logarithm and once more in its solution or its exponential;
the lognormal's log x; the generalised error distribution's scale) the
tolerance is twice that rounding as magnified. The beta, F, gamma and
chi-square functions multiply the power terms of the incomplete beta and
gamma functions where these are doubles of the normal range, and refine
their quantiles in x itself: there no logarithm is rounded on the way, and
13 digits hold. Discrete quantiles are whole
numbers and are checked exactly.

Run with: /usr/bin/python3 make_distribution_sweep.py (python3-mpmath)
"""
import csv
import math
import os

import mpmath as mp

mp.mp.dps = 50

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAM = os.path.join(HERE, "..", "programs", "fn_dist_sweep.prg")
TABLE = os.path.join(HERE, "distribution_sweep.csv")

SMALLEST_NORMAL = 2.2250738585072014e-308
TOL = 1e-13
# Functions that series expressions do not have: checked as scalars only.
SCALAR_ONLY = {"ctukey", "qtukey"}

rows = []


def num(x):
    x = float(x)
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    return repr(x)


EPS = 2.0 ** -52


def is_normal(v):
    return SMALLEST_NORMAL <= abs(v) <= mp.mpf("1.7976931348623157e308")


def power_terms_direct(fn, args, v):
    """Whether fn forms v from the power terms of the incomplete beta
    function, x^a (1-x)^b / B(a, b), or the incomplete gamma function,
    z^a e^-z / Gamma(a + 1), themselves, each a double of the normal range
    and the small power's logarithm the larger part of theirs: their product
    is rounded a few times only, where exp of its logarithm would carry that
    logarithm's rounding. A quantile's answer is refined in x, so its own
    terms count."""
    quantile = fn[0] == "q"
    family = fn[1:]
    if family in ("beta", "fdist"):
        x = v if quantile else mp.mpf(args[0])
        if family == "beta":
            a, b = mp.mpf(args[1]), mp.mpf(args[2])
        else:
            d1, d2 = mp.mpf(args[1]), mp.mpf(args[2])
            x, a, b = d1 * x / (d1 * x + d2), d1 / 2, d2 / 2
        if not 0 < x < 1:
            return False
        xa, yb, logb = x ** a, (1 - x) ** b, mp.log(mp.beta(a, b))
        terms = xa * yb / mp.beta(a, b)
        # The power of the larger of x and 1 - x is exp of its logarithm.
        larger = yb if x <= 0.5 else xa
        return (all(is_normal(t) for t in (xa, yb, xa * yb, terms))
                and abs(logb) + abs(mp.log(larger)) + 2 < abs(mp.log(terms)))
    if family in ("gamma", "chisq"):
        z = v if quantile else mp.mpf(args[0])
        if family == "gamma":
            z, a = z / mp.mpf(args[1]), mp.mpf(args[2])
        else:
            z, a = z / 2, mp.mpf(args[1]) / 2
        if not z > 0:
            return False
        za, lg = z ** a, mp.loggamma(a + 1)
        terms = za * mp.exp(-z - lg)
        return all(is_normal(t) for t in (za, terms)) and abs(lg + z) + 2 < abs(mp.log(terms))
    return False


def route_limit(fn, args, v):
    """The relative error that a double must make on its way to v, where
    that passes 1e-13: an intermediate the double cannot hold exactly, whose
    rounding the function magnifies. Answers (bound, reason)."""
    bounds = []
    if fn in ("cged", "dged"):
        x, r = args
        lam = mp.sqrt(mp.gamma(1 / mp.mpf(r)) / mp.gamma(3 / mp.mpf(r)))
        y = (abs(mp.mpf(x)) / lam) ** r
        bounds.append((2 * r * y * EPS, "the scale lambda rounded: 2 r |x/lambda|^r eps"))
    if fn in ("clognorm", "dlognorm"):
        x, mu, sigma = args
        z = (mp.log(x) - mu) / sigma
        bounds.append((2 * abs(z) * (abs(mp.log(x)) + abs(mu)) / sigma * EPS,
                       "log x rounded: 2 |z| (|log x| + |mu|) / sigma eps"))
    if v != 0 and not power_terms_direct(fn, args, v):
        # A value far out in the double's range is exp of its logarithm L,
        # whose rounding is |L| eps.
        bounds.append((3 * abs(mp.log(abs(v))) * EPS, "exp of its logarithm L rounded: 3 |L| eps"))
    bound, reason = max(bounds, key=lambda b: b[0]) if bounds else (0, "")
    return float(bound), reason


def add(fn, args, value, note=""):
    """One case: fn(args) should be the mp value `value`."""
    args = [float(a) for a in args]
    v = mp.mpf(value)
    limit = ""
    tol = TOL
    bound, reason = route_limit(fn, args, v)
    if bound > TOL:
        tol = float("%.2g" % bound)
        limit = reason
    want = float(v)
    if not math.isfinite(want):
        return  # beyond the largest double: nothing to check
    if v != 0 and abs(v) < SMALLEST_NORMAL:
        if want == 0.0:
            limit = "underflows to 0"
            tol = 0.0
        else:
            ulp = 4.9406564584124654e-324
            tol = max(tol, float("%.2g" % (2 * ulp / abs(want))))
            limit = "subnormal: %d digits" % max(0, int(-math.log10(tol)))
    rows.append((fn, args, mp.nstr(v, 25, min_fixed=0, max_fixed=0), want, tol, limit, note))


def exact(fn, args, value):
    rows.append((fn, [float(a) for a in args], str(value), float(value), 0.0, "whole number", ""))


def solve(g, lo, hi):
    """The root of g (increasing) in [lo, hi] by bisection with the secant's
    help (Illinois), to the working precision."""
    glo, ghi = mp.re(g(lo)), mp.re(g(hi))
    if glo > 0 or ghi < 0:
        raise ValueError("root not bracketed")
    side = 0
    for _ in range(400):
        x = (lo * ghi - hi * glo) / (ghi - glo)
        if not (lo < x < hi):
            x = (lo + hi) / 2
        gx = mp.re(g(x))
        if gx == 0:
            return x
        if gx < 0:
            lo, glo = x, gx
            if side == -1:
                ghi /= 2
            side = -1
        else:
            hi, ghi = x, gx
            if side == 1:
                glo /= 2
            side = 1
        if hi - lo <= mp.mpf(10) ** (-45) * max(abs(lo), abs(hi), mp.mpf(10) ** -300):
            break
    return (lo + hi) / 2


class Dist:
    """A continuous distribution: cdf, sf, pdf in mp, a bracket of its
    support for the quantile search, and how its arguments read."""

    def __init__(self, cdf, sf, pdf, lo, hi, positive=False, symmetric=False):
        self.cdf, self.sf, self.pdf = cdf, sf, pdf
        self.lo, self.hi, self.positive, self.symmetric = lo, hi, positive, symmetric

    def quantile(self, p):
        p = mp.mpf(p)
        if p <= 0.5:
            g = lambda x: mp.log(self.cdf(x)) - mp.log(p)
        else:
            q = 1 - p
            g = lambda x: mp.log(q) - mp.log(self.sf(x))
        if self.positive:
            # Search over log x: the tails span hundreds of decades.
            t = solve(lambda u: g(mp.exp(u)), mp.log(self.lo), mp.log(self.hi))
            return mp.exp(t)
        if p == 0.5 and self.symmetric:
            return mp.mpf(0)
        # Over asinh x: linear about 0, logarithmic in both tails.
        t = solve(lambda u: g(mp.sinh(u)), mp.asinh(self.lo), mp.asinh(self.hi))
        return mp.sinh(t)


def tail_probabilities():
    return [1e-300, 1e-100, 1e-30, 1e-12, 1e-5, 0.01, 0.3]


CENTRE = [0.5 - 1e-12, 0.5, 0.500000000001, 0.5 + 1e-8]
QUANTILE_P = [1e-300, 1e-100, 1e-20, 1e-5, 0.01, 0.3, 0.5 - 1e-12, 0.5, 0.500000000001, 0.7, 0.99,
              1 - 1e-10, 1 - 2.0 ** -52]


def sweep(name, dist, args, cdf_fn=None, pdf_fn=None, q_fn=None, sf_fn=None, sf_scale=1,
          ps=QUANTILE_P, points=None):
    """Points from the distribution's own quantiles over both tails and
    about the centre, rounded to doubles."""
    if points is None:
        xs = []
        for p in tail_probabilities() + CENTRE:
            for pp in (p, 1 - p) if p < 0.5 else (p,):
                try:
                    x = float(dist.quantile(pp))
                except (ValueError, ZeroDivisionError):
                    continue
                if math.isfinite(x) and (not dist.positive or x > 0):
                    xs.append(x)
        points = sorted(set(xs))
    for x in points:
        xm = mp.mpf(x)
        if cdf_fn:
            add(cdf_fn, [x] + args, dist.cdf(xm))
        if sf_fn:
            add(sf_fn, [x] + args, sf_scale * dist.sf(xm))
        if pdf_fn:
            add(pdf_fn, [x] + args, dist.pdf(xm))
    if q_fn:
        for p in ps:
            try:
                v = dist.quantile(p)
            except ValueError:
                continue
            add(q_fn, [p] + args, v)


def betainc(a, b, x):
    return mp.betainc(a, b, 0, x, regularized=True)


def betainc_upper(a, b, x):
    # 1 - x is exact for a double x; the lower integral of the mirrored
    # shapes keeps the upper tail's digits.
    return mp.betainc(b, a, 0, 1 - x, regularized=True)


def gammainc_lower(a, x):
    return mp.gammainc(a, 0, x, regularized=True)


def gammainc_upper(a, x):
    return mp.gammainc(a, x, mp.inf, regularized=True)


# ---- the distributions

def normal():
    d = Dist(lambda x: mp.ncdf(x), lambda x: mp.ncdf(-x), lambda x: mp.npdf(x), mp.mpf(-40), mp.mpf(40), symmetric=True)
    sweep("normal", d, [], "cnorm", "dnorm", "qnorm")


def student(nu):
    nu = mp.mpf(nu)

    def upper(x):
        # P(T > x) for x > 0. For many degrees of freedom the series of the
        # incomplete beta near 1 may converge too slowly; its complement then
        # at 420 digits, which outlast the cancellation down to 1e-300.
        try:
            return betainc(nu / 2, mp.mpf(1) / 2, nu / (nu + x * x)) / 2
        except mp.libmp.NoConvergence:
            with mp.workdps(420):
                y = x * x / (nu + x * x)
                return +((1 - betainc(mp.mpf(1) / 2, nu / 2, y)) / 2)

    def cdf(x):
        if x < 0:
            return upper(-x)
        return 1 - sf(x)

    def sf(x):
        if x < 0:
            return 1 - cdf(x)
        return upper(x) if x > 0 else mp.mpf(1) / 2

    def cdf_near(x):
        # Near 0 both tails are about a half; the difference from it is the
        # incomplete beta of the other argument.
        return mp.mpf(1) / 2 + mp.sign(x) * betainc(mp.mpf(1) / 2, nu / 2, x * x / (nu + x * x)) / 2

    def cdf_all(x):
        return cdf_near(x) if abs(x) < 1 else cdf(x)

    def sf_all(x):
        return 1 - cdf_near(x) if abs(x) < 1 else sf(x)

    def pdf(x):
        return mp.exp(mp.loggamma((nu + 1) / 2) - mp.loggamma(nu / 2)) / mp.sqrt(nu * mp.pi) * \
            (1 + x * x / nu) ** (-(nu + 1) / 2)

    d = Dist(cdf_all, sf_all, pdf, mp.mpf(-1e300), mp.mpf(1e300), symmetric=True)
    # The two-sided probability of @tdist is twice the upper tail of |x|.
    xs = []
    for p in tail_probabilities() + CENTRE:
        for pp in (p, 1 - p) if p < 0.5 else (p,):
            try:
                xs.append(float(d.quantile(pp)))
            except ValueError:
                pass
    xs = sorted(set(x for x in xs if math.isfinite(x)))
    sweep("t", d, [float(nu)], "ctdist", "dtdist", "qtdist", points=xs)
    for x in xs:
        if x >= 0:
            add("tdist", [x, float(nu)], 2 * sf_all(mp.mpf(x)))


def chisq(k):
    k = mp.mpf(k)
    d = Dist(lambda x: gammainc_lower(k / 2, x / 2), lambda x: gammainc_upper(k / 2, x / 2),
             lambda x: mp.exp((k / 2 - 1) * mp.log(x) - x / 2 - k / 2 * mp.log(2) - mp.loggamma(k / 2)),
             mp.mpf(1e-300) if k < 1 else mp.mpf(10) ** -300, mp.mpf(1e5), positive=True)
    sweep("chisq", d, [float(k)], "cchisq", "dchisq", "qchisq", "chisq")


def fdist(d1, d2):
    d1, d2 = mp.mpf(d1), mp.mpf(d2)
    d = Dist(lambda x: betainc(d1 / 2, d2 / 2, d1 * x / (d1 * x + d2)),
             lambda x: betainc(d2 / 2, d1 / 2, d2 / (d1 * x + d2)),
             lambda x: mp.exp((d1 / 2) * mp.log(d1 / d2) + (d1 / 2 - 1) * mp.log(x) -
                              (d1 + d2) / 2 * mp.log(1 + d1 * x / d2) - mp.log(mp.beta(d1 / 2, d2 / 2))),
             mp.mpf(10) ** -300, mp.mpf(10) ** 300, positive=True)
    sweep("f", d, [float(d1), float(d2)], "cfdist", "dfdist", "qfdist", "fdist")


def beta(a, b):
    a, b = mp.mpf(a), mp.mpf(b)
    d = Dist(lambda x: betainc(a, b, x), lambda x: betainc_upper(a, b, x),
             lambda x: mp.exp((a - 1) * mp.log(x) + (b - 1) * mp.log1p(-x) - mp.log(mp.beta(a, b))),
             mp.mpf(10) ** -300, 1 - mp.mpf(10) ** -40, positive=True)
    sweep("beta", d, [float(a), float(b)], "cbeta", "dbeta", "qbeta",
          points=None)


def gamma(scale, shape):
    b, c = mp.mpf(scale), mp.mpf(shape)
    d = Dist(lambda x: gammainc_lower(c, x / b), lambda x: gammainc_upper(c, x / b),
             lambda x: mp.exp((c - 1) * mp.log(x / b) - x / b - mp.loggamma(c)) / b,
             mp.mpf(10) ** -300, mp.mpf(1e6), positive=True)
    sweep("gamma", d, [float(b), float(c)], "cgamma", "dgamma", "qgamma")


def exponential(mean):
    m = mp.mpf(mean)
    d = Dist(lambda x: -mp.expm1(-x / m), lambda x: mp.exp(-x / m), lambda x: mp.exp(-x / m) / m,
             mp.mpf(10) ** -300, mp.mpf(1e6), positive=True)
    sweep("exp", d, [float(m)], "cexp", "dexp", "qexp")


def weibull(scale, shape):
    b, c = mp.mpf(scale), mp.mpf(shape)
    d = Dist(lambda x: -mp.expm1(-(x / b) ** c), lambda x: mp.exp(-(x / b) ** c),
             lambda x: c / b * (x / b) ** (c - 1) * mp.exp(-(x / b) ** c),
             mp.mpf(10) ** -300, mp.mpf(1e100), positive=True)
    sweep("weibull", d, [float(b), float(c)], "cweib", "dweib", "qweib")


def lognormal(mu, sigma):
    mu, s = mp.mpf(mu), mp.mpf(sigma)
    d = Dist(lambda x: mp.ncdf((mp.log(x) - mu) / s), lambda x: mp.ncdf(-(mp.log(x) - mu) / s),
             lambda x: mp.npdf((mp.log(x) - mu) / s) / (s * x), mp.mpf(10) ** -300, mp.mpf(10) ** 300,
             positive=True)
    sweep("lognormal", d, [float(mu), float(s)], "clognorm", "dlognorm", "qlognorm")


def pareto(k, alpha):
    k, a = mp.mpf(k), mp.mpf(alpha)
    d = Dist(lambda x: -mp.expm1(-a * mp.log(x / k)), lambda x: (k / x) ** a, lambda x: a / x * (k / x) ** a,
             k, mp.mpf(10) ** 300, positive=True)
    sweep("pareto", d, [float(k), float(a)], "cpareto", "dpareto", "qpareto")


def uniform(a, b):
    a, b = mp.mpf(a), mp.mpf(b)
    d = Dist(lambda x: (x - a) / (b - a), lambda x: (b - x) / (b - a), lambda x: 1 / (b - a), a, b)
    sweep("uniform", d, [float(a), float(b)], "cunif", "dunif", "qunif",
          ps=[1e-300, 1e-20, 0.01, 0.3, 0.5, 0.500000000001, 0.99, 1 - 2.0 ** -52])


def logistic():
    d = Dist(lambda x: 1 / (1 + mp.exp(-x)), lambda x: 1 / (1 + mp.exp(x)),
             lambda x: mp.exp(-x) / (1 + mp.exp(-x)) ** 2, mp.mpf(-800), mp.mpf(800), symmetric=True)
    sweep("logistic", d, [], "clogistic", "dlogistic", "qlogistic")


def extreme():
    # The minimum extreme value (log-Weibull) distribution: 1 - exp(-e^x).
    d = Dist(lambda x: -mp.expm1(-mp.exp(x)), lambda x: mp.exp(-mp.exp(x)), lambda x: mp.exp(x - mp.exp(x)),
             mp.mpf(-800), mp.mpf(10))
    sweep("extreme", d, [], "cextreme", "dextreme", "qextreme")


def laplace():
    d = Dist(lambda x: mp.exp(x) / 2 if x < 0 else 1 - mp.exp(-x) / 2,
             lambda x: mp.exp(-x) / 2 if x > 0 else 1 - mp.exp(x) / 2,
             lambda x: mp.exp(-abs(x)) / 2, mp.mpf(-800), mp.mpf(800), symmetric=True)
    sweep("laplace", d, [], "claplace", "dlaplace", "qlaplace")


def ged(r):
    r = mp.mpf(r)
    lam = mp.sqrt(mp.gamma(1 / r) / mp.gamma(3 / r))

    def upper(x):
        return gammainc_upper(1 / r, (x / lam) ** r) / 2

    def cdf(x):
        if x < 0:
            return upper(-x)
        return 1 - upper(x) if x > 0 else mp.mpf(1) / 2

    def near(x):
        return mp.mpf(1) / 2 + mp.sign(x) * gammainc_lower(1 / r, (abs(x) / lam) ** r) / 2

    cdf_all = lambda x: near(x) if abs(x) < 1 else cdf(x)
    sf_all = lambda x: 1 - cdf_all(x) if abs(x) < 1 else (upper(x) if x > 0 else 1 - upper(-x))
    pdf = lambda x: r / (2 * lam * mp.gamma(1 / r)) * mp.exp(-(abs(x) / lam) ** r)
    d = Dist(cdf_all, sf_all, pdf, mp.mpf(-1e4), mp.mpf(1e4), symmetric=True)
    sweep("ged", d, [float(r)], "cged", "dged", "qged")
    for x in (-30.0, -2.0, 0.0, 0.7, 12.0):
        add("dlogged", [x, float(r)], mp.log(pdf(mp.mpf(x))))


def bvnorm():
    for x, y, rho in ((-1.0, 0.5, 0.3), (0.3, 0.3, -0.7), (-5.0, -4.0, 0.5), (2.0, 8.0, 0.9), (-9.0, 1.0, -0.2),
                      (0.0, 0.0, 0.999), (1.5, -1.5, 0.0), (-1.5, -1.5, -0.9), (-6.0, -6.0, 0.92), (-4.0, 10.0, 0.5),
                      (-2.0, 3.0, -0.9), (-20.0, 0.0, 0.3), (-1.2, -0.5, -0.6)):
        X, Y, R = mp.mpf(x), mp.mpf(y), mp.mpf(rho)
        s = mp.sqrt(1 - R * R)
        # Over the tail of the smaller argument a = min(x, y), t = a - u:
        # phi(a) e^(a u - u^2/2) decays on the scale 1 / (1 + |a|).
        a, b = min(X, Y), max(X, Y)
        w = 1 / (1 + abs(a))
        v = mp.npdf(a) * mp.quad(lambda u: mp.exp(a * u - u * u / 2) * mp.ncdf((b - R * (a - u)) / s),
                                 [0, w / 10, w, 3 * w, 10 * w, 30 * w, mp.inf])
        add("cbvnorm", [x, y, rho], v)
        add("dbvnorm", [x, y, rho], mp.exp(-(X * X - 2 * R * X * Y + Y * Y) / (2 * (1 - R * R))) / (2 * mp.pi * s))


# ---- discrete distributions: the cumulative and the probability at whole
# points over both tails, the quantile where its step is.

def discrete(name, pmf, support, args, cdf_fn, pdf_fn, q_fn):
    lo, hi = support
    cum = mp.mpf(0)
    table = []
    for k in range(lo, hi + 1):
        cum += pmf(k)
        table.append((k, pmf(k), cum))
    total = cum
    picks = [row for row in table if row[2] < 1e-3][:3] + [row for row in table if 1e-3 <= row[2] <= 1 - 1e-3][::4]
    picks += [row for row in table if row[2] > 1 - 1e-3][:4]
    for k, p, c in picks:
        add(cdf_fn, [k] + args, c)
        add(pdf_fn, [k] + args, p)
    for q in (1e-12, 0.01, 0.3, 0.5, 0.77, 0.99, 1 - 1e-9):
        k = next((row[0] for row in table if row[2] >= q), None)
        if k is not None and total > q:
            exact(q_fn, [q] + args, k)


def discrete_cases():
    for n, p in ((20, 0.3), (1000, 0.01), (7, 0.9)):
        N, P = mp.mpf(n), mp.mpf(p)
        discrete("binomial", lambda k: mp.binomial(N, k) * P ** k * (1 - P) ** (N - k), (0, n), [n, p], "cbinom",
                 "dbinom", "qbinom")
    for lam in (0.5, 30.0, 1000.0):
        L = mp.mpf(lam)
        discrete("poisson", lambda k: mp.exp(k * mp.log(L) - L - mp.loggamma(k + 1)),
                 (0, int(lam + 40 * math.sqrt(lam) + 40)), [lam], "cpoisson", "dpoisson", "qpoisson")
    for n, p in ((3, 0.4), (2.5, 0.05)):
        N, P = mp.mpf(n), mp.mpf(p)
        discrete("negbin", lambda k: mp.exp(mp.loggamma(N + k) - mp.loggamma(N) - mp.loggamma(k + 1)) *
                 P ** N * (1 - P) ** k, (0, int(40 * n / p)), [n, p], "cnegbin", "dnegbin", "qnegbin")


# ---- the studentized range: mpmath's double integral at fewer digits (the
# inner integral is smooth; 30 digits are ample against a 1e-13 check).

def tukey_cases():
    mp.mp.dps = 30
    for q, df, means in ((3.5, 10.0, 3.0), (1.0, 20.0, 5.0), (6.0, 5.0, 4.0)):
        Q, nu, k = mp.mpf(q), mp.mpf(df), mp.mpf(means)

        def inner(s):
            return mp.quad(lambda z: k * mp.npdf(z) * (mp.ncdf(z) - mp.ncdf(z - Q * s)) ** (k - 1),
                           [-mp.inf, 0, mp.inf])

        # The density of s = chi / sqrt(nu), chi with nu degrees of freedom.
        dens = lambda s: mp.exp(mp.log(2) + (nu / 2) * mp.log(nu / 2) - mp.loggamma(nu / 2) +
                                (nu - 1) * mp.log(s) - nu * s * s / 2) if s > 0 else mp.mpf(0)
        v = mp.quad(lambda s: dens(s) * inner(s), [0, 0.5, 1, 1.5, 3, mp.inf])
        add("ctukey", [q, df, means, 1.0], v)
    mp.mp.dps = 50


def named_cases():
    """The lower F tail at the points where 1 minus the upper tail lost it,
    and the quantiles about the centre and far out that were short of
    digits."""
    for x, d1, d2 in ((0.001, 10, 5), (0.0001, 10, 5), (1e-05, 10, 5), (1e-05, 4, 4)):
        D1, D2, X = mp.mpf(d1), mp.mpf(d2), mp.mpf(x)
        add("cfdist", [x, d1, d2], betainc(D1 / 2, D2 / 2, D1 * X / (D1 * X + D2)))


def build():
    named_cases()
    normal()
    for nu in (1, 2.5, 10, 3e5):
        student(nu)
    for k in (0.5, 1, 4, 50, 1e4):
        chisq(k)
    for d1, d2 in ((10, 5), (4, 4), (1, 1), (0.5, 30), (200, 3)):
        fdist(d1, d2)
    for a, b in ((2, 2), (0.5, 0.5), (0.01, 3), (30, 0.8), (1000, 1000)):
        beta(a, b)
    for scale, shape in ((2, 0.3), (1, 1), (0.5, 7), (3, 1000)):
        gamma(scale, shape)
    for mean in (1, 0.25):
        exponential(mean)
    for scale, shape in ((1, 0.5), (2.5, 3), (1e-3, 40)):
        weibull(scale, shape)
    for mu, sigma in ((0, 1), (5, 0.1), (-300, 2)):
        lognormal(mu, sigma)
    for k, alpha in ((1, 2), (0.01, 0.3)):
        pareto(k, alpha)
    uniform(-1, 3)
    logistic()
    extreme()
    laplace()
    for r in (1, 1.5, 2, 0.5, 6):
        ged(r)
    bvnorm()
    discrete_cases()
    tukey_cases()


def write():
    with open(TABLE, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["function", "arguments", "expected", "tolerance", "limit"])
        for fn, args, text, want, tol, limit, note in rows:
            w.writerow([fn, " ".join(num(a) for a in args), text, "%g" % tol, limit])
    lines = []
    for fn, args, text, want, tol, limit, note in rows:
        call = "nearscalar" if fn in SCALAR_ONLY else "near"
        expr = "@%s(%s)" % (fn, ",".join(num(a) for a in args))
        lines.append('call %s("%s", %s, %s)' % (call, expr, num(want) if tol > 0 or want != 0 else "0",
                                                 "%g" % tol))
    with open(PROGRAM) as f:
        text = f.read()
    head, rest = text.split("' --- cases written by make_distribution_sweep.py ---\n")
    _, tail = rest.split("' --- end of cases ---\n")
    with open(PROGRAM, "w") as f:
        f.write(head + "' --- cases written by make_distribution_sweep.py ---\n" + "\n".join(lines) + "\n" +
                "' --- end of cases ---\n" + tail)


if __name__ == "__main__":
    build()
    write()
    print(len(rows), "cases")
