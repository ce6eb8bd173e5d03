#!/usr/bin/env python3
"""Reference values for the EDF test programs, from plain Python.

The EDF statistics of a sample against a fully given normal distribution,
from their textbook definitions over the ordered probabilities
z_i = F(x_(i)) (Stephens 1974):
  D+ = max(i/n - z_i), D- = max(z_i - (i-1)/n), D = max(D+, D-),
  V = D+ + D-, W2 = sum (z_i - (2i-1)/(2n))^2 + 1/(12n),
  U2 = W2 - n (mean z - 1/2)^2,
  A2 = -n - (1/n) sum (2i-1) (ln z_i + ln(1 - z_(n+1-i))),
and the normal log likelihood at given parameters, the sample mean and the
standard deviation (divisor n - 1).

The maximum-likelihood Weibull and gamma fits (location 0) of a positive
sample solve their profile equations by bisection: the Weibull shape a from
sum x^a ln x / sum x^a - 1/a = mean ln x, the scale (mean x^a)^(1/a); the
gamma shape r from ln r - digamma(r) = ln mean x - mean ln x, the scale
mean x / r.

The distributions with exact estimators, on the same positive sample, have
closed-form log likelihoods: the exponential (a = min, mu = mean - a) gives
-n (ln mu + 1), the uniform (a = min, b = max) -n ln(b - a), and the Pareto
(k = min, a = n / sum ln(x/k)) n ln a + n a ln k - (a + 1) sum ln x.

Run: python3 make_edf_references.py  (prints the values the programs check)
"""

import math

SAMPLE = [0.31, -1.2, 2.4, 0.8, 1.9, -0.4, 1.1, 3.2, 0.05, 1.7,
          2.8, -0.9, 1.4, 0.6, 2.2, 1.0, -0.2, 1.8, 0.9, 1.3]


def phi(x, mu, sigma):
    return 0.5 * math.erfc(-(x - mu) / (sigma * math.sqrt(2)))


def edf(x, mu, sigma):
    n = len(x)
    z = [phi(v, mu, sigma) for v in sorted(x)]
    dp = max((i + 1) / n - zi for i, zi in enumerate(z))
    dm = max(zi - i / n for i, zi in enumerate(z))
    w2 = sum((zi - (2 * i + 1) / (2 * n)) ** 2 for i, zi in enumerate(z)) + 1 / (12 * n)
    u2 = w2 - n * (sum(z) / n - 0.5) ** 2
    a2 = -n - sum((2 * i + 1) * (math.log(z[i]) + math.log(1 - z[n - 1 - i])) for i in range(n)) / n
    return {"D+": dp, "D-": dm, "D": max(dp, dm), "V": dp + dm, "W2": w2, "U2": u2, "A2": a2}


def loglik(x, mu, sigma):
    return sum(-0.5 * math.log(2 * math.pi) - math.log(sigma) - 0.5 * ((v - mu) / sigma) ** 2 for v in x)


POSITIVE = [1.31, 0.42, 2.4, 0.8, 1.9, 0.64, 1.1, 3.2, 0.25, 1.7,
            2.8, 0.19, 1.4, 0.6, 2.2, 1.0, 0.52, 1.8, 0.9, 1.3]


def bisect(f, lo, hi):
    for _ in range(200):
        mid = (lo + hi) / 2
        if (f(lo) < 0) == (f(mid) < 0):
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def digamma(r):
    acc = 0.0
    while r < 8:
        acc -= 1 / r
        r += 1
    inv = 1 / (r * r)
    return acc + math.log(r) - 0.5 / r - inv * (1 / 12 - inv * (1 / 120 - inv * (1 / 252 - inv / 240)))


def weibull_fit(x):
    ml = sum(math.log(v) for v in x) / len(x)
    f = lambda a: sum(v ** a * math.log(v) for v in x) / sum(v ** a for v in x) - 1 / a - ml
    a = bisect(f, 0.05, 50)
    s = (sum(v ** a for v in x) / len(x)) ** (1 / a)
    ll = sum(math.log(a / s) + (a - 1) * math.log(v / s) - (v / s) ** a for v in x)
    return s, a, ll


def gamma_fit(x):
    m = sum(x) / len(x)
    c = math.log(m) - sum(math.log(v) for v in x) / len(x)
    r = bisect(lambda r: math.log(r) - digamma(r) - c, 0.01, 1000)
    s = m / r
    ll = sum((r - 1) * math.log(v) - v / s - r * math.log(s) - math.lgamma(r) for v in x)
    return s, r, ll


if __name__ == "__main__":
    print("weibull (scale, shape, log likelihood):", weibull_fit(POSITIVE))
    print("gamma (scale, shape, log likelihood):", gamma_fit(POSITIVE))
    n = len(POSITIVE)
    low = min(POSITIVE)
    mean = sum(POSITIVE) / n
    a = n / sum(math.log(v / low) for v in POSITIVE)
    print("exponential log likelihood:", -n * (math.log(mean - low) + 1))
    print("uniform log likelihood:", -n * math.log(max(POSITIVE) - low))
    print("pareto log likelihood:",
          n * math.log(a) + n * a * math.log(low) - (a + 1) * sum(math.log(v) for v in POSITIVE))
    n = len(SAMPLE)
    mean = sum(SAMPLE) / n
    sd = math.sqrt(sum((v - mean) ** 2 for v in SAMPLE) / (n - 1))
    print("fixed normal(1, 2):", {k: round(v, 10) for k, v in edf(SAMPLE, 1.0, 2.0).items()})
    print("log likelihood at (1, 2):", loglik(SAMPLE, 1.0, 2.0))
    print("mean", mean, "sd", sd)
    print("estimated normal:", {k: round(v, 10) for k, v in edf(SAMPLE, mean, sd).items()})
    print("log likelihood at (mean, sd):", loglik(SAMPLE, mean, sd))
