// Category grids from values, ranges and quantiles, and cell statistics with
// total slots, checked against direct computations over the same data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"
#include "matrix/views/strn_vector.h"
#include "platform/testing/test_support.h"
#include "tabulation/category_grid.h"
#include "tabulation/contraction.h"
#include "tabulation/grid_cell_statistics.h"
#include "tabulation/tests/tabulation_test_support.h"

namespace tamrix {
namespace {

using testing::kNA;

class CategoryGridTest : public testing::ThreadErrorFixture {};

// Data, an observation list 0..n-1 and zeroed cell ids.
struct Series {
  // The vectors own the storage and the views point into it, so a copied Series would still view
  // the buffers of the first. The values must be declared before obs and ids, whose lengths are
  // taken from them during construction.
  std::vector<double> values;
  std::vector<int32_t> obs, ids;
  DblVector data;
  IntVector list, cellIds;
  explicit Series(std::vector<double> v) : values(std::move(v)), obs(values.size()), ids(values.size(), 0) {
    std::iota(obs.begin(), obs.end(), 0);
    data = DblVector::overData(values.data(), static_cast<int32_t>(values.size()));
    list = IntVector::overData(obs.data(), static_cast<int32_t>(obs.size()));
    cellIds = IntVector::overData(ids.data(), static_cast<int32_t>(ids.size()));
  }
};

// The edges are the inner cuts, one fewer than binCount. An NA category is not part of binCount
// but has its own entry in counts, so two bins with an NA give three counts.
struct RangeCase {
  const char* name;
  std::vector<double> values;
  int32_t binCount;
  std::vector<double> edges;
  int32_t flags;
  std::vector<int32_t> counts;
  std::vector<int32_t> ids;
};

TEST_F(CategoryGridTest, RangeBinsAndTheEdgeRule) {
  // The doubles next to 2.0 on either side. The cases expect both to be treated as lying on the
  // edge, so the edge rule and not the rounding error decides their bin.
  const double below2 = std::nextafter(2.0, 0.0), above2 = std::nextafter(2.0, 3.0);
  // Edges 1, 2, 3 make bins 0 to 3. By default 2.0 opens bin 2, so {2.0, 0.5, 3.5} gets ids {2, 0,
  // 3}; with kRightClosed it closes bin 1 instead. A leading NA category shifts every bin up by
  // one, a trailing one takes the id after the last bin.
  const RangeCase cases[] = {
      {"2.0 goes above by default", {2.0, 0.5, 3.5}, 4, {1, 2, 3}, 0, {1, 0, 1, 1}, {2, 0, 3}},
      {"2.0 goes below with 0x4",
       {2.0, 0.5, 3.5},
       4,
       {1, 2, 3},
       gridflag::kRightClosed,
       {1, 1, 0, 1},
       {1, 0, 3}},
      {"the double below 2 counts as on the edge", {below2}, 4, {1, 2, 3}, 0, {0, 0, 1, 0}, {2}},
      {"the double above 2 counts as on it with 0x4",
       {above2},
       4,
       {1, 2, 3},
       gridflag::kRightClosed,
       {0, 1, 0, 0},
       {1}},
      {"a negative edge follows the same rule",
       {-2.0, std::nextafter(-2.0, 0.0)},
       2,
       {-2},
       0,
       {0, 2},
       {1, 1}},
      {"negative edge with 0x4",
       {-2.0, std::nextafter(-2.0, -3.0)},
       2,
       {-2},
       gridflag::kRightClosed,
       {2, 0},
       {0, 0}},
      {"NA first with 0x2", {kNA, 1.5, 0.5}, 2, {1}, gridflag::kNAFirst, {1, 1, 1}, {0, 2, 1}},
      {"NA last", {kNA, 1.5, 0.5}, 2, {1}, 0, {1, 1, 1}, {2, 1, 0}},
      {"an empty NA category kept with 0x100",
       {1.5, 0.5},
       2,
       {1},
       gridflag::kKeepNA | gridflag::kNAFirst,
       {0, 1, 1},
       {2, 1}},
      {"descending", {1.5, 0.5, 0.7}, 2, {1}, gridflag::kDescending, {1, 2}, {0, 1, 1}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Series s(c.values);
    std::vector<int32_t> counts;
    // Edges, bin count and flags are passed as variables the call may write to, so each case works
    // on its own copies and the table stays unchanged.
    std::vector<double> edges = c.edges;
    int32_t binCount = c.binCount, flags = c.flags;
    double low = 0, high = 0;
    const int32_t size = categoriesFromRanges(s.cellIds, nullptr, s.data, s.list, counts, binCount, edges,
                                              low, high, flags, 1);
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(size, static_cast<int32_t>(c.counts.size()));
    EXPECT_EQ(s.ids, c.ids);
    // Edges given by the caller leave the first bin open below, whatever the flags.
    EXPECT_EQ(low, -std::numeric_limits<double>::infinity());
  }
}

TEST_F(CategoryGridTest, AutomaticBinsOverARange) {
  std::vector<double> values;
  for (int32_t i = 0; i <= 44; ++i) values.push_back(0.3 + i * 0.1);  // 0.3 .. 4.7
  Series s(values);
  std::vector<int32_t> counts;
  std::vector<double> edges;
  // A negative count asks for automatic bins. The range 0.3 to 4.7 is expected to become five bins
  // of width 1 from 0 to 5, with the count and the four inner edges written back.
  int32_t binCount = -5, flags = 0;
  double low = 0, high = 0;
  const int32_t size =
      categoriesFromRanges(s.cellIds, nullptr, s.data, s.list, counts, binCount, edges, low, high, flags, 1);
  EXPECT_EQ(binCount, 5);
  EXPECT_EQ(edges, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 5);
  EXPECT_EQ(size, 5) << "no NA category without NA values or 0x100";
  int32_t total = 0;
  for (size_t k = 0; k < counts.size(); ++k) {
    // Count directly: values in [k, k + 1), with the edge tolerance.
    int32_t expected = 0;
    // Sums such as 0.3 + 7 * 0.1 may miss the whole number by a rounding error, so the bounds are
    // moved by 1e-9, far less than the step of 0.1. The bins then hold 7, 10, 10, 10 and 8 values.
    for (double x : values) expected += (x >= k - 1e-9 && x < k + 1 - 1e-9) ? 1 : 0;
    EXPECT_EQ(counts[k], expected) << k;
    total += counts[k];
  }
  EXPECT_EQ(total, 45);

  // Checks what a layout must satisfy and not one exact answer: count times bin width spans at
  // least the range of 0.08, in no more than the four bins asked for.
  const BinLayout decimal = niceBinLayout(4, 0.01, 0.09);
  EXPECT_EQ(decimal.count * decimal.mantissa * std::pow(10.0, decimal.power) >= 0.08, true);
  EXPECT_LE(decimal.count, 4);
}

// Empty probabilities mean groups of equal share; otherwise they are the cuts, one fewer than
// binCount.
struct QuantileCase {
  const char* name;
  std::vector<double> values;
  int32_t binCount;
  std::vector<double> probabilities;
  int32_t flags;
  std::vector<int32_t> counts;
};

TEST_F(CategoryGridTest, QuantileGroupsNeverSplitATieBlock) {
  // In {1, 2, 2, 2, 3} the median cut falls inside the block of 2s. The whole block moves up,
  // giving {1, 4}, or down with kRightClosed, giving {4, 1}. The cuts 0.25 and 0.75 over eight
  // values leave 2, 4 and 2, and an NA is counted apart without shifting the cuts.
  const QuantileCase cases[] = {
      {"the tie block goes up", {1, 2, 2, 2, 3}, 2, {}, 0, {1, 4}},
      {"and down with 0x4", {1, 2, 2, 2, 3}, 2, {}, gridflag::kRightClosed, {4, 1}},
      {"no ties: the cut between 2 and 3", {5, 1, 4, 2, 3, 6}, 2, {}, 0, {3, 3}},
      {"three groups", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, {}, 0, {3, 3, 3}},
      {"given probabilities", {1, 2, 3, 4, 5, 6, 7, 8}, 3, {0.25, 0.75}, 0, {2, 4, 2}},
      {"descending probabilities reverse the groups",
       {1, 2, 3, 4, 5, 6, 7, 8},
       3,
       {0.75, 0.25},
       0,
       {2, 4, 2}},
      {"NA category first", {kNA, 1, 2, 3, 4}, 2, {}, gridflag::kNAFirst, {1, 2, 2}},
  };
  for (const QuantileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Series s(c.values);
    std::vector<int32_t> counts;
    // The flags are read again after the call: descending probabilities go in with flags 0, and
    // only the returned kDescending tells the order check below which way to compare.
    int32_t flags = c.flags;
    categoriesFromQuantiles(s.cellIds, nullptr, s.data, s.list, counts, c.binCount, c.probabilities, flags,
                            1);
    EXPECT_EQ(counts, c.counts);
    // Every category holds only values not below those of the one before
    // (above, for the reversed order).
    const bool reversed = (flags & gridflag::kDescending) != 0;
    // Compares every pair of values that are not NA, which catches groups of the right size with
    // the wrong members. Equal values in two categories would pass here; a split tie shows in the
    // counts instead.
    for (size_t i = 0; i < c.values.size(); ++i)
      for (size_t j = 0; j < c.values.size(); ++j)
        if (!std::isnan(c.values[i]) && !std::isnan(c.values[j]) && s.ids[i] < s.ids[j]) {
          EXPECT_TRUE(reversed ? c.values[i] >= c.values[j] : c.values[i] <= c.values[j]);
        }
  }
  // The reversed probabilities give the same groups in reversed order.
  Series up({1, 2, 3, 4, 5, 6, 7, 8}), down({1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<int32_t> counts;
  int32_t flagsUp = 0, flagsDown = 0;
  const double ascending[] = {0.25, 0.75}, descending[] = {0.75, 0.25};
  categoriesFromQuantiles(up.cellIds, nullptr, up.data, up.list, counts, 3, ascending, flagsUp, 1);
  categoriesFromQuantiles(down.cellIds, nullptr, down.data, down.list, counts, 3, descending, flagsDown, 1);
  // With three groups id g becomes 2 - g, so the values 1 and 2 move from group 0 to group 2.
  for (size_t i = 0; i < up.ids.size(); ++i) EXPECT_EQ(down.ids[i], 2 - up.ids[i]);
}

TEST_F(CategoryGridTest, DistinctValuesNAAndCombinedDimensions) {
  Series a({3, kNA, 1, 3, 2});
  std::vector<uint8_t> markers;
  int32_t flags = gridflag::kNAFirst;
  // The distinct values 1, 2, 3 take ids 1 to 3 after the NA at 0, which makes four categories.
  EXPECT_EQ(categoriesFromValues(a.cellIds, nullptr, a.data, a.list, markers, flags, 100, 1), 4);
  EXPECT_EQ(a.ids, (std::vector<int32_t>{3, 0, 1, 3, 2}));
  EXPECT_NE(flags & gridflag::kNAFormed, 0);
  // A marker is 1 at the first observation of each category, the NA included, and 0 at a repeat,
  // here the second 3.
  EXPECT_EQ(markers, (std::vector<uint8_t>{1, 1, 1, 0, 1}));

  Series none({2, 1});
  flags = gridflag::kNAFirst | gridflag::kKeepNA;
  EXPECT_EQ(categoriesFromValues(none.cellIds, nullptr, none.data, none.list, markers, flags, 100, 1), 3);
  EXPECT_EQ(none.ids, (std::vector<int32_t>{2, 1})) << "the empty NA category is reserved first";
  // A category that is only reserved does not set kNAFormed; the flag reports that an NA was
  // really met.
  EXPECT_EQ(flags & gridflag::kNAFormed, 0);

  // Over the limit: the count comes back and no id is written.
  Series many({1, 2, 3});
  flags = 0;
  // Three distinct values against a limit of 2. The ids keep the zeros the constructor gave them,
  // so a caller can stop or ask before anything is numbered.
  EXPECT_EQ(categoriesFromValues(many.cellIds, nullptr, many.data, many.list, markers, flags, 2, 1), 3);
  EXPECT_EQ(many.ids, (std::vector<int32_t>{0, 0, 0}));

  // Two dimensions of three categories: old + 3k, or k + S * old with 0x8000.
  for (bool fastest : {false, true}) {
    Series first({1, 2, 3, 1}), second({5, 5, 6, 7});
    flags = 0;
    ASSERT_EQ(categoriesFromValues(first.cellIds, nullptr, first.data, first.list, markers, flags, 100, 1),
              3);
    // The second call combines its categories with the ids already in the cells, so those of the
    // first dimension must be in place, and its last argument is the number of cells they span.
    // The return value counts the new dimension's categories alone, 3 and not 9.
    second.ids = first.ids;
    flags = fastest ? gridflag::kFastest : 0;
    ASSERT_EQ(categoriesFromValues(second.cellIds, nullptr, second.data, second.list, markers, flags, 100, 3),
              3);
    // The new categories are {0, 0, 1, 2} and the old ids {0, 1, 2, 0}, which gives {0, 1, 5, 6}
    // by default and {0, 3, 7, 2} with kFastest.
    const std::vector<int32_t> expected =
        fastest ? std::vector<int32_t>{0 + 3 * 0, 0 + 3 * 1, 1 + 3 * 2, 2 + 3 * 0}
                : std::vector<int32_t>{0 + 3 * 0, 1 + 3 * 0, 2 + 3 * 1, 0 + 3 * 2};
    EXPECT_EQ(second.ids, expected) << fastest;
  }

  // A series read at offset 1: the last observation lies beyond its reach.
  Series shifted({0, 0, 0, 0});
  std::vector<double> raw = {2, 1, 2, 9};
  // The Series lends only its list and ids here; the values come from raw. Observations 0 to 2
  // read 2, 1, 2, while 3 + 1 is not below the length 4, so observation 3 counts as NA and the 9
  // forms no category.
  ObjectDblVector object;
  object.data = raw.data();
  object.length = 4;
  object.observationOffset = 1;
  flags = gridflag::kNAFirst;
  EXPECT_EQ(categoriesFromValues(shifted.cellIds, nullptr, object, shifted.list, markers, flags, 100, 1), 3);
  EXPECT_EQ(shifted.ids, (std::vector<int32_t>{2, 1, 2, 0}));

  char cells[] = {'b', 0, 0, 0, 'a', 0};
  // Three texts of two characters each: "b", an empty one and "a". Without kNAFirst the empty text
  // takes the last id.
  StrnVector texts = StrnVector::overData(cells, 2, 3);
  Series t({0, 0, 0});
  flags = 0;
  EXPECT_EQ(categoriesFromTexts(t.cellIds, nullptr, texts, t.list, markers, flags, 100, 1), 3);
  EXPECT_EQ(t.ids, (std::vector<int32_t>{1, 2, 0})) << "a, b, then the empty text last";
}

// A grid of one dimension of three categories and a total slot.
struct GridCase {
  // The expected values are the three categories in order, then the total.
  const char* name;
  int32_t method;
  int32_t naMode;
  std::vector<double> values;
  std::vector<int32_t> cells;
  std::vector<double> expected;
};

TEST_F(CategoryGridTest, CellStatisticsWithATotalSlot) {
  // The total is computed from the observations and not from the category results: the mean of 1,
  // 2, 5 is 8 / 3, while averaging 1.5 and 5 would give 3.25. An empty category sums to 0 but has
  // no mean, median, maximum or variance. The variance divides by n: 1, 3, 5, 9 have squared
  // deviations of 35 in all, and 35 / 4 = 8.75.
  const GridCase cases[] = {
      {"sum", kContractSum, kNaSkip, {1, 2, 5}, {0, 0, 2}, {3, 0, 5, 8}},
      {"mean is total sum over total count",
       kContractMean,
       kNaSkip,
       {1, 2, 5},
       {0, 0, 2},
       {1.5, kNA, 5, 8.0 / 3}},
      {"median of all observations", kContractMedian, kNaSkip, {1, 2, 5}, {0, 0, 2}, {1.5, kNA, 5, 2}},
      {"max skips an empty category", kContractMax, kNaSkip, {1, 2, 5}, {0, 0, 2}, {2, kNA, 5, 5}},
      {"first skips NA", kContractFirst, kNaSkip, {kNA, 4, 7, 9}, {0, 0, 1, 0}, {4, 7, kNA, 4}},
      {"first with propagation takes the NA",
       kContractFirst,
       kNaPropagate,
       {kNA, 4, 7},
       {0, 0, 1},
       {kNA, 7, kNA, kNA}},
      {"last", kContractLast, kNaSkip, {1, 4, 7, kNA}, {0, 0, 1, 1}, {4, 7, kNA, 7}},
      {"nobs and NA counts", kContractNobs, kNaSkip, {1, kNA, 7}, {0, 0, 1}, {1, 1, 0, 2}},
      {"sum propagating NA", kContractSum, kNaPropagate, {1, kNA, 7}, {0, 0, 1}, {kNA, 7, 0, kNA}},
      {"variance by grouping", kContractVar, kNaSkip, {1, 3, 5, 9}, {0, 0, 1, 1}, {1, 4, kNA, 8.75}},
  };
  // The size includes the total slot, so three categories make 4; no observation carries cell id 3
  // itself.
  const int32_t sizes[] = {4};
  const int32_t dimFlags[] = {static_cast<int32_t>(kGridTotalsMask)};
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The results start at -1, which no case expects, so a slot left unwritten fails. Counts need
    // one element per slot, the grouped list one per observation.
    std::vector<double> values = c.values, result(4, -1);
    std::vector<int32_t> cells = c.cells, counts(4), grouped(values.size());
    DblVector v = DblVector::overData(values.data(), static_cast<int32_t>(values.size()));
    DblVector r = DblVector::overData(result.data(), 4);
    IntVector ids = IntVector::overData(cells.data(), static_cast<int32_t>(cells.size()));
    IntVector countView = IntVector::overData(counts.data(), 4);
    IntVector groupedView = IntVector::overData(grouped.data(), static_cast<int32_t>(grouped.size()));
    // The cast only satisfies the view's pointer type. The array is const, so the callee must not
    // write through this view or the next.
    IntVector sizeView = IntVector::overData(const_cast<int32_t*>(sizes), 1);
    IntVector flagView = IntVector::overData(const_cast<int32_t*>(dimFlags), 1);
    ContractionSpec spec;
    spec.method = c.method;
    spec.naMode = c.naMode;
    cellStatistics(r, v, nullptr, ids, spec, countView, groupedView, &sizeView, &flagView, kGridTotalsMask);
    for (size_t k = 0; k < 4; ++k) {
      // NaN compares unequal to everything, itself included, so an expected NA needs its own test.
      if (std::isnan(c.expected[k]))
        EXPECT_TRUE(std::isnan(result[k])) << k;
      else
        EXPECT_NEAR(result[k], c.expected[k], 1e-12) << k;
    }
  }
}

TEST_F(CategoryGridTest, TwoDimensionsWithTotalsMatchADirectComputation) {
  // 2 x 2 categories, each dimension with a total slot: a 3 x 3 grid.
  const std::vector<double> values = {4, 1, 7, 3, 9, 2, 8, 5};
  // Each of the four combinations holds two observations, so no slot is empty and the plain
  // numeric comparison below never meets an NA.
  const std::vector<int32_t> a = {0, 1, 0, 1, 0, 0, 1, 1}, b = {0, 0, 1, 1, 1, 0, 1, 0};
  const int32_t sizes[] = {3, 3};
  const int32_t dimFlags[] = {0x400, 0x400};
  for (int32_t method : {static_cast<int32_t>(kContractMedian), static_cast<int32_t>(kContractMean),
                         static_cast<int32_t>(kContractMax), static_cast<int32_t>(kContractStdev)}) {
    SCOPED_TRACE(method);
    std::vector<double> v = values, result(9);
    std::vector<int32_t> cells(values.size()), counts(9), grouped(values.size());
    // The radix is 3 and not 2 because position 2 of each dimension is kept for its total; an
    // observation with a = 1 and b = 1 goes to cell 4.
    for (size_t i = 0; i < values.size(); ++i) cells[i] = a[i] + 3 * b[i];
    DblVector vv = DblVector::overData(v.data(), 8), rv = DblVector::overData(result.data(), 9);
    IntVector ids = IntVector::overData(cells.data(), 8), cv = IntVector::overData(counts.data(), 9);
    IntVector gv = IntVector::overData(grouped.data(), 8);
    IntVector sv = IntVector::overData(const_cast<int32_t*>(sizes), 2);
    IntVector fv = IntVector::overData(const_cast<int32_t*>(dimFlags), 2);
    ContractionSpec spec;
    spec.method = method;
    cellStatistics(rv, vv, nullptr, ids, spec, cv, gv, &sv, &fv, kGridTotalsMask);
    // Every slot from its own observations: digit 2 means "any".
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = 0; j < 3; ++j) {
        std::vector<double> members;
        for (size_t k = 0; k < values.size(); ++k)
          if ((i == 2 || a[k] == i) && (j == 2 || b[k] == j)) members.push_back(values[k]);
        // Uses the library's own formula on members gathered by hand, so this checks which
        // observations reach each slot and not the statistic itself. Slot 2 gathers 4, 1, 2, 5 and
        // slot 8 all eight values.
        const double direct = contractGroup(static_cast<int32_t>(members.size()), members.data(), nullptr,
                                            spec, 0, nullptr, false);
        EXPECT_NEAR(result[static_cast<size_t>(i + 3 * j)], direct, 1e-12) << i << "," << j;
      }
  }
}

}  // namespace
}  // namespace tamrix
