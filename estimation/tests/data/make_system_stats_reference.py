#!/usr/bin/env python3
"""Reference statistics of a two-equation System, in exact rational arithmetic.

The data are integer formulas of the trend t = 0..29 (an annual page 1971-2000)
that the command language evaluates the same way:
  x = @mod(7t + 3, 11), z = @mod(5t^2 + 2, 13)
  y = 2 + x/2 + @mod(3t, 5) - 2                         (all 30 years)
  w = 1 + z - x/4 + @mod(t^2, 7) - 3, NA before 1981 and in 1991
Each equation is fitted by ordinary least squares (normal equations solved
with fractions), equation 1 Y = C(1) + C(2)*X and equation 2
W = C(3) + C(4)*X + C(5)*Z over the 19 years W has. At those coefficients:
  SSR, T, n, mean and S.D. of the dependent, R-squared 1 - SSR/TSS, adjusted
  R-squared 1 - (SSR/(T-n)) / (TSS/(T-1)), S.E. sqrt(SSR/(T-n)),
  Durbin-Watson D*T/(SSR*l) with D the squared differences of residuals of
  consecutive years both in the sample and l one plus their count (with no
  gap, l = T and this is the textbook D/SSR),
  sigma_ij = sum over the common years of e_i e_j / max(T_i, T_j).
Writes system_stats_reference.csv beside this script: name,equation,value.
"""
import math
import os
from fractions import Fraction as F

HERE = os.path.dirname(os.path.abspath(__file__))
YEARS = range(30)


def x(t): return F((7 * t + 3) % 11)
def z(t): return F((5 * t * t + 2) % 13)
def y(t): return 2 + x(t) / 2 + (3 * t) % 5 - 2
def w(t): return None if t < 10 or t == 20 else 1 + z(t) - x(t) / 4 + (t * t) % 7 - 3


def solve(a, b):
    """Gauss-Jordan elimination on fractions."""
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = next(r for r in range(c, n) if m[r][c] != 0)
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c and m[r][c] != 0:
                f = m[r][c] / m[c][c]
                m[r] = [u - f * v for u, v in zip(m[r], m[c])]
    return [m[i][n] / m[i][i] for i in range(n)]


def ols(obs, dep, regs):
    k = len(regs)
    a = [[sum(regs[i](t) * regs[j](t) for t in obs) for j in range(k)] for i in range(k)]
    b = [sum(regs[i](t) * dep(t) for t in obs) for i in range(k)]
    return solve(a, b)


def stats(obs, dep, regs, beta):
    e = {t: dep(t) - sum(c * r(t) for c, r in zip(beta, regs)) for t in obs}
    T, n = len(obs), len(regs)
    ssr = sum(v * v for v in e.values())
    sy = sum(dep(t) for t in obs)
    mean = sy / T
    tss = sum(dep(t) ** 2 for t in obs) - mean * sy
    pairs = [(t - 1, t) for t in obs if t - 1 in e]
    d = sum((e[b] - e[a]) ** 2 for a, b in pairs)
    return e, {
        "ssr": ssr, "obs": T, "coefs": n, "mean": mean,
        "sd": math.sqrt(tss / (T - 1)), "r2": 1 - ssr / tss,
        "adjr2": 1 - (ssr / (T - n)) / (tss / (T - 1)), "se": math.sqrt(ssr / (T - n)),
        "dw": d * T / (ssr * (1 + len(pairs))),
    }


def main():
    obs1 = list(YEARS)
    obs2 = [t for t in YEARS if w(t) is not None]
    one = lambda t: F(1)
    eqs = [(obs1, y, [one, x]), (obs2, w, [one, x, z])]
    rows, residuals = [], []
    k = 0
    for i, (obs, dep, regs) in enumerate(eqs):
        beta = ols(obs, dep, regs)
        for c in beta:
            k += 1
            rows.append(("C(%d)" % k, i, float(c)))
        e, s = stats(obs, dep, regs, beta)
        residuals.append((obs, e))
        rows += [(name, i, float(v)) for name, v in s.items()]
    for i in range(2):
        for j in range(i, 2):
            common = set(residuals[i][1]) & set(residuals[j][1])
            s = sum(residuals[i][1][t] * residuals[j][1][t] for t in common)
            rows.append(("sigma%d%d" % (i + 1, j + 1), 0, float(s / max(len(residuals[i][0]), len(residuals[j][0])))))
    with open(os.path.join(HERE, "system_stats_reference.csv"), "w") as out:
        out.write("name,equation,value\n")
        for name, eq, v in rows:
            out.write("%s,%d,%r\n" % (name, eq, v))


if __name__ == "__main__":
    main()
