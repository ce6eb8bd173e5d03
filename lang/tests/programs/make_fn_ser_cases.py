#!/usr/bin/env python3
"""Writes the tables of cases of the fn_ser_*, fn_grp_* and fn_mov_* programs.

Every program works on the same two short annual series of 2001-2012, with
an NA in each (the digits of pi and of e):
    x = 3 1 4 1 5 NA 9 2 6 5 3 5
    y = 2 7 1 8 2 8 1 8 2 NA 8 4
and the values wanted are computed here, independently of the code under
test, with Python's standard library: the statistics module (means,
variances, standard deviations, medians, geometric and harmonic means,
correlation and covariance, and the quartiles of its two quantile methods,
"exclusive" at the positions (n + 1)q and "inclusive" at (n - 1)q + 1), and
plain sums and loops over the observations for the rest (the plotting
positions of the other quantile methods, the moments of skewness and
kurtosis, the forecast error measures, the windows and running statistics).

Each program holds its cases between the lines
    ' --- cases written by make_fn_ser_cases.py: NAME ---
    ' --- end of cases ---
and this script replaces what stands between them.

Run with: python3 make_fn_ser_cases.py
"""
import math
import os
import statistics

HERE = os.path.dirname(os.path.abspath(__file__))
X = [3, 1, 4, 1, 5, None, 9, 2, 6, 5, 3, 5]
Y = [2, 7, 1, 8, 2, 8, 1, 8, 2, None, 8, 4]
G = [1, 2, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1]
H = [0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1]
N = len(X)


def num(x):
    """A number as the program writes it: shortest text that reads back exactly."""
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    return repr(x)


def shifted(v, k):
    """v(k): the value at t + k, NA off the page."""
    return [v[t + k] if 0 <= t + k < N else None for t in range(N)]


SAMPLES = {
    "@all": list(range(N)),
    "2003 2010": list(range(2, 10)),
    "if y > 2": [t for t in range(N) if Y[t] is not None and Y[t] > 2],
}


def valid(values, sample):
    return [values[t] for t in sample if values[t] is not None]


def moment(v, power):
    m = statistics.fmean(v)
    return sum((a - m) ** power for a in v) / len(v)


def plotting_quantile(v, q, a, b):
    """The value at plotting position e = b q + a of the sorted values."""
    s = sorted(v)
    n = len(s)
    e = b(n) * q + a
    if e < 1 or e > n:
        return None
    k = int(math.floor(e))
    f = e - k
    if f == 0:
        return s[k - 1]
    return s[k - 1] * (1 - f) + s[k] * f


# (a, b(n)) of the methods by their letters
METHODS = {
    "r": (0.5, lambda n: n),
    "o": (0.0, lambda n: n),
    "v": (0.0, lambda n: n + 1),
    "b": (0.375, lambda n: n + 0.25),
    "t": (1 / 3, lambda n: n + 1 / 3),
    "g": (1.0, lambda n: n - 1),
}


def one_series_statistics(v):
    """The whole-sample statistics of the values v, by function name."""
    n = len(v)
    out = {
        "obs": n,
        "sum": math.fsum(v),
        "sumsq": math.fsum(a * a for a in v),
        "mean": statistics.fmean(v),
        "var": statistics.pvariance(v),
        "varp": statistics.pvariance(v),
        "vars": statistics.variance(v),
        "stdev": statistics.stdev(v),
        "stdevs": statistics.stdev(v),
        "stdevp": statistics.pstdev(v),
        "median": statistics.median(v),
        "min": min(v),
        "max": max(v),
        "prod": math.prod(v),
        "gmean": statistics.geometric_mean(v),
        "hmean": statistics.harmonic_mean(v),
        "skew": moment(v, 3) / moment(v, 2) ** 1.5,
        "kurt": moment(v, 4) / moment(v, 2) ** 2,
    }
    return out


class Cases:
    def __init__(self):
        self.lines = []

    def add(self, check, expr, want, tol="1e-13"):
        if want is None:
            self.lines.append('call givesna("%s")' % expr)
        else:
            self.lines.append('call %s("%s", %s, %s)' % (check, expr, num(want), tol))

    def text(self, line):
        self.lines.append(line)


def statistics_cases():
    c = Cases()
    for name, sample in SAMPLES.items():
        c.text("' over the sample %s" % name)
        c.text("smpl " + name)
        check = "near" if name == "@all" else "nearinsample"
        for arg, k in (("x", 0), ("x(-1)", -1), ("x(2)", 2)):
            values = shifted(X, k)
            v = valid(values, sample)
            stats = one_series_statistics(v)
            names = list(stats) if (name == "@all" and k == 0) else ["obs", "sum", "mean", "vars", "median", "max"]
            for f in names:
                c.add(check, "@%s(%s)" % (f, arg), stats[f])
            nas = sum(1 for t in sample if values[t] is None)
            c.add(check, "@nas(%s)" % arg, nas)
            first = next(t for t in sample if values[t] is not None)
            last = [t for t in sample if values[t] is not None][-1]
            c.add(check, "@first(%s)" % arg, values[first])
            c.add(check, "@last(%s)" % arg, values[last])
            if k == 0:
                # positions are observation numbers of the page, the first
                # when values tie
                c.add("nearscalar", "@ifirst(x)", first + 1)
                c.add("nearscalar", "@ilast(x)", last + 1)
                inside = [t for t in sample if values[t] is not None]
                c.add("nearscalar", "@imin(x)", min(inside, key=lambda t: (values[t], t)) + 1)
                c.add("nearscalar", "@imax(x)", min(inside, key=lambda t: (-values[t], t)) + 1)
    c.text("smpl @all")
    return c.lines


def quantile_cases():
    c = Cases()
    v = valid(X, SAMPLES["@all"])
    c.text("' the quartiles of the two methods of Python's statistics.quantiles")
    exclusive = statistics.quantiles(v, n=4, method="exclusive")
    inclusive = statistics.quantiles(v, n=4, method="inclusive")
    for q, e, i in zip((0.25, 0.5, 0.75), exclusive, inclusive):
        c.add("near", '@quantile(x, %s, ""v"")' % num(q), e)
        c.add("near", "@quantile(x, %s, 3)" % num(q), e)
        c.add("near", '@quantile(x, %s, ""g"")' % num(q), i)
        c.add("near", "@quantile(x, %s, 6)" % num(q), i)
    c.text("' the other methods at their plotting positions, the default Rankit")
    for q in (0.1, 0.25, 0.5, 0.9):
        for letter, number in (("r", 1), ("o", 2), ("b", 4), ("t", 5)):
            a, b = METHODS[letter]
            want = plotting_quantile(v, q, a, b)
            c.add("near", '@quantile(x, %s, ""%s"")' % (num(q), letter), want)
            c.add("near", "@quantile(x, %s, %d)" % (num(q), number), want)
        c.add("near", "@quantile(x, %s)" % num(q), plotting_quantile(v, q, *METHODS["r"]))
    c.text("' the ends: NA where the position falls outside the values")
    for q, letter in ((0, "r"), (1, "r"), (0.05, "o"), (0, "g"), (1, "g"), (0.95, "v")):
        a, b = METHODS[letter]
        c.add("near", '@quantile(x, %s, ""%s"")' % (num(q), letter), plotting_quantile(v, q, a, b))
    c.text("' over a sample and with a lag")
    c.text("smpl 2003 2010")
    for q in (0.25, 0.5):
        vs = valid(X, SAMPLES["2003 2010"])
        c.add("nearinsample", "@quantile(x, %s)" % num(q), plotting_quantile(vs, q, *METHODS["r"]))
        vl = valid(shifted(X, -1), SAMPLES["2003 2010"])
        c.add("nearinsample", '@quantile(x(-1), %s, ""b"")' % num(q), plotting_quantile(vl, q, *METHODS["b"]))
    c.text("smpl @all")
    return c.lines


def pair_values(xv, yv, sample):
    """The pairs of the sample where neither value is NA."""
    return [(xv[t], yv[t]) for t in sample if xv[t] is not None and yv[t] is not None]


def pair_cases():
    c = Cases()
    for name, sample in SAMPLES.items():
        c.text("' over the sample %s" % name)
        c.text("smpl " + name)
        check = "near" if name == "@all" else "nearinsample"
        for xa, xk, ya, yk in (("x", 0, "y", 0), ("x(-1)", -1, "y", 0), ("x", 0, "y(1)", 1)):
            pairs = pair_values(shifted(X, xk), shifted(Y, yk), sample)
            a = [p[0] for p in pairs]
            f = [p[1] for p in pairs]
            n = len(pairs)
            covs = statistics.covariance(a, f)
            args = "%s, %s" % (xa, ya)
            c.add(check, "@cor(%s)" % args, statistics.correlation(a, f))
            c.add(check, "@covs(%s)" % args, covs)
            c.add(check, "@cov(%s)" % args, covs * (n - 1) / n)
            c.add(check, "@covp(%s)" % args, covs * (n - 1) / n)
            if name == "@all" or xk == 0:
                errors = [p - q for p, q in pairs]
                c.add(check, "@rmse(%s)" % args, math.sqrt(math.fsum(e * e for e in errors) / n))
                c.add(check, "@mae(%s)" % args, math.fsum(abs(e) for e in errors) / n)
                c.add(check, "@mape(%s)" % args, 100 * math.fsum(abs(p / q - 1) for p, q in pairs) / n)
                theil = math.sqrt(math.fsum(e * e for e in errors)) / (
                    math.sqrt(math.fsum(p * p for p in a)) + math.sqrt(math.fsum(q * q for q in f)))
                c.add(check, "@theil(%s)" % args, theil)
                c.add(check, "@inner(%s)" % args, math.fsum(p * q for p, q in pairs))
    c.text("smpl @all")
    return c.lines


def replace_block(program, name, lines):
    path = os.path.join(HERE, program)
    with open(path) as f:
        text = f.read().split("\n")
    start = text.index("' --- cases written by make_fn_ser_cases.py: %s ---" % name)
    end = text.index("' --- end of cases ---", start)
    text[start + 1:end] = lines
    with open(path, "w") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    replace_block("fn_ser_stats.prg", "statistics", statistics_cases())
    replace_block("fn_ser_quantiles.prg", "quantiles", quantile_cases())
    replace_block("fn_ser_pairs.prg", "pairs", pair_cases())
