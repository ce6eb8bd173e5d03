"""Rows of reference_mpmath_edges.csv for the studentized range, printed to standard output (make_reference_mpmath_edges.py
runs this). P(Q > q) is the defining double integral over the standard error
v (v^2 df chi-square on df) and the smallest mean x, computed by QUADPACK's
adaptive Gauss-Kronrod rules:

  P(range of cc means >= w) = cc * integral phi(x) Q(x)^n [1 - (1 - R)^n] dx,
  n = cc - 1, Q the upper normal tail, R = Q(x + w) / Q(x),

and the largest of rr ranges exceeds w with probability 1 - (1 - that)^rr
(the ranges are independent given v, not given q alone).
The bracket is formed as -expm1(n log1p(-R)), so no digits cancel in the
far tails.

P(Q <= q), for the far lower tails, is the same kind of double integral of

  P(range of cc means <= w) = cc * integral phi(x) D(x)^n dx,  D(x) = Phi(x + w) - Phi(x),

raised to the power rr, with D taken from mpmath at 40 digits so that no
digits cancel when w is small.
"""
import math

import mpmath
from scipy import integrate, special

TOL = 1e-12


def range_above(w, cc):
    n = cc - 1

    def f(x):
        qx = special.ndtr(-x)
        if qx == 0.0:
            return 0.0
        r = special.ndtr(-(x + w)) / qx
        if r >= 1.0:
            return math.exp(-0.5 * x * x) / math.sqrt(2 * math.pi) * qx**n
        return math.exp(-0.5 * x * x) / math.sqrt(2 * math.pi) * qx**n * -math.expm1(n * math.log1p(-r))

    c = -w / 2
    pts = sorted({c - 4, c - 1, c, c + 1, c + 4, 0.0})
    v, _ = integrate.quad(f, c - 12, 12.0, points=pts, epsabs=0, epsrel=TOL, limit=400)
    return min(1.0, cc * v)


def range_below(w, cc):
    n = cc - 1

    def f(x):
        d = float(mpmath.ncdf(mpmath.mpf(x) + w) - mpmath.ncdf(x))
        return math.exp(-0.5 * x * x) / math.sqrt(2 * math.pi) * d**n

    c = -w / 2
    pts = sorted({c - 4, c - 1, c, c + 1, c + 4})
    v, _ = integrate.quad(f, c - 12, c + 12, points=pts, epsabs=0, epsrel=TOL, limit=400)
    return cc * v


def lower(q, rr, cc, df):
    lognorm = math.log(2) + (df / 2) * math.log(df / 2) - special.gammaln(df / 2)

    def g(v):
        if v <= 0:
            return 0.0
        b = range_below(q * v, cc)
        if b <= 0:
            return 0.0
        return math.exp(lognorm + (df - 1) * math.log(v) - df * v * v / 2 + rr * math.log(b))

    # The lower tail grows like v^(rr (cc - 1)), which moves the hump right.
    peak = math.sqrt((df - 1 + rr * (cc - 1)) / df)
    width = 1 / math.sqrt(2 * df)
    pts = sorted(set(max(peak + k * width, 1e-9) for k in (-6, -3, -1, 0, 1, 3, 6)))
    v, _ = integrate.quad(g, 0.0, peak + 60 * width, points=pts, epsabs=0, epsrel=TOL, limit=400)
    return v


def upper(q, rr, cc, df):
    lognorm = math.log(2) + (df / 2) * math.log(df / 2) - special.gammaln(df / 2)

    def g(v):
        if v <= 0:
            return 0.0
        u = range_above(q * v, cc)
        if u <= 0:
            return 0.0
        tail = 1.0 if u >= 1.0 else -math.expm1(rr * math.log1p(-u))
        return math.exp(lognorm + (df - 1) * math.log(v) - df * v * v / 2 + math.log(tail))

    # The hump of the integrand: the density of v against the tail of q v.
    peak = math.sqrt((df - 1) / (df + q * q / 2))
    width = 1 / math.sqrt(2 * (df + q * q / 2))
    pts = [max(peak + k * width, 1e-9) for k in (-6, -3, -1, 0, 1, 3, 6)]
    hi = max(3.0, peak + 60 * width)
    v, _ = integrate.quad(g, 0.0, hi, points=sorted(set(pts)), epsabs=0, epsrel=TOL, limit=400)
    return v


for q, rr, cc, df in ((30, 1, 3, 100), (30, 3, 3, 100), (12, 1, 5, 30), (9, 2, 4, 10), (20, 1, 10, 8),
                      (6, 1, 3, 60), (3.5, 1, 4, 12), (45, 1, 3, 400), (7, 1, 3, 5), (0.5, 1, 3, 2),
                      (30, 3, 2, 100), (10, 3, 2, 20), (5, 2, 2, 10), (2, 3, 2, 7), (60, 3, 2, 1000)):
    fn = {1: "studentizedRangeUpper", 2: "studentizedRangeUpperTwoRanges", 3: "studentizedRangeUpperThreeRanges"}[rr]
    print("%s,%r,%r,%r,%r,rel,%g" % (fn, float(q), float(cc), float(df), upper(q, rr, cc, df), 1e-11))

mpmath.mp.dps = 40
for q, rr, cc, df in ((0.05, 1, 5, 10), (0.01, 1, 10, 20), (0.3, 2, 6, 15), (0.02, 1, 3, 5)):
    fn = {1: "studentizedRangeCdf", 2: "studentizedRangeCdfTwoRanges"}[rr]
    print("%s,%r,%r,%r,%r,rel,%g" % (fn, float(q), float(cc), float(df), lower(q, rr, cc, df), 1e-8))
