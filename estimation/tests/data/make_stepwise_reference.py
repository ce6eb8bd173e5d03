#!/usr/bin/env python3
"""Writes ../programs/_stepwise_reference.prg: 40 observations of Y and six
candidate regressors X1..X6 (a fixed linear congruential stream, Y driven by
X1, X2 and weakly X3), and the regressors each stepwise search chooses, as
strings of names in the order of choice. Run from this folder:
    python3 make_stepwise_reference.py

Plain Python (no packages). Every decision is made from explicit
least-squares fits (normal equations by Gauss-Jordan), not from sweeps:
  - forward steps add the candidate with the largest fall in the sum of
    squared residuals, if its t^2 = df (SSR_before - SSR_after) / SSR_after,
    df = n - (number of search regressors after the step), reaches the
    squared two-sided Student t critical value of FTOL (the p-value test);
  - stepwise removals drop the chosen regressor with the smallest rise in
    SSR when its t^2 = df (SSR_without - SSR) / SSR falls below the critical
    value of BTOL, with SSR and df of the addition before;
  - backward steps start from all candidates and drop the one with the
    smallest rise while its t^2 (df = n - regressors in the model) is below
    the critical value;
  - a weighted search makes every fit on the rows scaled by the root of
    the weight;
  - the combinatorial choice is the subset of the size with the smallest SSR
    over all subsets (brute force); swapwise is checked against it.
The t quantile is found by bisection on the distribution function, the
regularized incomplete beta function (continued fraction).
"""

import itertools
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
N = 40


def stream(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2147483648
        yield state / 2147483648.0


def normals(seed, n):
    u = stream(seed)
    out = []
    while len(out) < n:
        a, b = next(u), next(u)
        out.append(math.sqrt(-2.0 * math.log(max(a, 1e-12))) * math.cos(2.0 * math.pi * b))
    return out


def data():
    z = [normals(11 + j, N) for j in range(8)]
    x = {}
    x["X1"] = [round(v, 3) for v in z[0]]
    x["X2"] = [round(0.5 * a + b, 3) for a, b in zip(z[0], z[1])]
    x["X3"] = [round(v, 3) for v in z[2]]
    x["X4"] = [round(0.3 * a + v, 3) for a, v in zip(z[1], z[3])]
    x["X5"] = [round(v, 3) for v in z[4]]
    x["X6"] = [round(0.4 * a + v, 3) for a, v in zip(z[2], z[5])]
    y = [round(1.0 + 2.0 * a - 1.5 * b + 0.45 * c + 1.2 * e, 3)
         for a, b, c, e in zip(x["X1"], x["X2"], x["X3"], z[6])]
    # A noisy proxy of the signal: it enters first and leaves once X1 and
    # X2 are in.
    x["X7"] = [round(a - 0.75 * b + 1.0 * v, 3) for a, b, v in zip(x["X1"], x["X2"], z[7])]
    return y, x


def ssr(y, columns):
    k = len(columns)
    if k == 0:
        return sum(v * v for v in y)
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
    return sum((v - sum(bj * col[t] for bj, col in zip(b, columns))) ** 2 for t, v in enumerate(y))


def betacf(a, b, x):
    tiny = 1e-300
    c, d = 1.0, 1.0 - (a + b) * x / (a + 1.0)
    d = 1.0 / (d if abs(d) > tiny else tiny)
    h = d
    for m in range(1, 300):
        m2 = 2 * m
        aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2))
        d = 1.0 / (1.0 + aa * d if abs(1.0 + aa * d) > tiny else tiny)
        c = 1.0 + aa / c
        c = c if abs(c) > tiny else tiny
        h *= d * c
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1))
        d = 1.0 / (1.0 + aa * d if abs(1.0 + aa * d) > tiny else tiny)
        c = 1.0 + aa / c
        c = c if abs(c) > tiny else tiny
        h *= d * c
        if abs(d * c - 1.0) < 1e-16:
            break
    return h


def t_cdf(t, nu):
    x = nu / (nu + t * t)
    lbt = math.lgamma((nu + 1) / 2.0) - math.lgamma(nu / 2.0) - math.lgamma(0.5) + (nu / 2.0) * math.log(x) + 0.5 * math.log(1 - x)
    if x < (nu / 2.0 + 1.0) / (nu / 2.0 + 2.5):
        tail = 0.5 * math.exp(lbt) * betacf(nu / 2.0, 0.5, x) / (nu / 2.0)
    else:
        tail = 0.5 * (1.0 - math.exp(lbt) * betacf(0.5, nu / 2.0, 1 - x) / 0.5)
    return 1.0 - tail if t > 0 else tail


def critical_squared(p, df):
    lo, hi = 0.0, 100.0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if 2.0 * (1.0 - t_cdf(mid, df)) > p:
            lo = mid
        else:
            hi = mid
    return lo * lo


def forward(y, x, names, always, ftol, btol, stepwise):
    model, steps = [], []
    base = [always]
    while True:
        current = ssr(y, base + [x[v] for v in model])
        options = [(current - ssr(y, base + [x[v] for v in model + [c]]), c) for c in names if c not in model]
        if not options:
            break
        gain, best = max(options, key=lambda o: (o[0], -names.index(o[1])))
        after = current - gain
        df = N - (len(model) + 1)
        if after <= 0 or critical_squared(ftol, df) * after > df * gain:
            break
        model.append(best)
        steps.append("+" + best)
        while stepwise and model:
            losses = [(ssr(y, base + [x[v] for v in model if v != c]) - after, c) for c in model]
            loss, worst = min(losses, key=lambda o: o[0])
            if not critical_squared(btol, df) * after > df * loss:
                break
            model.remove(worst)
            steps.append("-" + worst)
    return model, steps


def backward(y, x, names, always, btol):
    model, steps = list(names), []
    base = [always]
    while model:
        current = ssr(y, base + [x[v] for v in model])
        losses = [(ssr(y, base + [x[v] for v in model if v != c]) - current, c) for c in model]
        loss, worst = min(losses, key=lambda o: o[0])
        df = N - len(model)
        if not critical_squared(btol, df) * current > df * loss:
            break
        model.remove(worst)
        steps.append("-" + worst)
    return model, steps


def best_subset(y, x, names, always, p):
    return min(itertools.combinations(names, p), key=lambda s: ssr(y, [always] + [x[v] for v in s]))


def main():
    y, x = data()
    names = ["X1", "X2", "X3", "X4", "X5", "X6"]
    one = [1.0] * N
    lines = ["' Stepwise fixture of make_stepwise_reference.py (written by it): the data",
             "' as series, and each search's choice as names in the order chosen.",
             "wfcreate u %d" % N]
    for name, values in [("Y", y)] + [(n, x[n]) for n in names + ["X7"]]:
        lines.append("vector(%d) v_%s" % (N, name.lower()))
        lines.append("v_%s.fill %s" % (name.lower(), ", ".join("%g" % v for v in values)))
        lines.append("mtos(v_%s, %s)" % (name.lower(), name.lower()))
    cases = {
        "step": forward(y, x, names, one, 0.1, 0.1, True),
        "uni": forward(y, x, names, one, 0.1, 0.1, False),
        "wide": forward(y, x, names, one, 0.5, 0.5, True),
        "back": backward(y, x, names, one, 0.1),
        "drop7": forward(y, x, ["X1", "X2", "X3", "X7"], one, 0.1, 0.1, True),
        "uni7": forward(y, x, ["X1", "X2", "X3", "X7"], one, 0.1, 0.1, False),
        "back7": backward(y, x, ["X1", "X2", "X3", "X7"], one, 0.1),
    }
    for tag, (model, steps) in cases.items():
        lines.append('%%ref_%s = "%s"' % (tag, " ".join(model)))
        lines.append('%%ref_%s_steps = "%s"' % (tag, " ".join(steps)))
    # Weighted by W = 1 / (1 + X4^2): every fit on rows scaled by sqrt(W).
    w = [1.0 / (1.0 + v * v) for v in x["X4"]]
    root = [math.sqrt(v) for v in w]
    wx = {n: [a * r for a, r in zip(x[n], root)] for n in names + ["X7"]}
    wy = [a * r for a, r in zip(y, root)]
    wmodel, wsteps = forward(wy, wx, ["X1", "X2", "X3", "X5", "X7"], root, 0.1, 0.1, True)
    lines.append('%%ref_wstep = "%s"' % " ".join(wmodel))
    lines.append('%%ref_wstep_steps = "%s"' % " ".join(wsteps))
    for p in (1, 2, 3, 4):
        lines.append('%%ref_comb%d = "%s"' % (p, " ".join(sorted(best_subset(y, x, names, one, p)))))
        lines.append("scalar ref_comb%d_count = %d" % (p, math.comb(len(names), p)))
    with open(os.path.join(HERE, "..", "programs", "_stepwise_reference.prg"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
