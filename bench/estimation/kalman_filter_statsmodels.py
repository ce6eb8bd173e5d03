# The log likelihood of the local level (signal variance 15099, level
# variance 1469.1) with an exact diffuse level through statsmodels'
# UnobservedComponents on the n doubles of a file: prints the median seconds
# of three loglike calls, the log likelihood and the bytes the first call
# added to the process's peak memory.
# Usage: python3 kalman_filter_statsmodels.py FILE N
import sys
import time

import numpy as np
from statsmodels.tsa.statespace.structural import UnobservedComponents


def peak():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM"):
                return int(line.split()[1]) * 1024
    return 0


y = np.fromfile(sys.argv[1], dtype=np.float64, count=int(sys.argv[2]))
model = UnobservedComponents(y, "llevel")
model.ssm.initialize_diffuse()
params = np.array([15099.0, 1469.1])
before = peak()
logl = model.loglike(params)
grown = peak() - before
times = []
for _ in range(3):
    start = time.perf_counter()
    model.loglike(params)
    times.append(time.perf_counter() - start)
print(sorted(times)[1], repr(float(logl)), grown)
