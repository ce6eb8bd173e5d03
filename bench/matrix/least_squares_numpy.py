#!/usr/bin/env python3
"""Seconds per numpy.linalg.lstsq of an n x k least-squares problem like the
one of least_squares_bench.cpp (an intercept and k - 1 standard normal
columns, y from coefficients 1..k plus noise): the median of three runs,
printed alone. Exits with 1 when numpy is missing.

Usage: least_squares_numpy.py N K
"""

import sys
import time

try:
    import numpy as np
except ImportError:
    sys.exit(1)


def main():
    n, k = int(sys.argv[1]), int(sys.argv[2])
    rng = np.random.default_rng(17)
    x = np.asfortranarray(rng.standard_normal((n, k)))
    x[:, 0] = 1.0
    y = x @ np.arange(1.0, k + 1.0) + rng.standard_normal(n)
    times = []
    for _ in range(3):
        start = time.perf_counter()
        np.linalg.lstsq(x, y, rcond=None)
        times.append(time.perf_counter() - start)
    print(sorted(times)[1])


if __name__ == "__main__":
    main()
