// Statistics by category with margins, the margin index arithmetic and the
// expected counts, checked against a two-way tabulation computed group by
// group outside the program (data/make_crosstab_fixture.py).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "platform/testing/test_support.h"
#include "tabulation/category_statistics.h"
#include "tabulation/tabulation_map.h"
#include "tabulation/tabulation_margins.h"
#include "tabulation/tests/tabulation_test_support.h"

namespace tamrix {
namespace {

using testing::kNA;

#include "data/crosstab_fixture.inc"

// Checks statistics by category against a reference table and against tables small enough to work
// by hand. The statistics tests build a TabulationMap and pass it with the data to functions that
// fill a caller-sized output, one slot per margin cell, with dimension 0 running fastest and a
// dimension's margin after its last category. One output vector serves several calls in a row, so
// its values must be checked before the next call overwrites them. The mask test needs no data: it
// checks the index arithmetic that maps cells, margins and slices to each other.
class CategoryStatisticsTest : public testing::ThreadErrorFixture {};

// Compares slot by slot, with NaN matching only NaN. The tolerance is about 1e-12 absolute near
// zero and relative for large values: an expected 1000 allows about 1e-9.
void expectSameValues(std::span<const double> actual, std::span<const double> expected, const char* what) {
  // A size mismatch leaves this helper before the loop could read past the shorter span; the
  // calling test goes on.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t k = 0; k < expected.size(); ++k) {
    if (std::isnan(expected[k]))
      EXPECT_TRUE(std::isnan(actual[k])) << what << " at " << k;
    else
      EXPECT_NEAR(actual[k], expected[k], 1e-12 * (1 + std::fabs(expected[k]))) << what << " at " << k;
  }
}

// The fixture page: region (with one NA) by kind, NA categories dropped.
TabulationMap fixtureMap() {
  // Static, so the storage handed to overData outlives this function, whatever the returned map
  // still refers to.
  static std::vector<double> region(std::begin(kFixtureRegion), std::end(kFixtureRegion));
  static std::vector<double> kind(std::begin(kFixtureKind), std::end(kFixtureKind));
  TabulationMap map(kFixtureObs);
  DblVector r = DblVector::overData(region.data(), kFixtureObs);
  DblVector k = DblVector::overData(kind.data(), kFixtureObs);
  CategorySource a, b;
  a.numbers = &r;
  b.numbers = &k;
  EXPECT_TRUE(map.addSeriesDimension(a, "REGION"));
  EXPECT_TRUE(map.addSeriesDimension(b, "KIND"));
  // Comes after both dimensions are added, so that it covers REGION and KIND alike. The 12 margin
  // cells checked by the test hold only with the NA categories gone.
  map.dropNACategories();
  return map;
}

TEST_F(CategoryStatisticsTest, TwoWayTabulationMatchesGroupByReference) {
  const TabulationMap map = fixtureMap();
  ASSERT_EQ(map.marginCells(), 12);
  const std::vector<double> data(std::begin(kFixtureValue), std::end(kFixtureValue));

  std::vector<int32_t> counts(12);
  map.countsWithMargins(counts);
  EXPECT_EQ(counts, std::vector<int32_t>(std::begin(kFixtureCounts), std::end(kFixtureCounts)));

  std::vector<double> out(12);
  // One mask byte per dimension. With none marked, an expected count is row total times column
  // total over the grand total.
  const std::vector<uint8_t> none(2, 0);
  expectedCountsWithMargins(map, out, none);
  expectSameValues(out, kFixtureExpected, "expected counts");
  sumsWithMargins(data, map, out);
  expectSameValues(out, kFixtureSums, "sums");
  meansWithMargins(data, map, out);
  expectSameValues(out, kFixtureMeans, "means");
  mediansWithMargins(data, map, out);
  expectSameValues(out, kFixtureMedians, "medians");
  variancesWithMargins(data, map, out, true, false);
  expectSameValues(out, kFixtureVariances, "variances");
  // The last flag turns the variance into its square root. Slot 11, the last of the 12, is the
  // grand margin.
  variancesWithMargins(data, map, out, true, true);
  EXPECT_NEAR(out[11], std::sqrt(kFixtureVariances[11]), 1e-12);

  // The 0.5 quantile by method 0 is the median.
  quantilesWithMargins(data, map, out, 0.5, 0);
  expectSameValues(out, kFixtureMedians, "quantiles at 0.5");
}

TEST_F(CategoryStatisticsTest, MarginMeanIsTotalOverCountNotMeanOfMeans) {
  // One dimension of two categories holding (1, 3) and (5).
  TabulationMap map(3);
  // Group sizes assign observations in sequence: 0 and 1 go to category 0, observation 2 to
  // category 1.
  const int32_t sizes[] = {2, 1};
  ASSERT_TRUE(map.addGroupDimension(sizes, true, "G"));
  const std::vector<double> data = {1, 3, 5};
  std::vector<double> out(3);
  meansWithMargins(data, map, out);
  // The margin is 9 / 3 = 3; averaging the two category means would give 3.5.
  EXPECT_EQ(out, (std::vector<double>{2, 5, 3}));
  variancesWithMargins(data, map, out, false, false);
  // Around the overall mean 3 the squared deviations are 4, 0 and 4, so the margin cannot be had
  // from the category variances 1 and 0 alone.
  EXPECT_DOUBLE_EQ(out[2], 8.0 / 3.0) << "the margin is the variance of all included observations";
  EXPECT_DOUBLE_EQ(out[0], 1.0);
  EXPECT_DOUBLE_EQ(out[1], 0.0) << "one value with the population divisor";
  variancesWithMargins(data, map, out, true, false);
  // The sample divisor is n - 1, which is 0 for the single value 5, so the result is NaN and not
  // 0.
  EXPECT_TRUE(std::isnan(out[1])) << "one value with the sample divisor";
}

TEST_F(CategoryStatisticsTest, ACellOfOnlyNAValues) {
  TabulationMap map(4);
  const int32_t sizes[] = {2, 2};
  ASSERT_TRUE(map.addGroupDimension(sizes, true, "G"));
  // Category 0 gets the NA and the infinity, category 1 gets 4 and 6. Slot 2, the margin,
  // therefore rests on category 1 alone.
  const std::vector<double> data = {kNA, std::numeric_limits<double>::infinity(), 4, 6};
  std::vector<int32_t> counts(3), nas(3);
  validCountsWithMargins(data, map, counts);
  naCountsWithMargins(data, map, nas);
  EXPECT_EQ(counts, (std::vector<int32_t>{0, 2, 2}));
  EXPECT_EQ(nas, (std::vector<int32_t>{2, 0, 2})) << "an infinity is NA for these statistics";
  std::vector<double> out(3);
  sumsWithMargins(data, map, out);
  EXPECT_TRUE(std::isnan(out[0]));
  // A category without valid values is NaN itself but does not spoil the margin: 4 + 6 = 10.
  EXPECT_EQ(out[2], 10);
  meansWithMargins(data, map, out);
  EXPECT_TRUE(std::isnan(out[0]));
  variancesWithMargins(data, map, out, false, false);
  EXPECT_TRUE(std::isnan(out[0]));
  minimaWithMargins(data, map, out);
  EXPECT_TRUE(std::isnan(out[0]));
  EXPECT_EQ(out[2], 4);
  maximaWithMargins(data, map, out);
  EXPECT_EQ(out[2], 6);
  mediansWithMargins(data, map, out);
  // Once the NaN is left out, the infinity is the only value in category 0 and so is its median,
  // unlike in the sums and means above.
  EXPECT_EQ(out[0], std::numeric_limits<double>::infinity()) << "medians leave out NaN only";
  cellMedians(data, map, out);
  EXPECT_TRUE(std::isnan(out[2])) << "no statistic at margin positions";
  EXPECT_EQ(out[1], 5);
}

TEST_F(CategoryStatisticsTest, MaskArithmeticOverThreeDimensions) {
  // Sizes 3, 2, 4: with margins radices 4, 3, 5.
  TabulationMap map(1);
  ASSERT_TRUE(map.addDimension(3));
  ASSERT_TRUE(map.addDimension(2));
  ASSERT_TRUE(map.addDimension(4));
  const std::vector<uint8_t> first{1, 0, 0}, outer{0, 1, 1}, last{0, 0, 1};
  // The marked dimensions have sizes 2 and 4, giving 2 * 4 = 8 cells, or 3 * 5 = 15 with margins.
  EXPECT_EQ(maskedCellCount(map, outer), 8);
  EXPECT_EQ(maskedCellCountWithMargins(map, outer), 15);
  // Cell (2, 1, 3) = 2 + 3*1 + 6*3 = 23; over dimensions 1 and 2: 1 + 2*3 = 7.
  EXPECT_EQ(marginCellOf(map, outer, 23), 7);
  // Margin cell 7 of (1, 2): digits (3, 1, 3) with margins = 3 + 4*1 + 12*3.
  EXPECT_EQ(fullIndexOfMarginCell(map, outer, 7), 43);
  // Marked dimensions keep their digit and the others move to their margin: digits (2, 1, 3)
  // become (2, 2, 4), index 58.
  EXPECT_EQ(projectToMargin(map, first, 2 + 4 * 1 + 12 * 3), 2 + 4 * 2 + 12 * 4);
  // Counts the cells over dimensions in neither mask; here that is dimension 1, of size 2.
  EXPECT_EQ(freeCellCount(map, first, last), 2);

  std::vector<double> table(static_cast<size_t>(map.marginCells()));
  // Each slot holds its own index, so the values in a slice show which slots were read.
  for (size_t k = 0; k < table.size(); ++k) table[k] = static_cast<double>(k);
  // Dimension 2 fixed at 1: the 3 x 2 sub-table.
  std::vector<double> slice(6);
  sliceTable(map, slice, table, last, 1);
  // The index is d0 + 4 * d1 + 12 * d2 with d2 = 1. Slot 15 is skipped because it is the margin of
  // dimension 0.
  EXPECT_EQ(slice, (std::vector<double>{12, 13, 14, 16, 17, 18}));
  // Dimension 0 at its margin, dimension 2 fixed at 2, dimension 1 running.
  std::vector<double> slice2(2);
  const std::vector<uint8_t> fixedOrMargin{1, 0, 1};
  // A dimension in the first mask only sits at its margin (digit 3 for dimension 0); one in both
  // masks takes the fixed digit (2 * 12 = 24 for dimension 2).
  sliceTable2(map, slice2, table, fixedOrMargin, last, 2);
  EXPECT_EQ(slice2, (std::vector<double>{3 + 24, 3 + 4 + 24}));
}

TEST_F(CategoryStatisticsTest, ExpectedCountsOfTheTwoByTwoTable) {
  // Counts 10, 20 / 30, 40 (dimension 0 fastest).
  TabulationMap map(100);
  std::vector<int32_t> rows, columns;
  const int32_t cellCounts[] = {10, 20, 30, 40};
  // Cell 1, for instance, adds 20 observations of row 1 and column 0. The counts sum to the 100
  // the map was made for.
  for (int32_t cell = 0; cell < 4; ++cell)
    for (int32_t i = 0; i < cellCounts[cell]; ++i) {
      rows.push_back(cell % 2);
      columns.push_back(cell / 2);
    }
  ASSERT_TRUE(map.addDimensionFromCodes(rows, 2));
  ASSERT_TRUE(map.addDimensionFromCodes(columns, 2));
  std::vector<double> out(9);
  expectedCountsWithMargins(map, out, std::vector<uint8_t>(2, 0));
  // Row totals are 40 and 60, column totals 30 and 70, so the first slot is 40 * 30 / 100 = 12.
  // The margins keep the observed totals.
  EXPECT_EQ(out, (std::vector<double>{12, 18, 30, 28, 42, 70, 40, 60, 100}));
  // Within each column (mask on dimension 1) the expectation is the count.
  expectedCountsWithMargins(map, out, std::vector<uint8_t>{0, 1});
  EXPECT_EQ(out, (std::vector<double>{10, 20, 30, 30, 40, 70, 40, 60, 100}));
}

}  // namespace
}  // namespace tamrix
