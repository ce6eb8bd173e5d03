#!/usr/bin/env python3
"""Refits the NIST nonlinear fixtures beside this script independently.

Plain Python (no packages): Levenberg-Marquardt on the certified model with
central-difference derivatives, from the certified values perturbed by 1%,
then the standard errors as sqrt(s^2 diag((J'J)^-1)). Each fixture's data
must give its certified coefficients, standard errors and residual sum of
squares to 6 significant digits or better (the sums of squares to 8): a
mistyped datum would not.

usage: python3 make_nist_check.py
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def read_fixture(path):
    model, certified, ssr, rows = None, [], None, []
    in_data = False
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if in_data:
                rows.append([float(v) for v in line.split()])
            elif line.startswith("model "):
                model = line.split("=", 1)[1].strip()
            elif line.startswith("certified "):
                certified.append([float(v) for v in line.split()[1:]])
            elif line.startswith("ssr "):
                ssr = float(line.split()[1])
            elif line.startswith("data "):
                in_data = True
    return model, certified, ssr, rows


def model_function(text):
    expression = text.replace("^", "**")
    for i in range(9, 0, -1):
        expression = expression.replace("b%d" % i, "b[%d]" % (i - 1))
    return lambda b, x: eval(expression, {"exp": math.exp, "b": b, "x": x})


def solve(a, g):
    n = len(g)
    m = [row[:] + [g[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for j in range(c, n + 1):
                    m[r][j] -= f * m[c][j]
    return [m[i][n] / m[i][i] for i in range(n)]


def inverse(a):
    n = len(a)
    columns = [solve(a, [1.0 if i == j else 0.0 for i in range(n)]) for j in range(n)]
    return [[columns[j][i] for j in range(n)] for i in range(n)]


def fit(f, rows, b):
    def residuals(b):
        return [y - f(b, x) for y, x in rows]

    def jacobian(b):
        cols = []
        for i in range(len(b)):
            h = 1e-6 * max(abs(b[i]), 1e-8)
            up, down = b[:], b[:]
            up[i] += h
            down[i] -= h
            cols.append([(f(up, x) - f(down, x)) / (2 * h) for _, x in rows])
        return cols

    def ssr(b):
        return sum(e * e for e in residuals(b))

    lam = 1e-3
    for _ in range(500):
        e = residuals(b)
        j = jacobian(b)
        k = len(b)
        a = [[sum(p * q for p, q in zip(j[r], j[c])) for c in range(k)] for r in range(k)]
        g = [sum(p * q for p, q in zip(j[r], e)) for r in range(k)]
        s0 = ssr(b)
        while True:
            damped = [[a[r][c] * (1 + lam if r == c else 1) for c in range(k)] for r in range(k)]
            step = solve(damped, g)
            trial = [bi + si for bi, si in zip(b, step)]
            if ssr(trial) <= s0:
                lam /= 10
                break
            lam *= 10
            if lam > 1e20:
                return b, jacobian(b)
        done = max(abs(s) / max(abs(bi), 1e-30) for s, bi in zip(step, b)) < 1e-13
        b = trial
        if done:
            break
    return b, jacobian(b)


def check(name):
    model, certified, certified_ssr, rows = read_fixture(os.path.join(HERE, name + ".txt"))
    f = model_function(model)
    b, j = fit(f, rows, [c[0] * 1.01 for c in certified])
    e = [y - f(b, x) for y, x in rows]
    ssr = sum(v * v for v in e)
    k = len(b)
    a = [[sum(p * q for p, q in zip(j[r], j[c])) for c in range(k)] for r in range(k)]
    v = inverse(a)
    s2 = ssr / (len(rows) - k)
    se = [math.sqrt(s2 * v[i][i]) for i in range(k)]
    ok = abs(ssr - certified_ssr) <= 1e-8 * certified_ssr
    for i in range(k):
        for got, want in ((b[i], certified[i][0]), (se[i], certified[i][1])):
            ok = ok and abs(got - want) <= 1e-6 * abs(want)
        print("%s b%d %.10e (%.10e)  se %.10e (%.10e)" % (name, i + 1, b[i], certified[i][0], se[i], certified[i][1]))
    print("%s ssr %.10e (%.10e) %s" % (name, ssr, certified_ssr, "ok" if ok else "MISMATCH"))
    return ok


if __name__ == "__main__":
    names = sorted(n[:-4] for n in os.listdir(HERE) if n.endswith(".txt"))
    sys.exit(0 if all([check(n) for n in names]) else 1)
