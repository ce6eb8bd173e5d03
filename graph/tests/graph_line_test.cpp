#include "graph/model/graph_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "graph/build/live_graph.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/quiet_backend.h"
#include "graph/tests/svg_pages.h"
#include "platform/draw/colour.h"
#include "platform/testing/test_support.h"
#include "platform/xml/xml_document.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

// Records the segments drawn (from moveTo to lineTo) and the symbols.
class SegmentBackend final : public testing::QuietBackend {
 public:
  struct Segment {
    int32_t x1, y1, x2, y2;
  };
  int32_t ppi = 72;
  std::vector<Segment> segments;
  int32_t ellipses = 0;
  std::vector<int32_t> penWidths;

  int32_t pixelsPerInchX() const override { return ppi; }
  int32_t pixelsPerInchY() const override { return ppi; }
  void selectPen(const DevicePen& pen) override { penWidths.push_back(pen.width); }
  void moveTo(int32_t x, int32_t y) override {
    x_ = x;
    y_ = y;
  }
  void lineTo(int32_t x, int32_t y) override {
    segments.push_back({x_, y_, x, y});
    x_ = x;
    y_ = y;
  }
  void ellipse(const DeviceRect&) override { ++ellipses; }

 private:
  int32_t x_ = 0;
  int32_t y_ = 0;
};

constexpr int32_t kNoSymbol = 0x80;
constexpr int32_t kAntialiasOff = 2;

// The pixels a set of segments covers, each walked from end to end.
std::set<std::pair<int32_t, int32_t>> coveredPixels(const std::vector<SegmentBackend::Segment>& segments) {
  std::set<std::pair<int32_t, int32_t>> out;
  for (const auto& g : segments) {
    const int32_t steps = std::max({std::abs(g.x2 - g.x1), std::abs(g.y2 - g.y1), 1});
    for (int32_t k = 0; k <= steps; ++k) {
      out.insert({static_cast<int32_t>(std::lround(g.x1 + (g.x2 - g.x1) * double(k) / steps)),
                  static_cast<int32_t>(std::lround(g.y1 + (g.y2 - g.y1) * double(k) / steps))});
    }
  }
  return out;
}

// A solid line of many points to a pixel column draws a few strokes a
// column into a file, covering exactly the pixels its segments would: a
// random walk of 20,000 points over 100 columns, and a path that comes back
// into a column it left; on the screen every segment.
TEST(GraphLineThinning, ManyPointsToAColumnCoverWhatTheirSegmentsWould) {
  std::vector<std::pair<int32_t, int32_t>> walk;
  uint32_t state = 12345;
  int32_t y = 500;
  for (int32_t i = 0; i < 20000; ++i) {
    state = state * 1103515245u + 12345u;
    y = std::clamp(y + static_cast<int32_t>((state >> 16) % 21) - 10, 0, 1000);
    walk.push_back({i / 200, y});
  }
  const std::vector<std::pair<int32_t, int32_t>> back = {{5, 5}, {5, 9}, {6, 9}, {5, 2}, {5, 9}, {5, 1}, {7, 7}};
  for (const auto& path : {walk, back}) {
    SCOPED_TRACE(path.size());
    std::vector<SegmentBackend::Segment> every;
    for (size_t i = 1; i < path.size(); ++i)
      every.push_back({path[i - 1].first, path[i - 1].second, path[i].first, path[i].second});
    for (const DrawContextKind kind : {DrawContextKind::Eps, DrawContextKind::Screen}) {
      SegmentBackend device;
      DrawContext context;
      context.setKind(kind);
      context.attach(&device, 2000, 2000);
      {
        // The last column is drawn when the line ends.
        GraphLine line = GraphLine::forContext(context, 0, 1.0, 0, kNoSymbol, 5, 0, kAntialiasOff);
        line.moveTo(path[0].first, path[0].second);
        for (size_t i = 1; i < path.size(); ++i) line.lineTo(path[i].first, path[i].second);
      }
      EXPECT_EQ(coveredPixels(device.segments), coveredPixels(every));
      if (kind == DrawContextKind::Screen) {
        EXPECT_EQ(device.segments.size(), every.size());
      } else if (path.size() > 1000) {
        EXPECT_LE(device.segments.size(), 100u * 2) << "a stroke into each column and one down it";
      }
    }
  }
}

TEST(GraphLineDashes, LengthsWorkedByHand) {
  // At 72 dpi a 1-point line is one pixel: T = 1, U = 0.75. Round ends
  // leave 5.5 - 1.5 of the pen for the gap; flat ends 0.75 and lengthen
  // the dashes by a third of the width.
  struct Case {
    int32_t pattern;
    uint32_t flags;
    int32_t longDash, shortDash, gap, mode;
    bool solid;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, true},
      {1, 0, 10, 10, 6, 0, false},  // 0.75 x (4 + 34 - 24)
      {2, 0, 44, 10, 6, 0, false},  // 0.75 x (15 + 68 - 24)
      {3, 0, 0, 0, 0, 1, false},
      {4, 0, 82, 10, 6, 2, false},   // drawn as 3: 0.75 x (31.5 + 102 - 24)
      {6, 0, 10, 10, 18, 0, false},  // pattern 1 with gaps of 2 x 1.5 x 5.5 + 2
      {1, kPenEndCapFlat, 15, 15, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern * 1000 + static_cast<int32_t>(c.flags));
    SegmentBackend device;
    DrawContext context;
    context.attach(&device, 200, 200);
    GraphLine line = GraphLine::forContext(context, 0, 1.0, c.pattern, kNoSymbol, 5, c.flags, kAntialiasOff);
    EXPECT_EQ(line.isSolid(), c.solid);
    EXPECT_EQ(line.dashMode(), c.mode);
    if (c.longDash == 0) continue;
    EXPECT_EQ(line.longDash(), c.longDash);
    EXPECT_EQ(line.shortDash(), c.shortDash);
    EXPECT_EQ(line.gap(), c.gap);
  }
}

TEST(GraphLineDashes, ThinLinesKeepAPixel) {
  struct Case {
    int32_t ppi;
    double points;
    int32_t width;
  } cases[] = {{600, 0.25, 2}, {72, 0.25, 1}, {96, 3.0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppi);
    SegmentBackend device;
    device.ppi = c.ppi;
    DrawContext context;
    context.attach(&device, 200, 200);
    GraphLine line = GraphLine::forContext(context, 0, c.points, 1, kNoSymbol, 5, 0, kAntialiasOff);
    EXPECT_EQ(line.penWidth(), c.width);
  }
}

// The strokes of a line, touching pieces merged.
std::vector<SegmentBackend::Segment> mergedStrokes(const std::vector<SegmentBackend::Segment>& segments) {
  std::vector<SegmentBackend::Segment> out;
  for (const auto& s : segments) {
    if (!out.empty() && out.back().x2 == s.x1 && out.back().y2 == s.y1) {
      out.back().x2 = s.x2;
      out.back().y2 = s.y2;
    } else {
      out.push_back(s);
    }
  }
  return out;
}

// A pattern-2 line of 1 point drawn on the recording device at 72 dpi.
struct DashedOnFake {
  DashedOnFake() { context.attach(&device, 300, 300); }
  GraphLine line() { return GraphLine::forContext(context, 0, 1.0, 2, kNoSymbol, 5, 0, kAntialiasOff); }
  SegmentBackend device;
  DrawContext context;
};

TEST(GraphLineDashes, DashesFlowAcrossVertices) {
  // Pattern 2 at 72 dpi: dashes of squared length 44, gaps of 6. Each part
  // of the distance counts one more, so along x a dash ends at the first
  // pixel n with (n + 1)^2 + 1 > 44 (n = 6) and a gap at (n + 1)^2 + 1 > 6
  // (n = 2); along the diagonal at 2 (n + 1)^2 > 44 (n = 4) and > 6 (n = 1).
  struct Case {
    int32_t dx, dy;
    int32_t dash, gap;  // in steps along the longer axis
  } cases[] = {{1, 0, 6, 2}, {0, 1, 6, 2}, {1, 1, 4, 1}, {-1, 1, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
    auto draw = [&](int32_t step) {
      DashedOnFake page;
      GraphLine line = page.line();
      line.moveTo(120, 120);
      for (int32_t k = step; k <= 100; k += step) line.lineTo(120 + k * c.dx, 120 + k * c.dy);
      return mergedStrokes(page.device.segments);
    };
    const auto straight = draw(100);
    const int32_t period = c.dash + c.gap;
    ASSERT_EQ(straight.size(), static_cast<size_t>((100 + period - 1) / period));
    for (size_t i = 0; i + 1 < straight.size(); ++i) {
      const int32_t from = static_cast<int32_t>(i) * period;
      EXPECT_EQ(straight[i].x1, 120 + from * c.dx) << i;
      EXPECT_EQ(straight[i].y1, 120 + from * c.dy) << i;
      EXPECT_EQ(straight[i].x2, 120 + (from + c.dash) * c.dx) << i;
      EXPECT_EQ(straight[i].y2, 120 + (from + c.dash) * c.dy) << i;
    }
    // Many short segments, with vertices inside dashes and gaps alike.
    for (const int32_t step : {1, 2, 3, 5, 7}) {
      const auto chain = draw(step);
      ASSERT_EQ(chain.size(), straight.size()) << step;
      for (size_t i = 0; i + 1 < chain.size(); ++i) {
        EXPECT_TRUE(chain[i].x1 == straight[i].x1 && chain[i].y1 == straight[i].y1 &&
                    chain[i].x2 == straight[i].x2 && chain[i].y2 == straight[i].y2)
            << "step " << step << ", dash " << i;
      }
    }
  }
}

TEST(GraphLineDashes, ADashGoesOnRoundACorner) {
  // A dash along x that meets a corner after 3 pixels: the measure
  // (l + 1)^2 + 1 reaches 44 at l = sqrt(43) - 1, so sqrt(43) - 4 = 2.56 is
  // left; down the next leg it ends at the first pixel n with
  // (n + 1)^2 + 1 > 1 + 3.56^2: n = 3, 6 pixels in all, as on a straight line.
  DashedOnFake page;
  GraphLine line = page.line();
  line.moveTo(10, 10);
  line.lineTo(13, 10);
  line.lineTo(13, 40);
  const auto& segments = page.device.segments;
  ASSERT_GE(segments.size(), 3u);
  EXPECT_EQ(segments[0].x2, 13);
  EXPECT_EQ(segments[1].y1, 10);
  EXPECT_EQ(segments[1].y2, 13) << "the dash ends 6 pixels along the line";
  EXPECT_EQ(segments[2].y1, 15) << "after a gap of 2";
}

// The strokes of an SVG page drawn by the function, as (from, to) along x
// of each path, with pieces that touch merged into one.
template <typename Draw>
std::vector<std::pair<double, double>> svgStrokes(Draw draw) {
  platform::xml::XmlDocument svg;
  EXPECT_TRUE(testing::drawSvgPage(svg, 200, 40, draw));
  std::vector<std::pair<double, double>> strokes;
  for (const auto& node : svg.elementsByTag("path")) {
    std::istringstream d(node.attribute("d").value_or(""));
    std::string word;
    std::vector<double> numbers;
    while (d >> word) {
      if (word != "M" && word != "L") numbers.push_back(std::stod(word));
    }
    if (numbers.size() < 4) continue;
    const double from = numbers[0];
    const double to = numbers[numbers.size() - 2];
    if (!strokes.empty() && strokes.back().second == from) {
      strokes.back().second = to;
    } else {
      strokes.emplace_back(from, to);
    }
  }
  return strokes;
}

TEST(GraphLineDashes, DashRhythmsReadBackFromAVectorDrawing) {
  // At 72 units an inch: pattern 2 dashes of 6 with gaps of 2 (squared 44
  // and 6, each part of the distance plus 1); patterns 3 and 4 alternate
  // long dashes of 9 (squared 82: (9 + 1)^2 + 1 > 82) with one or two dots
  // of 3 (squared 10). Vertices every 3 units fall inside dashes and gaps
  // alike, and the rhythm flows on across them.
  struct Case {
    int32_t pattern;
    std::vector<double> dashes;  // one period
  } cases[] = {{2, {6}}, {3, {9, 3}}, {4, {9, 3, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const auto strokes = svgStrokes([&](DrawContext& context) {
      GraphLine line = GraphLine::forContext(context, 0, 1.0, c.pattern, kNoSymbol, 5, 0, kAntialiasOff);
      line.moveTo(0, 10);
      for (int32_t x = 3; x <= 150; x += 3) line.lineTo(x, 10);
    });
    ASSERT_GE(strokes.size(), 6u);
    // The last stroke may be cut short by the end of the line.
    double start = 0;
    for (size_t i = 0; i + 1 < strokes.size(); ++i) {
      const double dash = c.dashes[i % c.dashes.size()];
      // Strokes of odd widths lie on pixel centres.
      EXPECT_DOUBLE_EQ(strokes[i].first - strokes[0].first, start) << i;
      EXPECT_DOUBLE_EQ(strokes[i].second - strokes[i].first, dash) << i;
      start += dash + 2;
    }
  }
}

TEST(GraphLineDashes, SymbolsAtEachPointUnlessNone) {
  SegmentBackend device;
  DrawContext context;
  context.attach(&device, 200, 200);
  GraphLine line = GraphLine::forContext(context, 0, 1.0, 0, 1, 5, 0, kAntialiasOff);
  line.moveTo(0, 0);
  line.lineTo(10, 10);
  line.lineTo(20, 0);
  EXPECT_EQ(device.ellipses, 2);
  EXPECT_EQ(device.segments.size(), 2u);

  SegmentBackend bare;
  DrawContext other;
  other.attach(&bare, 200, 200);
  GraphLine plain = GraphLine::forContext(other, 0, 1.0, 0x80, kNoSymbol, 5, 0, kAntialiasOff);
  plain.moveTo(0, 0);
  plain.lineTo(10, 10);
  EXPECT_EQ(bare.ellipses, 0);
  EXPECT_TRUE(bare.segments.empty());
}

// A line graph of one style drawn on the fake device at 72 dpi.
struct StyledGraph {
  StyledGraph() : graph(grtype::kLine, 0, nullptr, nullptr) { graph.drawContext()->attach(&device, 400, 300); }
  GraphLine line(int32_t pattern, uint32_t colour = 0x0000FF) {
    style.linePattern = static_cast<uint8_t>(pattern);
    style.lineColour = colour;
    style.symbol = kNoSymbol;
    return GraphLine::fromStyle(graph, style, 0, kAntialiasOff);
  }
  SegmentBackend device;
  Graph graph;
  GrLineStyle style;
};

TEST(GraphLineFromGraph, PatternModeChoosesSolidOrDashedColourOrGrey) {
  // Lines are solid in colour unless patterns are always drawn; in black
  // and white they are dashed black, or solid grey in the solid-lines mode.
  // Symbols take the style's colour, in black and white its grey, even
  // where the line is black.
  constexpr uint32_t kRed = 0x0000FF;
  const uint32_t grey = draw::colourToGrey(kRed);
  ASSERT_NE(grey, 0u);
  struct Case {
    bool colour;
    uint8_t posA, posB;
    int32_t pattern;
    bool solid;
    uint32_t drawn;
    uint32_t symbol;
  } cases[] = {
      {true, 0, 0, 2, true, kRed, kRed},  {true, 0, 1, 2, false, kRed, kRed},
      {true, 1, 0, 2, true, kRed, kRed},  {false, 0, 0, 2, false, 0, grey},
      {false, 1, 0, 2, true, grey, grey}, {false, 0, 1, 2, false, 0, grey},
      {false, 0, 0, 0, true, 0, grey},    {false, 1, 0, 0, true, grey, grey},
      {true, 0, 1, 0, true, kRed, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.colour << int(c.posA) << int(c.posB) << c.pattern);
    StyledGraph g;
    GrAttributes& a = *g.graph.attributes();
    a.frameFlags = static_cast<uint16_t>(c.colour ? a.frameFlags | 0x10 : a.frameFlags & ~0x10);
    a.axisPosA = c.posA;
    a.axisPosB = c.posB;
    GraphLine line = g.line(c.pattern, kRed);
    EXPECT_EQ(line.isSolid(), c.solid);
    EXPECT_EQ(line.colour(), c.drawn);
    ASSERT_NE(line.symbol(), nullptr);
    EXPECT_EQ(line.symbol()->colour(), c.symbol);
  }
}

TEST(GraphLineFromGraph, ABlackAndWhiteDeviceDrawsEveryGraphInGrey) {
  StyledGraph g;
  ASSERT_TRUE(g.graph.drawsInColour());
  g.graph.drawContext()->setColourFlag(0);
  EXPECT_FALSE(g.graph.drawsInColour());
  EXPECT_FALSE(g.line(2).isSolid());
}

TEST(GraphLineFromGraph, WidthsFollowTheGraphsScaleNotTheDevice) {
  // The graph drawn at 3 pixels a point on a 72 dpi device: a 1-point line
  // (code 4) is 3 pixels wide, its symbols' pen 3 / 2 + 1.
  StyledGraph g;
  g.style.lineWidth = 4;
  EXPECT_EQ(g.line(0).penWidth(), 1);
  g.graph.unitsX = 0.06;
  g.graph.unitsY = 0.03;
  GraphLine line = g.line(0);
  EXPECT_EQ(line.penWidth(), 3);
  ASSERT_NE(line.symbol(), nullptr);
  EXPECT_EQ(line.symbol()->penWidth(), 2);
  EXPECT_DOUBLE_EQ(line.aspect(), 2);
}

TEST(GraphLineFromGraph, GreyThinDrawsHairlinesGrey) {
  struct Case {
    uint32_t colour;
    double points;
    int32_t pattern;
    DrawContextKind kind;
    uint32_t drawn;
  } cases[] = {
      {0, 0.5, 1, DrawContextKind::Printer, 0x808080}, {0, 0.25, 1, DrawContextKind::Screen, 0xC0C0C0},
      {0, 0.75, 1, DrawContextKind::Printer, 0},       {0, 0.5, 2, DrawContextKind::Printer, 0},
      {0x10, 0.5, 1, DrawContextKind::Printer, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points * 10 + c.pattern);
    StyledGraph g;
    g.graph.drawContext()->setKind(c.kind);
    EXPECT_EQ(GraphLine::fromValues(g.graph, c.colour, c.points, c.pattern, kNoSymbol, 0, true, 0, kAntialiasOff)
                  .colour(),
              c.drawn);
    EXPECT_EQ(GraphLine::fromValues(g.graph, c.colour, c.points, c.pattern, kNoSymbol, 0, false, 0, kAntialiasOff)
                  .colour(),
              c.colour);
  }
}

TEST(GraphLineCurves, TensionFollowsTheInterpolationLevel) {
  const double tensions[] = {0, 0.33, 0.67, 1.0, 0};
  for (int32_t level = 0; level <= 4; ++level) {
    StyledGraph g;
    g.graph.attributes()->seriesGroupMode = static_cast<uint8_t>(level << 4 | 2);
    EXPECT_DOUBLE_EQ(g.line(0).tension(), tensions[level]) << level;
  }
}

// The points a curve passes through, from the segments drawn.
std::vector<std::pair<int32_t, int32_t>> curvePoints(double tension, std::pair<int32_t, int32_t> from,
                                                     std::pair<int32_t, int32_t> to, DevicePoint previous,
                                                     DevicePoint next, bool byX) {
  SegmentBackend device;
  DrawContext context;
  context.attach(&device, 400, 400);
  GraphLine line = GraphLine::forContext(context, 0, 1.0, 0, 1, 2, 0, kAntialiasOff);
  line.setTension(tension);
  line.moveTo(from.first, from.second);
  line.curveTo(to.first, to.second, previous, next, byX);
  std::vector<std::pair<int32_t, int32_t>> out{from};
  for (const auto& s : device.segments) {
    EXPECT_EQ(s.x1, out.back().first);
    EXPECT_EQ(s.y1, out.back().second);
    out.emplace_back(s.x2, s.y2);
  }
  // Only the end gets a symbol.
  EXPECT_EQ(device.ellipses, 1);
  return out;
}

TEST(GraphLineCurves, FullTensionThroughEvenlySpacedPointsIsStraight) {
  // With s = 1/2 the basis is the centripetal-free Catmull-Rom one, which
  // reproduces a straight line through four evenly spaced points.
  const auto points = curvePoints(1.0, {100, 100}, {160, 130}, {40, 70}, {220, 160}, false);
  ASSERT_GT(points.size(), 30u);
  EXPECT_EQ(points.back(), (std::pair<int32_t, int32_t>{160, 130}));
  for (size_t i = 1; i < points.size(); ++i) {
    const auto [x, y] = points[i];
    EXPECT_LE(std::abs(2 * (y - 100) - (x - 100)), 2) << x << "," << y;
    EXPECT_EQ(x - points[i - 1].first, 1);
  }
}

TEST(GraphLineCurves, BendsThroughAPeakAndStepsAlongTheSteepAxis) {
  // From (100, 300) up to (104, 100) between flat neighbours: the x-slope
  // at the ends is s (x2 - x0) = 0.5 x 14, and the walk turns to whole
  // pixels of y where the curve climbs more than three times as fast.
  const auto points = curvePoints(1.0, {100, 300}, {104, 100}, {90, 300}, {114, 100}, false);
  EXPECT_EQ(points.back(), (std::pair<int32_t, int32_t>{104, 100}));
  ASSERT_GT(points.size(), 150u);
  // The walk starts where x has moved a pixel (u = 1/7 here), then
  // takes a pixel of y at a time.
  for (size_t i = 2; i < points.size(); ++i) {
    EXPECT_LE(std::abs(points[i].first - points[i - 1].first), 1);
    EXPECT_LE(std::abs(points[i].second - points[i - 1].second), 2);
  }
  // The curve at u = 1/2 (closed form of the basis): x = 102, y = 200.
  const bool passes = std::any_of(points.begin(), points.end(), [](const auto& p) {
    return std::abs(p.first - 102) <= 1 && std::abs(p.second - 200) <= 1;
  });
  EXPECT_TRUE(passes);
  // Stepping by x alone takes whole columns: a few points for the 4 of them.
  const auto byX = curvePoints(1.0, {100, 300}, {104, 100}, {90, 300}, {114, 100}, true);
  EXPECT_LE(byX.size(), 10u);
}

TEST(GraphLineCurves, MissingNeighboursStandHalfASegmentBeyond) {
  // With both neighbours missing the bend comes from the replaced points,
  // which lie on the segment's own line: the curve is the straight line.
  const auto points = curvePoints(1.0, {100, 100}, {160, 130}, {0, 0}, {0, 0}, false);
  for (const auto& [x, y] : points) EXPECT_LE(std::abs(2 * (y - 100) - (x - 100)), 2) << x;
}

// Marks a reader can tell apart: in colour a line graph of 50 series draws
// no two series alike (past the palette's 13 colours, and past the 30
// styles of the defaults, the pattern differs where the colour repeats); a
// pattern the user sets is drawn without LINEPAT; LINESOLID draws none and
// LINEPAT every one.
class ColourLinePatterns : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    std::string line = "graph g.line";
    for (int32_t i = 1; i <= 50; ++i) {
      const std::string name = "s" + std::to_string(i);
      ASSERT_EQ(testing::runCommandLine("series " + name + " = @trend + " + std::to_string(i)), 0);
      line += " " + name;
    }
    ASSERT_EQ(testing::runCommandLine(line), 0) << currentThreadErrorCode();
  }
  Graph& graph() { return *dynamic_cast<LiveGraph&>(*book_->findObject(vstring("G"), 0, false)).graph(); }
  // How series n (from 1) looks: its colour and the pattern drawn (0 solid).
  std::pair<uint32_t, int32_t> look(int32_t n) {
    GrAttributes* a = graph().attributes();
    const GrLineStyle& style = *a->lineStyle(n - 1, true);
    return {style.lineColour, colourLinePattern(a, style)};
  }
  testing::CreatedWorkfile book_{"a 2001 2010"};
};

TEST_F(ColourLinePatterns, NoTwoOfFiftySeriesLookAlike) {
  ASSERT_NE(graph().attributes(), nullptr);
  std::vector<std::pair<uint32_t, int32_t>> seen;
  for (int32_t n = 1; n <= 50; ++n) {
    const auto l = look(n);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), l), 0) << "series " << n;
    seen.push_back(l);
  }
  // The series the palette and the defaults bring round: one colour, five
  // looks, the first solid, the others dashed one after another.
  const int32_t repeats[] = {1, 14, 27, 31, 44};
  for (size_t k = 0; k < std::size(repeats); ++k) {
    EXPECT_EQ(look(repeats[k]).first, look(1).first) << repeats[k];
    EXPECT_EQ(look(repeats[k]).second, static_cast<int32_t>(k)) << repeats[k];
  }
}

TEST_F(ColourLinePatterns, AChosenPatternIsDrawnAndTheModesDecide) {
  ASSERT_EQ(look(1).second, 0);
  ASSERT_EQ(testing::runCommandLine("do g.setelem(1) linepattern(dash2)"), 0);
  EXPECT_EQ(look(1).second, 2);
  EXPECT_EQ(look(2).second, 0) << "the second series keeps its solid colour line";
  ASSERT_EQ(testing::runCommandLine("do g.options linesolid"), 0);
  for (const int32_t n : {1, 2, 14}) EXPECT_EQ(look(n).second, 0) << n;
  ASSERT_EQ(testing::runCommandLine("do g.options linepat"), 0);
  EXPECT_EQ(look(1).second, 2);
  EXPECT_EQ(look(2).second, 1) << "every style's own pattern is drawn";
  ASSERT_EQ(testing::runCommandLine("do g.options lineauto"), 0);
  EXPECT_EQ(look(2).second, 0);
}

}  // namespace
}  // namespace tamrix
