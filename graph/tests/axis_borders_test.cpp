// Axis border strips: the strip rule, one strip per series in the slot of
// its axis (two on one axis nested in the order of their series), their
// frames and places after a layout, and graphs that take none.

#include "graph/model/axis_borders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graph/build/graph_views.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

TEST(AxisBorders, StripThicknessFollowsTheOwnersHeight) {
  struct Case {
    double height;
    bool box;
    int32_t hundredths;
  } cases[] = {
      {3, false, 30},  // 0.3 x (0.2 x 3 + 0.4)
      {3, true, 34},   // 0.34 x 1.0
      {5, false, 42},  // 0.3 x 1.4
      {1, false, 18},  // 0.3 x 0.6
  };
  for (const Case& c : cases) EXPECT_EQ(borderStripHundredths(c.height, c.box), c.hundredths) << c.height;
}

class AxisBorderGraphs : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    for (const char* line : {"series x = @sin(@obsnum) + @obsnum / 10", "series y = @cos(@obsnum) + x",
                             "series z = x * x", "group g3 x y z"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  std::unique_ptr<Graph> view(int32_t code, const char* option) {
    nobject& object = *book_->findObjectOfType(vstring("G3"), 0, true);
    std::vector<vstring> options;
    if (option != nullptr) options.emplace_back(option);
    int32_t viewCode = code;
    return std::unique_ptr<Graph>(runObjectGraphView(object, viewCode, options, vstring()));
  }
  testing::CreatedWorkfile book_{"u 40"};
};

Graph* graphIn(const Graph& g, int32_t slot) {
  GraphObject* c = slot < g.childCount() ? g.childAt(slot) : nullptr;
  return c != nullptr ? c->asGraph() : nullptr;
}

TEST_F(AxisBorderGraphs, EachSeriesGetsAStripBesideItsAxis) {
  std::unique_ptr<Graph> g = view(77, "ab=hist");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(g->memberIndex, -2);
  EXPECT_EQ(g->typeWords(0).subKind & 0x300000, 0x200000u);
  Graph* bottom = graphIn(*g, 2);
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->memberIndex, 0) << "X is drawn against the bottom axis";
  // The two Y series share the left slot: the later one in front, the
  // earlier nested in the same slot of it.
  Graph* left = graphIn(*g, 0);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->memberIndex, 2);
  Graph* nested = graphIn(*left, 0);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->memberIndex, 1);
  EXPECT_EQ(bottom->drawFlags, 2);

  // After a layout: strips 0.3 inch thick for the 3-inch frame (a scatter
  // of automatic size is square), as long as the frame along their axis,
  // t = 8 x trunc(72 x 1.0) units away.
  int32_t w = 0;
  int32_t h = 0;
  g->extentWithPaintDC(w, h);
  const GrAttributes* b = bottom->attributes();
  EXPECT_EQ(b->frameHeight, 30);
  EXPECT_EQ(b->frameWidth, 300);
  EXPECT_EQ(bottom->y, 576 + g->height);
  EXPECT_EQ(bottom->x, 0);
  EXPECT_EQ(left->attributes()->frameWidth, 30);
  EXPECT_EQ(left->attributes()->frameHeight, 300);
  EXPECT_EQ(left->x, -576 - 30 * 72);
  EXPECT_EQ(nested->x, -576 - 30 * 72) << "placed beside the strip that holds it";
  EXPECT_GT(h, g->height + 576 + 30 * 72) << "the extent takes in the strips";
}

// A copy lays its strips out beside itself after the original has gone.
TEST_F(AxisBorderGraphs, ACopyKeepsItsStripsWithoutTheOriginal) {
  std::unique_ptr<Graph> g = view(77, "ab=kernel");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  std::unique_ptr<Graph> copy(static_cast<Graph*>(g->cloneInto(nullptr)));
  g.reset();
  Graph* bottom = graphIn(*copy, 2);
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->styleOwner(), copy.get());
  int32_t w = 0;
  int32_t h = 0;
  copy->extentWithPaintDC(w, h);
  EXPECT_EQ(bottom->y, 576 + copy->height);
  EXPECT_EQ(bottom->attributes()->frameHeight, 30);
}

TEST_F(AxisBorderGraphs, HighLowAndPlainBoxesTakeNone) {
  std::unique_ptr<Graph> g = view(74, nullptr);
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  auto* source = dynamic_cast<vmatrix*>(book_->findObjectOfType(vstring("G3"), 0, true));
  ASSERT_NE(source, nullptr);
  g->addAxisBorders(0, 0x200000, *source, nullptr, 0);
  EXPECT_EQ(g->memberIndex, -1);
  for (int32_t i = 0; i < g->childCount(); ++i) EXPECT_EQ(graphIn(*g, i), nullptr) << i;
  // Box borders on a line graph: one box per series, all on the left.
  g = view(70, "ab=boxplot");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  Graph* left = graphIn(*g, 0);
  ASSERT_NE(left, nullptr);
  EXPECT_TRUE(left->isBoxPlot());
  EXPECT_EQ(left->memberIndex, 2);
  EXPECT_EQ(graphIn(*g, 2), nullptr);
}

}  // namespace
}  // namespace tamrix
