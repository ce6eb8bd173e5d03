// Sorts from cell maps against a stable sort, and group statistics written
// back through a destination sort.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "tabulation/contraction.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/obs_index_map.h"
#include "tabulation/tests/tabulation_test_support.h"

namespace tamrix {
namespace {

using ::testing::ElementsAre;

using testing::levelsOf;
using testing::orderOf;

// Three tests build a MultiKeySort over a few observations and check its order, its runs and the
// values computed from them. An observation with cell code -1 stays out of a sort made from an
// ObsIndexMap. contractRuns turns each run of equal keys into one value, while fillGroupStatistic
// and writeGroupNumbers take the runs of a second sort and write back in observation order.
// Expected values come from hand-made groups or from a slower independent computation.
class GroupStatisticsTest : public testing::ThreadErrorFixture {};

TEST_F(GroupStatisticsTest, CellMapDimensionSortsByCounting) {
  ObsIndexMap map(5);
  const std::vector<int32_t> digits{1, 0, 1, 0, 0};
  ASSERT_TRUE(map.addDimensionFromCodes(digits, 2));
  // Code -1 excludes observation 3, so digit 0 is left with observations 1 and 4 and digit 1 with
  // 0 and 2, each in observation order.
  map.setCode(3, -1);
  const MultiKeySort s = MultiKeySort::fromCellMapDimension(map, 0);
  EXPECT_THAT(orderOf(s), ElementsAre(1, 4, 0, 2));
  // The level at position p describes the boundary behind entry p: 0 inside a run, 1 where the
  // digit changes and 2 after the last entry. Two boundaries are above level 0, hence two runs
  // there, and one is above level 1.
  EXPECT_THAT(levelsOf(s), ElementsAre(0, 1, 0, 2));
  EXPECT_EQ(s.runCount(0), 2);
  EXPECT_EQ(s.runCount(1), 1);

  ObsIndexMap none(3);
  // The exclusions come before the dimension here, so adding a dimension must not bring excluded
  // observations back.
  for (int32_t i = 0; i < 3; ++i) none.setCode(i, -1);
  ASSERT_TRUE(none.addDimension(2));
  EXPECT_EQ(MultiKeySort::fromCellMapDimension(none, 0).entryCount(), 0);

  // Random maps of sizes 4 x 5 with excluded entries, the second dimension
  // against std::stable_sort of the included observations by that digit.
  std::mt19937 rng(7);
  for (int trial = 0; trial < 5; ++trial) {
    const int32_t n = 200;
    ObsIndexMap random(n);
    std::vector<int32_t> a(n), b(n);
    for (int32_t i = 0; i < n; ++i) {
      a[static_cast<size_t>(i)] = static_cast<int32_t>(rng() % 4);
      b[static_cast<size_t>(i)] = static_cast<int32_t>(rng() % 5);
    }
    ASSERT_TRUE(random.addDimensionFromCodes(a, 4));
    ASSERT_TRUE(random.addDimensionFromCodes(b, 5));
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < n; ++i) {
      // About one observation in seven is excluded. The others enter expected in ascending order,
      // which the stable sort then keeps among equal digits.
      if (rng() % 7 == 0)
        random.setCode(i, -1);
      else
        expected.push_back(i);
    }
    std::stable_sort(expected.begin(), expected.end(), [&](int32_t x, int32_t y) {
      return b[static_cast<size_t>(x)] < b[static_cast<size_t>(y)];
    });
    const MultiKeySort sorted = MultiKeySort::fromCellMapDimension(random, 1);
    EXPECT_EQ(orderOf(sorted), expected);
    // The last entry has no successor to compare with, so the loop stops one short of it.
    for (int32_t p = 0; p + 1 < sorted.entryCount(); ++p)
      EXPECT_EQ(sorted.breakLevel(p) != 0,
                b[static_cast<size_t>(sorted.entryAt(p))] != b[static_cast<size_t>(sorted.entryAt(p + 1))]);
  }
}

TEST_F(GroupStatisticsTest, StatisticsGoBackToEveryObservationOfTheGroup) {
  // Groups by key: A = {0, 3, 5}, B = {1, 4}, C = {2} (C has only NA data).
  const std::vector<int32_t> key{0, 1, 2, 0, 1, 0};
  const std::vector<double> data{1, 10, NA, 3, 30, 5};
  MultiKeySort destination = MultiKeySort::fromCount(6, false);
  destination.addIntKey(key.data(), false, kTiesByEntry);
  std::vector<int32_t> wanted{0, 3, 5, 1, 4};  // the observations with data
  // The subset keeps the destination's order and loses group C entirely, so two runs remain of
  // three.
  const MultiKeySort source =
      MultiKeySort::subsetByIndices(destination, IntVector::overData(wanted.data(), 5));
  ASSERT_EQ(source.runCount(0), 2);

  std::vector<int32_t> scratch(6);
  std::vector<double> runs(destination.runCount(0), -1.0);
  // The means are (1 + 3 + 5) / 3 = 3 for A and (10 + 30) / 2 = 20 for B. C has no usable value
  // and gives NaN, but still takes its slot, so run numbers stay aligned with the groups.
  destination.contractRuns(runs, data.data(), kContractMean, false, 0, scratch.data());
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], 3);
  EXPECT_EQ(runs[1], 20);
  EXPECT_TRUE(std::isnan(runs[2]));

  std::vector<double> out(6, NA);
  // The sums 9 and 40 are formed over the source runs and spread to all observations of the
  // matching destination group.
  destination.fillGroupStatistic(out, data.data(), source, kContractSum, false, 0, scratch.data());
  EXPECT_EQ(out[0], 9);
  EXPECT_EQ(out[3], 9);
  EXPECT_EQ(out[5], 9);
  EXPECT_EQ(out[1], 40);
  EXPECT_EQ(out[4], 40);
  EXPECT_TRUE(std::isnan(out[2])) << "a destination group without source values keeps NA";

  std::vector<double> numbers(6, NA);
  // With false the numbers start at 0 and follow the source runs, so C gets none.
  destination.writeGroupNumbers(numbers, source, false);
  EXPECT_THAT(std::vector<double>(numbers.begin(), numbers.begin() + 2), ElementsAre(0, 1));
  EXPECT_EQ(numbers[5], 0);
  EXPECT_TRUE(std::isnan(numbers[2]));
  // With true they start at 1, and the destination serving as its own source gives C the number 3.
  destination.writeGroupNumbers(numbers, destination, true);
  EXPECT_EQ(numbers[2], 3);
  EXPECT_EQ(numbers[3], 1);
}

TEST_F(GroupStatisticsTest, RunContractionsMatchTheIndexedKernelForEveryCode) {
  // Random groups of values with NaN and infinities; every code but "no
  // contraction", strict or not, against contractValuesIndexed run by run.
  std::mt19937 rng(21);
  const int32_t n = 600;
  std::vector<double> values(n);
  std::vector<int32_t> group(n);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t r = rng() % 50;
    values[static_cast<size_t>(i)] =
        r == 0 ? NAN : (r == 1 ? INFINITY : static_cast<double>(rng() % 1000) / 7);
    group[static_cast<size_t>(i)] = static_cast<int32_t>(rng() % 40);
  }
  MultiKeySort sort = MultiKeySort::fromCount(n, false);
  sort.addIntKey(group.data(), false, kTiesShuffled);
  std::vector<int32_t> scratch(n);
  for (const bool strict : {false, true}) {
    for (int32_t code = kContractMean; code < kContractNotAllowed; ++code) {
      SCOPED_TRACE(::testing::Message() << "code " << code << (strict ? " strict" : ""));
      // One slot more than there are runs, preset to -7, shows a write past the last run.
      std::vector<double> runs(static_cast<size_t>(sort.runCount(0)) + 1, -7.0);
      sort.contractRuns(runs, values.data(), code, strict, 0.3, scratch.data());
      EXPECT_EQ(runs.back(), -7.0) << "one value per run, no more";
      for (int32_t r = 0; r < sort.runCount(0); ++r) {
        const int32_t first = sort.nthRunStart(0, r);
        // nthRunEnd is the position of the last entry itself, so the count needs the + 1.
        const int32_t count = sort.nthRunEnd(0, r) - first + 1;
        // The list is copied in sort order because ties are shuffled: a contraction that depends
        // on the order must see the same sequence on both sides.
        std::vector<int32_t> index(sort.order().data + first, sort.order().data + first + count);
        const double expected =
            contractValuesIndexed(values.data(), index.data(), count, code, strict, 0.3, nullptr);
        const double got = runs[static_cast<size_t>(r)];
        // NaN compares unequal even to itself, so it needs its own check.
        if (std::isnan(expected))
          EXPECT_TRUE(std::isnan(got)) << "run " << r;
        else
          EXPECT_DOUBLE_EQ(got, expected) << "run " << r;
      }
    }
  }
  std::vector<double> runs(static_cast<size_t>(sort.runCount(0)));
  sort.contractRuns(runs, values.data(), 17, false, 0, scratch.data());
  EXPECT_THAT(runs, HasPendingError(kBadContractionCodeIndexedError));
}

}  // namespace
}  // namespace tamrix
