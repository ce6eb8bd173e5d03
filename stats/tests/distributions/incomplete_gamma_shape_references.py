#!/usr/bin/env python3
"""Reference values of the shape derivatives of the regularised incomplete
gamma function P(a, x), by quadrature.

With J_m = integral of ln(t)^m t^(a-1) e^-t over the lower range (0, x) and
P = J_0 / Gamma(a):

    dP/da   = (J_1 - psi J_0) / Gamma(a)
    d2P/da2 = (J_2 - 2 psi J_1 + (psi^2 - psi') J_0) / Gamma(a)

Where x > a the same formulas over the upper range (x, inf) give the
derivatives of Q = 1 - P, negated, which keeps their digits when they are
tiny. The integrals are composite 10-point Gauss-Legendre sums: the lower
range after t = x e^-v (smooth in v, no singularity at t = 0), the upper
range after t = x + u. psi and psi' come from their asymptotic series
after recurrence. At shape 1 the script checks the first derivative against
the closed form -e^-x (ln x + gamma) - E1(x).

Run: python3 incomplete_gamma_shape_references.py
"""

import math

# 10-point Gauss-Legendre nodes and weights on [-1, 1].
NODES = [
    -0.9739065285171717, -0.8650633666889845, -0.6794095682990244, -0.4333953941292472,
    -0.1488743389816312, 0.1488743389816312, 0.4333953941292472, 0.6794095682990244,
    0.8650633666889845, 0.9739065285171717,
]
WEIGHTS = [
    0.0666713443086881, 0.1494513491505806, 0.2190863625159820, 0.2692667193099963,
    0.2955242247147529, 0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
    0.1494513491505806, 0.0666713443086881,
]
EULER = 0.5772156649015329


def integrate(f, lo, hi, panels):
    width = (hi - lo) / panels
    total = 0.0
    for p in range(panels):
        mid = lo + (p + 0.5) * width
        total += 0.5 * width * sum(w * f(mid + 0.5 * width * t) for t, w in zip(NODES, WEIGHTS))
    return total


def digamma(a):
    shift = 0.0
    while a < 20.0:
        shift -= 1.0 / a
        a += 1.0
    inv2 = 1.0 / (a * a)
    series = inv2 * (1 / 12 - inv2 * (1 / 120 - inv2 * (1 / 252 - inv2 * (1 / 240 - inv2 / 132))))
    return shift + math.log(a) - 0.5 / a - series


def trigamma(a):
    shift = 0.0
    while a < 20.0:
        shift += 1.0 / (a * a)
        a += 1.0
    inv = 1.0 / a
    inv2 = inv * inv
    series = inv + 0.5 * inv2 + inv * inv2 * (1 / 6 - inv2 * (1 / 30 - inv2 * (1 / 42 - inv2 / 30)))
    return shift + series


def moments(a, x, upper):
    """J_0, J_1, J_2 over the lower or upper range, divided by Gamma(a)."""
    lg = math.lgamma(a)
    out = []
    for m in range(3):
        if upper:
            def f(u, m=m):
                t = x + u
                return math.log(t) ** m * math.exp((a - 1.0) * math.log(t) - t - lg)
            out.append(integrate(f, 0.0, 120.0, 2400))
        else:
            def f(v, m=m):
                lt = math.log(x) - v
                return lt ** m * math.exp(a * lt - math.exp(lt) - lg)
            out.append(integrate(f, 0.0, min(800.0 / a, 4000.0), 8000))
    return out


def derivatives(a, x):
    upper = x > a
    j0, j1, j2 = moments(a, x, upper)
    psi, tri = digamma(a), trigamma(a)
    d1 = j1 - psi * j0
    d2 = j2 - 2.0 * psi * j1 + (psi * psi - tri) * j0
    return (-d1, -d2) if upper else (d1, d2)


def exponential_integral(x):
    """E1(x) for x > 0: the series below 1, the continued fraction above."""
    if x < 1.0:
        total, term = 0.0, 1.0
        for k in range(1, 60):
            term *= -x / k
            total -= term / k
        return -EULER - math.log(x) + total
    b, c, d = x + 1.0, 1e300, 1.0 / (x + 1.0)
    h = d
    for i in range(1, 400):
        an = -i * i
        b += 2.0
        d = 1.0 / (an * d + b)
        c = b + an / c
        h *= c * d
        if abs(c * d - 1.0) < 1e-16:
            break
    return h * math.exp(-x)


POINTS = [(1.0, 0.5), (1.0, 4.39), (1.0, 10.0), (1.0, 25.0), (1.0, 40.0),
          (0.6, 0.4), (3.0, 1.5), (2.5, 30.0), (12.0, 20.0)]

if __name__ == "__main__":
    for a, x in POINTS:
        d1, d2 = derivatives(a, x)
        if a == 1.0:
            closed = -math.exp(-x) * (math.log(x) + EULER) - exponential_integral(x)
            assert abs(closed - d1) <= 1e-12 * abs(closed), (x, closed, d1)
        print("      {%s, %s, %.17g, %.17g}," % (repr(a), repr(x), d1, d2))
