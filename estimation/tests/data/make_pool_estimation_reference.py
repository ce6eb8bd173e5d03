#!/usr/bin/env python3
"""Reference values for the pool estimation programs.

The data are the investment data of ten firms over 1935-1954 (gross
investment INV, market value VALUE, capital stock CAPITAL), as published
with the textbook panel data sets; grunfeld_pool.csv beside this script
holds the first ten firms of the copy that python3-statsmodels ships
(statsmodels/datasets/grunfeld/grunfeld.csv), firm numbered 1-10.

Writes three files under estimation/tests/programs/:
- _pool_grunfeld.prg: an annual page with the pool P1 of the ten firms
  (identifiers _GM _US _GE _CH _AR _IB _UO _WH _GY _DM) and the pool series
  INV?, VALUE?, CAPITAL?;
- _panel_grunfeld.prg: a page PAN, the same data as a 10 x 20 panel;
- _pool_estimation_reference.prg: one scalar per reference value.

The estimates are computed here with the textbook formulas on the dense
stacked design, reusing the plain-Python routines of make_panel_estimates.py
(pooled least squares, within estimators with the overall mean added back
so that the constant stays, White covariances V0 (sum of score outer
products) V0 times n/(n - k'), one-step cross-section weights). Added here:
cross-section specific coefficients as least squares on the design with
one column per firm and regressor (an interaction design), period
specific coefficients likewise, one-step period weights, two-stage least
squares with member-specific instruments, expressions of pool series, and
an unbalanced sample (its Durbin-Watson pairs only consecutive years of a
firm).

d.f. conventions: s^2 = SSR / (n - k'), k' the regression coefficients
plus N - 1 for cross-section fixed effects, T - 1 for period ones; the
Durbin-Watson statistic over pairs of consecutive years inside a firm,
times n / (pairs + 1),
as the panel estimator counts them; the log likelihood
-n/2 (1 + log 2 pi + log(SSR / n)).

usage: python3 make_pool_estimation_reference.py   (from any folder)
"""

import csv
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_panel_estimates as pe  # noqa: E402

IDS = ["_GM", "_US", "_GE", "_CH", "_AR", "_IB", "_UO", "_WH", "_GY", "_DM"]
FIRST_YEAR = 1935
T = 20


def load():
    rows = []
    with open(os.path.join(HERE, "grunfeld_pool.csv")) as f:
        for r in csv.DictReader(f):
            rows.append({"cs": int(r["firm"]), "per": int(r["year"]), "y": float(r["inv"]),
                         "x1": float(r["value"]), "x2": float(r["capital"])})
    rows.sort(key=lambda r: (r["cs"], r["per"]))
    return rows


def dummy_design(rows, specific, key, count):
    """C, the common regressors and one column per group for each specific regressor."""
    x = []
    for r in rows:
        row = [1.0] + [r[c] for c in ("x1", "x2") if c not in specific]
        for c in specific:
            block = [0.0] * count
            block[r[key] - (1 if key == "cs" else FIRST_YEAR)] = r[c]
            row += block
        x.append(row)
    return x


def specific_coefficients(rows, out, name, specific, key, count):
    x = dummy_design(rows, specific, key, count)
    y = [r["y"] for r in rows]
    n = len(rows)
    b, v0, e = pe.ols(x, y)
    k = len(b)
    s2 = sum(v * v for v in e) / (n - k)
    pe.store_coefficients(name, out, b, [[s2 * c for c in r] for r in v0])
    pe.fit_statistics(name, out, y, e, n, k, rows)


def period_weights(rows, out, prefix):
    x, y = pe.columns(rows)
    n = len(rows)
    per, nper = pe.group_ids(rows, "per")
    b, v0, e = pe.ols(x, y)
    var = [0.0] * nper
    cnt = [0] * nper
    for v, t in zip(e, per):
        var[t] += v * v
        cnt[t] += 1
    var = [var[t] / cnt[t] for t in range(nper)]
    s2all = sum(v * v for v in e) / n
    w = [math.sqrt(s2all / var[t]) for t in per]
    xw = [[c * wi for c in r] for r, wi in zip(x, w)]
    yw = [v * wi for v, wi in zip(y, w)]
    b, v0, ew = pe.ols(xw, yw)
    s2 = sum(v * v for v in ew) / (n - 3)
    pe.store_coefficients(prefix + "perw", out, b, [[s2 * c for c in r] for r in v0])
    out[prefix + "perw_ssr"] = sum(v * v for v in ew)


def tsls_member_instruments(rows, out):
    """Two-stage least squares of INV on C VALUE CAPITAL with the
    instruments C, CAPITAL and last year's VALUE of each firm (one column
    per firm): b = (Xh'Xh)^-1 Xh'y with Xh = Z (Z'Z)^-1 Z'X, residuals of the
    structural equation, s^2 = e'e / (n - 3)."""
    lagged = {(r["cs"], r["per"]): r["x1"] for r in rows}
    used = [r for r in rows if (r["cs"], r["per"] - 1) in lagged]
    x = [[1.0, r["x1"], r["x2"]] for r in used]
    y = [r["y"] for r in used]
    z = []
    for r in used:
        block = [0.0] * 10
        block[r["cs"] - 1] = lagged[(r["cs"], r["per"] - 1)]
        z.append([1.0, r["x2"]] + block)
    zt = pe.transpose(z)
    zzi = pe.inverse(pe.matmul(zt, z))
    xhat = pe.matmul(pe.matmul(z, zzi), pe.matmul(zt, x))
    b, v0, _ = pe.ols(xhat, y)
    e = [a - sum(bi * xi for bi, xi in zip(b, r)) for r, a in zip(x, y)]
    n = len(used)
    s2 = sum(v * v for v in e) / (n - 3)
    pe.store_coefficients("givcx", out, b, [[s2 * c for c in r] for r in v0])
    out["givcx_ssr"] = sum(v * v for v in e)


def expressions(rows, out):
    """LOG(INV?) on C, LOG(VALUE?) and CAPITAL?/100, pooled."""
    x = [[1.0, math.log(r["x1"]), r["x2"] / 100] for r in rows]
    y = [math.log(r["y"]) for r in rows]
    n = len(rows)
    b, v0, e = pe.ols(x, y)
    s2 = sum(v * v for v in e) / (n - 3)
    pe.store_coefficients("glog", out, b, [[s2 * c for c in r] for r in v0])
    out["glog_ssr"] = sum(v * v for v in e)


def residual_covariance(rows, out):
    """Pooled OLS residuals: the covariance of firms 1 and 2 and the
    variance of firm 1, each over the 20 shared years divided by 20."""
    x, y = pe.columns(rows)
    _, _, e = pe.ols(x, y)
    by = {}
    for r, v in zip(rows, e):
        by.setdefault(r["cs"], []).append(v)
    out["rcov11"] = sum(v * v for v in by[1]) / T
    out["rcov21"] = sum(a * b for a, b in zip(by[1], by[2])) / T
    out["rcor21"] = out["rcov21"] / math.sqrt(out["rcov11"] * sum(v * v for v in by[2]) / T)


def write_data(rows):
    target = os.path.join(HERE, "..", "programs", "_pool_grunfeld.prg")
    with open(target, "w") as f:
        f.write("' Written by estimation/tests/data/make_pool_estimation_reference.py: the\n")
        f.write("' investment data of ten firms as the pool P1 on an annual page.\n")
        f.write("wfcreate a %d %d\n" % (FIRST_YEAR, FIRST_YEAR + T - 1))
        f.write("pool p1 %s\n" % " ".join(IDS))
        for name, key in (("inv", "y"), ("value", "x1"), ("capital", "x2")):
            for i, ident in enumerate(IDS):
                series = name + ident.lower()
                f.write("series %s\n" % series)
                for r in rows:
                    if r["cs"] == i + 1:
                        f.write("%s(%d) = %r\n" % (series, r["per"] - FIRST_YEAR + 1, r[key]))
    target = os.path.join(HERE, "..", "programs", "_panel_grunfeld.prg")
    with open(target, "w") as f:
        f.write("' Written by estimation/tests/data/make_pool_estimation_reference.py: the\n")
        f.write("' data of _pool_grunfeld.prg as a 10 x 20 panel on the page PAN.\n")
        f.write("pagecreate(page=pan) u %d\n" % len(rows))
        f.write("series firm = @floor((@obsnum - 1) / %d) + 1\n" % T)
        f.write("series year = %d + @obsnum - (firm - 1) * %d - 1\n" % (FIRST_YEAR, T))
        f.write("pagestruct firm year\n")
        for name, key in (("inv", "y"), ("value", "x1"), ("capital", "x2")):
            f.write("series %s\n" % name)
            for k, r in enumerate(rows):
                f.write("%s(%d) = %r\n" % (name, k + 1, r[key]))


def main():
    rows = load()
    out = {}
    pe.pooled(rows, out, "g")
    pe.fixed_effects(rows, out, "g")
    pe.cross_section_weights(rows, out, "g")
    period_weights(rows, out, "g")
    specific_coefficients(rows, out, "gcxv", ["x1"], "cs", 10)
    specific_coefficients(rows, out, "gperk", ["x2"], "per", T)
    residual_covariance(rows, out)
    tsls_member_instruments(rows, out)
    expressions(rows, out)
    # Unbalanced: US Steel without 1940 (a gap inside the member, whose
    # neighbours are then no Durbin-Watson pair), General Electric from 1937,
    # Atlantic Refining to 1953.
    dropped = [r for r in rows if not ((r["cs"] == 2 and r["per"] == 1940) or (r["cs"] == 3 and r["per"] <= 1936)
                                       or (r["cs"] == 5 and r["per"] == 1954))]
    pe.pooled(dropped, out, "gu")
    pe.fixed_effects(dropped, out, "gu")
    write_data(rows)
    target = os.path.join(HERE, "..", "programs", "_pool_estimation_reference.prg")
    with open(target, "w") as f:
        f.write("' Reference values of the pool estimation programs, written by\n")
        f.write("' estimation/tests/data/make_pool_estimation_reference.py: do not edit.\n")
        for key in sorted(out):
            f.write("scalar ref_%s = %.15g\n" % (key, out[key]))


if __name__ == "__main__":
    main()
