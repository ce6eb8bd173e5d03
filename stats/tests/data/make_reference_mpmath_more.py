"""Writes reference_mpmath_more.csv: modified Bessel functions, the
generalised error, extreme-value, Laplace and Pareto distributions, and the
derivatives of the beta function and incomplete beta ratio, computed with
mpmath at 50 digits. Run with: python3 make_reference_mpmath_more.py

Columns as in reference_mpmath.csv: function, three arguments (unused ones
0), expected value, kind of tolerance ("rel" or "abs") and its size.
"""
import mpmath as mp

mp.mp.dps = 50
BULK = 1e-13
TAIL = 1e-10
rows = []


def add(fn, a, b, c, v, tol, kind="rel"):
    rows.append("%s,%r,%r,%r,%r,%s,%g" % (fn, float(a), float(b), float(c), float(v), kind, tol))


# Bessel I and K of order nu at x, plain (0) and scaled (1).
for nu in (0, 0.3, 0.5, 1, 2.3, 5, 10.7, 30, 100.25):
    for x in (1e-12, 1e-5, 0.05, 0.7, 1, 2.5, 4, 4.5, 7, 20, 100, 700, 5e3, 1e10):
        for scaled in (0, 1):
            if x <= 709 or scaled:
                if x <= 1e4:
                    v = mp.besseli(nu, x) * (mp.exp(-x) if scaled else 1)
                    # The backward recurrence runs over some x orders, and
                    # its rounding grows with them.
                    if 1e-290 < v < 1e290:
                        add("besselI", nu, x, scaled, v, max(BULK, 5e-16 * x))
            if x <= 705 or scaled:
                v = mp.besselk(nu, x) * (mp.exp(x) if scaled else 1)
                if 1e-290 < v < 1e290:
                    add("besselK", nu, x, scaled, v, BULK)

# GED with unit variance: scale lambda = sqrt(Gamma(1/r) / Gamma(3/r)).
def ged_lambda(r):
    return mp.sqrt(mp.gamma(1 / r) / mp.gamma(3 / r))


def ged_density(x, r):
    lam = ged_lambda(r)
    return r / (2 * lam * mp.gamma(1 / r)) * mp.exp(-abs(x / lam) ** r)


def ged_upper(x, r):
    lam = ged_lambda(r)
    return mp.gammainc(1 / r, (x / lam) ** r, mp.inf, regularized=True) / 2


def ged_quantile(p, r):
    """Bisection in log |x| on the tail beyond |x|."""
    tail = min(mp.mpf(p), 1 - mp.mpf(p))
    lo, hi = mp.mpf(-60), mp.mpf(8)
    for _ in range(400):
        mid = (lo + hi) / 2
        if ged_upper(mp.exp(mid), r) > tail:
            lo = mid
        else:
            hi = mid
    x = mp.exp((lo + hi) / 2)
    return -x if p < 0.5 else x


for r in (0.5, 1, 1.5, 2, 3.7, 10):
    for x in (-30, -5, -1.3, -0.2, 0.001, 0.7, 2, 6, 25):
        d = ged_density(x, r)
        if d > 1e-290:
            add("gedDensity", x, r, 0, d, BULK if abs(x) < 10 else TAIL)
        cdf = ged_upper(-x, r) if x < 0 else 1 - ged_upper(x, r)
        if cdf > 1e-290:
            add("gedCdf", x, r, 0, cdf, BULK if cdf > 1e-8 else TAIL)
    for p in (1e-12, 1e-4, 0.05, 0.3, 0.6, 0.99, 1 - 1e-9):
        # Near 1 the quantile inverts 1 - (upper tail), which holds the
        # tail only to the rounding of numbers near 1.
        add("gedQuantile", p, r, 0, ged_quantile(p, r), max(TAIL, 2e-16 / (1 - p)))

# Extreme value (smallest extreme): F(x) = 1 - exp(-e^x).
for x in (-40, -8, -1, 0, 0.5, 1.5, 3, 6):
    add("extremeValueCdf", x, 0, 0, 1 - mp.exp(-mp.exp(x)), BULK if x > -30 else TAIL)
    add("extremeValueDensity", x, 0, 0, mp.exp(x - mp.exp(x)), BULK)
for p in (1e-15, 0.01, 0.5, 0.9, 1 - 1e-10):
    add("cloglog", p, 0, 0, mp.log(-mp.log(1 - mp.mpf(p))), TAIL)

# Pareto and Weibull near their lower ends, where 1 - ... would cancel.
for x, k, a in ((1.0000001, 1, 2), (3, 2, 0.5), (1e6, 1, 1.5), (2.5, 2.5, 3)):
    add("paretoCdf", x, k, a, 1 - (mp.mpf(k) / x) ** a, BULK)
    add("paretoDensity", x, k, a, a * mp.mpf(k) ** a / mp.mpf(x) ** (a + 1), BULK)

# Derivatives of log B(a, b) and B(a, b). They are differences of digamma
# and trigamma values (and products of them), so each is held to 1e-13 of
# the size of the terms it is formed from rather than of its own.
for a, b in ((0.5, 0.5), (2, 3), (0.01, 7), (40, 0.3)):
    psi = [mp.digamma(a), mp.digamma(b), mp.digamma(a + b)]
    tri = [mp.psi(1, a), mp.psi(1, b), mp.psi(1, a + b)]
    scale_log = max(abs(t) for t in psi + tri)
    for kind, (da, db) in enumerate(((1, 0), (0, 1), (2, 0), (1, 1), (0, 2)), start=1):
        v = mp.diff(lambda s, t: mp.log(mp.beta(s, t)), (a, b), (da, db))
        add("betaLogDerivative%d" % kind, a, b, 0, v, BULK * scale_log, "abs")
        v = mp.diff(lambda s, t: mp.beta(s, t), (a, b), (da, db))
        add("betaFunctionDerivative%d" % kind, a, b, 0, v, BULK * mp.beta(a, b) * (scale_log + 1) ** 2, "abs")

# Derivatives of I_x(p, q). The analytic kinds (1, 4, 5, 6) to the bulk
# accuracy; the central differences (2, 3, 7, 8, 9) to what their steps
# allow: rounding of I over a step of 1e-8 p leaves about 1e-8 of the first
# derivative, over one of 2e-4 sqrt(p) some 1e-6 of the second.
def ibeta(x, p, q):
    return mp.betainc(p, q, 0, x, regularized=True)


orders = {1: (1, 0, 0), 2: (0, 1, 0), 3: (0, 0, 1), 4: (2, 0, 0), 5: (1, 1, 0), 6: (1, 0, 1),
          7: (0, 2, 0), 8: (0, 1, 1), 9: (0, 0, 2)}
for x, p, q in ((0.3, 2, 3), (0.9, 0.5, 0.7), (0.05, 4, 20), (0.6, 12, 9)):
    for kind, order in orders.items():
        v = mp.diff(ibeta, (x, p, q), order)
        if kind in (1, 4, 5, 6):
            add("betaDerivative%d" % kind, x, p, q, v, BULK)
        elif kind in (2, 3):
            add("betaDerivative%d" % kind, x, p, q, v, 1e-7, "abs")
        else:
            add("betaDerivative%d" % kind, x, p, q, v, 1e-5, "abs")

# The studentized range of cc means over df degrees of freedom by direct
# double integration: P(Q <= q) = int f(s) W(q s) ds, with f the density of
# s = sqrt(chi2(df) / df) and W(w) = cc int phi(z) (Phi(z) - Phi(z - w))^(cc-1)
# dz. Slow (minutes), so only a few points; the Gauss-Legendre method is held
# to 1e-10 absolute.
def tukey_inner(w, cc):
    f = lambda z: mp.npdf(z) * (mp.ncdf(z) - mp.ncdf(z - w)) ** (cc - 1)
    return cc * mp.quad(f, [-mp.inf, -3, 0, 3, mp.inf])


def tukey_cdf(q, cc, df):
    c = mp.mpf(df) ** (mp.mpf(df) / 2) / (mp.gamma(mp.mpf(df) / 2) * 2 ** (mp.mpf(df) / 2 - 1))
    f = lambda s: c * s ** (df - 1) * mp.exp(-df * s * s / 2) * tukey_inner(q * s, cc)
    return mp.quad(f, [0, 0.5, 1, 1.5, 2.5, mp.inf])


mp.mp.dps = 20
for q, cc, df in ((3, 20, 60), (3, 20, 5), (3, 10, 60), (4.5, 20, 2)):
    add("studentizedRangeCdf", q, cc, df, tukey_cdf(q, cc, df), 1e-10, "abs")

with open("reference_mpmath_more.csv", "w") as out:
    out.write("function,a,b,c,expected,kind,tolerance\n")
    out.write("\n".join(rows) + "\n")
