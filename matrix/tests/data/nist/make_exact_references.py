#!/usr/bin/env python3
"""Exact least-squares solutions of the statistical reference datasets as the
solver receives them, written to exact_references.csv.

The .dat files beside this script are the public-domain linear regression
reference datasets, unchanged, with their certified values (computed by the
publisher in multiple precision from the decimal data). A solver in double
precision cannot see those decimals: it receives every datum rounded to the
nearest double, and every power x**j of a polynomial design formed by
repeated multiplication in double precision, each product rounded. This
script takes exactly those doubles, as exact rationals, and solves the normal
equations in rational arithmetic (Python's fractions), so the coefficients,
their standard errors, the residual standard deviation and R-squared below
are exact for the data the solver gets, up to the final rounding to 17
significant digits.

For Filip and Longley it also gives every element of (X'X)^-1 as
C<i>_<j> (0-based, lower triangle). The file also gives, for every certified quantity, the log relative error of that
exact solution against the certified value (LRE, capped at 15; -log10 of the
absolute error where the certified value is 0). Where it is below 15, the
rounding of the data to doubles itself moves the answer; Filip's design,
whose powers up to x**10 lose their last bits, cannot give more than about
7.9 correct digits in its coefficients to any solver in double precision.

Run from anywhere: python3 make_exact_references.py
"""

import math
import os
import re
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))

# name: (polynomial degree or None for a linear model, intercept)
MODELS = {
    "Norris": (1, True),
    "Pontius": (2, True),
    "NoInt1": (1, False),
    "NoInt2": (1, False),
    "Filip": (10, True),
    "Longley": (None, True),
    "Wampler1": (5, True),
    "Wampler2": (5, True),
    "Wampler3": (5, True),
    "Wampler4": (5, True),
    "Wampler5": (5, True),
}


def read(name):
    lines = open(os.path.join(HERE, name + ".dat")).read().replace("\r", "").split("\n")
    certified = []
    for line in lines:
        m = re.match(r"\s+B(\d+)\s+(\S+)\s+(\S+)\s*$", line)
        if m and int(m.group(1)) == len(certified) + (0 if MODELS[name][1] else 1):
            certified.append((m.group(2), m.group(3)))
    text = "\n".join(lines)
    sd = re.search(r"Residual\s*\n\s*Standard Deviation\s+(\S+)", text).group(1)
    r2 = re.search(r"R-Squared\s+(\S+)", text).group(1)
    start = [i for i, line in enumerate(lines) if line.strip().startswith("Data:")][-1]
    data = [line.split() for line in lines[start + 1 :] if line.strip()]
    return certified, sd, r2, data


def design(name, data):
    """The rows [1, x, x*x, ...] or [1, x1, ..., x6] in doubles, and y."""
    degree, intercept = MODELS[name]
    rows, ys = [], []
    for fields in data:
        ys.append(float(fields[0]))
        if degree is None:
            row = [1.0] + [float(v) for v in fields[1:]]
        else:
            x = float(fields[1])
            row, power = [], 1.0
            for j in range(degree + 1):
                if j > 0:
                    power = power * x
                if j > 0 or intercept:
                    row.append(power)
        rows.append(row)
    return rows, ys


def solve(a, b):
    n = len(a)
    m = [a[i][:] + [b[i]] for i in range(n)]
    for c in range(n):
        p = next(i for i in range(c, n) if m[i][c] != 0)
        m[c], m[p] = m[p], m[c]
        for i in range(n):
            if i != c and m[i][c] != 0:
                f = m[i][c] / m[c][c]
                m[i] = [u - f * v for u, v in zip(m[i], m[c])]
    return [m[i][n] / m[i][i] for i in range(n)]


def exact_fit(name, rows, ys):
    x = [[Fraction(v) for v in row] for row in rows]
    y = [Fraction(v) for v in ys]
    k = len(x[0])
    xtx = [[sum(r[i] * r[j] for r in x) for j in range(k)] for i in range(k)]
    xty = [sum(r[i] * v for r, v in zip(x, y)) for i in range(k)]
    b = solve(xtx, xty)
    inverse = [solve(xtx, [Fraction(int(i == j)) for i in range(k)]) for j in range(k)]
    diag = [inverse[j][j] for j in range(k)]
    ssr = sum((v - sum(bi * xi for bi, xi in zip(b, r))) ** 2 for r, v in zip(x, y))
    s2 = ssr / (len(x) - k)
    if MODELS[name][1]:
        mean = sum(y) / len(y)
        sst = sum((v - mean) ** 2 for v in y)
    else:
        sst = sum(v * v for v in y)
    se = [sqrt_fraction(s2 * d) for d in diag]
    return b, se, sqrt_fraction(s2), 1 - ssr / sst, inverse


def sqrt_fraction(q):
    """The square root of a non-negative rational, correctly rounded to a double."""
    if q == 0:
        return 0.0
    scale = 10**40
    root = math.isqrt(q.numerator * scale * scale // q.denominator)
    return float(Fraction(root, scale))


def lre(value, certified):
    value = Fraction(value)
    certified = Fraction(certified)
    if certified == 0:
        return 15.0 if value == 0 else min(15.0, -math.log10(abs(float(value))))
    error = abs(value - certified) / abs(certified)
    return 15.0 if error == 0 else min(15.0, -math.log10(float(error)))


def main():
    out = ["# dataset,quantity,exact value for the double data,LRE of that value against the certified one"]
    for name in MODELS:
        certified, sd, r2, data = read(name)
        rows, ys = design(name, data)
        b, se, s, rsq, inverse = exact_fit(name, rows, ys)
        first = 0 if MODELS[name][1] else 1
        for j, (cb, cse) in enumerate(certified):
            out.append("%s,B%d,%s,%.2f" % (name, j + first, repr(float(b[j])), lre(b[j], cb)))
            out.append("%s,SE%d,%s,%.2f" % (name, j + first, repr(se[j]), lre(se[j], cse)))
        out.append("%s,SD,%s,%.2f" % (name, repr(s), lre(s, sd)))
        out.append("%s,R2,%s,%.2f" % (name, repr(float(rsq)), lre(rsq, r2)))
        # The whole (X'X)^-1 of the two hardest designs, which the publisher
        # does not certify (no LRE).
        if name in ("Filip", "Longley"):
            for i in range(len(inverse)):
                for j in range(i + 1):
                    out.append("%s,C%d_%d,%s," % (name, i, j, repr(float(inverse[j][i]))))
    with open(os.path.join(HERE, "exact_references.csv"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
