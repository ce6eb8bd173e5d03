#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "graph/build/graph_views.h"
#include "graph/device/draw_context.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/quiet_backend.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Keeps strokes with the colour of the pen they were drawn with, and the
// centres of the round symbols.
class Recorder final : public testing::QuietBackend {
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

  void selectPen(const DevicePen& pen) override {
    colour = pen.colour;
    nullPen = pen.isNull();
  }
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
  void ellipse(const DeviceRect& r) override {
    dots.push_back({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  void textOut(int32_t, int32_t, std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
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

TEST(ObsDrawing, SeriesLinesFollowTheGraphsColourAndPatternModes) {
  // A style given pattern 2 by its graph's builder draws one solid stroke
  // per segment in colour, dashes when patterns are always drawn, and
  // dashes in black when the graph is drawn in black and white.
  struct Case {
    bool colour;
    uint8_t patternsAlways;
    bool dashed;
    uint32_t drawn;
  } cases[] = {{true, 0, false, 0x10}, {true, 1, true, 0x10}, {false, 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour * 10 + c.patternsAlways);
    ObsLayer l(grtype::kLine, {{1, 5, 9}});
    l.layer->elementLineStyle(0)->linePattern = 2;
    GrAttributes& a = *l.graph.attributes();
    a.frameFlags = static_cast<uint16_t>(c.colour ? a.frameFlags | 0x10 : a.frameFlags & ~0x10);
    a.axisPosB = c.patternsAlways;
    l.layer->draw();
    ASSERT_FALSE(l.recorder.strokes.empty());
    EXPECT_EQ(l.recorder.strokes.size() > 2, c.dashed);
    for (const auto& s : l.recorder.strokes) EXPECT_EQ(s.colour, c.drawn);
  }
}

TEST(ObsDrawing, InterpolatedLinesBendThroughTheirPoints) {
  // Points 20 pixels apart at y = 190, 150, 190: straight, two strokes;
  // interpolated, a pixel walk that still meets every point.
  for (uint8_t level : {0, 1, 3}) {
    SCOPED_TRACE(level);
    ObsLayer l(grtype::kLine, {{1, 5, 1}});
    l.graph.attributes()->seriesGroupMode = static_cast<uint8_t>(level << 4);
    l.layer->draw();
    const auto& strokes = l.recorder.strokes;
    ASSERT_FALSE(strokes.empty());
    if (level == 0) {
      EXPECT_EQ(strokes.size(), 2u);
      continue;
    }
    EXPECT_GT(strokes.size(), 20u);
    bool peak = false;
    for (size_t i = 1; i < strokes.size(); ++i) {
      EXPECT_EQ(strokes[i].ends[0], strokes[i - 1].ends[2]);
      EXPECT_EQ(strokes[i].ends[1], strokes[i - 1].ends[3]);
      peak = peak || (strokes[i].ends[0] == 30 && near(strokes[i].ends[1], 150));
      // The bend stays between the points' heights near the ends.
      EXPECT_GE(strokes[i].ends[3], 140);
      EXPECT_LE(strokes[i].ends[3], 200);
    }
    EXPECT_TRUE(peak);
    EXPECT_EQ(strokes.back().ends[2], 50);
    EXPECT_TRUE(near(strokes.back().ends[3], 190));
  }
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

TEST(ObsDrawing, AreasGoOnAcrossMissingValuesOnlyWhenJoining) {
  for (const bool joining : {false, true}) {
    SCOPED_TRACE(joining);
    ObsLayer l(grtype::kArea, {{1, NA, 3}});
    l.layer->elementLineStyle(0)->fillHatch = 0;
    if (joining) l.graph.attributes()->missingValueMode |= 0x02;
    l.layer->draw();
    if (!joining) {
      EXPECT_TRUE(l.recorder.polygons.empty());
      continue;
    }
    // One piece from the first value to the third, filled and edged.
    ASSERT_EQ(l.recorder.polygons.size(), 2u);
    const auto& piece = l.recorder.polygons[0];
    EXPECT_EQ(piece[0], (DevicePoint{10, 200}));
    EXPECT_EQ(piece[1], (DevicePoint{50, 200}));
    EXPECT_TRUE(near(piece[2].y, 170) && near(piece[3].y, 190));
  }
}

// Annual data over 1990 to 1999 whose sample leaves 1994 out: nine places,
// the join after the fourth. Each graph is laid out and drawn as a view,
// then drawn again into the recorder.
class GappedObs : public testing::ThreadErrorFixture {
 protected:
  static constexpr uint32_t kData = 0x3060C0;
  void SetUp() override {
    ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
    ASSERT_EQ(testing::runCommandLine("series y = 3 + x"), 0);
    ASSERT_EQ(testing::runCommandLine("series z = 1 + x"), 0);
    ASSERT_EQ(testing::runCommandLine("group g y z"), 0);
    book_.smpl("if x <> 4");
  }

  std::unique_ptr<Graph> drawn(const char* name, int32_t code, uint8_t mode, std::vector<std::string> opts = {},
                               uint16_t display = 0) {
    vstring upper(name);
    upper.upperCaseAll();
    std::vector<vstring> options;
    for (const std::string& o : opts) options.emplace_back(o.c_str());
    int32_t viewCode = code;
    std::unique_ptr<Graph> g(
        runObjectGraphView(*book_->findObjectOfType(upper, 0, true), viewCode, options, vstring()));
    if (!g) return g;
    g->attributes()->missingValueMode = mode;
    g->attributes()->displayFlags |= display;
    testing::plainLooks(*g);
    GraphLayer& l = *g->layer(0);
    for (int32_t i = 0; i < l.drawnCount; ++i) testing::styleElement(l, i, kData, true, false);
    (void)testing::renderGraph(*g, 600, 400);
    DrawContext& dc = *g->drawContext();
    dc.attach(&recorder_, 600, 400);
    l.draw();
    dc.detach();
    return g;
  }

  // The join marks: lines over the whole plot in the default pen.
  std::vector<int32_t> marks(const Graph& g) const {
    std::vector<int32_t> out;
    const GrRect& p = g.plotRect;
    for (const auto& s : recorder_.strokes)
      if (s.colour == 0 && s.ends[0] == s.ends[2] && s.ends[1] == p.top && s.ends[3] == p.bottom)
        out.push_back(s.ends[0]);
    return out;
  }

  // Where the places are drawn: the left edges of the bars, else the x of
  // the vertical strokes of the data, each place once.
  std::vector<int32_t> places() const {
    std::vector<int32_t> out;
    for (const auto& b : recorder_.boxes)
      if (b.outlined) out.push_back(b.rect.left);
    if (out.empty())
      for (const auto& s : recorder_.strokes)
        if (s.colour == kData && s.ends[0] == s.ends[2]) out.push_back(s.ends[0]);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

  Recorder recorder_;
  testing::CreatedWorkfile book_{"a 1990 1999"};
};

constexpr uint8_t kPad = 0x01;
constexpr uint8_t kSegment = 0x04;

TEST_F(GappedObs, SlottedKindsCloseUpTheGapOrKeepItsPlaceWhenPadded) {
  const struct Case {
    const char* kind;
    const char* name;
    int32_t code;
  } cases[] = {{"bar", "y", 71}, {"spike", "y", 72}, {"high-low", "g", 74}, {"error bar", "g", 75}};
  for (const Case& c : cases) {
    for (const uint8_t mode : {uint8_t{0}, kPad}) {
      SCOPED_TRACE(std::string(c.kind) + (mode == kPad ? " padded" : ""));
      recorder_ = Recorder();
      const std::unique_ptr<Graph> g = drawn(c.name, c.code, mode);
      ASSERT_NE(g, nullptr);
      const std::vector<int32_t> at = places();
      ASSERT_EQ(at.size(), 9u);
      const int32_t step = at[1] - at[0];
      ASSERT_GT(step, 4);
      for (size_t j = 1; j < at.size(); ++j)
        EXPECT_NEAR(at[j] - at[j - 1], j == 4 && mode == kPad ? 2 * step : step, 2) << "place " << j;
      // Either way the places fill the plot evenly, ten of them when padded.
      const int32_t before = at.front() - g->plotRect.left;
      const double end = at.back() + (c.code == 71 ? g->obsAxis.slotWidth : 0);
      EXPECT_NEAR(before, g->plotRect.right - end, 3);
      EXPECT_TRUE(marks(*g).empty());
    }
  }
}

TEST_F(GappedObs, SegmentsMarkEachJoinInTheGapBeforeTheNextGroup) {
  const struct Case {
    const char* kind;
    const char* name;
    int32_t code;
  } cases[] = {{"bar", "y", 71},      {"spike", "y", 72}, {"high-low", "g", 74},
               {"error bar", "g", 75}, {"line", "y", 70},  {"area", "y", 73}};
  for (const Case& c : cases) {
    for (const uint8_t mode : {kSegment, uint8_t{kSegment | kPad}}) {
      SCOPED_TRACE(std::string(c.kind) + (mode & kPad ? " padded" : ""));
      recorder_ = Recorder();
      const std::unique_ptr<Graph> g = drawn(c.name, c.code, mode);
      ASSERT_NE(g, nullptr);
      const std::vector<int32_t> m = marks(*g);
      // Padded observations keep their places and need no marks.
      if (mode & kPad) {
        EXPECT_TRUE(m.empty());
        continue;
      }
      ASSERT_EQ(m.size(), 1u);
      const ObsAxisLayout& axis = g->obsAxis;
      const double left = g->plotRect.left;
      double want = 0;
      if (c.code == 70 || c.code == 73) {
        want = left + axis.firstOffset + 3 * axis.distance;  // on the fourth place
      } else {
        // After the fourth group; bars and ranges mark the middle of the
        // gap before the next, spikes the group's end.
        const double end = left + axis.inset + 4 * (axis.groupGap + axis.slotWidth);
        want = c.code == 72 ? end : end + axis.groupGap / 2;
      }
      EXPECT_NEAR(m[0], want, 1);
    }
  }
}

TEST_F(GappedObs, ALinesSegmentsMeetAtTheJoinAndFillThePlot) {
  for (const uint8_t mode : {kSegment, kPad}) {
    SCOPED_TRACE(mode);
    recorder_ = Recorder();
    const std::unique_ptr<Graph> g = drawn("y", 70, mode);
    ASSERT_NE(g, nullptr);
    GraphLayer& l = *g->layer(0);
    std::vector<std::array<int32_t, 4>> line;
    for (const auto& s : recorder_.strokes)
      if (s.colour == kData) line.push_back(s.ends);
    // Seven pieces: the walk does not join 1993 to 1995.
    ASSERT_EQ(line.size(), 7u);
    const int32_t y3 = l.pixelAt(0, 3);
    const int32_t y4 = l.pixelAt(0, 4);
    const auto into3 = std::find_if(line.begin(), line.end(), [&](const auto& e) { return near(e[3], y3); });
    const auto from4 = std::find_if(line.begin(), line.end(), [&](const auto& e) { return near(e[1], y4); });
    ASSERT_TRUE(into3 != line.end() && from4 != line.end());
    const int32_t step = (*into3)[2] - (*into3)[0];
    // Marked segments meet at one place; padded ones leave 1994's place.
    EXPECT_NEAR((*from4)[0] - (*into3)[2], mode == kPad ? 2 * step : 0, 1);
    // Eight steps or nine, the line spans the plot with equal insets.
    const int32_t first = line.front()[0];
    const int32_t last = line.back()[2];
    EXPECT_NEAR(first - g->plotRect.left, g->plotRect.right - last, 2);
    EXPECT_NEAR(last - first, (mode == kPad ? 9 : 7) * step, 8);
  }
}

TEST_F(GappedObs, AnAreaBreaksAtTheJoinUnlessItConnects) {
  for (const uint8_t mode : {uint8_t{0}, uint8_t{0x02}}) {
    SCOPED_TRACE(mode);
    recorder_ = Recorder();
    const std::unique_ptr<Graph> g = drawn("y", 73, mode);
    ASSERT_NE(g, nullptr);
    // Each piece is filled and then edged: seven pieces, or eight joined.
    EXPECT_EQ(recorder_.polygons.size(), mode == 0 ? 14u : 16u);
  }
}

TEST_F(GappedObs, BarValueLabelsStandOnUprightBarsOnly) {
  for (const bool rotated : {false, true}) {
    SCOPED_TRACE(rotated);
    recorder_ = Recorder();
    std::vector<std::string> opts;
    if (rotated) opts.emplace_back("ROTATE");
    const std::unique_ptr<Graph> g = drawn("y", 71, 0, opts, 0x100);  // BARLABELABOVE
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->isRotated(), rotated);
    EXPECT_EQ(recorder_.texts.size(), rotated ? 0u : 9u);
  }
}

TEST_F(GappedObs, PointQueriesFindThePlacesAsDrawn) {
  // A pointer over each drawn place finds that place's date.
  const struct Case {
    const char* kind;
    int32_t code;
    uint8_t mode;
  } cases[] = {{"padded bars", 71, kPad}, {"padded line", 70, kPad}, {"marked line", 70, kSegment}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    recorder_ = Recorder();
    const std::unique_ptr<Graph> g = drawn("y", c.code, c.mode);
    ASSERT_NE(g, nullptr);
    GraphLayer& l = *g->layer(0);
    std::vector<int32_t> xs;
    if (c.code == 71) {
      xs = places();
    } else {
      // Each place where a stroke of the line starts or ends.
      xs.assign(9, -1);
      for (const auto& s : recorder_.strokes) {
        if (s.colour != kData) continue;
        for (int32_t p = 0; p < 9; ++p) {
          if (near(l.pixelAt(0, p), s.ends[1])) xs[static_cast<size_t>(p)] = s.ends[0];
          if (near(l.pixelAt(0, p), s.ends[3])) xs[static_cast<size_t>(p)] = s.ends[2];
        }
      }
    }
    ASSERT_EQ(xs.size(), 9u);
    const char* dates[] = {"1990", "1991", "1992", "1993", "1995", "1996", "1997", "1998", "1999"};
    for (int32_t p : {0, 3, 4, 8}) {
      const int32_t x = xs[static_cast<size_t>(p)] + (c.code == 71 ? static_cast<int32_t>(g->obsAxis.slotWidth / 2) : 0);
      const int32_t y = l.pixelAt(0, p) + (c.code == 71 ? 2 : 0);
      vstring tip;
      int32_t point[2] = {0, 0};
      int32_t observation = -1;
      double radius = 10;
      int32_t ties = 0;
      EXPECT_EQ(l.pointQuery(x, y, tip, point, observation, radius, ties), p) << "place " << p;
      EXPECT_NE(std::string(tip.view()).find(dates[p]), std::string::npos) << std::string(tip.view());
    }
  }
}

}  // namespace
}  // namespace tamrix
