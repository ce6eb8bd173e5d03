#!/usr/bin/python3
"""Reference values for the statistics @-functions of the command language,
written as a C++ table.

The page has 8 quarterly observations from 1990q1; X, Y and F are series
(NA written as nan), MX a 4 x 2 matrix, P and Q two vectors. Descriptive
statistics drop NA; VAR and STDEVP divide by n, VARS and STDEV by n - 1;
skewness and kurtosis are the divisor-n moment ratios m3 / m2^1.5 and
m4 / m2^2 (not less 3). Covariances of two series use the observations
where both have values. The forecast measures take the first series as
the actual a and the second as the forecast f: RMSE sqrt(mean e^2), MAE
mean |e|, MAPE 100 mean |a / f - 1|, Theil sqrt(sum e^2) / (sqrt(sum a^2)
+ sqrt(sum f^2)), with e = a - f.

Quantiles: the i-th of n ordered values sits at the plotting position
(i - a) / b; the quantile at q is read at e = b q + a, NA when e < 1 or
e > n, else interpolated between the neighbours of e. Methods 0 Rankit
(0.5, n), 1 ordinary (0, n), 2 van der Waerden (0, n + 1), 3 Blom
(0.375, n + 0.25), 4 Tukey (1/3, n + 1/3), 5 Gumbel (1, n - 1). These are
computed from that rule and, where numpy has the same rule, checked
against numpy.quantile.

Run: /usr/bin/python3 statistics_functions_reference.py > statistics_functions_reference.inc
"""
import math

import numpy as np

NA = float("nan")
X = np.array([2.5, 1.0, 4.0, NA, 3.5, 6.0, 2.0, 5.5])
Y = np.array([1.0, 2.0, 3.5, 4.0, NA, 5.0, 2.5, 6.5])
F = np.array([2.0, 1.5, 3.5, 4.5, 3.0, 5.0, 2.5, 5.0])
MX = np.array([[1.0, 2.0], [3.0, 1.0], [4.0, 6.0], [2.0, 5.0]])
P = np.array([1.0, 4.0, 2.0, 8.0, 5.0])
Q = np.array([2.0, 3.0, 1.0, 7.0, 4.0])


def lag(s, k):
    """s read at t + k (NA outside the page)."""
    out = np.full(len(s), NA)
    for t in range(len(s)):
        if 0 <= t + k < len(s):
            out[t] = s[t + k]
    return out


def described(v):
    v = v[~np.isnan(v)]
    n = len(v)
    m = v.mean()
    d = v - m
    m2 = np.mean(d ** 2)
    return {
        "obs": n, "sum": v.sum(), "sumsq": np.sum(v * v), "mean": m,
        "var": m2, "varp": m2, "vars": np.var(v, ddof=1), "stdevp": math.sqrt(m2),
        "stdev": np.std(v, ddof=1), "stdevs": np.std(v, ddof=1),
        "skew": np.mean(d ** 3) / m2 ** 1.5, "kurt": np.mean(d ** 4) / m2 ** 2,
        "min": v.min(), "max": v.max(), "median": np.median(v), "prod": np.prod(v),
        "gmean": math.exp(np.mean(np.log(v))), "hmean": n / np.sum(1 / v),
    }


rows = []
def num(text, value):
    rows.append('    {"%s", %r},' % (text.replace('"', '\\"'), float(value)))


for name, value in described(X).items():
    num("@%s(x)" % name, value)
num("@nas(x)", 1)
for name in ("mean", "vars", "skew", "median"):
    num("@%s(x(-1))" % name, described(lag(X, -1))[name])
    num("@%s(y(1))" % name, described(lag(Y, 1))[name])
for name in ("mean", "stdev", "kurt", "median", "prod", "sumsq"):
    num("@%s(mx)" % name, described(MX.reshape(-1))[name])


def pair(a, b):
    keep = ~np.isnan(a) & ~np.isnan(b)
    return a[keep], b[keep]


def cov(a, b, ddof):
    a, b = pair(a, b)
    return np.cov(a, b, ddof=ddof)[0, 1]


def cor(a, b):
    a, b = pair(a, b)
    return np.corrcoef(a, b)[0, 1]


num("@cov(x, y)", cov(X, Y, 0))
num("@covp(x, y)", cov(X, Y, 0))
num("@covs(x, y)", cov(X, Y, 1))
num("@cor(x, y)", cor(X, Y))
num("@cov(x(-1), y)", cov(lag(X, -1), Y, 0))
num("@cor(x, y(1))", cor(X, lag(Y, 1)))
num("@cov(p, q)", np.cov(P, Q, ddof=0)[0, 1])
num("@covs(p, q)", np.cov(P, Q, ddof=1)[0, 1])
num("@cor(p, q)", np.corrcoef(P, Q)[0, 1])


def accuracy(a, f):
    a, f = pair(a, f)
    e = a - f
    return {
        "rmse": math.sqrt(np.mean(e * e)), "mae": np.mean(np.abs(e)),
        "mape": 100 * np.mean(np.abs(a / f - 1)),
        "theil": math.sqrt(np.sum(e * e)) / (math.sqrt(np.sum(a * a)) + math.sqrt(np.sum(f * f))),
    }


for name, value in accuracy(Y, F).items():
    num("@%s(y, f)" % name, value)
for name, value in accuracy(Y[:4], F[:4]).items():
    num('@%s(y, f, "1990q1 1990q4")' % name, value)
for name, value in accuracy(Y, lag(F, -1)).items():
    num("@%s(y, f(-1))" % name, value)


def groupmat(cols, ddof, corr):
    keep = np.all(~np.isnan(np.column_stack(cols)), axis=1)
    data = np.column_stack([c[keep] for c in cols])
    if corr:
        return np.corrcoef(data, rowvar=False)
    return np.cov(data, rowvar=False, ddof=ddof)


mats = []
def mat(text, a):
    a = np.atleast_2d(a)
    mats.append('    {"%s", %d, %d, {%s}},' % (text, a.shape[0], a.shape[1],
                                              ", ".join(repr(float(x)) for x in a.reshape(-1))))


mat("@cov(g)", groupmat([X, Y], 0, False))
mat("@covs(g)", groupmat([X, Y], 1, False))
mat("@cor(g)", groupmat([X, Y], 0, True))
mat("@cov(mx)", np.cov(MX, rowvar=False, ddof=0))
mat("@covs(mx)", np.cov(MX, rowvar=False, ddof=1))
mat("@cor(mx)", np.corrcoef(MX, rowvar=False))


PLOTTING = {0: (0.5, 0), 1: (0.0, 0), 2: (0.0, 1), 3: (0.375, 0.25), 4: (1 / 3, 1 / 3), 5: (1.0, -1)}


def quantile(values, q, method):
    v = sorted(values)
    n = len(v)
    a, c = PLOTTING[method]
    e = (n + c) * q + a
    if e < 1 or e > n:
        return NA
    k = int(math.floor(e))
    f = e - k
    if f == 0:
        return v[k - 1]
    return v[k - 1] * (1 - f) + v[k] * f


# numpy's rules with the same plotting positions, as a second method.
NUMPY = {1: "interpolated_inverted_cdf", 2: "weibull", 3: "normal_unbiased", 4: "median_unbiased", 5: "linear"}
Q5 = [2.0, 7.0, 1.0, 8.0, 3.0]
Q6 = [2.0, 7.0, 1.0, 8.0, 3.0, 9.0]
PROBS = [0.0, 0.1, 0.25, 0.5, 0.9, 1.0]
quantiles = []
for values, name in ((Q5, "q5"), (Q6, "q6")):
    for method in range(6):
        for q in PROBS:
            r = quantile(values, q, method)
            if method in NUMPY and not math.isnan(r) and method != 1:
                assert abs(r - np.quantile(values, q, method=NUMPY[method])) < 1e-12, (name, method, q)
            quantiles.append('    {"%s", %r, %d, %r},' % (name, q, method, float(r)))

print("// Generated by statistics_functions_reference.py; do not edit.")
print("// clang-format off")
print("const NumberRow kNumberRows[] = {")
print("\n".join(rows))
print("};")
print("const MatrixRow kMatrixRows[] = {")
print("\n".join(mats))
print("};")
print("const QuantileRow kQuantileRows[] = {")
print("\n".join(quantiles).replace("nan", "NA"))
print("};")
print("// clang-format on")
