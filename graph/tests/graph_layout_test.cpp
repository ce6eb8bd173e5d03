// Whole graphs laid out and drawn on a Cairo surface: axis assignment, the
// value maps over the plot, the observation axis, the fit to the device,
// the legend, and pixels where the layout says the data lie.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/device/canvas_backend.h"
#include "graph/device/graph_export.h"
#include "graph/layers/pie_drawing.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_builders.h"
#include "graph/model/graph_layer.h"
#include "graph/model/layout_pass.h"
#include "graph/objects/legend.h"
#include "graph/output/graph_output.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/image_probes.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"
#include "platform/print/print_job.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr uint32_t kSeriesColour = 0x0000FF;  // 0x00BBGGRR: red
constexpr uint32_t kSeriesRgb = 0xFF0000;

// 0x00BBGGRR as the surface's 0xRRGGBB.
uint32_t rgbOf(uint32_t colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// A graph of one layer over the columns, laid out and drawn on a surface
// of w x h pixels at 96 per inch; plain backgrounds so that pixels can be
// probed.
struct SurfaceGraph {
  SurfaceGraph(uint32_t type, const std::vector<std::vector<double>>& columns, int32_t w = 640, int32_t h = 480)
      : graph(type, 0, nullptr, nullptr), surface(w, h), canvas(surface), backend(canvas, 96), width(w), height(h) {
    layer = testing::addDataLayer(graph, type, columns);
    GrAttributes* a = graph.attributes();
    a->frameFlags = static_cast<uint16_t>(a->frameFlags & 0x0FFF);
    a->backgroundColour = 0xE0E0E0;
    a->plotFillColour = 0xFFFFFF;
    canvas.fillRect(draw::Box{0, 0, double(w), double(h)}, draw::Rgb{0, 0, 0});
  }
  void styleSeries(int32_t i, uint32_t colour) {
    graph.countLayerElements();
    graph.attachStyles();
    GrLineStyle* st = layer->elementLineStyle(i);
    st->lineColour = colour;
    st->fillColour = colour;
    st->fillHatch = 0;
    st->linePattern = 0;
    st->symbol = 0x80;
    st->setLineWidth(widthCodeOfPoints(2));
  }
  void layOut() {
    DrawContext& dc = *graph.drawContext();
    dc.attach(&backend, width, height);
    dc.setDrawingRect(DeviceRect{0, 0, width, height});
    graph.refreshTopGraph();
    graph.layout();
  }
  void drawAll() { graph.drawObject(); }
  uint32_t pixel(int32_t x, int32_t y) const { return surface.pixel(x, y) & 0xFFFFFF; }

  Graph graph;
  GraphLayer* layer = nullptr;
  draw::ImageSurface surface;
  draw::Canvas canvas;
  CanvasBackend backend;
  int32_t width;
  int32_t height;
};

std::vector<double> ramp(int32_t n) {
  std::vector<double> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(i);
  return v;
}

class GraphLayoutTest : public testing::ThreadErrorFixture {};

TEST_F(GraphLayoutTest, ValueAxisSpansThePlotInsideTheTicks) {
  SurfaceGraph g(grtype::kLine, {ramp(11)});
  g.styleSeries(0, kSeriesColour);
  g.layOut();
  const GrAxisRecord* left = g.graph.axisRecord(0);
  ASSERT_TRUE(left->range);
  EXPECT_EQ(left->elementCount, 1);
  EXPECT_FALSE(g.graph.axisRecord(2)->range) << "an axis without series keeps no scale";
  const AxisScale& s = *left->range;
  EXPECT_LE(s.lowEnd, 0);
  EXPECT_GE(s.highEnd, 10);
  const GrRect& p = g.graph.plotRect;
  const int32_t t = g.graph.tickLength;
  EXPECT_EQ(s.toCoordinate(s.lowEnd), p.bottom - ((t + 1) / 2 - 1));
  EXPECT_EQ(s.toCoordinate(s.highEnd), p.top + t / 2);
  // The value at a coordinate reads back through the same map.
  EXPECT_NEAR(std::atof(s.labelAt(s.toCoordinate(5)).c_str()), 5, (s.highEnd - s.lowEnd) / (p.bottom - p.top));
}

TEST_F(GraphLayoutTest, ExtentFillsTheDeviceAtOneScaleBothWays) {
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{640, 480}, {1200, 300}, {300, 900}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    SurfaceGraph g(grtype::kLine, {ramp(11)}, w, h);
    g.layOut();
    EXPECT_DOUBLE_EQ(g.graph.unitsX, g.graph.unitsY);
    const GrRect box = g.graph.extentWithMargins(false, true);
    const double bw = (box.right - box.left) * g.graph.unitsX;
    const double bh = (box.bottom - box.top) * g.graph.unitsY;
    EXPECT_LE(bw, w + 1);
    EXPECT_LE(bh, h + 1);
    EXPECT_TRUE(std::abs(bw - w) <= 1 || std::abs(bh - h) <= 1) << bw << " " << bh;
    // The box is centred on the device.
    const double left = box.left * g.graph.unitsX;
    const double top = box.top * g.graph.unitsY;
    EXPECT_NEAR(left, w - (left + bw), 2);
    EXPECT_NEAR(top, h - (top + bh), 2);
    // The plot keeps the frame's 5 by 3 inch proportions.
    const GrRect& p = g.graph.plotRect;
    EXPECT_NEAR(double(p.right - p.left) / (p.bottom - p.top), 5.0 / 3.0, 0.02);
  }
}

// The members of a multiple graph are placed on the units and position of
// its fit to the device from the first drawing on, so that a second
// drawing (or one after the graph was saved with its fitted position)
// puts them in the same place.
TEST_F(GraphLayoutTest, MembersFollowTheFitOfTheirGraphFromTheFirstDrawing) {
  const auto two = testing::matrixOfColumns({ramp(11), ramp(11)});
  MultipleGraph merged(two.get(), grtype::kLine, 0, nullptr, nullptr, false);
  ASSERT_FALSE(threadErrorPending());
  const int32_t w = 400;
  const int32_t h = 300;
  draw::ImageSurface surface(w, h);
  draw::Canvas canvas(surface);
  CanvasBackend backend(canvas, 96);
  DrawContext& dc = *merged.drawContext();
  dc.attach(&backend, w, h);
  dc.setDrawingRect(DeviceRect{0, 0, w, h});
  std::vector<GrRect> first;
  for (int pass = 0; pass < 2; ++pass) {
    merged.refreshTopGraph();
    merged.layout();
    ASSERT_FALSE(threadErrorPending());
    // The fit at one scale both ways: the side that fills the device.
    const GrRect box = merged.extentWithMargins(false, true);
    const double bw = box.right - box.left;
    const double bh = box.bottom - box.top;
    EXPECT_DOUBLE_EQ(merged.unitsX, bw / bh > double(w) / h ? w / bw : h / bh);
    int32_t seen = 0;
    for (int32_t i = 0; i < merged.childCount(); ++i) {
      const Graph* m = merged.childAt(i) != nullptr ? merged.childAt(i)->asGraph() : nullptr;
      if (m == nullptr) continue;
      const double ox = merged.x + m->x;
      const double oy = merged.y + m->y;
      const GrRect& p = m->plotRect;
      EXPECT_EQ(p.left, static_cast<int32_t>(ox * merged.unitsX + 0.5));
      EXPECT_EQ(p.top, static_cast<int32_t>(oy * merged.unitsY + 0.5));
      EXPECT_EQ(p.right, static_cast<int32_t>((ox + m->width) * merged.unitsX + 0.5));
      EXPECT_EQ(p.bottom, static_cast<int32_t>((oy + m->height) * merged.unitsY + 0.5));
      EXPECT_TRUE(p.left >= 0 && p.right <= w && p.top >= 0 && p.bottom <= h);
      if (pass == 0) first.push_back(p);
      else if (static_cast<size_t>(seen) < first.size()) {
        EXPECT_EQ(p.left, first[static_cast<size_t>(seen)].left);
        EXPECT_EQ(p.top, first[static_cast<size_t>(seen)].top);
      }
      ++seen;
    }
    EXPECT_EQ(seen, 2);
  }
  dc.detach();
}

TEST_F(GraphLayoutTest, ObservationsSitInTheirCellsOrOnTheEdges) {
  struct Case {
    int32_t mode;  // observation tick mode
    bool onEdges;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.mode);
    SurfaceGraph g(grtype::kLine, {ramp(11)});
    g.graph.attributes()->setObsTickMode(c.mode);
    g.layOut();
    const ObsAxisLayout& axis = g.graph.obsAxis;
    const double L = g.graph.plotRect.right - g.graph.plotRect.left;
    const double last = axis.firstOffset + 10 * axis.distance;
    if (c.onEdges) {
      EXPECT_NEAR(axis.firstOffset, 0, 1e-9);
      EXPECT_NEAR(last, L, 0.2);
    } else {
      const double cell = L / 11;
      EXPECT_NEAR(axis.firstOffset, std::ceil(cell / 2), 1e-9);
      EXPECT_NEAR(last, L - cell / 2, 1.0);
    }
  }
}

TEST_F(GraphLayoutTest, LineIsDrawnWhereTheLayoutPutsItsValues) {
  SurfaceGraph g(grtype::kLine, {ramp(11)});
  g.styleSeries(0, kSeriesColour);
  g.layOut();
  g.drawAll();
  ASSERT_FALSE(threadErrorPending());
  const GrRect& p = g.graph.plotRect;
  const AxisScale& s = *g.graph.axisRecord(0)->range;
  // Background outside the frame, plot fill inside it.
  EXPECT_EQ(g.pixel(1, 1), 0xE0E0E0u);
  EXPECT_EQ(g.pixel(p.left + 5, p.top + 5), 0xFFFFFFu);
  for (const int32_t obs : {2, 5, 8}) {
    SCOPED_TRACE(obs);
    const auto x = static_cast<int32_t>(p.left + g.graph.obsAxis.firstOffset + obs * g.graph.obsAxis.distance);
    const int32_t y = s.toCoordinate(obs);
    bool found = false;
    for (int32_t dy = -2; dy <= 2 && !found; ++dy) found = nearColour(g.pixel(x, y + dy), kSeriesRgb, 60);
    EXPECT_TRUE(found) << std::hex << g.pixel(x, y);
    // Far above the rising line the plot stays white.
    EXPECT_EQ(g.pixel(x, std::max(p.top + 3, y - 40)), 0xFFFFFFu);
  }
}

TEST_F(GraphLayoutTest, BarsAreCentredOnTheirStepsWithGapsBetween) {
  SurfaceGraph g(grtype::kBar, {{3, 5, 2, 4, 1}});
  g.styleSeries(0, kSeriesColour);
  g.layOut();
  g.drawAll();
  const GrRect& p = g.graph.plotRect;
  double step = 0;
  double offset = 0;
  g.graph.observationStep(nullptr, step, offset);
  const Graph::BarGeometry bars = g.graph.barGeometry(nullptr);
  EXPECT_EQ(bars.slots, 5);
  ASSERT_GT(bars.gap, 0) << "bar spacing is on by default";
  EXPECT_DOUBLE_EQ(step, bars.barWidth + bars.gap);
  // The bars and gaps stay inside the plot.
  EXPECT_GE(offset - bars.barWidth / 2, 0);
  EXPECT_LE(offset + 4 * step + bars.barWidth / 2, p.right - p.left + 1);
  const AxisScale& s = *g.graph.axisRecord(0)->range;
  const int32_t y = s.toCoordinate(0.5);
  for (int32_t obs = 0; obs < 5; ++obs) {
    SCOPED_TRACE(obs);
    const auto centre = static_cast<int32_t>(p.left + offset + obs * step);
    EXPECT_TRUE(nearColour(g.pixel(centre, y), kSeriesRgb, 40)) << std::hex << g.pixel(centre, y);
    if (obs < 4) {
      const auto between = static_cast<int32_t>(p.left + offset + (obs + 0.5) * step);
      EXPECT_EQ(g.pixel(between, y), 0xFFFFFFu);
    }
  }
}

TEST_F(GraphLayoutTest, ObservationsOfSeveralBarsAreAGroupApart) {
  // Two series: each observation holds two bars, so observations (and the
  // dates on the axis, and lines and shades at dates) lie two bar widths
  // and a gap apart.
  SurfaceGraph g(grtype::kBar, {{3, 5, 2, 4}, {2, 1, 4, 3}});
  g.styleSeries(0, kSeriesColour);
  g.styleSeries(1, 0x00CC00);
  g.layOut();
  g.drawAll();
  const Graph::BarGeometry bars = g.graph.barGeometry(nullptr);
  ASSERT_EQ(bars.slots, 8);
  double step = 0;
  double offset = 0;
  g.graph.observationStep(nullptr, step, offset);
  EXPECT_DOUBLE_EQ(step, 2 * bars.barWidth + bars.gap);
  EXPECT_DOUBLE_EQ(g.graph.obsAxis.distance, step);
  const GrRect& p = g.graph.plotRect;
  const int32_t y = g.graph.axisRecord(0)->range->toCoordinate(0.5);
  for (int32_t obs = 0; obs < 4; ++obs) {
    SCOPED_TRACE(obs);
    // The group's centre is where its first bar meets its second.
    const double centre = p.left + offset + obs * step;
    const auto left = static_cast<int32_t>(centre - bars.barWidth / 2);
    const auto right = static_cast<int32_t>(centre + bars.barWidth / 2);
    EXPECT_TRUE(nearColour(g.pixel(left, y), kSeriesRgb, 40)) << std::hex << g.pixel(left, y);
    EXPECT_TRUE(nearColour(g.pixel(right, y), 0x00CC00, 40)) << std::hex << g.pixel(right, y);
  }
}

TEST_F(GraphLayoutTest, RotatedGraphsLayTheirObservationsDownThePlot) {
  // Bars across the plot without bar spacing: no gaps, and the margins at
  // the ends of the category axis are the vertical inner margins (0.2
  // inch), not the horizontal ones (0.4 inch). A rotated line graph with
  // ticks on the observations puts them from one vertical margin to the
  // other.
  {
    SurfaceGraph g(grtype::kBar, {{3, 5, 2, 4, 1}});
    g.layer->setRequestedAxis(0, 2);
    GrAttributes& a = *g.graph.attributes();
    a.marginX = 8;
    a.marginY = 4;
    a.setDisplayFlag(0x2000, false);
    g.layOut();
    ASSERT_TRUE(g.graph.isRotated());
    const int32_t s = g.graph.indentHeightPixels(false);
    ASSERT_NE(s, g.graph.indentWidthPixels(false));
    const Graph::BarGeometry bars = g.graph.barGeometry(nullptr);
    const double L = g.graph.plotRect.bottom - g.graph.plotRect.top;
    EXPECT_EQ(bars.gap, 0);
    EXPECT_EQ(bars.margin, s);
    EXPECT_NEAR(bars.barWidth, (L - 2 * s) / 5, 1e-5);
  }
  {
    SurfaceGraph g(grtype::kLine, {ramp(11)});
    g.layer->setRequestedAxis(0, 2);
    GrAttributes& a = *g.graph.attributes();
    a.marginX = 0;
    a.marginY = 4;
    a.setObsTickMode(1);
    g.layOut();
    ASSERT_TRUE(g.graph.isRotated());
    ASSERT_EQ(g.graph.tickMode, 1);
    const int32_t s = g.graph.indentHeightPixels(false);
    ASSERT_GT(s, 0);
    double step = 0;
    double offset = 0;
    g.graph.observationStep(nullptr, step, offset);
    const double L = g.graph.plotRect.bottom - g.graph.plotRect.top;
    EXPECT_EQ(offset, s);
    EXPECT_NEAR(step, (L - 2 * s + 0.01) / 10, 1e-9);
  }
}

TEST_F(GraphLayoutTest, XYBarsSpanTheirIntervalsAndMeetWithoutGaps) {
  SurfaceGraph g(grtype::kXYBar, {{0, 1, 2}, {1, 2, 3}, {2, 5, 3}});
  // The triple is filled by its first element's style, as its legend key.
  g.styleSeries(0, kSeriesColour);
  g.layOut();
  g.drawAll();
  ASSERT_EQ(g.graph.layer(0)->elementLineStyle(0)->axisCode, 2);
  ASSERT_EQ(g.graph.layer(0)->elementLineStyle(2)->axisCode, 0);
  const AxisScale& xs = *g.graph.axisRecord(2)->range;
  const AxisScale& ys = *g.graph.axisRecord(0)->range;
  struct Probe {
    double x, y;
    bool filled;
  };
  for (const Probe p : {Probe{0.5, 1.5, true}, Probe{1.5, 4, true}, Probe{2.5, 2.5, true}, Probe{0.5, 3, false},
                        Probe{2.5, 4, false}}) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    const uint32_t c = g.pixel(xs.toCoordinate(p.x), ys.toCoordinate(p.y));
    if (p.filled) {
      EXPECT_TRUE(nearColour(c, kSeriesRgb, 40)) << std::hex << c;
    } else {
      EXPECT_EQ(c, 0xFFFFFFu);
    }
  }
  // Where the intervals meet there is no white gap.
  for (const double x : {1.0, 2.0}) {
    const int32_t at = xs.toCoordinate(x);
    for (int32_t dx = -3; dx <= 3; ++dx) EXPECT_NE(g.pixel(at + dx, ys.toCoordinate(1.5)), 0xFFFFFFu) << x << " " << dx;
  }
}

TEST_F(GraphLayoutTest, XYAreaFillsDownToTheBaselineUnderItsPoints) {
  SurfaceGraph g(grtype::kXYArea, {{0, 1, 2, 3}, {1, 3, 2, 4}});
  g.styleSeries(1, kSeriesColour);
  g.layOut();
  g.drawAll();
  const AxisScale& xs = *g.graph.axisRecord(2)->range;
  const AxisScale& ys = *g.graph.axisRecord(0)->range;
  // Under the line from (1, 3) to (2, 2) at x = 1.5 the area ends at 2.5.
  EXPECT_TRUE(nearColour(g.pixel(xs.toCoordinate(1.5), ys.toCoordinate(1)), kSeriesRgb, 40));
  EXPECT_TRUE(nearColour(g.pixel(xs.toCoordinate(1.5), ys.toCoordinate(2.3)), kSeriesRgb, 40));
  EXPECT_EQ(g.pixel(xs.toCoordinate(1.5), ys.toCoordinate(2.8)), 0xFFFFFFu);
  EXPECT_EQ(g.pixel(xs.toCoordinate(0.5), ys.toCoordinate(2.5)), 0xFFFFFFu);
}

TEST_F(GraphLayoutTest, BarValueLabelsSitBeyondOrInsideTheBarEnds) {
  struct Case {
    uint16_t flag;
    bool beyond;  // the label above the bar's top, else just inside it
  };
  for (const Case c : {Case{0x100, true}, Case{0x200, false}}) {
    SCOPED_TRACE(c.flag);
    const std::vector<double> values = {30, 50, 20, 40, 10};
    SurfaceGraph plain(grtype::kBar, {values});
    plain.styleSeries(0, kSeriesColour);
    plain.layOut();
    plain.drawAll();
    SurfaceGraph labelled(grtype::kBar, {values});
    labelled.styleSeries(0, kSeriesColour);
    labelled.graph.attributes()->displayFlags |= c.flag;
    labelled.layOut();
    labelled.drawAll();
    const GrRect& p = labelled.graph.plotRect;
    const AxisScale& s = *labelled.graph.axisRecord(0)->range;
    double step = 0;
    double offset = 0;
    labelled.graph.observationStep(nullptr, step, offset);
    for (int32_t obs = 0; obs < 5; ++obs) {
      SCOPED_TRACE(obs);
      const auto centre = static_cast<int32_t>(p.left + offset + obs * step);
      const int32_t top = s.toCoordinate(values[static_cast<size_t>(obs)]);
      // Changed pixels of the column lie in a band next to the bar's top.
      int32_t first = -1;
      int32_t last = -1;
      for (int32_t y = p.top; y <= p.bottom; ++y) {
        for (int32_t dx = -6; dx <= 6; ++dx) {
          if (labelled.pixel(centre + dx, y) == plain.pixel(centre + dx, y)) continue;
          if (first < 0) first = y;
          last = y;
        }
      }
      ASSERT_GE(first, 0) << "no label";
      EXPECT_LT(last - first, 30);
      if (c.beyond) {
        EXPECT_LT(last, top);
      } else {
        EXPECT_GT(first, top);
      }
      EXPECT_LT(std::abs((first + last) / 2 - top), 30);
    }
  }
}

TEST_F(GraphLayoutTest, PieLabelsSitUnderTheirPiesCutToTheirCell) {
  const std::vector<std::vector<double>> slices = {{1, 2, 3, 4}, {2, 2, 2, 2}};
  // The same grid with empty labels: only the texts differ.
  SurfaceGraph plain(grtype::kPie, slices);
  plain.graph.attributes()->displayFlags |= 0x400;
  plain.graph.obsLabels = std::make_unique<fstringArray>(4, 80);
  plain.layOut();
  plain.drawAll();
  SurfaceGraph labelled(grtype::kPie, slices);
  labelled.graph.attributes()->displayFlags |= 0x400;
  auto names = std::make_unique<fstringArray>(4, 80);
  (void)names->setString(0, "East", true);
  (void)names->setString(1, "A region whose name is far too long for the space under its pie", true);
  (void)names->setString(2, "West", true);
  (void)names->setString(3, "North", true);
  labelled.graph.obsLabels = std::move(names);
  labelled.layOut();
  labelled.drawAll();
  const GrRect& p = labelled.graph.plotRect;
  const PieGrid grid = pieGrid(4, p.left, p.top, p.right - p.left, p.bottom - p.top, true);
  ASSERT_GT(grid.verticalGap, 6);
  const int32_t cell = static_cast<int32_t>(std::floor(0.95 * grid.horizontalGap + 2 * grid.radius));
  for (int32_t obs = 0; obs < 4; ++obs) {
    SCOPED_TRACE(obs);
    const int32_t row = obs / grid.columns;
    const int32_t column = obs % grid.columns;
    const int32_t cx = static_cast<int32_t>(grid.x0 + column * (2 * grid.radius + grid.horizontalGap)) + grid.radius;
    const int32_t bottom = static_cast<int32_t>(grid.y0 + row * (2 * grid.radius + grid.verticalGap)) + 2 * grid.radius;
    // The changed pixels under the pie: the label, centred and within its cell.
    int32_t left = 1 << 20;
    int32_t right = -1;
    for (int32_t y = bottom + 1; y < bottom + grid.verticalGap; ++y) {
      // Half-way to the neighbouring pies on either side.
      const auto half = static_cast<int32_t>(grid.radius + grid.horizontalGap / 2);
      for (int32_t x = cx - half; x < cx + half; ++x) {
        if (labelled.pixel(x, y) == plain.pixel(x, y)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    ASSERT_GE(right, 0) << "no label";
    EXPECT_LE(right - left, cell);
    EXPECT_NEAR((left + right) / 2.0, cx, 3);
    if (obs == 1) {
      EXPECT_GT(right - left, cell * 3 / 4) << "the long name fills its cell";
    }
  }
}

TEST_F(GraphLayoutTest, OutlinedAreasTraceTheirUpperEdge) {
  for (const bool outlined : {false, true}) {
    SCOPED_TRACE(outlined);
    SurfaceGraph g(grtype::kArea, {{2, 6, 3, 5}});
    g.styleSeries(0, kSeriesColour);
    // Outlines are on in the default display flags.
    uint16_t& flags = g.graph.attributes()->displayFlags;
    flags = static_cast<uint16_t>(outlined ? flags | 0x1000 : flags & ~0x1000);
    g.layOut();
    g.drawAll();
    const GrRect& p = g.graph.plotRect;
    const AxisScale& s = *g.graph.axisRecord(0)->range;
    const ObsAxisLayout& axis = g.graph.obsAxis;
    // Half-way from observation 0 to 1 the upper edge is at value 4.
    const auto x = static_cast<int32_t>(p.left + axis.firstOffset + 0.5 * axis.distance);
    const int32_t y = s.toCoordinate(4);
    int32_t dark = 0;
    for (int32_t dy = -2; dy <= 2; ++dy) dark += g.pixel(x, y + dy) == 0 ? 1 : 0;
    EXPECT_EQ(dark > 0, outlined);
    EXPECT_TRUE(nearColour(g.pixel(x, s.toCoordinate(2)), kSeriesRgb, 40)) << "filled below the edge";
    EXPECT_EQ(g.pixel(x, s.toCoordinate(5.5)), 0xFFFFFFu);
  }
}

TEST_F(GraphLayoutTest, SeriesTakeTheirAxesByGraphType) {
  struct Case {
    const char* name;
    uint32_t type;
    std::vector<int32_t> requested;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {"line keeps a right axis", grtype::kLine, {0, 1}, {0, 1}},
      {"line series asked on the bottom follow the first", grtype::kLine, {0, 2}, {0, 0}},
      {"stacked bars share the first one's axis", grtype::kBar | grtype::kStacked, {1, 0, 0}, {1, 1, 1}},
      {"XY without a horizontal series puts the first on the bottom", grtype::kXYLine, {0, 0, 0}, {2, 0, 0}},
      {"XY keeps one horizontal series", grtype::kXYLine, {2, 3, 0}, {2, 0, 0}},
      {"XY pairs alternate bottom and left", grtype::kXYPair, {2, 2, 0, 0}, {2, 0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<double>> columns(c.requested.size(), std::vector<double>{1, 2, 3});
    Graph graph(c.type, 0, nullptr, nullptr);
    GraphLayer* layer = testing::addDataLayer(graph, c.type, columns);
    graph.countLayerElements();
    graph.attachStyles();
    for (size_t i = 0; i < c.requested.size(); ++i) layer->setRequestedAxis(int32_t(i), c.requested[i]);
    graph.rebuildScales(-1);
    int32_t counts[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(layer->elementLineStyle(int32_t(i))->axisCode, c.expected[i]) << "element " << i;
      ++counts[c.expected[i]];
    }
    for (int32_t a = 0; a < 4; ++a) EXPECT_EQ(graph.axisRecord(a)->elementCount, counts[a]) << "axis " << a;
  }
}

TEST_F(GraphLayoutTest, LegendIsMadeForNamedSeriesAndStaysBesideThePlot) {
  SurfaceGraph g(grtype::kLine, {ramp(11), ramp(11)});
  g.styleSeries(0, kSeriesColour);
  g.graph.setSeriesLegendText(0, vstring("GDP"));
  g.graph.setSeriesLegendText(1, vstring("CONS"));
  g.layOut();
  GraphObject* slot = g.graph.childAt(7);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->kind(), grobkind::kLegend);
  // Below the frame, and on the device: laying out again leaves it there.
  const GrRect legend = slot->extent();
  EXPECT_GT(legend.top, g.graph.height);
  EXPECT_LE((g.graph.y + legend.bottom) * g.graph.unitsY, g.height);
  g.layOut();
  g.layOut();
  ASSERT_NE(g.graph.childAt(7), nullptr);
  EXPECT_EQ(g.graph.childAt(7)->y, legend.top);

  g.graph.attributes()->setLegendShown(false);
  g.layOut();
  EXPECT_EQ(g.graph.childAt(7), nullptr);
}

TEST_F(GraphLayoutTest, DatedShadeCoversItsYearsBehindTheLines) {
  const std::unique_ptr<Graph> graph = testing::datedLineGraph();
  const auto surface = testing::renderGraph(*graph, 560, 400);
  const GrRect& p = graph->plotRect;
  const ObsAxisLayout& axis = graph->obsAxis;
  auto column = [&](double obs) { return static_cast<int32_t>(p.left + axis.firstOffset + obs * axis.distance); };
  const uint32_t shade = rgbOf(0x99EEEE);
  const int32_t y = p.top + 4;
  // 1995 to 1999 are observations 5 to 9 of 1990 to 2009.
  for (const double obs : {5.2, 7.0, 8.8}) EXPECT_EQ(surface->pixel(column(obs), y) & 0xFFFFFF, shade) << obs;
  for (const double obs : {4.7, 9.3, 15.0}) EXPECT_EQ(surface->pixel(column(obs), y) & 0xFFFFFF, 0xFFFFFFu) << obs;
}

// An object of the given box in a slot of its parent, as a layout leaves
// axis objects, titles and texts.
GraphObject* placeIn(GraphObject& parent, int32_t slot, GrRect box, GraphObject* object = nullptr) {
  if (object == nullptr) object = new GraphObject(&parent);
  object->x = box.left;
  object->y = box.top;
  object->width = box.right - box.left;
  object->height = box.bottom - box.top;
  if (parent.childCount() <= slot) parent.setChildCount(slot + 1);
  parent.setChildAt(slot, object);
  return object;
}

TEST_F(GraphLayoutTest, OuterBoxFollowsTheAxisObjectsOfEachSide) {
  // A 5 x 3 inch frame. Left: an axis strip 3000 units wide holding a
  // second strip 2000 further out in its own left slot; right: 2500 past
  // the frame; bottom: 1800 below it and the date axis 1500 high; top:
  // nothing. The titles and free texts count only for the legend's box.
  Graph g(0x10, 0, nullptr, nullptr);
  g.width = 36000;
  g.height = 21600;
  GraphObject* strip = placeIn(g, 0, {-3000, 0, 0, 21600});
  placeIn(*strip, 0, {-2000, 0, 0, 21600});
  placeIn(g, 1, {36000, 0, 38500, 21600});
  placeIn(g, 2, {0, 21600, 36000, 23400});
  placeIn(g, 4, {0, 21600, 36000, 23100});
  placeIn(g, 6, {-9000, 0, -8000, 21600}, new GrTextObject(&g, true, "left title", 0));
  EXPECT_EQ(g.outerBox(0), -5000);
  EXPECT_EQ(g.outerBox(1), 38500);
  EXPECT_EQ(g.outerBox(2), 23400 + 1500);
  EXPECT_EQ(g.outerBox(3), 0);
  EXPECT_EQ(g.outerBoxWithTitles(0), -9000);
  EXPECT_EQ(g.outerBoxWithTitles(1), 38500);
  // Below: a free text at the bottom keeps 0.38 inch; a bottom title ends
  // the box at its far edge instead.
  EXPECT_EQ(g.outerBoxWithTitles(2), 24900);
  g.setChildCount(9);
  placeIn(g, 8, {0, 30000, 1000, 31000}, new GrTextObject(&g, false, "note", 2));
  EXPECT_EQ(g.outerBoxWithTitles(2), 24900 + 2736);
  EXPECT_EQ(g.outerBox(2), 24900);
  placeIn(g, 5, {0, 25500, 36000, 26500}, new GrTextObject(&g, true, "bottom title", 2));
  EXPECT_EQ(g.outerBoxWithTitles(2), 26500);
}

TEST_F(GraphLayoutTest, OuterBoxOfAMultipleGraphIsTheUnionOfItsMembers) {
  // Two members side by side, 40000 apart; the first reaches 3000 left of
  // its frame, the second 2500 right and 1000 below its own.
  Graph top(0, grsubkind::kMultiple, nullptr, nullptr);
  top.width = 70000;
  top.height = 21600;
  for (int32_t i = 0; i < 2; ++i) {
    auto* member = new Graph(0x10, 0, &top, nullptr);
    top.addChild(member);
    member->x = 40000 * i;
    member->y = 0;
    member->width = 36000;
    member->height = 21600;
    if (i == 0) placeIn(*member, 0, {-3000, 0, 0, 21600});
    if (i == 1) {
      placeIn(*member, 1, {36000, 0, 38500, 21600});
      placeIn(*member, 2, {0, 21600, 36000, 22600});
    }
  }
  EXPECT_EQ(top.outerBox(0), -3000);
  EXPECT_EQ(top.outerBox(1), 40000 + 38500);
  EXPECT_EQ(top.outerBox(2), 22600);
  EXPECT_EQ(top.outerBox(3), 0);
}

TEST_F(GraphLayoutTest, NaturalExtentIsMeasuredWithoutADevice) {
  Graph graph(grtype::kLine, 0, nullptr, nullptr);
  testing::addDataLayer(graph, grtype::kLine, {ramp(11)});
  int32_t w = 0;
  int32_t h = 0;
  graph.extentWithPaintDC(w, h);
  // The 5 by 3 inch frame plus labels and margins, in 7200ths of an inch.
  EXPECT_GT(w, 5 * 7200);
  EXPECT_LT(w, 7 * 7200);
  EXPECT_GT(h, 3 * 7200);
  EXPECT_LT(h, 5 * 7200);
  EXPECT_FALSE(graph.drawContext()->hasDevice());
  // The lock was given back: another thread can take it.
  bool taken = false;
  std::thread other([&] {
    taken = graphLayoutLock().try_lock();
    if (taken) graphLayoutLock().unlock();
  });
  other.join();
  EXPECT_TRUE(taken);
}

using testing::runCommand;

TEST_F(GraphLayoutTest, PngExportOfAGraphShowsItsBackgroundAndSeries) {
  Graph graph(grtype::kLine, 0, nullptr, nullptr);
  GraphLayer* layer = testing::addDataLayer(graph, grtype::kLine, {ramp(11)});
  graph.countLayerElements();
  graph.attachStyles();
  GrLineStyle* st = layer->elementLineStyle(0);
  st->lineColour = kSeriesColour;
  st->symbol = 0x80;
  st->setLineWidth(widthCodeOfPoints(3));
  graph.attributes()->frameFlags = static_cast<uint16_t>(graph.attributes()->frameFlags & 0x0FFF);
  graph.attributes()->backgroundColour = 0xE0E0E0;
  const std::string path = testing::freshTestPath("Graph.png").string();
  const std::unique_ptr<Graph> copy = graph.cloneForExport();
  BitmapExport request;
  request.fileName = path;
  request.format = GraphExportFileType::Png;
  request.width = 5;
  request.height = 3.5;
  request.dotsPerInch = 100;
  ASSERT_TRUE(copy->exportBitmap(request));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 500);
  EXPECT_EQ(cairo_image_surface_get_height(png), 350);
  const auto* data = cairo_image_surface_get_data(png);
  const int32_t stride = cairo_image_surface_get_stride(png);
  auto at = [&](int32_t x, int32_t y) {
    uint32_t v = 0;
    std::memcpy(&v, data + static_cast<size_t>(y) * stride + x * 4, 4);
    return v & 0xFFFFFF;
  };
  EXPECT_EQ(at(2, 2), 0xE0E0E0u);
  int32_t red = 0;
  for (int32_t y = 0; y < 350; ++y)
    for (int32_t x = 0; x < 500; ++x) red += nearColour(at(x, y), kSeriesRgb, 40) ? 1 : 0;
  // A 3-point line across about 4.5 inches at 100 per inch.
  EXPECT_GT(red, 1000);
  cairo_surface_destroy(png);
}

TEST_F(GraphLayoutTest, PrintOnAFilePrinterDrawsTheGraphOnALetterPage) {
  Graph graph(grtype::kLine, 0, nullptr, nullptr);
  GraphLayer* layer = testing::addDataLayer(graph, grtype::kLine, {ramp(11)});
  graph.countLayerElements();
  graph.attachStyles();
  GrLineStyle* st = layer->elementLineStyle(0);
  st->lineColour = kSeriesColour;
  st->setLineWidth(widthCodeOfPoints(3));
  const std::string pdf = testing::freshTestPath("Printed.pdf").string();
  platform::PrintJob job;
  ASSERT_TRUE(job.begin(platform::PrinterTarget{"", pdf}));
  ASSERT_TRUE(printGraphOnJob(graph, job));
  ASSERT_TRUE(job.finish());
  EXPECT_NE(runCommand("pdfinfo " + pdf).find("612 x 792"), std::string::npos);
  const std::string prefix = testing::freshTestPath("printed").string();
  ASSERT_EQ(runCommand("pdftoppm -r 36 -singlefile " + pdf + " " + prefix), "");
  const RgbImage image = readPpm(testing::readFileBytes(prefix + ".ppm"));
  ASSERT_EQ(image.width, 306);
  int32_t red = 0;
  int32_t top = image.height;
  int32_t bottom = 0;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      if (!nearColour(image.at(x, y), kSeriesRgb, 60)) continue;
      ++red;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_GT(red, 50);
  // The graph's background covers the part of the page the graph takes,
  // not the whole printable area.
  EXPECT_EQ(image.at(image.width / 2, 40), 0xFFFFFFu);
  EXPECT_NE(image.at(20, (top + bottom) / 2), 0xFFFFFFu);
  // Fitted to the page width and centred on it (page centre at 198 of 396).
  EXPECT_NEAR((top + bottom) / 2.0, image.height / 2.0, image.height * 0.15);
}

}  // namespace
}  // namespace tamrix
