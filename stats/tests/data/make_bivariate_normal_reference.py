#!/usr/bin/python3
"""Reference values of the standard bivariate normal distribution function
P(X < a, Y < b) with correlation rho, for the bivariate normal test.

Each value is computed twice: by scipy's multivariate normal and by mpmath
quadrature of Sheppard's integral
    Phi(a) Phi(b) + 1/(2 pi) int_0^asin(rho) exp(-(a^2 + b^2 - 2ab sin t) / (2 cos^2 t)) dt,
and the two must agree; the mpmath value is printed as a C++ table row."""
import mpmath
from scipy.stats import multivariate_normal

mpmath.mp.dps = 40
POINTS = [
    (0.0, 0.0, 0.5), (1.0, -0.5, 0.3), (-1.5, 2.0, -0.7), (0.3, 0.4, 0.95),
    (-2.0, -1.0, -0.95), (2.5, 2.5, 0.999), (-3.0, 1.0, 0.2), (1.2, 0.8, -0.4),
    (-0.5, -0.5, 0.93), (4.0, -4.0, 0.6),
]


def sheppard(a, b, rho):
    a, b, rho = mpmath.mpf(a), mpmath.mpf(b), mpmath.mpf(rho)
    f = lambda t: mpmath.exp(-(a * a + b * b - 2 * a * b * mpmath.sin(t)) / (2 * mpmath.cos(t) ** 2))
    return mpmath.ncdf(a) * mpmath.ncdf(b) + mpmath.quad(f, [0, mpmath.asin(rho)]) / (2 * mpmath.pi)


for a, b, rho in POINTS:
    exact = sheppard(a, b, rho)
    cov = [[1.0, rho], [rho, 1.0]]
    sp = multivariate_normal.cdf([a, b], mean=[0.0, 0.0], cov=cov, abseps=1e-12, releps=1e-12)
    assert abs(float(exact) - sp) < 1e-7, (a, b, rho, float(exact), sp)
    print("      {%r, %r, %r, %s}," % (a, b, rho, mpmath.nstr(exact, 17)))
