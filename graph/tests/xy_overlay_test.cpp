/*
 * Checks the ellipse, fitted-line and angle-line overlays of XY graphs, first as plain numbers
 * against closed formulas and then as pixels. For the pixel tests a recording backend is attached
 * to a graph whose axis scales are set by hand, a layer is drawn directly, and the kept strokes
 * are compared with positions worked out from those scales. The last group does the same for the
 * XY data layers themselves: gaps, steps, pairs and interpolated curves. Scales, line styles and
 * the backend have to be in place before a layer is drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "graph/device/draw_context.h"
#include "graph/layers/xy_overlays.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/quiet_backend.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(XYEllipseLayer, PointsLieOnTheQuadraticFormOfTheLevel) {
  // S = [[4, 1.5], [1.5, 2]]; a point x on the ellipse has
  // (x - c)' S^-1 (x - c) = k, with k the chi-square(2) quantile -2 ln(1 - p)
  // or twice the F(2, df) quantile (df / 2) ((1 - p)^(-2 / df) - 1).
  const double sxx = 4, sxy = 1.5, syy = 2, cx = 1, cy = -2;
  // The determinant, 8 - 2.25 = 5.75, gives the inverse of S as [[syy, -sxy], [-sxy, sxx]] / det,
  // which the quadratic form below multiplies out.
  const double det = sxx * syy - sxy * sxy;
  // A df of 0 selects the chi-square quantile, about 5.99, while 30 gives about 6.63 and 5 about
  // 11.57. At 200000 the chi-square value is expected again: the F form would be larger by about
  // 1.5 parts in 100000, far outside the 1e-8 tolerance, so the layer has to switch over for large
  // df.
  struct Case {
    double df;
    double k;
  } cases[] = {{0, -2 * std::log(0.05)},
               {30, 2 * 15 * (std::pow(0.05, -1.0 / 15) - 1)},
               {5, 2 * 2.5 * (std::pow(0.05, -2.0 / 5) - 1)},
               {200000, -2 * std::log(0.05)}};
  Graph graph(0x01, 0, nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.df);
    XYEllipseLayer e(&graph, cx, cy, sxx, sxy, syy, 0.95, c.df, false);
    EXPECT_NEAR(e.radiusFactor(), c.k, 1e-8 * c.k);
    // The eigenvalues of S: half the trace is 3, and the root is that of ((4 - 2) / 2)^2 + 1.5^2 =
    // 3.25. Q is therefore the long semi-axis and P the short one.
    const double l1 = 3 + std::sqrt(3.25);
    const double l2 = 3 - std::sqrt(3.25);
    EXPECT_NEAR(e.semiAxisQ(), std::sqrt(c.k * l1), 1e-9);
    EXPECT_NEAR(e.semiAxisP(), std::sqrt(c.k * l2), 1e-9);
    for (int32_t degree = 0; degree < 360; degree += 15) {
      double x = 0;
      double y = 0;
      e.pointAt(degree * kPi / 180, x, y);
      const double dx = x - cx;
      const double dy = y - cy;
      const double form = (syy * dx * dx - 2 * sxy * dx * dy + sxx * dy * dy) / det;
      EXPECT_NEAR(form, c.k, 1e-9 * c.k) << degree;
    }
    // The shadow of the ellipse on each axis is sqrt(k s) either side.
    double low = 0;
    double high = 0;
    e.widenRange(0, low, high);
    EXPECT_NEAR(low, cx - std::sqrt(c.k * sxx), 1e-9);
    EXPECT_NEAR(high, cx + std::sqrt(c.k * sxx), 1e-9);
    // The range is only widened, so it must start inside the shadow; the centre always is.
    low = high = cy;
    e.widenRange(1, low, high);
    EXPECT_NEAR(high, cy + std::sqrt(c.k * syy), 1e-9);
    const std::unique_ptr<GraphLayer> copy = e.cloneInto(&graph);
    const auto* same = dynamic_cast<const XYEllipseLayer*>(copy.get());
    ASSERT_NE(same, nullptr);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    e.pointAt(1, x0, y0);
    same->pointAt(1, x1, y1);
    // Exact equality is intended: the copy must carry the same parameters, not recompute them with
    // rounding.
    EXPECT_EQ(x0, x1);
    EXPECT_EQ(y0, y1);
  }
}

TEST(XYLineLayer, CurveValuesThroughTheTransforms) {
  using namespace curvetransform;
  Graph graph(0x01, 0, nullptr, nullptr);
  // The line is 1 + 2 x on the transformed scales: x is transformed going in, and the result is
  // transformed back coming out. For the last case x = 1 gives 3, and undoing Box-Cox with power
  // 0.5 gives (3 * 0.5 + 1)^2 = 6.25. At the reciprocal's pole 1 + 2 * -0.5 is 0, which has no
  // inverse and becomes NA.
  struct Case {
    const char* name;
    int32_t xCode;
    double px;
    int32_t yCode;
    double py;
    double x;
    double want;
  } cases[] = {
      {"straight", kNone, 0, kNone, 0, 3, 1 + 2 * 3},
      {"log x", kLog, 0, kNone, 0, std::exp(2.0), 1 + 2 * 2},
      {"log of a negative", kLog, 0, kNone, 0, -1, NA},
      {"reciprocal x at 0", kReciprocal, 0, kNone, 0, 0, NA},
      {"power x", kPower, 2, kNone, 0, 3, 1 + 2 * 9},
      {"Box-Cox 0 is log", kBoxCox, 0, kNone, 0, std::exp(1.0), 3},
      {"Box-Cox 0.5", kBoxCox, 0.5, kNone, 0, 4, 1 + 2 * (2 - 1) / 0.5},
      {"log y", kNone, 0, kLog, 0, 1, std::exp(3.0)},
      {"reciprocal y", kNone, 0, kReciprocal, 0, 1, 1.0 / 3},
      {"reciprocal y at its pole", kNone, 0, kReciprocal, 0, -0.5, NA},
      {"power y", kNone, 0, kPower, 2, 4, 3},
      {"Box-Cox y", kNone, 0, kBoxCox, 0.5, 1, std::pow(3 * 0.5 + 1, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XYLineLayer line(&graph, 1, 2, c.xCode, c.yCode, c.px, c.py);
    const double got = line.curveValue(c.x);
    if (isNA(c.want)) {
      EXPECT_TRUE(isNA(got)) << got;
    } else {
      EXPECT_NEAR(got, c.want, 1e-12 * std::abs(c.want));
    }
    // A value outside a transform's domain is reported as NA alone, without raising a thread
    // error.
    EXPECT_FALSE(threadErrorPending());
  }
  XYLineLayer missing(&graph, NA, 2, kNone, kNone, 0, 0);
  EXPECT_TRUE(isNA(missing.curveValue(1)));
}

TEST(XYLineLayer, ReciprocalCurveShowsItsPoleBetweenTwoSteps) {
  // y = 1 / (x - 1) over [0, 2] within [-5, 5].
  Graph graph(0x01, 0, nullptr, nullptr);
  XYLineLayer line(&graph, -1, 1, curvetransform::kNone, curvetransform::kReciprocal, 0, 0);
  // With 21 steps the pole at x = 1 falls halfway between step 10, about 0.952, and step 11, about
  // 1.048. The curve is never evaluated on the pole itself, so the trace has to find it from the
  // jump between neighbours, and half a step is the accuracy it can give.
  const double step = 2.0 / 21;
  const CurveTrace trace = line.traceCurve(0, 2, 21, -5, 5, -5, 5);
  ASSERT_EQ(trace.poles.size(), 1u);
  EXPECT_NEAR(trace.poles[0], 1, step / 2);
  // Must hold before runs[1] is read below.
  ASSERT_EQ(trace.runs.size(), 2u);
  // The runs stop and start where the curve crosses the plot's edges,
  // at x = 0.8 and x = 1.2 (straight-line interpolation between steps).
  EXPECT_NEAR(trace.runs[0].back().first, 0.8, 0.03);
  EXPECT_DOUBLE_EQ(trace.runs[0].back().second, -5);
  EXPECT_NEAR(trace.runs[1].front().first, 1.2, 0.03);
  EXPECT_DOUBLE_EQ(trace.runs[1].front().second, 5);
  EXPECT_DOUBLE_EQ(trace.runs[0].front().first, 0);
  EXPECT_NEAR(trace.runs[1].back().first, 2, 1e-12);
}

TEST(XYAngleLineLayer, SteepEndsMoveToTheEdgeTheyCross) {
  Graph graph(0x01, 0, nullptr, nullptr);
  // At pi / 4 the line through the origin falls: y = -x.
  XYAngleLineLayer line(&graph, 0, 0, 5 * kPi / 4);
  // Half a turn gives the same line, so 5 pi / 4 is brought back to pi / 4.
  EXPECT_NEAR(line.angle(), kPi / 4, 1e-12);
  double ends[4];
  // The ends come back as x, y, x, y. At x = -1 the line is at y = 1, inside the box. At x = 3 it
  // would be at y = -3, below the lower limit, so that end slides back along the line to (2, -2).
  line.endsWithin(-1, 3, -2, 2, ends);
  EXPECT_NEAR(ends[0], -1, 1e-12);
  EXPECT_NEAR(ends[1], 1, 1e-12);
  EXPECT_NEAR(ends[2], 2, 1e-12);
  EXPECT_NEAR(ends[3], -2, 1e-12);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// A backend that keeps the strokes it is asked for.
class StrokeRecorder final : public testing::QuietBackend {
 public:
  struct Stroke {
    int32_t x0, y0, x1, y1;
  };
  std::vector<Stroke> strokes;
  int32_t penX = 0, penY = 0;

  void moveTo(int32_t x, int32_t y) override {
    penX = x;
    penY = y;
  }
  // The pen moves on to the end of the stroke, so successive calls record a connected path.
  void lineTo(int32_t x, int32_t y) override {
    strokes.push_back({penX, penY, x, y});
    moveTo(x, y);
  }
  // Carries both of its ends and neither reads nor moves the pen. The ends are rounded to whole
  // pixels so both kinds of stroke can be compared alike.
  void smoothLine(const DevicePen&, double x1, double y1, double x2, double y2) override {
    strokes.push_back({static_cast<int32_t>(std::lround(x1)), static_cast<int32_t>(std::lround(y1)),
                       static_cast<int32_t>(std::lround(x2)), static_cast<int32_t>(std::lround(y2))});
  }
};

// The distance from a point to the nearest of the strokes.
double distanceToPath(const std::vector<StrokeRecorder::Stroke>& strokes, double px, double py) {
  // With no strokes this value is returned, so a test for a small distance fails rather than
  // passing on an empty drawing.
  double best = 1e300;
  for (const auto& s : strokes) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double len = dx * dx + dy * dy;
    // A stroke of zero length has no direction; t = 0 measures to its single point and avoids
    // dividing by zero.
    double t = len > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / len : 0;
    // Keeps the nearest point on the stroke itself instead of on its endless extension.
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(s.x0 + t * dx - px, s.y0 + t * dy - py));
  }
  return best;
}

// An XY graph of one layer (x on the bottom axis, y on the left) whose
// axes map x to 100 + 10 x and y to 300 - 10 y, with an overlay on top.
class OverlayOnXY : public ::testing::Test {
 protected:
  OverlayOnXY() : graph(0x01, 0, nullptr, nullptr) {
    GraphLayer* data = graph.addLayer(grtype::kXY, 0, 32000);
    const auto m = testing::matrixOfColumns({{1, 2, 3}, {4, 5, 6}});
    data->setData(*m, nullptr, nullptr, 0, 0);
    graph.countLayerElements();
    // Axis code 2 is the bottom axis and 0 the left one, matching the axis records scaled below.
    if (GrLineStyle* st = data->elementLineStyle(0)) st->axisCode = 2;
    if (GrLineStyle* st = data->elementLineStyle(1)) st->axisCode = 0;
    AxisScale& x = graph.axisRecord(2)->ensureRange();
    x.factor = 10;
    x.offset = 100;
    x.lowEnd = -10;
    x.highEnd = 10;
    AxisScale& y = graph.axisRecord(0)->ensureRange();
    // Negative because device rows grow downward: y = -2 lands at 320, below y = 0 at 300.
    y.factor = -10;
    y.offset = 300;
    y.lowEnd = -20;
    y.highEnd = 20;
    y.firstTick = -20;
    // Agrees with the scales: x from -10 to 10 covers pixels 0 to 200, and y from 20 to -20 covers
    // 100 to 500.
    graph.plotRect = GrRect{0, 100, 200, 500};
    graph.drawContext()->attach(&recorder, 1000, 1000);
  }
  // Hands the layer to the graph, which owns it from then on, and returns a plain pointer that
  // keeps its concrete type. The pointer is taken before the move and must not be used after the
  // graph is gone.
  template <typename Layer>
  Layer* overlay(std::unique_ptr<Layer> layer) {
    Layer* raw = layer.get();
    graph.insertLayer(std::move(layer), grtype::kXY, 0, 32000);
    graph.countLayerElements();
    // Solid, so that the path shows whole.
    if (GrLineStyle* st = raw->elementLineStyle(0)) st->linePattern = 0;
    return raw;
  }

  // Declared before the graph so that it is destroyed after it: the graph's draw context is
  // attached to this recorder.
  StrokeRecorder recorder;
  Graph graph;
};

TEST_F(OverlayOnXY, EllipseIs361SegmentsOnThePoints) {
  for (double df : {0.0, 30.0}) {
    SCOPED_TRACE(df);
    // Both ellipses go into the same graph, but just the new one is drawn, so clearing the strokes
    // is enough to separate the two passes.
    recorder.strokes.clear();
    auto* e = overlay(std::make_unique<XYEllipseLayer>(&graph, 1, -2, 4, 1.5, 2, 0.95, df, false));
    if (GrLineStyle* st = e->elementLineStyle(0)) st->axisCode = 2;
    if (GrLineStyle* st = e->elementLineStyle(1)) st->axisCode = 0;
    e->draw();
    // One closed, unbroken path (the drawer merges steps that share a
    // pixel) through every one-degree point of the ellipse.
    ASSERT_GT(recorder.strokes.size(), 100u);
    // Each stroke must begin exactly where the one before ended; together with the two checks
    // after the loop this proves the path has no gap and closes on itself.
    for (size_t i = 1; i < recorder.strokes.size(); ++i) {
      EXPECT_EQ(recorder.strokes[i].x0, recorder.strokes[i - 1].x1) << i;
      EXPECT_EQ(recorder.strokes[i].y0, recorder.strokes[i - 1].y1) << i;
    }
    EXPECT_EQ(recorder.strokes.back().x1, recorder.strokes.front().x0);
    EXPECT_EQ(recorder.strokes.back().y1, recorder.strokes.front().y0);
    for (int32_t k = 0; k < 360; ++k) {
      double x = 0, y = 0;
      e->pointAt(k * kPi / 180, x, y);
      // The points are mapped through the fixture's scales by hand. The limit of 1.5 pixels leaves
      // room for rounding to whole pixels and for merged steps.
      EXPECT_LT(distanceToPath(recorder.strokes, 100 + 10 * x, 300 - 10 * y), 1.5) << k;
    }
  }
}

TEST_F(OverlayOnXY, StraightAndAngleLinesSpanTheAxes) {
  auto* fit = overlay(std::make_unique<XYLineLayer>(&graph, 1, 0.5, 0, 0, 0, 0));
  fit->draw();
  ASSERT_FALSE(recorder.strokes.empty());
  // y = 1 + x / 2 from just left of x = -10 to just right of 10.
  EXPECT_NEAR(recorder.strokes.front().x0, 100 - 100.8, 1);
  // At x = -10.08 the fit is 1 - 5.04 = -4.04, which the y scale turns into about 340.
  EXPECT_NEAR(recorder.strokes.front().y0, 300 - 10 * (1 - 5.04), 1);
  EXPECT_NEAR(recorder.strokes.back().x1, 100 + 100.8, 1);
  // The middle is checked too: at x = 0 the line passes y = 1, which is pixel (100, 290).
  EXPECT_LT(distanceToPath(recorder.strokes, 100, 300 - 10), 1.5);
  recorder.strokes.clear();
  auto* angle = overlay(std::make_unique<XYAngleLineLayer>(&graph, 0, 0, kPi / 4));
  angle->draw();
  ASSERT_FALSE(recorder.strokes.empty());
  // y = -x through the origin, cut at the x ends +-10.08.
  EXPECT_NEAR(recorder.strokes.front().x0, 100 - 100.8, 1);
  // The left end is at y = 10.08, above the origin's row, and the right end lies equally far below
  // it, so on the device the line falls to the right.
  EXPECT_NEAR(recorder.strokes.front().y0, 300 - 100.8, 1);
  EXPECT_NEAR(recorder.strokes.back().x1, 100 + 100.8, 1);
  EXPECT_NEAR(recorder.strokes.back().y1, 300 + 100.8, 1);
  EXPECT_LT(distanceToPath(recorder.strokes, 100, 300), 1.5);
}

TEST(XYOverlays, NothingIsDrawnOverALayerThatIsNotXY) {
  StrokeRecorder recorder;
  Graph graph(0x10, 0, nullptr, nullptr);
  GraphLayer* data = graph.addLayer(grtype::kLine, 0, 32000);
  const auto m = testing::matrixOfColumns({{1, 2, 3}});
  data->setData(*m, nullptr, nullptr, 0, 0);
  auto e = std::make_unique<XYEllipseLayer>(&graph, 0, 0, 1, 0, 1, 0.95, 0, false);
  XYEllipseLayer* raw = e.get();
  graph.insertLayer(std::move(e), grtype::kXY, 0, 32000);
  graph.drawContext()->attach(&recorder, 100, 100);
  // The overlay is drawn directly, not through the graph, so the empty result shows that its own
  // draw declines when the base layer is of the line type.
  raw->draw();
  EXPECT_TRUE(recorder.strokes.empty());
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// An XY layer of the columns on axes of ten pixels per unit, drawn solid
// without symbols into the recorder.
struct XYDrawing {
  // The order matters here: the elements are counted before their styles are fetched, and the
  // styles and scales are set before the layer prepares its elements.
  XYDrawing(const std::vector<std::vector<double>>& columns, uint32_t type) : graph(0x01, 0, nullptr, nullptr) {
    layer = testing::addDataLayer(graph, type, columns);
    graph.countLayerElements();
    for (int32_t i = 0; i < layer->drawnCount; ++i) {
      if (GrLineStyle* st = layer->elementLineStyle(i)) {
        // In pair layers the even elements are x columns and the odd ones y; otherwise element 0
        // is the x that the others share.
        st->axisCode = (type == grtype::kXYPair ? i % 2 == 0 : i == 0) ? 2 : 0;
        st->linePattern = 0;
        st->symbol = 0x80;
        // This has an effect only with the 0x4000 type bit: plain kXY layers built here still draw
        // slanted segments.
        st->stepMode = 1;
      }
    }
    for (int32_t axis : {0, 2}) {
      AxisScale& s = graph.axisRecord(axis)->ensureRange();
      // Both axes scale by +10 from 0, so expected strokes are simply the data times ten and a
      // larger y is a larger pixel row, unlike in the overlay fixture.
      s.factor = 10;
      s.offset = 0;
    }
    layer->prepareElements();
    // Begins ten pixels before 0 so that points at 0 lie inside the plot and not on its edge.
    graph.plotRect = GrRect{-10, -10, 1000, 1000};
    graph.drawContext()->attach(&recorder, 1000, 1000);
  }
  std::vector<std::array<int32_t, 4>> strokes() const {
    std::vector<std::array<int32_t, 4>> out;
    for (const auto& s : recorder.strokes) out.push_back({s.x0, s.y0, s.x1, s.y1});
    return out;
  }

  // Outlives the graph, as in the overlay fixture, because members are destroyed in reverse order.
  StrokeRecorder recorder;
  Graph graph;
  GraphLayer* layer = nullptr;
};

using Strokes = std::vector<std::array<int32_t, 4>>;

// The strokes as expected, each end within a pixel: stored values are
// quantised to a 1/61439 part of their range.
::testing::AssertionResult sameStrokes(const Strokes& got, const Strokes& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " strokes, not " << want.size();
  for (size_t i = 0; i < got.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      // Quantising can leave a value just under a whole pixel, such as 99.99 for 100, so a
      // difference of one is accepted.
      if (std::abs(got[i][k] - want[i][k]) > 1)
        return ::testing::AssertionFailure() << "stroke " << i << " end " << k << ": " << got[i][k] << " not "
                                             << want[i][k];
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(XYDrawing, SegmentsEndAtMissingValues) {
  // The fourth row has no x, so the segments on both sides of it are lost. The fifth point is
  // complete but has no neighbour left to join, which leaves two strokes.
  XYDrawing d({{0, 10, 20, NA, 40}, {0, 10, 0, 5, 10}}, grtype::kXY);
  d.layer->drawXY();
  EXPECT_TRUE(sameStrokes(d.strokes(), Strokes{{0, 0, 100, 100}, {100, 100, 200, 0}}));
}

TEST(XYDrawing, StepLinesRunAcrossThenUp) {
  // Each segment becomes two strokes, first along x at the old y and then along y at the new x, so
  // three points give four strokes.
  XYDrawing d({{0, 10, 20}, {0, 10, 5}}, grtype::kXY | 0x4000);
  d.layer->drawXY();
  EXPECT_TRUE(
      sameStrokes(d.strokes(), Strokes{{0, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, 200, 100}, {200, 100, 200, 50}}));
}

TEST(XYDrawing, PairsPlotEachXAgainstItsY) {
  // Columns 0 and 1 form one pair, 2 and 3 the next. No stroke joins (100, 50) to (200, 100), so
  // the pen must be lifted between pairs.
  XYDrawing d({{0, 10}, {0, 5}, {20, 30}, {10, 10}}, grtype::kXYPair);
  d.layer->drawXYPairs();
  EXPECT_TRUE(sameStrokes(d.strokes(), Strokes{{0, 0, 100, 50}, {200, 100, 300, 100}}));
}

TEST(XYDrawing, InterpolatedLinesCurveUnlessStepped) {
  // Collinear, evenly spaced points: the curve walks the same straight
  // line pixel by pixel; step lines and long samples stay straight.
  for (uint32_t type : {grtype::kXY, grtype::kXY | 0x4000}) {
    SCOPED_TRACE(type);
    XYDrawing d({{0, 10, 20, 30}, {0, 5, 10, 15}}, type);
    // This mode turns on interpolation for the layer; the step type is expected to ignore it.
    d.graph.attributes()->seriesGroupMode = 0x30;
    d.layer->drawXY();
    const Strokes got = d.strokes();
    if (type != grtype::kXY) {
      // Four points make three segments of two strokes each.
      EXPECT_EQ(got.size(), 6u);
      continue;
    }
    // The curve spans 300 pixels in x, so more than 250 strokes means it was walked in pixel-sized
    // steps and not drawn as three long segments.
    ASSERT_GT(got.size(), 250u);
    // The data lie on y = x / 2, so twice the row equals the column; a difference of 2 allows one
    // pixel of error in the row.
    for (const auto& s : got) EXPECT_LE(std::abs(2 * s[3] - s[2]), 2) << s[2];
    EXPECT_EQ(got.back()[2], 300);
    EXPECT_EQ(got.back()[3], 150);
  }
}

TEST(XYDrawing, NoXElementDrawsNothing) {
  XYDrawing d({{0, 10}, {0, 5}}, grtype::kXY);
  // Moves both elements to the y axis, so no element is left to supply x and the layer must give
  // up without a stroke.
  for (int32_t i = 0; i < 2; ++i) d.layer->elementLineStyle(i)->axisCode = 0;
  d.layer->drawXY();
  EXPECT_TRUE(d.recorder.strokes.empty());
}

}  // namespace
}  // namespace tamrix
