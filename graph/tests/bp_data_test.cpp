/*
 * Checks how box plot statistics become integer codes and how those codes turn back into values,
 * axis bounds and pixel coordinates. A column goes through the statistics routine into a BPStruct,
 * BPData::fillFromStructs sets the overall range and the code step from the structs, and decode,
 * the bounds and the coordinate calls then read the stored codes. Because coding rounds down, many
 * expectations allow an error of one code step. A graph is passed only where labels or the
 * shown-statistic flags matter; the other tests fill with a null graph.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/model/bp_data.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "tabulation/box_plot_stats.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The statistics of a column, through the same routine the graphs use.
BPStruct boxOf(const std::vector<double>& column, bool keepOutliers, const std::string& name) {
  std::vector<BPStruct> boxes;
  const std::span<const double> columns[] = {column};
  // The row list is the identity, so every observation of the column enters the statistics.
  std::vector<int32_t> all(column.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
  const std::string names[] = {name};
  BoxPlotOptions options;
  options.keepOutliers = keepOutliers;
  boxPlotsOfColumns(boxes, columns, all, options, names);
  return boxes.front();
}

TEST(BoxPlotData, EmptyColumnIsSkippedAndAllEmptyGivesUnitRange) {
  Graph graph(0x500000, 0, nullptr, nullptr);
  BPData data;
  data.fillFromStructs({BPStruct{}, boxOf({1, 2, 3, 4, 5}, true, "B")}, &graph);
  ASSERT_EQ(data.count(), 2);
  EXPECT_EQ(data.element(0)->count, 0);
  // An empty box keeps its place in the list, so box indices still match the columns, and its
  // statistics hold the NA code.
  for (int32_t c = 0; c < bpcolumn::kCount; ++c) EXPECT_EQ(data.element(0)->codes[c], kBoxCodeNA) << c;
  EXPECT_TRUE(isNA(data.decode(data.element(0)->codes[bpcolumn::kMedian])));
  // The notches of 1..5 reach past the data: median 3 +/- 1.57 IQR / sqrt(5).
  const BPStruct b = boxOf({1, 2, 3, 4, 5}, true, "B");
  EXPECT_DOUBLE_EQ(data.overallMin, std::min(1.0, b.lowerNotch));
  EXPECT_DOUBLE_EQ(data.overallMax, std::max(5.0, b.upperNotch));
  ASSERT_NE(graph.obsLabels, nullptr);
  EXPECT_EQ(graph.obsLabels->cellCount(), 2);
  EXPECT_EQ(graph.obsLabels->textAt(1), "B");

  BPData empty;
  empty.fillFromStructs({BPStruct{}, BPStruct{}}, &graph);
  // With no data there is no minimum or maximum to take, so both the overall and the near range
  // fall back to [0, 1].
  EXPECT_EQ(empty.overallMin, 0);
  EXPECT_EQ(empty.overallMax, 1);
  EXPECT_EQ(empty.nearMin, 0);
  EXPECT_EQ(empty.nearMax, 1);
}

TEST(BoxPlotData, EqualValuesCodeToZeroAndDecodeToTheValue) {
  BPData data;
  data.fillFromStructs({boxOf({7, 7, 7, 7}, true, "")}, nullptr);
  // A range of zero width gives a step of 0. Every code is then 0, and decoding returns the
  // minimum, 7, without dividing by the step.
  EXPECT_EQ(data.codeStep, 0);
  for (int32_t c = 0; c < bpcolumn::kCount; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(data.element(0)->codes[c], 0);
    EXPECT_EQ(data.decode(data.element(0)->codes[c]), 7);
  }
  // The slot after the last statistic holds the number of observations as it is, not a code, which
  // is why the loop stops before kCount.
  EXPECT_EQ(data.element(0)->codes[bpcolumn::kCount], 4);
}

TEST(BoxPlotData, CodesResolveTheOverallRangeInSteps) {
  const std::vector<double> column = {0.5, 1.25, 2, 3.75, 9, 10};
  const BPStruct b = boxOf(column, true, "");
  BPData data;
  data.fillFromStructs({b}, nullptr);
  EXPECT_DOUBLE_EQ(data.codeStep, (data.overallMax - data.overallMin) / 61439.0);
  const std::pair<int32_t, double> cases[] = {
      {bpcolumn::kMean, b.mean},           {bpcolumn::kMedian, b.median},
      {bpcolumn::kLowerQuartile, b.lowerQuartile}, {bpcolumn::kUpperQuartile, b.upperQuartile},
      {bpcolumn::kUpperAdjacent, b.upperAdjacent}, {bpcolumn::kLowerAdjacent, b.lowerAdjacent},
  };
  for (const auto& [column, value] : cases) {
    SCOPED_TRACE(column);
    const double decoded = data.decode(data.element(0)->codes[column]);
    // Floor quantisation: the decoded value is at most one step below.
    EXPECT_LE(decoded, value + 1e-12);
    EXPECT_GT(decoded, value - data.codeStep - 1e-12);
  }
  // The overall maximum is the last code of the span.
  EXPECT_EQ(data.encode(data.overallMax), 61439);
  // NA has a code of its own, so a missing statistic is not mistaken for a value in the range.
  EXPECT_EQ(data.encode(NA), kBoxCodeNA);
}

TEST(BoxPlotData, BoundsFollowOutliersAndFallBackToShownStatistics) {
  // 100 is a far outlier of 1..9 (Q3 + 3 IQR is well below it).
  std::vector<double> column = {1, 2, 3, 4, 5, 6, 7, 8, 9, 100};
  Graph graph(0x500000, 0, nullptr, nullptr);
  BPData kept;
  kept.fillFromStructs({boxOf(column, true, "")}, &graph);
  ASSERT_TRUE(kept.hasFarOutliers());
  EXPECT_EQ(kept.upperBound(), kept.overallMax);
  EXPECT_EQ(kept.upperBound(), 100);

  BPData dropped;
  const BPStruct b = boxOf(column, false, "");
  dropped.fillFromStructs({b}, &graph);
  EXPECT_FALSE(dropped.hasFarOutliers());
  EXPECT_FALSE(dropped.hasNearOutliers());
  // The largest shown statistic: the mean (14.5) is above the upper
  // adjacent value (9); quantisation keeps each within one step below.
  EXPECT_NEAR(dropped.upperBound(), 14.5, dropped.codeStep);
  // The flags are read when a bound is asked for, so changing them on the graph moves the bounds
  // without filling the data again.
  graph.attributes()->setBoxShown(kBoxMean, false);
  EXPECT_NEAR(dropped.upperBound(), b.upperAdjacent, dropped.codeStep);
  EXPECT_NEAR(dropped.lowerBound(), b.lowerAdjacent, dropped.codeStep);

  // Hiding whiskers and staples leaves the box's quartiles as the bounds.
  graph.attributes()->setBoxShown(kBoxWhiskers, false);
  graph.attributes()->setBoxShown(kBoxStaples, false);
  EXPECT_NEAR(dropped.upperBound(), b.upperQuartile, dropped.codeStep);
  EXPECT_NEAR(dropped.lowerBound(), b.lowerQuartile, dropped.codeStep);
  // Makes sure the two candidate lower bounds differ; if they were equal, the check above would
  // pass even if hiding had no effect.
  EXPECT_LT(b.lowerAdjacent, b.lowerQuartile);
}

TEST(BoxPlotData, CoordinatesOnLinearAndLogarithmicAxes) {
  BPStruct b;
  b.minimum = -1;
  b.maximum = 3;
  b.lowerQuartile = 0;
  b.lowerAdjacent = 0;
  b.upperQuartile = 2;
  b.upperAdjacent = 3;
  b.median = 1;
  b.mean = -1;
  b.count = 4;
  BPData data;
  data.fillFromStructs({b}, nullptr);
  // One pixel per value unit: code x step maps back to the value.
  data.setTransform(data.codeStep, 10, nullptr);
  EXPECT_EQ(data.statCoordinate(0, bpcolumn::kMedian), 12);  // (1 - (-1)) + 10
  // The count is returned untransformed; scale and offset apply to statistics only.
  EXPECT_EQ(data.statCoordinate(0, bpcolumn::kCount), 4);
  // There is one box, so index 1 is out of range and yields the no-coordinate marker.
  EXPECT_EQ(data.statCoordinate(1, bpcolumn::kMedian), static_cast<int32_t>(kNoCoordinate));
  int32_t first = 0;
  int32_t second = 0;
  // Q1 equal to the lower adjacent value: one pixel for both.
  data.statPairCoordinates(0, bpcolumn::kLowerQuartile, first, second);
  EXPECT_EQ(first, second);
  // Q1 = 0 lies a quarter up the range -1 to 3: 61439 / 4 = 15359.75 is stored as 15359, which
  // maps to about 10.99995. Rounding gives 11, where truncation would give 10.
  EXPECT_EQ(first, 11);
  data.statPairCoordinates(0, bpcolumn::kUpperQuartile, first, second);
  EXPECT_EQ(first, 13);
  EXPECT_EQ(second, 14);

  GrAxisRecord axis;
  // ensureRange must come first, since the next lines write through axis.range.
  axis.ensureRange().logarithmic = 1;
  axis.range->factor = 100;
  axis.range->offset = 0;
  data.setTransform(data.codeStep, 10, &axis);
  // The mean is -1 and Q1 is 0; neither has a logarithm, so neither has a place on this axis.
  EXPECT_EQ(data.statCoordinate(0, bpcolumn::kMean), static_cast<int32_t>(kNoCoordinate));
  EXPECT_EQ(data.statCoordinate(0, bpcolumn::kLowerQuartile), static_cast<int32_t>(kNoCoordinate));
  // log10(3) x 100 = 47.7: 48 after rounding.
  EXPECT_NEAR(data.statCoordinate(0, bpcolumn::kUpperAdjacent), 48, 1);
}

TEST(BoxPlotData, RemovingOutsideTheListIsAnInternalError) {
  BPData data;
  data.fillFromStructs({BPStruct{}}, nullptr);
  // Index 1 is one past the only box: the call records error 500 and leaves the list alone, so the
  // later removal of index 0 still finds its box.
  data.removeAt(1);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  // Cleared so that the final check reflects the valid removal alone.
  threadErrorClear();
  data.removeAt(0);
  EXPECT_EQ(data.count(), 0);
  EXPECT_FALSE(threadErrorPending());
}

}  // namespace
}  // namespace tamrix
