// The panel unit-root tables at their edges and the combination formulas
// against closed forms: the line through two printed rows, interpolation
// between printed rows, the chi-square tail of even degrees of freedom and
// published normal quantiles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/unitroot/panel_root_stats.h"

namespace tamrix {
namespace {

TEST(PanelRootStats, LevinLinChuAdjustmentEdges) {
  struct Case {
    int32_t c;
    int32_t t;
    bool match;
    double mu;
    double sigma;
  };
  const double line300Mu = -0.518 + (300.0 - 100.0) / 150.0 * (-0.509 + 0.518);
  const double line300Sigma = 0.776 + (300.0 - 100.0) / 150.0 * (0.742 - 0.776);
  const Case cases[] = {
      {1, 300, false, line300Mu, line300Sigma},     // -0.506 and 0.7307: both kept
      {1, 2000, false, -0.5, 0.707106781186548},    // the line passes both limits
      {1, 20, false, -0.554, 0.919},                // below the first row
      {2, 25, false, -0.703, 1.003},
      {1, 55, false, (-0.531 - 0.527) / 2, (0.826 + 0.810) / 2},
      {1, 55, true, -0.527, 0.810},                 // MATCH takes the row at or above
      {0, 100, false, 0.0, 1.005},
  };
  for (const Case& c : cases) {
    double mu = 0.0;
    double sigma = 0.0;
    llcAdjustments(c.c, c.t, c.match, mu, sigma);
    EXPECT_NEAR(mu, c.mu, 1e-12) << c.t;
    EXPECT_NEAR(sigma, c.sigma, 1e-12) << c.t;
  }
  EXPECT_NEAR(line300Mu, -0.506, 1e-12);
  EXPECT_NEAR(line300Sigma, 0.730666666666667, 1e-12);
}

TEST(PanelRootStats, ImPesaranShinMomentsAndEdges) {
  threadErrorClear();
  double m = 0.0;
  double v = 0.0;
  EXPECT_TRUE(ipsMoments(100, 0, false, m, v));
  EXPECT_DOUBLE_EQ(m, -1.532);
  EXPECT_DOUBLE_EQ(v, 0.735);
  EXPECT_TRUE(ipsMoments(400, 8, true, m, v));  // beyond 100: the T = 100 row
  EXPECT_DOUBLE_EQ(m, -2.088);
  EXPECT_DOUBLE_EQ(v, 0.670);
  EXPECT_TRUE(ipsMoments(10, 6, false, m, v));  // a lag the row repeats
  EXPECT_DOUBLE_EQ(m, -1.171);
  EXPECT_DOUBLE_EQ(v, 2.080);
  EXPECT_TRUE(ipsMoments(7, 0, false, m, v));  // 2/5 of the way from T = 5 to 10
  EXPECT_NEAR(m, 0.6 * -1.558 + 0.4 * -1.504, 1e-12);
  // Four observations and lags above 8 use the edge and say so.
  EXPECT_FALSE(ipsMoments(4, 0, true, m, v));
  EXPECT_DOUBLE_EQ(m, -2.463);
  EXPECT_DOUBLE_EQ(v, 13.859);
  EXPECT_FALSE(ipsMoments(100, 12, false, m, v));
  EXPECT_DOUBLE_EQ(m, -1.456);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_FALSE(ipsMoments(3, 0, false, m, v));
  EXPECT_EQ(currentThreadErrorCode(), 29);
  EXPECT_TRUE(isNA(m));
  threadErrorClear();
}

TEST(PanelRootStats, TbarCriticalValues) {
  bool outside = false;
  EXPECT_NEAR(ipsTbarCriticalValue(10, 5, false, 5, &outside), -2.28, 1e-12);
  EXPECT_NEAR(ipsTbarCriticalValue(100, 5, false, 5, &outside), -2.15, 1e-12);
  EXPECT_NEAR(ipsTbarCriticalValue(300, 5, false, 5, &outside), -2.15, 1e-12);
  EXPECT_NEAR(ipsTbarCriticalValue(10, 100, false, 1, &outside), -1.75, 1e-12);
  EXPECT_NEAR(ipsTbarCriticalValue(5, 5, true, 5, &outside), -4.66, 1e-12);
  EXPECT_NEAR(ipsTbarCriticalValue(5, 5, true, 1, &outside), -8.12, 1e-12);
  EXPECT_NEAR(ipsTbarCriticalValue(100, 5, true, 5, &outside), -2.75, 1e-12);
  EXPECT_FALSE(outside);
  // Below the first N the first row is used, with the warning.
  EXPECT_NEAR(ipsTbarCriticalValue(10, 3, false, 5, &outside), -2.28, 1e-12);
  EXPECT_TRUE(outside);
  EXPECT_EQ(ipsTbarCriticalValue(10, 5, false, 2), 0.0);
  // The 1% value lies below the 5% and the 10% everywhere in the table.
  for (int32_t t : {5, 12, 33, 100})
    for (int32_t n : {5, 9, 30, 100}) {
      EXPECT_LT(ipsTbarCriticalValue(t, n, false, 1), ipsTbarCriticalValue(t, n, false, 5));
      EXPECT_LT(ipsTbarCriticalValue(t, n, true, 5), ipsTbarCriticalValue(t, n, true, 10));
    }
}

TEST(PanelRootStats, FisherAndChoiCombinations) {
  const FisherCombination f = fisherCombine({0.5, 0.2, 0.01});
  const double x = -2.0 * std::log(0.5 * 0.2 * 0.01);
  EXPECT_NEAR(f.chiSquare, x, 1e-12);
  // Upper tail of chi-square with 6 df: exp(-x/2) (1 + x/2 + (x/2)^2 / 2).
  const double h = x / 2;
  EXPECT_NEAR(f.chiSquareProb, std::exp(-h) * (1 + h + h * h / 2), 1e-10);
  // Published normal quantiles: 0, -0.8416212336, -2.3263478740.
  EXPECT_NEAR(f.choiZ, (0.0 - 0.8416212336 - 2.3263478740) / std::sqrt(3.0), 1e-8);
  EXPECT_NEAR(f.choiProb, 0.0336977, 1e-6);

  const FisherCombination zero = fisherCombine({0.3, 0.0, 0.4});
  EXPECT_TRUE(std::isinf(zero.chiSquare));
  EXPECT_TRUE(isNA(zero.chiSquareProb));
  EXPECT_TRUE(isNA(zero.choiZ));
  EXPECT_TRUE(isNA(zero.choiProb));
  const FisherCombination one = fisherCombine({0.3, 1.0});
  EXPECT_NEAR(one.chiSquare, -2.0 * std::log(0.3), 1e-12);
  EXPECT_TRUE(isNA(one.choiZ));
}

TEST(PanelRootStats, HadriStandardisation) {
  EXPECT_NEAR(hadriZ(1.0 / 6.0, 4, 1), 0.0, 1e-15);
  EXPECT_NEAR(hadriZ(0.5, 4, 1), std::sqrt(180.0) / 3.0, 1e-12);
  EXPECT_NEAR(hadriZ(1.0 / 15.0 + 0.01, 11, 2), std::sqrt(6300.0) * 0.01, 1e-12);
}

}  // namespace
}  // namespace tamrix
