"""Writes the reference tables of the distribution-fitting tests.

Run once with Debian's python3 (numpy, scipy, mpmath):
    /usr/bin/python3 make_fitting_reference.py

fit_samples.csv       seeded samples and their maximum-likelihood estimates:
                      SciPy's own fit of each family (with fixed parameters
                      where the case fixes one), and the covariance of the
                      estimates as the inverse of a numerical Hessian of
                      -sum(logpdf) by central differences.
edf_tails_python.csv  SciPy's asymptotic Kolmogorov tail (kstwobign), its
                      exact finite-sample two-sided and one-sided
                      distributions (kstwo, ksone), the Kuiper and Watson
                      series and the finite-sample Watson correction summed
                      in mpmath at 40 digits, the Anderson-Darling series
                      evaluated with NumPy's 100-point Gauss-Hermite rule,
                      and the Gauss-Hermite nodes and weights themselves.

Rows: function, three arguments (unused ones 0), expected value, "rel" or
"abs", tolerance.
"""

import numpy as np
import mpmath as mp
from numpy.polynomial.hermite import hermgauss
from scipy import optimize, special, stats

mp.mp.dps = 40
rows = []


def add(fn, a, b, c, v, tol, kind="rel"):
    rows.append("%s,%.17g,%.17g,%.17g,%.17g,%s,%g" % (fn, a, b, c, float(v), kind, tol))


# Kolmogorov: the asymptotic tail, on both sides of the series switch at 1.15.
for x in [0.3, 0.5, 0.8, 1.0, 1.1, 1.1499999, 1.15, 1.2, 1.5, 2.0, 2.5, 3.5, 5.0]:
    add("kolmogorovUpperTail", x, 0, 0, stats.kstwobign.sf(x), 1e-12)


def series(term, k0=1):
    return mp.nsum(term, [k0, mp.inf])


for x in [0.4, 0.5, 0.7, 1.0, 1.3, 1.8, 2.5, 3.5, 5.0]:
    x = mp.mpf(x)
    v = 2 * series(lambda k: (4 * k**2 * x**2 - 1) * mp.exp(-2 * k**2 * x**2))
    add("kuiperUpperTail", x, 0, 0, v, 1e-12)

for u in [0.0005, 0.01, 0.05, 0.1, 0.15, 0.2, 0.3, 0.5]:
    u = mp.mpf(u)
    asym = 2 * series(lambda k: (-1) ** (k - 1) * mp.exp(-2 * k**2 * mp.pi**2 * u))
    add("watsonUpperTail", u, 0, 0, asym, 1e-12)
    for n in [5, 20]:
        if u < 0.001:
            fin = asym
        else:
            t = series(lambda k: (-1) ** k * k**2 * (5 * u - 4 * mp.pi**2 * k**2 * u**2 - mp.mpf(1) / 12)
                       * mp.exp(-2 * mp.pi**2 * k**2 * u))
            fin = asym - mp.pi**2 * t / (3 * n)
        add("watsonUpperTailFinite", u, n, 0, min(max(fin, 0), 1), 1e-12)

# The Anderson-Darling series with the 50 positive nodes of NumPy's rule: a
# second implementation of the same method, whose quadrature error grows in
# the upper tail (the R table holds the exact values where they agree).
nodes, weights = hermgauss(100)
positive = nodes > 0
tp, wp = nodes[positive], weights[positive]


def anderson_darling_cdf(z):
    total = 0.0
    for j in range(1000):
        r = (4 * j + 1) ** 2 * np.pi**2 / 8
        inner = np.sum(wp * np.exp(r * z / (8 * (r + z * tp**2))))
        coef = np.exp(special.gammaln(j + 0.5) - special.gammaln(j + 1.0))
        term = (-1) ** j * coef * (4 * j + 1) / np.sqrt(r) * np.exp(-r / z) * inner
        if abs(term) <= 1e-32:
            break
        total += term
    return min(max(np.sqrt(2 / z) * total, 0.0), 1.0)


for z in [0.05, 0.1, 0.3, 0.7, 1.0, 2.0, 3.0, 4.0, 5.5, 7.0, 7.99]:
    add("andersonDarlingCdfHermite", z, 0, 0, anderson_darling_cdf(z), 1e-12)

for i, (t, w) in enumerate(zip(nodes, weights)):
    add("hermiteNode", i, 0, 0, t, 1e-13, "abs")
    # Weights below 1e-15 are held absolutely: the eigenvector components
    # they come from carry an absolute error near the machine epsilon.
    add("hermiteWeight", i, 0, 0, w, 1e-12 if w > 1e-15 else 1e-16, "rel" if w > 1e-15 else "abs")

# The modified Kolmogorov statistics of a fully specified test against the
# exact finite-sample distributions: the critical values d of kstwo (two
# sided) and ksone (one sided) at upper-tail levels 0.1 to 0.001, each with
# that level. Stephens's modification approximates these tails to about
# 0.0015 (two sided) and 0.002 (one sided, absolute) in this range.
for n in [5, 10, 25, 60, 200]:
    for p in [0.1, 0.05, 0.01, 0.001]:
        add("modifiedKolmogorovTail", stats.kstwo.isf(p, n), n, 0, p, 0.0015, "abs")
        add("modifiedOneSidedTail", stats.ksone.isf(p, n), n, 0, p, 0.002, "abs")

with open("edf_tails_python.csv", "w") as out:
    out.write("function,a,b,c,expected,kind,tolerance\n")
    out.write("\n".join(rows) + "\n")

# Fits. Each case: family, the given location and scale ("NA" = estimated),
# the sample (seeded), SciPy's estimates and the numerical covariance.
rng = np.random.default_rng(20240607)
cases = [
    ("logistic", stats.logistic, None, None, rng.logistic(2.0, 1.5, 200)),
    ("logistic", stats.logistic, 2.0, None, rng.logistic(2.0, 1.5, 120)),
    ("logistic", stats.logistic, None, 1.5, rng.logistic(2.0, 1.5, 80)),
    ("extreme_min", stats.gumbel_l, None, None, -rng.gumbel(1.0, 0.7, 150)),
    ("extreme_max", stats.gumbel_r, None, None, rng.gumbel(3.0, 2.0, 300)),
    ("extreme_max", stats.gumbel_r, 3.0, None, rng.gumbel(3.0, 2.0, 90)),
    ("extreme_max", stats.gumbel_r, None, 2.0, rng.gumbel(3.0, 2.0, 60)),
    ("extreme_min", stats.gumbel_l, -1.0, None, -rng.gumbel(1.0, 0.7, 70)),
]


def fit_case(dist, loc, scale, x):
    kwargs = {}
    if loc is not None:
        kwargs["floc"] = loc
    if scale is not None:
        kwargs["fscale"] = scale

    def tight(func, x0, args=(), disp=0):
        return optimize.fmin(func, x0, args=args, xtol=1e-13, ftol=1e-15,
                             maxiter=100000, maxfun=200000, disp=0)

    m, s = dist.fit(x, optimizer=tight, **kwargs)
    free = [v for v, given in ((m, loc), (s, scale)) if given is None]

    def nll(theta):
        it = iter(theta)
        mm = next(it) if loc is None else loc
        ss = next(it) if scale is None else scale
        return -np.sum(dist.logpdf(x, mm, ss))

    # Central second differences of -log L at the estimate.
    k = len(free)
    h = [1e-4 * max(abs(v), 1.0) for v in free]
    hess = np.zeros((k, k))
    f0 = nll(free)
    for i in range(k):
        for j in range(k):
            def at(di, dj):
                t = list(free)
                t[i] += di
                t[j] += dj
                return nll(t)
            if i == j:
                hess[i, i] = (at(h[i], 0) - 2 * f0 + at(-h[i], 0)) / h[i] ** 2
            else:
                hess[i, j] = (at(h[i], h[j]) - at(h[i], -h[j]) - at(-h[i], h[j]) + at(-h[i], -h[j])) / (4 * h[i] * h[j])
    cov = np.linalg.inv(hess)
    return m, s, cov


with open("fit_samples.csv", "w") as out:
    out.write("# family,given location,given scale,fitted location,fitted scale,"
              "var(location),cov,var(scale) (NA where the parameter is given),"
              "n,observations...\n")
    for name, dist, loc, scale, x in cases:
        m, s, cov = fit_case(dist, loc, scale, x)
        if cov.shape == (2, 2):
            c = (cov[0, 0], cov[0, 1], cov[1, 1])
        elif loc is None:
            c = (cov[0, 0], float("nan"), float("nan"))
        else:
            c = (float("nan"), float("nan"), cov[0, 0])
        fields = [name,
                  "NA" if loc is None else "%.17g" % loc,
                  "NA" if scale is None else "%.17g" % scale,
                  "%.17g" % m, "%.17g" % s] + \
                 ["NA" if np.isnan(v) else "%.17g" % v for v in c] + \
                 [str(len(x))] + ["%.17g" % v for v in x]
        out.write(",".join(fields) + "\n")
