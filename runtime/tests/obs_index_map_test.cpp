/*
 * Checks how a map turns each observation's levels in several dimensions into one cell code, and
 * what is then computed from those codes. The tests add dimensions in order, the first varying
 * fastest, and compare codes, counts, margins, slices and per-cell statistics with small tables
 * worked out by hand or with stored reference values. A code of -1 keeps an observation out of the
 * cells. A refused call leaves a pending error, which a test clears before it provokes the next
 * one.
 */
#include "tabulation/obs_index_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/missing_value.h"
#include "tabulation/cell_statistics.h"
#include "tabulation/multi_key_sort.h"

#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using ::testing::ElementsAre;

class ObsIndexMapTest : public testing::ThreadErrorFixture {};

TEST_F(ObsIndexMapTest, CodesAreMixedRadixNumbersFirstDimensionFastest) {
  ObsIndexMap map(4);
  const std::vector<int32_t> period{0, 1, 2, 0};
  const std::vector<int32_t> section{0, 0, 0, 1};
  ASSERT_TRUE(map.addLevel(period, 3));
  ASSERT_TRUE(map.addLevel(section, 2));
  // Each code is period + 3 * section, so the last observation, with period 0 and section 1, gets
  // 0 + 3 * 1 = 3.
  EXPECT_THAT(map.codes(), ElementsAre(0, 1, 2, 3));
  EXPECT_THAT(map.levels(), ElementsAre(3, 2));
  // The product of the sizes of the first k dimensions: 3 for one, 3 * 2 = 6 for two.
  EXPECT_EQ(map.cellsOfFirst(1), 3);
  EXPECT_EQ(map.cellsOfFirst(2), 6);
}

TEST_F(ObsIndexMapTest, TooManyCellsOrBadRunsAreRefused) {
  ObsIndexMap map(2);
  const std::vector<int32_t> runs{0, 1};
  ASSERT_TRUE(map.addLevel(runs, 65536));
  EXPECT_FALSE(map.addLevel(runs, 65536)) << "2^32 cells do not fit";
  EXPECT_THAT(0, HasPendingError(kTooManyCategoriesError));
  // Without this the next HasPendingError could be met by the error already pending.
  threadErrorClear();
  EXPECT_THAT(map.levels(), ElementsAre(65536)) << "nothing changed";
  // Run numbers must lie in 0 to size - 1, so a 2 with only two levels is out of range.
  const std::vector<int32_t> outside{0, 2};
  EXPECT_FALSE(map.addLevel(outside, 2));
  EXPECT_THAT(0, HasPendingError(kTooManyCategoriesError));
}

// A map whose observations fill a table of counts: counts[c] observations in
// cell c of a map with the given sizes (built from codes per dimension).
ObsIndexMap mapWithCounts(const std::vector<int32_t>& sizes, const std::vector<int32_t>& counts) {
  // Undoes the mixed-radix code: with sizes {3, 2}, cell 5 gives 5 % 3 = 2 for the first
  // dimension, then 5 / 3 = 1 for the second. A cell with count 0 adds no observation. The cells
  // must not outnumber the product of the sizes, or the digits would repeat those of earlier
  // cells.
  std::vector<std::vector<int32_t>> digits(sizes.size());
  for (size_t c = 0; c < counts.size(); ++c) {
    for (int32_t k = 0; k < counts[c]; ++k) {
      int32_t rest = static_cast<int32_t>(c);
      for (size_t d = 0; d < sizes.size(); ++d) {
        digits[d].push_back(rest % sizes[d]);
        rest /= sizes[d];
      }
    }
  }
  ObsIndexMap map(static_cast<int32_t>(digits[0].size()));
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a map.
  for (size_t d = 0; d < sizes.size(); ++d) EXPECT_TRUE(map.addDimensionFromCodes(digits[d], sizes[d]));
  return map;
}

TEST_F(ObsIndexMapTest, ChiSquareAgainstScipy) {
  // 2x2 of 10, 20, 30, 40; reference values from data/make_chi_square_reference.py.
  const ObsIndexMap small = mapWithCounts({2, 2}, {10, 20, 30, 40});
  const ObsIndexMap::ChiSquare two = small.chiSquareStatistics();
  // By hand: 100 * (10 * 40 - 20 * 30)^2 / (30 * 70 * 40 * 60) = 0.79365. The corrected value
  // takes n / 2 = 50 off the difference of 200 first, which gives 0.44643.
  EXPECT_NEAR(two.pearson, 0.7936507936507936, 1e-12);
  EXPECT_NEAR(two.yates, 0.4464285714285714, 1e-12);
  EXPECT_EQ(two.df, 1);
  // 3x4, rows the first dimension: counts[r + 3c] = table[r][c].
  const int32_t table[3][4] = {{5, 9, 2, 7}, {3, 4, 8, 1}, {6, 2, 5, 10}};
  std::vector<int32_t> counts(12);
  // Reorders the row-by-row table into cell order: table[1][2] = 8 goes to index 1 + 3 * 2 = 7.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) counts[static_cast<size_t>(r + 3 * c)] = table[r][c];
  const ObsIndexMap map = mapWithCounts({3, 4}, counts);
  const ObsIndexMap::ChiSquare chi = map.chiSquareStatistics();
  EXPECT_NEAR(chi.pearson, 15.919323671497585, 1e-10);
  EXPECT_NEAR(chi.yates, 11.729563492063491, 1e-10);
  EXPECT_EQ(chi.df, 6);
  // An empty fifth column drops out of the degrees of freedom and the sums.
  counts.resize(15, 0);
  // Counting declared levels instead of occupied ones would give (3 - 1) * (5 - 1) = 8 degrees of
  // freedom.
  const ObsIndexMap wider = mapWithCounts({3, 5}, counts);
  EXPECT_EQ(wider.chiSquareStatistics().df, 6);
  EXPECT_NEAR(wider.chiSquareStatistics().pearson, chi.pearson, 1e-10);
}

TEST_F(ObsIndexMapTest, OverflowLeavesTheMapAsItWas) {
  ObsIndexMap map(4);
  const std::vector<int32_t> codes{0, 1, 2, 99999};
  ASSERT_TRUE(map.addDimensionFromCodes(codes, 100000));
  // A copy of the codes, so that the later comparison does not read the map's own storage on both
  // sides.
  const std::vector<int32_t> before(map.codes().begin(), map.codes().end());
  const std::vector<int32_t> big{5, 6, 7, 8};
  EXPECT_FALSE(map.addDimensionFromCodes(big, 100000));
  EXPECT_THAT(0, HasPendingError(kTooManyCategoriesError));
  threadErrorClear();
  EXPECT_EQ(std::vector<int32_t>(map.codes().begin(), map.codes().end()), before);
  EXPECT_THAT(map.levels(), ElementsAre(100000));
  EXPECT_EQ(map.cells(), 100000);
  // Each dimension has one extra position for its total, hence 100000 + 1.
  EXPECT_EQ(map.marginCells(), 100001);
  // The margins overflow first: 46340 levels fit the cells, not the margins.
  ObsIndexMap margins(1);
  // 46340^2 = 2147395600 still fits an int32, while 46341^2 = 2147488281 does not.
  ASSERT_TRUE(margins.addDimension(46340));
  EXPECT_FALSE(margins.addDimension(46340)) << "46341^2 passes the int32 range";
}

TEST_F(ObsIndexMapTest, MarginsLayoutSlicesAndRemovals) {
  // Sizes 3 and 2: 6 cells, 12 with-margins positions; cell 5 sits at 6.
  ObsIndexMap map = mapWithCounts({3, 2}, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(map.cells(), 6);
  EXPECT_EQ(map.marginCells(), 12);
  // Cell 5 has levels 2 and 1. With margins the second dimension steps by 3 + 1 = 4, so the
  // position is 2 + 4 * 1 = 6.
  EXPECT_EQ(map.withMarginsIndex(5), 6);
  std::vector<int32_t> withMargins(12);
  map.countsWithMargins(withMargins);
  EXPECT_THAT(withMargins, ElementsAre(1, 2, 3, 6, 4, 5, 6, 15, 5, 7, 9, 21));
  std::vector<double> sums(withMargins.begin(), withMargins.end());
  sums[1] = NA;
  // The margin positions start with the old totals and are computed anew from the cells: position
  // 3 goes from 6 to 4, the grand total from 21 to 19.
  map.sumMargins(sums);
  EXPECT_EQ(sums[3], 4);  // 1 + NA + 3
  EXPECT_EQ(sums[9], 5);  // 2 skipped: NA + 5
  EXPECT_EQ(sums[11], 19);
  std::vector<double> all(withMargins.begin(), withMargins.end());
  std::vector<double> mins = all;
  // Positions 0 and 4 are the two cells that feed margin position 8, so that margin has no value
  // left to take a minimum of.
  mins[0] = mins[4] = NA;
  map.minMargins(mins);
  EXPECT_TRUE(std::isnan(mins[8])) << "a run without a value is NA";
  // Dimension 0 running at level 1 of dimension 1; dimension 1 running alone.
  const std::vector<int32_t> d0{0, 1}, l0{-1, 1};
  // A level of -1 marks the dimension that runs; the other is held at its level, which selects
  // positions 4 to 7.
  EXPECT_THAT(map.sliceWithMarginsTable(d0, l0, all), ElementsAre(4, 5, 6, 15));
  const std::vector<int32_t> d1{1}, l1{-1};
  // A dimension that is not named is taken at its total, so this reads positions 3, 7 and 11.
  EXPECT_THAT(map.sliceWithMarginsTable(d1, l1, all), ElementsAre(6, 15, 21));
  std::vector<int32_t> perLevel(2);
  map.countsPerLevel(perLevel, 1);
  EXPECT_THAT(perLevel, ElementsAre(6, 15));

  // Works on a copy, because the category removal further down needs both dimensions.
  ObsIndexMap removed = map;
  removed.removeDimension(1);
  EXPECT_EQ(removed.cells(), 3);
  EXPECT_EQ(removed.marginCells(), 4);
  std::vector<int32_t> counts(3);
  removed.countsPerCell(counts);
  // Cells that differ only in the removed dimension merge: 1 + 4, 2 + 5, 3 + 6.
  EXPECT_THAT(counts, ElementsAre(5, 7, 9));

  // Level 1 of the first dimension holds 2 + 5 = 7 observations. They leave the map, and level 2
  // moves down to 1.
  map.removeCategory(0, 1);
  EXPECT_THAT(map.levels(), ElementsAre(2, 2));
  EXPECT_EQ(map.includedCount(), 21 - 7);
  std::vector<int32_t> four(4);
  map.countsPerCell(four);
  EXPECT_THAT(four, ElementsAre(1, 3, 4, 6));
}

TEST_F(ObsIndexMapTest, ZeroLevelsThresholdsAndAutoBins) {
  // Levels 0 (NA), 1 and 2 in one dimension.
  ObsIndexMap map(5);
  const std::vector<int32_t> codes{1, 0, 2, 2, 0};
  ASSERT_TRUE(map.addDimensionFromCodes(codes, 3));
  // Observations at level 0 become excluded and the other levels move down by one, so 2 becomes 1.
  map.dropZeroLevels();
  EXPECT_THAT(map.codes(), ElementsAre(0, -1, 1, 1, -1));
  EXPECT_THAT(map.levels(), ElementsAre(2));
  EXPECT_TRUE(map.zeroLevelsDropped());

  const std::vector<double> t{1.0, 2.0};
  // NA is bin 0; another value gets 1 plus the number of thresholds at or below it, so 1.0 itself
  // already belongs to bin 2.
  for (auto [x, bin] :
       std::vector<std::pair<double, int32_t>>{{NA, 0}, {0.5, 1}, {1.0, 2}, {1.5, 2}, {2.0, 3}, {9, 3}})
    EXPECT_EQ(ObsIndexMap::binOfValue(x, t), bin) << x;

  std::vector<double> values(101);
  for (int i = 0; i <= 100; ++i) values[static_cast<size_t>(i)] = i;
  ObsIndexMap bins(101);
  double start = -1;
  int32_t step = 0, exponent = 0, count = 0;
  // The bin width is step * 10^exponent = 10. The ten thresholds are 10, 20 up to 100, and with
  // the NA level and the bin above the last threshold that makes 12 levels.
  ASSERT_TRUE(bins.addDimensionAutoBins(values, 10, start, step, exponent, count));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(step, 1);
  EXPECT_EQ(exponent, 1);
  EXPECT_EQ(count, 10);
  EXPECT_THAT(bins.levels(), ElementsAre(12));
  EXPECT_EQ(bins.code(100), 11) << "100 is at or above the last threshold";
  EXPECT_EQ(bins.code(9), 1);
  EXPECT_EQ(bins.code(10), 2);

  const std::vector<double> constant{3, 3, NA};
  ObsIndexMap flat(3);
  ASSERT_TRUE(flat.addDimensionAutoBins(constant, 10, start, step, exponent, count));
  EXPECT_EQ(start, 3);
  EXPECT_EQ(exponent, 0);
  EXPECT_EQ(count, 1);
  EXPECT_THAT(flat.codes(), ElementsAre(1, 1, 0)) << "threshold 4: 3 lies below it, NA at level 0";
}

TEST_F(ObsIndexMapTest, GroupSizesAndSortRunsMakeLevels) {
  ObsIndexMap map(5);
  map.setCode(2, -1);
  const std::vector<int32_t> sizes{2, 3};
  // The excluded observation still uses up a place in its group: sizes 2 and 3 cover all five
  // positions, and position 2 keeps its -1. The last argument lowers the level of the first group
  // from 1 to 0.
  ASSERT_TRUE(map.addDimensionFromGroupSizes(sizes, 0));
  EXPECT_THAT(map.codes(), ElementsAre(1, 1, -1, 2, 2));
  ObsIndexMap ones(5);
  ASSERT_TRUE(ones.addDimensionFromGroupSizes(sizes, 1));
  EXPECT_THAT(ones.codes(), ElementsAre(0, 0, 1, 1, 1));

  const std::vector<double> key{3, 1, 3, 2, 1};
  MultiKeySort sort = MultiKeySort::fromCount(5, false);
  sort.addKeyArray(key.data(), false, kTiesAsSorted);
  ObsIndexMap byRuns(5);
  // Equal keys form one run, numbered in ascending key order: 1 is run 0, 2 is run 1 and 3 is run
  // 2.
  ASSERT_TRUE(byRuns.addDimensionFromSortRuns(sort, true));
  EXPECT_THAT(byRuns.codes(), ElementsAre(2, 0, 2, 1, 0));
}

TEST_F(ObsIndexMapTest, CellStatisticsAgainstDirectSums) {
  // Cells 0, 1, 0, 1, 0, excluded, 2 (2 has only NA): values 1, 2, 3, 4, 5, 6, NA.
  ObsIndexMap map(7);
  const std::vector<int32_t> codes{0, 1, 0, 1, 0, 0, 2};
  // Four levels for codes up to 2 leave cell 3 without observations, next to cell 2, which has
  // only an NA.
  ASSERT_TRUE(map.addDimensionFromCodes(codes, 4));
  map.setCode(5, -1);
  const std::vector<double> x{1, 2, 3, 4, 5, 6, NA};
  std::vector<int32_t> valid(4), missing(4);
  cellCountsOfValid(map, x, valid);
  cellCountsOfNA(map, x, missing);
  EXPECT_THAT(valid, ElementsAre(3, 2, 0, 0));
  EXPECT_THAT(missing, ElementsAre(0, 0, 1, 0));
  std::vector<double> sum(4), mean(4), var(4), sd(4), lo(4), hi(4);
  cellSums(map, x, sum);
  cellMeans(map, x, mean);
  cellVariances(map, x, var, true, false);
  // Cell 1 holds 2 and 4. Here the squares are divided by n, (1 + 1) / 2 = 1, whose root is 1;
  // dividing by n - 1 would give 2.
  cellVariances(map, x, sd, false, true);
  cellMinima(map, x, lo);
  cellMaxima(map, x, hi);
  EXPECT_EQ(sum[0], 9);
  EXPECT_EQ(mean[0], 3);
  EXPECT_EQ(var[0], 4);  // (4 + 0 + 4) / 2
  EXPECT_NEAR(sd[1], 1.0, 1e-15);
  EXPECT_EQ(lo[0], 1);
  EXPECT_EQ(hi[1], 4);
  for (const auto* v : {&sum, &mean, &var, &sd, &lo, &hi}) {
    EXPECT_TRUE(std::isnan((*v)[2]));
    EXPECT_TRUE(std::isnan((*v)[3]));
  }
}

}  // namespace
}  // namespace tamrix
