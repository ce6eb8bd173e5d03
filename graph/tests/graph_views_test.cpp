/*
 * Builds graph views of series and groups on a ten-year annual page and checks what comes out:
 * layers, elements, members, titles, tips, attribute words and error codes. Most cases go through
 * the fixture's view(), which runs a view code with option words and hands back an owned graph or
 * null. One case probes rendered pixels, and another runs a rebuild on a second thread against an
 * open draw record. The panel word table needs no page and stands outside the fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "graph/build/graph_views.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/model/graph_draw_record.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/gr_text_object.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// The page book_ exists before SetUp runs, so the commands have somewhere to put their objects.
// Over 1990 to 1999 x runs 0 to 9, y 0 to 81 and z 0 to -9; the expected numbers below rest on
// these values.
class GraphViews : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
    ASSERT_EQ(testing::runCommandLine("series y = x ^ 2"), 0);
    ASSERT_EQ(testing::runCommandLine("series z = -x"), 0);
    ASSERT_EQ(testing::runCommandLine("group g x y z"), 0);
  }
  // Names are looked up in upper case, so tests may write them in lower case. The result is
  // dereferenced at once, so the name must exist on the page.
  nobject& object(const char* name) {
    vstring upper(name);
    upper.upperCaseAll();
    return *book_->findObjectOfType(upper, 0, true);
  }

  std::unique_ptr<Graph> view(const char* name, int32_t code, std::vector<std::string> opts = {}) {
    std::vector<vstring> options;
    for (const std::string& o : opts) options.emplace_back(o.c_str());
    // The call can change the code it is given, so it gets a local variable; after a graph is made
    // it must read 52.
    int32_t viewCode = code;
    std::unique_ptr<Graph> g(runObjectGraphView(object(name), viewCode, options, vstring()));
    if (g) {
      EXPECT_EQ(viewCode, 52);
    }
    return g;
  }

  testing::CreatedWorkfile book_{"a 1990 1999"};
};

using testing::membersOf;
using testing::titlesOf;

TEST_F(GraphViews, ASeriesLineHasItsNameAsTitleAndNoLegend) {
  const std::unique_ptr<Graph> g = view("x", 70);
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->isMultiple());
  ASSERT_EQ(g->layerCount(), 1);
  EXPECT_EQ(g->layer(0)->obsCount, 10);
  EXPECT_EQ(g->layer(0)->element(0)->maximum(), 9);
  EXPECT_EQ(titlesOf(*g), std::vector<std::string>{"X"});
  EXPECT_EQ(g->attributes()->legendFlags & 1, 0);
}

TEST_F(GraphViews, GroupArrangements) {
  struct Case {
    const char* what;
    int32_t code;
    std::vector<std::string> options;
    size_t members;
    int32_t elementsPerMember;
  };
  // With three series the full matrix has 3 x 3 = 9 members and the lower triangle, without its
  // diagonal, 3 x 2 / 2 = 3.
  const Case cases[] = {
      {"LINE: one graph of three series", 70, {}, 0, 3},
      {"LINE M: a member a series", 70, {"M"}, 3, 1},
      {"SCAT: the first series against each other one in one graph", 77, {}, 0, 3},
      {"SCAT M: a member per pair with the first", 77, {"M"}, 2, 2},
      {"SCATMAT: the full matrix", 87, {}, 9, 2},
      {"SCATMAT L: the lower triangle", 87, {"L"}, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<Graph> g = view("g", c.code, c.options);
    ASSERT_NE(g, nullptr);
    const std::vector<Graph*> m = membersOf(*g);
    EXPECT_EQ(m.size(), c.members);
    // Zero members means the graph itself holds the elements, so its own layer is counted instead.
    if (c.members == 0) {
      ASSERT_EQ(g->layerCount(), 1);
      EXPECT_EQ(g->layer(0)->elementCount, c.elementsPerMember);
    }
    for (Graph* member : m) {
      ASSERT_EQ(member->layerCount(), 1);
      EXPECT_EQ(member->layer(0)->elementCount, c.elementsPerMember);
    }
  }
  // The members of LINE M are titled by their series.
  const std::unique_ptr<Graph> g = view("g", 70, {"M"});
  EXPECT_EQ(titlesOf(*membersOf(*g)[2]), std::vector<std::string>{"Z"});
}

TEST_F(GraphViews, AnEmptySampleMakesNoGraph) {
  // x never exceeds 9, so this condition leaves no observation.
  book_.smpl("if x > 100");
  EXPECT_EQ(view("x", 70), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNoObservationsInSample);
}

TEST_F(GraphViews, TheSampleLimitsTheObservations) {
  book_.smpl("1995 1999");
  const std::unique_ptr<Graph> g = view("y", 71);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->layer(0)->obsCount, 5);
  // In 1995 x is 5, so y starts at 25; 1999 gives 9 squared, 81.
  EXPECT_EQ(g->layer(0)->element(0)->minimum(), 25);
  EXPECT_EQ(g->layer(0)->element(0)->maximum(), 81);
  // Drawers read the layer's observations by their place in its sample:
  // 1995 is the first, though the page starts five years earlier.
  GrSeries& e = *g->layer(0)->element(0);
  EXPECT_NEAR(e.valueAt(0), 25, 1e-3);
  EXPECT_NEAR(e.valueAt(4), 81, 1e-3);
  // Five observations fill places 0 to 4; the first place past them reads as NA.
  EXPECT_TRUE(isNA(e.valueAt(5)));
  // Its tips name the dates of those places.
  EXPECT_EQ(std::string(g->layer(0)->pointTipText(0, -1, -1).view()), "1995");
  EXPECT_EQ(std::string(g->layer(0)->pointTipText(4, -1, -1).view()), "1999");
}

TEST_F(GraphViews, ALineEndsWhereTheSampleSkipsObservationsUnlessItConnects) {
  book_.smpl("if x <> 4");  // 1994 left out
  for (const bool connect : {false, true}) {
    SCOPED_TRACE(connect);
    const std::unique_ptr<Graph> g = view("y", 70);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->layer(0)->obsCount, 9);
    if (connect) g->attributes()->missingValueMode |= 0x02;
    // The plot rectangle and axis layout are read after rendering, so that they match the pixels
    // probed.
    const auto surface = testing::renderGraph(*g, 600, 400);
    const GrRect& p = g->plotRect;
    const ObsAxisLayout& axis = g->obsAxis;
    // Whether anything is drawn about the middle of the join of places j
    // and j + 1 (1993 and 1995 are places 3 and 4).
    auto drawnBetween = [&](int32_t j) {
      // Place 3 gives firstOffset plus 3.5 distances, halfway between 1993 and 1995.
      const double x = p.left + axis.firstOffset + (j + 0.5) * axis.distance;
      const double y = (g->layer(0)->pixelAt(0, j) + g->layer(0)->pixelAt(0, j + 1)) / 2.0;
      // The background colour comes from the same column just under the plot's top edge, far above
      // the curve at these joins. The mask drops the top byte, leaving only colour to compare.
      const uint32_t fill = surface->pixel(static_cast<int32_t>(x), p.top + 2) & 0xFFFFFF;
      // The window of 3 by 5 pixels allows for the coordinates being cut to whole pixels.
      for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -2; dy <= 2; ++dy)
          if ((surface->pixel(static_cast<int32_t>(x) + dx, static_cast<int32_t>(y) + dy) & 0xFFFFFF) != fill)
            return true;
      return false;
    };
    // The joins on either side of the gap link consecutive years and must be drawn in both modes;
    // they show that the probe does find a line.
    EXPECT_TRUE(drawnBetween(2));
    EXPECT_EQ(drawnBetween(3), connect);
    EXPECT_TRUE(drawnBetween(4));
  }
}

TEST_F(GraphViews, RebuildsFollowTheDataAndTheAttributeSet) {
  std::unique_ptr<Graph> g = view("x", 70);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(testing::runCommandLine("series x = 2 * @trend"), 0);
  ASSERT_TRUE(g->rebuildFromSource());
  EXPECT_EQ(g->layer(0)->element(0)->maximum(), 18);
  EXPECT_EQ(g->source, &object("x"));

  // Changing a clone leaves the graph's own set alone until applyAttributeSet is called.
  auto bars = g->attributes()->clone();
  bars->setTypeWords(0x20, 0, 0);
  ASSERT_TRUE(g->applyAttributeSet(*bars));
  EXPECT_EQ(g->typeWords(0).type, 0x20u);
  auto* kept = dynamic_cast<GrAttributes*>(object("x").graphAttributes());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->types[0].type, 0x20u) << "the object keeps the new set";

  // A frozen graph has no source to rebuild from.
  g->source = nullptr;
  EXPECT_FALSE(g->rebuildFromSource());
}

TEST_F(GraphViews, ARebuildWaitsForTheDrawingToEnd) {
  std::unique_ptr<Graph> g = view("y", 70);
  ASSERT_NE(g, nullptr);
  auto* record = new GraphDrawRecord();
  g->setDrawRecord(record);
  // Drawing must begin before the thread starts, or the rebuild could run through with nothing to
  // wait for.
  record->beginDrawing();
  std::atomic<bool> done{false};
  std::thread rebuild([&] {
    (void)g->rebuildFromSource();
    done = true;
  });
  // The rebuild asks the drawing to stop and then waits for it.
  while (!record->abortRequested()) std::this_thread::yield();
  // The drawing is still open here, so the rebuild cannot have finished; only endDrawing lets it
  // go on.
  EXPECT_FALSE(done.load());
  record->endDrawing();
  rebuild.join();
  EXPECT_TRUE(done.load());
  EXPECT_EQ(g->layer(0)->element(0)->maximum(), 81);
  // The record is given up through release, not delete, and only after the other thread has been
  // joined.
  record->release();
}

TEST(PanelOption, WordsGiveModeAndBand) {
  struct Case {
    const char* word;
    int32_t mode;
    int32_t band;
  };
  const Case cases[] = {{"STACK", 0, 0},   {"I", 1, 0},       {"COMBINE", 2, 0}, {"MEAN2SD", 3, 2},
                        {"MEDIAN", 4, 0},  {"MED005", 4, 5},  {"MEDMXMN", 4, 6}, {"MED25", 4, 1},
                        {"", 9, 9},        {"MEAN4SD", 9, 9}, {"median", 9, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // The 9 lies outside the modes and bands of the known words, so a 9 left over shows that an
    // unknown word wrote neither value. Lower case "median" counts as unknown.
    int32_t mode = 9;
    int32_t band = 9;
    panelOptionOf(vstring(c.word), mode, band);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(band, c.band);
  }
}

TEST_F(GraphViews, AxisWordsAndTheLayoutSignature) {
  const vstring dual[] = {vstring("D")};
  std::unique_ptr<Graph> g(makeObjectGraph(object("g"), 0x10, 0, dual));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->attributes()->lineStyle(0, false)->requestedAxis, 0);
  EXPECT_EQ(g->attributes()->lineStyle(2, false)->requestedAxis, 1);
  // The signature fits 100 times the layers plus the elements: 100 + 3 here, and 300 + 3 when
  // three members are counted together below.
  EXPECT_EQ(g->attributes()->layoutSignature, 103) << "one layer of three elements";
  EXPECT_EQ(g->attributes()->layoutCode, 0x100) << "the panel word off a panel page";

  const vstring normalised[] = {vstring("N")};
  g.reset(makeObjectGraph(object("g"), 0x10, 0x10, normalised));
  ASSERT_NE(g, nullptr);
  // Three members of one layer and one element each.
  EXPECT_EQ(g->attributes()->layoutSignature, 303);
  EXPECT_EQ(g->attributes()->layoutCode, 0x1100) << "one graph per series";
  // The cursor carries the position from call to call; it starts at null, and a null result ends
  // the walk.
  Graph* cursor = nullptr;
  for (Graph* m = g->nextMemberOf(cursor); m != nullptr; m = g->nextMemberOf(cursor))
    EXPECT_EQ(m->attributes()->axes[0].scaleKind, 3);
}

}  // namespace
}  // namespace tamrix
