// The state-space object's numeric core, specification lines and record:
// the filter and smoother of a small model with correlated signal errors,
// missing signals and matrices that change by observation against the
// Gaussian likelihood and conditional moments of the whole sample computed
// densely (a second method); the lines that parse and the names the
// substitution finds; record 49 written, read back and damaged field by
// field, and record 42 read as version 0 of the same layout; the analytic
// score of models whose coefficients move only the variances against the
// numeric one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/data_records.h"
#include "estimation/sspace/kalman_filter.h"
#include "estimation/sspace/sspace_handler.h"
#include "estimation/sspace/sspace_specification.h"
#include "estimation/sspace/state_space.h"
#include "lang/command/command_processor.h"
#include "objects/label_record.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

using Vec = std::vector<double>;

// Dense helpers of the second method (row after row).
Vec multiply(const Vec& a, const Vec& b, int r, int k, int s) {
  // The result starts at zero because the innermost line accumulates. The matrix a is r by k and b
  // is k by s; the shapes are not checked, so a wrong dimension in a call reads the wrong entries
  // or runs past the end.
  Vec c(static_cast<size_t>(r * s), 0.0);
  for (int i = 0; i < r; ++i)
    for (int l = 0; l < k; ++l)
      for (int j = 0; j < s; ++j) c[static_cast<size_t>(i * s + j)] += a[static_cast<size_t>(i * k + l)] * b[static_cast<size_t>(l * s + j)];
  return c;
}

// The argument is r by s and the result s by r. In a 2 by 3 matrix, entry (0, 2) at index 2 moves
// to index 2 * 2 + 0 = 4.
Vec transpose(const Vec& a, int r, int s) {
  Vec t(static_cast<size_t>(r * s));
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < s; ++j) t[static_cast<size_t>(j * r + i)] = a[static_cast<size_t>(i * s + j)];
  return t;
}

// Sums the logs of the squared Cholesky pivots, so no factor of two is needed at the end. For [[4,
// 2], [2, 3]] the pivots are 4 and 3 - 1 = 2, and log 4 + log 2 = log 8 is the log of the
// determinant. The matrix must be positive definite, since a pivot of zero or below gives an
// infinite value or NaN. Entries above the diagonal are not read.
double logDeterminant(const Vec& a, int n) {
  Vec l(static_cast<size_t>(n * n), 0.0);
  double sum = 0.0;
  for (int j = 0; j < n; ++j) {
    double s = a[static_cast<size_t>(j * n + j)];
    for (int k = 0; k < j; ++k) s -= l[static_cast<size_t>(j * n + k)] * l[static_cast<size_t>(j * n + k)];
    l[static_cast<size_t>(j * n + j)] = std::sqrt(s);
    sum += std::log(s);
    for (int i = j + 1; i < n; ++i) {
      double x = a[static_cast<size_t>(i * n + j)];
      for (int k = 0; k < j; ++k) x -= l[static_cast<size_t>(i * n + k)] * l[static_cast<size_t>(j * n + k)];
      l[static_cast<size_t>(i * n + j)] = x / l[static_cast<size_t>(j * n + j)];
    }
  }
  return sum;
}

// Two signals of two states: a level (random walk) and an AR(1) that the
// second signal reads with a weight that changes by observation; the
// signal errors are correlated, the first observation's prior is proper.
StateSpaceMatrices smallModel() {
  StateSpaceMatrices s;
  const int n = 6, p = 2, m = 2;
  s.resize(n, p, m);
  // Observation 2 lacks the first signal and observations 1 and 4 lack the second, so partly
  // missing periods occur both ways round. No period lacks both, and nine values remain observed.
  const double y1[] = {1.2, 0.7, NA, 2.1, 1.6, 1.9};
  const double y2[] = {0.4, NA, 1.5, 0.2, NA, 1.1};
  for (int t = 0; t < n; ++t) {
    s.yAt(t)[0] = y1[t];
    s.yAt(t)[1] = y2[t];
    s.dAt(t)[1] = 0.3;
    const double z[] = {1.0, 0.0, 0.5, 1.0 + 0.1 * t};
    std::copy(z, z + 4, s.ZAt(t));
    const double h[] = {0.6, 0.2, 0.2, 0.4};
    std::copy(h, h + 4, s.HAt(t));
    const double tr[] = {1.0, 0.0, 0.0, 0.7};
    std::copy(tr, tr + 4, s.TAt(t));
    s.cAt(t)[1] = 0.1;
    const double q[] = {0.2, 0.05, 0.05, 0.5};
    std::copy(q, q + 4, s.QAt(t));
  }
  // These are the moments of the state at observation 0 itself, not of a state before it, so the
  // dense computation applies no transition to reach the first observation.
  s.a0 = {1.0, 0.2};
  s.P0 = {2.0, 0.3, 0.3, 1.0};
  return s;
}

TEST(KalmanFilter, FilterAndSmootherAgreeWithTheWholeSampleMoments) {
  const StateSpaceMatrices s = smallModel();
  // State i of observation t sits at t * m + i in the stack of N = 12 states; the second state of
  // observation 3, for example, is entry 7.
  const int n = s.n, p = s.p, m = s.m, N = n * m;
  // The states stacked: means and covariances by the transition.
  Vec mean(static_cast<size_t>(N)), cov(static_cast<size_t>(N * N), 0.0);
  std::vector<Vec> var(static_cast<size_t>(n));
  for (int t = 0; t < n; ++t) {
    // The matrices of observation t carry the state from t - 1 into t, so T and c of observation 0
    // play no part and the mean starts at a0.
    Vec a = t == 0 ? s.a0 : multiply(Vec(s.TAt(t), s.TAt(t) + 4), Vec(mean.begin() + (t - 1) * m, mean.begin() + t * m), m, m, 1);
    for (int i = 0; i < m && t > 0; ++i) a[static_cast<size_t>(i)] += s.cAt(t)[i];
    std::copy(a.begin(), a.end(), mean.begin() + t * m);
  }
  // Cov(a_t, a_u) for u <= t: T_t ... T_{u+1} Var(a_u); Var(a_t) = T Var T' + Q.
  for (int t = 0; t < n; ++t) {
    if (t == 0) {
      var[0] = s.P0;
    } else {
      const Vec T(s.TAt(t), s.TAt(t) + 4);
      var[static_cast<size_t>(t)] = multiply(multiply(T, var[static_cast<size_t>(t - 1)], m, m, m), transpose(T, m, m), m, m, m);
      for (int i = 0; i < m * m; ++i) var[static_cast<size_t>(t)][static_cast<size_t>(i)] += s.QAt(t)[i];
    }
    // Each block starts from Var(a_u) and is multiplied from the left by T for u + 1 up to t,
    // which leaves the latest transition outermost: for t = 3 and u = 1 it is T_3 T_2 Var(a_1). Q
    // needs no term here, because disturbances after u are uncorrelated with a_u. The block and
    // its transpose are both stored, as the products below use the full matrix.
    for (int u = t; u >= 0; --u) {
      Vec block = var[static_cast<size_t>(u)];
      for (int w = u + 1; w <= t; ++w) block = multiply(Vec(s.TAt(w), s.TAt(w) + 4), block, m, m, m);
      for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
          cov[static_cast<size_t>((t * m + i) * N + u * m + j)] = block[static_cast<size_t>(i * m + j)];
          cov[static_cast<size_t>((u * m + j) * N + t * m + i)] = block[static_cast<size_t>(i * m + j)];
        }
    }
  }
  // The observed signals: y = d + Z a + e.
  std::vector<std::pair<int, int>> observed;
  // Missing signals are left out of the stacked sample altogether, and each kept value remembers
  // its observation and signal so that the right rows of Z and H can be found.
  for (int t = 0; t < n; ++t)
    for (int i = 0; i < p; ++i)
      if (!isNA(s.yAt(t)[i])) observed.emplace_back(t, i);
  const int q = static_cast<int>(observed.size());
  Vec g(static_cast<size_t>(q * N), 0.0), e(static_cast<size_t>(q));
  for (int k = 0; k < q; ++k) {
    const auto [t, i] = observed[static_cast<size_t>(k)];
    double fitted = s.dAt(t)[i];
    for (int j = 0; j < m; ++j) {
      // Row k of g holds the signal's row of Z in the columns of its own observation and zeros
      // elsewhere, so g times the stacked states gives Z a for every observed value at once.
      g[static_cast<size_t>(k * N + t * m + j)] = s.ZAt(t)[i * m + j];
      fitted += s.ZAt(t)[i * m + j] * mean[static_cast<size_t>(t * m + j)];
    }
    // The deviation is taken from the prior mean of the whole sample, not from a one-step
    // prediction, so these values are correlated across observations and differ from the filter's
    // innovations.
    e[static_cast<size_t>(k)] = s.yAt(t)[i] - fitted;
  }
  Vec syy = multiply(multiply(g, cov, q, N, N), transpose(g, q, N), q, N, q);
  // Signal errors are correlated within an observation but not across observations, so H enters
  // just where both values share one. The H of observation 0 serves for all, because smallModel
  // gives every observation the same H.
  for (int a = 0; a < q; ++a)
    for (int b = 0; b < q; ++b)
      if (observed[static_cast<size_t>(a)].first == observed[static_cast<size_t>(b)].first)
        syy[static_cast<size_t>(a * q + b)] += s.HAt(0)[observed[static_cast<size_t>(a)].second * p + observed[static_cast<size_t>(b)].second];
  // The inversion overwrites its argument, and the log determinant below still needs the variance
  // itself, so a copy is inverted.
  Vec inverse = syy;
  ASSERT_TRUE(invertSymmetric(inverse, q));
  // The weighted deviations Var(y)^-1 e serve three times: in the quadratic form of the
  // likelihood, in the smoothed states and in the smoothed signal disturbances.
  const Vec w = multiply(inverse, e, q, q, 1);
  double quadratic = 0.0;
  for (int k = 0; k < q; ++k) quadratic += e[static_cast<size_t>(k)] * w[static_cast<size_t>(k)];
  // The joint normal log density of the nine observed values. The filter reaches the same number
  // as a sum of one-step densities, so the constant must count observed values and not n * p.
  const double logL = -0.5 * (q * std::log(2.0 * M_PI) + logDeterminant(syy, q) + quadratic);

  KalmanFilterResults f;
  ASSERT_TRUE(runKalmanFilter(s, f));
  EXPECT_NEAR(f.logLikelihood, logL, 1e-10);
  EXPECT_EQ(f.diffusePeriods, 0);
  KalmanSmootherResults sm;
  runKalmanSmoother(s, f, sm);

  // E[a | y] and Var(a | y) of the whole stack.
  const Vec say = multiply(cov, transpose(g, q, N), N, N, q);
  const Vec alpha = multiply(say, w, N, q, 1);
  // This is the part of the variance that the data remove, not the posterior variance itself; the
  // comparisons below subtract it from the prior covariance.
  const Vec post = multiply(multiply(say, inverse, N, q, q), transpose(say, N, q), N, q, N);
  for (int t = 0; t < n; ++t) {
    for (int i = 0; i < m; ++i) {
      EXPECT_NEAR(sm.alpha[static_cast<size_t>(t * m + i)], mean[static_cast<size_t>(t * m + i)] + alpha[static_cast<size_t>(t * m + i)], 1e-10)
          << t << "," << i;
      for (int j = 0; j < m; ++j)
        EXPECT_NEAR(sm.V[static_cast<size_t>(t * m * m + i * m + j)],
                    cov[static_cast<size_t>((t * m + i) * N + t * m + j)] - post[static_cast<size_t>((t * m + i) * N + t * m + j)], 1e-10);
    }
    // The state disturbance into t: a_t - T a_{t-1} - c.
    if (t > 0) {
      // Each row of sel picks a_t less T a_(t-1) out of the stack. At t = 2 the row of the first
      // state has 1 in column 4 and -1 in column 2, as its T entry is 1.
      Vec sel(static_cast<size_t>(m * N), 0.0);
      for (int i = 0; i < m; ++i) {
        sel[static_cast<size_t>(i * N + t * m + i)] = 1.0;
        for (int j = 0; j < m; ++j) sel[static_cast<size_t>(i * N + (t - 1) * m + j)] = -s.TAt(t)[i * m + j];
      }
      Vec full(static_cast<size_t>(N));
      for (int k = 0; k < N; ++k) full[static_cast<size_t>(k)] = mean[static_cast<size_t>(k)] + alpha[static_cast<size_t>(k)];
      const Vec eta = multiply(sel, full, m, N, 1);
      const Vec postCov(post);
      // The constant c shifts the mean and leaves the variance alone, so it is subtracted from eta
      // below but does not appear here.
      Vec vcov = multiply(multiply(sel, cov, m, N, N), transpose(sel, m, N), m, N, m);
      const Vec vpost = multiply(multiply(sel, postCov, m, N, N), transpose(sel, m, N), m, N, m);
      for (int i = 0; i < m; ++i) {
        EXPECT_NEAR(sm.eta[static_cast<size_t>(t * m + i)], eta[static_cast<size_t>(i)] - s.cAt(t)[i], 1e-10) << t;
        for (int j = 0; j < m; ++j)
          EXPECT_NEAR(sm.etaVar[static_cast<size_t>(t * m * m + i * m + j)], vcov[static_cast<size_t>(i * m + j)] - vpost[static_cast<size_t>(i * m + j)], 1e-10);
      }
    } else {
      // No transition leads into the first observation, so it has no state disturbance and the
      // smoother reports NA.
      EXPECT_TRUE(isNA(sm.eta[0]));
    }
    // Signal disturbances, a missing one through its correlation with the
    // observed: Cov(e_t, y) is H's columns of the observed signals of t.
    Vec sey(static_cast<size_t>(p * q), 0.0);
    for (int i = 0; i < p; ++i)
      for (int k = 0; k < q; ++k)
        if (observed[static_cast<size_t>(k)].first == t) sey[static_cast<size_t>(i * q + k)] = s.HAt(t)[i * p + observed[static_cast<size_t>(k)].second];
    const Vec epsHat = multiply(sey, w, p, q, 1);
    const Vec epsPost = multiply(multiply(sey, inverse, p, q, q), transpose(sey, p, q), p, q, p);
    for (int i = 0; i < p; ++i) {
      EXPECT_NEAR(sm.eps[static_cast<size_t>(t * p + i)], epsHat[static_cast<size_t>(i)], 1e-10) << t << "," << i;
      for (int j = 0; j < p; ++j)
        EXPECT_NEAR(sm.epsVar[static_cast<size_t>(t * p * p + i * p + j)], s.HAt(t)[i * p + j] - epsPost[static_cast<size_t>(i * p + j)], 1e-10);
    }
  }
}

TEST(KalmanFilter, ADiffusePeriodLeavesTheLikelihoodAndTheFirstUpdateTakesTheSignal) {
  // The local level with a diffuse prior: the first filtered level is the
  // first signal with the signal variance, whatever the level's variance.
  StateSpaceMatrices s;
  s.resize(3, 1, 1);
  const double y[] = {10.0, 12.0, 11.0};
  for (int t = 0; t < 3; ++t) {
    s.yAt(t)[0] = y[t];
    s.ZAt(t)[0] = 1.0;
    s.HAt(t)[0] = 4.0;
    s.TAt(t)[0] = 1.0;
    s.QAt(t)[0] = 1.0;
  }
  // As the prior variance P grows without bound, the gain P / (P + 4) goes to 1. The filtered
  // level then takes the signal 10 in full and keeps just the signal's variance 4.
  s.Pinf0 = {1.0};
  KalmanFilterResults f;
  ASSERT_TRUE(runKalmanFilter(s, f));
  EXPECT_EQ(f.diffusePeriods, 1);
  EXPECT_EQ(f.diffuseStates, 1);
  // The diffuse observation adds exactly zero to the likelihood, without a constant or a log term
  // of its own.
  EXPECT_EQ(f.logl[0], 0.0);
  EXPECT_DOUBLE_EQ(f.aFilt[0], 10.0);
  EXPECT_DOUBLE_EQ(f.PFilt[0], 4.0);
  // Then F_2 = 4 + 1 + 4 and v_2 = 2.
  EXPECT_NEAR(f.logl[1], -0.5 * (std::log(2.0 * M_PI) + std::log(9.0) + 4.0 / 9.0), 1e-14);
}

// The same model with every system matrix held once, as the object holds
// matrices that do not change by observation.
StateSpaceMatrices heldOnce(const StateSpaceMatrices& s) {
  StateSpaceMatrices once;
  // This must come before the copies, since it sets how many values each matrix holds, and that
  // size limits what is copied. Just the leading values of the source are taken, those of the
  // first observation, so the result equals the source model when its matrices are the same at
  // every observation. The signals are copied whole.
  once.resize(s.n, s.p, s.m, 63);
  once.y = s.y;
  for (auto [to, from] : {std::pair{&once.d, &s.d}, {&once.Z, &s.Z}, {&once.H, &s.H}, {&once.c, &s.c},
                          {&once.T, &s.T}, {&once.Q, &s.Q}})
    std::copy(from->begin(), from->begin() + static_cast<ptrdiff_t>(to->size()), to->begin());
  once.a0 = s.a0;
  once.P0 = s.P0;
  once.Pinf0 = s.Pinf0;
  return once;
}

TEST(KalmanFilter, TheLikelihoodAloneIsTheFullRunsOnMatricesHeldOnce) {
  // Local levels (the likelihood alone takes its own path for one signal
  // and one state) with a diffuse or a proper prior, missing signals, an
  // exact signal and a fixed level, and two signals of two states; each
  // against the filter that keeps every period on matrices by observation.
  struct Case {
    const char* name;
    double h, q, p0, pinf0;
    std::vector<double> y;
  };
  // With an exact signal the filtered variance is zero after an update, so the next F is the
  // level's variance alone, 0 + 1 + 0 = 1. With a fixed level nothing is added between
  // observations and the filtered variance keeps falling as signals arrive. These are the two ends
  // where a variance in the recursion vanishes.
  const std::vector<Case> cases = {
      {"diffuse level", 4.0, 1.0, 0.0, 1.0, {10.0, 12.0, NA, 11.0, 14.0, NA, 13.5}},
      {"proper prior", 4.0, 1.0, 1e7, 0.0, {10.0, 12.0, 9.0, NA, 11.0}},
      {"missing first signals", 2.0, 0.5, 0.0, 1.0, {NA, NA, 3.0, 4.0, 2.5}},
      {"exact signal", 0.0, 1.0, 0.0, 1.0, {1.0, 2.0, NA, 0.5}},
      {"fixed level", 3.0, 0.0, 0.0, 1.0, {5.0, 6.0, 4.0, 5.5}},
  };
  std::vector<StateSpaceMatrices> models;
  for (const Case& c : cases) {
    StateSpaceMatrices s;
    s.resize(static_cast<int32_t>(c.y.size()), 1, 1);
    for (int t = 0; t < s.n; ++t) {
      s.yAt(t)[0] = c.y[static_cast<size_t>(t)];
      s.ZAt(t)[0] = 1.0;
      s.HAt(t)[0] = c.h;
      s.TAt(t)[0] = 1.0;
      s.QAt(t)[0] = c.q;
    }
    s.P0 = {c.p0};
    s.Pinf0 = {c.pinf0};
    models.push_back(s);
  }
  StateSpaceMatrices two = smallModel();
  for (int t = 0; t < two.n; ++t) {
    // The weight of smallModel that changes by observation is replaced by a constant one; held
    // once, the model would otherwise use the first observation's weight throughout and differ
    // from the full run.
    const double z[] = {1.0, 0.0, 0.0, 1.3};
    std::copy(z, z + 4, two.ZAt(t));
  }
  models.push_back(two);
  for (size_t k = 0; k < models.size(); ++k) {
    // The last model comes from smallModel and has no entry in the table of cases, so its name is
    // supplied here.
    const std::string name = k < cases.size() ? cases[k].name : "two signals";
    KalmanFilterResults full, alone;
    ASSERT_TRUE(runKalmanFilter(models[k], full)) << name;
    ASSERT_TRUE(runKalmanFilter(heldOnce(models[k]), alone, KalmanKeep::kLikelihood)) << name;
    EXPECT_NEAR(alone.logLikelihood, full.logLikelihood, 1e-12 * std::fabs(full.logLikelihood)) << name;
    EXPECT_EQ(alone.diffusePeriods, full.diffusePeriods) << name;
    EXPECT_EQ(alone.diffuseStates, full.diffuseStates) << name;
    EXPECT_EQ(alone.observedCount, full.observedCount) << name;
    // The sizes must agree before the loop, which indexes both vectors. Its tolerance is relative
    // but never below 1e-12, since a contribution can be zero, as in a diffuse observation.
    ASSERT_EQ(alone.logl.size(), full.logl.size()) << name;
    for (size_t t = 0; t < full.logl.size(); ++t)
      EXPECT_NEAR(alone.logl[t], full.logl[t], 1e-12 * std::max(1.0, std::fabs(full.logl[t]))) << name << " " << t;
    // Keeping the likelihood leaves the contributions and the observed counts by period filled,
    // but not the predictions or the steps.
    EXPECT_FALSE(alone.periods);
    EXPECT_TRUE(alone.aPred.empty() && alone.stepPeriod.empty()) << name;
    // The total alone, without anything by period.
    KalmanFilterResults total;
    ASSERT_TRUE(runKalmanFilter(heldOnce(models[k]), total, KalmanKeep::kTotal)) << name;
    EXPECT_NEAR(total.logLikelihood, full.logLikelihood, 1e-12 * std::fabs(full.logLikelihood)) << name;
    EXPECT_EQ(total.diffusePeriods, full.diffusePeriods) << name;
    // A period counts once if at least one of its signals is observed. The model of two signals
    // has nine observed values but six such periods.
    EXPECT_EQ(total.observedPeriods,
              std::count_if(full.observedCount.begin(), full.observedCount.end(), [](int32_t c) { return c > 0; }))
        << name;
    EXPECT_EQ(total.observedPeriods, full.observedPeriods) << name;
    EXPECT_TRUE(total.logl.empty() && total.observedCount.empty()) << name;
  }
  // The diffuse level: one diffuse period, then F_2 = 4 + 1 + 4 and v_2 = 2.
  KalmanFilterResults f;
  // Here the likelihood alone runs on matrices stored by observation, where the loop above ran it
  // on matrices held once.
  ASSERT_TRUE(runKalmanFilter(models[0], f, KalmanKeep::kLikelihood));
  EXPECT_EQ(f.diffusePeriods, 1);
  EXPECT_NEAR(f.logl[1], -0.5 * (std::log(2.0 * M_PI) + std::log(9.0) + 4.0 / 9.0), 1e-14);
  EXPECT_EQ(f.observedCount, (std::vector<int32_t>{1, 1, 0, 1, 1, 0, 1}));
  EXPECT_EQ(f.observedPeriods, 5);
}

TEST(SspaceSpecificationLines, ReadsEveryStatement) {
  // The input mixes a whole comment line, a trailing comment and a blank line with the statements;
  // none of the three may end up in a parsed expression.
  const std::vector<std::string> lines = {
      "' a local level with a named error",
      "@signal log(y) = lev + x*c(3) + e1   ' measurement",
      "@ename e1",
      "@evar var(e1) = exp(c(1))",
      "@state lev = lev(-1) + [var = exp(c(2)), ename = u]",
      "@mprior m0",
      "@vprior p0",
      "@param c(1) 9 c(2) 7.5",
      "",
  };
  SspaceSpecification spec;
  ASSERT_TRUE(parseSspaceSpecification(lines, spec));
  ASSERT_EQ(spec.signals.size(), 1u);
  // Expressions keep the case in which they were typed, while the names of errors, states and
  // priors come back in upper case.
  EXPECT_EQ(spec.signals[0].left, "log(y)");
  EXPECT_EQ(spec.signals[0].right, "lev + x*c(3) + e1");
  EXPECT_EQ(spec.errorNames, std::vector<std::string>{"E1"});
  ASSERT_EQ(spec.errorVariances.size(), 1u);
  EXPECT_EQ(spec.errorVariances[0].first, "E1");
  EXPECT_EQ(spec.errorVariances[0].expression, "exp(c(1))");
  // A state named inside its brackets by ename keeps that error with the state: U is found here,
  // while the list of errors above holds E1 alone. The lag in the equation does not become part of
  // the state's name.
  ASSERT_EQ(spec.states.size(), 1u);
  EXPECT_EQ(spec.states[0].left, "LEV");
  EXPECT_EQ(spec.states[0].variance, "exp(c(2))");
  EXPECT_EQ(spec.states[0].error, "U");
  EXPECT_EQ(spec.meanPrior, "M0");
  EXPECT_EQ(spec.variancePrior, "P0");
  // One statement carries two pairs of coefficient and value, and each becomes an entry of its
  // own, in the order written.
  ASSERT_EQ(spec.startValues.size(), 2u);
  EXPECT_EQ(spec.startValues[1].value, 7.5);
}

TEST(SspaceSpecificationLines, NamesAreWholeWordsOutsideQuotesWithTheirLags) {
  struct Case {
    const char* expression;
    const char* found;  // name:argument of each occurrence, blank-separated
  };
  // A letter, digit, at sign, dot or exclamation mark touching the name stops a match, and so does
  // a quoted string. Case does not matter, and blanks inside or before the parentheses of a lag
  // are dropped from the argument.
  const Case cases[] = {
      {"sv1 + c(1)*sv2(-1)", "SV1: SV2:-1"},
      {"xsv1 + sv1x + @sv1 + \"sv1\"", ""},
      {"log(SV1) * sv2 ( -1 )", "SV1: SV2:-1"},
      {"g.sv1 + !sv1 + sv1", "SV1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    std::string got;
    for (const NameOccurrence& o : findNames(c.expression, {"SV1", "SV2"}))
      got += (got.empty() ? "" : " ") + o.name + ":" + o.argument;
    EXPECT_EQ(got, c.found);
  }
  // An occurrence covers the name together with its lag, so sv2(-1) is replaced as a whole and no
  // (-1) is left behind. The replacements are matched to the occurrences by position, one for
  // each.
  const std::string text = "sv1 + 2*sv2(-1)";
  const std::vector<NameOccurrence> at = findNames(text, {"SV1", "SV2"});
  EXPECT_EQ(replaceOccurrences(text, at, {"(1)", "(0)"}), "(1) + 2*(0)");
}

class SspaceRecord : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerDataObjectRecords();
    registerTextRecordReader();
    registerStateSpaceCommands();
  }

  // Fills the results by hand instead of estimating, so that the tests know each stored value. The
  // covariance is packed: for two coefficients its three entries are (0, 0), (0, 1) and (1, 1).
  // The counts 100 and 80 differ on purpose of telling the fields apart, and the damage test
  // relies on 100 being below its 101.
  static std::unique_ptr<StateSpace> estimatedObject() {
    auto owned = std::make_unique<StateSpace>();
    StateSpace& o = *owned;
    o.appendLine(vstring("@signal nile = sv1 + [var = exp(c(1))]"), true, false);
    o.appendLine(vstring("@state sv1 = sv1(-1) + [var = exp(c(2))]"), true, false);
    o.estimated = true;
    o.method = sspacemethod::kBHHH;
    o.options = {"B", "M=100"};
    o.sampleText = "1871 1970";
    o.observations = 100;
    o.validObservations = 80;
    o.diffusePriors = 1;
    o.estimationTime = 1766000000;
    o.results.names = {"C(1)", "C(2)"};
    o.results.values = {9.62, 7.29};
    o.results.covariance = {0.03, NA, 0.33};
    o.results.statistics.setValue(-632.5, 8);
    o.startValues = {9.0, 7.0};
    o.messages = {"Convergence achieved after 11 iterations"};
    o.setDescriptionLabel(vstring("Nile local level"));
    LabelRecord::appendLine(o.labelRecord(true)->remarks, vstring("from chapter 2"));
    return owned;
  }

  // Closes and reopens the file after writing, so that the reader works from what reached the
  // disk. The checks do not stop the test, because a function that returns a value cannot use the
  // ASSERT macros.
  ObjRef writeRecord(StateSpace& o) {
    EXPECT_TRUE(file_.create(path()));
    ObjRef ref;
    o.write(file_, ref);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    file_.close();
    EXPECT_TRUE(file_.open(path()));
    return ref;
  }

  static std::filesystem::path path() { return testing::testRunDirectory() / "sspace_record.bin"; }

  std::unique_ptr<StateSpace> readRecord(const ObjRef& ref) {
    std::unique_ptr<object> built(buildRecordObject(file_, ref, nullptr));
    auto* o = dynamic_cast<StateSpace*>(built.get());
    // Ownership passes on just when the cast succeeds. An object of another type stays with the
    // first pointer and is deleted with it, and the caller gets null, as it does when the reader
    // builds nothing.
    if (o != nullptr) (void)built.release();
    return std::unique_ptr<StateSpace>(o);
  }

  // Overwrites a few bytes of the written record in place. The work file is closed first and the
  // stream closes at the end of the inner block, so the bytes are flushed before the file is
  // opened again. Opening for both input and output keeps the rest of the content.
  void patch(const ObjRef& ref, int32_t offset, int32_t value, int32_t bytes) {
    file_.close();
    {
      std::fstream f(path(), std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(ref.position + offset);
      char raw[4];
      std::memcpy(raw, &value, 4);
      f.write(raw, bytes);
    }
    ASSERT_TRUE(file_.open(path()));
  }

  workIOFile file_;
};

// Offsets in the fixed part of layout 1: four int16, five int32 (the text
// length last, at 24), four references, then the coefficient count.
constexpr int32_t kTextLengthOffset = 8 + 16;
// The damage test writes at this position, so it has to move with any change to the fixed part.
constexpr int32_t kSspaceCountOffset = 8 + 20 + 4 * ObjRef::kBytes;

TEST_F(SspaceRecord, EstimatesSettingsAndLabelsComeBack) {
  std::unique_ptr<StateSpace> owned = estimatedObject();
  StateSpace& o = *owned;
  const ObjRef ref = writeRecord(o);
  EXPECT_EQ(ref.type, StateSpace::kRecordType);
  std::unique_ptr<StateSpace> back = readRecord(ref);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->view(), o.view());
  EXPECT_TRUE(back->estimated);
  EXPECT_EQ(back->method, sspacemethod::kBHHH);
  EXPECT_EQ(back->options, o.options);
  EXPECT_EQ(back->sampleText, "1871 1970");
  EXPECT_EQ(back->observations, 100);
  EXPECT_EQ(back->validObservations, 80);
  EXPECT_EQ(back->diffusePriors, 1);
  EXPECT_EQ(back->results.names, o.results.names);
  EXPECT_EQ(back->results.values, o.results.values);
  // The third packed entry, after an NA in the second: a missing covariance must not shift or
  // spoil its neighbours.
  EXPECT_EQ(back->results.covarianceAt(1, 1), 0.33);
  EXPECT_TRUE(isNA(back->results.covarianceAt(0, 1)));
  EXPECT_EQ(back->results.statistics.getValue(8), -632.5);
  EXPECT_EQ(back->startValues, o.startValues);
  EXPECT_EQ(back->messages, o.messages);
  // The labels travel inside the record: its reader takes no attribute chain.
  ASSERT_NE(back->labelRecord(), nullptr);
  EXPECT_EQ(back->labelRecord()->description.view(), "Nile local level");
  ASSERT_EQ(back->labelRecord()->remarks.count(), 1);
  EXPECT_EQ(back->labelRecord()->remarks.at(0)->view(), "from chapter 2");
}

TEST_F(SspaceRecord, TheOlderRecordIsVersionZero) {
  // Record 42: no valid observations, diffuse priors or labels.
  ASSERT_TRUE(file_.create(path()));
  const std::string text = "@signal y = s + [var = 1]\r\n@state s = s(-1) + [var = 1]";
  ObjRef ref;
  {
    // The announced size has to equal what is written below: 8 bytes of int16, 12 of int32, three
    // references, the count, three doubles and two more int32, which makes 56 bytes besides the
    // references.
    const int32_t fixed = 8 + 12 + 3 * ObjRef::kBytes + 4 + 3 * 8 + 4 + 4;
    diskBuffer record(file_, StateSpace::kOlderRecordType, fixed);
    record.writeInt16(0);
    record.writeInt16(1);
    record.writeInt16(0);
    record.writeInt16(0);
    record.writeInt32(1766000000);
    record.writeInt32(50);
    record.writeInt32(static_cast<int32_t>(text.size()));
    ObjRef nested;
    record.writeNestedString(nested, vstring("1 50"), 8);
    record.writeNestedString(nested, vstring(""), 8);
    record.writeNestedString(nested, vstring("C(1)"), 8);
    record.writeInt32(1);
    record.writeDouble(0.5);
    record.writeDouble(0.0);
    record.writeDouble(0.01);
    record.writeInt32(0);
    record.writeInt32(0);
    // The text follows the fixed part with a closing zero byte, which the length written above
    // does not count.
    std::string trailing = text;
    trailing.push_back('\0');
    ASSERT_TRUE(record.finish(ref, trailing.data(), static_cast<int32_t>(trailing.size())));
  }
  file_.close();
  ASSERT_TRUE(file_.open(path()));
  std::unique_ptr<StateSpace> back = readRecord(ref);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->estimated);
  EXPECT_EQ(back->observations, 50);
  // The older layout has no field for valid observations, so the reader takes the included ones,
  // 50.
  EXPECT_EQ(back->validObservations, 50);
  EXPECT_EQ(back->results.names, std::vector<std::string>{"C(1)"});
  EXPECT_EQ(back->results.covarianceAt(0, 0), 0.01);
  EXPECT_EQ(std::string(back->view()), text);
  // A layout 1 record under the older code is damaged.
  file_.close();
  std::unique_ptr<StateSpace> owned = estimatedObject();
  // The bytes stay those of the newer layout and just the type in the reference is changed, so the
  // refusal must come from checking the content against the type.
  ObjRef newer = writeRecord(*owned);
  newer.type = StateSpace::kOlderRecordType;
  EXPECT_EQ(readRecord(newer), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 51);
  threadErrorClear();
}

TEST_F(SspaceRecord, DamagedFieldsAreFormatErrors) {
  struct Case {
    const char* what;
    int32_t offset;
    int32_t value;
  };
  // Steps over the count and seven doubles: for two coefficients these are 2 values, 3 packed
  // covariances and 2 starting values.
  const int32_t statistics = kSspaceCountOffset + 4 + 7 * 8;
  const Case cases[] = {
      {"another layout", 0, 2},
      {"a method past BHHH", 4, 5},
      {"valid observations past the included ones", 16, 101},
      {"a count the names disagree with", kSspaceCountOffset, 3},
      {"a count past the record", kSspaceCountOffset, 1 << 28},
      {"a negative count", kSspaceCountOffset, -1},
      {"statistics past the record", statistics, 1 << 24},
      {"a text longer than the record", kTextLengthOffset, 1 << 20},
      {"a negative text length", kTextLengthOffset, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a freshly written record, so damage does not add up from one case to
    // the next.
    const ObjRef ref = writeRecord(*estimatedObject());
    // The first eight bytes hold int16 fields, so two bytes are written there; four would also
    // overwrite the neighbouring field.
    patch(ref, c.offset, c.value, c.offset < 8 ? 2 : 4);
    EXPECT_EQ(readRecord(ref), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 51);
    threadErrorClear();
    file_.close();
  }
}

// The score by the filter's derivative recursions against numeric
// derivatives (central differences of the contributions at two steps,
// extrapolated), contribution by contribution, at several coefficient values of each model: the local
// level in log variances and in variances, a level with a stationary AR(1)
// whose variance moves the prior, two signals with correlated state errors,
// and fixed correlated signal errors with moving state variances. Models
// whose coefficients enter elsewhere (a transition, correlated signal
// errors that move) keep the numeric score alone.
class SspaceScore : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerDataObjectRecords();
    registerStateSpaceCommands();
    // The series are built by commands. The signal y2 is generated under a sample without trend 7
    // and recoded to NA at trend 30, so the models with two signals also meet an observation where
    // one is missing.
    for (const char* line : {"series y = 1000 + 40 * @sqrt(@trend) + 150 * sin(1.7 * @trend) + 60 * cos(0.4 * @trend)",
                             "series w = 0.5 * y + 80 * sin(0.9 * @trend + 1)", "smpl @all if @trend <> 7",
                             "series y2 = @recode(@trend = 30, na, w)", "smpl @all"}) {
      vstring text(line);
      theCommandProcessor().dispatch(text, nullptr, false);
    }
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }
  // As a member the page exists before SetUp runs, so the series commands have a place to put
  // their results, and it lasts until the test has ended.
  testing::CreatedWorkfile page_{"a 1871 1970"};
};

TEST_F(SspaceScore, TheRecursionsAgreeWithNumericDifferencesWhereTheVariancesAloneMove) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::vector<double>> points;
    bool analytic;
  };
  const std::vector<Case> cases = {
      {"log variances",
       {"@signal y = sv1 + [var = exp(c(1))]", "@state sv1 = sv1(-1) + [var = exp(c(2))]"},
       {{9.0, 7.0}, {9.62, 7.29}, {8.0, 9.5}},
       true},
      {"variances",
       {"@signal y = sv1 + [var = c(1)]", "@state sv1 = sv1(-1) + [var = c(2) * 2 + 5]"},
       {{15000.0, 700.0}, {3000.0, 4000.0}},
       true},
      {"stationary prior",
       {"@signal y = sv1 + sv2 + [var = exp(c(1))]", "@state sv1 = sv1(-1) + [var = exp(c(2))]",
        "@state sv2 = 0.6 * sv2(-1) + [var = c(3) ^ 2]"},
       {{9.0, 7.0, 30.0}, {8.5, 6.0, 55.0}},
       true},
      {"correlated state errors",
       {"@ename e1", "@ename e2", "@signal y = sv1 + [var = exp(c(1))]",
        "@signal y2 = 0.5 * sv1 + sv2 + [var = exp(c(2))]", "@state sv1 = sv1(-1) + e1",
        "@state sv2 = sv2(-1) + e2", "@evar var(e1) = exp(c(3))", "@evar var(e2) = exp(c(4))",
        "@evar cov(e1, e2) = c(5)"},
       {{9.0, 8.0, 7.0, 6.0, 10.0}, {8.0, 8.5, 6.5, 7.0, -15.0}},
       true},
      {"fixed correlated signal errors",
       {"@ename u1", "@ename u2", "@signal y = sv1 + u1", "@signal y2 = 0.5 * sv1 + u2",
        "@state sv1 = sv1(-1) + [var = exp(c(1))]", "@evar var(u1) = 9000", "@evar var(u2) = 4000",
        "@evar cov(u1, u2) = 1500"},
       {{7.0}, {8.5}},
       true},
      {"moving transition",
       {"@signal y = sv1 + [var = exp(c(1))]", "@state sv1 = c(2) * sv1(-1) + [var = exp(c(3))]"},
       {{9.0, 0.9, 7.0}},
       false},
      {"moving correlated signal errors",
       {"@ename u1", "@ename u2", "@signal y = sv1 + u1", "@signal y2 = 0.5 * sv1 + u2",
        "@state sv1 = sv1(-1) + [var = exp(c(1))]", "@evar var(u1) = exp(c(2))", "@evar var(u2) = 4000",
        "@evar cov(u1, u2) = 1500", "@param c(1) 7 c(2) 9"},
       {{7.0, 9.0}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The object is declared before the handler that works on it, so it is destroyed after it.
    StateSpace object;
    for (const std::string& line : c.lines) object.appendLine(vstring(line.c_str()), true, false);
    SspaceHandler handler(object);
    ASSERT_TRUE(handler.prepare(""));
    for (const std::vector<double>& theta : c.points) {
      ASSERT_EQ(handler.coefficients.size(), theta.size());
      std::vector<double> contributions;
      // This call comes first because analyticDerivatives takes no coefficients and works at the
      // values evaluated last.
      ASSERT_TRUE(handler.contributions(theta, contributions));
      std::vector<double> direct(contributions.size() * theta.size(), 0.0);
      std::vector<bool> given(theta.size(), false);
      handler.analyticDerivatives(direct, given);
      // It is all or nothing: either every coefficient of the model gets an analytic derivative or
      // none does.
      EXPECT_EQ(std::count(given.begin(), given.end(), true), c.analytic ? static_cast<long>(theta.size()) : 0);
      std::vector<double> analytic, numeric;
      ASSERT_TRUE(handler.gradients(theta, analytic, false));
      if (!c.analytic) {
        ASSERT_TRUE(handler.gradients(theta, numeric, true));
        // Exact equality is right here, since without analytic derivatives both calls take the
        // same numeric route.
        EXPECT_EQ(analytic, numeric);
        continue;
      }
      EXPECT_EQ(analytic, direct);
      // The second method: central differences at the steps h and h/2
      // extrapolated to the step zero.
      const size_t k = theta.size(), n = contributions.size();
      // Stored contribution by contribution, with the derivative of contribution t by coefficient
      // j at t * k + j, the same layout as the analytic result.
      numeric.assign(n * k, 0.0);
      for (size_t j = 0; j < k; ++j) {
        // The step follows the size of the coefficient but does not shrink below 1e-4: it is 9e-4
        // at 9.0 and 1.5 at 15000.
        const double h = 1e-4 * std::max(std::fabs(theta[j]), 1.0);
        std::vector<double> d[2];
        for (int level = 0; level < 2; ++level) {
          std::vector<double> at = theta, up, down;
          at[j] = theta[j] + h / (1 + level);
          ASSERT_TRUE(handler.contributions(at, up));
          at[j] = theta[j] - h / (1 + level);
          ASSERT_TRUE(handler.contributions(at, down));
          // The divisor is the full distance between the two points, 2h at the first level and h
          // at the second.
          for (size_t t = 0; t < n; ++t) d[level].push_back((up[t] - down[t]) / (2.0 * h / (1 + level)));
        }
        // The error of a central difference falls with the square of the step, so this combination
        // cancels its leading term. For x cubed at 1 with h = 0.1 the two differences are 3.01 and
        // 3.0025, and (12.01 - 3.01) / 3 gives the exact 3.
        for (size_t t = 0; t < n; ++t) numeric[t * k + j] = (4.0 * d[1][t] - d[0][t]) / 3.0;
      }
      // Brings the handler back to theta after the runs at shifted coefficients.
      ASSERT_TRUE(handler.contributions(theta, contributions));
      for (size_t j = 0; j < k; ++j) {
        // Each coefficient's scale: its largest contribution's derivative.
        double scale = 0.0;
        for (size_t t = 0; t < n; ++t) scale = std::max(scale, std::fabs(numeric[t * k + j]));
        for (size_t t = 0; t < n; ++t) {
          const double a = analytic[t * k + j], b = numeric[t * k + j];
          // The scale keeps a derivative near zero from being judged by its own tiny size, where
          // rounding in the differences dominates: with a scale of 2 and b = 0, a gap of 2e-6 is
          // allowed. The first mismatch ends the test, so one wrong recursion does not report
          // every contribution.
          ASSERT_LE(std::fabs(a - b), 1e-6 * std::max(std::fabs(b), scale))
              << "coefficient " << j + 1 << ", contribution " << t + 1 << ": " << a << " against " << b;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tamrix
