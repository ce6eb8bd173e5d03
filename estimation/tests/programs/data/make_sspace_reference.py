#!/usr/bin/python3
# Reference numbers for the state-space programs, from Debian's python3
# statsmodels 0.13 (run with /usr/bin/python3; writes ../_sspace_reference.prg).
#
# Every model is put to statsmodels' MLEModel / UnobservedComponents with the
# same initialisation as the program: exact diffuse for the random walks,
# the stationary covariance for the AR(2). statsmodels counts -ln(2 pi)/2 for
# each diffuse step in its llf; the programs' log likelihood leaves the
# diffuse periods out (as Durbin and Koopman's -632.54 for the Nile), so
# ref_*_ll below is statsmodels' llf minus its llf_obs over the diffuse
# periods.
#
# Time index: statsmodels' smoothed_state_disturbance[:, t] drives t -> t+1;
# the programs report the disturbance of the transition into t, so theirs at
# t is statsmodels' at t-1. scaled_smoothed_estimator[:, t] is r_t (zero at
# the last observation), as the programs' @SM_R.
import numpy as np
import statsmodels.api as sm
from scipy.optimize import minimize
from statsmodels.tsa.statespace.mlemodel import MLEModel
from statsmodels.tools.numdiff import approx_fprime

nile = sm.datasets.nile.load_pandas().data["volume"].values.astype(float)
out = []


def scalar(name, value):
    out.append("scalar %s = %.17g" % (name, value))


def vector(name, values):
    out.append("vector(%d) %s" % (len(values), name))
    out.append("%s.fill %s" % (name, ", ".join("na" if np.isnan(v) else "%.17g" % v for v in values)))


def diffuse_ll(res):
    d = res.filter_results.nobs_diffuse
    return res.llf - res.llf_obs[:d].sum()


# 1. The Nile local level with exact diffuse initialisation, in the
# program's parameters c(1) = log var(e), c(2) = log var(u).
ll = sm.tsa.UnobservedComponents(nile, "llevel", use_exact_diffuse=True)


def negll(c):
    return -ll.loglike(np.exp(c))


fit = minimize(negll, np.log([15000.0, 1500.0]), method="BFGS", options={"gtol": 1e-10})
fit = minimize(negll, fit.x, method="Nelder-Mead", options={"xatol": 1e-12, "fatol": 1e-14, "maxiter": 20000})
c = fit.x
res = ll.smooth(np.exp(c))
scalar("ref_nile_c1", c[0])
scalar("ref_nile_c2", c[1])
scalar("ref_nile_ve", np.exp(c[0]))
scalar("ref_nile_vu", np.exp(c[1]))
scalar("ref_nile_ml_ll", diffuse_ll(res))
# The outer product of the numeric scores by observation at the maximum, in c.
scores = approx_fprime(c, lambda x: ll.loglikeobs(np.exp(x)), centered=True)
cov = np.linalg.inv(scores.T @ scores)
# The scores by observation at the maximum (MAKEGRADS), 1872 and 1920.
for t in (1, 49):
    for j in range(2):
        scalar("ref_nile_g%d_%d" % (t + 1, j + 1), scores[t, j])
scalar("ref_nile_se1", np.sqrt(cov[0, 0]))
scalar("ref_nile_se2", np.sqrt(cov[1, 1]))
scalar("ref_nile_final", res.filtered_state[0, -1])
scalar("ref_nile_final_rmse", np.sqrt(res.filtered_state_cov[0, 0, -1]))

# The same at Durbin and Koopman's published estimates, whole series.
fixed = ll.smooth([15099.0, 1469.1])
f = fixed.filter_results
s = fixed.smoother_results
scalar("ref_nile_fixed_ll", diffuse_ll(fixed))
vector("ref_nile_pred_state", f.predicted_state[0, :-1])
vector("ref_nile_pred_statecov", f.predicted_state_cov[0, 0, :-1])
vector("ref_nile_curr_state", f.filtered_state[0])
vector("ref_nile_curr_statecov", f.filtered_state_cov[0, 0])
vector("ref_nile_pred_err", f.forecasts_error[0])
vector("ref_nile_pred_errcov", f.forecasts_error_cov[0, 0])
vector("ref_nile_sm_state", fixed.smoothed_state[0])
vector("ref_nile_sm_statecov", fixed.smoothed_state_cov[0, 0])
vector("ref_nile_sm_r", s.scaled_smoothed_estimator[0])
vector("ref_nile_sm_n", s.scaled_smoothed_estimator_cov[0, 0])
vector("ref_nile_sm_signalerr", s.smoothed_measurement_disturbance[0])
vector("ref_nile_sm_signalerrcov", s.smoothed_measurement_disturbance_cov[0, 0])
vector("ref_nile_sm_stateerr", s.smoothed_state_disturbance[0])
vector("ref_nile_sm_stateerrcov", s.smoothed_state_disturbance_cov[0, 0])
vector("ref_nile_sm_e", s.smoothing_error[0])

# Forecasts at the published estimates: from 1871-1960, ten years ahead
# (get_forecast: the signal's mean and variance, Z P Z' + H), and the
# standardised one-step prediction errors of the whole sample.
early = sm.tsa.UnobservedComponents(nile[:90], "llevel", use_exact_diffuse=True).smooth([15099.0, 1469.1])
fc = early.get_forecast(10)
vector("ref_nile_fc", fc.predicted_mean)
vector("ref_nile_fc_se", np.sqrt(fc.var_pred_mean))
vector("ref_nile_stdresid", f.standardized_forecasts_error[0])
# Forecasts of 1961-1970 from the smoothed state at 1960 of the whole
# sample (the FORECAST option I=S): a = c + T a_s, P = T P_s T' + RQR' from
# statsmodels' smoothed_state and smoothed_state_cov, then the n-step
# recursion with no signals; the signal's variance adds H.
T1, Q1, H1 = 1.0, 1469.1, 15099.0
a, P = fixed.smoothed_state[0, 89], fixed.smoothed_state_cov[0, 0, 89]
fs_mean, fs_se, fs_state_se = [], [], []
for h in range(10):
    a, P = T1 * a, T1 * P * T1 + Q1
    fs_mean.append(a)
    fs_state_se.append(np.sqrt(P))
    fs_se.append(np.sqrt(P + H1))
vector("ref_nile_fcs", fs_mean)
vector("ref_nile_fcs_se", fs_se)
vector("ref_nile_fcs_state_se", fs_state_se)

# 2. The Nile with 1891-1900 and 1951-1960 missing, at the published
# estimates.
gappy = nile.copy()
gappy[20:30] = np.nan
gappy[80:90] = np.nan
g = sm.tsa.UnobservedComponents(gappy, "llevel", use_exact_diffuse=True).smooth([15099.0, 1469.1])
scalar("ref_gap_ll", diffuse_ll(g))
vector("ref_gap_sm_state", g.smoothed_state[0])
vector("ref_gap_sm_statecov", g.smoothed_state_cov[0, 0])
vector("ref_gap_curr_state", g.filter_results.filtered_state[0])


class Custom(MLEModel):
    """A model with its system matrices given whole."""

    def __init__(self, y, design, obs_cov, transition, state_cov, init):
        k = transition.shape[0]
        super().__init__(y, k_states=k, k_posdef=k)
        self.ssm["design"] = design
        self.ssm["obs_cov"] = obs_cov
        self.ssm["transition"] = transition
        self.ssm["selection"] = np.eye(k)
        self.ssm["state_cov"] = state_cov
        if init == "diffuse":
            self.ssm.initialize_diffuse()
        else:
            self.ssm.initialize_stationary()


# Names: ps, cs, ss the predicted, filtered and smoothed states (time,
# state); pc, cc, sc their covariances (time, row and column); r and n the
# smoother's r_t and N_t; su the state disturbance into t; se and sev the
# signal disturbance and its variance.
def dump(prefix, model, t_list):
    r = model.smooth([])
    f = r.filter_results
    s = r.smoother_results
    scalar("ref_%s_ll" % prefix, diffuse_ll(r))
    scalar("ref_%s_ndiffuse" % prefix, f.nobs_diffuse)
    k = f.predicted_state.shape[0]
    for t in t_list:
        for i in range(k):
            scalar("ref_%s_ps_%d_%d" % (prefix, t + 1, i + 1), f.predicted_state[i, t])
            scalar("ref_%s_cs_%d_%d" % (prefix, t + 1, i + 1), f.filtered_state[i, t])
            scalar("ref_%s_ss_%d_%d" % (prefix, t + 1, i + 1), r.smoothed_state[i, t])
            scalar("ref_%s_r_%d_%d" % (prefix, t + 1, i + 1), s.scaled_smoothed_estimator[i, t])
            if t > 0:
                scalar("ref_%s_su_%d_%d" % (prefix, t + 1, i + 1), s.smoothed_state_disturbance[i, t - 1])
            for j in range(i + 1):
                scalar("ref_%s_pc_%d_%d%d" % (prefix, t + 1, i + 1, j + 1), f.predicted_state_cov[i, j, t])
                scalar("ref_%s_cc_%d_%d%d" % (prefix, t + 1, i + 1, j + 1), f.filtered_state_cov[i, j, t])
                scalar("ref_%s_sc_%d_%d%d" % (prefix, t + 1, i + 1, j + 1), r.smoothed_state_cov[i, j, t])
                scalar("ref_%s_n_%d_%d%d" % (prefix, t + 1, i + 1, j + 1), s.scaled_smoothed_estimator_cov[i, j, t])
        scalar("ref_%s_se_%d" % (prefix, t + 1), s.smoothed_measurement_disturbance[0, t])
        scalar("ref_%s_sev_%d" % (prefix, t + 1), s.smoothed_measurement_disturbance_cov[0, 0, t])


# 3. The local linear trend on the Nile: level = level(-1) + slope(-1) + u1,
# slope = slope(-1) + u2; var e 15000, var u1 1000, var u2 10.
n = len(nile)
lt = Custom(nile, np.array([[1.0, 0.0]]), np.array([[15000.0]]), np.array([[1.0, 1.0], [0.0, 1.0]]),
            np.diag([1000.0, 10.0]), "diffuse")
dump("llt", lt, [0, 1, 2, 49, 99])

# 4. An AR(2) plus noise with the stationary initialisation: y = s1 + e,
# s1 = 0.6 s1(-1) + 0.25 s2(-1) + u, s2 = s1(-1); var e 0.5, var u 1; the
# data are simulated here (seed 7) and written to the fixture.
rng = np.random.default_rng(7)
n2 = 80
s1 = np.zeros(n2 + 50)
for t in range(2, n2 + 50):
    s1[t] = 0.6 * s1[t - 1] + 0.25 * s1[t - 2] + rng.normal()
yar = np.round(s1[50:] + rng.normal(scale=np.sqrt(0.5), size=n2), 4)
vector("ref_ar_data", yar)
ar = Custom(yar, np.array([[1.0, 0.0]]), np.array([[0.5]]), np.array([[0.6, 0.25], [1.0, 0.0]]),
            np.diag([1.0, 0.0]), "stationary")
dump("ar", ar, [0, 1, 40, 79])

# 5. A regression with time-varying coefficients: y = b1 + b2 x + e, each
# coefficient a random walk; var e 0.3, var u1 0.01, var u2 0.002.
x = np.round(np.linspace(1, 4, n2) + np.sin(np.arange(n2)), 4)
b1 = 1 + np.cumsum(rng.normal(scale=0.1, size=n2))
b2 = 0.5 + np.cumsum(rng.normal(scale=np.sqrt(0.002), size=n2))
yreg = np.round(b1 + b2 * x + rng.normal(scale=np.sqrt(0.3), size=n2), 4)
vector("ref_tv_x", x)
vector("ref_tv_y", yreg)
design = np.zeros((1, 2, n2))
design[0, 0, :] = 1.0
design[0, 1, :] = x
tv = Custom(yreg, design, np.array([[0.3]]), np.eye(2), np.diag([0.01, 0.002]), "diffuse")
dump("tv", tv, [0, 1, 2, 40, 79])

# 6. Two signals of one level with correlated errors and missing values in
# either: y1 = lev + e1, y2 = 1 + 2 lev + e2, var e1 1, var e2 0.5, cov 0.4,
# var u 0.3; y2 missing at 5-9, y1 at 12 and 20.
n3 = 40
lev = np.cumsum(rng.normal(scale=np.sqrt(0.3), size=n3))
hh = np.array([[1.0, 0.4], [0.4, 0.5]])
errs = rng.multivariate_normal([0.0, 0.0], hh, size=n3)
yb = np.column_stack([lev, 1 + 2 * lev]) + errs
yb = np.round(yb, 4)
yb[4:9, 1] = np.nan
yb[[11, 19], 0] = np.nan
vector("ref_bi_y1", yb[:, 0])
vector("ref_bi_y2", yb[:, 1])


class Bivariate(MLEModel):
    def __init__(self, y):
        super().__init__(y, k_states=1, k_posdef=1)
        self.ssm["design"] = np.array([[1.0], [2.0]])
        self.ssm["obs_intercept"] = np.array([0.0, 1.0])
        self.ssm["obs_cov"] = hh
        self.ssm["transition"] = np.eye(1)
        self.ssm["selection"] = np.eye(1)
        self.ssm["state_cov"] = np.array([[0.3]])
        self.ssm.initialize_diffuse()


bi = Bivariate(yb).smooth([])
scalar("ref_bi_ll", diffuse_ll(bi))
scalar("ref_bi_ndiffuse", bi.filter_results.nobs_diffuse)
vector("ref_bi_ss", bi.smoothed_state[0])
vector("ref_bi_sc", bi.smoothed_state_cov[0, 0])
vector("ref_bi_cs", bi.filter_results.filtered_state[0])
vector("ref_bi_r", bi.smoother_results.scaled_smoothed_estimator[0])
vector("ref_bi_n", bi.smoother_results.scaled_smoothed_estimator_cov[0, 0])
# The smoothed disturbances of the observed signals (NA where missing).
dist = bi.smoother_results.smoothed_measurement_disturbance
vector("ref_bi_se1", np.where(np.isnan(yb[:, 0]), np.nan, dist[0]))
vector("ref_bi_se2", np.where(np.isnan(yb[:, 1]), np.nan, dist[1]))
vector("ref_bi_pe2", bi.filter_results.forecasts_error[1])
# The residual covariance and correlation: each signal's prediction error
# over its own standard deviation, over the periods past the diffuse one
# where both signals are observed, summed over n (no mean removed).
fe = bi.filter_results.forecasts_error
fv = bi.filter_results.forecasts_error_cov
keep = [t for t in range(bi.filter_results.nobs_diffuse, n3) if not np.isnan(yb[t]).any()]
z = np.array([[fe[i, t] / np.sqrt(fv[i, i, t]) for i in range(2)] for t in keep])
rc = z.T @ z / len(keep)
scalar("ref_bi_rcov11", rc[0, 0])
scalar("ref_bi_rcov21", rc[1, 0])
scalar("ref_bi_rcov22", rc[1, 1])
scalar("ref_bi_rcor21", rc[1, 0] / np.sqrt(rc[0, 0] * rc[1, 1]))

# 7. A level with AR(1) noise on the Nile: y = lev + ar + e, lev a random
# walk (diffuse), ar = 0.6 ar(-1) + u2 (stationary, var u2 / (1 - 0.36));
# var e 8000, var u1 1000, var u2 5000.
from statsmodels.tsa.statespace.initialization import Initialization


class Mixed(MLEModel):
    def __init__(self, y):
        super().__init__(y, k_states=2, k_posdef=2)
        self.ssm["design"] = np.array([[1.0, 1.0]])
        self.ssm["obs_cov"] = np.array([[8000.0]])
        self.ssm["transition"] = np.array([[1.0, 0.0], [0.0, 0.6]])
        self.ssm["selection"] = np.eye(2)
        self.ssm["state_cov"] = np.diag([1000.0, 5000.0])
        init = Initialization(2)
        init.set(0, "diffuse")
        init.set(1, "stationary")
        self.ssm.initialization = init


mx = Mixed(nile).smooth([])
scalar("ref_mix_ll", diffuse_ll(mx))
vector("ref_mix_ss1", mx.smoothed_state[0])
vector("ref_mix_ss2", mx.smoothed_state[1])
vector("ref_mix_sc22", mx.smoothed_state_cov[1, 1])
scalar("ref_mix_pc22_1", mx.filter_results.predicted_state_cov[1, 1, 0])

vector("ref_nile_data", nile)

with open(__file__.rsplit("/", 2)[0] + "/_sspace_reference.prg", "w") as fh:
    fh.write("' State-space reference numbers, written by data/make_sspace_reference.py\n")
    fh.write("' from statsmodels 0.13 (see the script for each model and index).\n")
    fh.write("\n".join(out) + "\n")
