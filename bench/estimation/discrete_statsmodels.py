# Seconds per statsmodels fit of an n x k discrete-choice problem like the
# one of discrete_bench.cpp (a constant and k - 1 standard normal columns,
# the dependent drawn from the model): the median of three fits, printed
# first, then the log likelihood of the last fit.
# Usage: python3 discrete_statsmodels.py MODEL N K, MODEL one of logit,
# probit, ordered, poisson.
import sys
import time

import numpy as np
import statsmodels.api as sm
from statsmodels.miscmodels.ordinal_model import OrderedModel

model, n, k = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = np.random.default_rng(23)
x = np.column_stack([np.ones(n), rng.standard_normal((n, k - 1))])
signs = [1 if j % 2 == 1 else -1 for j in range(1, k)]
if model == "poisson":
    beta = np.array([0.2] + [0.03 * j * s for j, s in zip(range(1, k), signs)])
else:
    beta = np.array([0.2] + [0.1 * j * s for j, s in zip(range(1, k), signs)])
index = x @ beta
if model == "logit":
    y = (rng.uniform(size=n) < 1.0 / (1.0 + np.exp(-index))).astype(float)
    fit = lambda: sm.Logit(y, x).fit(disp=0)
elif model == "probit":
    y = (index + rng.standard_normal(n) > 0).astype(float)
    fit = lambda: sm.Probit(y, x).fit(disp=0)
elif model == "ordered":
    y = np.digitize(index + rng.standard_normal(n), [-1.0, 0.0, 1.0]).astype(float)
    fit = lambda: OrderedModel(y, x[:, 1:], distr="probit").fit(method="bfgs", disp=0)
elif model == "poisson":
    y = rng.poisson(np.exp(index)).astype(float)
    fit = lambda: sm.Poisson(y, x).fit(disp=0)
else:
    sys.exit(2)
times = []
for _ in range(3):
    start = time.perf_counter()
    result = fit()
    times.append(time.perf_counter() - start)
print(sorted(times)[1], result.llf)
