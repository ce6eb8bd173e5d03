// The derived statistics of a panel estimate and the weight-change measure
// of the weight iterations.

#include <gtest/gtest.h>

#include <cmath>

#include "data/matrix/vector.h"
#include "estimation/panel/panel_estimator.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

struct StatisticsCase {
  const char* what;
  int32_t n;
  int32_t k;
  double ssr;
  double tss;
  double s2;
  double r2;
  double adjusted;
};

TEST(PanelResults, DerivedStatisticsAreNaWhereTheirConditionsFail) {
  const StatisticsCase cases[] = {
      {"ordinary", 10, 2, 4.0, 20.0, 0.5, 0.8, 1.0 - 0.5 / (20.0 / 9.0)},
      {"as many coefficients as observations", 3, 3, 1.0, 5.0, NA, 0.8, NA},
      {"a perfect fit", 10, 2, 0.0, 20.0, 0.0, NA, NA},
      {"no total sum of squares", 10, 2, 4.0, NA, 0.5, NA, NA},
  };
  for (const StatisticsCase& c : cases) {
    SCOPED_TRACE(c.what);
    PanelEstimationResults r;
    r.obsCount = c.n;
    r.paramCount = c.k;
    r.statistics[panelstat::kSsr] = c.ssr;
    r.statistics[panelstat::kTotalSumOfSquares] = c.tss;
    const auto same = [](double got, double want) {
      if (isNA(want)) {
        EXPECT_TRUE(isNA(got)) << got;
      } else {
        EXPECT_NEAR(got, want, 1e-14);
      }
    };
    same(r.residualVariance(), c.s2);
    same(r.rSquared(), c.r2);
    same(r.adjustedRSquared(), c.adjusted);
  }
}

TEST(PanelResults, AResetLeavesEveryStatisticNa) {
  PanelEstimationResults r;
  r.statistics[panelstat::kSsr] = 1.0;
  r.weightIterations = 3;
  r.convergenceText = "Convergence achieved after 3 weight iterations";
  r.reset();
  for (const double s : r.statistics) EXPECT_TRUE(isNA(s));
  EXPECT_EQ(r.weightIterations, 0);
  EXPECT_TRUE(r.convergenceText.empty());
  EXPECT_TRUE(isNA(r.akaikeCriterion()));
}

TEST(PanelResults, WeightChangeFloorsTheScaleAtOneTenth) {
  Vector before(2, true, true);
  Vector after(2, true, true);
  before.elements()[0] = 0.004;
  after.elements()[0] = 0.006;
  before.elements()[1] = 10.0;
  after.elements()[1] = 10.1;
  // 2 * 0.002 / 0.1 beats 2 * 0.1 / 20.1.
  EXPECT_NEAR(weightChange(before, after), 0.04, 1e-15);
  after.elements()[0] = 0.004;
  EXPECT_NEAR(weightChange(before, after), 0.2 / 20.1, 1e-15);
}

}  // namespace
}  // namespace tamrix
