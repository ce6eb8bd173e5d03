#!/usr/bin/env python3
"""Writes estimation/tests/programs/_pool_reference.prg: a small pool of
three members over 2001-2006 (X with one missing value in member _A), and
the descriptive statistics its DESCRIBE and MAKESTATS views must show,
computed here from the textbook formulas in plain Python:

  mean, median, maximum, minimum; standard deviation with divisor n - 1;
  skewness m3 / m2^1.5 and kurtosis m4 / m2^2 with divisor-n moments m_k;
  Jarque-Bera n / 6 (S^2 + (K - 3)^2 / 4), whose chi-square(2) upper tail
  is exp(-JB / 2) in closed form; sum and sum of squared deviations.

Sample rules: individual (every value), common (a member's observation
counts only when all listed series of that member have values there),
balanced (only observations where every member has every series).

usage: python3 make_pool_reference.py   (run from any folder)"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "programs", "_pool_reference.prg")
NA = None
IDS = ["_A", "_B", "_C"]
X = {"_A": [1.5, 2.0, NA, 4.5, 3.0, 7.0],
     "_B": [2.0, 2.5, 3.5, 1.0, 6.0, 2.5],
     "_C": [10.0, 12.5, 9.0, 11.0, 13.5, 8.0]}
Y = {"_A": [0.3, -1.2, 2.2, 0.7, 1.9, -0.4],
     "_B": [1.1, 0.9, 3.3, -2.0, 0.5, 0.8],
     "_C": [4.0, 2.5, 3.1, 5.6, 2.2, 3.0]}
SERIES = {"X": X, "Y": Y}
T = 6


def stats(v):
    n = len(v)
    s = sorted(v)
    mean = sum(v) / n
    median = s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2
    dev = [x - mean for x in v]
    m2 = sum(d * d for d in dev) / n
    m3 = sum(d ** 3 for d in dev) / n
    m4 = sum(d ** 4 for d in dev) / n
    skew = m3 / m2 ** 1.5
    kurt = m4 / m2 ** 2
    jb = n / 6 * (skew ** 2 + (kurt - 3) ** 2 / 4)
    return {"mean": mean, "median": median, "max": s[-1], "min": s[0],
            "sd": math.sqrt(sum(d * d for d in dev) / (n - 1)), "skew": skew, "kurt": kurt,
            "jb": jb, "prob": math.exp(-jb / 2), "sum": sum(v), "ssd": sum(d * d for d in dev), "obs": n}


def complete(member, t, names):
    return all(SERIES[nm][member][t] is not NA for nm in names)


def stacked(name, names, rule, demean=False):
    values = []
    members = 0
    for m in IDS:
        own = []
        for t in range(T):
            if rule == "balanced" and not all(complete(k, t, names) for k in IDS):
                continue
            if rule == "common" and not complete(m, t, names):
                continue
            x = SERIES[name][m][t]
            if x is not NA:
                own.append(x)
        if own:
            members += 1
            mu = sum(own) / len(own) if demean else 0.0
            values += [x - mu for x in own]
    out = stats(values)
    out["cross"] = members
    return out


def per_period(name, names, rule):
    out = []
    for t in range(T):
        if rule == "balanced" and not all(complete(k, t, names) for k in IDS):
            out.append((NA, NA))
            continue
        v = [SERIES[name][m][t] for m in IDS if (rule != "common" or complete(m, t, names))
             and SERIES[name][m][t] is not NA]
        mean = sum(v) / len(v)
        sd = math.sqrt(sum((x - mean) ** 2 for x in v) / (len(v) - 1))
        out.append((mean, sd))
    return out


def fmt(x):
    return "NA" if x is NA else repr(float(x))


def main():
    lines = ["' Written by estimation/tests/data/make_pool_reference.py: a pool of",
             "' three members over 2001-2006 and the statistics its views must show.",
             "wfcreate a 2001 2006",
             "pool p _a _b _c"]
    for nm, data in SERIES.items():
        for m in IDS:
            lines.append("series %s%s" % (nm.lower(), m.lower()))
            for t, x in enumerate(data[m]):
                lines.append("%s%s(%d) = %s" % (nm.lower(), m.lower(), t + 1, fmt(x)))
    keys = ["mean", "median", "max", "min", "sd", "skew", "kurt", "jb", "prob", "sum", "ssd", "obs", "cross"]
    cases = {"c": ("common", False), "i": ("individual", False), "b": ("balanced", False),
             "m": ("common", True)}
    for tag, (rule, demean) in cases.items():
        for nm in SERIES:
            s = stacked(nm, ["X", "Y"], rule, demean)
            vec = "ref_%s_%s" % (tag, nm.lower())
            lines.append("vector(%d) %s" % (len(keys), vec))
            lines.append("%s.fill %s" % (vec, ", ".join(fmt(s[k]) for k in keys)))
    for rule in ["common", "balanced"]:
        pp = per_period("X", ["X"], rule)
        for j, what in enumerate(["mean", "sd"]):
            vec = "ref_%s_%s" % (rule[0], what)
            lines.append("vector(%d) %s" % (T, vec))
            lines.append("%s.fill %s" % (vec, ", ".join(fmt(p[j]) for p in pp)))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
