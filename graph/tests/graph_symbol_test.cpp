#include "graph/model/graph_symbol.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/quiet_backend.h"
#include "graph/tests/svg_pages.h"
#include "platform/draw/colour.h"
#include "platform/xml/xml_document.h"

namespace tamrix {
namespace {

// Writes each drawing call and its coordinates into one signature.
class SignatureBackend final : public testing::QuietBackend {
 public:
  std::string calls;
  int32_t ppi = 96;

  int32_t pixelsPerInchX() const override { return ppi; }
  int32_t pixelsPerInchY() const override { return ppi; }
  void selectBrush(const DeviceBrush& b) override {
    calls += "B" + std::to_string(b.hatch) + " ";
    brushColours.push_back(b.colour);
  }
  std::vector<uint32_t> brushColours;
  void moveTo(int32_t x, int32_t y) override { add("M", x, y); }
  void lineTo(int32_t x, int32_t y) override { add("L", x, y); }
  void polygon(std::span<const DevicePoint> p) override {
    calls += "P";
    for (const DevicePoint& q : p) add("", q.x, q.y);
  }
  void rectangle(const DeviceRect& r) override { add("R", r.left, r.top); }
  void ellipse(const DeviceRect& r) override { add("E", r.right, r.bottom); }
  DeviceTextMetrics textMetrics() override { return {10, 8, 2, 0, 0, 5}; }
  int32_t textWidth(std::string_view t) override { return 5 * static_cast<int32_t>(t.size()); }
  void textOut(int32_t x, int32_t y, std::string_view t) override {
    add(std::string("T") + std::string(t), x, y);
  }

 private:
  void add(const std::string& what, int32_t x, int32_t y) {
    calls += what + std::to_string(x) + "," + std::to_string(y) + " ";
  }
};

std::string signatureOf(int32_t shape, bool opaque) {
  SignatureBackend device;
  DrawContext context;
  context.attach(&device, 100, 100);
  context.loadTextMetrics();
  GraphSymbol symbol(context, 0x0000FF, 1.0, shape, 5);
  symbol.draw(50, 50, opaque, "A");
  return device.calls;
}

TEST(GraphSymbolShapes, FourteenDistinctShapesRepeatingEveryFourteen) {
  std::set<std::string> seen;
  for (int32_t shape = 0; shape < 14; ++shape) {
    SCOPED_TRACE(shape);
    const std::string calls = signatureOf(shape, false);
    EXPECT_FALSE(calls.empty());
    EXPECT_TRUE(seen.insert(calls).second) << calls;
    EXPECT_EQ(signatureOf(shape + 14, false), calls);
  }
  // Opaque hollow shapes get the background brush; the others do not change.
  EXPECT_NE(signatureOf(0, true), signatureOf(0, false));
  EXPECT_EQ(signatureOf(1, true), signatureOf(1, false));
  // A transparent circle has a bar through it unless opaque.
  EXPECT_NE(signatureOf(2, true).find('E'), std::string::npos);
  EXPECT_EQ(signatureOf(2, true).find('L'), std::string::npos);
}

TEST(GraphSymbolShapes, HalfExtentsWorkedByHand) {
  // Size 5, 1 point: q = 6, 6^0.35 = 1.8722, line term 0.95:
  // 7.6 x 3.8222 / 10 + 0.5 = 3.40 at a pixel a point, 9.21 at three.
  // Size 10: q = 12.25, 12.25^0.35 = 2.4035: 13.85 x 4.3535 / 10 + 0.5 = 6.53.
  EXPECT_EQ(symbolHalfExtent(1, 1, 5), 3);
  EXPECT_EQ(symbolHalfExtent(3, 1, 5), 9);
  EXPECT_EQ(symbolHalfExtent(1, 1, 10), 6);
  // Tiny devices still get a pixel.
  EXPECT_EQ(symbolHalfExtent(0.01, 0.25, 0), 1);
}

// The structure of a symbol drawn on an SVG page: each drawn element's tag
// with its path commands and whether it is filled, in document order.
std::string svgStructureOf(int32_t shape, bool opaque) {
  platform::xml::XmlDocument svg;
  EXPECT_TRUE(testing::drawSvgPage(svg, 100, 100, [&](DrawContext& context) {
    GraphSymbol symbol(context, 0x0000FF, 1.0, shape, 5);
    symbol.draw(50, 50, opaque, "A");
  }));
  std::string out;
  for (const char* tag : {"path", "use", "rect"}) {
    for (const auto& node : svg.elementsByTag(tag)) {
      out += tag;
      // Commands, and points as offsets from the centre in whole units.
      std::istringstream d(node.attribute("d").value_or(""));
      std::string word;
      while (d >> word) {
        if (std::isalpha(static_cast<unsigned char>(word[0]))) {
          out += word;
        } else {
          out += std::to_string(std::lround(std::stod(word) - 50)) + ",";
        }
      }
      const std::string style = node.attribute("style").value_or("") + node.attribute("fill").value_or("");
      out += style.find("fill:none") != std::string::npos || style == "none" ? "-" : "+";
      out += ' ';
    }
  }
  return out;
}

TEST(GraphSymbolShapes, FourteenShapesReadBackFromAVectorDrawing) {
  std::set<std::string> seen;
  for (int32_t shape = 0; shape < 14; ++shape) {
    SCOPED_TRACE(shape);
    const std::string structure = svgStructureOf(shape, false);
    EXPECT_FALSE(structure.empty());
    EXPECT_TRUE(seen.insert(structure).second) << structure;
  }
  // Shape 16 draws like shape 2; an opaque hollow circle gets a fill.
  EXPECT_EQ(svgStructureOf(16, false), svgStructureOf(2, false));
  EXPECT_NE(svgStructureOf(0, true), svgStructureOf(0, false));
}

// A graph of the frame height on the fake device at 72 dpi.
struct SymbolGraph {
  explicit SymbolGraph(int16_t frameHeight) : graph(grtype::kLine, 0, nullptr, nullptr) {
    graph.attributes()->frameHeight = frameHeight;
    graph.drawContext()->attach(&device, 100, 100);
    device.ppi = 72;
  }
  SignatureBackend device;
  Graph graph;
};

TEST(GraphSymbolShapes, GraphSymbolsScaleWithTheFrameHeight) {
  // Size 10 at a point a pixel: b = sqrt(3) / 1.73 = 1.0012 for a 3-inch
  // frame (z = 10.01, q = 12.27, half 6.54), 2.0024 for 12 inches (z = 20.02,
  // q = 24.78, half 13.76), and never under 0.5 (z = 5, half 3.40).
  struct Case {
    int16_t frameHeight;
    int32_t half;
  } cases[] = {{300, 6}, {1200, 13}, {25, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameHeight);
    SymbolGraph g(c.frameHeight);
    GraphSymbol symbol(*g.graph.drawContext(), &g.graph, 0, 1.0, 1, 10);
    EXPECT_EQ(symbol.halfWidth(), c.half);
    EXPECT_EQ(symbol.halfHeight(), c.half);
  }
  // A member graph divides by 2: b = 0.866, z = 8.66, q = 10.58, half 5.65.
  SymbolGraph top(300);
  Graph member(grtype::kLine, 0, &top.graph, nullptr);
  member.setStyleOwner(&top.graph);
  GraphSymbol symbol(*member.drawContext(), &member, 0, 1.0, 1, 10);
  EXPECT_EQ(symbol.halfWidth(), 5);
}

TEST(GraphSymbolShapes, HollowShapesHideTheLineWithTheGraphsBackground) {
  SymbolGraph g(300);
  g.graph.attributes()->backgroundColour = 0x123456;
  GraphSymbol circle(*g.graph.drawContext(), &g.graph, 0x0000FF, 1.0, 0, 5);
  circle.draw(50, 50, true, {});
  ASSERT_FALSE(g.device.brushColours.empty());
  EXPECT_EQ(g.device.brushColours.back(), 0x123456u);
  // Without a graph the background is white; in black and white, grey.
  DrawContext plain;
  SignatureBackend device;
  plain.attach(&device, 100, 100);
  GraphSymbol(plain, 0x0000FF, 1.0, 7, 5).draw(50, 50, true, {});
  EXPECT_EQ(device.brushColours.back(), 0xFFFFFFu);
  g.graph.attributes()->frameFlags &= ~0x10;
  GraphSymbol grey(*g.graph.drawContext(), &g.graph, 0x0000FF, 1.0, 9, 5);
  grey.draw(50, 50, true, {});
  EXPECT_EQ(g.device.brushColours.back(), draw::colourToGrey(0x123456));
}

}  // namespace
}  // namespace tamrix
