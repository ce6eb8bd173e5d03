// Binning grids and their kernels: exact bins at edges that the division
// rounds away, bin counts of grids whose last bin reaches past the end, the
// closed side, data outside the grid with and without the range error,
// labels of limit grids, fitting to data, weighted counts and the round
// bin widths and histogram tables built on them.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "runtime/missing_value.h"
#include "tabulation/binned_samples.h"
#include "tabulation/quantiles.h"
#include "runtime/thread_error.h"
#include "stats/classify/bin_grid.h"
#include "stats/descriptive/bin_widths.h"

namespace tamrix {
namespace {

// Clears the thread's error record on entry and again on exit, so an error that one test leaves
// pending cannot reach the next test on the same thread. It must be a named local: a temporary
// would run its destructor before the test body starts.
struct BinGridErrorReset {
  BinGridErrorReset() { threadErrorClear(); }
  ~BinGridErrorReset() { threadErrorClear(); }
};

// Gives the identity order 0 .. n-1. A view built on it may be declared sorted just where the
// values already ascend, as they do in most tests below.
std::vector<int32_t> upTo(size_t n) {
  std::vector<int32_t> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// Copies the detail text out of the thread's record, so the string compared does not depend on the
// record staying unchanged.
std::string detail() { return std::string(threadErrorRecord().detail.view()); }

TEST(BinGrid, EdgesAreExactWhateverTheDivisionRounds) {
  BinGridErrorReset guard;
  // In binary arithmetic 3 * 0.7 lands just below 2.1, and dividing it by 0.7 gives just under 3,
  // so a plain floor would choose bin 2. The assertion proves that premise first; without it the
  // two expectations below would test nothing special.
  const double x = 3 * 0.7;
  ASSERT_EQ(std::floor(x / 0.7), 2.0) << "the case needs a quotient that floors below its bin";
  // As the edge between bins 2 and 3, x belongs to bin 3 when bins are closed on the left and to
  // bin 2 when they are closed on the right.
  EXPECT_EQ(EqualSpacedGrid(0, 0.7, 7, false, false, true).binIndex(x), 3);
  EXPECT_EQ(EqualSpacedGrid(0, 0.7, 7, true, false, true).binIndex(x), 2);

  // Bins have width 3 from 0, and -1 means no bin. The open side decides at both ends: 0 has no
  // bin when the right side is closed, and 9 on a grid ending at 9 has one just then, (6, 9]. The
  // value 10 is refused by the left-closed grid ending at 10 although its last bin runs on to 12,
  // so the end value limits the data and not the last edge.
  struct Case {
    double end;
    bool rightClosed;
    double x;
    int32_t bin;
  } cases[] = {
      {10, false, 9.5, 3}, {10, false, 0, 0},  {10, true, 0, -1},    {10, false, 10, -1},
      {10, true, 10, 3},   {9, false, 9, -1},  {9, true, 9, 2},      {10, false, NA, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.end) + " " + std::to_string(c.x) + (c.rightClosed ? " right" : " left"));
    EXPECT_EQ(EqualSpacedGrid(0, 3, c.end, c.rightClosed, false, true).binIndex(c.x), c.bin);
  }
  EXPECT_EQ(EqualSpacedGrid(0, 3, 10, false, false, true).binCount(), 4) << "the last bin [9, 12) passes 10";
  EXPECT_EQ(EqualSpacedGrid(0, 3, 9, false, false, true).binCount(), 3);
  // The grids above were built with the range error on, yet asking binIndex for a value outside
  // them sets no error. That report comes from classifyValues, as a later test shows.
  EXPECT_FALSE(threadErrorPending());
}

// Constructors have no return value to fail with, so a bad grid is reported through the thread's
// error record. The record is cleared between cases, so each code or detail read belongs to the
// grid built just above it.
TEST(BinGrid, BadGridsNameTheirFault) {
  BinGridErrorReset guard;
  (void)EqualSpacedGrid(0, 0, 10, false, false, true);
  EXPECT_EQ(currentThreadErrorCode(), 194);
  EXPECT_EQ(detail(), "for grid stepsize (must be greater than 0)");
  threadErrorClear();
  (void)EqualSpacedGrid(5, 1, 5, true, false, true);
  // Equality is enough to be refused: start and end are both 5 here, which leaves no room for a
  // bin.
  EXPECT_EQ(detail(), "for grid start value (5 is greater than or equal to grid end value value of 5)");
  threadErrorClear();
  (void)EqualSpacedGrid(NA, 1, 5, false, false, true);
  EXPECT_EQ(currentThreadErrorCode(), 704);
  threadErrorClear();
  (void)EqualSpacedGrid::withCount(0, 1, 0, false, false, true);
  EXPECT_EQ(currentThreadErrorCode(), 713);
  threadErrorClear();
  (void)UnEqualSpacedGrid({3}, false, false, true);
  // One limit bounds no bin; it takes two limits to enclose the first.
  EXPECT_EQ(currentThreadErrorCode(), 625);
  EXPECT_EQ(detail(), "defined by limit values");
}

TEST(BinGrid, DataOutsideTheGridIsAnErrorOrLeftOut) {
  BinGridErrorReset guard;
  const std::vector<double> values{0.5, 1.5, 2.5, 3.5, 4.5};
  SortedSampleView view;
  const std::vector<int32_t> order = upTo(5);
  ASSERT_TRUE(SortedSampleView::make(view, values, order, true, {}));
  std::vector<double> codes(5, NA);
  // The grid covers [1, 4), so 0.5 lies below it and 4.5 above it. With the range error on, the
  // report names the minimum.
  classifyValues(view, codes, EqualSpacedGrid(1, 1, 4, false, false, true), binencoding::kIndex);
  EXPECT_EQ(currentThreadErrorCode(), 194);
  EXPECT_EQ(detail(), "for grid start value (1 is greater than data minimum value of 0.5)");
  threadErrorClear();

  // The last argument turns the range error off. The same data then classify without an error, and
  // the two values outside keep NA as their code.
  const EqualSpacedGrid lenient(1, 1, 4, false, false, false);
  classifyValues(view, codes, lenient, binencoding::kIndex);
  ASSERT_FALSE(threadErrorPending());
  EXPECT_TRUE(isNA(codes[0]));
  // Index codes start at 1, while binIndex starts at 0: 1.5 lies in the first bin [1, 2) and gets
  // code 1, and 3.5 in the third gets code 3.
  EXPECT_EQ(codes[1], 1);
  EXPECT_EQ(codes[3], 3);
  EXPECT_TRUE(isNA(codes[4]));
  // Values outside the grid are added to no bin, so the counts sum to 3 although the view holds 5
  // values.
  EXPECT_EQ(countValues(view, lenient), (std::vector<double>{1, 1, 1}));
}

TEST(BinGrid, CodesByEncodingAndTheNACategory) {
  BinGridErrorReset guard;
  // The NA stands in front of the ascending numbers, which lets the identity order be passed as
  // sorted.
  const std::vector<double> values{NA, 0.2, 1.7, 2.0};
  SortedSampleView view;
  const std::vector<int32_t> order = upTo(4);
  ASSERT_TRUE(SortedSampleView::make(view, values, order, true, {}));
  // The fifth argument keeps NA as a category of its own. It takes code 0, and the real bins are
  // still numbered from 1.
  const EqualSpacedGrid grid(0, 1, 3, false, true, true);
  struct Case {
    int32_t encoding;
    // Traced for 1.7 in bin [1, 2): index 2, lower edge 1, upper edge 2, midpoint 1.5. The NA is
    // coded 0 under each encoding, which for lower edges equals the code of 0.2, because this grid
    // starts at 0.
    std::vector<double> want;
  } cases[] = {{binencoding::kIndex, {0, 1, 2, 3}},
               {binencoding::kLowerEdge, {0, 0, 1, 2}},
               {binencoding::kUpperEdge, {0, 1, 2, 3}},
               {binencoding::kMidpoint, {0, 0.5, 1.5, 2.5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    std::vector<double> codes(4, NA);
    classifyValues(view, codes, grid, c.encoding);
    EXPECT_EQ(codes, c.want);
  }
  EXPECT_EQ(countValues(view, grid), (std::vector<double>{1, 1, 1, 1})) << "slot 0 holds the NA";
  std::vector<double> codes(4, NA);
  // The value 7 is none of the four encodings tried above, and an encoding that is not known ends
  // in error 500.
  classifyValues(view, codes, grid, 7);
  EXPECT_EQ(currentThreadErrorCode(), 500);
}

TEST(BinGrid, LimitGridsLabelAndClassifyTheirBins) {
  BinGridErrorReset guard;
  // Four limits make three bins once sorted. A limit of -DBL_MAX or DBL_MAX stands for an open
  // end, so the outer labels read "< 10" and ">= 20" instead of showing the huge number.
  const std::vector<double> limits{DBL_MAX, 20, -DBL_MAX, 10};  // unsorted on purpose
  struct Case {
    bool rightClosed;
    bool keepNA;
    std::vector<std::string> labels;
  } cases[] = {{false, false, {"< 10", "[10, 20)", ">= 20"}},
               {true, false, {"<= 10", "(10, 20]", "> 20"}},
               {false, true, {"NA", "< 10", "[10, 20)", ">= 20"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labels[0]);
    const UnEqualSpacedGrid grid(limits, c.rightClosed, c.keepNA, true);
    std::vector<std::string> labels;
    ASSERT_TRUE(grid.makeLabels(labels, true, 10));
    EXPECT_EQ(labels, c.labels);
  }
  // Here the flag is false and two slots cannot hold three labels, so the call fails. With the
  // flag true, the loop above could pass an empty vector and have it sized.
  std::vector<std::string> wrongSize(2);
  EXPECT_FALSE(UnEqualSpacedGrid(limits, false, false, true).makeLabels(wrongSize, false, 10));
  EXPECT_EQ(currentThreadErrorCode(), 16);
  threadErrorClear();

  const std::vector<double> values{10, 5, 20, 15};
  SortedSampleView view;
  const std::vector<int32_t> order = upTo(4);
  // These values are not ascending, so sorted is false. The codes still come back at the positions
  // of the original values, not in sorted order.
  ASSERT_TRUE(SortedSampleView::make(view, values, order, false, {}));
  std::vector<double> left(4, NA);
  classifyValues(view, left, UnEqualSpacedGrid(limits, false, false, true), binencoding::kIndex);
  // The values on a limit show the closed side: 10 opens [10, 20) and gets 2, and 20 opens the
  // last bin and gets 3. Closed on the right, they fall one bin lower, to 1 and 2.
  EXPECT_EQ(left, (std::vector<double>{2, 1, 3, 2}));
  std::vector<double> right(4, NA);
  classifyValues(view, right, UnEqualSpacedGrid(limits, true, false, true), binencoding::kIndex);
  EXPECT_EQ(right, (std::vector<double>{1, 1, 2, 2}));
}

TEST(BinGrid, FittingMovesTheStartByWholeSteps) {
  BinGridErrorReset guard;
  EqualSpacedGrid grid(0, 1, 10, false, false, true);
  // The start moves from 0 to 2, the last edge not above 2.5, and the end from 10 to 8, the first
  // edge past 7.2. The result says whether the grid changed: 1 here, and 0 in the last call of
  // this test.
  EXPECT_EQ(grid.fitToData(2.5, 7.2), 1);
  EXPECT_EQ(grid.start, 2);
  EXPECT_EQ(grid.end, 8);
  EqualSpacedGrid narrow(2, 0.5, 3, false, false, true);
  // The start goes back three steps of 0.5, from 2 to 0.5, since 0.75 lies in [0.5, 1). The result
  // is still 1, so it is not the number of steps moved.
  EXPECT_EQ(narrow.extendToData(0.75, 3), 1);
  EXPECT_EQ(narrow.start, 0.5);
  EXPECT_EQ(narrow.end, 3.5) << "a maximum on the open end needs one more step";
  EXPECT_EQ(narrow.fitToData(0.5, 3.2), 0);
}

TEST(BinGrid, FrequencyWeightsCountARunByTheirSum) {
  BinGridErrorReset guard;
  const std::vector<double> values{1, 4, 4, 4};
  const std::vector<double> weights{1, 2, 0, 1};
  SortedSampleView view;
  const std::vector<int32_t> order = upTo(4);
  ASSERT_TRUE(SortedSampleView::make(view, values, order, true, weights));
  EXPECT_EQ(view.total, 4);
  // The bins are [0, 2), [2, 4) and [4, 6). The run of 4s adds its weights 2 + 0 + 1 = 3 to the
  // last bin, and the empty middle bin keeps its place with 0.
  EXPECT_EQ(countValues(view, EqualSpacedGrid(0, 2, 6, false, false, true)), (std::vector<double>{1, 0, 3}));
  EXPECT_EQ(view.runValues(), (std::vector<double>{1, 4}));
  // A frequency is a repeat count, so 0.5 makes the whole sample invalid. Weights that are zero
  // throughout fail differently below, as a sample without observations.
  const std::vector<double> halves{1, 0.5, 0, 1};
  EXPECT_FALSE(SortedSampleView::make(view, values, order, true, halves));
  EXPECT_EQ(currentThreadErrorCode(), 706);
  threadErrorClear();
  const std::vector<double> zeros(4, 0.0);
  EXPECT_FALSE(SortedSampleView::make(view, values, order, true, zeros));
  EXPECT_EQ(currentThreadErrorCode(), 29);
}

TEST(BinWidths, RoundNumbersAndWidths) {
  BinGridErrorReset guard;
  // The comparison allows for rounding in the powers of ten. By difference 37 is closer to 25 than
  // to 50, but by ratio it is closer to 50, which is the result.
  const struct {
    double x;
    double nice;
  } numbers[] = {{0.0123, 0.01}, {2.7, 2.5}, {37, 50}, {96, 100}, {1, 1}, {10, 10}, {0.95, 1}, {4, 5}};
  for (const auto& c : numbers) {
    SCOPED_TRACE(c.x);
    EXPECT_DOUBLE_EQ(niceNumber(c.x), c.nice);
  }
  // Both are outputs that niceBinWidth fills beside the width it returns.
  double start = NA;
  int32_t count = 0;
  // 35 bins give width 2.5 and 40 bins, over the 38 allowed; at 28 bins the
  // width becomes 5 with 20 bins.
  EXPECT_EQ(niceBinWidth(100, 0, 90, start, count), 5);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(count, 20);
  // Equal maximum and minimum give no width to choose, which yields NA without an error. A count
  // of 0 observations, two lines further down, is an error.
  EXPECT_TRUE(isNA(niceBinWidth(0, 0, 90, start, count)));
  EXPECT_FALSE(threadErrorPending());
  EXPECT_TRUE(isNA(niceBinWidth(1, 0, 0, start, count)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
  threadErrorClear();
  const double u = niceBinWidthCovering(10.3, 0.1, 50, start, count);
  // The range is 10.2, so the bins may overhang the data by at most 10.2 / 8 = 1.275 on either
  // side.
  EXPECT_LE(0.1 - start, (10.3 - 0.1) / 8);
  EXPECT_LE(start + u * count - 10.3, (10.3 - 0.1) / 8);

  EXPECT_EQ(scaledPowerRatio(0, 2, 3), 1);
  EXPECT_EQ(scaledPowerRatio(16, 2, 3), 2);
  // The rule multiplies spread and constant and divides by a power of the count: 2 * 3.49 /
  // 8^(1/3) = 3.49, as the cube root of 8 cancels the 2. A spread of 0 gives no usable width and
  // sets error 603.
  EXPECT_DOUBLE_EQ(bandwidthRule(2, 3.49, 8, 1.0 / 3), 3.49);
  EXPECT_TRUE(isNA(bandwidthRule(0, 3.49, 8, 1.0 / 3)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
}

TEST(BinWidths, HistogramAndPolygonTables) {
  BinGridErrorReset guard;
  const std::vector<double> values{1, 2, 3, NA};
  const BinTable kept = histogramBins(values, 1, 1, 1, 3, false, true);
  ASSERT_EQ(kept.rows(), 3) << "fitting extends the end to 4";
  for (int32_t k = 0; k < 3; ++k) {
    // The columns are lower edge, upper edge and count. The NA in the values is counted in none of
    // the three rows.
    EXPECT_EQ(kept.at(k, 0), k + 1);
    EXPECT_EQ(kept.at(k, 1), k + 2);
    EXPECT_EQ(kept.at(k, 2), 1);
  }
  // With the last flag false the table gains one empty bin on each side, so it runs from 0 to 5
  // instead of from 1 to 4.
  const BinTable widened = histogramBins(values, 1, 1, 1, 3, false, false);
  ASSERT_EQ(widened.rows(), 5);
  EXPECT_EQ(widened.at(0, 0), 0);
  EXPECT_EQ(widened.at(0, 2), 0);
  EXPECT_EQ(widened.at(4, 1), 5);

  const BinTable polygon = polygonBins(values, 1, 1, 1, 3, false, true, false);
  ASSERT_EQ(polygon.rows(), 6);
  // Each point sits on a bin edge and carries the mean of the counts on either side of it. At edge
  // 1 that is (0 + 1) / 2 = 0.5, and at edge 2 it is (1 + 1) / 2 = 1.
  const double means[] = {0, 0.5, 1, 1, 0.5, 0};
  for (int32_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(polygon.at(k, 0), k);
    EXPECT_EQ(polygon.at(k, 1), means[k]);
  }
  // With the last flag true the points sit at the bin centres with the plain counts, so three bins
  // give three points, the first at 1.5.
  const BinTable points = polygonBins(values, 1, 1, 1, 3, false, false, true);
  ASSERT_EQ(points.rows(), 3);
  EXPECT_EQ(points.at(0, 0), 1.5);
  EXPECT_EQ(points.at(0, 1), 1);
}

TEST(BinGrid, EvenQuantilesAgreeWithSingleQuantiles) {
  BinGridErrorReset guard;
  const std::vector<double> values{5, 2, NA, 8, 1, 7, 3, 6, 4};
  const std::vector<int32_t> order = upTo(values.size());
  SortedSampleView view;
  // The view is filled by hand and not marked sorted, so evenQuantiles has to cope with unordered
  // values and an NA. Eight values remain, 1 to 8.
  view.values = values;
  view.order = order;
  // The g-th of count even quantiles is the single quantile at probability
  // (g + 1 - a) / (count + b) of the method's constants for size 0.
  for (int32_t method = 0; method <= 5; ++method) {
    // The counts begin at 2 because for method 5 a count of 1 makes the divisor count + b zero;
    // that case is tested on its own below.
    for (const int32_t count : {2, 3, 4, 7}) {
      SCOPED_TRACE(::testing::Message() << "method " << method << " count " << count);
      std::vector<double> out(static_cast<size_t>(count), NA);
      evenQuantiles(view, out, count, method);
      ASSERT_FALSE(threadErrorPending());
      double a = 0;
      double b = 0;
      plottingPositionConstants(method, 0, a, b);
      for (int32_t g = 0; g < count; ++g) {
        // Built anew for each call, so nothing done to the buffer in one call can affect the next.
        std::vector<double> sorted{1, 2, 3, 4, 5, 6, 7, 8};
        const double p = (g + 1 - a) / (count + b);
        EXPECT_DOUBLE_EQ(out[static_cast<size_t>(g)], quantileOfValues(8, sorted.data(), p, method, true));
      }
    }
  }
  std::vector<double> quartiles(4);
  evenQuantiles(view, quartiles, 4, 0);
  // Four quantiles of eight values fall in the middle of each group of two: 1.5 lies between 1 and
  // 2, 3.5 between 3 and 4.
  EXPECT_EQ(quartiles, (std::vector<double>{1.5, 3.5, 5.5, 7.5}));

  // Frequency weights count as repeated values: 1, 4, 4, 4.
  const std::vector<double> runs{4, 1};
  const std::vector<double> weights{3, 1};
  SortedSampleView weighted;
  weighted.values = runs;
  // The order lists index 1 first because runs holds 4 before 1. Weights follow the value's index
  // and not its rank, so the weight 3 belongs to the 4.
  const std::vector<int32_t> ascending{1, 0};
  weighted.order = ascending;
  weighted.sorted = true;
  weighted.weights = weights;
  std::vector<double> halves(2);
  evenQuantiles(weighted, halves, 2, 0);
  EXPECT_EQ(halves, (std::vector<double>{2.5, 4})) << "positions 1.5 and 3.5 of 1, 4, 4, 4";

  std::vector<double> one(1);
  evenQuantiles(view, one, 1, 5);
  EXPECT_EQ(currentThreadErrorCode(), 703) << "Gumbel's b of -1 leaves no quantile for a count of 1";
  threadErrorClear();
  const std::vector<double> missing{NA};
  const std::vector<int32_t> first = upTo(1);
  SortedSampleView empty;
  empty.values = missing;
  empty.order = first;
  evenQuantiles(empty, one, 1, 0);
  EXPECT_EQ(currentThreadErrorCode(), 29);
}

TEST(BinWidths, AverageShiftedHistogram) {
  BinGridErrorReset guard;
  const std::vector<double> values{1, 2, 2.25, 3, NA, 3.75};
  // A second method: output bin j averages the counts of the m windows one
  // bin wide that hold the fine bin at its centre, starting at the fine
  // edges j*m + lead .. j*m + lead + m - 1 of the fine grid, which begins
  // one bin before the grid.
  const auto direct = [&](double start, double step, int32_t m, int32_t j) {
    double sum = 0;
    // The integer division settles even m, where the bin's centre lies on a fine edge: the fine
    // bin below the centre is taken. For m = 2 and the bin [1, 2) both windows hold [1, 1.5).
    const int32_t lead = (m - 1) / 2 + 1;
    for (int32_t t = j * m + lead; t < j * m + lead + m; ++t) {
      const double lo = start - step + t * (step / m);
      for (double v : values) sum += !isNA(v) && v >= lo && v < lo + step ? 1 : 0;
    }
    return sum / m;
  };
  // One shift is the histogram itself: [1,2) holds 1, [2,3) 2, [3,4) 2.
  const BinTable one = ashBins(values, 1, 1, 1, 3.75, 1, false, true);
  ASSERT_EQ(one.rows(), 3);
  EXPECT_EQ(one.at(0, 1), 1);
  EXPECT_EQ(one.at(1, 1), 2);
  EXPECT_EQ(one.at(2, 1), 2);
  for (const int32_t m : {1, 2, 3, 4}) {
    SCOPED_TRACE(m);
    const BinTable kept = ashBins(values, 1, 1, 1, 3.75, m, false, true);
    ASSERT_EQ(kept.rows(), 3);
    for (int32_t j = 0; j < 3; ++j) {
      // The first column is the bin centre, which does not depend on the number of shifts.
      EXPECT_EQ(kept.at(j, 0), 1.5 + j);
      EXPECT_DOUBLE_EQ(kept.at(j, 1), direct(1, 1, m, j));
    }
    const BinTable widened = ashBins(values, 1, 1, 1, 3.75, m, false, false);
    ASSERT_EQ(widened.rows(), 6) << "one step before and two after";
    EXPECT_EQ(widened.at(0, 0), 0.5);
    // The widened table begins one step earlier, so the check starts from 0 instead of 1.
    for (int32_t j = 0; j < 6; ++j) EXPECT_DOUBLE_EQ(widened.at(j, 1), direct(0, 1, m, j));
  }
  SortedSampleView view;
  const std::vector<int32_t> order = upTo(1);
  view.values = values;
  view.order = order;
  std::vector<double> out(2);
  // The grid has a positive step and an end above its start, but a step of 1e-20 split into four
  // is too small for the fine grid. The detail text names that step, not the grid's own.
  EXPECT_TRUE(isNA(ashFineCounts(view, out, EqualSpacedGrid(0, 1e-20, 2e-20, false, false, true), 4)));
  EXPECT_EQ(currentThreadErrorCode(), 713);
  EXPECT_EQ(detail(), "for ASH grid step size");
}

}  // namespace
}  // namespace tamrix
