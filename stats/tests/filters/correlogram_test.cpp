#include "stats/filters/correlogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

TEST(Correlogram, HandWorkedSeries) {
  // x = 1..4: e = (-1.5, -.5, .5, 1.5), c0 = 5, c1 = 1.25, c2 = -1.5, so
  // r = (.25, -.3), Q1 = 24 (.0625 / 3) = .5, Q2 = .5 + 24 (.09 / 2) = 1.58,
  // PAC2 = (r2 - r1^2) / (1 - r1^2); the chi-square tails are erfc(sqrt(Q/2))
  // for one degree of freedom and exp(-Q/2) for two.
  const std::vector<double> x = {1, 2, 3, 4};
  const CorrelogramValues plain = computeCorrelogram(x, 2, 0);
  ASSERT_EQ(plain.status, CorrelogramStatus::ok);
  EXPECT_EQ(plain.observations, 4);
  EXPECT_NEAR(plain.ac[0], 0.25, 1e-15);
  EXPECT_NEAR(plain.ac[1], -0.3, 1e-15);
  EXPECT_NEAR(plain.pac[0], 0.25, 1e-15);
  EXPECT_NEAR(plain.pac[1], (-0.3 - 0.0625) / 0.9375, 1e-14);
  EXPECT_NEAR(plain.q[0], 0.5, 1e-14);
  EXPECT_NEAR(plain.q[1], 1.58, 1e-14);
  EXPECT_NEAR(plain.prob[0], 0.4795001221869535, 1e-12);
  EXPECT_NEAR(plain.prob[1], 0.45384479528235583, 1e-12);

  // One ARMA term: no probability at lag 1, one degree of freedom at lag 2.
  const CorrelogramValues arma = computeCorrelogram(x, 2, 1);
  EXPECT_TRUE(isNA(arma.prob[0]));
  EXPECT_NEAR(arma.prob[1], 0.2087606934952334, 1e-12);
}

// Durbin-Levinson recursion on the autocorrelations: an independent route to
// the partial autocorrelations.
std::vector<double> durbinLevinson(const std::vector<double>& r, int lags) {
  std::vector<double> pac(lags), phi(lags + 1, 0.0), prev(lags + 1, 0.0);
  for (int k = 1; k <= lags; ++k) {
    double num = r[k - 1], den = 1.0;
    for (int j = 1; j < k; ++j) {
      num -= prev[j] * r[k - j - 1];
      den -= prev[j] * r[j - 1];
    }
    phi[k] = num / den;
    for (int j = 1; j < k; ++j) phi[j] = prev[j] - phi[k] * prev[k - j];
    pac[k - 1] = phi[k];
    prev = phi;
  }
  return pac;
}

TEST(Correlogram, PartialAutocorrelationsMatchDurbinLevinson) {
  std::vector<double> x(80);
  double ar = 0.0;
  for (int t = 0; t < 80; ++t) {
    ar = 0.6 * ar + std::sin(1.7 * t) + 0.3 * std::cos(0.45 * t * t);
    x[t] = ar;
  }
  const CorrelogramValues got = computeCorrelogram(x, 12, 0);
  ASSERT_EQ(got.status, CorrelogramStatus::ok);
  const std::vector<double> expected = durbinLevinson(got.ac, 12);
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(got.pac[k], expected[k], 1e-12) << "lag " << k + 1;
}

TEST(Correlogram, GapsAndCrossSectionsBreakLagPairs) {
  // The NA and the section boundary both drop the pair (2, 3): c1 keeps only
  // the pairs inside each run.
  const std::vector<double> gap = {1, 3, 2, NA, 5, 4};
  const std::vector<double> joined = {1, 3, 2, 5, 4};
  const std::vector<int32_t> sections = {0, 0, 0, 1, 1};
  const CorrelogramValues withGap = computeCorrelogram(gap, 1, 0);
  const CorrelogramValues bySection = computeCorrelogram(joined, 1, 0, sections);
  // mean 3: e = (-2, 0, -1 | 2, 1); c1 = 0 + 0 + 2 = 2, c0 = 10.
  EXPECT_EQ(withGap.observations, 5);
  EXPECT_NEAR(withGap.ac[0], 0.2, 1e-15);
  EXPECT_NEAR(bySection.ac[0], 0.2, 1e-15);
}

TEST(Correlogram, ConstantSeriesHasNoVariation) {
  const std::vector<double> x(20, 3.5);
  EXPECT_EQ(computeCorrelogram(x, 5, 0).status, CorrelogramStatus::noVariation);
}

}  // namespace
}  // namespace tamrix
