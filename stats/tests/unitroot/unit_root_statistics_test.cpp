// The unit-root statistics against values worked by hand, and the GLS
// detrending against the identities its least-squares fit must satisfy.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/unitroot/unit_root_statistics.h"

namespace tamrix {
namespace {

TEST(UnitRootStatistics, PhillipsPerronKpssErsAndNgPerronByHand) {
  double t = 0.0;
  double z = 0.0;
  // f0 = gamma0: no correction.
  ASSERT_TRUE(ppStatistics(-0.2, 0.05, 100, 1.0, 0.98, 0.98, t, z));
  EXPECT_NEAR(t, -4.0, 1e-12);
  EXPECT_NEAR(z, -20.0, 1e-12);
  // -4 sqrt(0.98/1.5) - 0.52 * 100 * 0.05 / (2 sqrt(1.5)); -20 - 25 * 0.52 / 2.
  ASSERT_TRUE(ppStatistics(-0.2, 0.05, 100, 1.0, 0.98, 1.5, t, z));
  EXPECT_NEAR(t, -4.0 * std::sqrt(0.98 / 1.5) - 2.6 / (2.0 * std::sqrt(1.5)), 1e-12);
  EXPECT_NEAR(z, -26.5, 1e-12);

  double lm = 0.0;
  // Partial sums 1, 0, 2, 0.
  ASSERT_TRUE(kpssStatistic({1.0, -1.0, 2.0, -2.0}, 2.0, lm));
  EXPECT_DOUBLE_EQ(lm, 5.0 / 16.0 / 2.0);

  double p = 0.0;
  ASSERT_TRUE(ersStatistic(30.0, 0.9, 20.0, 4.0, p));
  EXPECT_DOUBLE_EQ(p, 3.0);

  // kappa = 50 / 10^2 = 0.5, yT^2 = 4, T = 11 (N = 10 in every term), f0 = 0.5.
  NgPerronStatistics np;
  ASSERT_TRUE(ngPerronStatistics(50.0, 2.0, 11, 0.5, -7.0, 1, np));
  EXPECT_NEAR(np.mpt, (49.0 * 0.5 + 7.0 * 4.0 / 10.0) / 0.5, 1e-12);
  EXPECT_NEAR(np.mza, (0.4 - 0.5) / 1.0, 1e-12);
  EXPECT_NEAR(np.msb, 1.0, 1e-12);
  EXPECT_NEAR(np.mzt, -0.1, 1e-12);
  ASSERT_TRUE(ngPerronStatistics(50.0, 2.0, 11, 0.5, -13.5, 2, np));
  EXPECT_NEAR(np.mpt, (182.25 * 0.5 + 14.5 * 4.0 / 10.0) / 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(defaultCBar(1), -7.0);
  EXPECT_DOUBLE_EQ(defaultCBar(2), -13.5);
}

TEST(UnitRootStatistics, FailuresAreErrorsNotSilentNAs) {
  double a = 0.0;
  double b = 0.0;
  NgPerronStatistics np;
  // One at a time: a pending error makes every later call refuse.
  EXPECT_FALSE(ppStatistics(-0.2, 0.05, 100, 1.0, 0.98, -1.0, a, b));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
  EXPECT_FALSE(ppStatistics(-0.2, 0.0, 100, 1.0, 0.98, 1.0, a, b));
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();
  EXPECT_FALSE(ngPerronStatistics(NA, 1.0, 50, 1.0, -7.0, 1, np));
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();
  EXPECT_FALSE(ngPerronStatistics(10.0, 1.0, 50, NA, -7.0, 1, np));
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();
  EXPECT_FALSE(ersStatistic(1.0, 0.9, 1.0, NA, a));
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();
  EXPECT_FALSE(kpssStatistic({}, 1.0, a));
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();
}

// The quasi-differenced residuals of the detrended series: d(s) at the
// first row, d(t) - alpha d(t - 1) after it.
std::vector<double> quasiResiduals(const std::vector<double>& d, int32_t start, double alpha) {
  std::vector<double> e = {d[start]};
  for (size_t t = start + 1; t < d.size(); ++t) {
    if (std::isnan(d[t]) || std::isnan(d[t - 1])) continue;
    e.push_back(d[t] - alpha * d[t - 1]);
  }
  return e;
}

TEST(UnitRootStatistics, GlsDetrendingIsTheQuasiDifferencedFit) {
  // Rows 0 and 1 missing: the fit starts at row 2 with h = 1.
  std::vector<double> y(60, NA);
  for (int32_t t = 2; t < 60; ++t) y[t] = 3.0 + 0.5 * (t - 1) + std::sin(0.8 * t) + 0.3 * std::cos(2.1 * t * t);
  for (int32_t k : {1, 2}) {
    SCOPED_TRACE(k);
    double alpha = 0.0;
    double ssr = 0.0;
    std::vector<double> d;
    ASSERT_TRUE(glsDetrendValues(y, 0, 59, k, defaultCBar(k), alpha, d, ssr));
    EXPECT_DOUBLE_EQ(alpha, 1.0 + defaultCBar(k) / 58.0);
    EXPECT_TRUE(std::isnan(d[0]) && std::isnan(d[1]));
    const std::vector<double> e = quasiResiduals(d, 2, alpha);
    double sum = 0.0;
    double orthConstant = e[0];
    double orthTrend = e[0];
    for (size_t i = 0; i < e.size(); ++i) {
      sum += e[i] * e[i];
      if (i > 0) {
        orthConstant += (1.0 - alpha) * e[i];
        orthTrend += ((i + 1.0) - alpha * i) * e[i];
      }
    }
    EXPECT_NEAR(ssr, sum, 1e-9 * sum);
    // Least squares: the residuals are orthogonal to the regressors.
    EXPECT_NEAR(orthConstant, 0.0, 1e-9);
    if (k == 2) {
      EXPECT_NEAR(orthTrend, 0.0, 1e-7);
    }
  }
  // An exact line leaves nothing under the trend case.
  std::vector<double> line(30);
  for (int32_t t = 0; t < 30; ++t) line[t] = 3.0 + 0.5 * (t + 1);
  double alpha = 0.0;
  double ssr = 0.0;
  std::vector<double> d;
  ASSERT_TRUE(glsDetrendValues(line, 0, 29, 2, -13.5, alpha, d, ssr));
  for (double v : d) EXPECT_NEAR(v, 0.0, 1e-9);

  std::vector<double> missing(10, NA);
  EXPECT_FALSE(glsDetrendValues(missing, 0, 9, 1, -7.0, alpha, d, ssr));
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
