"""Writes reference_mpmath_edges.csv: the places where accuracy is hardest to
keep, computed with mpmath. Run with Debian's python3 (mpmath and scipy): /usr/bin/python3 make_reference_mpmath_edges.py

- log Gamma next to its roots at 1 and 2;
- the incomplete beta ratio and its inverse for one very large shape;
- far tails of the studentized range: the defining double integral by a
  second method (make_reference_scipy_edges.py, adaptive quadrature with no
  1 - lower anywhere).

Columns as in reference_mpmath.csv: function, three arguments (unused ones
0), expected value, kind of tolerance ("rel" or "abs") and its size.
"""
import mpmath as mp

mp.mp.dps = 50
rows = []


def add(fn, a, b, c, v, tol, kind="rel"):
    rows.append("%s,%r,%r,%r,%r,%s,%g" % (fn, float(a), float(b), float(c), float(v), kind, tol))


# log Gamma around its roots, where the value itself goes to 0.
for x in (0.5, 0.75, 0.9, 0.99, 0.999, 1 - 1e-6, 1 - 2**-40, 1 + 2**-40, 1 + 1e-6, 1.001, 1.01,
          1.2, 1.5, 1.8, 1.99, 1.999, 2 - 1e-7, 2 - 2**-40, 2 + 2**-40, 2 + 1e-7, 2.001, 2.01, 2.3, 2.7):
    add("logGamma", x, 0, 0, mp.loggamma(mp.mpf(x)), 4e-15)

# I_x(a, b) with one shape of 1000 and more and the other at most a tenth
# of it, both ways round, and both tails.
# mpmath's own betainc gives up on some of these shapes; the continued
# fraction (DLMF 8.17.22) is evaluated at 50 digits instead on the side of the
# mean where it converges, and the other side is 1 minus it.
def beta_fraction(x, a, b):
    tiny = mp.mpf(10) ** -400
    c, d = mp.mpf(1), 1 - (a + b) * x / (a + 1)
    d = 1 / (d if abs(d) > tiny else tiny)
    h = d
    m = 1
    while True:
        m2 = 2 * m
        for aa in (m * (b - m) * x / ((a + m2 - 1) * (a + m2)), -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1))):
            d = 1 + aa * d
            d = 1 / (d if abs(d) > tiny else tiny)
            c = 1 + aa / c
            c = c if abs(c) > tiny else tiny
            h *= d * c
        if abs(d * c - 1) < mp.eps:
            break
        m += 1
    return mp.exp(a * mp.log(x) + b * mp.log1p(-x) - mp.log(a) - mp.log(mp.beta(a, b))) * h


def betainc(x, a, b, upper):
    x, a, b = mp.mpf(x), mp.mpf(a), mp.mpf(b)
    if x < (a + 1) / (a + b + 2):
        lower = beta_fraction(x, a, b)
        return 1 - lower if upper else lower
    complement = beta_fraction(1 - x, b, a)
    return complement if upper else 1 - complement


# A value e^-L is moved by L times the rounding of its exponent wherever that
# exponent is formed in doubles; the large-shape series forms e^-z exactly,
# and the tolerance is 2e-14 or that much, the larger.
def beta_tolerance(v):
    return max(2e-14, 2e-16 * float(-mp.log(v)))


for a, b in ((1000, 0.001), (1000, 0.5), (1000, 1.7), (1000, 10), (3000, 0.02), (3000, 14), (1e5, 3.5),
             (1e6, 100)):
    for x in (0.5, 0.9, 0.99, 0.995, 0.999, 0.9999, 1 - 1e-6):
        for upper in (0, 1):
            v = betainc(x, a, b, upper)
            if 1e-290 < v < 1:
                add("incompleteBetaRatio%d" % upper, x, a, b, v, beta_tolerance(v))
            # The same with the shapes swapped, at 1 - x.
            w = betainc(1 - mp.mpf(x), b, a, upper)
            if 1e-290 < w < 1 and float(1 - mp.mpf(x)) == 1 - x:
                add("incompleteBetaRatio%d" % upper, 1 - x, b, a, w, beta_tolerance(w))

def solve_decreasing(f, lo, hi):
    """The root of a decreasing f between lo and hi by the Illinois method."""
    flo, fhi = f(lo), f(hi)
    side = 0
    for _ in range(300):
        mid = (lo * fhi - hi * flo) / (fhi - flo)
        fm = f(mid)
        if fm > 0:
            lo, flo = mid, fm
            if side == 1:
                fhi /= 2
            side = 1
        else:
            hi, fhi = mid, fm
            if side == -1:
                flo /= 2
            side = -1
        if abs(hi - lo) < mp.mpf(10) ** -35 * max(1, abs(mid)):
            return mid
    raise ValueError("no root")


# The small lower tail with 1 - x at most 1/2, where the series carries e^-z
# exactly: held to 1e-14 whatever its size.
for a, b in ((1000, 0.001), (1000, 0.5), (1000, 10), (1500, 3.3), (3000, 14)):
    for x in (0.5, 0.625, 0.75):
        v = betainc(x, a, b, 0)
        if v > 1e-307:
            add("incompleteBetaRatio0", x, a, b, v, 1e-14)
            add("incompleteBetaRatio1", 1 - x, b, a, v, 1e-14)

# The quantile there: x solving I_x(a, b) = p.
for a, b in ((1000, 0.001), (1000, 10), (3000, 14), (1e5, 3.5)):
    for p in (1e-100, 1e-10, 0.05, 0.5, 0.95):
        pp = mp.mpf(p)
        # Solved in log(1 - x), which holds the digits near x = 1.
        f = lambda s: mp.log(betainc(1 - mp.exp(s), a, b, 0)) - mp.log(pp)
        s = solve_decreasing(f, mp.mpf(-1500), mp.log(mp.mpf(0.999)))
        add("betaQuantile", p, a, b, 1 - mp.exp(s), 2e-13)

# The range of cc means with known variance, far in its lower tail: the
# defining integral cc * integral phi(x) (Phi(x + w) - Phi(x))^(cc - 1) dx.
for w, cc in ((0.001, 4), (0.01, 10), (0.2, 6)):
    w = mp.mpf(w)
    f = lambda x: mp.npdf(x) * (mp.ncdf(x + w) - mp.ncdf(x)) ** (cc - 1)
    c = -w / 2
    add("studentizedRangeKnownVariance", w, cc, 0, cc * mp.quad(f, [-mp.inf, c - 4, c - 1, c, c + 1, c + 4, mp.inf]), 1e-10)

# The studentized range: the defining double integral by scipy's adaptive
# quadrature, in make_reference_scipy_edges.py; its rows are appended here.
import subprocess
import sys

extra = subprocess.run([sys.executable, "make_reference_scipy_edges.py"], capture_output=True, text=True, check=True)
rows.extend(line for line in extra.stdout.splitlines() if line)

with open("reference_mpmath_edges.csv", "w") as out:
    out.write("function,a,b,c,expected,kind,tolerance\n")
    for r in rows:
        out.write(r + "\n")
