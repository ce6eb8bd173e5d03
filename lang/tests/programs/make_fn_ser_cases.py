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
# the keys of the by-group programs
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


def wants(values):
    """A list of values as nearobs reads it."""
    return " ".join("NA" if v is None or (isinstance(v, float) and not math.isfinite(v)) else num(v)
                    for v in values)


def obs_line(c, expr, values, tol="1e-13"):
    c.text('call nearobs("%s", "%s", %s)' % (expr, wants(values), tol))


def group_statistic(name, v, q=None):
    """A statistic of a group's non-NA values v; None where it has none."""
    if name == "obsby":
        return len(v)
    if not v:
        return 0 if name == "sumsby" else None
    n = len(v)
    if name in ("varsby", "varpsby", "stdevpsby", "skewsby", "kurtsby") and n < 1:
        return None
    if name in ("varssby", "stdevsby", "stdevssby") and n < 2:
        return None
    table = {
        "sumsby": lambda: math.fsum(v),
        "meansby": lambda: statistics.fmean(v),
        "minsby": lambda: min(v),
        "maxsby": lambda: max(v),
        "mediansby": lambda: statistics.median(v),
        "varsby": lambda: statistics.pvariance(v),
        "varpsby": lambda: statistics.pvariance(v),
        "varssby": lambda: statistics.variance(v),
        "stdevsby": lambda: statistics.stdev(v),
        "stdevpsby": lambda: statistics.pstdev(v),
        "stdevssby": lambda: statistics.stdev(v),
        "sumsqsby": lambda: math.fsum(a * a for a in v),
        "skewsby": lambda: moment(v, 3) / moment(v, 2) ** 1.5,
        "kurtsby": lambda: moment(v, 4) / moment(v, 2) ** 2,
        "quantilesby": lambda: plotting_quantile(v, q, *METHODS["r"]),
    }
    return table[name]()


def by_group(name, keys, sample, q=None):
    """The statistic of x by the groups of the keys over the sample, spread
    back to the observations of the sample."""
    out = [None] * N
    for t in sample:
        group = [u for u in sample if all(k[u] == k[t] for k in keys)]
        if name == "nasby":
            out[t] = sum(1 for u in group if X[u] is None)
        else:
            out[t] = group_statistic(name, [X[u] for u in group if X[u] is not None], q)
    return out


GROUP_FUNCTIONS = ["obsby", "sumsby", "meansby", "minsby", "maxsby", "mediansby", "varsby", "varpsby",
                   "varssby", "stdevsby", "stdevpsby", "stdevssby", "sumsqsby", "skewsby", "kurtsby",
                   "nasby"]


def group_cases():
    c = Cases()
    every = SAMPLES["@all"]
    c.text("' every statistic by one key")
    for f in GROUP_FUNCTIONS:
        obs_line(c, "@%s(x, g)" % f, by_group(f, [G], every))
    for q in (0.25, 0.5):
        obs_line(c, "@quantilesby(x, g, %s)" % num(q), by_group("quantilesby", [G], every, q))
    c.text("' by two keys, the groups their combinations")
    for f in ("obsby", "meansby", "maxsby", "stdevsby"):
        obs_line(c, "@%s(x, g, h)" % f, by_group(f, [G, H], every))
    c.text("' over a sample named as the last argument, and over the current sample")
    part = list(range(0, 6))
    for f in ("sumsby", "meansby", "nasby"):
        obs_line(c, '@%s(x, g, ""2001 2006"")' % f, by_group(f, [G], part))
    c.text("smpl 2003 2010")
    for f in ("sumsby", "meansby"):
        obs_line(c, "@%s(x, g)" % f, by_group(f, [G], SAMPLES["2003 2010"]))
    c.text("smpl @all")
    return c.lines


def moving(stat, t, w, m_form, centred=False, lag=0):
    """A moving statistic of x(lag) at t per the window rules, None for NA."""
    requested = w
    end = lag
    first_weight = last_weight = 1.0
    if centred:
        if w % 2 == 0:
            end += w // 2
            w += 1
            first_weight = last_weight = 0.5
        else:
            end += (w - 1) // 2
    inside = lambda o: 0 <= t + o < N
    if m_form:
        while w > 0 and end > 0 and not inside(end):
            end -= 1
            w -= 1
            last_weight = 1.0
        while w > 0 and not inside(end - w + 1):
            w -= 1
            first_weight = 1.0
        if w <= 0:
            return None
    start = end - w + 1
    if not inside(max(end, 0)) or not inside(start):
        return None
    cells = [(o, X[t + o]) for o in range(start, end + 1)]
    nas = sum(1 for _, v in cells if v is None)
    if not m_form:
        if stat == "nas":
            return nas
        if stat == "obs":
            return w - nas
        if nas:
            return None
    vals = [v for _, v in cells if v is not None]
    if stat in ("max", "min"):
        return (max if stat == "max" else min)(vals) if vals else None
    weights = [(first_weight if o == start else last_weight if o == end else 1.0, v)
               for o, v in cells if v is not None]
    c_ = math.fsum(wt for wt, _ in weights)
    if stat == "sum":
        return math.fsum(vals)
    if stat == "sumsq":
        return math.fsum(v * v for v in vals)
    if stat == "obs":
        return c_
    if stat == "nas":
        return requested - c_
    if not vals:
        return None
    if stat == "av":
        return math.fsum(wt * v for wt, v in weights) / c_
    sample_divisor = stat in ("stdev", "stdevs", "vars")
    if len(vals) < (2 if sample_divisor else 1):
        return None
    table = {
        "stdev": statistics.stdev, "stdevs": statistics.stdev, "stdevp": statistics.pstdev,
        "var": statistics.pvariance, "varp": statistics.pvariance, "vars": statistics.variance,
    }
    if stat in table:
        return table[stat](vals)
    if statistics.pvariance(vals) == 0:
        return None
    return moment(vals, 3 if stat == "skew" else 4) / moment(vals, 2) ** (1.5 if stat == "skew" else 2)


def window_cases():
    c = Cases()
    w = 3
    c.text("' the complete-window forms: NA until the window is on the page and free of NA")
    names = {"av": "movav", "sum": "movsum", "stdev": "movstdev", "stdevp": "movstdevp",
             "stdevs": "movstdevs", "var": "movvar", "varp": "movvarp", "vars": "movvars",
             "max": "movmax", "min": "movmin", "sumsq": "movsumsq", "skew": "movskew",
             "kurt": "movkurt", "obs": "movobs", "nas": "movnas"}
    for stat, name in names.items():
        obs_line(c, "@%s(x, %d)" % (name, w), [moving(stat, t, w, False) for t in range(N)])
    obs_line(c, "@movavc(x, 3)", [moving("av", t, 3, False, True) for t in range(N)])
    obs_line(c, "@movavc(x, 4)", [moving("av", t, 4, False, True) for t in range(N)])
    c.text("' the forms that skip NA and trim the window to the page")
    m_names = {"av": "mav", "sum": "msum", "stdev": "mstdev", "stdevp": "mstdevp", "stdevs": "mstdevs",
               "var": "mvar", "varp": "mvarp", "vars": "mvars", "max": "mmax", "min": "mmin",
               "sumsq": "msumsq", "skew": "mskew", "kurt": "mkurt", "obs": "mobs", "nas": "mnas"}
    for stat, name in m_names.items():
        obs_line(c, "@%s(x, %d)" % (name, w), [moving(stat, t, w, True) for t in range(N)])
    obs_line(c, "@mavc(x, 3)", [moving("av", t, 3, True, True) for t in range(N)])
    obs_line(c, "@mavc(x, 4)", [moving("av", t, 4, True, True) for t in range(N)])
    c.text("' a window of one is the series; the window of a lagged series moves with it")
    obs_line(c, "@movav(x, 1)", X)
    obs_line(c, "@movsum(x(-1), 2)", [moving("sum", t, 2, False, lag=-1) for t in range(N)])
    obs_line(c, "@mmax(x(1), 2)", [moving("max", t, 2, True, lag=1) for t in range(N)])
    obs_line(c, "@mav(x(2), 3)", [moving("av", t, 3, True, lag=2) for t in range(N)])
    return c.lines


def pair_window(stat, t, w, m_form):
    cells = [(X[t + o], Y[t + o]) if 0 <= t + o < N else "off" for o in range(-w + 1, 1)]
    if m_form:
        cells = [p for p in cells if p != "off"]
    elif "off" in cells:
        return None
    if not m_form and any(a is None or b is None for a, b in cells):
        return None
    pairs = [(a, b) for a, b in cells if a is not None]
    if any(b is None for _, b in pairs):
        return None
    if not pairs:
        return None
    if stat == "inner":
        return math.fsum(a * b for a, b in pairs)
    n = len(pairs)
    if n < (2 if stat == "covs" else 1):
        return None
    a = [p[0] for p in pairs]
    b = [p[1] for p in pairs]
    ma, mb = statistics.fmean(a), statistics.fmean(b)
    sxy = math.fsum((p - ma) * (q - mb) for p, q in pairs)
    if stat == "cor":
        sxx = math.fsum((p - ma) ** 2 for p in a)
        syy = math.fsum((q - mb) ** 2 for q in b)
        return sxy / math.sqrt(sxx * syy) if sxx > 0 and syy > 0 else None
    return sxy / (n - 1 if stat == "covs" else n)


def pair_window_cases():
    c = Cases()
    c.text("' moving statistics of two series; a missing y where x has a value makes the M forms NA")
    for stat in ("cov", "covp", "covs", "cor", "inner"):
        obs_line(c, "@mov%s(x, y, 4)" % stat, [pair_window(stat, t, 4, False) for t in range(N)])
        obs_line(c, "@m%s(x, y, 4)" % stat, [pair_window(stat, t, 4, True) for t in range(N)])
    return c.lines


def cumulative(name, sample, backwards=False):
    """A running statistic of x over the sample, forwards or backwards."""
    out = [None] * N
    order = sorted(sample, reverse=backwards)
    seen = []
    nas = 0
    for t in order:
        if X[t] is None:
            nas += 1
        else:
            seen.append(X[t])
        v = seen
        if name == "obs":
            out[t] = len(v)
        elif name == "nas":
            out[t] = nas
        elif not v:
            out[t] = None
        elif name in ("stdev", "stdevs", "vars") and len(v) < 2:
            out[t] = None
        else:
            out[t] = {
                "mean": lambda: statistics.fmean(v), "sum": lambda: math.fsum(v),
                "prod": lambda: math.prod(v), "stdev": lambda: statistics.stdev(v),
                "stdevp": lambda: statistics.pstdev(v), "stdevs": lambda: statistics.stdev(v),
                "var": lambda: statistics.pvariance(v), "varp": lambda: statistics.pvariance(v),
                "vars": lambda: statistics.variance(v), "max": lambda: max(v), "min": lambda: min(v),
                "sumsq": lambda: math.fsum(a * a for a in v),
            }[name]()
    return out


CUMULATIVE = ["mean", "sum", "prod", "stdev", "stdevp", "stdevs", "var", "varp", "vars", "max", "min",
              "sumsq", "obs", "nas"]


def cumulative_cases():
    c = Cases()
    every = SAMPLES["@all"]
    c.text("' forwards and backwards over the page; an NA leaves the running values as they were")
    for f in CUMULATIVE:
        obs_line(c, "@cum%s(x)" % f, cumulative(f, every), "1e-12")
        obs_line(c, "@cumb%s(x)" % f, cumulative(f, every, True), "1e-12")
    c.text("' over a sample named as the argument: NA outside it")
    part = list(range(2, 10))
    for f in ("sum", "mean", "nas"):
        obs_line(c, '@cum%s(x, ""2003 2010"")' % f, cumulative(f, part), "1e-12")
        obs_line(c, '@cumb%s(x, ""2003 2010"")' % f, cumulative(f, part, True), "1e-12")
    return c.lines


def generate_cases():
    """The lag operators on a quarterly page of 2001q1-2003q4, from the
    closed forms of x = t + 1 and y = x squared (t = 0 ... 11)."""
    c = Cases()
    n = 12
    xs = [t + 1.0 for t in range(n)]
    ys = [v * v for v in xs]
    lag = lambda v, k, t: v[t - k] if 0 <= t - k < n else None
    def series(f):
        out = []
        for t in range(n):
            try:
                out.append(f(t))
            except TypeError:
                out.append(None)
        return out
    c.text("' percent changes over one period and over a year, annualised")
    obs_line(c, "@pch(y)", series(lambda t: ys[t] / lag(ys, 1, t) - 1))
    obs_line(c, "@pc(y)", series(lambda t: 100 * (ys[t] / lag(ys, 1, t) - 1)))
    obs_line(c, "@pch(y, 2)", series(lambda t: ys[t] / lag(ys, 2, t) - 1))
    obs_line(c, "@pchy(y)", series(lambda t: ys[t] / lag(ys, 4, t) - 1))
    obs_line(c, "@pcy(y)", series(lambda t: 100 * (ys[t] / lag(ys, 4, t) - 1)))
    obs_line(c, "@pcha(y)", series(lambda t: (ys[t] / lag(ys, 1, t)) ** 4 - 1))
    obs_line(c, "@pca(y)", series(lambda t: 100 * ((ys[t] / lag(ys, 1, t)) ** 4 - 1)))
    c.text("' differences of every order and span, of the series and of its logarithm")
    obs_line(c, "d(y)", series(lambda t: ys[t] - lag(ys, 1, t)))
    obs_line(c, "d(y, 2)", series(lambda t: ys[t] - 2 * lag(ys, 1, t) + lag(ys, 2, t)))
    obs_line(c, "d(y, 0, 4)", series(lambda t: ys[t] - lag(ys, 4, t)))
    obs_line(c, "d(y, 1, 4)", series(lambda t: ys[t] - lag(ys, 1, t) - lag(ys, 4, t) + lag(ys, 5, t)))
    obs_line(c, "dlog(y)", series(lambda t: math.log(ys[t]) - math.log(lag(ys, 1, t))))
    obs_line(c, "dlog(y, 0, 4)", series(lambda t: math.log(ys[t]) - math.log(lag(ys, 4, t))))
    c.text("' lags, leads and the lag operator (without a length, lag 0)")
    obs_line(c, "y(-2)", series(lambda t: lag(ys, 2, t)))
    obs_line(c, "y(+1)", series(lambda t: lag(ys, -1, t)))
    obs_line(c, "@lag(y, 3)", series(lambda t: lag(ys, 3, t)))
    obs_line(c, "@lag(y)", ys)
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
    replace_block("fn_grp_stats.prg", "groups", group_cases())
    replace_block("fn_mov_window.prg", "windows", window_cases())
    replace_block("fn_mov_window.prg", "pair windows", pair_window_cases())
    replace_block("fn_mov_cumulative.prg", "cumulative", cumulative_cases())
    replace_block("fn_ser_lags.prg", "lags", generate_cases())
