/*
 * Draws small graphs into a backend that records strokes instead of painting, then checks which
 * strokes came, where and in what order. DrawnGraph sets up a one-series graph with a fixed scale
 * and plot rectangle and attaches the recorder to its draw context. Frame, series and added lines
 * have different colours, so a recorded colour tells which part of the graph drew the mark. The
 * antialiasing test draws nothing and only asks the graph for its decision.
 */
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "graph/device/draw_context.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/draw_obj.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/quiet_backend.h"

namespace tamrix {
namespace {

// Strokes and filled areas in the order drawn, with the pen's colour.
class OrderRecorder final : public testing::QuietBackend {
 public:
  // The meaning of ends depends on what: start and end point for a line, first and last point for
  // a polygon, centre, radius and 0 for a pie slice.
  struct Mark {
    char what;  // 'L' line, 'P' polygon, 'C' pie slice
    std::array<int32_t, 4> ends;
    uint32_t colour;
  };
  std::vector<Mark> marks;
  // The colour of the pen selected last, which lineTo, polygon and pie record. smoothLine brings
  // its own pen and leaves this one alone.
  uint32_t colour = 0;
  int32_t penX = 0, penY = 0;
  int32_t dpi = 96;

  int32_t pixelsPerInchX() const override { return dpi; }
  int32_t pixelsPerInchY() const override { return dpi; }
  void selectPen(const DevicePen& pen) override { colour = pen.colour; }
  void moveTo(int32_t x, int32_t y) override {
    penX = x;
    penY = y;
  }
  void lineTo(int32_t x, int32_t y) override {
    marks.push_back({'L', {penX, penY, x, y}, colour});
    // Moving the pen along makes a chain of lineTo calls record connected strokes, each starting
    // where the last one ended.
    moveTo(x, y);
  }
  void smoothLine(const DevicePen& pen, double x1, double y1, double x2, double y2) override {
    marks.push_back({'L', {int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2)}, pen.colour});
  }
  void polygon(std::span<const DevicePoint> p) override {
    // An empty span has no first or last point to read, so it leaves no mark.
    if (!p.empty()) marks.push_back({'P', {p[0].x, p[0].y, p.back().x, p.back().y}, colour});
  }
  void pie(int32_t cx, int32_t cy, int32_t r, double, double) override {
    marks.push_back({'C', {cx, cy, r, 0}, colour});
  }
};

constexpr uint32_t kFrameColour = 0x0000AA;

struct DrawnGraph {
  explicit DrawnGraph(uint32_t type) : graph(type, 0, nullptr, nullptr) {
    layer = testing::addDataLayer(graph, type, {{1, 2, 3}});
    graph.countLayerElements();
    GrLineStyle* st = layer->elementLineStyle(0);
    st->axisCode = 0;
    st->linePattern = 0;
    st->symbol = 0x80;
    st->lineColour = 0x00BB00;
    st->fillHatch = 0;
    graph.axisRecord(0)->elementCount = 1;
    AxisScale& s = graph.axisRecord(0)->ensureRange();
    // A value v lands at 100 - 10 * v, so the data 1, 2, 3 fall at 90, 80 and 70, inside the plot
    // rectangle's 10 to 90.
    s.factor = -10;
    s.offset = 100;
    layer->prepareElements();
    graph.attributes()->frameColour = kFrameColour;
    graph.plotRect = GrRect{10, 10, 110, 90};
    graph.obsAxis = ObsAxisLayout{0, 0, 20, 30, 5};
    graph.drawContext()->attach(&recorder, 200, 200);
  }
  std::vector<OrderRecorder::Mark> ofColour(uint32_t c) const {
    std::vector<OrderRecorder::Mark> out;
    for (const auto& m : recorder.marks)
      if (m.colour == c) out.push_back(m);
    return out;
  }

  // Declared before graph, so it is destroyed after it: the graph's draw context is attached to
  // this recorder and never detached here.
  OrderRecorder recorder;
  Graph graph;
  GraphLayer* layer = nullptr;
};

TEST(GraphDraw, FrameCodeSixDrawsOneLShapedPath) {
  DrawnGraph d(grtype::kLine);
  d.recorder.dpi = 216;  // three device units a point
  d.graph.attributes()->frameStyle = 6;
  d.graph.attributes()->frameLineWidth = static_cast<uint8_t>(widthCodeOfPoints(1));
  d.graph.drawFrameBorder();
  const auto frame = d.ofColour(kFrameColour);
  ASSERT_EQ(frame.size(), 2u);
  // w = 3: left at 10 - 2, bottom at 90 + 2; the undrawn top and right
  // sides pull the ends in by w.
  EXPECT_EQ(frame[0].ends, (std::array<int32_t, 4>{8, 11, 8, 92}));
  // The top edge would lie at 10 - 2 = 8 and is pulled in by 3 to 11; the right edge would lie at
  // 110 + 2 = 112 and is pulled in to 109. The first stroke ends at (8, 92), where this one
  // starts.
  EXPECT_EQ(frame[1].ends, (std::array<int32_t, 4>{8, 92, 109, 92}));
}

TEST(GraphDraw, BehindLayersFrameThenOnTop) {
  DrawnGraph d(grtype::kLine);
  d.graph.attributes()->frameStyle = 1;
  LineShadeDescription behind;
  behind.graph = &d.graph;
  behind.axis = 0;
  behind.begin = 2;
  behind.end = 2;
  auto* under = new DrawObj(behind);
  under->lineColour = 0x110000;
  d.graph.addChild(under);
  auto* over = new DrawObj(behind);
  over->lineColour = 0x220000;
  // Flag 0x10 lifts this line above the frame. The other line has the same description but not the
  // flag, and is drawn before the series.
  over->drawFlags = 0x10;
  d.graph.addChild(over);
  d.graph.draw();
  std::vector<uint32_t> order;
  // Neighbouring marks of one colour collapse into one entry, so the number of strokes a part
  // needs does not matter, only the order of the parts.
  for (const auto& m : d.recorder.marks)
    if (order.empty() || order.back() != m.colour) order.push_back(m.colour);
  EXPECT_EQ(order, (std::vector<uint32_t>{0x110000, 0x00BB00, kFrameColour, 0x220000}));
}

TEST(GraphDraw, PiesHaveNoFrameBorder) {
  DrawnGraph d(grtype::kPie);
  d.graph.draw();
  EXPECT_TRUE(d.ofColour(kFrameColour).empty());
  ASSERT_FALSE(d.recorder.marks.empty());
  EXPECT_EQ(d.recorder.marks[0].what, 'C');  // the slice of each observation
}

TEST(GraphDraw, AntialiasByTypeAndObservationCount) {
  // mode goes into seriesGroupMode: 0 is automatic, 1 on, 2 off. Automatic allows a line of 799
  // observations but not of 800; switched on, 1000 still pass and 2400 do not. The user setting
  // can veto even mode 1.
  struct Case {
    const char* name;
    uint32_t type;
    int32_t observations;
    uint8_t mode;
    bool user;
    bool allowed;
  } cases[] = {
      {"short line, automatic", grtype::kLine, 799, 0, true, true},
      {"line of 800, automatic", grtype::kLine, 800, 0, true, false},
      {"line of 1000, on", grtype::kLine, 1000, 1, true, true},
      {"line of 2400, on", grtype::kLine, 2400, 1, true, false},
      {"XY scatter", grtype::kScatter, 100, 0, true, true},
      {"bars", grtype::kBar, 10, 0, true, false},
      {"switched off", grtype::kLine, 10, 2, true, false},
      {"user setting off", grtype::kLine, 10, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graph g(c.type, 0, nullptr, nullptr);
    testing::addDataLayer(g, c.type, {std::vector<double>(static_cast<size_t>(c.observations), 1.0)});
    g.attributes()->seriesGroupMode = c.mode;
    EXPECT_EQ(g.antialiasAllowed(c.user), c.allowed);
  }
  Graph line(grtype::kLine, 0, nullptr, nullptr);
  testing::addDataLayer(line, grtype::kLine, {{1, 2}});
  line.attributes()->seriesGroupMode = 1;
  // The answer is 1 for on and 2 for off. A PNG bitmap gets 1 even without a window, and a printer
  // gets 2 even with one.
  EXPECT_EQ(line.antialiasMode(true, true), 1);
  EXPECT_EQ(line.antialiasMode(true, false), 2);  // no window, no bitmap
  line.drawContext()->setKind(DrawContextKind::BitmapPng);
  EXPECT_EQ(line.antialiasMode(true, false), 1);
  line.drawContext()->setKind(DrawContextKind::Printer);
  EXPECT_EQ(line.antialiasMode(true, true), 2);
}

}  // namespace
}  // namespace tamrix
