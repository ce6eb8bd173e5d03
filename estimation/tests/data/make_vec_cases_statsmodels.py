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
"sealpha" (divisor T) and "nobs". Then "rootmod_co_rN": the moduli, in
decreasing order, of numpy's eigenvalues of the companion matrix of the
levels form (var_rep) of the VECM with the constant outside, and
"rootunit_co_rN" how many of them lie within 1e-8 of 1.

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

    for rank in (1, 2):
        res = VECM(y, k_ar_diff=2, coint_rank=rank, deterministic="co").fit()
        blocks = res.var_rep  # (p + 1) x n x n
        p1, n = blocks.shape[0], blocks.shape[1]
        companion = np.zeros((n * p1, n * p1))
        companion[:n, :] = np.hstack(list(blocks))
        companion[n:, :-n] = np.eye(n * (p1 - 1))
        moduli = np.sort(np.abs(np.linalg.eigvals(companion)))[::-1]
        f.write(row("rootmod_co_r%d" % rank, moduli))
        f.write("rootunit_co_r%d,%d\n" % (rank, int(np.sum(np.abs(moduli - 1.0) < 1e-8))))
