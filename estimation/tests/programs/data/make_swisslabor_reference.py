#!/usr/bin/python3
"""Writes ../_swisslabor_reference.prg: the binary, count and GLM fits of the
Swiss labour-force participation data (872 women, 1981 health survey; the
SwissLabor data of R's AER package, participation and foreign recoded 1 for
"yes") from statsmodels 0.13 (Debian python3-statsmodels), maximised by
Newton's method to a gradient of 1e-12. The regressors: C, INCOME (the log of
non-labour income), INC2 = INCOME^2, AGE, EDUCATION, YOUNGKIDS, OLDKIDS,
FOREIGN with AGE2 = AGE^2 after AGE; INCOME beside its own square makes a likelihood that is all but
flat along one direction. Fits (prefix, then _b<i> coefficients, _se<i>
standard errors from the Hessian, _ll the log likelihood):
  logit, probit  PART on the nine regressors;
  extreme        the extreme value model P(PART = 1) = exp(-exp(-x'b)), the
                 complementary log-log binomial GLM of 1 - PART with the
                 signs of its coefficients reversed;
  logit0         the logit without INC2 (the restricted fit of a test that
                 adds it);
  poisson        KIDS = YOUNGKIDS + OLDKIDS on C INCOME INC2 AGE AGE2
                 EDUCATION FOREIGN;
  fwglm          the binomial GLM (logit link) of PART on C INCOME INC2 AGE
                 EDUCATION FOREIGN with frequency weights FW = 1 + the
                 observation number modulo 3, its standard errors the
                 inverse information's as they stand (scale 1).
Run from this folder with Debian's python3."""
import os

import numpy as np
import pandas as pd
import statsmodels.api as sm

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "_swisslabor_reference.prg")


def main():
    d = pd.read_csv(os.path.join(HERE, "swisslabor.csv"))
    d["inc2"] = d.income ** 2
    d["age2"] = d.age ** 2
    d["kids"] = d.youngkids + d.oldkids
    names = ["income", "inc2", "age", "age2", "education", "youngkids", "oldkids", "foreign"]
    x = sm.add_constant(d[names]).values
    x0 = sm.add_constant(d[[n for n in names if n != "inc2"]]).values
    xc = sm.add_constant(d[["income", "inc2", "age", "age2", "education", "foreign"]]).values
    y = d.part.values
    fits = []
    newton = dict(method="newton", maxiter=200, tol=1e-12, disp=0)
    r = sm.Logit(y, x).fit(**newton)
    fits.append(("logit", r.params, r.bse, r.llf))
    r = sm.Probit(y, x).fit(**newton)
    fits.append(("probit", r.params, r.bse, r.llf))
    cloglog = sm.families.Binomial(link=sm.families.links.cloglog())
    r = sm.GLM(1 - y, x, family=cloglog).fit(method="newton", maxiter=200, tol=1e-14, scale=1.0)
    fits.append(("extreme", -r.params, r.bse, r.llf))
    r = sm.Logit(y, x0).fit(**newton)
    fits.append(("logit0", r.params, r.bse, r.llf))
    r = sm.Poisson(d.kids.values, xc).fit(**newton)
    fits.append(("poisson", r.params, r.bse, r.llf))
    fw = 1 + np.arange(1, len(d) + 1) % 3
    xw = sm.add_constant(d[["income", "inc2", "age", "education", "foreign"]]).values
    r = sm.GLM(y, xw, family=sm.families.Binomial(), freq_weights=fw).fit(tol=1e-14, scale=1.0)
    fits.append(("fwglm", r.params, r.bse, r.llf))
    with open(OUT, "w") as f:
        f.write("' Reference fits of the SwissLabor data, written by\n")
        f.write("' data/make_swisslabor_reference.py (see it for the models).\n")
        for name, b, se, ll in fits:
            for i, v in enumerate(b, 1):
                f.write("scalar ref_%s_b%d = %.17g\n" % (name, i, v))
            for i, v in enumerate(se, 1):
                f.write("scalar ref_%s_se%d = %.17g\n" % (name, i, v))
            f.write("scalar ref_%s_ll = %.17g\n" % (name, ll))


if __name__ == "__main__":
    main()
