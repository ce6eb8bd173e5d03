// The calendar side of the observation axis on whole graphs: level
// choice, label texts by their pictures, the widest label and where
// periods are anchored, worked by hand.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <memory>
#include <string>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/axis/time_scale.h"
#include "graph/build/graph_views.h"
#include "graph/build/live_graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class DateAxis : public testing::ThreadErrorFixture {};

// The columns of a rendered graph, between left and right, that hold a
// pixel the test accepts anywhere from top to bottom, as runs [from, to].
std::vector<std::pair<int32_t, int32_t>> columnRuns(draw::ImageSurface& surface, const GrRect& area,
                                                    bool (*accept)(int32_t r, int32_t g, int32_t b)) {
  cairo_surface_flush(surface.cairoSurface());
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (int32_t x = area.left; x <= area.right; ++x) {
    bool hit = false;
    for (int32_t y = area.top; y <= area.bottom && !hit; ++y) {
      uint32_t v = 0;
      std::memcpy(&v, surface.data() + static_cast<size_t>(y) * surface.stride() + x * 4, 4);
      hit = accept((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    if (!hit) continue;
    if (!runs.empty() && runs.back().second == x - 1) {
      runs.back().second = x;
    } else {
      runs.emplace_back(x, x);
    }
  }
  return runs;
}

double middle(const std::pair<int32_t, int32_t>& run) { return (run.first + run.second) / 2.0; }

TimeScaleObject* axisOf(Graph& g) { return dynamic_cast<TimeScaleObject*>(g.childAt(4)); }

int32_t dayOf(int32_t year, int32_t month, int32_t day) {
  int32_t out = 0;
  EXPECT_TRUE(dayFromYearMonthDay(year, month, day, false, out));
  return out;
}

TEST_F(DateAxis, QuartersAboveYearsInTwoRows) {
  // 2001Q1 to 2004Q1: 13 quarters over a 5-inch frame. The automatic
  // quarter preference is "QR" (Roman) and the year row four digits.
  const std::unique_ptr<Graph> g = testing::calendarLineGraph("Q", 2001, 2004);
  (void)testing::renderGraph(*g, 560, 400);
  TimeScaleObject* axis = axisOf(*g);
  ASSERT_NE(axis, nullptr);
  ASSERT_TRUE(axis->calendarLabelling());
  const DateLevels& d = axis->dateLevels();
  EXPECT_TRUE(d.twoRow);
  EXPECT_EQ(d.level[2].unit, kUnitQuarterly);
  EXPECT_EQ(d.level[2].step, 1);
  EXPECT_EQ(d.level[3].unit, kUnitAnnual);
  EXPECT_EQ(axis->labelPictures().firstRow, "QR");
  EXPECT_EQ(axis->labelPictures().secondRow, "YYYY");
  struct Label {
    int32_t obs, row;
    const char* text;
  } labels[] = {{0, 1, "I"}, {1, 1, "II"}, {3, 1, "IV"}, {4, 1, "I"}, {0, 2, "2001"}, {12, 2, "2004"}};
  for (const Label& l : labels) EXPECT_EQ(axis->labelText(l.obs, l.row), l.text) << l.obs << " row " << l.row;
  // The box reaches a text line further down for the second row.
  const int32_t twoRowHeight = axis->height;
  g->attributes()->scaleFlags = static_cast<uint16_t>(g->attributes()->scaleFlags & ~0x40);
  (void)testing::renderGraph(*g, 560, 400);
  EXPECT_FALSE(axis->dateLevels().twoRow);
  EXPECT_LT(axis->height, twoRowHeight);
}

TEST_F(DateAxis, DrawnLabelsCentreOnTheirPeriodsOrMarkTheEnds) {
  // 2001Q1-2004Q1 in two rows: each quarter label in the middle of its
  // slot, each full year's label in the middle of its four quarters.
  const std::unique_ptr<Graph> g = testing::calendarLineGraph("Q", 2001, 2004);
  (void)testing::renderGraph(*g, 560, 400);
  TimeScaleObject* axis = axisOf(*g);
  ASSERT_NE(axis, nullptr);
  double edge = 0;
  double spacing = 0;
  axis->slotGeometry(edge, spacing);
  const auto& quarters = axis->drawnDateLabels(0);
  ASSERT_EQ(quarters.size(), 13u);
  EXPECT_EQ(quarters[4].second, "I");
  EXPECT_NEAR(quarters[4].first, edge + 4.5 * spacing, 1e-9);
  const auto& years = axis->drawnDateLabels(1);
  ASSERT_GE(years.size(), 3u);
  EXPECT_EQ(years[1].second, "2002");
  EXPECT_NEAR(years[1].first, edge + 6 * spacing, 1e-9);
  // Endpoints only: exactly the first and the last observation.
  g->attributes()->obsLabelOption = 1;
  (void)testing::renderGraph(*g, 560, 400);
  const auto& ends = axis->drawnDateLabels(0);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_NEAR(ends[0].first, edge + 0.5 * spacing, 1e-9);
  EXPECT_NEAR(ends[1].first, edge + 12.5 * spacing, 1e-9);
  EXPECT_TRUE(axis->drawnDateLabels(1).empty());
}

TEST_F(DateAxis, LabelPicturesAndTheWidestLabel) {
  const std::unique_ptr<Graph> g = testing::calendarLineGraph("M", 2001, 2003);
  // Mode 5 "Month", choice 3: "Month" in one row and above the years;
  // September is the widest of the twelve test dates.
  g->attributes()->dateLabelRule = (uint64_t{5} << 60) | (uint64_t{3} << 56) | kDefaultDateLabelWord;
  g->setFrameSize(12, 3);
  (void)testing::renderGraph(*g, 1300, 400);
  TimeScaleObject* axis = axisOf(*g);
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->labelPictures().oneRow, "Month");
  EXPECT_EQ(axis->labelPictures().firstRow, "Month");
  EXPECT_EQ(axis->widestLabel(), "September");
  EXPECT_EQ(axis->labelText(8, 0), "September");
  // Mode 4 "Month Year", choice 2, four-digit years.
  g->attributes()->dateLabelRule = (uint64_t{4} << 60) | (uint64_t{2} << 56) | (uint64_t{1} << 52);
  axis->setLabelPictures(kUnitMonthly, false, false);
  EXPECT_EQ(axis->labelPictures().oneRow, "YYYY[M]MM");
  EXPECT_EQ(axis->labelPictures().firstRow, "[M]MM");
  EXPECT_EQ(axis->labelPictures().secondRow, "YYYY");
  EXPECT_EQ(axis->labelText(0, 0), "2001M01");
}

TEST_F(DateAxis, PeriodsAreAnchoredAtTheAlignmentDate) {
  const std::unique_ptr<Graph> g = testing::calendarLineGraph("M", 2001, 2003);
  (void)testing::renderGraph(*g, 560, 400);
  TimeScaleObject* axis = axisOf(*g);
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->alignmentDate().day, dayOf(1900, 1, 1));
  // A custom step's alignment text counts only in custom modes.
  GrAttributes* a = g->attributes();
  const std::string text = "2000-03-01";
  std::copy(text.begin(), text.end(), a->obsLabelBlock);
  EXPECT_EQ(axis->alignmentDate().day, dayOf(1900, 1, 1));
  a->obsLabelOption = 6;
  EXPECT_EQ(axis->alignmentDate().day, dayOf(2000, 3, 1));
  // A text that is no date falls back, leaving no error behind.
  const std::string bad = "no date at all";
  std::fill(std::begin(a->obsLabelBlock), std::end(a->obsLabelBlock), 0);
  std::copy(bad.begin(), bad.end(), a->obsLabelBlock);
  EXPECT_EQ(axis->alignmentDate().day, dayOf(1900, 1, 1));
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(DateAxis, UndatedAndTextLabelledAxesCountObservations) {
  const std::unique_ptr<Graph> bars = testing::stackedBarGraph();
  (void)testing::renderGraph(*bars, 400, 300);
  TimeScaleObject* axis = axisOf(*bars);
  ASSERT_NE(axis, nullptr);
  EXPECT_FALSE(axis->calendarLabelling());
}

TEST_F(DateAxis, AGappedSampleCountsAndLabelsItsIncludedObservations) {
  // 1990-1999 without 1994: nine observations in two runs, labelled by
  // their years without 1994.
  testing::CreatedWorkfile book("a 1990 1999");
  for (const char* line : {"series x = @trend", "series y = 3 + x", "smpl if x <> 4", "freeze(g) y.bar"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  auto* g = dynamic_cast<Graph*>(book->findObject(vstring("G"), typecode::kGraph, false));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->obsCount(), 9);
  EXPECT_EQ(g->layer(0)->obsCount, 9);
  (void)testing::renderGraph(*g, 560, 400);
  TimeScaleObject* axis = axisOf(*g);
  ASSERT_NE(axis, nullptr);
  ASSERT_TRUE(axis->calendarLabelling());
  std::vector<std::string> years;
  for (const auto& label : axis->drawnDateLabels(0)) years.push_back(label.second);
  EXPECT_EQ(years, (std::vector<std::string>{"90", "91", "92", "93", "95", "96", "97", "98", "99"}));
}

TEST_F(DateAxis, GroupLabelsStandUnderTheirGroups) {
  // Sums of x by f (rows) and h (bars): three rows of two bars, each row
  // a group labelled with its f category beyond the bar labels.
  testing::CreatedWorkfile book("u 12");
  for (const char* line : {"series f = @mod(@obsnum, 3)", "series h = @obsnum > 6", "series x = @obsnum", "group g1 x"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  nobject* object = book->findObjectOfType(vstring("G1"), 0, true);
  ASSERT_NE(object, nullptr);
  std::vector<vstring> options = {vstring("contract=sum")};
  int32_t code = 71;
  const std::unique_ptr<Graph> g(
      runObjectGraphView(*object, code, options, vstring("within(f, label=both) within(h, label=both)")));
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  ASSERT_NE(g->groupLabels, nullptr);
  const auto surface = testing::renderGraph(*g, 560, 400);
  TimeScaleObject* axis = axisOf(*g);
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->groupLabelAngle(), 0) << "three short labels do not overlap";
  EXPECT_GT(axis->groupRowOffset(), 0);
  EXPECT_EQ(axis->subLabelCount(), 2);
  // The bars as drawn: runs of one strong colour along a pixel row just
  // above the plot's bottom edge.
  const int32_t row = g->plotRect.bottom - 3;
  const auto bars = columnRuns(*surface, GrRect{g->plotRect.left, row, g->plotRect.right, row},
                               [](int32_t r, int32_t gr, int32_t b) {
                                 return std::max({r, gr, b}) - std::min({r, gr, b}) > 60;
                               });
  ASSERT_EQ(bars.size(), 6u) << "three rows of two bars";
  // Each bar carries its own label, element by element: h's category
  // under each bar of a row.
  const auto& labels = axis->drawnObsLabels();
  ASSERT_EQ(labels.size(), 6u);
  for (size_t k = 0; k < labels.size(); ++k) {
    EXPECT_EQ(labels[k].second, k % 2 == 0 ? "H=0" : "H=1") << k;
    EXPECT_NEAR(labels[k].first, middle(bars[k]), 2) << k;
  }
  // The group row: f's category centred under the two bars of its row.
  const auto& drawn = axis->drawnGroupLabels();
  ASSERT_EQ(drawn.size(), 3u);
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].second, "F=" + std::to_string(i));
    EXPECT_NEAR(drawn[i].first, (bars[2 * i].first + bars[2 * i + 1].second) / 2.0, 2) << i;
  }
  // The axis box reaches beyond the row of bar labels for the groups.
  const GrAttributes* a = g->attributes();
  ASSERT_NE(a, nullptr);
  const int32_t withGroups = axis->height;
  g->groupLabels.reset();
  (void)testing::renderGraph(*g, 560, 400);
  EXPECT_LT(axis->height, withGroups);
  EXPECT_TRUE(axis->drawnGroupLabels().empty());
}

TEST_F(DateAxis, BoxPlotCategoriesStandUnderTheirBoxes) {
  // Box plots of x by f and h: a box per category of h (the last within
  // factor) labelled under it, the f categories in the group row under
  // their two boxes.
  testing::CreatedWorkfile book("u 48");
  for (const char* line : {"series f = @mod(@obsnum, 3)", "series h = @obsnum > 24",
                           "series x = @obsnum + 4 * f + @sin(@obsnum)", "group g1 x"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  nobject* object = book->findObjectOfType(vstring("G1"), 0, true);
  ASSERT_NE(object, nullptr);
  std::vector<vstring> options;
  int32_t code = 86;
  const std::unique_ptr<Graph> g(
      runObjectGraphView(*object, code, options, vstring("within(f, label=both) within(h, label=both)")));
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  const auto surface = testing::renderGraph(*g, 560, 400);
  TimeScaleObject* axis = axisOf(*g);
  ASSERT_NE(axis, nullptr) << "box plots have a category axis";
  // The boxes, whiskers and staples in the box colour, inside the frame.
  const GrRect& p = g->plotRect;
  const auto boxes = columnRuns(*surface, GrRect{p.left + 2, p.top + 2, p.right - 2, p.bottom - 2},
                                [](int32_t r, int32_t gr, int32_t b) { return b > r + 60 && b > gr + 60; });
  ASSERT_EQ(boxes.size(), 6u);
  const auto& labels = axis->drawnObsLabels();
  ASSERT_EQ(labels.size(), 6u);
  for (size_t k = 0; k < labels.size(); ++k) {
    EXPECT_EQ(labels[k].second, k % 2 == 0 ? "H=0" : "H=1") << k;
    EXPECT_NEAR(labels[k].first, middle(boxes[k]), 2) << k;
  }
  const auto& groups = axis->drawnGroupLabels();
  ASSERT_EQ(groups.size(), 3u);
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i].second, "F=" + std::to_string(i));
    EXPECT_NEAR(groups[i].first, (middle(boxes[2 * i]) + middle(boxes[2 * i + 1])) / 2, 2) << i;
  }
  // One box: no labels and no ticks on the category axis.
  ASSERT_EQ(testing::runCommandLine("boxplot(n=bpone) x"), 0);
  auto* live = dynamic_cast<LiveGraph*>(book->findObject(vstring("BPONE"), typecode::kGraph, false));
  ASSERT_NE(live, nullptr);
  Graph* one = live->graph();
  ASSERT_NE(one, nullptr);
  (void)testing::renderGraph(*one, 560, 400);
  const GrAxisRecord* bottom = one->axisRecord(2);
  ASSERT_NE(bottom, nullptr);
  EXPECT_NE(bottom->axisFlags & kAxisLabelsHidden, 0);
  EXPECT_EQ(bottom->tickStyle, 3);
}

}  // namespace
}  // namespace tamrix
