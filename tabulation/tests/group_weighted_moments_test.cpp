// Weighted counts and medians, per-group weighted sums, means and variances,
// and absolute deviations. Weighted results are checked against the same
// statistics of the data with each value repeated by its (integer) weight.

#include "tabulation/group_weighted_moments.h"

#include <gtest/gtest.h>

#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "tabulation/obs_index_map.h"
#include "runtime/thread_error.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {
namespace {

using testing::ThreadErrorFixture;

DblVector view(std::vector<double>& v) {
  return DblVector::overData(v.data(), static_cast<int32_t>(v.size()));
}
IntVector view(std::vector<int32_t>& v) {
  return IntVector::overData(v.data(), static_cast<int32_t>(v.size()));
}

void expectValues(const DblVector& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.length, static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i < actual.length; ++i) {
    const double e = expected[static_cast<size_t>(i)];
    if (isNA(e))
      EXPECT_TRUE(isNA(actual[i])) << "at " << i << ": " << actual[i];
    else
      EXPECT_NEAR(actual[i], e, 1e-12) << "at " << i;
  }
}

class WeightedCountMedian : public ThreadErrorFixture {};

TEST_F(WeightedCountMedian, CountsAndMediansOfListedItems) {
  std::vector<double> values{5, 1, 4, 9};
  std::vector<double> weights{1, 2, 1, NA};
  std::vector<double> shifted{7, 1, 2, 1};  // the same weights one place on
  std::vector<int32_t> firstThree{0, 1, 2};
  std::vector<int32_t> shiftedPositions{1, 2, 3};
  std::vector<int32_t> evens{0, 2};
  const DblVector x = view(values);
  const DblVector w = view(weights);
  const DblVector ws = view(shifted);
  const IntVector p3 = view(firstThree);
  const IntVector ps = view(shiftedPositions);
  const IntVector pe = view(evens);
  struct Case {
    const char* name;
    const IntVector* positions;
    const DblVector* weights;
    const IntVector* weightPositions;
    bool countOnly;
    double count;
    double median;
  };
  // Weighted: 5, 1, 1, 4 repeated by weight, median 2.5; the NA weight
  // leaves 9 out of the median and out of the count.
  const Case cases[] = {
      {"all values", nullptr, nullptr, nullptr, false, 4, 4.5},
      {"listed positions", &pe, nullptr, nullptr, false, 2, 4.5},
      {"weights", nullptr, &w, nullptr, false, 4, 2.5},
      {"weights at their own positions", &p3, &ws, &ps, false, 4, 2.5},
      {"count only", nullptr, &w, nullptr, true, 4, NA},
      {"count only unweighted", &p3, nullptr, nullptr, true, 3, NA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DescStats s;
    s.initNA();
    weightedCountMedian(s, x, c.positions, c.weights, c.weightPositions, c.countOnly);
    EXPECT_EQ(s.count, c.count);
    if (isNA(c.median))
      EXPECT_TRUE(isNA(s.median));
    else
      EXPECT_DOUBLE_EQ(s.median, c.median);
    EXPECT_TRUE(isNA(s.mean));  // nothing else is touched
  }
}

TEST_F(WeightedCountMedian, NAValuesAreLeftOutAndBadPositionsRefused) {
  std::vector<double> values{3, NA, 1, 2};
  DescStats s;
  s.initNA();
  weightedCountMedian(s, view(values), nullptr, nullptr, nullptr, false);
  EXPECT_EQ(s.count, 4);  // the listed positions
  EXPECT_DOUBLE_EQ(s.median, 2);

  std::vector<int32_t> outside{0, 4};
  const IntVector p = view(outside);
  s.initNA();
  weightedCountMedian(s, view(values), &p, nullptr, nullptr, false);
  EXPECT_THAT(0, HasPendingError(33));
  EXPECT_EQ(s.count, 0);
  EXPECT_TRUE(isNA(s.median));
}

class GroupWeightedMoments : public ThreadErrorFixture {
 protected:
  // Eight observations in four groups: group 0 has 1, 3, 8; group 1 has 10,
  // an NA value and 14; group 2 has 5; group 3 none; one observation is
  // excluded.
  GroupWeightedMoments() : groups(8) {
    EXPECT_TRUE(groups.addDimension(4));
    const int32_t codes[] = {0, 1, 0, -1, 1, 1, 0, 2};
    for (int32_t obs = 0; obs < 8; ++obs) groups.setCode(obs, codes[obs]);
  }
  ObsIndexMap groups;
  std::vector<double> values{1, 10, 3, 100, 7, 14, 8, 5};
  std::vector<double> naAt4{1, 10, 3, 100, NA, 14, 8, 5};
  // With naAt4: group 0 as 1, 3, 3, 8; group 1 keeps only 10 at weight 0.5
  // (14 has an NA weight, the NA value a weight of 4); group 2 as 5, 5, 5.
  std::vector<double> weights{1, 0.5, 2, 1, 4, NA, 1, 3};
};

TEST_F(GroupWeightedMoments, UnweightedSumsMeansAndVariances) {
  const DblVector x = view(naAt4);
  DblVector sums, weightSums, means, variances;
  ASSERT_TRUE(groupWeightedSums(sums, x, groups, nullptr, &weightSums));
  expectValues(sums, {12, 24, 5, NA});
  expectValues(weightSums, {3, 2, 1, 0});
  ASSERT_TRUE(groupWeightedMeans(means, x, groups, nullptr, nullptr));
  expectValues(means, {4, 12, 5, NA});
  // Sample variances (divisor n - 1): 13 and 8; one value has none.
  DblVector refined;
  ASSERT_TRUE(groupWeightedVariances(variances, x, groups, nullptr, nullptr, &refined));
  expectValues(variances, {13, 8, NA, NA});
  expectValues(refined, {4, 12, 5, NA});
  // With the weight sums out, the sums of squared deviations stay.
  ASSERT_TRUE(groupWeightedVariances(variances, x, groups, nullptr, &weightSums, nullptr));
  expectValues(variances, {26, 8, 0, NA});
  expectValues(weightSums, {3, 2, 1, 0});
}

TEST_F(GroupWeightedMoments, WeightsActAsRepeatedObservations) {
  const DblVector x = view(naAt4);
  const DblVector w = view(weights);
  DblVector sums, means, variances, weightSums, refined;
  ASSERT_TRUE(groupWeightedSums(sums, x, groups, &w, nullptr));
  expectValues(sums, {15, 5, 15, NA});
  ASSERT_TRUE(groupWeightedMeans(means, x, groups, &w, &weightSums));
  expectValues(means, {3.75, 10, 5, NA});
  expectValues(weightSums, {4, 0.5, 3, 0});
  // 1, 3, 3, 8: squared deviations 26.75 over 3; 5, 5, 5: 0 over 2; a
  // weight sum of 0.5 leaves no variance.
  ASSERT_TRUE(groupWeightedVariances(variances, x, groups, &w, nullptr, &refined));
  expectValues(variances, {26.75 / 3, NA, 0, NA});
  expectValues(refined, {3.75, 10, 5, NA});
  ASSERT_TRUE(groupWeightedVariances(variances, x, groups, &w, &weightSums, nullptr));
  expectValues(variances, {26.75, 0, 0, NA});
}

TEST_F(GroupWeightedMoments, LargeOffsetsKeepTheirPrecision) {
  // 1e9 + {1, 3, 8}: the refining pass keeps the variance at 13.
  std::vector<double> shifted(values);
  for (double& v : shifted) v += 1e9;
  DblVector variances;
  ASSERT_TRUE(groupWeightedVariances(variances, view(shifted), groups, nullptr, nullptr, nullptr));
  EXPECT_NEAR(variances[0], 13, 1e-6);
}

TEST_F(GroupWeightedMoments, ShortInputsAndPendingErrorsWriteNothing) {
  std::vector<double> shortValues{1, 2, 3};
  DblVector sums;
  EXPECT_FALSE(groupWeightedSums(sums, view(shortValues), groups, nullptr, nullptr));
  EXPECT_THAT(0, HasPendingError(16));
  EXPECT_EQ(sums.length, 0);
  threadErrorClear();
  const DblVector w = view(shortValues);
  EXPECT_FALSE(groupWeightedMeans(sums, view(values), groups, &w, nullptr));
  EXPECT_THAT(0, HasPendingError(16));
  EXPECT_EQ(sums.length, 0);
  EXPECT_FALSE(groupWeightedVariances(sums, view(values), groups, nullptr, nullptr, nullptr));
  EXPECT_EQ(sums.length, 0);
}

class AbsoluteDeviations : public ThreadErrorFixture {};

TEST_F(AbsoluteDeviations, FromACentreOverListedPositions) {
  std::vector<double> values{1, NA, -2, 4};
  expectValues(absoluteDeviations(view(values), 1, nullptr), {0, NA, 3, 3});
  std::vector<int32_t> listed{3, 2, 0};
  const IntVector p = view(listed);
  expectValues(absoluteDeviations(view(values), 1, &p), {3, 3, 0});
  std::vector<int32_t> outside{0, 4};
  const IntVector q = view(outside);
  EXPECT_EQ(absoluteDeviations(view(values), 1, &q).length, 0);
  EXPECT_THAT(0, HasPendingError(33));
}

}  // namespace
}  // namespace tamrix
