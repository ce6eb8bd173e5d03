# Seconds per statsmodels Logit(y, x).fit() of an n x k problem like the one
# of logit_bench.cpp (a constant and k - 1 standard normal columns, y drawn
# from the logistic model): the median of three fits, printed alone.
# Usage: python3 logit_statsmodels.py N K
import sys
import time

import numpy as np
import statsmodels.api as sm

n, k = int(sys.argv[1]), int(sys.argv[2])
rng = np.random.default_rng(23)
x = np.column_stack([np.ones(n), rng.standard_normal((n, k - 1))])
beta = np.array([0.2] + [0.1 * j * (1 if j % 2 == 1 else -1) for j in range(1, k)])
y = (rng.uniform(size=n) < 1.0 / (1.0 + np.exp(-x @ beta))).astype(float)
times = []
for _ in range(3):
    start = time.perf_counter()
    sm.Logit(y, x).fit(disp=0)
    times.append(time.perf_counter() - start)
print(sorted(times)[1])
