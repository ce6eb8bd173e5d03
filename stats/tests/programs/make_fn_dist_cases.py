#!/usr/bin/env python3
"""Writes the tables of cases of the fn_dist_* programs beside this script.

The values wanted come from sources independent of the code under test:
  - R's distribution functions and mpmath at 50 digits, as committed in
    ../data/reference_r.csv, reference_r_more.csv and
    reference_mpmath_more.csv (the scripts beside those files made them);
  - closed forms computed here with Python's standard library (the uniform,
    exponential, Laplace, Pareto and beta densities of whole shapes, the
    bivariate normal density, the bivariate normal distribution function
    where it has a closed form).

Each program holds its cases between the lines
    ' --- cases written by make_fn_dist_cases.py: NAME ---
    ' --- end of cases ---
and this script replaces what stands between them.

Run with: python3 make_fn_dist_cases.py
"""
import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")

# Functions that series expressions do not have: checked as scalars only.
SCALAR_ONLY = {"ctukey", "qtukey"}


def reference(name):
    rows = []
    with open(os.path.join(DATA, name)) as f:
        for r in csv.DictReader(f):
            rows.append((r["function"], float(r["a"]), float(r["b"]), float(r["c"]),
                         float(r["expected"])))
    return rows


def pick(rows, function, where=lambda a, b, c: True, limit=None):
    out = [r for r in rows if r[0] == function and where(r[1], r[2], r[3])]
    return out[:limit] if limit else out


def num(x):
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    return repr(x)


class Cases:
    def __init__(self):
        self.lines = []

    def add(self, function, args, want, tol):
        call = "nearscalar" if function in SCALAR_ONLY else "near"
        expr = "@%s(%s)" % (function, ",".join(num(a) for a in args))
        self.lines.append('call %s("%s", %s, %s)' % (call, expr, num(want), tol))

    def comment(self, text):
        self.lines.append("' " + text)


def continuous_cases():
    r = reference("reference_r.csv")
    rm = reference("reference_r_more.csv")
    mm = reference("reference_mpmath_more.csv")
    c = Cases()

    c.comment("standard normal (R)")
    for row in pick(r, "normalCdf", lambda x, upper, _: upper == 0 and x in (-37, -5, -1.96, 0.3, 2.5, 8)):
        c.add("cnorm", [row[1]], row[4], "1e-12")
    for row in pick(r, "normalDensity", lambda x, _, __: x in (-3, 0.46, 5)):
        c.add("dnorm", [row[1]], row[4], "1e-13")
    for row in pick(r, "normalQuantile", lambda p, _, __: p in (1e-20, 0.025, 0.7, 0.999)):
        c.add("qnorm", [row[1]], row[4], "1e-12")

    c.comment("Student's t (R): @ctdist lower tail, @tdist two-sided upper tail")
    for row in pick(r, "tCdf", lambda x, df, upper: df in (1, 3.5, 30) and x in (-2, 0.5, 10)):
        if row[3] == 0:
            c.add("ctdist", [row[1], row[2]], row[4], "1e-12")
        elif row[1] > 0:
            c.add("tdist", [row[1], row[2]], 2 * row[4], "1e-12")
    for row in pick(r, "tDensity", lambda x, df, _: df in (1, 30) and x in (0, 3)):
        c.add("dtdist", [row[1], row[2]], row[4], "1e-13")
    for row in pick(r, "studentTQuantile", lambda p, df, _: df in (1, 5) and p in (0.01, 0.7, 0.975)):
        c.add("qtdist", [row[1], row[2]], row[4], "1e-10")

    c.comment("chi-square (R): @chisq upper tail, @cchisq lower tail")
    for row in pick(r, "chiSquareUpperTail", lambda x, k, _: k in (1, 4, 50), limit=8):
        c.add("chisq", [row[1], row[2]], row[4], "1e-11")
        if 1e-3 < row[4] < 1 - 1e-3:
            c.add("cchisq", [row[1], row[2]], 1 - row[4], "1e-11")
    for row in pick(rm, "chiSquareDensity"):
        c.add("dchisq", [row[1], row[2]], row[4], "1e-13")
    for row in pick(r, "chiSquareQuantile", lambda p, k, _: k in (1, 4, 50) and p in (0.05, 0.5, 0.95)):
        c.add("qchisq", [row[1], row[2]], row[4], "1e-10")

    c.comment("F (R): @fdist upper tail, @cfdist lower tail")
    for row in pick(r, "fDistUpperTail", lambda x, d1, d2: (d1, d2) in ((1, 1), (3, 10), (10, 30)) and x <= 10):
        c.add("fdist", [row[1], row[2], row[3]], row[4], "1e-11")
        if 1e-3 < row[4] < 1 - 1e-3:
            c.add("cfdist", [row[1], row[2], row[3]], 1 - row[4], "1e-11")
    for row in pick(r, "fDensity", lambda x, d1, d2: (d1, d2) in ((3, 10), (10, 30)) and 0 < x <= 10):
        c.add("dfdist", [row[1], row[2], row[3]], row[4], "1e-12")
    for row in pick(r, "fQuantile", lambda p, d1, d2: (d1, d2) in ((3, 10), (10, 30)) and p in (0.5, 0.95)):
        c.add("qfdist", [row[1], row[2], row[3]], row[4], "1e-10")

    c.comment("gamma with scale b and shape r (R): cdf P(r, x/b)")
    for row in pick(r, "incompleteGammaRatio", lambda a, x, _: (a, x) in ((2.5, 2.5), (10, 7), (0.5, 0.1))):
        c.add("cgamma", [2 * row[2], 2, row[1]], row[4], "1e-12")
    for row in pick(r, "gammaDensity", lambda x, b, s: x in (1, 7), limit=4):
        c.add("dgamma", [row[1], row[2], row[3]], row[4], "1e-12")
    for row in pick(r, "gammaQuantile", lambda p, b, s: p in (0.1, 0.5, 0.99), limit=6):
        c.add("qgamma", [row[1], row[2], row[3]], row[4], "1e-10")

    c.comment("beta (R for the cdf and quantile; the density of whole shapes in closed form)")
    for row in pick(r, "incompleteBetaRatio0", lambda x, a, b: (a, b) in ((2, 3), (10, 20)), limit=4):
        c.add("cbeta", [row[1], row[2], row[3]], row[4], "1e-12")
    for x, a, b in ((0.3, 2, 3), (0.9, 5, 1)):
        c.add("dbeta", [x, a, b], x ** (a - 1) * (1 - x) ** (b - 1) * math.factorial(a + b - 1)
              / (math.factorial(a - 1) * math.factorial(b - 1)), "1e-13")
    for row in pick(r, "betaQuantile", limit=3):
        c.add("qbeta", [row[1], row[2], row[3]], row[4], "1e-10")

    c.comment("exponential with mean m (R and closed forms)")
    for row in pick(rm, "exponentialCdf"):
        c.add("cexp", [row[1], row[2]], row[4], "1e-12")
    for x, mean in ((0.5, 2), (3, 0.5)):
        c.add("dexp", [x, mean], math.exp(-x / mean) / mean, "1e-14")
    for p, mean in ((0.5, 2), (0.99, 0.5)):
        c.add("qexp", [p, mean], -mean * math.log1p(-p), "1e-14")

    c.comment("extreme value (mpmath): cdf 1 - exp(-e^x); @cloglog and @qextreme its quantile")
    for row in pick(mm, "extremeValueCdf", limit=4):
        c.add("cextreme", [row[1]], row[4], "1e-12")
    for row in pick(mm, "extremeValueDensity", limit=4):
        c.add("dextreme", [row[1]], row[4], "1e-12")
    for row in pick(mm, "cloglog", limit=3):
        c.add("qextreme", [row[1]], row[4], "1e-12")
        c.add("cloglog", [row[1]], row[4], "1e-12")

    c.comment("Laplace (closed forms)")
    for x in (-1.5, 0, 2):
        c.add("claplace", [x], 0.5 * math.exp(x) if x <= 0 else 1 - 0.5 * math.exp(-x), "1e-14")
        c.add("dlaplace", [x], 0.5 * math.exp(-abs(x)), "1e-14")
    for p in (0.1, 0.5, 0.8):
        c.add("qlaplace", [p], math.log(2 * p) if p < 0.5 else -math.log(2 * (1 - p)), "1e-14")

    c.comment("logistic (R): @clogistic and @logit its cdf, @qlogistic its quantile")
    for row in pick(rm, "invLogit", lambda x, _, __: abs(x) <= 30, limit=4):
        c.add("clogistic", [row[1]], row[4], "1e-13")
        c.add("logit", [row[1]], row[4], "1e-13")
    for row in pick(rm, "logisticDensity", limit=3):
        c.add("dlogistic", [row[1]], row[4], "1e-12")
    for row in pick(rm, "logit", lambda p, _, __: 1e-9 < p < 0.99):
        c.add("qlogistic", [row[1]], row[4], "1e-12")

    c.comment("lognormal with mean and deviation of the logarithm (R)")
    for fn, name in (("lognormalCdf", "clognorm"), ("lognormalDensity", "dlognorm"),
                     ("lognormalQuantile", "qlognorm")):
        for row in pick(rm, fn):
            c.add(name, [row[1], row[2], row[3]], row[4], "1e-11")

    c.comment("generalised error distribution of unit variance with shape r (mpmath)")
    for row in pick(mm, "gedCdf", lambda x, shape, _: shape in (0.5, 2.0) and abs(x) <= 5, limit=5):
        c.add("cged", [row[1], row[2]], row[4], "1e-12")
    for row in pick(mm, "gedDensity", lambda x, shape, _: shape in (0.5, 2.0) and abs(x) <= 5, limit=5):
        c.add("dged", [row[1], row[2]], row[4], "1e-12")
        c.add("dlogged", [row[1], row[2]], math.log(row[4]), "1e-12")
    for row in pick(mm, "gedQuantile", lambda p, shape, _: shape in (0.5, 2.0) and 0.01 <= p <= 0.99, limit=5):
        c.add("qged", [row[1], row[2]], row[4], "1e-10")

    c.comment("Pareto with minimum k and shape a (mpmath; the quantile in closed form)")
    for row in pick(mm, "paretoCdf"):
        c.add("cpareto", [row[1], row[2], row[3]], row[4], "1e-12")
    for row in pick(mm, "paretoDensity"):
        c.add("dpareto", [row[1], row[2], row[3]], row[4], "1e-12")
    for p, k, a in ((0.5, 1, 2), (0.9, 3, 1.5)):
        c.add("qpareto", [p, k, a], k * (1 - p) ** (-1 / a), "1e-13")

    c.comment("uniform on (a, b) (closed forms)")
    c.add("cunif", [0.25, -1, 1], 0.625, "1e-15")
    c.add("cunif", [5, -1, 1], 1, "0")
    c.add("dunif", [0.25, -1, 3], 0.25, "1e-15")
    c.add("dunif", [-2, -1, 3], 0, "0")
    c.add("qunif", [0.25, 2, 10], 4, "1e-15")

    c.comment("Weibull with scale b and shape c (R)")
    for fn, name in (("weibullCdf", "cweib"), ("weibullDensity", "dweib"), ("weibullQuantile", "qweib")):
        for row in pick(rm, fn):
            c.add(name, [row[1], row[2], row[3]], row[4], "1e-11")

    c.comment("standard bivariate normal with correlation rho (closed forms)")
    phi = {x: v for (_, x, u, __, v) in pick(r, "normalCdf", lambda x, u, _: u == 0)}
    for x, y in ((-1, 0.3), (2.5, -1.96)):
        c.add("cbvnorm", [x, y, 0], phi[x] * phi[y], "1e-12")
    for rho in (-0.9, 0.5, 0.99):
        c.add("cbvnorm", [0, 0, rho], 0.25 + math.asin(rho) / (2 * math.pi), "1e-12")
    for x, y, rho in ((0.3, -0.4, 0.6), (1, 2, -0.5)):
        q = (x * x - 2 * rho * x * y + y * y) / (1 - rho * rho)
        c.add("dbvnorm", [x, y, rho], math.exp(-q / 2) / (2 * math.pi * math.sqrt(1 - rho * rho)), "1e-13")

    c.comment("studentized range as @ctukey(q, df, means [, ranges]) (R's ptukey and qtukey)")
    for row in pick(rm, "studentizedRangeCdf", lambda q, cc, df: (cc, df) in ((3, 10), (10, 30)), limit=5):
        c.add("ctukey", [row[1], row[3], row[2]], row[4], "1e-7")
    for row in pick(rm, "studentizedRangeCdf", lambda q, cc, df: (cc, df) == (3, 10), limit=1):
        c.add("ctukey", [row[1], row[3], row[2], 1], row[4], "1e-7")
    for row in pick(rm, "studentizedRangeCdfTwoRanges", limit=2):
        c.add("ctukey", [row[1], row[3], row[2], 2], row[4], "1e-7")
    for row in pick(rm, "studentizedRangeQuantile", lambda p, cc, df: (cc, df) in ((3, 10), (10, 30)), limit=4):
        c.add("qtukey", [row[1], row[3], row[2]], row[4], "1e-4")
    return c.lines


def discrete_cases():
    rm = reference("reference_r_more.csv")
    c = Cases()
    for label, prefix, name in (("binomial of n trials with probability p", "binomial", "binom"),
                                ("Poisson with mean m", "poisson", "poisson"),
                                ("negative binomial: failures before the n-th success", "negBinomial", "negbin")):
        c.comment("%s (R)" % label)
        for fn, letter in (("Cdf", "c"), ("Probability", "d"), ("Quantile", "q")):
            for row in pick(rm, prefix + fn, lambda a, b, cc: b <= 100 and a > 1e-6 and
                            (fn != "Quantile" or a < 0.999), limit=6):
                args = [row[1], row[2]] if prefix == "poisson" else [row[1], row[2], row[3]]
                c.add(letter + name, args, row[4], "1e-11" if letter != "q" else "0")
    return c.lines


def replace_block(program, name, lines):
    path = os.path.join(HERE, program)
    with open(path) as f:
        text = f.read().split("\n")
    start = text.index("' --- cases written by make_fn_dist_cases.py: %s ---" % name)
    end = text.index("' --- end of cases ---", start)
    text[start + 1:end] = lines
    with open(path, "w") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    replace_block("fn_dist_continuous.prg", "continuous", continuous_cases())
    replace_block("fn_dist_discrete.prg", "discrete", discrete_cases())
