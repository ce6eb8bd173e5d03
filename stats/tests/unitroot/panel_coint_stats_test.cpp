// The closing formulas of the panel cointegration tests against closed
// forms: the moment rows, Kao's conditional variances and statistics for
// a hand-solvable pair of covariance matrices, Fisher's combination of
// one and two p-values, and Pedroni's standardisation of one section.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/unitroot/panel_coint_stats.h"

namespace tamrix::testing {
namespace {

TEST(PanelCointStats, MomentRowsByCaseAndRegressors) {
  // Two series with an intercept: row 7; three with a trend: row 15.
  EXPECT_EQ(pedroniMomentRow(1, 1), 7);
  EXPECT_EQ(pedroniMomentRow(2, 2), 15);
  EXPECT_DOUBLE_EQ(pedroniMoment(1, 1, kPedroniPanelV).mean, 8.62);
  EXPECT_DOUBLE_EQ(pedroniMoment(2, 2, kPedroniGroupRho).variance, 66.387);
  EXPECT_DOUBLE_EQ(pedroniMoment(2, 2, kPedroniPanelADF).mean, -2.648);  // shares PP's
  EXPECT_DOUBLE_EQ(pedroniMoment(0, 7, kPedroniGroupADF).variance, 0.53);
  EXPECT_TRUE(isNA(pedroniMoment(3, 1, 0).mean));
}

TEST(PanelCointStats, KaoStatisticsOfTheWorkedCovariances) {
  threadErrorClear();
  // Sigma: diagonal 2, 1, covariance 1; Omega: diagonal 4, 1, covariance 1.
  const std::vector<double> sigma = {2, 1, 1};
  const std::vector<double> omega = {4, 1, 1};
  const int32_t n = 5;
  const int32_t T = 40;
  const double a = -0.2;
  const double t = -3.0;
  KaoStatistics k;
  ASSERT_TRUE(kaoStatistics(sigma, omega, 2, a, t, n, T, k));
  EXPECT_DOUBLE_EQ(k.residualVariance, 1.0);
  EXPECT_DOUBLE_EQ(k.hacVariance, 3.0);
  const double w = std::sqrt(1.6);
  EXPECT_NEAR(k.dfRho, (std::sqrt(5.0) * 40 * -0.2 + 3 * std::sqrt(5.0)) / std::sqrt(10.2), 1e-12);
  EXPECT_NEAR(k.dfT, std::sqrt(1.25) * -3 + std::sqrt(9.375), 1e-12);
  EXPECT_NEAR(k.dfStarRho, (std::sqrt(5.0) * -8 + std::sqrt(5.0)) / std::sqrt(3.8), 1e-12);
  EXPECT_NEAR(k.dfStarT, (-3 + 0.5 * std::sqrt(10.0)) / w, 1e-12);
  // ADF uses Omega00 = 4 where DF* t has h = 3.
  EXPECT_NEAR(k.adf, (-3 + 0.5 * std::sqrt(7.5)) / w, 1e-12);

  // Order 3: Sigma = [[3, 1, 1], [1, 2, 0], [1, 0, 1]] conditions to
  // 3 - (1/2 + 1) = 1.5 (Sxx diagonal).
  const std::vector<double> three = {3, 1, 1, 2, 0, 1};
  EXPECT_NEAR(conditionalVariance(three, 3), 1.5, 1e-14);
  // [[2, 1, 1], [1, 2, 1], [1, 1, 2]]: Sxx^-1 = [[2, -1], [-1, 2]] / 3,
  // q = (1, 1) Sxx^-1 (1, 1)' = 2/3.
  const std::vector<double> full = {2, 1, 1, 2, 1, 2};
  EXPECT_NEAR(conditionalVariance(full, 3), 2.0 - 2.0 / 3.0, 1e-14);

  // A singular regressor block is error 15; a degenerate variance 29.
  const std::vector<double> singular = {2, 1, 1, 1, 1, 1};
  EXPECT_FALSE(kaoStatistics(singular, full, 3, a, t, n, T, k));
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();
  const std::vector<double> perfect = {1, 1, 1};
  EXPECT_FALSE(kaoStatistics(perfect, omega, 2, a, t, n, T, k));
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();
}

TEST(PanelCointStats, FisherCombinationClosedForms) {
  // One p-value with 2 df: the upper tail of -2 ln p is p itself.
  FisherSum one;
  one.add(0.3);
  EXPECT_NEAR(one.pValue(one.count), 0.3, 1e-12);
  // Two: X = -2 ln(p1 p2) with 4 df has tail p1 p2 (1 - ln(p1 p2)).
  FisherSum two;
  two.add(0.2);
  two.add(-9.0);  // no p-value: no part
  two.add(0.5);
  EXPECT_EQ(two.count, 2);
  EXPECT_NEAR(two.statistic(), -2 * std::log(0.1), 1e-12);
  EXPECT_NEAR(two.pValue(two.count), 0.1 * (1 - std::log(0.1)), 1e-12);
  // A p-value of 0: infinite statistic, probability 0, not counted.
  FisherSum zero;
  zero.add(0.4);
  zero.add(0.0);
  zero.add(0.6);
  EXPECT_TRUE(std::isinf(zero.statistic()));
  EXPECT_EQ(zero.count, 2);
  EXPECT_EQ(zero.pValue(2), 0.0);
}

TEST(PanelCointStats, PedroniOneSectionAndDroppedParts) {
  threadErrorClear();
  // One section with lambda = 0 (sigma2 = s2): A = S / L, B = P; every
  // statistic then has a short closed form.
  PedroniSection s;
  s.ppValid = s.adfValid = true;
  s.T = 10;
  s.S = 2;
  s.P = -1;
  s.s2 = s.sigma2 = 0.5;
  s.L = 0.25;
  s.sStar2 = 0.4;
  s.SStar = 1.5;
  s.PStar = -0.9;
  PedroniResults r;
  ASSERT_TRUE(pedroniStatistics({s}, 1, 1, r));
  auto z = [](double x, int32_t row) {
    const PedroniMoment m = pedroniMoment(1, 1, row);
    return (x - m.mean) / std::sqrt(m.variance);
  };
  EXPECT_NEAR(r.values[kPedroniPanelV][0], z(0.25 * 100 / 2, 0), 1e-12);
  EXPECT_NEAR(r.values[kPedroniPanelV][2], z(100 / 8.0, 0), 1e-12);
  EXPECT_NEAR(r.values[kPedroniPanelRho][0], z(-10 / 2.0, 1), 1e-12);
  EXPECT_NEAR(r.values[kPedroniPanelPP][0], z(-1 / std::sqrt(0.5 * 2), 2), 1e-12);
  EXPECT_NEAR(r.values[kPedroniPanelADF][0], z(-0.9 / std::sqrt(1.5) / std::sqrt(0.4), 3), 1e-12);
  EXPECT_NEAR(r.values[kPedroniGroupPP][0], z(-1 / std::sqrt(0.5 * 2), 5), 1e-12);
  EXPECT_NEAR(r.values[kPedroniGroupADF][0], z(-0.9 / std::sqrt(0.4 * 1.5), 6), 1e-12);
  // Panel v is a right-tail test, the others left-tail.
  EXPECT_NEAR(r.values[kPedroniPanelV][1], normalCdf(r.values[kPedroniPanelV][0], 1), 1e-12);
  EXPECT_NEAR(r.values[kPedroniPanelRho][1], normalCdf(r.values[kPedroniPanelRho][0], 0), 1e-12);

  // Without any ADF-valid section the ADF rows are NA and the rest stand.
  s.adfValid = false;
  ASSERT_TRUE(pedroniStatistics({s, s}, 1, 1, r));
  EXPECT_EQ(r.adfCount, 0);
  EXPECT_TRUE(isNA(r.values[kPedroniPanelADF][0]) && isNA(r.values[kPedroniGroupADF][1]));
  EXPECT_TRUE(std::isfinite(r.values[kPedroniGroupRho][0]));
  // Without a PP-valid section the run stops with error 29.
  s.ppValid = false;
  EXPECT_FALSE(pedroniStatistics({s}, 1, 1, r));
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix::testing
