#!/usr/bin/env python3
"""Writes ../programs/_leverage_reference.prg: the partial regression series
of the least-squares fit of Y on C, X1, X2 and X3 over the data of
make_stepwise_reference.py, as vectors of 40 observations. Run from this
folder:
    python3 make_leverage_reference.py

Plain Python (no packages), by explicit auxiliary regressions (the added
variable construction): for a regressor Xj, the horizontal series is the
residual of Xj on the other regressors and the vertical one the residual of
Y on them; for a variable Z that is not a regressor, the residual of Z on all
regressors against the residual of Y on all of them.
"""

import os

import make_stepwise_reference as data_source

HERE = os.path.dirname(os.path.abspath(__file__))


def residuals(y, columns):
    k = len(columns)
    a = [[sum(p * q for p, q in zip(columns[i], columns[j])) for j in range(k)] + [sum(p * q for p, q in zip(columns[i], y))]
         for i in range(k)]
    for c in range(k):
        p = max(range(c, k), key=lambda r: abs(a[r][c]))
        a[c], a[p] = a[p], a[c]
        d = a[c][c]
        a[c] = [v / d for v in a[c]]
        for r in range(k):
            if r != c:
                f = a[r][c]
                a[r] = [v - f * w for v, w in zip(a[r], a[c])]
    b = [a[i][k] for i in range(k)]
    return [v - sum(bj * col[t] for bj, col in zip(b, columns)) for t, v in enumerate(y)]


def main():
    y, x = data_source.data()
    one = [1.0] * len(y)
    regs = {"C": one, "X1": x["X1"], "X2": x["X2"], "X3": x["X3"]}
    out = {}
    for name in ("X1", "X3"):
        others = [col for key, col in regs.items() if key != name]
        out["h_" + name.lower()] = residuals(x[name], others)
        out["v_" + name.lower()] = residuals(y, others)
    everything = list(regs.values())
    out["h_x5"] = residuals(x["X5"], everything)
    out["v_x5"] = residuals(y, everything)
    lines = ["' Partial regression series of Y on C, X1, X2, X3 (data of",
             "' make_stepwise_reference.py), written by make_leverage_reference.py."]
    for name, values in out.items():
        lines.append("vector(%d) ref_%s" % (len(values), name))
        lines.append("ref_%s.fill %s" % (name, ", ".join("%.17g" % v for v in values)))
    with open(os.path.join(HERE, "..", "programs", "_leverage_reference.prg"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
