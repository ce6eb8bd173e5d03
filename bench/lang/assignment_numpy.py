#!/usr/bin/env python3
"""Seconds per evaluation of y = log(x1) * x2 + x3(-1) over N observations in
numpy, on data like that of assignment_bench.cpp: the median of three runs,
printed alone. Exits with 1 when numpy is missing.

Usage: assignment_numpy.py N
"""

import sys
import time

try:
    import numpy as np
except ImportError:
    sys.exit(1)


def main():
    n = int(sys.argv[1])
    i = np.arange(n, dtype=float)
    x1 = 1.5 + 1e-6 * i
    x2 = 0.25 + 1e-6 * i
    x3 = -2.0 + 1e-6 * i
    y = np.empty(n)
    times = []
    for _ in range(3):
        start = time.perf_counter()
        y[0] = np.nan
        np.multiply(np.log(x1[1:]), x2[1:], out=y[1:])
        y[1:] += x3[:-1]
        times.append(time.perf_counter() - start)
    print(sorted(times)[1])


if __name__ == "__main__":
    main()
