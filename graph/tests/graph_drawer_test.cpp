// The drawing thread of a graph window: a drawing on its own thread gives
// the same picture as one drawn in place, stops (twice), waits while a
// program runs, copies its progress at most every 0.05 s, and the
// pictures' byte budget. Hover tips: the radius and the count of points
// that coincide.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "graph/device/canvas_backend.h"
#include "graph/device/draw_context.h"
#include "graph/device/graph_bitmap.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_draw_record.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/output/graph_drawer.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"
#include "runtime/program_state.h"

namespace tamrix {
namespace {

using Clock = std::chrono::steady_clock;

// Hears the drawing thread and lets the test wait for the end.
class Listener final : public GraphDrawListener {
 public:
  void drawingProgress(std::unique_ptr<draw::ImageSurface> /*picture*/) override {
    const std::lock_guard<std::mutex> lock(mutex);
    progressTimes.push_back(Clock::now());
  }
  void drawingFinished(std::shared_ptr<TXBitmap> picture, bool wasAborted) override {
    const std::lock_guard<std::mutex> lock(mutex);
    finished = std::move(picture);
    aborted = wasAborted;
    ++ends;
    done.notify_all();
  }
  bool waitEnd(int32_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return done.wait_for(lock, std::chrono::seconds(60), [&] { return ends >= count; });
  }

  std::mutex mutex;
  std::condition_variable done;
  std::vector<Clock::time_point> progressTimes;
  std::shared_ptr<TXBitmap> finished;
  bool aborted = false;
  int32_t ends = 0;
};

// A line graph long enough that drawing it takes a while.
std::unique_ptr<Graph> longLineGraph(int32_t n) {
  auto g = std::make_unique<Graph>(grtype::kLine, 0, nullptr, nullptr);
  std::vector<double> ys(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) ys[static_cast<size_t>(i)] = std::sin(i * 0.01) + 0.001 * (i % 97);
  testing::addDataLayer(*g, grtype::kLine, {ys});
  g->countLayerElements();
  g->attachStyles();
  testing::plainLooks(*g);
  return g;
}

// The graph drawn for the screen on this thread.
std::unique_ptr<draw::ImageSurface> drawnInPlace(Graph& g, int32_t w, int32_t h) {
  auto surface = std::make_unique<draw::ImageSurface>(w, h);
  draw::Canvas canvas(*surface);
  canvas.fillRect(draw::Box{0, 0, double(w), double(h)}, draw::Rgb{255, 255, 255});
  CanvasBackend backend(canvas, Graph::screenPixelsPerInch());
  DrawContext& dc = *g.drawContext();
  dc.setKind(DrawContextKind::Screen);
  dc.attach(&backend, w, h);
  dc.setDrawingRect(DeviceRect{0, 0, w, h});
  g.refreshTopGraph();
  g.drawObject();
  dc.detach();
  return surface;
}

TEST(GraphDrawer, ThreadDrawsTheSamePictureAsADrawingInPlace) {
  auto g = testing::datedLineGraph();
  const auto inPlace = drawnInPlace(*g, 480, 320);
  g->refreshTopGraph();
  Listener heard;
  GraphDrawer drawer(*g, heard);
  ASSERT_TRUE(drawer.start(std::make_shared<TXBitmap>(480, 320)));
  ASSERT_TRUE(heard.waitEnd(1));
  EXPECT_FALSE(heard.aborted);
  ASSERT_NE(heard.finished, nullptr);
  EXPECT_TRUE(heard.finished->hasContent());
  // Every pixel agrees with the picture drawn on this thread.
  const draw::ImageSurface& drawn = heard.finished->surface();
  int32_t differing = 0;
  for (int32_t y = 0; y < 320; ++y) {
    for (int32_t x = 0; x < 480; ++x) differing += drawn.pixel(x, y) != inPlace->pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  // The background and the first series' blue are there.
  EXPECT_EQ(drawn.pixel(2, 2) & 0xFFFFFF, 0xE0E0E0u);
  bool blue = false;
  for (int32_t y = 0; y < 320 && !blue; ++y) {
    for (int32_t x = 0; x < 480 && !blue; ++x) blue = (drawn.pixel(x, y) & 0xFFFFFF) == 0x0000CC;
  }
  EXPECT_TRUE(blue);
  drawer.record().waitUntilIdle();
  EXPECT_FALSE(drawer.isBusy());
}

TEST(GraphDrawer, StopEndsTheDrawingAndASecondStopReturnsAtOnce) {
  auto g = longLineGraph(400000);
  Listener heard;
  GraphDrawer drawer(*g, heard);
  ASSERT_TRUE(drawer.start(std::make_shared<TXBitmap>(600, 400)));
  // A second drawing cannot start while one runs.
  EXPECT_FALSE(drawer.start(std::make_shared<TXBitmap>(600, 400)));
  EXPECT_TRUE(drawer.stop());
  EXPECT_FALSE(drawer.isBusy());
  EXPECT_TRUE(drawer.lastAborted());
  const auto before = Clock::now();
  EXPECT_FALSE(drawer.stop());
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(5));
  ASSERT_TRUE(heard.waitEnd(1));
  EXPECT_TRUE(heard.aborted);
  // The record is free for the next drawing, which runs to its end.
  EXPECT_FALSE(drawer.record().abortRequested());
}

TEST(GraphDrawer, GraphAbortAndRebuildWaitsOnTheRecord) {
  auto g = longLineGraph(400000);
  Listener heard;
  GraphDrawer drawer(*g, heard);
  ASSERT_TRUE(drawer.start(std::make_shared<TXBitmap>(600, 400)));
  EXPECT_EQ(g->activeDrawThread(), &drawer.record());
  // What the rebuilds do: ask the stop, then wait on the record.
  g->abortDrawing();
  drawer.record().waitUntilIdle();
  EXPECT_EQ(g->activeDrawThread(), nullptr);
  EXPECT_TRUE(drawer.lastAborted());
  // The stop was asked elsewhere, so the drawer's own stop has nothing to do.
  EXPECT_FALSE(drawer.stop());
}

TEST(GraphDrawer, WhileAProgramRunsStartReturnsAfterTheDrawing) {
  auto g = longLineGraph(20000);
  Listener heard;
  GraphDrawer drawer(*g, heard);
  const bool before = commandProcessorState().programRunning;
  commandProcessorState().programRunning = true;
  ASSERT_TRUE(drawer.start(std::make_shared<TXBitmap>(300, 200)));
  commandProcessorState().programRunning = before;
  EXPECT_FALSE(drawer.isBusy());
  const std::lock_guard<std::mutex> lock(heard.mutex);
  EXPECT_EQ(heard.ends, 1);
  EXPECT_FALSE(heard.aborted);
}

TEST(GraphDrawer, ProgressCopiesComeAtMostEveryFiftyMilliseconds) {
  auto g = longLineGraph(600000);
  Listener heard;
  GraphDrawer drawer(*g, heard);
  ASSERT_TRUE(drawer.start(std::make_shared<TXBitmap>(600, 400)));
  ASSERT_TRUE(heard.waitEnd(1));
  const std::lock_guard<std::mutex> lock(heard.mutex);
  ASSERT_GE(heard.progressTimes.size(), 1u) << "the drawing was too short to copy progress";
  for (size_t i = 1; i < heard.progressTimes.size(); ++i) {
    EXPECT_GT(heard.progressTimes[i] - heard.progressTimes[i - 1], GraphDrawer::kProgressInterval);
  }
}

TEST(GraphBitmap, BytesCountTowardsTheBudget) {
  const int64_t base = TXBitmap::totalBytes();
  {
    TXBitmap small(100, 50);
    // 4 bytes a pixel, rows already a multiple of 4.
    EXPECT_EQ(small.byteCount(), 100 * 50 * 4);
    EXPECT_EQ(TXBitmap::totalBytes(), base + 20000);
    EXPECT_FALSE(TXBitmap::overBudget());
    // 2,000 x 2,600 pixels take 20,800,000 bytes: over 20,000,000.
    TXBitmap large(2000, 2600);
    EXPECT_TRUE(TXBitmap::overBudget());
  }
  EXPECT_EQ(TXBitmap::totalBytes(), base);
}

// An XY layer mapped one pixel per unit, as the point queries see it, in
// a frame of the given size.
struct TipGraph {
  TipGraph(const std::vector<std::vector<double>>& columns, int32_t frameW, int32_t frameH)
      : graph(0x01, 0, nullptr, nullptr) {
    GraphLayer* layer = testing::addDataLayer(graph, grtype::kXY, columns);
    graph.countLayerElements();
    for (int32_t i = 0; i < layer->drawnCount; ++i) {
      if (GrLineStyle* st = layer->elementLineStyle(i)) st->axisCode = i == 0 ? 2 : 0;
    }
    for (int32_t axis : {0, 2}) {
      AxisScale& s = graph.axisRecord(axis)->ensureRange();
      s.factor = 1;
      s.offset = 0;
    }
    layer->prepareElements();
    graph.frameRect = GrRect{0, 0, frameW, frameH};
  }
  std::string tipAt(int32_t x, int32_t y) {
    at[0] = x;
    at[1] = y;
    return std::string(graph.hoverText(at).view());
  }
  Graph graph;
  int32_t at[2] = {0, 0};
};

TEST(HoverTips, RadiusIsEightPercentOfTheSmallerExtentAtLeastTwenty) {
  struct Case {
    int32_t w, h;
    double radius;
  };
  for (const Case c : {Case{600, 200, 20}, Case{600, 500, 40}, Case{100, 100, 20}, Case{1000, 2000, 80}}) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    EXPECT_DOUBLE_EQ(Graph::tipRadius(c.w, c.h), c.radius);
  }
  // A point 30 pixels away: outside the radius of a 600 x 200 frame, inside
  // that of a 600 x 500 one, where the point moves to it.
  TipGraph low({{100}, {100}}, 600, 200);
  EXPECT_EQ(low.tipAt(130, 100), "");
  TipGraph tall({{100}, {100}}, 600, 500);
  EXPECT_EQ(tall.tipAt(130, 100), "1  (100, 100)");
  EXPECT_EQ(tall.at[0], 100);
  EXPECT_EQ(tall.at[1], 100);
}

TEST(HoverTips, CoincidingPointsAreCounted) {
  TipGraph five({{50, 50, 50, 50, 50, 200}, {60, 60, 60, 60, 60, 10}}, 600, 500);
  EXPECT_EQ(five.tipAt(52, 61), "5 obs");
}

TEST(HitTest, ObjectsDrawnLastAndNonGraphsWinOverTheGraph) {
  auto g = testing::datedLineGraph();
  GrTextObject* first = g->addTextObjectAt("first note", 2000, 2000, 0, true, 0, true);
  GrTextObject* second = g->addTextObjectAt("second note", 2000, 2000, 0, true, 0, true);
  ASSERT_NE(second, nullptr);
  (void)testing::renderGraph(*g, 480, 320);
  int32_t ax = 0;
  int32_t ay = 0;
  second->absolutePosition(ax, ay);
  ASSERT_GT(second->width, 0);
  ASSERT_GT(second->height, 0);
  // Both texts start at the same place: the one added last is on top.
  EXPECT_EQ(g->hitTest(ax + 1, ay + 1, false), second);
  // Its far corner counts; past it the longer first text or the graph.
  EXPECT_EQ(g->hitTest(ax + second->width, ay + second->height, false), second);
  GraphObject* beyond = g->hitTest(ax + second->width + 1, ay + 1, false);
  EXPECT_TRUE(beyond == first || beyond == g.get());
  EXPECT_NE(beyond, second);
  // Outside the graph nothing is hit; with the flag no graph is either.
  EXPECT_EQ(g->hitTest(-5, -5, false), nullptr);
  EXPECT_EQ(g->hitTest(ax - 20, ay - 20, true), nullptr);
}

}  // namespace
}  // namespace tamrix
