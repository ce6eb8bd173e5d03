/*
 * Checks the band-pass weight functions in three steps: the gain of a half window at frequency
 * zero, the ideal weights against closed forms, and the windows applied to a line and a constant.
 * The windows hold lags 0 to K only, so the sums count every lag above 0 twice. The zero and unit
 * sums checked first are what the last test relies on.
 */
#include "stats/filters/bandpass_weights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Needs at least one weight, since w[0] is read unconditionally.
double windowSum(const std::vector<double>& w) {
  double s = w[0];
  for (size_t j = 1; j < w.size(); ++j) s += 2.0 * w[j];
  return s;
}

TEST(FixedLengthWeights, WindowGainAtFrequencyZero) {
  struct Case {
    BandPassMode mode;
    double high, low;
    int lags;
    double sum;
  };
  // With lags 0 the sum is w[0] alone, so that low-pass weight must itself be 1.
  const Case cases[] = {{BandPassMode::band, 32, 6, 12, 0},  {BandPassMode::band, 8, 2, 3, 0},
                        {BandPassMode::low, 32, 6, 12, 1},   {BandPassMode::high, 32, 6, 12, 0},
                        {BandPassMode::band, 96, 18, 36, 0}, {BandPassMode::low, 32, 6, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "H=" << c.high << " L=" << c.low << " K=" << c.lags);
    const std::vector<double> w = fixedLengthWeights(c.mode, c.high, c.low, c.lags);
    ASSERT_EQ(w.size(), static_cast<size_t>(c.lags + 1));
    EXPECT_NEAR(windowSum(w), c.sum, 1e-14);
  }
}

TEST(FixedLengthWeights, IdealWeightsClosedForms) {
  // The band weights are the difference of two low-pass filters, symmetric in
  // the lag; low-pass values at quarter and third cut-offs by hand.
  const double a = 2 * std::numbers::pi / 32, b = 2 * std::numbers::pi / 6;
  for (int j = 0; j <= 20; ++j) {
    EXPECT_NEAR(idealBandPassWeight(j, 32, 6), lowPassIdealWeight(j, b) - lowPassIdealWeight(j, a), 1e-15);
    EXPECT_EQ(idealBandPassWeight(-j, 32, 6), idealBandPassWeight(j, 32, 6));
  }
  // At lag 0 the weight is the cut-off over pi: (2 pi / 6) / pi = 1/3.
  EXPECT_NEAR(lowPassIdealWeight(0, b), 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(lowPassIdealWeight(2, std::numbers::pi / 2), 0.0, 1e-16);
  EXPECT_NEAR(lowPassIdealWeight(1, std::numbers::pi / 2), 1 / std::numbers::pi, 1e-16);
  // In frequencies: lag 0 is the band's width over pi, lag 1 by hand.
  EXPECT_NEAR(bandPassIdealWeight(0, 0.5, 2.0), 1.5 / std::numbers::pi, 1e-16);
  EXPECT_EQ(bandPassIdealWeight(-3, 0.5, 2.0), bandPassIdealWeight(3, 0.5, 2.0));
  // The two decimals are sin(2.0) and sin(0.5), the sines at the band's edges.
  EXPECT_NEAR(bandPassIdealWeight(1, 0.5, 2.0), (0.9092974268256817 - 0.479425538604203) / std::numbers::pi,
              1e-15);
}

TEST(FixedLengthWeights, BandFilterRemovesLinearTrendsAndKeepsEndsNA) {
  // Symmetric weights that sum to zero annihilate a + bt; the low-pass
  // window keeps a constant.
  std::vector<double> line(40), constant(40, 7.0);
  for (int t = 0; t < 40; ++t) line[t] = 3.0 + 0.4 * t;
  // At t = 12 the values j steps either side add to 2 * 7.8, so the slope cancels and the zero sum
  // removes the rest.
  const std::vector<double> band =
      applySymmetricWeights(line, fixedLengthWeights(BandPassMode::band, 32, 6, 12));
  const std::vector<double> low =
      applySymmetricWeights(constant, fixedLengthWeights(BandPassMode::low, 32, 6, 12));
  for (int t = 0; t < 40; ++t) {
    SCOPED_TRACE(t);
    // Twelve lags each side need t - 12 >= 0 and t + 12 <= 39, which leaves dates 12 to 27.
    const bool inside = t >= 12 && t < 28;
    EXPECT_EQ(isNA(band[t]), !inside);
    EXPECT_EQ(isNA(low[t]), !inside);
    if (inside) {
      EXPECT_NEAR(band[t], 0.0, 1e-12);
      EXPECT_NEAR(low[t], 7.0, 1e-12);
    }
  }
}

}  // namespace
}  // namespace tamrix
