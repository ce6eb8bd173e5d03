/*
 * Builds forecast, multiple, residual, merged, box plot and configuration graphs from small
 * matrices and checks the layers, members, texts and lines they end up with. Columns get the
 * default names C1, C2 and so on, which is how the tests tell which series landed where. Members
 * and drawn objects are found by walking a graph's children, so their order matters. Builders
 * report refusals through the thread's error code while the constructor still yields an object, so
 * the tests read that code right after building.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/model/bp_attributes.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::matrixOfColumns;

class GraphBuilders : public testing::ThreadErrorFixture {};

using testing::membersOf;

// Picks the children whose dynamic type is T or derives from it, in child order, which the callers
// rely on when they index the result or take its front. The pointers are borrowed from the graph.
template <class T>
std::vector<T*> objectsOf(const Graph& g) {
  std::vector<T*> out;
  for (int32_t i = 0; i < g.childCount(); ++i)
    if (auto* o = dynamic_cast<T*>(g.childAt(i))) out.push_back(o);
  return out;
}

using testing::textOf;

TEST_F(GraphBuilders, ForecastBandAndLines) {
  // The cast matters where char is signed: code 177, the plus-minus sign in Latin-1, would
  // otherwise compare as -79.
  EXPECT_EQ(static_cast<unsigned char>(forecastBandText().view()[0]), 177);
  EXPECT_EQ(textOf(forecastBandText()).substr(1), " 2 S.E.");

  const auto one = matrixOfColumns({{1, 2, 3}});
  ForecastGraph single(0x10, 0, one.get(), nullptr, nullptr);
  ASSERT_EQ(single.layerCount(), 1);
  EXPECT_EQ(single.layer(0)->elementCount, 1);
  EXPECT_EQ(textOf(single.layer(0)->elementText(0)), "C1");
  EXPECT_EQ(single.attributes()->axisPosB, 0);

  // Forecast C1 with bounds C2 (upper) and C3 (lower).
  const auto three = matrixOfColumns({{2, 3, 4}, {3, 4, 5}, {1, 2, 3}});
  // The columns are reordered for this type: the bound C2 becomes element 0 and the forecast C1
  // the last. Only one of the two bounds carries the band text; the other stays blank.
  ForecastGraph band(0x70, 0, three.get(), nullptr, nullptr);
  GraphLayer& b = *band.layer(0);
  ASSERT_EQ(b.elementCount, 3);
  EXPECT_EQ(textOf(b.elementText(0)), "");
  EXPECT_EQ(textOf(b.elementText(1)), textOf(forecastBandText()));
  EXPECT_EQ(textOf(b.elementText(2)), "C1");
  EXPECT_EQ(b.element(0)->maximum(), 5);  // the upper bound goes first
  EXPECT_EQ(b.element(2)->maximum(), 4);
  EXPECT_EQ(band.attributes()->lineStyle(0, false)->fillColour, 0xE0E0E0u);
  // The band is drawn grey between its bounds, the forecast line over it.
  {
    // Constant series keep every level the same across the plot: forecast 5, bounds 9 and 1. The
    // probes at 7 and 3 thus lie midway between the forecast line and a bound, clear of any line.
    const auto wide = matrixOfColumns({std::vector<double>(20, 5), std::vector<double>(20, 9),
                                       std::vector<double>(20, 1)});
    ForecastGraph drawn(0x70, 0, wide.get(), nullptr, nullptr);
    testing::plainLooks(drawn);
    const auto picture = testing::renderGraph(drawn, 400, 300);
    ASSERT_FALSE(threadErrorPending());
    // The plot rectangle and the axis range are read after the rendering, so that they match the
    // picture being probed.
    const GrRect& plot = drawn.plotRect;
    const AxisScale& scale = *drawn.axisRecord(0)->range;
    const int32_t x = (plot.left + plot.right) / 2;
    EXPECT_EQ(picture->pixel(x, scale.toCoordinate(7)) & 0xFFFFFF, 0xE0E0E0u) << "inside the band";
    EXPECT_EQ(picture->pixel(x, scale.toCoordinate(3)) & 0xFFFFFF, 0xE0E0E0u) << "inside the band";
    EXPECT_EQ(picture->pixel(x, scale.toCoordinate(9.5)) & 0xFFFFFF, 0xFFFFFFu) << "above the band";
  }
  for (const GrAxisRecord& axis : band.attributes()->axes) EXPECT_EQ(axis.axisFlags & kAxisGridLines, 0);

  // Without the band type the forecast keeps its place as element 0, and the band text goes to the
  // first bound after it.
  ForecastGraph lines(0x10, 0, three.get(), nullptr, nullptr);
  GraphLayer& l = *lines.layer(0);
  EXPECT_EQ(textOf(l.elementText(0)), "C1");
  EXPECT_EQ(textOf(l.elementText(1)), textOf(forecastBandText()));
  EXPECT_EQ(textOf(l.elementText(2)), "");
  EXPECT_EQ(lines.attributes()->axisPosB, 1);  // dashed lines always
}

TEST_F(GraphBuilders, MultipleGraphMembers) {
  const auto three = matrixOfColumns({{1, 2}, {3, 4}, {5, 6}});
  struct Case {
    uint32_t type;
    int32_t columns;
    int32_t members;
    int32_t elements;
    uint32_t memberType;
  };
  // Three series as scatter give 3 - 1 = 2 members of two elements each, since the first series is
  // repeated in both; as lines they give three members of one.
  const Case cases[] = {
      {0x10, 3, 3, 1, 0x10},     // one member a series
      {0x20001, 3, 2, 2, 0x20001},  // the first series against each other one
      {0x20001, 1, 1, 1, 0x10},     // one series: a line graph
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.type << " over " << c.columns);
    std::vector<std::vector<double>> cols;
    for (int32_t i = 0; i < c.columns; ++i) cols.push_back({1.0 + i, 2.0 + i});
    const auto data = matrixOfColumns(cols);
    MultipleGraph g(data.get(), c.type, 0, nullptr, nullptr, true);
    EXPECT_TRUE(g.isMultiple());
    const std::vector<Graph*> m = membersOf(g);
    ASSERT_EQ(static_cast<int32_t>(m.size()), c.members);
    for (Graph* member : m) {
      ASSERT_EQ(member->layerCount(), 1);
      EXPECT_EQ(member->layer(0)->elementCount, c.elements);
      EXPECT_EQ(member->typeWords(0).type, c.memberType);
      EXPECT_EQ(member->attributes()->legendFlags & 1, 0);
      EXPECT_EQ(objectsOf<GrTextObject>(*member).size(), 1u);
    }
    // Only the scatter case has two members. The second one pairs C1 with C3 and is titled after
    // the series that differs.
    if (c.members == 2) {
      EXPECT_EQ(objectsOf<GrTextObject>(*m[1]).front()->text, "C3");
    }
  }
}

TEST_F(GraphBuilders, AThousandSeriesGiveNineHundredMembers) {
  std::vector<std::vector<double>> cols(1000, std::vector<double>{1, 2});
  const auto data = matrixOfColumns(cols);
  // With no standard errors given, the last argument, 0.5, sets the band for the members. The
  // names are split into words, so from the third member on there is no word left and the title is
  // just the suffix.
  MultipleResidGraph g(data.get(), "A B", {}, nullptr, 0.5);
  EXPECT_EQ(g.memberCount(), 900);
  const std::vector<Graph*> m = membersOf(g);
  // Lines at +/- 0.5 and 0; titles from the words of the names.
  const std::vector<DrawObj*> lines = objectsOf<DrawObj>(*m[0]);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->beginValue, 0.5);
  EXPECT_EQ(lines[1]->beginValue, -0.5);
  EXPECT_EQ(lines[2]->beginValue, 0);
  EXPECT_EQ(objectsOf<GrTextObject>(*m[1]).front()->text, "B Residuals");
  EXPECT_EQ(objectsOf<GrTextObject>(*m[2]).front()->text, " Residuals");
}

TEST_F(GraphBuilders, ResidualBandsBeyondTheGraphLimitAreRefused) {
  const auto data = matrixOfColumns({{1, 2}, {2, 3}});
  const double se[] = {1, 2e37};
  // The second member's error of 2e37 is refused with code 822, and that member gets no lines at
  // all, not even the one at zero.
  MultipleResidGraph g(data.get(), "A B", se, nullptr, NA);
  EXPECT_EQ(currentThreadErrorCode(), 822);
  EXPECT_EQ(objectsOf<DrawObj>(*membersOf(g)[1]).size(), 0u);
  // The error stays pending until cleared and would fail the check on the next graph.
  threadErrorClear();

  MultipleResidGraph none(data.get(), "A B", {}, nullptr, NA);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(objectsOf<DrawObj>(*membersOf(none)[0]).size(), 1u);  // the zero line only
}

TEST_F(GraphBuilders, MergeCountsAndRefusals) {
  const auto two = matrixOfColumns({{1, 2}, {3, 4}});
  MultipleGraph pair(two.get(), 0x10, 0, nullptr, nullptr, false);
  SeriesGraph single(two.get(), 0x10, 0, nullptr, nullptr, nullptr, -1);
  // A multiple graph is taken apart when merged: its two members plus the single graph, which
  // holds both columns in one layer, make three.
  nobject* both[] = {&pair, &single};
  Graph merged(both);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(membersOf(merged).size(), 3u);

  // A matrix layout stays one member.
  const auto nine = matrixOfColumns({{1, 2}, {1, 2}, {1, 2}, {1, 2}});
  MultipleGraph square(nine.get(), 0x10, 0, nullptr, nullptr, false);
  // This bit marks the matrix layout. With it the four-member graph is kept whole, so the merge
  // counts 1 + 1 = 2 and not 4 + 1 = 5.
  square.attributes()->types[0].subKind |= 0x100;
  (void)square.rebuildLayout(-1);
  nobject* withMatrix[] = {&square, &single};
  Graph kept(withMatrix);
  EXPECT_EQ(membersOf(kept).size(), 2u);

  // A matrix is an nobject but no graph, so the merge reports error 73.
  nobject* notGraphs[] = {two.get()};
  Graph refused(notGraphs);
  EXPECT_EQ(currentThreadErrorCode(), 73);
}

TEST_F(GraphBuilders, BoxPlotLayerOfColumns) {
  // The second column has no values, yet it keeps its box with a count of 0, so boxes and labels
  // stay in step with the columns.
  const auto data = matrixOfColumns({{1, 2, 3, 4, 100}, {NA, NA, NA, NA, NA}});
  Graph g(0x500000, 0, nullptr, nullptr);
  BPAttributes options;
  options.keepOutliers = 0;
  GraphLayer* layer = g.buildLayers(0x500000, 0, data.get(), nullptr, &options, nullptr, -1);
  auto* box = dynamic_cast<BPGraphLayer*>(layer);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->boxData().count(), 2);
  EXPECT_EQ(box->boxData().element(0)->count, 5);
  EXPECT_EQ(box->boxData().element(1)->count, 0);
  // Dropping outliers empties their list only; the value 100 still counts in the element's maximum
  // below.
  EXPECT_TRUE(box->boxData().element(0)->farOutliers.empty());
  // Observations of this layer are the boxes, one a column, and not the five rows.
  EXPECT_EQ(box->obsCount, 2);
  EXPECT_EQ(box->element(0)->maximum(), 100);
  auto* held = dynamic_cast<BPAttributes*>(g.attributes()->boxPlotOptions());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->keepOutliers, 0);
  EXPECT_EQ(g.obsLabels->textAt(1), "C2");
}

TEST_F(GraphBuilders, ConfigurationGraphBorrowsItsAttributes) {
  // The set is owned here and only lent to the graph. The inner scope destroys the graph first, so
  // the last check would read freed memory if the graph deleted its attributes.
  auto set = std::make_unique<GrAttributes>(5, false, 0, false, false, false);
  {
    GrConfigGraph g(set.get());
    EXPECT_EQ(g.attributes(), set.get());
    ASSERT_EQ(g.layerCount(), 1);
    // The configuration layer has one element for each style in the set.
    EXPECT_EQ(g.layer(0)->elementCount, set->styleCount());
    EXPECT_EQ(g.typeWords(0).type, 0x200000u);
  }
  EXPECT_EQ(set->types[0].type, 0x200000u) << "the set outlives the graph";
}

}  // namespace
}  // namespace tamrix
