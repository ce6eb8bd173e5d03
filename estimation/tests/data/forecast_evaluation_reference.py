#!/usr/bin/env python3
"""Reference values for the forecast evaluation tests.

A whole-number weight is a repeat count, so each case is evaluated by
repeating observations and applying the textbook definitions with plain
means (population standard deviations): a second method beside the
weighted cross products of the engine.
"""
import math

NA = None
ACTUAL = [2.0, 4.0, 5.0, 8.0, NA, 10.0]
FORECAST = [1.0, 5.0, 5.0, 6.0, 3.0, 7.0]
WEIGHTS = [1.0, 2.0, 0.5, 1.0, 1.0, 0.0]


def expand(weights):
    pairs = []
    for a, f, w in zip(ACTUAL, FORECAST, weights):
        if a is None or w <= 0 or w != math.floor(w):
            continue
        pairs += [(a, f)] * int(w)
    return pairs


def stats(pairs):
    n = len(pairs)
    a = [p[0] for p in pairs]
    f = [p[1] for p in pairs]
    e = [x - y for x, y in pairs]
    mean = lambda v: sum(v) / len(v)
    mse = mean([x * x for x in e])
    out = {
        "W": n,
        "rmse": math.sqrt(mse),
        "mae": mean([abs(x) for x in e]),
        "mape": 100 * mean([abs(x / y) for x, y in zip(e, a) if y != 0] + [0] * sum(1 for y in a if y == 0)),
    }
    if n > 1:
        ma, mf = mean(a), mean(f)
        sa = math.sqrt(mean([(x - ma) ** 2 for x in a]))
        sf = math.sqrt(mean([(x - mf) ** 2 for x in f]))
        r = mean([(x - ma) * (y - mf) for x, y in zip(a, f)]) / (sa * sf)
        out["theil"] = math.sqrt(mse) / (math.sqrt(mean([x * x for x in a])) + math.sqrt(mean([x * x for x in f])))
        out["bias"] = (ma - mf) ** 2 / mse
        out["variance"] = (sa - sf) ** 2 / mse
        out["covariance"] = 2 * (1 - r) * sa * sf / mse
    return out


for name, w in [("unweighted", [1.0] * 6), ("weighted", WEIGHTS)]:
    print(name, {k: repr(v) for k, v in stats(expand(w)).items()})
print("single", stats(expand([0.0, 0.0, 0.0, 1.0, 0.0, 0.0])))
