// Categorical graphs through the view commands: the contracted statistics
// of each combination (checked against sums and means worked out by hand on
// a twelve-observation fixture), elements and rows from the within
// factors, a member per across combination, the size limits and the raw
// box plots by category; and the gap and group-label rules on their own.

#include "graph/model/categorical_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/build/graph_views.h"
#include "graph/model/bp_data.h"
#include "graph/model/by_create_opt.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/objects/gr_text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::membersOf;
using testing::titlesOf;

std::vector<double> elementValues(const Graph& g, int32_t element) {
  std::vector<double> out;
  GrSeries* s = g.layer(0) != nullptr ? g.layer(0)->element(element) : nullptr;
  for (int32_t i = 0; s != nullptr && i < g.layer(0)->obsCount; ++i) out.push_back(s->valueAt(i));
  return out;
}

// The layers keep their values in single precision.
void expectValues(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    if (isNA(want[i])) {
      EXPECT_TRUE(isNA(got[i])) << i;
    } else {
      EXPECT_NEAR(got[i], want[i], 1e-5 * std::abs(want[i])) << i;
    }
  }
}

std::vector<std::string> obsLabelsOf(const Graph& g) {
  std::vector<std::string> out;
  for (int32_t i = 0; g.obsLabels != nullptr && i < g.obsLabels->cellCount(); ++i)
    out.emplace_back(g.obsLabels->getString(i).view());
  return out;
}

// Twelve observations: f cycles 1, 2, 0; h is 0 for the first six and 1
// after; x counts 1 to 12 and y doubles it.
class CategoricalGraph : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    for (const char* line : {"series f = @mod(@obsnum, 3)", "series h = @obsnum > 6", "series x = @obsnum",
                             "series y = 2 * @obsnum", "series z = (f = 0)", "group g x y", "group g1 x"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  std::unique_ptr<Graph> view(const char* name, int32_t code, std::vector<std::string> opts, const char* elements) {
    std::vector<vstring> options;
    for (const std::string& o : opts) options.emplace_back(o.c_str());
    vstring upper(name);
    upper.upperCaseAll();
    nobject& object = *book_->findObjectOfType(upper, 0, true);
    int32_t viewCode = code;
    return std::unique_ptr<Graph>(runObjectGraphView(object, viewCode, options, vstring(elements)));
  }

  testing::CreatedWorkfile book_{"u 12"};
};

constexpr int32_t kLine = 70;
constexpr int32_t kBar = 71;
constexpr int32_t kBoxPlot = 86;

TEST_F(CategoricalGraph, ContractedStatisticsFillElementsAndRows) {
  // One within factor: @SERIES goes across, a member per series, a row per
  // category of f (0, 1, 2) holding the mean of its four observations.
  std::unique_ptr<Graph> g = view("g", kBar, {"contract=mean"}, "within(f, label=both)");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  std::vector<Graph*> m = membersOf(*g);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_TRUE(g->isMultiple());
  EXPECT_EQ(titlesOf(*m[0]), std::vector<std::string>{"X"});
  expectValues(elementValues(*m[0], 0), {7.5, 5.5, 6.5});
  expectValues(elementValues(*m[1], 0), {15, 11, 13});
  EXPECT_EQ(obsLabelsOf(*m[0]), (std::vector<std::string>{"F=0", "F=1", "F=2"}));

  // Two within factors: the last (h) gives the elements, the first (f)
  // the rows. Sums: f=0 takes 3+6 and 9+12, f=1 1+4 and 7+10, f=2 2+5 and
  // 8+11. A bar graph labels each bar (element-major), a line graph
  // names its elements in the legend and labels rows only.
  g = view("g1", kBar, {"contract=sum"}, "within(f, label=both) within(h, label=both)");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  ASSERT_EQ(g->layerCount(), 1);
  EXPECT_EQ(g->layer(0)->elementCount, 2);
  expectValues(elementValues(*g, 0), {9, 5, 7});
  expectValues(elementValues(*g, 1), {21, 17, 19});
  EXPECT_EQ(std::string(g->layer(0)->elementText(1).view()), "H=1");
  EXPECT_EQ(g->attributes()->legendFlags & 1, 0);
  EXPECT_EQ(obsLabelsOf(*g).size(), 6u);
  EXPECT_NE(g->attributes()->displayFlags & 0x4000, 0);
  ASSERT_NE(g->groupLabels, nullptr) << "each row's bars are grouped under the category of f";
  EXPECT_EQ(g->groupLabels->values(), (std::vector<int32_t>{0, 1, 2}));

  // A contraction without factors: a row per series.
  g = view("g", kBar, {"contract=mean"}, "");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  EXPECT_FALSE(g->isMultiple());
  expectValues(elementValues(*g, 0), {6.5, 13});
  EXPECT_EQ(obsLabelsOf(*g), (std::vector<std::string>{"X", "Y"}));

  g = view("g1", kLine, {"contract=sum"}, "within(f, label=both) within(h, label=both)");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(g->attributes()->legendFlags & 1, 1);
  EXPECT_EQ(obsLabelsOf(*g), (std::vector<std::string>{"F=0", "F=1", "F=2"}));
  EXPECT_EQ(g->groupLabels, nullptr);
}

TEST_F(CategoricalGraph, EmptyCombinationsAreNAAndAcrossFactorsMakeMembers) {
  // z is 1 exactly where f is 0: (f=1, z=1) and (f=2, z=1) are empty, as
  // is (f=0, z=0).
  std::unique_ptr<Graph> g = view("g1", kBar, {"contract=mean"}, "within(f) within(z)");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  const std::vector<double> zeros = elementValues(*g, 0);
  ASSERT_EQ(zeros.size(), 3u);
  EXPECT_TRUE(isNA(zeros[0]));
  EXPECT_EQ(zeros[1], 5.5);
  EXPECT_EQ(zeros[2], 6.5);

  // Across h and the series: four members, the first six observations
  // (h=0) apart from the last six; the members of one series share their
  // value range, so the h=0 member is scaled to the h=1 values too.
  g = view("g", kBar, {"contract=mean"}, "across(h, label=both) within(f)");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  std::vector<Graph*> m = membersOf(*g);
  ASSERT_EQ(m.size(), 4u);
  expectValues(elementValues(*m[0], 0), {4.5, 2.5, 3.5});
  expectValues(elementValues(*m[1], 0), {10.5, 8.5, 9.5});
  EXPECT_EQ(titlesOf(*m[1]), std::vector<std::string>{"H=1, X"});
  EXPECT_EQ(g->columns, 2) << "the series and h are two across factors";
  // After the layout the shared range is the members' own user range.
  const AxisScale& first = m[0]->axisRecord(0)->ensureRange();
  const AxisScale& second = m[1]->axisRecord(0)->ensureRange();
  const AxisScale& ofY = m[2]->axisRecord(0)->ensureRange();
  EXPECT_EQ(m[0]->axisRecord(0)->rangeMode, 2);
  EXPECT_EQ(first.highEnd, second.highEnd);
  EXPECT_EQ(first.lowEnd, second.lowEnd);
  EXPECT_GE(first.highEnd, 10.5);
  EXPECT_GE(ofY.highEnd, 21) << "the series have scales of their own";

  // Two across factors: as many columns as the last one has categories.
  g = view("g1", kBar, {"contract=mean"}, "across(h) across(f)");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(membersOf(*g).size(), 6u);
  EXPECT_EQ(g->columns, 3);
}

TEST_F(CategoricalGraph, BoxPlotsByCategory) {
  std::unique_ptr<Graph> g = view("g1", kBoxPlot, {}, "within(f, label=both)");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  ASSERT_EQ(g->layerCount(), 1);
  auto* boxes = dynamic_cast<BPGraphLayer*>(g->layer(0));
  ASSERT_NE(boxes, nullptr);
  ASSERT_EQ(boxes->boxData().count(), 3);
  const BPData& data = boxes->boxData();
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(data.element(i)->count, 4);
  // The medians of {3, 6, 9, 12}, {1, 4, 7, 10} and {2, 5, 8, 11}, within
  // the codes' resolution over the range 1 to 12.
  const double medians[] = {7.5, 5.5, 6.5};
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_NEAR(data.decode(data.element(i)->codes[bpcolumn::kMedian]), medians[i], 12.0 / 61440 * 2);
  EXPECT_EQ(obsLabelsOf(*g), (std::vector<std::string>{"F=0", "F=1", "F=2"}));
}

TEST_F(CategoricalGraph, RawLinesGiveALayerPerCategory) {
  std::unique_ptr<Graph> g = view("g1", kLine, {}, "within(f, label=both)");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  ASSERT_EQ(g->layerCount(), 3);
  EXPECT_EQ(std::string(g->layer(2)->elementText(0).view()), "F=2");
  EXPECT_EQ(g->layer(2)->element(0)->maximum(), 11);
  EXPECT_EQ(g->attributes()->missingValueMode, 3);
}

TEST_F(CategoricalGraph, XYMeansPairTheFirstSeriesWithTheOthers) {
  std::unique_ptr<Graph> g = view("g", 77, {"contract=mean"}, "within(f)");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  ASSERT_EQ(g->layerCount(), 1);
  ASSERT_EQ(g->layer(0)->elementCount, 2);
  expectValues(elementValues(*g, 0), {7.5, 5.5, 6.5});
  expectValues(elementValues(*g, 1), {15, 11, 13});
  EXPECT_EQ(std::string(g->layer(0)->elementText(0).view()), "X");
  EXPECT_EQ(std::string(g->layer(0)->elementText(1).view()), "Y");
}

// A build that fails while it fills the graph (at the 300th layer) puts
// back what the graph held.
TEST_F(CategoricalGraph, AFailedBuildKeepsTheGraph) {
  std::unique_ptr<Graph> g = view("g", kBar, {"contract=mean"}, "within(f)");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(membersOf(*g).size(), 2u);
  testing::CreatedWorkfile wide("u 300");
  ASSERT_EQ(testing::runCommandLine("series k = @obsnum"), 0);
  ASSERT_EQ(testing::runCommandLine("series v = @obsnum"), 0);
  ASSERT_EQ(testing::runCommandLine("group one v"), 0);
  ByCreateOpt byK;
  byK.withinCount = 1;
  byK.acrossCount = 1;
  byK.names[0] = "@SERIES";
  byK.names[1] = "K";
  byK.binTypes[1] = 3;
  g->attributes()->setByOptions(&byK);
  g->attributes()->contraction = 18;
  auto* source = dynamic_cast<vmatrix*>(wide->findObjectOfType(vstring("ONE"), 0, true));
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(g->buildCategorical(*source, 0x10, 0x80000, false, nullptr));
  EXPECT_EQ(currentThreadErrorCode(), kTooManyGraphElements);
  EXPECT_EQ(g->layerCount(), 0) << "the layers made before the failure are gone";
  ASSERT_EQ(membersOf(*g).size(), 2u);
  expectValues(elementValues(*membersOf(*g)[1], 0), {15, 11, 13});
}

TEST_F(CategoricalGraph, RawObservationsAcrossAFactorAreRenumberedPerMember) {
  // x by f across: each member's line runs over its four observations
  // from position 0, labelled by their observation numbers (f = 0 holds
  // observations 3, 6, 9 and 12).
  std::unique_ptr<Graph> g = view("g1", kLine, {}, "across(f, label=both)");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  std::vector<Graph*> m = membersOf(*g);
  ASSERT_EQ(m.size(), 3u);
  const std::vector<std::vector<double>> values = {{3, 6, 9, 12}, {1, 4, 7, 10}, {2, 5, 8, 11}};
  for (size_t k = 0; k < m.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(m[k]->layerCount(), 1);
    EXPECT_EQ(m[k]->layer(0)->obsCount, 4);
    // The layers keep their values as codes over their range.
    const std::vector<double> got = elementValues(*m[k], 0);
    ASSERT_EQ(got.size(), values[k].size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], values[k][i], 1e-3) << i;
    std::vector<std::string> ids;
    for (double v : values[k]) ids.push_back(std::to_string(static_cast<int>(v)));
    EXPECT_EQ(obsLabelsOf(*m[k]), ids);
  }
  // Across and within: the member's layers share one length, the longest
  // combination's, the shorter padded with NA; h = 0 holds observations
  // 3 and 6 of f = 0, h = 1 observations 9 and 12.
  g = view("g1", kLine, {}, "across(f, label=both) within(h)");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  m = membersOf(*g);
  ASSERT_EQ(m.size(), 3u);
  ASSERT_EQ(m[0]->layerCount(), 2);
  const std::vector<double> first = elementValues(*m[0], 0);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_NEAR(first[0], 3, 1e-3);
  EXPECT_NEAR(first[1], 6, 1e-3);
  EXPECT_EQ(m[0]->layer(1)->obsCount, 2);
  EXPECT_EQ(obsLabelsOf(*m[0]), (std::vector<std::string>{"3", "6"}));
  // Within factors alone keep the page's observations.
  g = view("g1", kLine, {}, "within(f)");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(g->obsLabels, nullptr);
}

TEST_F(CategoricalGraph, RefusalsLeaveNoGraph) {
  struct Case {
    const char* page;
    const char* factor;
    int32_t code;
    const char* elements;
    int32_t error;
  } cases[] = {
      {"u 220", "series k = @mod(@obsnum, 200)", kBar, "across(k, bintype=none)", 0},
      {"u 220", "series k = @mod(@obsnum, 201)", kBar, "across(k, bintype=none)", kTooManyCategoricalGraphs},
      {"u 1100", "series k = @mod(@obsnum, 1001)", kBar, "within(k, bintype=none)", kTooManyCategoriesWithin},
      {"u 400", "series k = @mod(@obsnum, 299)", kLine, "within(k, bintype=none)", 0},
      {"u 400", "series k = @mod(@obsnum, 300)", kLine, "within(k, bintype=none)", kTooManyGraphElements},
      {"u 20", "series k = @mod(@obsnum, 2)", kBar, "within(k) within(k)", kFactorListedTwice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.factor) + " " + c.elements);
    threadErrorClear();
    testing::CreatedWorkfile page(c.page);
    ASSERT_EQ(testing::runCommandLine(c.factor), 0);
    ASSERT_EQ(testing::runCommandLine("series v = @obsnum"), 0);
    ASSERT_EQ(testing::runCommandLine("group one v"), 0);
    nobject& object = *page->findObjectOfType(vstring("ONE"), 0, true);
    int32_t viewCode = c.code;
    const std::vector<vstring> options = {vstring(c.code == kBar ? "contract=mean" : "")};
    std::unique_ptr<Graph> g(runObjectGraphView(object, viewCode, options, vstring(c.elements)));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_EQ(g == nullptr, c.error != 0);
  }
}

TEST(CategoryLayout, GapsSeparateGroupsOfTheFirstAxisFactor) {
  struct Case {
    int32_t rows;
    int32_t first;
    int32_t axisDims;
    CategoryGaps want;
  } cases[] = {
      // 3 x 12 rows in groups of 3: 12 groups, 11 single gaps.
      {36, 3, 2, {3, 1, 47}},
      // 25 x 2 rows in groups of 25: one gap of two positions.
      {50, 25, 2, {25, 2, 52}},
      // One axis factor: no groups.
      {12, 12, 1, {0, 0, 12}},
  };
  for (const Case& c : cases) {
    const CategoryGaps got = categoryGaps(c.rows, c.first, c.axisDims);
    EXPECT_EQ(got.groupRows, c.want.groupRows);
    EXPECT_EQ(got.gap, c.want.gap);
    EXPECT_EQ(got.rows, c.want.rows);
  }
}

TEST(CategoryLayout, GroupLabelsTakeTheDimensionsBeyondTheRowLabels) {
  // Element dimension 0 (2 categories) in the legend, axis dimensions 1
  // (3) and 2 (4): rows are labelled by dimension 1, groups by dimension 2,
  // a group every 2 x 3 steps.
  std::vector<uint8_t> rows = {0, 1, 1};
  std::vector<uint8_t> groups;
  EXPECT_EQ(splitGroupLabels({2, 3, 4}, {1, 0, 0}, rows, groups, 2, 12), 6);
  EXPECT_EQ(rows, (std::vector<uint8_t>{0, 1, 0}));
  EXPECT_EQ(groups, (std::vector<uint8_t>{0, 0, 1}));
  // Elements labelled on the axis: every axis dimension labels groups, one
  // group a row.
  rows = {1, 1};
  EXPECT_EQ(splitGroupLabels({2, 3}, {1, 0}, rows, groups, 2, 3), 2);
  EXPECT_EQ(rows, (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(groups, (std::vector<uint8_t>{0, 1}));
}

}  // namespace
}  // namespace tamrix
