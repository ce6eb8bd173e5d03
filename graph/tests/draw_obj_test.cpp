/*
 * Checks how a DrawObj built from a LineShadeDescription becomes a line or a band on a graph axis,
 * and how it is then styled, painted and copied. One group of tests places shapes by value on a
 * small XY graph held by a fixture, the other by date, where positions are zero-based observation
 * numbers in the graph's sample. The description fixes the axis and the requested kind,
 * setFromText then sets the ends and settles isLine and valid, and drawing, restyling or cloning
 * comes after that. A refused text shows both as a false return and as a pending thread error.
 */
#include "graph/objects/draw_obj.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graph/device/canvas_backend.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/image_probes.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"
#include "platform/testing/test_support.h"
#include "objects/date_base.h"
#include "objects/sample_range.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// An XY graph with one series on the left axis: value positions there are
// valid, on the right axis (no series) they are not.
class LineShadeOnValues : public ::testing::Test {
 protected:
  LineShadeOnValues() : graph(0x01, 0, nullptr, nullptr) {
    testing::addDataLayer(graph, grtype::kXY, {{1, 2, 3}, {4, 5, 6}});
    // The element counts are set by hand: one on record 0 lets value positions be accepted there,
    // zero on record 1 makes them fail.
    graph.axisRecord(0)->elementCount = 1;
    graph.axisRecord(1)->elementCount = 0;
  }
  DrawObj* add(int32_t axis, int32_t line) {
    LineShadeDescription d;
    d.graph = &graph;
    d.axis = axis;
    d.requestedLine = line;
    auto* o = new DrawObj(d);
    graph.addChild(o);
    return o;
  }
  // The pending error belongs to the thread, not to the graph, so it would outlive this fixture
  // and reach the next test.
  void TearDown() override { threadErrorClear(); }

  Graph graph;
};

// Four ways the two texts settle the shape: "5", "2" is stored as 2 to 5; equal ends make a line
// though a band was asked for; a requested line takes both ends from the first text, so "9" is
// ignored; an unreadable second text also leaves a line.
TEST_F(LineShadeOnValues, TextsMakeBandsOrLinesAndSwapReversedEnds) {
  DrawObj* band = add(0, 0);
  ASSERT_TRUE(band->setFromText("5", "2"));
  EXPECT_DOUBLE_EQ(band->beginValue, 2);
  EXPECT_DOUBLE_EQ(band->endValue, 5);
  EXPECT_EQ(band->isLine, 0);
  EXPECT_EQ(band->valid, 1);
  DrawObj* same = add(0, 0);
  ASSERT_TRUE(same->setFromText("3", "3"));
  EXPECT_EQ(same->isLine, 1);
  DrawObj* line = add(0, 1);
  ASSERT_TRUE(line->setFromText("4", "9"));
  EXPECT_DOUBLE_EQ(line->endValue, 4);
  DrawObj* open = add(0, 0);
  ASSERT_TRUE(open->setFromText("4", "x"));
  EXPECT_EQ(open->isLine, 1);
}

TEST_F(LineShadeOnValues, BadTextsAndEmptyAxesAreError841) {
  DrawObj* bad = add(0, 0);
  EXPECT_FALSE(bad->setFromText("abc", "2"));
  EXPECT_THAT(0, HasPendingError(kErrorBadLineShade));
  // Without this the error of the first object would satisfy the second check even if the empty
  // axis raised none.
  threadErrorClear();
  DrawObj* empty = add(1, 0);
  EXPECT_FALSE(empty->setFromText("1", "2"));
  EXPECT_THAT(0, HasPendingError(kErrorBadLineShade));
  EXPECT_EQ(empty->valid, 0);
  int32_t invalid = 0;
  countInvalidLineShades(graph, invalid);
  // Both objects failed, but only the one on the axis without series counts as invalid; an
  // unreadable text alone does not add to the count.
  EXPECT_EQ(invalid, 1);
}

TEST_F(LineShadeOnValues, StyleOfOneGoesToItsKindOrAllReturnToDefaults) {
  DrawObj* band = add(0, 0);
  ASSERT_TRUE(band->setFromText("1", "2"));
  DrawObj* otherBand = add(0, 0);
  ASSERT_TRUE(otherBand->setFromText("3", "4"));
  DrawObj* line = add(0, 1);
  ASSERT_TRUE(line->setFromText("5", ""));
  DrawObj* otherLine = add(0, 1);
  ASSERT_TRUE(otherLine->setFromText("6", ""));
  // It gets no text: it is here only to show that a line on axis 2 is left out when a line on axis
  // 0 hands on its style.
  DrawObj* lineElsewhere = add(2, 1);
  band->shadeColour = 0x112233;
  line->lineColour = 0x445566;
  line->lineWidth = 5;
  line->linePattern = 3;
  line->drawFlags = 0x10;
  graph.applyLineShadeStyleToAll(band);
  EXPECT_EQ(otherBand->shadeColour, 0x112233u);
  // Styling from the band must not touch lines yet, so this has to be checked before the call with
  // the line.
  EXPECT_NE(otherLine->lineColour, 0x445566u);
  graph.applyLineShadeStyleToAll(line);
  EXPECT_EQ(otherLine->lineColour, 0x445566u);
  EXPECT_EQ(otherLine->lineWidth, 5);
  EXPECT_EQ(otherLine->linePattern, 3);
  EXPECT_EQ(otherLine->drawFlags, 0x10);
  EXPECT_NE(otherBand->lineColour, 0x445566u) << "bands keep their look";
  EXPECT_NE(lineElsewhere->lineColour, 0x445566u) << "another axis is another kind of position";
  // With no source object the call resets bands and lines alike to the graph's own attributes,
  // undoing both copies above.
  graph.applyLineShadeStyleToAll(nullptr);
  const GrAttributes* a = graph.attributes();
  for (const DrawObj* o : {band, otherBand, line, otherLine}) {
    EXPECT_EQ(o->shadeColour, a->panelColour1);
    EXPECT_EQ(o->lineColour, a->panelColour2);
    EXPECT_EQ(o->lineWidth, a->panelLineWidth);
  }
}

TEST_F(LineShadeOnValues, DescriptionDefaults) {
  LineShadeDescription d;
  d.graph = &graph;
  d.axis = 0;
  // Missing ends are read as 0, so both are equal and the result is a line although none was
  // requested. The colour then goes to lineColour, and shadeColour keeps the graph's default.
  d.begin = NA;
  d.end = NA;
  d.requestedLine = 0;
  d.colour = 0x0000FF;
  d.widthPoints = 2;
  DrawObj o(d);
  EXPECT_DOUBLE_EQ(o.beginValue, 0);
  EXPECT_EQ(o.isLine, 1);  // equal ends make a line
  EXPECT_EQ(o.lineColour, 0x0000FFu);
  EXPECT_EQ(o.lineWidth, widthCodeOfPoints(2));
  EXPECT_EQ(o.drawFlags, 2);
  EXPECT_EQ(o.onObsAxis, 0);
  EXPECT_EQ(o.shadeColour, graph.attributes()->panelColour1);
}

TEST_F(LineShadeOnValues, BandsAndLinesDrawAcrossThePlot) {
  draw::ImageSurface surface(500, 500);
  draw::Canvas canvas(surface);
  canvas.fillRect(draw::Box{0, 0, 500, 500}, draw::Rgb{255, 255, 255});
  CanvasBackend backend(canvas, 96);
  graph.drawContext()->attach(&backend, 500, 500);
  graph.plotRect = GrRect{50, 50, 450, 450};
  AxisScale& left = graph.axisRecord(0)->ensureRange();
  // A pixel is offset + factor * value, so value 2 gives 450 - 80 = 370. The factor is negative
  // because rows count downwards while values rise.
  left.factor = -40;  // value 2 at 370, 5 at 250, 8 at 130
  left.offset = 450;
  DrawObj* band = add(0, 0);
  band->shadeColour = 0x00FF00;
  ASSERT_TRUE(band->setFromText("2", "5"));
  band->draw();
  DrawObj* line = add(0, 1);
  line->lineColour = 0x0000FF;
  ASSERT_TRUE(line->setFromText("8", ""));
  line->draw();
  EXPECT_EQ(surface.pixel(200, 300) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(surface.pixel(60, 260) & 0xFFFFFF, 0x00FF00u);
  // Row 200 stands for value 6.25, between the band's top at 5 and the line at 8, so the
  // background must show.
  EXPECT_EQ(surface.pixel(200, 200) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(surface.pixel(40, 300) & 0xFFFFFF, 0xFFFFFFu);  // left of the plot
  // Graph colours hold red in the low byte and the surface reads it back in the high byte, so
  // 0x0000FF returns as 0xFF0000. Green reads the same both ways.
  EXPECT_EQ(surface.pixel(200, 130) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

DatePair yearStart(int32_t y) {
  int32_t day = 0;
  // ASSERT macros need a void function, so a failed conversion is recorded here and the helper
  // goes on to return day 0.
  EXPECT_TRUE(dayFromYearMonthDay(y, 1, 1, false, day));
  return DatePair{day, 0};
}

// A line graph over the years from 1990 to the given last year.
std::unique_ptr<Graph> annualLineGraph(int32_t lastYear) {
  auto g = std::make_unique<Graph>(0x10, 0, nullptr, nullptr);
  const vsample years(frequencyCodeOfText("A", nullptr), yearStart(1990), yearStart(lastYear), nullptr);
  // Both end years count: 1990 to 1999 gives ten values, and the last observation index passed to
  // setData is 9.
  std::vector<double> values(static_cast<size_t>(lastYear - 1990 + 1), 1.0);
  const auto m = testing::matrixOfColumns({values});
  GraphLayer* layer = g->addLayer(grtype::kLine, 0, 32000);
  layer->setData(*m, &years, nullptr, 0, lastYear - 1990);
  return g;
}

TEST(DatedShade, KeptOutsideTheSampleAndMovedByDateIntoCopies) {
  std::unique_ptr<Graph> g = annualLineGraph(1999);
  ASSERT_NE(g->sample(), nullptr);
  LineShadeDescription d;
  d.graph = g.get();
  d.axis = 2;
  d.requestedLine = 0;
  auto* shade = new DrawObj(d);
  g->addChild(shade);
  ASSERT_EQ(shade->onObsAxis, 1);
  ASSERT_TRUE(shade->setFromText("1993", "1995"));
  // Positions count from the first year of the sample: 1993 - 1990 = 3.
  EXPECT_DOUBLE_EQ(shade->beginValue, 3);
  EXPECT_DOUBLE_EQ(shade->endValue, 5);
  EXPECT_EQ(shade->isLine, 0);
  EXPECT_EQ(shade->valid, 1);
  // One year on a line graph is a line; beyond the sample it is kept undrawn.
  auto* one = new DrawObj(d);
  g->addChild(one);
  ASSERT_TRUE(one->setFromText("1996", "1996"));
  EXPECT_EQ(one->isLine, 1);
  one->beginDate = yearStart(2005);
  one->endDate = yearStart(2006);
  // Writing the dates directly leaves positions and valid as they were; this call works them out
  // again from the dates.
  one->clampToSample();
  EXPECT_EQ(one->valid, 0);

  // A graph from 1992: the same years are observations 1 to 3 there.
  std::unique_ptr<Graph> later = std::make_unique<Graph>(0x10, 0, nullptr, nullptr);
  const vsample years(frequencyCodeOfText("A", nullptr), yearStart(1992), yearStart(2000), nullptr);
  const auto m = testing::matrixOfColumns({std::vector<double>(9, 2.0)});
  later->addLayer(grtype::kLine, 0, 32000)->setData(*m, &years, nullptr, 0, 8);
  std::unique_ptr<GraphObject> copied(shade->cloneInto(later.get()));
  auto* moved = dynamic_cast<DrawObj*>(copied.get());
  ASSERT_NE(moved, nullptr);
  EXPECT_DOUBLE_EQ(moved->beginValue, 1);
  EXPECT_DOUBLE_EQ(moved->endValue, 3);
  // The dates pass over unchanged and the positions follow from them: 1993 is observation 3 in the
  // source and 1 in a sample that starts two years later.
  EXPECT_EQ(moved->beginDate, shade->beginDate);
}

TEST(DatedShade, LiesAcrossTheObservationsOfARotatedGraph) {
  // The dated graph's shade over 1995 to 1999, its series on the bottom
  // axis: the observations run down the plot and the shade is a band
  // across it, five observations high.
  const std::unique_ptr<Graph> g = testing::datedLineGraph();
  // Both series must move to axis 2 before rendering, since the rotation is what the rest of the
  // test measures.
  for (int32_t i = 0; i < 2; ++i) g->layer(0)->setRequestedAxis(i, 2);
  const auto surface = testing::renderGraph(*g, 480, 360);
  ASSERT_TRUE(g->isRotated());
  const GrRect& p = g->plotRect;
  // Gives the first and last row in column x whose colour is within the tolerance of the shade, or
  // -1 for both if none is. Other rows between them, such as those under a curve, are skipped and
  // do not end the band.
  auto band = [&](int32_t x) {
    std::pair<int32_t, int32_t> rows{-1, -1};
    for (int32_t y = p.top; y <= p.bottom; ++y) {
      if (!nearColour(surface->pixel(x, y) & 0xFFFFFF, 0xEEEE99, 12)) continue;
      if (rows.first < 0) rows.first = y;
      rows.second = y;
    }
    return rows;
  };
  const auto left = band(p.left + 3);
  const auto right = band(p.right - 3);
  ASSERT_GE(left.first, 0) << "no shade at the left edge";
  EXPECT_NEAR(left.first, right.first, 1);
  EXPECT_NEAR(left.second, right.second, 1);
  const double rows = left.second - left.first + 1;
  // Five observations should cover about five spacings; the bounds leave one spacing either way.
  // At 20 pixels each, the height must lie between 80 and 120.
  EXPECT_GT(rows, 4 * g->obsAxis.distance);
  EXPECT_LT(rows, 6 * g->obsAxis.distance);
}

}  // namespace
}  // namespace tamrix
