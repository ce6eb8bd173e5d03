"""Writes longrun_reference_statsmodels.csv: the Bartlett long-run covariance
of the raw (not demeaned) series of longrun_data.csv by statsmodels'
S_hac_simple, whose default lag is the fixed Newey-West rule
floor(4 (T / 100)^(2/9)) with weights 1 - j / (lag + 1), divided by T as
Tamrix divides. Prewhite -1 marks data taken as they are (no centring).
Run once with: /usr/bin/python3 make_longrun_reference_statsmodels.py
(Debian python3-statsmodels)."""

import csv

import numpy as np
from statsmodels.stats.sandwich_covariance import S_hac_simple, weights_bartlett

with open("longrun_data.csv") as f:
    rows = list(csv.DictReader(f))
x = np.array([[float(r["x1"]), float(r["x2"])] for r in rows])
t = x.shape[0]
lag = int(np.floor(4 * (t / 100.0) ** (2.0 / 9.0)))
s = S_hac_simple(x, nlags=lag, weights_func=weights_bartlett) / t
with open("longrun_reference_statsmodels.csv", "w") as f:
    f.write("case,series,kernel,bw,nwlag,prewhite,bandwidth,v11,v21,v22\n")
    f.write("bartlett_fixed_raw,12,bart,fixednw,*,-1,%d,%.17g,%.17g,%.17g\n" % (lag + 1, s[0, 0], s[1, 0], s[1, 1]))
