#!/usr/bin/python3
"""The Engle-Granger references of the equation COINT programs
(est_coint_equation.prg), from statsmodels 0.13 (Debian python3-statsmodels):
the simulated series of make_cointreg_reference.R (read back from
../programs/_cointreg_reference.prg), y on x1, x2 and a constant (and a
trend): statsmodels.tsa.stattools.adfuller on the least-squares residuals
without deterministic terms and with fixed lags gives the tau statistic,
and statsmodels.tsa.stattools.coint the tau statistic and its MacKinnon
p-value for the same lags. Also x1 on x2, two independent random walks, for p-values away from 0.
Prints the scalars the program reads (est_coint_equation.prg holds them).

Run: /usr/bin/python3 check_coint_statsmodels.py
"""
import os
import re

import numpy as np
from statsmodels.tsa.stattools import adfuller, coint

HERE = os.path.dirname(os.path.abspath(__file__))


def series(text, name):
    m = re.search(r"v_%s\.fill (.*)" % name, text)
    return np.array([float(v) for v in m.group(1).split(",")])


def main():
    with open(os.path.join(HERE, "..", "programs", "_cointreg_reference.prg")) as f:
        text = f.read()
    y, x1, x2 = series(text, "y"), series(text, "x1"), series(text, "x2")
    # The cointegrated equation of y on x1 and x2, and x1 on x2 alone, two
    # independent random walks (p-values away from 0).
    for dep, x, case in ((y, np.column_stack([x1, x2]), ""), (x1, x2[:, None], "w")):
        run(dep, x, case)


def run(y, x, case):
    for trend, name in (("c", "c"), ("ct", "ct")):
        terms = [np.ones(len(y))] + ([np.arange(len(y), dtype=float)] if trend == "ct" else [])
        z = np.column_stack([x] + terms)
        e = y - z @ np.linalg.lstsq(z, y, rcond=None)[0]
        for lags in (0, 1, 2):
            tau = adfuller(e, maxlag=lags, regression="n", autolag=None)[0]
            ctau, p, _ = coint(y, x, trend=trend, maxlag=lags, autolag=None)
            assert abs(tau - ctau) < 1e-9
            print("scalar sm%s_tau_%s_%d = %.12g" % (case, name, lags, tau))
            print("scalar sm%s_p_%s_%d = %.12g" % (case, name, lags, p))


if __name__ == "__main__":
    main()
