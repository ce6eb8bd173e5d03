#!/usr/bin/env python3
"""numpy's mean, var and median of the ten million values desc_stats_bench.cpp uses.

Run with a Python that has numpy; prints milliseconds per call, best of five.
"""
import time

import numpy as np

N = 10_000_000
MASK = (1 << 64) - 1


def values():
    s = 12345
    # numpy has no scan for the LCG, so it is stepped in Python once.
    out = np.empty(N)
    for i in range(N):
        s = (s * 6364136223846793005 + 1442695040888963407) & MASK
        out[i] = (s >> 11) * (1.0 / 9007199254740992.0) * 1000.0
    return out


def best(f, x):
    times = []
    for _ in range(5):
        t = time.perf_counter()
        f(x)
        times.append(time.perf_counter() - t)
    return min(times) * 1000


if __name__ == "__main__":
    x = values()
    for name, f in (("mean", np.mean), ("var", np.var), ("median", np.median)):
        print(f"{name}: {best(f, x):.1f} ms")
