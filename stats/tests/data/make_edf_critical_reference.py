"""Simulated upper points of the EDF statistics with estimated parameters,
a second method against which every critical-value table of the program
(stats/fitting/edf_tables.cpp) is checked row by row.

Run once with Debian's python3 (numpy, scipy):
    /usr/bin/python3 make_edf_critical_reference.py

For each class and case, seeded samples of N observations are drawn from
the distribution, the parameters of the case are estimated by maximum
likelihood (solved here independently of the program), and W2, U2 and A2
of the fitted distribution are computed; the modified statistics are those
the program compares with the table (the raw statistic for the normal, the
modified one for the extreme value, logistic and gamma). The rows hold the
empirical upper quantile at each level of the table.

Writes edf_critical_reference.csv (function,a,b,c,expected,kind,tolerance):
    function  "normal_m1", "logistic_m2", "extreme_m3", "gamma_m1", ...
    a         the statistic's row: 5 W2, 6 U2, 7 A2
    b         the upper-tail level
    c         the gamma shape (1e9 for the row of the infinite shape, which
              is simulated at shape 400); 0 for the other classes
    expected  the simulated point
    tolerance 3.5 standard errors of the empirical quantile, plus 2 %
              of the point for the distance between N and the asymptotic
              tables and for the rounding of the published points
"""

import numpy as np
from scipy import special

rng = np.random.default_rng(20240815)
N = 100
REPS = 100000
rows = []


def statistics(u):
    """W2, U2, A2 of each row of fitted probabilities u (reps x n)."""
    n = u.shape[1]
    u = np.clip(np.sort(u, axis=1), 1e-300, 1 - 1e-16)
    i = np.arange(1, n + 1)
    w2 = np.sum((u - (2 * i - 1) / (2 * n)) ** 2, axis=1) + 1 / (12 * n)
    u2 = w2 - n * (u.mean(axis=1) - 0.5) ** 2
    a2 = -n - np.mean((2 * i - 1) * (np.log(u) + np.log1p(-u[:, ::-1])), axis=1)
    return {5: w2, 6: u2, 7: a2}


def record(function, stats, levels, shape=0.0):
    for row, values in stats.items():
        values = values[np.isfinite(values)]
        m = len(values)
        for level in levels:
            q = np.quantile(values, 1 - level)
            # The density at q from the spread of nearby quantiles.
            d = min(0.004, level / 2)
            spread = (np.quantile(values, 1 - level + d) - np.quantile(values, 1 - level - d)) / (2 * d)
            se = spread * np.sqrt(level * (1 - level) / m)
            rows.append("%s,%d,%.17g,%.17g,%.17g,abs,%.3g"
                        % (function, row, level, shape, q, 3.5 * se + 0.02 * q))


def bisect(f, lo, hi, increasing, iterations=80):
    """Vectorised bisection for the root of f between lo and hi."""
    lo = np.array(lo, dtype=float)
    hi = np.array(hi, dtype=float)
    for _ in range(iterations):
        mid = 0.5 * (lo + hi)
        above = f(mid) > 0
        if increasing:
            hi = np.where(above, mid, hi)
            lo = np.where(above, lo, mid)
        else:
            lo = np.where(above, mid, lo)
            hi = np.where(above, hi, mid)
    return 0.5 * (lo + hi)


NORMAL_LEVELS = [0.25, 0.15, 0.10, 0.05, 0.025, 0.01, 0.005]
LOGISTIC_LEVELS = [0.25, 0.10, 0.05, 0.025, 0.01, 0.005]
EXTREME_LEVELS = [0.25, 0.10, 0.05, 0.025, 0.01]
GAMMA_SCALE_LEVELS = [0.10, 0.05, 0.025, 0.01]
GAMMA_SHAPE_LEVELS = [0.25, 0.10, 0.05, 0.025, 0.01, 0.005]

# Normal: mean estimated (sd 1 given); sd estimated (mean 0 given).
x = rng.standard_normal((REPS, N))
record("normal_m1", statistics(special.ndtr(x - x.mean(axis=1, keepdims=True))), NORMAL_LEVELS)
sd = np.sqrt(np.mean(x * x, axis=1, keepdims=True))
record("normal_m2", statistics(special.ndtr(x / sd)), NORMAL_LEVELS)

# Logistic, F(x) = 1/(1 + exp(-(x - mu)/s)).
x = rng.logistic(0.0, 1.0, (REPS, N))
mu = bisect(lambda m: np.mean(np.tanh((x - m[:, None]) / 2), axis=1),
            np.full(REPS, -5.0), np.full(REPS, 5.0), increasing=False)
s = bisect(lambda v: np.mean((x / v[:, None]) * np.tanh(x / v[:, None] / 2), axis=1) - 1,
           np.full(REPS, 1e-2), np.full(REPS, 1e2), increasing=False)
# Both: Newton on the two score equations from the moment estimates.
m3 = x.mean(axis=1)
s3 = x.std(axis=1) * np.sqrt(3) / np.pi
for _ in range(40):
    z = (x - m3[:, None]) / s3[:, None]
    t = np.tanh(z / 2)
    d = (1 - t * t) / 2
    f1 = np.mean(t, axis=1)
    f2 = np.mean(z * t, axis=1) - 1
    g = t + z * d
    j11 = -np.mean(d, axis=1) / s3
    j12 = -np.mean(d * z, axis=1) / s3
    j21 = -np.mean(g, axis=1) / s3
    j22 = -np.mean(g * z, axis=1) / s3
    det = j11 * j22 - j12 * j21
    m3 = m3 - (j22 * f1 - j12 * f2) / det
    s3 = s3 - (-j21 * f1 + j11 * f2) / det
z = (x - m3[:, None]) / s3[:, None]
converged = (np.abs(np.mean(np.tanh(z / 2), axis=1)) < 1e-10) & \
            (np.abs(np.mean(z * np.tanh(z / 2), axis=1) - 1) < 1e-10)
assert converged.mean() > 0.999


def logistic_modified(st, case):
    n = N
    w, u, a = st[5], st[6], st[7]
    if case == 1:
        return {5: (1.9 * n * w - 0.15) / (1.9 * n - 1), 6: (1.9 * n * u - 0.15) / (1.9 * n - 1),
                7: a + 0.15 / n}
    if case == 2:
        return {5: (0.95 * n * w - 0.45) / (0.95 * n - 1), 6: (1.6 * n * u - 0.16) / (1.6 * n - 1),
                7: a * (1 + 0.6 / n)}
    return {5: (n * w - 0.08) / (n - 1), 6: (n * u - 0.08) / (n - 1), 7: a * (1 + 0.25 / n)}


record("logistic_m1", logistic_modified(statistics(special.expit(x - mu[:, None])), 1), LOGISTIC_LEVELS)
record("logistic_m2", logistic_modified(statistics(special.expit(x / s[:, None])), 2), LOGISTIC_LEVELS)
st = statistics(special.expit(z))
st = {k: v[converged] for k, v in st.items()}
record("logistic_m3", logistic_modified(st, 3), LOGISTIC_LEVELS)

# Extreme value (maximum), F(x) = exp(-exp(-(x - mu)/b)).
x = rng.gumbel(0.0, 1.0, (REPS, N))
# Scale estimated, location 0 given: mean(z (1 - exp(-z))) = 1, z = x/b.
b2 = bisect(lambda v: np.mean((x / v[:, None]) * (1 - np.exp(-x / v[:, None])), axis=1) - 1,
            np.full(REPS, 0.05), np.full(REPS, 20.0), increasing=False)
st = statistics(np.exp(-np.exp(-x / b2[:, None])))
record("extreme_m2", {5: st[5], 6: st[6] * (1 + 0.15 / np.sqrt(N)), 7: st[7]}, EXTREME_LEVELS)
# Both: b = mean(x) - sum(x w)/sum(w), w = exp(-x/b); then mu.
xbar = x.mean(axis=1)


def gumbel_scale_equation(v):
    w = np.exp(-(x - xbar[:, None]) / v[:, None])
    return xbar - v - np.sum(x * w, axis=1) / np.sum(w, axis=1)


b3 = bisect(gumbel_scale_equation, np.full(REPS, 0.2), np.full(REPS, 5.0), increasing=False)
mu3 = -b3 * np.log(np.mean(np.exp(-x / b3[:, None]), axis=1))
st = statistics(np.exp(-np.exp(-(x - mu3[:, None]) / b3[:, None])))
factor = 1 + 0.2 / np.sqrt(N)
record("extreme_m3", {k: v * factor for k, v in st.items()}, EXTREME_LEVELS)

# Gamma with location 0: scale estimated (shape r given), shape estimated
# (scale 1 given), both.
GAMMA_REPS = 20000
for r, label in [(1, 1), (2, 2), (3, 3), (4, 4), (5, 5), (6, 6), (8, 8), (10, 10), (12, 12),
                 (15, 15), (20, 20), (400, 1e9)]:
    x = rng.gamma(r, 1.0, (GAMMA_REPS, N))
    mean = x.mean(axis=1)
    meanlog = np.log(x).mean(axis=1)
    scale = mean / r
    st = statistics(special.gammainc(r, x / scale[:, None]))
    if r == 1:
        f = {5: 1 + 0.16 / N, 6: 1 + 0.16 / N, 7: 1 + 0.6 / N}
    else:
        f = {5: 1 + 0.5 / N, 6: 1 + 0.5 / N, 7: 1 + 0.75 / N + 2.25 / N ** 2}
    record("gamma_m1", {k: v * f[k] for k, v in st.items()}, GAMMA_SCALE_LEVELS, label)
    # Shape with scale 1 given: digamma(r) = mean(ln x).
    rs = bisect(lambda v: special.digamma(v) - meanlog, np.full(GAMMA_REPS, 1e-3),
                np.full(GAMMA_REPS, 5.0 * r + 50), increasing=True)
    record("gamma_m2", statistics(special.gammainc(rs[:, None], x)), GAMMA_SHAPE_LEVELS, label)
    # Both: ln r - digamma(r) = ln(mean) - mean(ln x), scale = mean/r.
    target = np.log(mean) - meanlog
    rb = bisect(lambda v: np.log(v) - special.digamma(v) - target, np.full(GAMMA_REPS, 1e-3),
                np.full(GAMMA_REPS, 5.0 * r + 5000), increasing=False)
    sb = mean / rb
    record("gamma_m3", statistics(special.gammainc(rb[:, None], x / sb[:, None])), GAMMA_SHAPE_LEVELS,
           label)
    print("gamma shape", r, "done")

with open("edf_critical_reference.csv", "w") as out:
    out.write("function,a,b,c,expected,kind,tolerance\n")
    out.write("\n".join(rows) + "\n")
print(len(rows), "rows")
