/*
 * Checks which entries each layer type yields for a legend, then how the legend is sized, placed
 * and painted. The entry tests build a bare graph, name its elements and compare the collected
 * texts in order. The layout and drawing tests share a fixture that attaches a graph to an
 * in-memory image, so positions are compared in graph units and colours by reading pixels back.
 * Each test sets the attributes it needs before calling layout, and the drawing test calls draw
 * only after that.
 */
#include "graph/objects/legend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/device/canvas_backend.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/graph_fixtures.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

// Adds one two-value column per name, so the element count equals the number of names. Elements
// are counted before any text is set; an empty name stays in place as an element without text.
GraphLayer* namedLayer(Graph& g, uint32_t type, const std::vector<std::string>& names) {
  std::vector<std::vector<double>> columns(names.size(), std::vector<double>{1, 2});
  GraphLayer* layer = testing::addDataLayer(g, type, columns);
  g.countLayerElements();
  for (size_t i = 0; i < names.size(); ++i) layer->setElementText(static_cast<int32_t>(i), vstring(names[i].c_str()));
  return layer;
}

std::vector<std::string> texts(const std::vector<LegendEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.text);
  return out;
}

TEST(LegendEntries, ByLayerType) {
  {
    Graph g(grtype::kLine, 0, nullptr, nullptr);
    GraphLayer* l = namedLayer(g, grtype::kLine, {"a", "", "c"});
    std::vector<LegendEntry> e;
    bool anyLine = false;
    l->legendEntries(e, anyLine);
    EXPECT_EQ(texts(e), (std::vector<std::string>{"a", "c"}));  // no text, no entry
    EXPECT_TRUE(e[0].line);
  }
  {
    Graph g(grtype::kBar, 0, nullptr, nullptr);
    GraphLayer* l = namedLayer(g, grtype::kBar, {"a", "b"});
    std::vector<LegendEntry> e;
    bool anyLine = false;
    l->legendEntries(e, anyLine);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_FALSE(e[0].line);
    EXPECT_FALSE(anyLine);
  }
  {
    Graph g(grtype::kXYPair, 0, nullptr, nullptr);
    GraphLayer* l = namedLayer(g, grtype::kXYPair, {"x1", "y1", "x2", ""});
    std::vector<LegendEntry> e;
    bool anyLine = false;
    l->legendEntries(e, anyLine);
    // Four elements make two pairs; the second has no y name, so its x name stands alone without
    // parentheses.
    EXPECT_EQ(texts(e), (std::vector<std::string>{"(x1,y1)", "x2"}));
  }
  {
    // A band pair is keyed by a box of the fill it draws, its upper
    // element's; the odd last element is a line.
    Graph g(grtype::kBand, 0, nullptr, nullptr);
    GraphLayer* l = namedLayer(g, grtype::kBand, {"lo", "hi", "w"});
    std::vector<LegendEntry> e;
    bool anyLine = false;
    l->legendEntries(e, anyLine);
    EXPECT_EQ(texts(e), (std::vector<std::string>{"(lo,hi)", "w"}));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_FALSE(e[0].line);
    // elementLineStyle returns a pointer, so this checks that the entry refers to the layer's own
    // style for element 1, not to an equal one.
    EXPECT_EQ(e[0].style, l->elementLineStyle(1));
    EXPECT_TRUE(e[1].line);
  }
  {
    Graph g(grtype::kHiLo, 0, nullptr, nullptr);
    GraphLayer* l = namedLayer(g, grtype::kHiLo, {"high", "low", "close"});
    std::vector<LegendEntry> e;
    bool anyLine = false;
    l->legendEntries(e, anyLine);
    // Three named elements give a single entry, which takes the first one's text.
    EXPECT_EQ(texts(e), (std::vector<std::string>{"high"}));
  }
}

// A line graph of five one-letter series, 5 by 3 inches, at 96 pixels per inch.
class LegendOnGraph : public ::testing::Test {
 protected:
  LegendOnGraph() : surface(700, 500), canvas(surface), backend(canvas, 96), graph(grtype::kLine, 0, nullptr, nullptr) {
    canvas.fillRect(draw::Box{0, 0, 700, 500}, draw::Rgb{255, 255, 255});
    namedLayer(graph, grtype::kLine, {"a", "b", "c", "d", "e"});
    // A unit is 1/7200 inch, so 75 units make one pixel and the 36000 by 21600 graph covers 480 by
    // 288 pixels of the surface.
    graph.unitsX = graph.unitsY = 96.0 / 7200.0;
    graph.width = 5 * 7200;
    graph.height = 3 * 7200;
    graph.drawContext()->attach(&backend, 700, 500);
    graph.attributes()->legendFont = GrFontRef{0, 0, -1000};
    legend = new Legend(&graph);
    graph.setChildAt(7, legend);
  }

  // The order of these members matters: canvas is built on surface and backend on canvas, and
  // graph, which holds a pointer to backend, is destroyed before it.
  draw::ImageSurface surface;
  draw::Canvas canvas;
  CanvasBackend backend;
  Graph graph;
  Legend* legend = nullptr;
};

TEST_F(LegendOnGraph, ShortEntriesGoInOneRowBelowTheGraph) {
  legend->layout();
  EXPECT_EQ(legend->columns, 5);
  EXPECT_EQ(legend->rows, 1);
  EXPECT_GT(legend->rowHeight, 0);
  EXPECT_EQ(legend->height, legend->rowHeight + 600);
  int32_t widths = 0;
  for (int32_t w : legend->columnWidths) widths += w;
  const double b = legendBaseSample(legend->rowHeight);
  // Each of the five columns takes 0.6 of the base sample, the key width and its own text width.
  EXPECT_NEAR(legend->width, 5 * (0.6 * b + legend->keyWidth) + widths, 2);
  // Below: 18 points under the larger of the frame plus 14 points and the extent.
  EXPECT_EQ(legend->y, graph.height + 1400 + 1800);
  // Centred on the frame.
  EXPECT_EQ(legend->x, (graph.width - legend->width) / 2);
}

TEST_F(LegendOnGraph, UserPositionsBeyondFiftyInchesAreIgnored) {
  GrAttributes* a = graph.attributes();
  a->legendPosition = 5;
  // Hundredths of an inch become units by a factor of 72: 150 gives 10800 and -100 gives -7200.
  a->legendX = 150;  // 1.5 inches
  a->legendY = -100;
  legend->layout();
  EXPECT_EQ(legend->x, 10800);
  EXPECT_EQ(legend->y, -7200);
  a->legendX = 6000;  // 60 inches
  legend->layout();
  // 6000 would give 432000 units, past the 360000 of fifty inches, so x keeps the value from the
  // earlier layout.
  EXPECT_EQ(legend->x, 10800);
}

TEST_F(LegendOnGraph, BoxedLegendIsFilledAndItsSamplesDrawn) {
  GrAttributes* a = graph.attributes();
  a->legendPosition = 5;
  a->legendX = 100;
  a->legendY = 100;
  a->legendBox = 1;
  a->legendFillColour = 0x00FFFF;  // yellow
  for (int32_t i = 0; i < 5; ++i) {
    GrLineStyle* st = graph.layer(0)->elementLineStyle(i);
    // Attribute colours hold red in the low byte, while pixels read back hold it in the high one:
    // 0x0000FF here is 0xFF0000 below.
    st->lineColour = 0x0000FF;
    st->linePattern = 0;
    st->lineWidth = static_cast<uint8_t>(widthCodeOfPoints(2));
    st->symbol = 0x80;
  }
  legend->layout();
  legend->draw();
  // The legend starts at 96 pixels; its first sample is a red line at 21/40
  // of the row, the rest of the box yellow.
  const int32_t top = 96;
  const int32_t row = static_cast<int32_t>(legend->rowHeight * 96.0 / 7200);
  const int32_t pad = static_cast<int32_t>(2 * 100 * 96.0 / 7200) + 1;
  const int32_t sampleStart = 96 + static_cast<int32_t>(0.3 * 0.6 * legendBaseSample(legend->rowHeight) * 96 / 7200);
  EXPECT_EQ(surface.pixel(sampleStart + 3, top + pad + row * 21 / 40) & 0xFFFFFF, 0xFF0000u);
  // Same column as the probe above but only two pixels below the top edge, over the first row's
  // line, so the fill shows.
  EXPECT_EQ(surface.pixel(sampleStart + 3, top + 2) & 0xFFFFFF, 0xFFFF00u);
  EXPECT_EQ(a->legendX, 100);  // the drawn position is stored back
}

}  // namespace
}  // namespace tamrix
