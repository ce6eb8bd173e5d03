#!/usr/bin/env python3
"""Writes the tables of cases of the fn_math_* programs beside this script.

The values wanted come from sources independent of the code under test:
  - R's own special functions and mpmath at 50 digits, as committed in
    stats/tests/data/reference_r.csv and reference_mpmath*.csv (the scripts
    beside those files made them);
  - closed forms computed here with Python's standard library (factorials,
    binomial coefficients, the incomplete gamma and beta ratios of whole
    shapes as finite sums, digamma and trigamma at whole numbers, the
    derivatives of the gamma density);
  - the inverse functions, by bisection here over those closed forms.

Each program holds its cases between the lines
    ' --- cases written by make_fn_cases.py: NAME ---
    ' --- end of cases ---
and this script replaces what stands between them.

Run with: python3 make_fn_cases.py
"""
import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "..", "stats", "tests", "data")
EULER = 0.57721566490153286061

# Functions that series expressions do not have: checked as scalars only.
SCALAR_ONLY = {"binom", "binomlog", "psi", "besseli", "besselk", "epow", "ctukey", "qtukey"}


def reference(name):
    """Rows of a reference file: (function, a, b, c, expected, kind, tolerance)."""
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
    """A number as the program writes it: shortest text that reads back exactly."""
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


# ---- closed forms ----------------------------------------------------------

def harmonic(n):
    return sum(1.0 / k for k in range(1, n))


def digamma_whole(n):
    return -EULER + harmonic(n)


def trigamma_whole(n):
    return math.pi ** 2 / 6 - sum(1.0 / k ** 2 for k in range(1, n))


def gamma_ratio_whole(a, x):
    """P(a, x) for a whole shape a: 1 - e^-x sum_{k<a} x^k/k!."""
    return 1.0 - math.exp(-x) * sum(x ** k / math.factorial(k) for k in range(a))


def gamma_ratio_series(a, x):
    """P(a, x) = x^a e^-x / Gamma(a + 1) * sum_n x^n / ((a + 1) ... (a + n))."""
    term, total, n = 1.0, 1.0, 0
    while term > 1e-17 * total:
        n += 1
        term *= x / (a + n)
        total += term
    return math.exp(a * math.log(x) - x - math.lgamma(a + 1)) * total


def beta_ratio_whole(x, a, b):
    """I_x(a, b) for whole a and b: a binomial tail."""
    n = a + b - 1
    return sum(math.comb(n, j) * x ** j * (1 - x) ** (n - j) for j in range(a, n + 1))


def bisect(f, target, lo, hi):
    for _ in range(200):
        mid = (lo + hi) / 2
        if f(mid) < target:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def special_cases():
    r = reference("reference_r.csv")
    m = reference("reference_mpmath.csv")
    more = reference("reference_mpmath_more.csv")
    c = Cases()

    c.comment("Gamma function and its logarithm, digamma and trigamma (R)")
    for row in pick(r, "gammaFunction", lambda a, b, cc: a in (0.5, 1.5, 5, 10.3)):
        c.add("gamma", [row[1]], row[4], "1e-13")
    for row in pick(r, "logGamma", lambda a, b, cc: a in (0.001, 2.5, 100.5, 1e10)):
        c.add("gammalog", [row[1]], row[4], "1e-13")
    c.comment("log-gamma beside its roots at 1 and 2 keeps its relative accuracy (R)")
    for row in pick(r, "logGamma", lambda a, b, cc: a in (0.999, 1.001, 1.9, 2.001)):
        c.add("gammalog", [row[1]], row[4], "1e-13")
    for row in pick(r, "digamma", lambda a, b, cc: a in (0.1, 3.3, 25)):
        c.add("digamma", [row[1]], row[4], "1e-13")
        c.add("psi", [row[1]], row[4], "1e-13")
    for row in pick(r, "trigamma", lambda a, b, cc: a in (0.1, 2, 1e4)):
        c.add("trigamma", [row[1]], row[4], "1e-13")
    c.comment("closed forms at whole numbers: G'(n) = G(n) psi(n), psi and psi' by sums")
    for n in (1, 2, 6):
        c.add("gammader", [n], math.factorial(n - 1) * digamma_whole(n), "1e-13")
        c.add("digamma", [n], digamma_whole(n), "1e-13")
        c.add("trigamma", [n], trigamma_whole(n), "1e-13")

    c.comment("factorials and binomial coefficients (exact integers)")
    for n in (0, 1, 5, 20):
        c.add("fact", [n], math.factorial(n), "1e-15")
    for n in (5, 100):
        c.add("factlog", [n], math.lgamma(n + 1), "1e-14")
    for n, k in ((10, 3), (50, 25), (7, 0), (30, 30)):
        c.add("binom", [n, k], math.comb(n, k), "1e-13")
        c.add("binomlog", [n, k], math.log(math.comb(n, k)), "1e-13")

    c.comment("beta function (R) and its logarithm")
    for row in pick(r, "betaFunction", lambda a, b, cc: (a, b) in ((0.5, 0.5), (2, 3), (10, 20), (100, 200))):
        c.add("beta", [row[1], row[2]], row[4], "1e-13")
        c.add("betalog", [row[1], row[2]], math.log(row[4]), "1e-13")

    c.comment("derivatives of the beta function and of its logarithm (mpmath)")
    for k in range(1, 6):
        for row in pick(more, "betaFunctionDerivative%d" % k, lambda a, b, cc: (a, b) == (2, 3)):
            c.add("betader", [row[1], row[2], k], row[4], "1e-12")
        for row in pick(more, "betaLogDerivative%d" % k, lambda a, b, cc: (a, b) == (0.5, 0.5)):
            c.add("betalogder", [row[1], row[2], k], row[4], "1e-12")

    c.comment("regularised incomplete gamma ratio P(a, x) as @gammainc(x, a) (R), and its inverse")
    for row in pick(r, "incompleteGammaRatio",
                    lambda a, x, cc: (a, x) in ((0.5, 0.1), (2.5, 2.5), (10, 7), (100, 110), (1e5, 99000))):
        c.add("gammainc", [row[2], row[1]], row[4], "1e-12")
    for a, x in ((1, 0.5), (3, 2.0), (7, 9.5)):
        p = gamma_ratio_whole(a, x)
        c.add("gammainc", [x, a], p, "1e-13")
        c.add("gammaincinv", [p, a], bisect(lambda t: gamma_ratio_whole(a, t), p, 0, 100), "1e-10")

    c.comment("derivatives of P(a, x) by kind: 1 the gamma density, 2 dP/da, 3 and 4 the slopes of the density, 5 d2P/da2, 6 P")
    for a, x in ((3, 2.0), (2, 0.7)):
        f = x ** (a - 1) * math.exp(-x) / math.gamma(a)
        c.add("gammaincder", [x, a, 1], f, "1e-12")
        c.add("gammaincder", [x, a, 3], f * ((a - 1) / x - 1), "1e-12")
        c.add("gammaincder", [x, a, 4], f * (math.log(x) - digamma_whole(a)), "1e-12")
        c.add("gammaincder", [x, a, 6], gamma_ratio_whole(a, x), "1e-12")
        # The a-derivatives (kinds 2 and 5) by central differences of the
        # series of P, good to about 1e-8 and 1e-5.
        h = 1e-4
        c.add("gammaincder", [x, a, 2], (gamma_ratio_series(a + h, x) - gamma_ratio_series(a - h, x)) / (2 * h),
              "1e-6")
        h = 1e-3
        c.add("gammaincder", [x, a, 5], (gamma_ratio_series(a + h, x) - 2 * gamma_ratio_series(a, x)
                                         + gamma_ratio_series(a - h, x)) / h ** 2, "1e-3")

    c.comment("regularised incomplete beta ratio (R), its inverse, and closed forms")
    for row in pick(r, "incompleteBetaRatio0",
                    lambda x, a, b: (a, b) in ((0.5, 0.5), (2, 3), (10, 20), (1e-3, 1e3)), limit=6):
        c.add("betainc", [row[1], row[2], row[3]], row[4], "1e-12")
    for row in pick(r, "betaQuantile", limit=3):
        c.add("betaincinv", [row[1], row[2], row[3]], row[4], "1e-10")
    for x, a, b in ((0.3, 2, 3), (0.75, 4, 1), (0.5, 5, 5)):
        p = beta_ratio_whole(x, a, b)
        c.add("betainc", [x, a, b], p, "1e-13")
        c.add("betaincinv", [p, a, b], x, "1e-10")

    c.comment("derivatives of the incomplete beta ratio by kind (mpmath)")
    for k in range(1, 10):
        tol = "1e-12" if k in (1, 4, 5, 6) else ("1e-6" if k in (2, 3) else "1e-4")
        for row in pick(more, "betaDerivative%d" % k, lambda x, a, b: (x, a, b) == (0.3, 2.0, 3.0)):
            c.add("betaincder", [row[1], row[2], row[3], k], row[4], tol)

    c.comment("error functions (mpmath): erf is odd, erfc(-x) = 2 - erfc(x)")
    for row in pick(m, "errorFunctionByGamma"):
        c.add("erf", [row[1]], row[4], "1e-13")
    for row in pick(m, "complementaryErrorFunctionByGamma", lambda x, b, cc: x < 5):
        c.add("erfc", [row[1]], row[4], "1e-13")

    c.comment("modified Bessel functions I and K, plain and scaled, as @bessel?(x, order, scaled) (mpmath)")
    for fn, name in (("besselI", "besseli"), ("besselK", "besselk")):
        for row in pick(more, fn, lambda nu, x, s: nu in (0.0, 0.5, 2.3, 10.7) and x in (0.7, 4.0, 20.0)):
            c.add(name, [row[2], row[1], row[3]], row[4], "1e-12")
    return c.lines


def replace_block(program, name, lines):
    path = os.path.join(HERE, program)
    with open(path) as f:
        text = f.read().split("\n")
    start = text.index("' --- cases written by make_fn_cases.py: %s ---" % name)
    end = text.index("' --- end of cases ---", start)
    text[start + 1:end] = lines
    with open(path, "w") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    replace_block("fn_math_special.prg", "special", special_cases())
