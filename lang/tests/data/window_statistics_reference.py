#!/usr/bin/python3
"""Reference values for the moving-window and row statistics of compiled
expressions, written as a C++ table.

pandas is not installed on this machine, so the rolling windows are built
here with numpy: each window is cut out of the data explicitly, trimmed to
the page (or to the cross-section on a panel page) and reduced with numpy's
nan-aware functions. The MOV forms need the whole window inside the page
and free of NA; the M forms use what is left after trimming and skip NA.

Run: /usr/bin/python3 window_statistics_reference.py > window_statistics_reference.inc
"""
import numpy as np

NA = np.nan
X = np.array([1.5, 2, NA, 4, 7, 3, 5.5, NA, 8, 6, 2.5, 9])
Y = np.array([2, 1, 3, 5, NA, 4, 6, 2, 7, 3, 1, 8.0])
Z = np.array([NA, 4, NA, 1, 2, NA, 0, NA, 3, 3, 5, 2.0])
N = len(X)
# The panel page: cross-sections of 5 and 7 observations.
SECTIONS = [(0, 5), (5, 12)]


def section(t, panel):
    if not panel:
        return 0, N
    for a, b in SECTIONS:
        if a <= t < b:
            return a, b


def window(v, t, w, panel, lead=0):
    """Positions t+lead-w+1 .. t+lead; None when part of it lies outside."""
    a, b = section(t, panel)
    lo, hi = t + lead - w + 1, t + lead
    full = lo >= a and hi < b
    pos = [i for i in range(lo, hi + 1) if a <= i < b]
    return full, pos


def mov(stat, v, w, panel=False):
    out = []
    for t in range(N):
        full, pos = window(v, t, w, panel)
        vals = v[pos]
        if not full:
            out.append(NA)
            continue
        nas = int(np.isnan(vals).sum())
        if stat == "nas":
            out.append(nas)
            continue
        if stat == "obs":
            out.append(w - nas)
            continue
        if nas:
            out.append(NA)
            continue
        out.append(reduce(stat, vals))
    return out


def m(stat, v, w, panel=False):
    out = []
    for t in range(N):
        _, pos = window(v, t, w, panel)
        vals = v[pos]
        if not pos:
            out.append(NA)
            continue
        good = vals[~np.isnan(vals)]
        if stat == "nas":
            out.append(w - len(good))
        elif stat == "obs":
            out.append(len(good))
        elif stat == "sum":
            out.append(good.sum())
        else:
            out.append(reduce(stat, good))
    return out


def reduce(stat, g):
    n = len(g)
    if stat == "sum":
        return g.sum()
    if stat == "sumsq":
        return (g * g).sum()
    if stat in ("max", "min"):
        return g.max() if n and stat == "max" else (g.min() if n else NA)
    if stat == "mean":
        return g.mean() if n else NA
    if stat in ("stdev", "vars"):
        if n < 2:
            return NA
        return g.std(ddof=1) if stat == "stdev" else g.var(ddof=1)
    if stat in ("stdevp", "var"):
        if n < 1:
            return NA
        return g.std(ddof=0) if stat == "stdevp" else g.var(ddof=0)
    if stat in ("skew", "kurt"):
        if n < 1:
            return NA
        d = g - g.mean()
        m2 = (d ** 2).mean()
        if m2 == 0:
            return NA
        return (d ** 3).mean() / m2 ** 1.5 if stat == "skew" else (d ** 4).mean() / m2 ** 2
    raise ValueError(stat)


def centred(v, w, trim):
    """The centred mean: w odd plain, w even with half weights at both ends."""
    out = []
    half = w // 2
    for t in range(N):
        if w % 2 == 0:
            offs = list(range(half, -half - 1, -1))
            wts = [0.5] + [1.0] * (w - 1) + [0.5]
        else:
            offs = list(range(half, -half - 1, -1))
            wts = [1.0] * w
        pairs = [(t + o, wt) for o, wt in zip(offs, wts)]
        inside = [(i, wt) for i, wt in pairs if 0 <= i < N]
        if not trim:
            if len(inside) < len(pairs) or any(np.isnan(v[i]) for i, _ in inside):
                out.append(NA)
                continue
        else:
            # Trimmed ends get full weight.
            if len(inside) < len(pairs):
                inside = [(i, 1.0 if (i == inside[0][0] and pairs[0][0] != i) or
                           (i == inside[-1][0] and pairs[-1][0] != i) else wt) for i, wt in inside]
            inside = [(i, wt) for i, wt in inside if not np.isnan(v[i])]
            if not inside:
                out.append(NA)
                continue
        s = sum(wt * v[i] for i, wt in inside)
        c = sum(wt for _, wt in inside)
        out.append(s / c if c > 0 else NA)
    return out


def pair(stat, x, y, w, trim):
    out = []
    for t in range(N):
        full, pos = window(x, t, w, False)
        if not trim and (not full or np.isnan(x[pos]).any() or np.isnan(y[pos]).any()):
            out.append(NA)
            continue
        if not pos:
            out.append(NA)
            continue
        keep = [i for i in pos if not np.isnan(x[i])]
        xs, ys = x[keep], y[keep]
        c = len(keep)
        if stat == "inner":
            out.append((xs * ys).sum() if c else NA)
            continue
        div = c - 1 if stat == "covs" else c
        if div <= 0 or np.isnan(ys).any():
            out.append(NA)
            continue
        dx, dy = xs - xs.mean(), ys - ys.mean()
        if stat == "cor":
            sxx, syy = (dx * dx).sum(), (dy * dy).sum()
            out.append((dx * dy).sum() / np.sqrt(sxx * syy) if sxx > 0 and syy > 0 else NA)
        else:
            out.append((dx * dy).sum() / div)
    return out


def row(stat, members):
    a = np.vstack(members)
    out = []
    for t in range(N):
        col = a[:, t]
        good = col[~np.isnan(col)]
        n = len(good)
        idx = [k + 1 for k in range(len(col)) if not np.isnan(col[k])]
        if stat == "obs":
            out.append(n)
        elif stat == "nas":
            out.append(len(col) - n)
        elif n == 0:
            out.append(NA)
        elif stat == "sum":
            out.append(good.sum())
        elif stat == "mean":
            out.append(good.mean())
        elif stat == "min":
            out.append(good.min())
        elif stat == "maxi":
            out.append(int(np.nanargmax(col)) + 1)
        elif stat == "ifirst":
            out.append(idx[0])
        elif stat == "last":
            out.append(good[-1])
        elif stat == "sumsq":
            out.append((good * good).sum())
        elif stat == "stdev":
            out.append(good.std(ddof=1) if n > 1 else NA)
        elif stat == "varp":
            out.append(good.var(ddof=0))
    return out


def lagged(v, k):
    """v(-k) as a series."""
    out = np.full(N, NA)
    out[k:] = v[:N - k]
    return out


CASES = [
    ("@movav(x, 3)", mov("mean", X, 3)),
    ("@movsum(y, 2)", mov("sum", Y, 2)),
    ("@movavc(y, 4)", centred(Y, 4, False)),
    ("@movavc(y, 3)", centred(Y, 3, False)),
    ("@mav(x, 3)", m("mean", X, 3)),
    ("@mavc(y, 4)", centred(Y, 4, True)),
    ("@msum(x, 4)", m("sum", X, 4)),
    ("@movstdev(y, 3)", mov("stdev", Y, 3)),
    ("@movstdevp(y, 3)", mov("stdevp", Y, 3)),
    ("@movvar(y, 3)", mov("var", Y, 3)),
    ("@movvars(y, 3)", mov("vars", Y, 3)),
    ("@mstdev(x, 4)", m("stdev", X, 4)),
    ("@mvarp(x, 4)", m("var", X, 4)),
    ("@movmax(y, 3)", mov("max", Y, 3)),
    ("@mmin(x, 3)", m("min", X, 3)),
    ("@movsumsq(y, 2)", mov("sumsq", Y, 2)),
    ("@msumsq(x, 3)", m("sumsq", X, 3)),
    ("@movskew(y, 4)", mov("skew", Y, 4)),
    ("@mkurt(x, 5)", m("kurt", X, 5)),
    ("@movobs(x, 3)", mov("obs", X, 3)),
    ("@movnas(x, 5)", mov("nas", X, 5)),
    ("@mobs(x, 3)", m("obs", X, 3)),
    ("@mnas(x, 5)", m("nas", X, 5)),
    ("@movcov(x, y, 3)", pair("cov", X, Y, 3, False)),
    ("@movcovs(y, x, 3)", pair("covs", Y, X, 3, False)),
    ("@mcor(x, y, 4)", pair("cor", X, Y, 4, True)),
    ("@minner(x, y, 3)", pair("inner", X, Y, 3, True)),
    ("@mav(x(-1), 2)", m("mean", lagged(X, 1), 2)),
    ("@robs(g)", row("obs", [X, Y, Z])),
    ("@rnas(g)", row("nas", [X, Y, Z])),
    ("@rsum(g)", row("sum", [X, Y, Z])),
    ("@rmean(g)", row("mean", [X, Y, Z])),
    ("@rmin(g)", row("min", [X, Y, Z])),
    ("@rmaxi(g)", row("maxi", [X, Y, Z])),
    ("@rifirst(g)", row("ifirst", [X, Y, Z])),
    ("@rlast(g)", row("last", [X, Y, Z])),
    ("@rsumsq(g)", row("sumsq", [X, Y, Z])),
    ("@rstdev(g)", row("stdev", [X, Y, Z])),
    ("@rvarp(g)", row("varp", [X, Y, Z])),
    ("@rmean(@grp(x, y * 2))", row("mean", [X, Y * 2])),
]
PANEL_CASES = [
    ("@msum(x, 3)", m("sum", X, 3, True)),
    ("@movav(x, 2)", mov("mean", X, 2, True)),
    ("@movnas(y, 2)", mov("nas", Y, 2, True)),
]


def fmt(v):
    return "NA" if np.isnan(v) else repr(float(v))


def emit(name, cases):
    print(f"const WindowCase {name}[] = {{")
    for text, values in cases:
        print(f'    {{"{text}", {{{", ".join(fmt(v) for v in values)}}}}},')
    print("};")


print("// Generated by window_statistics_reference.py; do not edit.")
print(f"const double kX[] = {{{', '.join(fmt(v) for v in X)}}};")
print(f"const double kY[] = {{{', '.join(fmt(v) for v in Y)}}};")
print(f"const double kZ[] = {{{', '.join(fmt(v) for v in Z)}}};")
emit("kWindowCases", CASES)
emit("kPanelCases", PANEL_CASES)
