#!/usr/bin/python3
"""Writes vratio_reference.txt: a random walk with drift of 120 levels (all
positive) and its variance ratio tests for the periods 2, 5 and 10, computed
with numpy from the published formulas of the overlapping variance ratio
test (bias-corrected and plain divisors, homoskedastic and
heteroskedasticity-robust standard errors) and the joint tests (maximum |z|
with the studentized maximum modulus probability 1 - (1 - p)^m, and the Wald
statistic d' C^-1 d with its chi-square probability, from scipy).

Needs numpy and scipy (Debian's python3-numpy and python3-scipy).

Lines: "x v1 ... vn", then per case "case NAME FLAGS" followed by one line
"q VR SE z prob" per period and "joint maxabsz maxprob wald waldprob" (NA
where the case has no Wald test).
"""
import numpy as np
from scipy import stats

rng = np.random.default_rng(170)
steps = 0.05 + rng.standard_normal(119) * np.where(np.arange(119) < 60, 0.6, 1.4)
x = np.concatenate([[50.0], 50.0 + np.cumsum(steps)])
periods = [2, 5, 10]

LEVEL, EXP, DEMEAN, UNBIASED, ROBUST = 1, 2, 4, 8, 16


def case(values, flags):
    if flags & (LEVEL | EXP):
        y = np.log(values) if flags & EXP else values
        d = np.diff(y)
        qsum = lambda q: y[q:] - y[:-q]
    else:
        d = values.copy()
        qsum = lambda q: np.convolve(values, np.ones(q), mode="valid")
    n = len(d)
    mu = d.mean() if flags & DEMEAN else 0.0
    e = d - mu
    ss = (e ** 2).sum()
    var1 = ss / (n - 1) if (flags & DEMEAN and flags & UNBIASED) else ss / n
    rows = []
    for q in periods:
        v = qsum(q) - q * mu
        nq = len(v)
        if not flags & UNBIASED:
            m = q * n
        elif flags & DEMEAN:
            m = q * nq * (1 - q / n)
        else:
            m = q * nq
        vr = (v ** 2).sum() / m / var1
        if flags & ROBUST:
            e2 = e ** 2
            delta = np.array([(e2[j:] * e2[:-j]).sum() for j in range(1, q)]) / ss ** 2
            weights = (2 * (q - np.arange(1, q)) / q) ** 2
            se = np.sqrt((weights * delta).sum())
        else:
            se = np.sqrt(2 * (2 * q - 1) * (q - 1) / (3 * q * n))
        z = (vr - 1) / se
        rows.append((q, vr, se, z, 2 * stats.norm.sf(abs(z))))
    zs = np.array([r[3] for r in rows])
    best = int(np.argmax(np.abs(zs)))
    maxprob = 1 - (1 - rows[best][4]) ** len(rows)
    if flags & ROBUST:
        wald = waldprob = float("nan")
    else:
        k = len(periods)
        c = np.empty((k, k))
        for i in range(k):
            for j in range(k):
                qi, qj = max(periods[i], periods[j]), min(periods[i], periods[j])
                c[i, j] = 2 * (3 * qi - qj - 1) * (qj - 1) / (3 * qi * n)
        dvr = np.array([r[1] - 1 for r in rows])
        wald = float(dvr @ np.linalg.solve(c, dvr))
        waldprob = float(stats.chi2.sf(wald, k))
    return rows, (abs(zs[best]), maxprob, wald, waldprob)


cases = [
    ("level_demean_unbiased_robust", LEVEL | DEMEAN | UNBIASED | ROBUST, x),
    ("level_demean_unbiased_iid", LEVEL | DEMEAN | UNBIASED, x),
    ("level_biased_nomean_iid", LEVEL, x),
    ("exp_demean_biased_robust", EXP | DEMEAN | ROBUST, x),
    ("innov_demean_unbiased_iid", DEMEAN | UNBIASED, np.diff(x)),
]
with open("vratio_reference.txt", "w") as f:
    f.write("x " + " ".join(repr(float(v)) for v in x) + "\n")
    for name, flags, values in cases:
        rows, joint = case(values, flags)
        f.write(f"case {name} {flags}\n")
        for r in rows:
            f.write(" ".join(repr(float(v)) for v in r) + "\n")
        f.write("joint " + " ".join("NA" if np.isnan(v) else repr(float(v)) for v in joint) + "\n")
