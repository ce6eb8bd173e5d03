#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/objects/gr_text_object.h"
#include "graph/tests/graph_fixtures.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A multiple graph of n members, each with a frame of w x h inches.
std::unique_ptr<Graph> multipleOf(int32_t n, double w, double h, int16_t block = 1) {
  auto top = std::make_unique<Graph>(0, 0x10, nullptr, nullptr);
  top->blockSize = block;
  for (int32_t i = 0; i < n; ++i) {
    auto* m = new Graph(0x10, 0, top.get(), nullptr);
    m->setFrameSize(w, h);
    top->addChild(m);
  }
  return top;
}

std::vector<Graph*> slotGraphsOf(Graph& g) {
  std::vector<Graph*> out;
  for (int32_t i = 0; i < g.childCount(); ++i)
    if (GraphObject* c = g.childAt(i)) out.push_back(c->asGraph());
  return out;
}

TEST(MultipleLayout, AutomaticColumnCounts) {
  struct Case {
    int32_t members;
    double width;
    double height;
    int16_t block;
    int32_t columns;
  };
  const Case cases[] = {
      {4, 5, 3, 1, 2},     // wide (r = 1.67): c = 1
      {10, 3, 3, 1, 4},    // r = 1: c = trunc(sqrt(9)) = 3
      {5, 1.5, 5, 1, 3},   // tall (r = 0.3): c = 2
      {12, 2, 4, 2, 4},    // d = 5, m = 4 and M = 6 both divide 12; 5 x 4 is not below 4 x 5
      {18, 3, 3, 2, 6},    // d = 5: 18 is a multiple of 6 only, and 18 < 20
      {8, 2, 4, 6, 3},     // d = 4 with block 6: 5 does not divide 6, 3 does
      {3, 5, 3, 1, 1},     // three wide members stack
      {2, 2, 4, 1, 2},     // c = n - 1
      {12, 3, 3, 12, 4},   // d = 4 divides the block: d stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.members << " members " << c.width << "x" << c.height << " block " << c.block);
    auto g = multipleOf(c.members, c.width, c.height, c.block);
    EXPECT_EQ(g->autoColumns(), c.columns);
    EXPECT_EQ(g->columns, c.columns);
  }
}

TEST(MultipleLayout, PlacementInRowsAndBlocksWithClampedSpacing) {
  auto g = multipleOf(5, 3, 2);
  g->alignMemberGraphs(2, -2000, 10);
  EXPECT_EQ(g->hSpace, -1000);
  EXPECT_EQ(g->vSpace, 10);
  EXPECT_EQ(g->columns, 2);
  const std::vector<Graph*> m = slotGraphsOf(*g);
  // Frame 3 x 2 inches scaled by the member factor, plus the frame line
  // on the sides the default frame style draws (all four).
  const int32_t w = m[1]->x;
  const int32_t rowStep = m[2]->y;
  EXPECT_EQ(m[0]->x, 0);
  EXPECT_EQ(m[2]->x, 0);
  EXPECT_EQ(m[3]->x, w);
  EXPECT_EQ(m[4]->y, 2 * rowStep);
  const double factor = m[0]->frameWidthInches() / 3;
  const int32_t border = static_cast<int32_t>((widthPointsOfCode(m[0]->attributes()->frameLineWidth) + 0.65) * 100);
  EXPECT_EQ(w, std::lround(3 * factor * 7200) + 2 * border - 1000 * 72);
  EXPECT_EQ(rowStep, std::lround(2 * factor * 7200) + 2 * border + 10 * 72);

  // Blocks of 3 in rows of 2: each block is a full row and a row of one.
  auto b = multipleOf(6, 3, 2, 3);
  b->alignMemberGraphs(2, 0, 0);
  std::vector<int32_t> rows;
  for (Graph* x : slotGraphsOf(*b)) rows.push_back(x->y / std::max(slotGraphsOf(*b)[2]->y, 1));
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 0, 1, 2, 2, 3}));
}

TEST(MultipleLayout, AutomaticSpacingHasItsFloorAndNormalisingAddsMargins) {
  auto g = multipleOf(4, 3, 2);
  int32_t h = -1;
  int32_t v = -1;
  g->autoSpacing(-1, h, v);
  const double s = g->memberScaleFactor();
  EXPECT_GE(h, 10 * ((45 + static_cast<int32_t>(25 * s) + 20 + static_cast<int32_t>(15 * s)) / 10));
  EXPECT_GE(v, 10 * ((55 + static_cast<int32_t>(25 * s) + 20 + static_cast<int32_t>(15 * s)) / 10));
  EXPECT_EQ(h % 10, 0);
  EXPECT_EQ(v % 10, 0);

  int32_t one = -1;
  int32_t other = -1;
  auto single = multipleOf(1, 3, 2);
  single->autoSpacing(-1, one, other);
  EXPECT_EQ(one, 0);
  EXPECT_EQ(other, 0);

  g->alignMemberGraphs(2, h, v);
  for (Graph* m : slotGraphsOf(*g)) {
    m->width = 1000;
    m->height = 500;
  }
  g->normaliseMemberPositions();
  const std::vector<Graph*> m = slotGraphsOf(*g);
  EXPECT_EQ(m[0]->x, 720);
  EXPECT_EQ(m[0]->y, 720);
  EXPECT_EQ(g->width, m[3]->x + 1000 - 720 + 1440);
  EXPECT_EQ(g->height, m[3]->y + 500 - 720 + 1440);
}

// Two stacked members, each boxed title above its frame and legend below:
// the automatic spacing gives the first one's legend and the second one's
// title their room, and the multiple graph's own title goes above both.
TEST(MultipleLayout, AutomaticSpacingMakesRoomForTitlesAndLegends) {
  Graph top(0, 0x10, nullptr, nullptr);
  for (const char* title : {"First panel", "Second panel"}) {
    auto* m = new Graph(0x10, 0, &top, nullptr);
    m->setFrameSize(5, 2);
    GraphLayer* layer = testing::addDataLayer(*m, 0x10, {{1, 2, 3}, {3, 1, 2}});
    layer->setElementText(0, vstring("a"));
    layer->setElementText(1, vstring("b"));
    (void)m->addTextLabel(vstring(title), true, true);
    top.addChild(m);
  }
  GrTextObject* overall = top.addTextLabel(vstring("Both panels"), true, true);
  ASSERT_NE(overall, nullptr);
  ASSERT_EQ(top.rebuildLayout(-1), 1);
  int32_t w = 0;
  int32_t h = 0;
  top.extentWithPaintDC(w, h);
  const std::vector<Graph*> m = testing::membersOf(top);
  ASSERT_EQ(m.size(), 2u);
  ASSERT_EQ(top.columns, 1);
  ASSERT_NE(m[0]->childAt(7), nullptr) << "the member has its legend";
  const GrRect first = m[0]->extent();
  const GrRect second = m[1]->extent();
  EXPECT_LT(first.bottom, second.top);
  EXPECT_LT(m[0]->y + m[0]->childAt(7)->y, second.top);
  EXPECT_LT(overall->y + overall->height, first.top);
  EXPECT_LT(overall->y + overall->height, m[0]->y + m[0]->childAt(8)->y);
}

TEST(MultipleLayout, SquareMatrixStylesItsCellsOrFallsBack) {
  auto eight = multipleOf(8, 2, 2);
  eight->attributes()->types[0].subKind |= 0x100;
  EXPECT_EQ(eight->rebuildLayout(-1), 1);
  EXPECT_EQ(eight->attributes()->types[0].subKind & 0x60, 0u);
  EXPECT_EQ(eight->columns, eight->autoColumns());

  auto nine = multipleOf(9, 2, 2);
  nine->attributes()->types[0].subKind |= 0x100;
  (void)nine->rebuildLayout(-1);
  EXPECT_EQ(nine->attributes()->types[0].subKind & 0x60, 0x60u);
  EXPECT_EQ(nine->attributes()->fixedMask, 0x50000037u);
  const std::vector<Graph*> m = slotGraphsOf(*nine);
  struct Cell {
    int32_t index;
    int32_t frame;
    uint32_t mask;
    bool leftHidden;
    bool bottomHidden;
  };
  const Cell cells[] = {
      {0, 1, 0x40000037, false, true},  {1, 13, 0x40000037, true, true}, {3, 12, 0x40000037, false, true},
      {4, 7, 0x40000037, true, true},   {6, 12, 0x37, false, false},     {7, 7, 0x10000037, true, false},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.index);
    const GrAttributes& a = *m[static_cast<size_t>(c.index)]->attributes();
    EXPECT_EQ(a.frameStyle, c.frame);
    EXPECT_EQ(a.fixedMask, c.mask);
    EXPECT_EQ(a.marginX, 5);
    EXPECT_EQ(a.marginY, 4);
    EXPECT_EQ((a.axes[0].axisFlags & kAxisLabelsHidden) != 0, c.leftHidden);
    EXPECT_EQ(a.axes[0].tickStyle == 3, c.leftHidden);
    EXPECT_EQ((a.axes[2].axisFlags & kAxisLabelsHidden) != 0, c.bottomHidden);
  }
  EXPECT_EQ(nine->columns, 3);
}

TEST(MultipleLayout, TriangleRowsGrowByOne) {
  auto g = multipleOf(6, 2, 2);
  g->attributes()->types[0].subKind |= 0x200;
  (void)g->rebuildLayout(-1);
  std::map<int32_t, int32_t> perRow;
  for (Graph* m : slotGraphsOf(*g)) ++perRow[m->y];
  std::vector<int32_t> counts;
  for (const auto& [y, count] : perRow) counts.push_back(count);
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(g->columns, 3);
  EXPECT_EQ(g->attributes()->types[0].subKind & 0x60, 0x60u);
  // Only the first column keeps its left axis, only the last row its bottom axis.
  const std::vector<Graph*> m = slotGraphsOf(*g);
  EXPECT_EQ(m[0]->attributes()->frameStyle, 2);
  EXPECT_EQ(m[3]->attributes()->frameStyle, 6);
  EXPECT_EQ(m[4]->attributes()->frameStyle, 3);
  EXPECT_EQ(m[2]->attributes()->frameStyle, 16);

  // Spacings given: no matrix style, spacings below -4 placed as -5.
  auto spaced = multipleOf(3, 2, 2);
  spaced->layoutTriangle(false, -9, 20);
  EXPECT_EQ(spaced->hSpace, -5);
  EXPECT_EQ(spaced->vSpace, 20);
  EXPECT_EQ(spaced->attributes()->types[0].subKind & 0x60, 0u);

  auto notTriangular = multipleOf(4, 2, 2);
  notTriangular->layoutTriangle(false, 0, 0);
  EXPECT_EQ(notTriangular->attributes()->types[0].subKind & 0x60, 0u);
}

}  // namespace
}  // namespace tamrix
