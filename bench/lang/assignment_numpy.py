#!/usr/bin/env python3
"""Seconds per evaluation of y = log(x1) * x2 + @movav(x3, 12) over N
observations in numpy, on data like that of assignment_bench.cpp: the median
of three runs, printed alone. The moving average is pandas' rolling mean when
pandas is installed, else a cumulative-sum window in numpy. Exits with 1 when
numpy is missing.

Usage: assignment_numpy.py N
"""

import sys
import time

try:
    import numpy as np
except ImportError:
    sys.exit(1)

try:
    import pandas as pd
except ImportError:
    pd = None

WINDOW = 12


def moving_average(x):
    if pd is not None:
        return pd.Series(x).rolling(WINDOW).mean().to_numpy()
    c = np.cumsum(x)
    out = np.full(x.shape, np.nan)
    out[WINDOW - 1] = c[WINDOW - 1] / WINDOW
    out[WINDOW:] = (c[WINDOW:] - c[:-WINDOW]) / WINDOW
    return out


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
        np.multiply(np.log(x1), x2, out=y)
        y += moving_average(x3)
        times.append(time.perf_counter() - start)
    print(sorted(times)[1])


if __name__ == "__main__":
    main()
