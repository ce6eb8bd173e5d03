"""Writes shape_fit_samples.csv, the reference fits of the distributions with
a shape parameter, the chi-square and the Pareto distributions.

Run once with Debian's python3 (numpy, scipy):
    /usr/bin/python3 make_shape_fit_reference.py

Each row: family, the given location, scale and shape ("NA" = estimated),
the fitted location, scale and shape, the covariance of the estimates as
the lower triangle (0,0), (1,0), (1,1), (2,0), (2,1), (2,2) in the full
numbering ("NA" where a parameter is given), n and the seeded sample.

Weibull and gamma have their location fixed at 0, the chi-square its
location at 0 and scale at 1 (its shape column holds nu). The maximum
likelihood estimates are SciPy's own fits (weibull_min, gamma, t, chi2) with
a tight Nelder-Mead; the covariance is the inverse of a central-difference
Hessian of -sum(logpdf) at the estimate.

The Pareto rows hold k (location column) and a (scale column) in closed
form: k the smallest observation, a = n / sum(ln(x/k)); the variance of the
smallest observation, itself Pareto with shape n a, is
k^2 n a/(n a - 2) - (k n a/(n a - 1))^2; the variance of the shape estimate
is n^2 a^2/((n - 2)^2 (n - 3)) when k is estimated (sum ln(x/k) is then
Gamma(n - 1) distributed) and n^2 a^2/((n - 1)^2 (n - 2)) when k is given.
"""

import numpy as np
from scipy import optimize, stats

rng = np.random.default_rng(20240811)


def tight(func, x0, args=(), disp=0):
    return optimize.fmin(func, x0, args=args, xtol=1e-13, ftol=1e-15,
                         maxiter=200000, maxfun=400000, disp=0)


def hessian_cov(nll, theta):
    k = len(theta)
    h = [1e-4 * abs(v) if v != 0 else 1e-4 for v in theta]
    hess = np.zeros((k, k))
    f0 = nll(theta)
    for i in range(k):
        for j in range(k):
            def at(di, dj):
                t = list(theta)
                t[i] += di
                t[j] += dj
                return nll(t)
            if i == j:
                hess[i, i] = (at(h[i], 0) - 2 * f0 + at(-h[i], 0)) / h[i] ** 2
            else:
                hess[i, j] = (at(h[i], h[j]) - at(h[i], -h[j]) - at(-h[i], h[j])
                              + at(-h[i], -h[j])) / (4 * h[i] * h[j])
    return np.linalg.inv(hess)


def scipy_case(name, dist, given, x):
    """given: (location, scale, shape), None = estimated."""
    loc, scale, shape = given
    kwargs = {}
    if loc is not None:
        kwargs["floc"] = loc
    if scale is not None:
        kwargs["fscale"] = scale
    if shape is not None:
        kwargs["f0"] = shape
    fitted_shape, fitted_loc, fitted_scale = dist.fit(x, optimizer=tight, **kwargs)
    full = [fitted_loc, fitted_scale, fitted_shape]
    free = [i for i in range(3) if given[i] is None]

    def nll(theta):
        p = list(full)
        for i, v in zip(free, theta):
            p[i] = v
        return -np.sum(dist.logpdf(x, p[2], loc=p[0], scale=p[1]))

    cov = hessian_cov(nll, [full[i] for i in free])
    covariance = np.full((3, 3), np.nan)
    for a, i in enumerate(free):
        for b, j in enumerate(free):
            covariance[i, j] = cov[a, b]
    return name, given, full, covariance, x


def pareto_case(given_k, x):
    n = len(x)
    k = x.min() if given_k is None else given_k
    a = n / np.sum(np.log(x / k))
    covariance = np.full((3, 3), np.nan)
    if given_k is None:
        na = n * a
        covariance[0, 0] = k * k * na / (na - 2) - (k * na / (na - 1)) ** 2
        covariance[1, 1] = n * n * a * a / ((n - 2) ** 2 * (n - 3))
    else:
        covariance[1, 1] = n * n * a * a / ((n - 1) ** 2 * (n - 2))
    covariance[1, 0] = covariance[0, 1] = 0.0
    return "pareto", (given_k, None, None), [k, a, np.nan], covariance, x


cases = [
    scipy_case("weibull", stats.weibull_min, (0.0, None, None), rng.weibull(1.7, 150) * 2.5),
    scipy_case("weibull", stats.weibull_min, (0.0, 2.5, None), rng.weibull(1.7, 80) * 2.5),
    scipy_case("weibull", stats.weibull_min, (0.0, None, 0.8), rng.weibull(0.8, 60) * 4.0),
    scipy_case("gamma", stats.gamma, (0.0, None, None), rng.gamma(2.5, 1.3, 200)),
    scipy_case("gamma", stats.gamma, (0.0, 1.3, None), rng.gamma(2.5, 1.3, 70)),
    scipy_case("gamma", stats.gamma, (0.0, None, 4.0), rng.gamma(4.0, 0.6, 90)),
    # Data in large units, where the shape start matters.
    scipy_case("gamma", stats.gamma, (0.0, None, None), rng.gamma(9.0, 120.0, 120)),
    scipy_case("gamma", stats.gamma, (0.0, None, None), rng.gamma(30.0, 0.002, 80)),
    scipy_case("shiftedt", stats.t, (None, None, None), 1.0 + 2.0 * rng.standard_t(5.0, 300)),
    scipy_case("shiftedt", stats.t, (None, None, 6.0), -3.0 + 0.5 * rng.standard_t(6.0, 150)),
    scipy_case("shiftedt", stats.t, (0.0, None, None), 1.5 * rng.standard_t(3.5, 200)),
    scipy_case("chisq", stats.chi2, (0.0, 1.0, None), rng.chisquare(4.5, 120)),
]
pareto_sample = 1.5 * (1.0 + rng.pareto(3.0, 50))
cases.append(pareto_case(None, pareto_sample))
cases.append(pareto_case(1.2, pareto_sample))


def text(v):
    return "NA" if v is None or (isinstance(v, float) and np.isnan(v)) else "%.17g" % v


with open("shape_fit_samples.csv", "w") as out:
    out.write("# family,given location,given scale,given shape,fitted location,fitted scale,"
              "fitted shape,cov(0,0),cov(1,0),cov(1,1),cov(2,0),cov(2,1),cov(2,2),n,observations...\n")
    for name, given, full, covariance, x in cases:
        out.write(",".join([name] + [text(g) for g in given] + [text(v) for v in full]
                           + [text(covariance[i, j]) for i, j in
                              ((0, 0), (1, 0), (1, 1), (2, 0), (2, 1), (2, 2))]
                           + [str(len(x))] + ["%.17g" % v for v in x]) + "\n")

# Starting values of the scaled-shifted t with scale and shape estimated, in
# the reference-table form (function,a,b,c,expected,kind,tolerance).
# - tKurtosisPoint: the c for which -c, -1, 0, 0, 1, c has excess kurtosis
#   G2 = 1 (SciPy's unbiased kurtosis); the start is then v = 6/G2 + 4 = 10.
# - tSearchDegrees / tSearchScale: 0 six times and 1 four times have
#   G2 < 0 about the mean; about the first centre of the search, the median
#   0, the kurtosis (with the sample variance) is positive, giving v.
from scipy import optimize as _opt


def g2(x):
    return stats.kurtosis(x, fisher=True, bias=False)


point = _opt.brentq(lambda c: g2(np.array([-c, -1.0, 0.0, 0.0, 1.0, c])) - 1.0, 1.01, 50.0,
                    xtol=1e-15)
starts = ["tKurtosisPoint,0,0,0,%.17g,rel,1e-15" % point]
x = np.array([0.0] * 6 + [1.0] * 4)
n = len(x)
var = x.var(ddof=1)
assert g2(x) < 0
s4 = np.sum((x - 0.0) ** 4)
g2c = n * (n + 1) * s4 / ((n - 1) * (n - 2) * (n - 3) * var ** 2) - 3 * (n - 1) ** 2 / ((n - 2) * (n - 3))
v = 6 / g2c + 4
starts.append("tSearchDegrees,0,0,0,%.17g,rel,1e-13" % v)
starts.append("tSearchScale,0,0,0,%.17g,rel,1e-13" % np.sqrt((v - 2) * var / v))
with open("shape_start_reference.csv", "w") as out:
    out.write("function,a,b,c,expected,kind,tolerance\n")
    out.write("\n".join(starts) + "\n")
