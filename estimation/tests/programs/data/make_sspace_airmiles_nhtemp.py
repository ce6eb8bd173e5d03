#!/usr/bin/python3
# The maxima of two state-space likelihoods on R's datasets, from Debian's
# python3 statsmodels 0.13 (run with /usr/bin/python3; writes
# ../_sspace_airmiles_nhtemp_reference.prg with the data). The data files
# airmiles.csv (1937-1960) and nhtemp.csv (1912-1971) were written by R:
#   Rscript -e 'write.csv(airmiles, "airmiles.csv", row.names = FALSE);
#               write.csv(nhtemp, "nhtemp.csv", row.names = FALSE)'
#
#   airmiles  the local linear trend y = lev + e, lev = lev(-1) + slope(-1)
#             + u1, slope = slope(-1) + u2 in the variances (var e, var u1,
#             var u2): UnobservedComponents("lltrend") with exact diffuse
#             initialisation;
#   nhtemp    the AR(1) plus noise y = mu + s + e, s = phi s(-1) + u in (mu,
#             var e, phi, var u), with the stationary initialisation of s.
#
# Each maximum: BFGS, Nelder-Mead, then Newton steps on statsmodels'
# complex-step score (its Hessian by central differences of the score)
# while they raise the likelihood, until the step is at the rounding level;
# the largest score scaled by the coefficient is printed. As in
# make_sspace_reference.py the log likelihood leaves out the -ln(2 pi)/2
# that statsmodels counts for each diffuse period.
import numpy as np
from scipy.optimize import minimize
import statsmodels.api as sm
from statsmodels.tsa.statespace.mlemodel import MLEModel
from statsmodels.tools.numdiff import approx_fprime

out = []


def scalar(name, value):
    out.append("scalar %s = %.17g" % (name, value))


def data(page, first, name, values):
    word = "pagecreate" if any(line.startswith("wfcreate") for line in out) else "wfcreate"
    out.append("%s(page=%s) a %d %d" % (word, page, first, first + len(values) - 1))
    out.append("vector(%d) v_%s" % (len(values), name))
    out.append("v_%s.fill %s" % (name, ", ".join("%.17g" % v for v in values)))
    out.append("mtos(v_%s, %s)" % (name, name))
    out.append("delete v_%s" % name)


def read(name):
    return np.loadtxt(name, skiprows=1)


def maximise(model, start, admissible):
    def neg(p):
        return -model.loglike(p) if admissible(p) else 1e300

    p = minimize(neg, start, method="BFGS", options={"gtol": 1e-8}).x
    p = minimize(neg, p, method="Nelder-Mead", options={"xatol": 1e-12, "fatol": 1e-15, "maxiter": 40000}).x
    def score(q):
        return model.score(q, approx_complex_step=True)

    for _ in range(50):
        h = approx_fprime(p, score, epsilon=1e-5 * np.abs(p), centered=True)
        step = np.linalg.solve(0.5 * (h + h.T), score(p))
        if not admissible(p - step) or model.loglike(p - step) < model.loglike(p) - 1e-13:
            break
        p = p - step
        if np.max(np.abs(step) / np.abs(p)) < 1e-14:
            break
    g = model.score(p, approx_complex_step=True)
    print("largest score times coefficient: %.2e" % np.max(np.abs(g * p)))
    return p


def diffuse_ll(model, p):
    r = model.filter(p)
    d = r.filter_results.nobs_diffuse
    return r.llf - r.llf_obs[:d].sum()


out.append("' airmiles and nhtemp (R's datasets) and the maxima of a local linear")
out.append("' trend and an AR(1) plus noise, written by")
out.append("' data/make_sspace_airmiles_nhtemp.py (statsmodels): see the script.")

air = read("airmiles.csv")
data("air", 1937, "airmiles", air)
llt = sm.tsa.UnobservedComponents(air, "lltrend", use_exact_diffuse=True)
p = maximise(llt, np.var(air) * np.ones(3) / 10, lambda q: np.all(q > 0))
for i in range(3):
    scalar("ref_air_c%d" % (i + 1), p[i])
scalar("ref_air_ll", diffuse_ll(llt, p))


class ArPlusNoise(MLEModel):
    """y = mu + s + e, s = phi s(-1) + u; p = (mu, var e, phi, var u)."""

    def __init__(self, y):
        super().__init__(y, k_states=1, k_posdef=1)
        self.ssm["design"] = np.array([[1.0]])
        self.ssm["selection"] = np.array([[1.0]])
        self.ssm.initialize_stationary()

    def update(self, p, **kwargs):
        p = super().update(p, **kwargs)
        self.ssm["obs_intercept", 0, 0] = p[0]
        self.ssm["obs_cov", 0, 0] = p[1]
        self.ssm["transition", 0, 0] = p[2]
        self.ssm["state_cov", 0, 0] = p[3]

    @property
    def start_params(self):
        return np.array([50.0, 1.0, 0.5, 1.0])

    @property
    def param_names(self):
        return ["mu", "var.e", "phi", "var.u"]


nh = read("nhtemp.csv")
data("nh", 1912, "nhtemp", nh)
arn = ArPlusNoise(nh)
p = maximise(arn, arn.start_params, lambda q: q[1] > 0 and q[3] > 0 and abs(q[2]) < 1)
for i in range(4):
    scalar("ref_nh_c%d" % (i + 1), p[i])
scalar("ref_nh_ll", diffuse_ll(arn, p))

with open("../_sspace_airmiles_nhtemp_reference.prg", "w") as f:
    f.write("\n".join(out) + "\n")
