#!/usr/bin/python3
"""Writes ../_logl_statsmodels_reference.prg: a second opinion on the normal
regression of the likelihood-object programs from statsmodels 0.13
(Debian python3-statsmodels), GenericLikelihoodModel maximised by Newton's
method with its numeric Hessian's standard errors. The data are those of
../_logl_reference.prg (written by make_logl_reference.R), read from its
fill lines. Scalars: ref_sm_b<i> (c(1), c(2), the variance), ref_sm_se<i>
and ref_sm_ll. Run from this folder with Debian's python3."""
import os
import re

import numpy as np
from statsmodels.base.model import GenericLikelihoodModel

HERE = os.path.dirname(os.path.abspath(__file__))


def series(text, name):
    match = re.search(r"^v_%s\.fill (.*)$" % name, text, re.MULTILINE)
    return np.array([float(v) for v in match.group(1).split(",")])


class NormalRegression(GenericLikelihoodModel):
    def loglikeobs(self, params):
        b1, b2, v = params
        res = self.endog - b1 - b2 * self.exog[:, 0]
        return -0.5 * np.log(2 * np.pi) - 0.5 * res ** 2 / v - 0.5 * np.log(v)


def main():
    with open(os.path.join(HERE, "..", "_logl_reference.prg")) as f:
        text = f.read()
    x = series(text, "x")
    y = series(text, "y")
    model = NormalRegression(y, x[:, None])
    fit = model.fit(start_params=np.array([0.0, 0.0, 1.0]), method="newton", maxiter=200, tol=1e-12, disp=False)
    lines = ["' The normal regression by statsmodels GenericLikelihoodModel, written by",
             "' data/make_logl_statsmodels.py from the data of _logl_reference."]
    for i in range(3):
        lines.append("scalar ref_sm_b%d = %.17g" % (i + 1, fit.params[i]))
        lines.append("scalar ref_sm_se%d = %.17g" % (i + 1, fit.bse[i]))
    lines.append("scalar ref_sm_ll = %.17g" % fit.llf)
    with open(os.path.join(HERE, "..", "_logl_statsmodels_reference.prg"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
