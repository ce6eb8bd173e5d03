"""Reference values for the EDF tests with estimated parameters.

Run once with Debian's python3 (numpy, scipy):
    /usr/bin/python3 make_edf_table_reference.py

Writes edf_table_reference.csv (function,a,b,c,expected,kind,tolerance)
and lilliefors_samples.csv (described at its end):

lilliefors  a = D, b = n: P(D_n > D) for the Kolmogorov statistic of a
            normal sample standardised by its own mean and standard
            deviation, simulated from seeded samples. The tolerance is the
            accuracy Dallal and Wilkinson give their approximation (a few
            per cent of the probability) plus three simulation standard
            errors.

It also prints the simulation behind the modification of the logistic A2
with only the scale estimated: for n = 10 to 100 the factor c for which
A2 (1 + c/n) has the asymptotic upper points 1.725, 2.290, 2.880, 3.685
(levels 0.10 to 0.01) of that case; the program uses the rounded mean.
"""

import numpy as np
from scipy import special, stats

rng = np.random.default_rng(20240814)
rows = []


def kolmogorov(u):
    n = u.shape[1]
    u = np.sort(u, axis=1)
    k = np.arange(1, n + 1)
    return np.maximum((k / n - u).max(axis=1), (u - (k - 1) / n).max(axis=1))


reps = 200000
for n, ds in [(10, [0.26, 0.29]), (20, [0.19, 0.21, 0.23]), (50, [0.12, 0.14]),
              (200, [0.065, 0.075])]:
    x = rng.standard_normal((reps, n))
    z = (x - x.mean(axis=1, keepdims=True)) / x.std(axis=1, ddof=1, keepdims=True)
    d = kolmogorov(special.ndtr(z))
    for value in ds:
        p = np.mean(d > value)
        se = np.sqrt(p * (1 - p) / reps)
        rows.append("lilliefors,%.17g,%d,0,%.17g,abs,%.3g" % (value, n, p, 0.04 * p + 3 * se))
        print("lilliefors n=%d D=%g p=%.5f" % (n, value, p))

# The logistic with its location given (0) and its scale estimated: the
# maximum-likelihood scale solves mean(z tanh(z/2)) = 1, z = x/s.
table = np.array([1.725, 2.290, 2.880, 3.685])
levels = np.array([0.10, 0.05, 0.025, 0.01])
factors = []
for n in [10, 20, 40, 100]:
    m = 40000
    x = rng.logistic(0.0, 1.0, (m, n))
    lo = np.full(m, 1e-3)
    hi = np.full(m, 1e3)
    for _ in range(80):
        mid = np.sqrt(lo * hi)
        z = x / mid[:, None]
        h = np.mean(z * np.tanh(z / 2), axis=1)
        lo = np.where(h > 1, mid, lo)
        hi = np.where(h > 1, hi, mid)
    s = np.sqrt(lo * hi)
    f = np.sort(special.expit(x / s[:, None]), axis=1)
    f = np.clip(f, 1e-300, 1 - 1e-16)
    k = np.arange(1, n + 1)
    a2 = -n - np.mean((2 * k - 1) * np.log(f) + (2 * n + 1 - 2 * k) * np.log(1 - f), axis=1)
    q = np.quantile(a2, 1 - levels)
    c = n * (table / q - 1)
    factors.append(c)
    print("logistic scale-only n=%d points %s c %s" % (n, np.round(q, 3), np.round(c, 3)))
print("mean c", np.mean(factors))

with open("edf_table_reference.csv", "w") as out:
    out.write("function,a,b,c,expected,kind,tolerance\n")
    out.write("\n".join(rows) + "\n")

# A few samples through the whole test: the Lilliefors D of each (the
# Kolmogorov distance of the sample from the normal with its own mean and
# standard deviation, divisor n - 1, by SciPy's kstest) and P(D_n > D) by
# simulation. lilliefors_samples.csv: n, D, p, tolerance of p, observations.
samples = [
    rng.normal(10.0, 3.0, 16),              # normal: p above 0.1
    rng.exponential(2.0, 30),               # skewed: p well below 0.1
    rng.standard_t(3, 60),                  # heavy tails
    np.exp(rng.normal(0.0, 0.3, 150)),      # above 100 observations
]
with open("lilliefors_samples.csv", "w") as out:
    out.write("n,D,p,tolerance,observations...\n")
    for x in samples:
        n = len(x)
        d = stats.kstest((x - x.mean()) / x.std(ddof=1), "norm").statistic
        sim = rng.standard_normal((200000, n))
        z = (sim - sim.mean(axis=1, keepdims=True)) / sim.std(axis=1, ddof=1, keepdims=True)
        p = np.mean(kolmogorov(special.ndtr(z)) > d)
        se = np.sqrt(p * (1 - p) / 200000)
        out.write("%d,%.17g,%.17g,%.3g,%s\n" % (n, d, p, 0.05 * p + 3 * se,
                                                 ",".join("%.17g" % v for v in x)))
        print("sample n=%d D=%.5f p=%.5f" % (n, d, p))
