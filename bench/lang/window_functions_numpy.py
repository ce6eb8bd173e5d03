#!/usr/bin/env python3
"""Seconds per evaluation of y = @movav(x, 12) + @cumsum(x) over N
observations in numpy (pandas when it is installed: rolling(12).mean() and
cumsum()), on data like that of window_functions_bench.cpp: the median of
three runs, printed alone. Exits with 1 when numpy is missing.

Usage: window_functions_numpy.py N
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


def with_numpy(x):
    c = np.cumsum(x)
    y = np.full(len(x), np.nan)
    y[11:] = (c[11:] - np.concatenate(([0.0], c[:-12]))) / 12.0
    return y + c


def with_pandas(s):
    return s.rolling(12).mean() + s.cumsum()


def main():
    n = int(sys.argv[1])
    x = 1.5 + 1e-6 * np.arange(n, dtype=float)
    data = pd.Series(x) if pd is not None else x
    run = with_pandas if pd is not None else with_numpy
    times = []
    for _ in range(3):
        start = time.perf_counter()
        run(data)
        times.append(time.perf_counter() - start)
    print(sorted(times)[1])


if __name__ == "__main__":
    main()
