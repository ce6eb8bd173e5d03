#!/usr/bin/python3
"""Writes vec_cases_macrodata.csv: statsmodels' VECM on the logs of real GDP,
consumption and investment of its macrodata (1959Q1-2009Q3), one lagged
difference, rank 1 and 2, for each deterministic case other than the
constant outside the relations (see make_johansen_statsmodels.py):
"n" none, "ci" a constant in the relations, "coli" a constant outside and a
trend in the relations, "colo" a constant and a trend outside. Rows
"beta_CASE_rN" (column by column), "detcoint" and "sedetcoint" (the
restricted term's row of the relations and its standard errors), "alpha",
"gamma" (equation i, lagged difference j, column-major), "sebeta",
"sealpha" (divisor T) and "nobs".

Run with the system Python (python3-statsmodels):
/usr/bin/python3 make_vec_cases_statsmodels.py
"""
import os

import numpy as np
import statsmodels.api as sm
from statsmodels.tsa.vector_ar.vecm import VECM

HERE = os.path.dirname(os.path.abspath(__file__))
data = sm.datasets.macrodata.load_pandas().data
y = np.log(data[["realgdp", "realcons", "realinv"]].values)


def row(name, values):
    return name + "," + ",".join(repr(float(v)) for v in np.asarray(values).flatten(order="F")) + "\n"


with open(os.path.join(HERE, "vec_cases_macrodata.csv"), "w") as f:
    for case in ("n", "ci", "coli", "colo"):
        for rank in (1, 2):
            res = VECM(y, k_ar_diff=1, coint_rank=rank, deterministic=case).fit()
            tag = "%s_r%d" % (case, rank)
            f.write(row("beta_" + tag, res.beta))
            f.write(row("alpha_" + tag, res.alpha))
            f.write(row("gamma_" + tag, res.gamma))
            f.write(row("sebeta_" + tag, res.stderr_beta))
            f.write(row("sealpha_" + tag, res.stderr_alpha))
            if case in ("ci", "coli"):
                # The restricted term's element of each relation.
                f.write(row("detcoint_" + tag, res.det_coef_coint))
                f.write(row("sedetcoint_" + tag, res.stderr_det_coef_coint))
            f.write("nobs_%s,%d\n" % (tag, res.nobs))
