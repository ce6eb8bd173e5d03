// Weighted moments of estimation output against numpy.average.

#include "stats/descriptive/weighted_moments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {
namespace {

// A view without a copy: the vector must outlive it and must not be resized meanwhile.
DblVector view(std::vector<double>& v) {
  return DblVector::overData(v.data(), static_cast<int32_t>(v.size()));
}

class WeightedMoments : public testing::ThreadErrorFixture {};

TEST_F(WeightedMoments, UnweightedWeightedAndWithAFactor) {
  // The NA at position 4 carries weight 5, but the index list stops at 3, so neither reaches the
  // sums.
  std::vector<double> x{1, 2, 3, 4, NA};
  std::vector<double> w{1, 1, 2, 0, 5};
  std::vector<double> f{1, 2, 1, 1, 1};
  std::vector<int32_t> firstFour{0, 1, 2, 3};
  IntVector listed = IntVector::overData(firstFour.data(), 4);
  DblVector xv = view(x);
  DblVector wv = view(w);
  DblVector fv = view(f);

  DescStats plain;
  weightedDescStats(plain, xv, &listed, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(plain.count, 4);
  EXPECT_DOUBLE_EQ(plain.mean, 2.5);
  EXPECT_DOUBLE_EQ(plain.sum, 10);
  EXPECT_NEAR(plain.stdDevN1, 1.2909944487358056, 1e-14);
  EXPECT_DOUBLE_EQ(plain.varianceN, 1.25);

  // numpy.average(x, weights=w): mean 2.25, variance 0.6875; the n - 1
  // divisor uses the weight sum 4.
  DescStats weighted;
  weightedDescStats(weighted, xv, &listed, &wv, &listed, nullptr, nullptr, 1);
  // The observation with weight 0 is still counted. The mean is (1 + 2 + 6) / 4, and the weighted
  // squared deviations sum to 2.75: 2.75 / 4 = 0.6875 and sqrt(2.75 / 3) = 0.957.
  EXPECT_EQ(weighted.count, 4);
  EXPECT_DOUBLE_EQ(weighted.mean, 2.25);
  EXPECT_DOUBLE_EQ(weighted.varianceN, 0.6875);
  EXPECT_NEAR(weighted.stdDevN1, 0.9574271077563381, 1e-14);
  EXPECT_DOUBLE_EQ(weighted.sum, 9);

  // Weights times the factor: w f = 1, 2, 2, 0; mean 2.2, variance 0.56.
  DescStats factored;
  weightedDescStats(factored, xv, &listed, &wv, &listed, &fv, &listed, 1);
  EXPECT_DOUBLE_EQ(factored.mean, 2.2);
  EXPECT_NEAR(factored.varianceN, 0.56, 1e-14);
  // This is sqrt(0.56 * 4 / 3): n stays 4 although the factored weights sum to 5.
  EXPECT_NEAR(factored.stdDevN1, 0.8640987597877147, 1e-14);

  // No positive weight: the moments stay NA without an error.
  std::vector<double> zero{0, 0, 0, 0};
  DblVector zv = view(zero);
  DescStats none;
  weightedDescStats(none, xv, &listed, &zv, &listed, nullptr, nullptr, 1);
  // With all weights 0 the count is 0 too, unlike a single zero weight among positive ones.
  EXPECT_EQ(none.count, 0);
  EXPECT_TRUE(isNA(none.mean));
  EXPECT_TRUE(isNA(none.stdDevN1));
}

}  // namespace
}  // namespace tamrix
