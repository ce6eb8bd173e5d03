#!/usr/bin/env python3
"""Writes ../programs/_influence_reference.prg: the influence statistics of
the least-squares fit of Y on C, X1 and X2 over ls_small.csv, unweighted and
weighted by w = 1 / (1 + X1^2) (inverse-variance weights of V = 1 + X1^2),
as vectors of 25 observations. Run from this folder:
    python3 make_influence_reference.py

Plain Python (no packages), by refitting without each observation in turn
(the definitions, not the one-pass updates), on the weighted data
y~ = sqrt(w) y, x~ = sqrt(w) x:
  - dropped residual d_i = y_i - x_i b_(i);
  - RStudent = (y~_i - x~_i b_(i)) / (s_(i) sqrt(1 + x~_i' (X~_(i)'X~_(i))^-1 x~_i));
  - hat value h_i = x~_i' (X~'X~)^-1 x~_i;
  - DFFITS = x~_i (b - b_(i)) / (s_(i) sqrt(h_i));
  - COVRATIO = det(s_(i)^2 (X~_(i)'X~_(i))^-1) / det(s^2 (X~'X~)^-1);
  - DFBETAS_ij = (b_j - b_(i)j) / (s_(i) sqrt((X~'X~)^-1_jj)).
"""

import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def inverse_and_det(a):
    n = len(a)
    m = [row[:] + [1.0 if i == j else 0.0 for j in range(n)] for i, row in enumerate(a)]
    det = 1.0
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        if p != c:
            m[c], m[p] = m[p], m[c]
            det = -det
        d = m[c][c]
        det *= d
        m[c] = [x / d for x in m[c]]
        for r in range(n):
            if r != c:
                f = m[r][c]
                m[r] = [x - f * y for x, y in zip(m[r], m[c])]
    return [row[n:] for row in m], det


def fit(rows, y):
    k = len(rows[0])
    xtx = [[sum(r[i] * r[j] for r in rows) for j in range(k)] for i in range(k)]
    xty = [sum(r[i] * v for r, v in zip(rows, y)) for i in range(k)]
    a, _ = inverse_and_det(xtx)
    b = [sum(a[i][j] * xty[j] for j in range(k)) for i in range(k)]
    ssr = sum((v - sum(bj * xj for bj, xj in zip(b, r))) ** 2 for r, v in zip(rows, y))
    return b, a, ssr / (len(y) - k)


def influence(y, x, w):
    n, k = len(y), len(x[0])
    yt = [math.sqrt(wi) * v for wi, v in zip(w, y)]
    xt = [[math.sqrt(wi) * v for v in r] for wi, r in zip(w, x)]
    b, a, s2 = fit(xt, yt)
    _, det_full = inverse_and_det([[s2 * v for v in row] for row in a])
    out = {"resid": [], "rstudent": [], "dropped": [], "hat": [], "dffits": [], "covratio": []}
    out.update({"dfbetas%d" % (j + 1): [] for j in range(k)})
    for i in range(n):
        keep = [t for t in range(n) if t != i]
        bi, ai, s2i = fit([xt[t] for t in keep], [yt[t] for t in keep])
        si = math.sqrt(s2i)
        xi = xt[i]
        out["resid"].append(y[i] - sum(bj * xj for bj, xj in zip(b, x[i])))
        out["dropped"].append(y[i] - sum(bj * xj for bj, xj in zip(bi, x[i])))
        q = sum(xi[r] * ai[r][c] * xi[c] for r in range(k) for c in range(k))
        out["rstudent"].append((yt[i] - sum(bj * xj for bj, xj in zip(bi, xi))) / (si * math.sqrt(1.0 + q)))
        h = sum(xi[r] * a[r][c] * xi[c] for r in range(k) for c in range(k))
        out["hat"].append(h)
        out["dffits"].append(sum(xj * (bj - bij) for xj, bj, bij in zip(xi, b, bi)) / (si * math.sqrt(h)))
        _, det_i = inverse_and_det([[s2i * v for v in row] for row in ai])
        out["covratio"].append(det_i / det_full)
        for j in range(k):
            out["dfbetas%d" % (j + 1)].append((b[j] - bi[j]) / (si * math.sqrt(a[j][j])))
    return out


def main():
    with open(os.path.join(HERE, "ls_small.csv"), newline="") as f:
        rows = list(csv.DictReader(f))
    y = [float(r["Y"]) for r in rows]
    x = [[1.0, float(r["X1"]), float(r["X2"])] for r in rows]
    lines = ["' The influence statistics of Y on C, X1, X2 over ls_small.csv, plain and",
             "' weighted by 1 / (1 + X1^2), written by make_influence_reference.py."]
    for tag, w in (("", [1.0] * len(y)), ("w", [1.0 / (1.0 + r[1] ** 2) for r in x])):
        stats = influence(y, x, w)
        for name, values in stats.items():
            lines.append("vector(%d) ref_%s%s" % (len(values), tag, name))
            lines.append("ref_%s%s.fill %s" % (tag, name, ", ".join("%.17g" % v for v in values)))
    with open(os.path.join(HERE, "..", "programs", "_influence_reference.prg"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
