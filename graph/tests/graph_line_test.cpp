#include "graph/objects/graph_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "graph/device/canvas_backend.h"
#include "platform/draw/canvas.h"
#include "platform/xml/xml_document.h"

namespace tamrix {
namespace {

// Records the segments drawn (from moveTo to lineTo) and the symbols.
class SegmentBackend final : public DrawBackend {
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
  void selectBrush(const DeviceBrush&) override {}
  bool setBackgroundOpaque(bool) override { return true; }
  void setAntialias(bool) override {}
  void moveTo(int32_t x, int32_t y) override {
    x_ = x;
    y_ = y;
  }
  void lineTo(int32_t x, int32_t y) override {
    segments.push_back({x_, y_, x, y});
    x_ = x;
    y_ = y;
  }
  void smoothLine(const DevicePen&, double, double, double, double) override {}
  void polygon(std::span<const DevicePoint>) override {}
  void rectangle(const DeviceRect&) override {}
  void ellipse(const DeviceRect&) override { ++ellipses; }
  void pie(int32_t, int32_t, int32_t, double, double) override {}
  void fillRect(const DeviceRect&, uint32_t) override {}
  void gradientRect(const DeviceRect&, uint32_t, uint32_t, bool) override {}
  void setClip(const DeviceRect&) override {}
  void resetClip() override {}
  void selectFont(const LogFont&) override {}
  void setTextColour(uint32_t) override {}
  DeviceTextMetrics textMetrics() override { return {}; }
  int32_t textWidth(std::string_view) override { return 0; }
  void textOut(int32_t, int32_t, std::string_view) override {}

 private:
  int32_t x_ = 0;
  int32_t y_ = 0;
};

constexpr int32_t kNoSymbol = 0x80;
constexpr int32_t kAntialiasOff = 2;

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

// The x intervals a horizontal line covers, touching pieces merged.
std::vector<std::pair<int32_t, int32_t>> coveredIntervals(
    const std::vector<SegmentBackend::Segment>& segments) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const auto& s : segments) {
    if (!out.empty() && out.back().second == s.x1) {
      out.back().second = s.x2;
    } else {
      out.emplace_back(s.x1, s.x2);
    }
  }
  return out;
}

TEST(GraphLineDashes, DashesFlowAcrossVertices) {
  // Pattern 2: dashes of squared length 44 end at the first pixel past
  // sqrt(44) = 6.6, gaps of 6 at the first past 2.4: dash 7, gap 3.
  auto draw = [](int32_t step) {
    SegmentBackend device;
    DrawContext context;
    context.attach(&device, 200, 200);
    GraphLine line = GraphLine::forContext(context, 0, 1.0, 2, kNoSymbol, 5, 0, kAntialiasOff);
    line.moveTo(0, 10);
    for (int32_t x = step; x <= 100; x += step) line.lineTo(x, 10);
    return coveredIntervals(device.segments);
  };
  const auto straight = draw(100);
  ASSERT_EQ(straight.size(), 10u);
  for (size_t i = 0; i < straight.size(); ++i) {
    EXPECT_EQ(straight[i].first, static_cast<int32_t>(10 * i));
    EXPECT_EQ(straight[i].second, static_cast<int32_t>(10 * i + 7));
  }
  EXPECT_EQ(draw(2), straight);
  EXPECT_EQ(draw(5), straight);
}

TEST(GraphLineDashes, DashesReadBackFromAVectorDrawing) {
  // The same pattern 2 line on an SVG page at 72 units an inch: ten
  // strokes of 7 units, whatever the vertices.
  const std::string path = (std::filesystem::temp_directory_path() / "dashes.svg").string();
  {
    draw::VectorSurface page(draw::VectorSurface::Format::Svg, path, 120, 40);
    ASSERT_TRUE(page.isValid());
    draw::Canvas canvas(page);
    CanvasBackend backend(canvas, 72);
    DrawContext context;
    context.setKind(DrawContextKind::Printer);
    context.attach(&backend, 120, 40);
    GraphLine line = GraphLine::forContext(context, 0, 1.0, 2, kNoSymbol, 5, 0, kAntialiasOff);
    line.moveTo(0, 10);
    for (int32_t x = 5; x <= 100; x += 5) line.lineTo(x, 10);
    page.finish();
  }
  std::ifstream in(path);
  std::stringstream bytes;
  bytes << in.rdbuf();
  platform::xml::XmlDocument svg;
  ASSERT_TRUE(svg.load(bytes.str()));
  std::vector<double> lengths;
  for (const auto& node : svg.elementsByTag("path")) {
    std::istringstream d(node.attribute("d").value_or(""));
    std::string word;
    std::vector<double> numbers;
    while (d >> word) {
      if (word != "M" && word != "L") numbers.push_back(std::stod(word));
    }
    // A stroke from its first point to its last.
    if (numbers.size() >= 4) lengths.push_back(numbers[numbers.size() - 2] - numbers[0]);
  }
  ASSERT_FALSE(lengths.empty());
  double total = 0;
  for (double l : lengths) total += l;
  EXPECT_DOUBLE_EQ(total, 70);
  std::filesystem::remove(path);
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

}  // namespace
}  // namespace tamrix
