#!/usr/bin/env python3
"""Reference values for smooth_methods.prg, computed without the recursion.

Single smoothing's one-step forecast written out as a weighted sum, in exact
rational numbers: yhat_t = (1-a)^t L0 + sum_j a (1-a)^(t-1-j) y_j, where L0 is
the mean of the first half of the values. The forecast after the last value
is the same sum one step on. The values printed are pasted into the program.
"""
from fractions import Fraction

y = [3, 1, 4, 1, 5, 9, 2, 6]
a = Fraction(3, 10)
m = (len(y) + 1) // 2
l0 = Fraction(sum(y[:m]), m)


def fitted(t):
    return (1 - a) ** t * l0 + sum(a * (1 - a) ** (t - 1 - j) * y[j] for j in range(t))


values = [fitted(t) for t in range(len(y) + 1)]
print(" ".join("%.15g" % float(v) for v in values))
ssr = sum((y[t] - values[t]) ** 2 for t in range(len(y)))
print("ssr %.15g" % float(ssr))
