// The residual diagnostics against closed forms: with one equation the
// portmanteau statistics are the Box-Pierce and Ljung-Box sums of squared
// (uncentred) autocorrelations, and the LM statistic of residuals that their
// own lag explains exactly is what the log-determinant formula gives by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation/var/multivariate_diagnostics.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class MultivariateDiagnostics : public testing::ThreadErrorFixture {};

TEST_F(MultivariateDiagnostics, OneEquationGivesBoxPierceAndLjungBox) {
  // A short deterministic series with NA rows that are dropped.
  std::vector<double> u = {0.3, -1.2, NA, 0.8, 0.1, -0.4, 1.5, -0.9, 0.2, 0.6, -0.7, NA};
  std::vector<double> kept;
  for (const double v : u)
    if (!isNA(v)) kept.push_back(v);
  const auto T = static_cast<int32_t>(kept.size());
  const multivariateDiagnostics d(u, static_cast<int32_t>(u.size()), 1);
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d.observations(), T);
  std::vector<double> out;
  ASSERT_TRUE(d.qStats(3, out));
  double c0 = 0.0;
  for (const double v : kept) c0 += v * v;
  double boxPierce = 0.0;
  double ljungBox = 0.0;
  for (int32_t j = 1; j <= 3; ++j) {
    double cj = 0.0;
    for (int32_t t = j; t < T; ++t) cj += kept[t] * kept[t - j];
    const double r = cj / c0;
    boxPierce += T * r * r;
    ljungBox += static_cast<double>(T) * T / (T - j) * r * r;
    SCOPED_TRACE(j);
    EXPECT_NEAR(out[static_cast<size_t>(j - 1)], boxPierce, 1e-12 * boxPierce);
    EXPECT_NEAR(out[static_cast<size_t>(3 + j - 1)], ljungBox, 1e-12 * ljungBox);
  }
}

TEST_F(MultivariateDiagnostics, TooFewObservationsAreError29) {
  const std::vector<double> none = {NA, NA, NA};
  const multivariateDiagnostics empty(none, 3, 1);
  EXPECT_FALSE(empty.ok());
  EXPECT_EQ(threadErrorRecord().code.load(), 29);
  threadErrorClear();

  // Five observations leave no degree of freedom to the auxiliary regression
  // on two regressors and two lagged residuals; a lag of five is past them.
  const std::vector<double> u = {0.1, -0.2, 0.4, -0.1, 0.3, 0.2, 0.5, -0.3, 0.1, -0.4};
  const multivariateDiagnostics d(u, 5, 2);
  ASSERT_TRUE(d.ok());
  std::vector<double> out;
  const std::vector<double> x = {1, 1, 1, 1, 1, 0.1, 0.5, 0.2, 0.9, 0.3};
  EXPECT_FALSE(d.lmStats(x, 2, 1, out));
  EXPECT_EQ(threadErrorRecord().code.load(), 29);
  threadErrorClear();
  EXPECT_FALSE(d.qStats(5, out));
  EXPECT_EQ(threadErrorRecord().code.load(), 29);
}

TEST_F(MultivariateDiagnostics, LmOfOneEquationMatchesTheFormulaByHand) {
  // Residuals of a regression on a constant (mean zero): S_0 is their mean
  // square, S_1 the mean square after regressing them on a constant and
  // u(-1) (0 at the start).
  const std::vector<double> u = {0.5, -0.1, 0.7, 0.2, -0.6, 0.4, -0.3, 0.8, -0.5, 0.1, 0.3, -1.5};
  const auto T = static_cast<int32_t>(u.size());
  const std::vector<double> x(static_cast<size_t>(T), 1.0);
  const multivariateDiagnostics d(u, T, 1);
  std::vector<double> out;
  ASSERT_TRUE(d.lmStats(x, 1, 1, out));
  // Two-regressor least squares in closed form.
  double s11 = 0, s12 = 0, s22 = 0, s1y = 0, s2y = 0, syy = 0;
  for (int32_t t = 0; t < T; ++t) {
    const double a = 1.0;
    const double b = t > 0 ? u[t - 1] : 0.0;
    s11 += a * a;
    s12 += a * b;
    s22 += b * b;
    s1y += a * u[t];
    s2y += b * u[t];
    syy += u[t] * u[t];
  }
  const double det = s11 * s22 - s12 * s12;
  const double b1 = (s22 * s1y - s12 * s2y) / det;
  const double b2 = (s11 * s2y - s12 * s1y) / det;
  const double ssr = syy - b1 * s1y - b2 * s2y;
  const double want = (T - 2 - 0.5) * std::log((syy / T) / (ssr / T));
  EXPECT_NEAR(out[0], want, 1e-10 * std::fabs(want));
}

TEST_F(MultivariateDiagnostics, OneEquationNormalityIsJarqueBeraUnderEveryFactor) {
  // With one equation every factor is the standard deviation: the joint
  // statistics are Jarque-Bera's T/6 S^2 + T/24 (K - 3)^2 of the centred series.
  std::vector<double> u = {0.3, -1.2, 0.8, 0.1, -0.4, 1.5, -0.9, 0.2, 0.6, -0.7, 2.1, -0.3};
  const auto T = static_cast<double>(u.size());
  double mean = 0.0;
  for (const double v : u) mean += v / T;
  double m2 = 0.0, m3 = 0.0, m4 = 0.0;
  for (const double v : u) {
    const double d = v - mean;
    m2 += d * d / T;
    m3 += d * d * d / T;
    m4 += d * d * d * d / T;
  }
  const double skew = m3 / std::pow(m2, 1.5);
  const double kurt = m4 / (m2 * m2);
  const double jb = T / 6.0 * skew * skew + T / 24.0 * (kurt - 3.0) * (kurt - 3.0);
  const multivariateDiagnostics d(u, static_cast<int32_t>(u.size()), 1);
  ASSERT_TRUE(d.ok());
  std::vector<double> chol, cor, cov;
  ASSERT_TRUE(d.normalityWithFactor({}, chol));
  ASSERT_TRUE(d.normalityFromMoments(false, cor));
  ASSERT_TRUE(d.normalityFromMoments(true, cov));
  for (const std::vector<double>* out : {&chol, &cor, &cov}) {
    ASSERT_EQ(out->size(), 8u);
    EXPECT_NEAR((*out)[0], skew, 1e-12);
    EXPECT_NEAR((*out)[4], kurt, 1e-12);
    EXPECT_NEAR((*out)[3] + (*out)[7], jb, 1e-12);
  }
  EXPECT_NEAR(cov[1], jb, 1e-12);  // the covariance factor's own joint statistic
}

}  // namespace
}  // namespace tamrix
