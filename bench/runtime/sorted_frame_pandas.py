# The peer of the benchmark of a sorted group's sheet frozen to a table:
# pandas sorting a frame of four columns of 10^6 rows by its first (uniform
# draws) and writing it out as text, to_string (the printed frame) and
# to_csv with six decimals (the sheet's cells). Prints the seconds of the
# sort with to_string, those of the sort with to_csv, the rows written and
# 1 when the first column came out in order (0 otherwise).
import sys
import time

import numpy as np
import pandas as pd

n = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
draws = np.random.default_rng(5).random(n)
trend = np.arange(n, dtype=float)
frame = pd.DataFrame({"k": draws, "x1": trend, "x2": 2 * draws, "x3": -trend})
start = time.perf_counter()
printed = frame.sort_values("k", kind="stable").to_string(float_format="%.6f")
with_string = time.perf_counter() - start
start = time.perf_counter()
ordered = frame.sort_values("k", kind="stable")
written = ordered.to_csv(float_format="%.6f")
with_csv = time.perf_counter() - start
rows = written.count("\n") - 1
in_order = bool(np.all(np.diff(ordered["k"].to_numpy()) >= 0)) and printed.count("\n") == n
print(with_string, with_csv, rows, int(in_order))
