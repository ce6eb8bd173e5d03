#!/usr/bin/env python3
"""Reference values for bpf_filters.prg from the filters' published forms.

Baxter-King: the ideal band weights B_j = (sin(j b) - sin(j a)) / (pi j),
B_0 = (b - a) / pi with a = 2 pi / high and b = 2 pi / low, less their mean
over the window of 2K + 1 so that they sum to zero, applied symmetrically.
Christiano-Fitzgerald full-sample filter for a random walk: at date t the
weights B_|t-j| on the inner observations, B_0 / 2 less the sum of B_s for
s = 0 .. n-2-t on the last and minus the sum of all others on the first.
The values printed are pasted into the program.
"""
import math

x = [2.0, 3.5, 3.1, 4.8, 4.2, 6.0, 5.1, 7.3, 6.6, 8.9, 7.7, 9.4, 9.9, 11.6, 10.2, 12.8, 12.1, 14.0, 13.3, 15.9]
n = len(x)
high, low, k = 8.0, 2.0, 3
a, b = 2 * math.pi / high, 2 * math.pi / low


def band(j):
    j = abs(j)
    return (b - a) / math.pi if j == 0 else (math.sin(j * b) - math.sin(j * a)) / (math.pi * j)


w = [band(j) for j in range(k + 1)]
theta = (w[0] + 2 * sum(w[1:])) / (2 * k + 1)
w = [v - theta for v in w]
print("bk weights", " ".join("%.15g" % v for v in w))
bk = [w[0] * x[t] + sum(w[j] * (x[t + j] + x[t - j]) for j in range(1, k + 1)) for t in range(k, n - k)]
print("bk cycle from obs", k + 1, " ".join("%.15g" % v for v in bk))


def cf_weights(t):
    p = [band(t - j) for j in range(n)]
    p[n - 1] = band(0) / 2 - sum(band(s) for s in range(n - 1 - t))
    p[0] = -sum(p[1:])
    return p


for t in (0, 9, 19):
    p = cf_weights(t)
    print("cf date", t + 1, "%.15g" % sum(pj * xj for pj, xj in zip(p, x)))
