#!/usr/bin/python3
"""Reference values for the whole-series functions of compiled expressions,
written as a C++ table.

pandas is not installed on this machine, so its cumsum/expanding,
groupby().transform and rank are computed here with numpy and
scipy.stats.rankdata: running statistics skip NA and carry the last value
(a leading NA stays NA), statistics by group use the rows of each distinct
key combination, ranks leave NA out.

Run: /usr/bin/python3 series_functions_reference.py > series_functions_reference.inc
"""
import numpy as np
from scipy.stats import rankdata

NA = np.nan
X = np.array([NA, 2, 5, 4, NA, 3, 5, 1.5, 8, 6, 2.5, 5])
Y = np.array([2, 1, 3, 5, 4, NA, 6, 2, 7, 3, 1, 8.0])
G = np.array([1, 2, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1.0])
H = np.array([0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1.0])
N = len(X)
SECTIONS = [(0, 5), (5, 12)]


def running(stat, v, backward=False, sections=((0, N),), lo=0, hi=N):
    out = np.full(N, NA)
    for a, b in sections:
        idx = [t for t in range(a, b) if lo <= t < hi]
        if backward:
            idx = idx[::-1]
        seen = []
        nas = 0
        for t in idx:
            if np.isnan(v[t]):
                nas += 1
            else:
                seen.append(v[t])
            g = np.array(seen)
            n = len(g)
            if stat == "nas":
                out[t] = nas
            elif stat == "obs":
                out[t] = n
            elif n == 0:
                out[t] = NA
            elif stat == "sum":
                out[t] = g.sum()
            elif stat == "mean":
                out[t] = g.mean()
            elif stat == "prod":
                out[t] = g.prod()
            elif stat == "max":
                out[t] = g.max()
            elif stat == "min":
                out[t] = g.min()
            elif stat == "sumsq":
                out[t] = (g * g).sum()
            elif stat == "stdev":
                out[t] = g.std(ddof=1) if n > 1 else NA
            elif stat == "varp":
                out[t] = g.var(ddof=0)
            elif stat == "vars":
                out[t] = g.var(ddof=1) if n > 1 else NA
    return out


def hazen(g, p):
    # The rankit plotting position: 1-based position 0.5 + n p.
    return np.quantile(g, p, method="hazen")


def by(stat, v, keys, p=None):
    out = np.full(N, NA)
    combos = {}
    for t in range(N):
        combos.setdefault(tuple(k[t] for k in keys), []).append(t)
    order = sorted(combos)
    for gid, key in enumerate(order, start=1):
        rows = combos[key]
        vals = v[rows] if v is not None else None
        good = vals[~np.isnan(vals)] if v is not None else None
        n = len(good) if v is not None else 0
        if stat == "groupid":
            r = gid
        elif stat == "obs":
            r = n
        elif stat == "nas":
            r = len(rows) - n
        elif n == 0:
            r = NA
        elif stat == "sum":
            r = good.sum()
        elif stat == "mean":
            r = good.mean()
        elif stat == "median":
            r = np.median(good)
        elif stat == "max":
            r = good.max()
        elif stat == "stdev":
            r = good.std(ddof=1) if n > 1 else NA
        elif stat == "stdevp":
            r = good.std(ddof=0)
        elif stat == "vars":
            r = good.var(ddof=1) if n > 1 else NA
        elif stat == "var":
            r = good.var(ddof=0)
        elif stat == "sumsq":
            r = (good * good).sum()
        elif stat == "quantile":
            r = hazen(good, p)
        for t in rows:
            out[t] = r
    return out


def ranks(v, method, descending=False, lo=0, hi=N):
    out = np.full(N, NA)
    idx = [t for t in range(lo, hi) if not np.isnan(v[t])]
    vals = v[idx]
    r = rankdata(-vals if descending else vals, method=method)
    for t, rank in zip(idx, r):
        out[t] = rank
    return out


def whole(stat, v, w=None):
    g = v[~np.isnan(v)]
    d = g - g.mean()
    m2 = (d ** 2).mean()
    if stat == "skew":
        return (d ** 3).mean() / m2 ** 1.5
    if stat == "kurt":
        return (d ** 4).mean() / m2 ** 2
    if stat in ("cov", "covs", "cor", "cross"):
        ok = ~np.isnan(v) & ~np.isnan(w)
        a, b = v[ok], w[ok]
        if stat == "cross":
            return (a * b).sum()
        if stat == "cor":
            return np.corrcoef(a, b)[0, 1]
        return np.cov(a, b, ddof=1 if stat == "covs" else 0)[0, 1]
    return {
        "mean": g.mean(), "sum": g.sum(), "stdev": g.std(ddof=1), "varp": g.var(ddof=0),
        "median": np.median(g), "min": g.min(), "max": g.max(), "obs": len(g), "nas": len(v) - len(g),
        "prod": g.prod(), "gmean": np.exp(np.log(g).mean()), "hmean": len(g) / (1 / g).sum(),
        "q25": hazen(g, 0.25), "q90": hazen(g, 0.9),
    }[stat]


def shifted(v, k):
    """v(k): the value k observations later (k < 0 reads earlier), NA off the page."""
    out = np.full(N, np.nan)
    for t in range(N):
        if 0 <= t + k < N:
            out[t] = v[t + k]
    return out


def accuracy(stat, a, f):
    """The second series as a forecast of the first, where both have values."""
    ok = ~np.isnan(a) & ~np.isnan(f)
    e = a[ok] - f[ok]
    if stat == "rmse":
        return np.sqrt((e * e).mean())
    if stat == "mae":
        return np.abs(e).mean()
    return np.sqrt((e * e).mean()) / (np.sqrt((a[ok] ** 2).mean()) + np.sqrt((f[ok] ** 2).mean()))


PANEL = SECTIONS
SERIES_CASES = [
    ("@cumsum(x)", running("sum", X)),
    ("@cummean(x)", running("mean", X)),
    ("@cumprod(x)", running("prod", X)),
    ("@cumstdev(x)", running("stdev", X)),
    ("@cumvarp(x)", running("varp", X)),
    ("@cumvars(x)", running("vars", X)),
    ("@cummax(x)", running("max", X)),
    ("@cummin(x)", running("min", X)),
    ("@cumsumsq(x)", running("sumsq", X)),
    ("@cumobs(x)", running("obs", X)),
    ("@cumnas(x)", running("nas", X)),
    ("@cumbsum(x)", running("sum", X, backward=True)),
    ("@cumbmean(x)", running("mean", X, backward=True)),
    ("@cumbnas(x)", running("nas", X, backward=True)),
    ("@cumsum(x, \"1990q3 1991q4\")", running("sum", X, lo=2, hi=8)),
    ("@cumsum(x(-1))", running("sum", np.concatenate([[NA], X[:-1]]))),
    ("@meansby(x, g)", by("mean", X, [G])),
    ("@sumsby(x, g, h)", by("sum", X, [G, H])),
    ("@obsby(x, g)", by("obs", X, [G])),
    ("@nasby(x, g)", by("nas", X, [G])),
    ("@mediansby(y, g)", by("median", Y, [G])),
    ("@maxsby(y, h)", by("max", Y, [H])),
    ("@stdevsby(y, g)", by("stdev", Y, [G])),
    ("@stdevpsby(y, g)", by("stdevp", Y, [G])),
    ("@varssby(y, g)", by("vars", Y, [G])),
    ("@varsby(y, g)", by("var", Y, [G])),
    ("@sumsqsby(x, h)", by("sumsq", X, [H])),
    ("@quantilesby(y, g, 0.25)", by("quantile", Y, [G], 0.25)),
    ("@groupid(g, h)", by("groupid", None, [G, H])),
    ("@ranks(y)", ranks(Y, "average")),
    ("@ranks(y, d, f)", ranks(Y, "min", descending=True)),
    ("@ranks(x, a, l)", ranks(X, "max")),
    ("@ranks(x, a, i)", ranks(X, "ordinal")),
    ("@ranks(x, z, q, \"1990q3 1991q4\")", ranks(X, "average", lo=2, hi=8)),
]
PANEL_CASES = [
    ("@cumsum(x)", running("sum", X, sections=PANEL)),
    ("@cumbsum(x)", running("sum", X, backward=True, sections=PANEL)),
    ("@cumstdev(y)", running("stdev", Y, sections=PANEL)),
]
NUMBER_CASES = [
    ("@mean(x)", whole("mean", X)),
    ("@sum(x)", whole("sum", X)),
    ("@stdev(x)", whole("stdev", X)),
    ("@stdevs(x)", whole("stdev", X)),
    ("@varp(x)", whole("varp", X)),
    ("@var(x)", whole("varp", X)),
    ("@median(x)", whole("median", X)),
    ("@min(x)", whole("min", X)),
    ("@max(x)", whole("max", X)),
    ("@obs(x)", whole("obs", X)),
    ("@nas(x)", whole("nas", X)),
    ("@prod(x)", whole("prod", X)),
    ("@gmean(x)", whole("gmean", X)),
    ("@hmean(x)", whole("hmean", X)),
    ("@skew(x)", whole("skew", X)),
    ("@kurt(x)", whole("kurt", X)),
    ("@first(x)", 2.0),
    ("@last(y)", 8.0),
    ("@quantile(x, 0.25)", whole("q25", X)),
    ("@quantile(x, 0.9, 1)", whole("q90", X)),
    ("@cov(x, y)", whole("cov", X, Y)),
    ("@covp(x, y)", whole("cov", X, Y)),
    ("@covs(x, y)", whole("covs", X, Y)),
    ("@cor(x, y)", whole("cor", X, Y)),
    ("@inner(x, y)", whole("cross", X, Y)),
    ("@covs(x(-1), y)", whole("covs", shifted(X, -1), Y)),
    ("@cor(x, y(1), \"1990q2 1992q3\")", whole("cor", X[1:11], shifted(Y, 1)[1:11])),
    ("@cross(x(1), y(-2))", whole("cross", shifted(X, 1), shifted(Y, -2))),
    ("@rmse(x(-1), y, \"1990q3 1992q4\")", accuracy("rmse", shifted(X, -1)[2:], Y[2:])),
    ("@mean(x, \"1990q3 1991q4\")", np.nanmean(X[2:8])),
    ("@hmean(x, \"1990q3 1991q4\")", whole("hmean", X[2:8])),
    ("@rmse(x, y)", accuracy("rmse", X, Y)),
    ("@mae(y, x)", accuracy("mae", Y, X)),
    ("@theil(x, y)", accuracy("theil", X, Y)),
    ("@elem(y, \"1991q2\")", Y[5] if not np.isnan(Y[5]) else NA),
    ("@elem(x, 1991q3)", X[6]),
]


def fmt(v):
    return "NA" if np.isnan(v) else repr(float(v))


def emit(name, cases):
    print(f"const SeriesCase {name}[] = {{")
    for text, values in cases:
        t = text.replace('"', '\\"')
        print(f'    {{"{t}", {{{", ".join(fmt(v) for v in values)}}}}},')
    print("};")


print("// Generated by series_functions_reference.py; do not edit.")
for name, v in (("kX", X), ("kY", Y), ("kG", G), ("kH", H)):
    print(f"const double {name}[] = {{{', '.join(fmt(x) for x in v)}}};")
emit("kSeriesCases", SERIES_CASES)
emit("kPanelCases", PANEL_CASES)
print("const NumberCase kNumberCases[] = {")
for text, value in NUMBER_CASES:
    t = text.replace('"', '\\"')
    print(f'    {{"{t}", {fmt(value)}}},')
print("};")
