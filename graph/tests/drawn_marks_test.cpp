// What whole graphs made by the graph commands draw, read back from a
// recording device rather than from pixels: symbols and line segments of
// each colour inside the plot areas, fills, and the key drawn before each
// legend text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graph/build/graph_views.h"
#include "graph/build/live_graph.h"
#include "graph/device/draw_context.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/tests/quiet_backend.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// One mark: 'S' symbol (an ellipse, the default circle), 'L' segment,
// 'F' fill (bars, areas, boxes), 'T' text.
struct Mark {
  char kind;
  uint32_t colour;
  bool inPlot;
  DeviceRect box;
  std::string text;
};

class MarkRecorder final : public testing::QuietBackend {
 public:
  std::vector<Mark> marks;

  void selectPen(const DevicePen& pen) override { pen_ = pen.colour; }
  void selectBrush(const DeviceBrush& brush) override { brush_ = brush.colour; }
  void moveTo(int32_t x, int32_t y) override {
    x_ = x;
    y_ = y;
  }
  void lineTo(int32_t x, int32_t y) override {
    add('L', pen_, {std::min(x_, x), std::min(y_, y), std::max(x_, x), std::max(y_, y)});
    moveTo(x, y);
  }
  void smoothLine(const DevicePen& pen, double x1, double y1, double x2, double y2) override {
    add('L', pen.colour,
        {int32_t(std::min(x1, x2)), int32_t(std::min(y1, y2)), int32_t(std::max(x1, x2)), int32_t(std::max(y1, y2))});
  }
  void ellipse(const DeviceRect& r) override { add('S', brush_, r); }
  void polygon(std::span<const DevicePoint> p) override {
    if (p.empty()) return;
    DeviceRect r{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const DevicePoint& q : p) {
      r.left = std::min(r.left, q.x);
      r.top = std::min(r.top, q.y);
      r.right = std::max(r.right, q.x);
      r.bottom = std::max(r.bottom, q.y);
    }
    add('F', brush_, r);
  }
  void fillRect(const DeviceRect& r, uint32_t colour) override { add('F', colour, r); }
  void setClip(const DeviceRect&) override { clipped_ = true; }
  void resetClip() override { clipped_ = false; }
  int32_t textWidth(std::string_view t) override { return 7 * static_cast<int32_t>(t.size()); }
  DeviceTextMetrics textMetrics() override {
    DeviceTextMetrics m;
    m.height = 14;
    m.ascent = 11;
    m.descent = 3;
    m.averageCharWidth = 7;
    return m;
  }
  void textOut(int32_t x, int32_t y, std::string_view t) override {
    marks.push_back({'T', 0, clipped_, {x, y, x, y}, std::string(t)});
  }

 private:
  void add(char kind, uint32_t colour, DeviceRect box) { marks.push_back({kind, colour & 0xFFFFFF, clipped_, box, {}}); }

  uint32_t pen_ = 0;
  uint32_t brush_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  bool clipped_ = false;
};

class DrawnMarks : public testing::ThreadErrorFixture {
 protected:
  // The marks of the named graph that the commands made, drawn at 600 x 400.
  std::vector<Mark> marksOf(std::initializer_list<const char*> commands, const char* name) {
    for (const char* line : commands) {
      EXPECT_EQ(testing::runCommandLine(line), 0) << line << ": " << currentThreadErrorCode();
    }
    vstring upper(name);
    upper.upperCaseAll();
    nobject* o = activePage()->findObjectOfType(upper, 0, true);
    Graph* g = dynamic_cast<Graph*>(o);
    if (auto* live = dynamic_cast<LiveGraph*>(o)) g = live->graph();
    if (g == nullptr) {
      ADD_FAILURE() << name << " was not made";
      return {};
    }
    MarkRecorder recorder;
    DrawContext& dc = *g->drawContext();
    dc.setKind(DrawContextKind::BitmapPng);
    dc.attach(&recorder, 600, 400);
    dc.setDrawingRect(DeviceRect{0, 0, 600, 400});
    g->refreshTopGraph();
    g->drawObject();
    dc.detach();
    dc.setKind(DrawContextKind::Screen);
    return recorder.marks;
  }
};

// Segments longer than any symbol's strokes (crosses and stars are short
// strokes): the joins of a line.
int32_t longSegments(const std::vector<Mark>& marks) {
  return static_cast<int32_t>(std::count_if(marks.begin(), marks.end(), [](const Mark& m) {
    return m.kind == 'L' && m.inPlot && std::max(m.box.right - m.box.left, m.box.bottom - m.box.top) > 20;
  }));
}

int32_t countOf(const std::vector<Mark>& marks, char kind, bool inPlot) {
  return static_cast<int32_t>(
      std::count_if(marks.begin(), marks.end(), [&](const Mark& m) { return m.kind == kind && m.inPlot == inPlot; }));
}

// The mark drawn just before the text that starts with `prefix` (texts are
// drawn a character at a time): a legend entry's key.
const Mark* keyBefore(const std::vector<Mark>& marks, const std::string& prefix) {
  for (size_t k = 1; k < marks.size(); ++k) {
    std::string run;
    for (size_t j = k; j < marks.size() && marks[j].kind == 'T' && run.size() < prefix.size(); ++j) run += marks[j].text;
    if (run == prefix && marks[k - 1].kind != 'T') return &marks[k - 1];
  }
  return nullptr;
}

// The texts drawn upright (characters at one x, going up): the titles of
// the vertical axes.
std::vector<std::string> uprightTexts(const std::vector<Mark>& marks) {
  std::vector<std::string> out;
  std::string run;
  int32_t pieces = 0;
  const Mark* last = nullptr;
  auto flush = [&] {
    if (pieces > 2) out.push_back(run);
    run.clear();
    pieces = 0;
  };
  for (const Mark& m : marks) {
    if (m.kind != 'T') continue;
    const bool continues = last != nullptr && m.box.left == last->box.left && m.box.top < last->box.top &&
                           last->box.top - m.box.top <= 12;
    if (!continues) flush();
    run += m.text;
    ++pieces;
    last = &m;
  }
  flush();
  return out;
}

// The colours of the marks of a kind inside the plot, black and white left out.
std::vector<uint32_t> plotColours(const std::vector<Mark>& marks, char kind) {
  std::vector<uint32_t> out;
  for (const Mark& m : marks)
    if (m.kind == kind && m.inPlot && m.colour != 0 && m.colour != 0xFFFFFF &&
        std::find(out.begin(), out.end(), m.colour) == out.end())
      out.push_back(m.colour);
  return out;
}

class ScatterFamily : public DrawnMarks {
 protected:
  testing::CreatedWorkfile book_{"u 12"};
};

// Each graph of the scatter family draws one symbol per observation of
// each plotted pair and no joining segment inside its plot areas.
TEST_F(ScatterFamily, DrawsSymbolsAndNoJoiningLines) {
  for (const char* line : {"series x = @obsnum", "series y = @mod(3*x, 5)", "series z = @mod(7*x, 11)",
                           "group gg x y z"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  struct Case {
    const char* command;
    const char* name;
    int32_t symbols;
    int32_t joins;
  } cases[] = {
      {"scat(n=g1) x y", "g1", 12, 0},
      {"scat(n=g2) x y z", "g2", 24, 0},
      {"freeze(g3) gg.scat", "g3", 24, 0},
      // 3 x 3 panes, each pair of its 12 observations, the diagonal too.
      {"freeze(g4) gg.scatmat", "g4", 108, 0},
      // Lines are what XYLINE and XYPAIR draw: 11 joins of 12 points.
      {"xyline(n=g5) x y", "g5", 0, 11},
      {"xypair(n=g6) x y", "g6", 0, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::vector<Mark> marks = marksOf({c.command}, c.name);
    EXPECT_EQ(countOf(marks, 'S', true), c.symbols);
    EXPECT_EQ(longSegments(marks), c.joins);
  }
}

// The fitted-line scatter draws its points as symbols and its line as
// segments; QQPLOT's points are symbols beside its reference line.
TEST_F(ScatterFamily, FitLayersKeepTheirPointsAsSymbols) {
  for (const char* line : {"series x = @obsnum", "series y = 2 + 0.5 * x + @mod(x, 3)"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  struct Case {
    const char* command;
    const char* name;
  } cases[] = {{"scat(n=f1) x y @ linefit", "f1"}, {"qqplot(n=f2) y", "f2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::vector<Mark> marks = marksOf({c.command}, c.name);
    EXPECT_EQ(countOf(marks, 'S', true), 12);
    // The fitted or reference line is drawn in short steps across the
    // plot; no long segment joins the points.
    EXPECT_EQ(longSegments(marks), 0);
    int32_t left = 1 << 30;
    int32_t right = -1;
    for (const Mark& m : marks) {
      if (m.kind != 'L' || !m.inPlot) continue;
      left = std::min(left, m.box.left);
      right = std::max(right, m.box.right);
    }
    EXPECT_GT(right - left, 200);
  }
}

// A legend key shows the element it stands for: the histogram's key is a
// box of the bars' fill, a density's and a fitted line's key a line of the
// curve's colour.
TEST_F(ScatterFamily, LegendKeysShowTheirElements) {
  for (const char* line : {"series x = @obsnum", "series y = 2 + 0.5 * x + @mod(x, 3)"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  struct Case {
    const char* command;
    const char* name;
    const char* text;
    char kind;
  } cases[] = {{"distplot(n=d1) y @ hist", "d1", "Histogram", 'F'},
               {"distplot(n=d2) y @ hist kernel", "d2", "Histogram", 'F'},
               {"distplot(n=d3) y @ kernel hist", "d3", "Kernel", 'L'},
               {"distplot(n=d4) y @ theory hist", "d4", "Histogram", 'F'},
               {"scat(n=d5) x y @ linefit", "d5", "Y=", 'L'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::vector<Mark> marks = marksOf({c.command}, c.name);
    const Mark* key = keyBefore(marks, c.text);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->kind, c.kind);
    EXPECT_FALSE(key->inPlot);
    const std::vector<uint32_t> drawn = plotColours(marks, c.kind);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), key->colour), drawn.end()) << std::hex << key->colour;
  }
}

// A density graph has one value-axis title, "Density"; the curves' texts
// stay in the legend and never become a second title over it.
TEST_F(ScatterFamily, DensityGraphsHaveOneValueAxisTitle) {
  ASSERT_EQ(testing::runCommandLine("series y = 2 + 0.5 * @obsnum + @mod(@obsnum, 3)"), 0);
  for (const char* command : {"distplot(n=k1) y @ kernel", "distplot(n=k2) y @ hist kernel", "distplot(n=k3) y @ theory"}) {
    SCOPED_TRACE(command);
    const std::string name = std::string(command).substr(11, 2);
    const std::vector<Mark> marks = marksOf({command}, name.c_str());
    EXPECT_EQ(uprightTexts(marks), std::vector<std::string>{"Density"});
  }
  // The kernel's text is its legend entry, after a line key.
  const std::vector<Mark> marks = marksOf({}, "k1");
  const Mark* key = keyBefore(marks, "Kernel");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->kind, 'L');
}

class PanelMarks : public DrawnMarks {
 protected:
  testing::CreatedWorkfile book_{"a 1990 1994 4"};
};

// On a panel page every cross-section of a combined scatter is drawn as
// symbols; the mean and median bar graphs draw bars, one per period.
TEST_F(PanelMarks, SectionsAsSymbolsAndStatisticsAsBars) {
  for (const char* line : {"series x = @mod(7 * (@obsnum - 1) + 3, 11)", "series y = x + @mod(@obsnum, 3)"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  const std::vector<Mark> scatter = marksOf({"scat(n=s1, panel=c) x y"}, "s1");
  EXPECT_EQ(longSegments(scatter), 0);
  EXPECT_GE(countOf(scatter, 'S', true), 5);

  for (const char* command : {"bar(n=b1, panel=mean) x", "bar(n=b2, panel=med25) x"}) {
    SCOPED_TRACE(command);
    const std::string name = std::string(command).substr(6, 2);
    const std::vector<Mark> marks = marksOf({command}, name.c_str());
    // Each bar is its fill and its black edge.
    const auto bars = std::count_if(marks.begin(), marks.end(), [](const Mark& m) {
      return m.kind == 'F' && m.inPlot && m.colour != 0 && m.colour != 0xFFFFFF;
    });
    EXPECT_EQ(bars, 5);
    EXPECT_EQ(longSegments(marks), 0);
  }
}

class BarBase : public DrawnMarks {
 protected:
  testing::CreatedWorkfile book_{"a 1990 1994"};
};

// Bars rise from zero: the automatic value axis of a bar graph reaches 0,
// every bar's edge at the base lies on the pixel of 0, and a range the user
// gives is kept (its bars then rise from the plot's edge).
TEST_F(BarBase, BarsRiseFromZero) {
  ASSERT_EQ(testing::runCommandLine("series up = @mod(3*@obsnum, 5) + 3"), 0);
  ASSERT_EQ(testing::runCommandLine("series down = -up"), 0);
  struct Case {
    const char* commands[2];
    const char* name;
    double low;
    double high;
  } cases[] = {{{"bar(n=b1) up", ""}, "b1", 0, 8},
               // The value margin above the data rounds up to a whole unit.
               {{"bar(n=b2) down", ""}, "b2", -8, 1},
               {{"bar(n=b3) up", "do b3.scale(l) range(2, 8)"}, "b3", 2, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* line : c.commands)
      if (*line != 0) {
        ASSERT_EQ(testing::runCommandLine(line), 0) << line;
      }
    const std::vector<Mark> marks = marksOf({}, c.name);
    vstring upper(c.name);
    upper.upperCaseAll();
    auto* live = dynamic_cast<LiveGraph*>(activePage()->findObjectOfType(upper, 0, true));
    ASSERT_NE(live, nullptr);
    const AxisScale* range = live->graph()->axisRecord(0)->range.get();
    ASSERT_NE(range, nullptr);
    EXPECT_DOUBLE_EQ(range->lowEnd, c.low);
    EXPECT_DOUBLE_EQ(range->highEnd, c.high);
    // The five bars share their base edge: the bottom for rising bars, the
    // top for falling ones.
    std::vector<int32_t> bases;
    for (const Mark& m : marks)
      if (m.kind == 'F' && m.inPlot && m.colour != 0 && m.colour != 0xFFFFFF)
        bases.push_back(c.low < 0 ? m.box.top : m.box.bottom);
    ASSERT_EQ(bases.size(), 5u);
    EXPECT_EQ(std::count(bases.begin(), bases.end(), bases.front()), 5);
  }
}

}  // namespace
}  // namespace tamrix
