// The histogram view built over a page: its bars hold the bin counts, taken
// again here with exact integer edges, and its text the statistics; weights
// count each observation that many times.

#include "graph/build/hist_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/views/object_tables.h"
#include "graph/axis/time_scale.h"
#include "graph/device/canvas_backend.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/gr_text_object.h"
#include "graph/tests/quiet_backend.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class HistogramView : public testing::ThreadErrorFixture {
 protected:
  series& named(const char* name) {
    return *dynamic_cast<series*>(book_->findObjectOfType(vstring(name), 0, true));
  }
  std::vector<double> bars(Graph& g) {
    std::vector<double> out;
    GraphLayer* layer = g.layer(0);
    if (layer == nullptr || layer->elementCount < 1) return out;
    GrSeries* bars = layer->element(0);
    for (int32_t k = 0; k < 40; ++k) {
      const double v = bars->valueAt(k);
      if (v != v) break;
      out.push_back(v);
    }
    return out;
  }
  std::string text(const Graph& g) {
    for (int32_t i = 0; i < g.childCount(); ++i)
      if (auto* t = dynamic_cast<GrTextObject*>(g.childAt(i))) return t->text;
    return {};
  }
  testing::CreatedWorkfile book_{"u 100"};
};

// The layer keeps its values as 16-bit codes over their range.
void expectBars(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-3) << "bin " << k;
}

TEST_F(HistogramView, BarsAndTextOfAHundredObservations) {
  ASSERT_EQ(testing::runCommandLine("series x = (@obsnum - 1) / 99"), 0);
  HistGraph g(named("X"), book_->range(), nullptr);
  ASSERT_FALSE(threadErrorPending());
  std::vector<double> want(21, 0.0);
  for (int32_t i = 0; i < 100; ++i) want[static_cast<size_t>(20 * i / 99)] += 1;
  expectBars(bars(g), want);
  const std::string t = text(g);
  EXPECT_EQ(t.rfind("Series: X\r\nSample 1 100\r\nObservations 100\r\n", 0), 0u) << t;
  EXPECT_NE(t.find("Mean      \t 0.500000"), std::string::npos) << t;
  // The text stands a quarter inch right of the frame, beside the bars.
  const GrTextObject* label = nullptr;
  for (int32_t i = 0; i < g.childCount() && label == nullptr; ++i) label = dynamic_cast<GrTextObject*>(g.childAt(i));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->x, static_cast<int32_t>(std::lround((g.frameWidthInches() + 0.25) * 7200)));
  (void)testing::renderGraph(g, 800, 400);
  EXPECT_GE(label->x, g.width);
  // Its closing line feed ends the last line and is not drawn.
  EXPECT_EQ(GrTextObject::splitLines(t).back().find('\n'), std::string::npos);
}

// Measures with the real fonts of a canvas and records where each piece
// of text is drawn.
class PlacedTexts final : public testing::QuietBackend {
 public:
  explicit PlacedTexts(CanvasBackend& real) : real_(real) {}
  struct Piece {
    int32_t x, y;
    std::string text;
  };
  std::vector<Piece> pieces;
  void selectFont(const LogFont& font) override { real_.selectFont(font); }
  DeviceTextMetrics textMetrics() override { return real_.textMetrics(); }
  int32_t textWidth(std::string_view text) override { return real_.textWidth(text); }
  void textOut(int32_t x, int32_t y, std::string_view text) override {
    pieces.push_back({x, y, std::string(text)});
  }

 private:
  CanvasBackend& real_;
};

// Every statistic's value starts in one column, whatever the width of its
// label in the face the text is drawn in: each value is the piece after a
// tab, drawn on the line of its label.
TEST_F(HistogramView, TheStatisticsValuesStandInOneColumn) {
  ASSERT_EQ(testing::runCommandLine("series x = @obsnum ^ 2 / 7"), 0);
  HistGraph g(named("X"), book_->range(), nullptr);
  ASSERT_FALSE(threadErrorPending());
  draw::ImageSurface surface(800, 400);
  draw::Canvas canvas(surface);
  CanvasBackend real(canvas, 96);
  PlacedTexts placed(real);
  DrawContext& dc = *g.drawContext();
  dc.attach(&placed, 800, 400);
  dc.setDrawingRect(DeviceRect{0, 0, 800, 400});
  g.refreshTopGraph();
  g.drawObject();
  dc.detach();
  std::map<int32_t, std::vector<const PlacedTexts::Piece*>> lines;
  for (const auto& p : placed.pieces) lines[p.y].push_back(&p);
  std::set<int32_t> valueColumns;
  int32_t labelled = 0;
  for (const auto& [y, pieces] : lines) {
    if (pieces.size() != 2) continue;
    const std::string label = pieces[0]->text;
    for (const char* name : {"Mean", "Median", "Maximum", "Minimum", "Std. Dev.", "Skewness", "Kurtosis",
                             "Jarque-Bera", "Probability"}) {
      if (label.rfind(name, 0) != 0) continue;
      ++labelled;
      valueColumns.insert(pieces[1]->x);
      EXPECT_GT(pieces[1]->x, pieces[0]->x + real.textWidth(label) - 1) << label << " runs into its value";
    }
  }
  EXPECT_EQ(labelled, 9);
  EXPECT_EQ(valueColumns.size(), 1u) << "the values start at " << valueColumns.size() << " places";
}

TEST_F(HistogramView, TheBottomAxisShowsTheBinEdges) {
  ASSERT_EQ(testing::runCommandLine("series x = (@obsnum - 1) / 99"), 0);
  HistGraph g(named("X"), book_->range(), nullptr);
  ASSERT_FALSE(threadErrorPending());
  // Bins of 0.05 from 0: the scale starts at the first edge and ticks the
  // edge after the last bin too.
  auto* scale = dynamic_cast<UserScaleObject*>(g.childAt(4));
  ASSERT_NE(scale, nullptr);
  EXPECT_DOUBLE_EQ(scale->startValue(), 0);
  EXPECT_DOUBLE_EQ(scale->step(), 0.05);
  EXPECT_EQ(scale->observationOffset(), 1);
  auto labelPixels = [&](Graph& graph) {
    const auto s = testing::renderGraph(graph, 560, 400);
    // Dark pixels in the band under the frame, where the labels stand.
    int32_t n = 0;
    for (int32_t y = graph.frameRect.bottom + 8; y < graph.frameRect.bottom + 30 && y < s->height(); ++y)
      for (int32_t x = graph.plotRect.left; x < graph.plotRect.right; ++x) {
        const uint8_t* px = s->data() + static_cast<size_t>(y) * static_cast<size_t>(s->stride()) + 4 * x;
        n += px[0] < 100 && px[1] < 100 && px[2] < 100 ? 1 : 0;
      }
    return n;
  };
  EXPECT_GT(labelPixels(g), 50);
  const double k = scale->labelInterval() / scale->step();
  EXPECT_NEAR(k, std::round(k), 1e-9) << "labels fall on bin edges";
  EXPECT_GE(k, 1);
  (void)g.setAxisLabelsShown(2, false);
  EXPECT_EQ(labelPixels(g), 0);
}

TEST_F(HistogramView, WeightsCountEachObservation) {
  ASSERT_EQ(testing::runCommandLine("smpl 1 4"), 0);
  ASSERT_EQ(testing::runCommandLine("series v = @obsnum"), 0);
  ASSERT_EQ(testing::runCommandLine("series w = 5 - @obsnum"), 0);
  ASSERT_EQ(testing::runCommandLine("group gw w"), 0);
  auto* weights = dynamic_cast<vmatrix*>(book_->findObjectOfType(vstring("GW"), 0, true));
  ASSERT_NE(weights, nullptr);
  HistGraph g(named("V"), *dynamic_cast<const vsample*>(book_->currentSample()), weights);
  ASSERT_FALSE(threadErrorPending());
  // N = 10: m0 = 8, t = 8; A = 8 gives width 0.5 from 1 to 4, seven bins.
  expectBars(bars(g), {4, 0, 3, 0, 2, 0, 1});
  EXPECT_NE(text(g).find("Observations 10\r\n"), std::string::npos) << text(g);
}

TEST_F(HistogramView, TooFewObservationsAndNoSpread) {
  ASSERT_EQ(testing::runCommandLine("series k = 2"), 0);
  ASSERT_EQ(testing::runCommandLine("series one = @recode(@obsnum = 7, 1, na)"), 0);
  struct Case {
    const char* name;
    int32_t error;
  };
  for (const Case& c : {Case{"K", 74}, Case{"ONE", 29}}) {
    SCOPED_TRACE(c.name);
    HistGraph g(named(c.name), book_->range(), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_EQ(g.layerCount(), 0);
    threadErrorClear();
    // Shown in the series' window, the refused histogram gives way to the
    // spreadsheet.
    viewObject* shown = named(c.name).showView(3, false);
    EXPECT_NE(dynamic_cast<SeriesSpreadSheet*>(shown), nullptr);
    delete shown;
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix
