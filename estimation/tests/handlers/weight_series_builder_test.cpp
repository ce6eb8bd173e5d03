// The weights an estimation builds at its start, on a page of six
// observations: the sample loses what the texts leave out, the weights and
// their square roots follow the code's closed forms, a factor multiplies
// them, and frequency weights are counted, checked and folded in as asked.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/series/series.h"
#include "estimation/handlers/weight_series_builder.h"
#include "estimation/tests/command_lines.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::run;

class WeightBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    // v has a missing and a negative value; f is a whole-number count but
    // for one observation.
    run("series v = @recode(@trend = 1, NA, @recode(@trend = 4, -1, @trend + 1))");
    run("series f = @recode(@trend = 4, 1.5, 2)");
    run("series g = 3");
    ASSERT_FALSE(threadErrorPending());
  }
  sample fullSample() { return sample(activePage(), -1, nullptr); }
  testing::CreatedWorkfile page{"u 6"};
};

TEST_F(WeightBuilder, InverseVariancesNarrowTheSampleAndScaleToAMeanOfOne) {
  sample s = fullSample();
  WeightSeriesBuilder b;
  // Code 2: inverse variances with average scaling, w = s v.
  ASSERT_TRUE(b.build(s, "", "v", NA, 2, 0, "", true));
  EXPECT_EQ(s.includedCount(), 4) << "the NA and the negative value go";
  EXPECT_EQ(b.flags(), WeightSeriesBuilder::kWeightsPresent);
  // v over the sample: 1, 3, 4, 6 (sum 14), so s = 4 / 14.
  EXPECT_DOUBLE_EQ(b.scale(), 4.0 / 14.0);
  EXPECT_DOUBLE_EQ(b.varianceWeights()[2], 3.0 * 4.0 / 14.0);
  EXPECT_TRUE(isNA(b.varianceWeights()[1]));
  std::vector<double> roots;
  b.squareRootWeights(roots, s);
  EXPECT_DOUBLE_EQ(roots[5], std::sqrt(6.0 * 4.0 / 14.0));
  EXPECT_TRUE(isNA(roots[4]));
}

TEST_F(WeightBuilder, DefaultTypeSquaresAndItsRootsAreTheScaledValues) {
  sample s = fullSample();
  WeightSeriesBuilder b;
  // Code 1 keeps the negative value; s = n / sum v = 5 / 13, w = (s v)^2.
  ASSERT_TRUE(b.build(s, "", "v", NA, 1, 0, "", true));
  EXPECT_EQ(s.includedCount(), 5);
  EXPECT_DOUBLE_EQ(b.scale(), 5.0 / 13.0);
  EXPECT_DOUBLE_EQ(b.varianceWeights()[4], std::pow(-1.0 * 5.0 / 13.0, 2));
  std::vector<double> roots;
  b.squareRootWeights(roots, s);
  EXPECT_DOUBLE_EQ(roots[4], -5.0 / 13.0) << "the given value times s, sign kept";
}

TEST_F(WeightBuilder, FactorsAndFrequencyWeights) {
  sample s = fullSample();
  WeightSeriesBuilder b;
  // Code 6: unscaled inverse variances, times the factor g = 3, with the
  // frequency weights folded in; the fractional one stays outside the
  // sample because v is negative there.
  ASSERT_TRUE(b.build(s, "f", "v", NA, 6, WeightSeriesBuilder::kCombineFrequency, "g", true));
  EXPECT_EQ(b.flags(), WeightSeriesBuilder::kWeightsPresent | WeightSeriesBuilder::kFrequencyFolded |
                           WeightSeriesBuilder::kFactorApplied);
  EXPECT_DOUBLE_EQ(b.observations(), 8.0) << "four observations of count 2";
  EXPECT_DOUBLE_EQ(b.varianceWeights()[3], 4.0 * 3.0);
  EXPECT_DOUBLE_EQ(b.combinedWeights()[3], 4.0 * 3.0 * 2.0);
  EXPECT_TRUE(isNA(b.scale()));

  // Frequency weights alone, with the fractional count inside the sample.
  sample all = fullSample();
  WeightSeriesBuilder counts;
  EXPECT_FALSE(counts.build(all, "f", "", NA, 0, 0, "", true));
  EXPECT_EQ(currentThreadErrorCode(), 706);
  threadErrorClear();
  sample unchecked = fullSample();
  ASSERT_TRUE(counts.build(unchecked, "f", "", NA, 0, WeightSeriesBuilder::kCombineFrequency, "", false));
  EXPECT_EQ(unchecked.includedCount(), 6) << "without narrowing the sample stays";
  EXPECT_DOUBLE_EQ(counts.observations(), 11.5);
  EXPECT_EQ(counts.combinedWeights(), counts.frequencyWeights());

  // Weights that leave nothing are error 29.
  sample none = fullSample();
  EXPECT_FALSE(counts.build(none, "", "v - 100", NA, 2, 0, "", true));
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
