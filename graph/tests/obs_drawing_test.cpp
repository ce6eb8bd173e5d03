#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "graph/device/draw_context.h"
#include "graph/layers/graph_layer.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/tests/graph_fixtures.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Keeps strokes with the colour of the pen they were drawn with, and the
// centres of the round symbols.
class Recorder final : public DrawBackend {
 public:
  struct Stroke {
    std::array<int32_t, 4> ends;
    uint32_t colour;
  };
  std::vector<Stroke> strokes;
  std::vector<std::array<int32_t, 2>> dots;
  struct Box {
    DeviceRect rect;
    uint32_t colour;
    bool outlined;
  };
  std::vector<Box> boxes;
  uint32_t colour = 0;
  bool nullPen = false;
  int32_t penX = 0, penY = 0;

  int32_t pixelsPerInchX() const override { return 96; }
  int32_t pixelsPerInchY() const override { return 96; }
  void selectPen(const DevicePen& pen) override {
    colour = pen.colour;
    nullPen = pen.isNull();
  }
  void selectBrush(const DeviceBrush&) override {}
  bool setBackgroundOpaque(bool) override { return true; }
  void setAntialias(bool) override {}
  void moveTo(int32_t x, int32_t y) override {
    penX = x;
    penY = y;
  }
  void lineTo(int32_t x, int32_t y) override {
    strokes.push_back({{penX, penY, x, y}, colour});
    moveTo(x, y);
  }
  void smoothLine(const DevicePen& pen, double x1, double y1, double x2, double y2) override {
    strokes.push_back({{int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2)}, pen.colour});
  }
  void polygon(std::span<const DevicePoint> points) override {
    polygons.emplace_back(points.begin(), points.end());
  }
  std::vector<std::vector<DevicePoint>> polygons;
  void rectangle(const DeviceRect& r) override { boxes.push_back({r, colour, !nullPen}); }
  void ellipse(const DeviceRect& r) override { dots.push_back({(r.left + r.right) / 2, (r.top + r.bottom) / 2}); }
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
};

// A layer of the type over the columns on the left axis, 10 pixels per
// unit from y = 200 up, observations 20 pixels apart from x = 10.
struct ObsLayer {
  ObsLayer(uint32_t type, const std::vector<std::vector<double>>& columns) : graph(type, 0, nullptr, nullptr) {
    layer = testing::addDataLayer(graph, type, columns);
    graph.countLayerElements();
    for (int32_t i = 0; i < layer->drawnCount; ++i) {
      GrLineStyle* st = layer->elementLineStyle(i);
      st->axisCode = 0;
      st->linePattern = 0;
      st->symbol = 0x80;
      st->lineWidth = 1;
      st->lineColour = 0x000010u * static_cast<uint32_t>(i + 1);
    }
    AxisScale& s = graph.axisRecord(0)->ensureRange();
    s.factor = -10;
    s.offset = 200;
    layer->prepareElements();
    graph.plotRect = GrRect{0, 0, 400, 200};
    graph.obsAxis = ObsAxisLayout{0, 0, 20, 20, 10};
    graph.tickLength = 1;
    graph.drawContext()->attach(&recorder, 400, 200);
  }

  Recorder recorder;
  Graph graph;
  GraphLayer* layer = nullptr;
};

bool near(int32_t a, int32_t b) { return std::abs(a - b) <= 1; }

TEST(ObsDrawing, LinesBreakAtMissingValuesAndKeepLoneValuesAsDots) {
  ObsLayer l(grtype::kLine, {{1, NA, 3, NA, 5, 6}});
  l.layer->draw();
  // One line, between the last two observations.
  ASSERT_EQ(l.recorder.strokes.size(), 1u);
  const auto& s = l.recorder.strokes[0].ends;
  EXPECT_TRUE(near(s[0], 90) && near(s[1], 150) && near(s[2], 110) && near(s[3], 140));
  // The two values standing alone are dots.
  ASSERT_EQ(l.recorder.dots.size(), 2u);
  EXPECT_TRUE(near(l.recorder.dots[0][0], 10) && near(l.recorder.dots[0][1], 190));
  EXPECT_TRUE(near(l.recorder.dots[1][0], 50) && near(l.recorder.dots[1][1], 170));
}

TEST(ObsDrawing, ErrorBarWithAMissingEndKeepsItsCapAndAStub) {
  ObsLayer l(grtype::kErrBar, {{8, 9}, {2, NA}});
  l.layer->draw();
  // Half-width w = floor(min(10, 7) + pen / 2) = 7 at a centre of x + 10.
  std::vector<std::array<int32_t, 4>> second;
  for (const auto& s : l.recorder.strokes)
    if (s.ends[0] >= 20) second.push_back(s.ends);
  ASSERT_EQ(second.size(), 2u);
  const int32_t y = second[0][1];
  EXPECT_TRUE(near(y, 110));
  EXPECT_EQ(second[0][0], 30 - 7);
  EXPECT_EQ(second[0][2], 30 + 7 + 1);
  // The stub runs from the cap toward the missing end by the half-width.
  EXPECT_EQ(second[1], (std::array<int32_t, 4>{30, y, 30, y + 7}));
}

TEST(ObsDrawing, HighBelowLowGivesTwoStubs) {
  ObsLayer l(grtype::kHiLo, {{2}, {8}});
  l.layer->draw();
  // t = min(7, 10) = 7 at x + h, h = 10: a stub down from high and up from low.
  ASSERT_EQ(l.recorder.strokes.size(), 2u);
  const auto& a = l.recorder.strokes[0].ends;
  const auto& b = l.recorder.strokes[1].ends;
  EXPECT_EQ(a[0], 10);
  EXPECT_TRUE(near(a[1], 180));
  EXPECT_EQ(a[3] - a[1], 8);
  EXPECT_TRUE(near(b[1], 120));
  EXPECT_EQ(b[3] - b[1], -8);
}

TEST(ObsDrawing, SpikesRiseFromZeroEachWithItsElementsPen) {
  ObsLayer l(grtype::kSpike, {{3}, {5}});
  l.layer->draw();
  ASSERT_GE(l.recorder.strokes.size(), 2u);
  const auto& a = l.recorder.strokes[0];
  const auto& b = l.recorder.strokes[1];
  // Slots of 20 from x = 10: element 0 at 10, element 1 at 30, from the
  // zero row 200 to one pixel beyond the value.
  EXPECT_EQ(a.ends[0], 10);
  EXPECT_EQ(a.ends[1], 200);
  EXPECT_TRUE(near(a.ends[3], 169));
  EXPECT_EQ(b.ends[0], 30);
  EXPECT_EQ(a.colour, 0x10u);
  EXPECT_EQ(b.colour, 0x20u);
}

std::vector<Recorder::Box> outlines(const Recorder& r) {
  std::vector<Recorder::Box> out;
  for (const auto& b : r.boxes)
    if (b.outlined) out.push_back(b);
  return out;
}

TEST(ObsDrawing, BarOutlinesNeedTwoPixelSlots) {
  for (double slot : {20.0, 1.5}) {
    SCOPED_TRACE(slot);
    ObsLayer l(grtype::kBar, {{3, 4}});
    l.graph.attributes()->displayFlags |= 0x800;
    l.graph.attributes()->frameColour = 0x0000AA;
    l.layer->elementLineStyle(0)->fillColour = 0x00CC00;
    l.layer->elementLineStyle(0)->fillHatch = 0;
    l.graph.obsAxis.slotWidth = slot;
    l.layer->draw();
    const auto drawn = outlines(l.recorder);
    ASSERT_EQ(drawn.size(), 2u);
    for (const auto& b : drawn) EXPECT_EQ(b.colour, slot > 2 ? 0x0000AAu : 0x00CC00u);
  }
}

TEST(ObsDrawing, StackedBarsKeepPositiveAndNegativeApart) {
  ObsLayer l(grtype::kBar | grtype::kStacked, {{2}, {-3}, {1}});
  l.graph.attributes()->displayFlags |= 0x4000;
  for (int32_t i = 0; i < 3; ++i) l.layer->elementLineStyle(i)->fillHatch = 0;
  AxisScale& s = l.graph.axisRecord(0)->ensureRange();
  s.offset = 100;  // zero at row 100
  l.layer->prepareElements();
  l.layer->draw();
  const auto drawn = outlines(l.recorder);
  ASSERT_EQ(drawn.size(), 3u);
  // 2 rises from 0, -3 falls from 0, and 1 stacks on the 2.
  EXPECT_TRUE(near(drawn[0].rect.top, 80) && drawn[0].rect.bottom == 100);
  EXPECT_TRUE(drawn[1].rect.top == 100 && near(drawn[1].rect.bottom, 130));
  EXPECT_TRUE(near(drawn[2].rect.top, 70) && near(drawn[2].rect.bottom, 80));
  // All three share one slot.
  EXPECT_EQ(drawn[0].rect.left, drawn[2].rect.left);
}

// Values on the bottom axis turn the graph: 10 pixels per unit from column
// 100, observations down the plot.
void rotate(ObsLayer& l) {
  for (int32_t i = 0; i < l.layer->drawnCount; ++i) {
    l.layer->elementLineStyle(i)->fillHatch = 0;
    l.layer->elementLineStyle(i)->axisCode = 2;
  }
  AxisScale& s = l.graph.axisRecord(2)->ensureRange();
  s.factor = 10;
  s.offset = 100;
  l.layer->prepareElements();
  ASSERT_TRUE(l.graph.isRotated());
}

TEST(ObsDrawing, RotatedLinesSpikesRangesAndAreasRunDownThePlot) {
  ObsLayer line(grtype::kLine, {{1, NA, 3, NA, 5, 6}});
  rotate(line);
  line.layer->draw();
  // The same walk as upright, x and y swapped: the one line joins the last
  // two observations, the lone values are dots.
  ASSERT_EQ(line.recorder.strokes.size(), 1u);
  const auto& s = line.recorder.strokes[0].ends;
  EXPECT_TRUE(near(s[0], 150) && near(s[1], 90) && near(s[2], 160) && near(s[3], 110));
  ASSERT_EQ(line.recorder.dots.size(), 2u);
  EXPECT_TRUE(near(line.recorder.dots[0][0], 110) && near(line.recorder.dots[0][1], 10));
  EXPECT_TRUE(near(line.recorder.dots[1][0], 130) && near(line.recorder.dots[1][1], 50));

  ObsLayer spikes(grtype::kSpike, {{3}, {-2}});
  rotate(spikes);
  spikes.layer->draw();
  ASSERT_GE(spikes.recorder.strokes.size(), 2u);
  // Across from the zero column to a pixel beyond the value, one slot each.
  const auto& a = spikes.recorder.strokes[0].ends;
  const auto& b = spikes.recorder.strokes[1].ends;
  EXPECT_TRUE(a[0] == 100 && a[1] == 10 && near(a[2], 131) && a[3] == 10);
  EXPECT_TRUE(b[0] == 100 && b[1] == 30 && near(b[2], 79) && b[3] == 30);

  // A high of 5 and a low of 2: one bar across from column 150 to 120 in
  // the middle of the first slot, and the close's tick below it.
  ObsLayer range(grtype::kHiLo, {{5}, {2}, {3}});
  rotate(range);
  range.layer->draw();
  ASSERT_EQ(range.recorder.strokes.size(), 2u);
  const auto& bar = range.recorder.strokes[0].ends;
  EXPECT_TRUE(near(bar[0], 150) && bar[1] == 10 && near(bar[2], 120) && bar[3] == 10);
  const auto& tick = range.recorder.strokes[1].ends;
  EXPECT_TRUE(near(tick[0], 130) && tick[1] == 10 && near(tick[2], 130) && tick[3] > 10);

  // An area of 1 then 3 fills from the zero column across to its values.
  ObsLayer area(grtype::kArea, {{1, 3}});
  rotate(area);
  area.layer->draw();
  ASSERT_FALSE(area.recorder.polygons.empty());
  const std::vector<DevicePoint>& piece = area.recorder.polygons.front();
  ASSERT_EQ(piece.size(), 4u);
  const int32_t corners[4][2] = {{100, 10}, {100, 30}, {130, 30}, {110, 10}};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(near(piece[i].x, corners[i][0]) && near(piece[i].y, corners[i][1]))
        << "corner " << i << ": " << piece[i].x << "," << piece[i].y;
}

TEST(ObsDrawing, RotatedBarsRunAcrossFromZeroDownTheSlots) {
  ObsLayer l(grtype::kBar, {{2, -3, 1}});
  rotate(l);
  l.layer->draw();
  const auto drawn = outlines(l.recorder);
  ASSERT_EQ(drawn.size(), 3u);
  // Observation j takes rows 20 j to 20 (j + 1); 2 reaches right of zero to
  // column 120, -3 left of it to column 70.
  const int32_t ends[3][2] = {{100, 120}, {70, 100}, {100, 110}};
  for (int32_t j = 0; j < 3; ++j) {
    const DeviceRect& r = drawn[static_cast<size_t>(j)].rect;
    EXPECT_TRUE(near(r.left, ends[j][0]) && near(r.right, ends[j][1])) << "bar " << j << ": " << r.left << "-" << r.right;
    EXPECT_TRUE(near(r.top, 20 * j) && near(r.bottom, 20 * (j + 1))) << "bar " << j << ": " << r.top << "-" << r.bottom;
  }
}

TEST(ObsDrawing, AreasFillPiecesOrCollapseIntoColumnSpans) {
  ObsLayer small(grtype::kArea, {{1, 3, 2, 4}});
  small.layer->elementLineStyle(0)->fillHatch = 0;
  small.layer->draw();
  // Three pieces, each filled and then edged in its colour.
  ASSERT_EQ(small.recorder.polygons.size(), 6u);
  const auto& first = small.recorder.polygons[0];
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0], (DevicePoint{10, 200}));  // the baseline at value 0
  EXPECT_EQ(first[1], (DevicePoint{30, 200}));
  EXPECT_TRUE(near(first[2].y, 170) && near(first[3].y, 190));

  // Ten thousand observations over 500 pixels: one vertical span a column.
  std::vector<double> many(10000);
  for (size_t i = 0; i < many.size(); ++i) many[i] = 1 + (i % 7);
  ObsLayer wide(grtype::kArea, {many});
  wide.layer->elementLineStyle(0)->fillHatch = 0;
  wide.graph.plotRect = GrRect{0, 0, 500, 200};
  wide.graph.obsAxis = ObsAxisLayout{0, 0, 1, 0.05, 0};
  wide.layer->draw();
  EXPECT_TRUE(wide.recorder.polygons.empty());
  EXPECT_NEAR(static_cast<double>(wide.recorder.strokes.size()), 500, 1);
  for (const auto& s : wide.recorder.strokes) {
    EXPECT_EQ(s.ends[0], s.ends[2]);
    EXPECT_EQ(s.ends[1], 130);  // from the highest value, 7, ...
    EXPECT_EQ(s.ends[3], 201);  // ... down to the baseline and one beyond
  }
}

}  // namespace
}  // namespace tamrix
