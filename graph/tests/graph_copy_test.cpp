#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graph/layers/graph_layer.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/tests/graph_fixtures.h"

namespace tamrix {
namespace {

TEST(GraphCopy, ObjectsAreRebuiltInTheTargetWithTheirFields) {
  Graph source(0x01, 0, nullptr, nullptr);
  testing::addDataLayer(source, grtype::kXY, {{1, 2}, {3, 4}});
  auto* note = new GrTextObject(&source, false, "Note\r\nTwo", 1);
  note->inBox = 1;
  note->fillColour = 0x123456;
  note->boxWidth = -900;
  note->x = 700;
  note->y = -300;
  note->setOwnFont(GrFontRef{0, 0, -1400});
  source.addChild(note);
  LineShadeDescription d;
  d.graph = &source;
  d.axis = 0;
  d.begin = 2;
  d.end = 5;
  d.requestedLine = 0;
  auto* band = new DrawObj(d);
  band->shadeColour = 0x00FF00;
  source.addChild(band);

  Graph copy(0x01, 0, nullptr, nullptr);
  copy.copyFrom(source);
  ASSERT_EQ(copy.childCount(), source.childCount());
  EXPECT_EQ(copy.childAt(7), nullptr);  // no legend to copy
  const auto* text = dynamic_cast<const GrTextObject*>(copy.childAt(8));
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text, note);
  EXPECT_EQ(text->parent(), &copy);
  EXPECT_EQ(text->text, "Note\r\nTwo");
  EXPECT_EQ(text->placement, 1);
  EXPECT_EQ(text->inBox, 1);
  EXPECT_EQ(text->fillColour, 0x123456u);
  EXPECT_EQ(text->boxWidth, -900);
  EXPECT_EQ(text->x, 700);
  EXPECT_EQ(text->y, -300);
  ASSERT_NE(text->ownFont(), nullptr);
  EXPECT_EQ(text->ownFont()->height, -1400);
  const auto* shade = dynamic_cast<const DrawObj*>(copy.childAt(9));
  ASSERT_NE(shade, nullptr);
  EXPECT_DOUBLE_EQ(shade->beginValue, 2);
  EXPECT_DOUBLE_EQ(shade->endValue, 5);
  EXPECT_EQ(shade->isLine, 0);
  EXPECT_EQ(shade->shadeColour, 0x00FF00u);
  EXPECT_EQ(shade->drawFlags, 2);
}

TEST(GraphCopy, DatedLinesStayOutOfGraphsWithoutDates) {
  Graph lines(0x10, 0, nullptr, nullptr);
  testing::addDataLayer(lines, grtype::kLine, {{1, 2, 3}});
  LineShadeDescription d;
  d.graph = &lines;
  d.axis = 2;
  d.begin = 1;
  d.end = 1;
  auto* dated = new DrawObj(d);
  ASSERT_EQ(dated->onObsAxis, 1);
  lines.addChild(dated);
  Graph xy(0x01, 0, nullptr, nullptr);
  EXPECT_EQ(dated->cloneInto(&xy), nullptr);
  std::unique_ptr<GraphObject> same(dated->cloneInto(&lines));
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(static_cast<DrawObj*>(same.get())->onObsAxis, 1);
}

TEST(GraphCopy, AMultipleGraphCopiesItsMembers) {
  Graph top(0, 0x10, nullptr, nullptr);
  for (int i = 0; i < 3; ++i) {
    auto* member = new Graph(0x10, 0, &top, nullptr);
    top.addChild(member);
    testing::addDataLayer(*member, grtype::kLine, {{1.0 * i, 2.0}});
  }
  std::unique_ptr<GraphObject> copy(top.cloneInto(nullptr));
  Graph* g = copy->asGraph();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->parent(), nullptr);
  EXPECT_EQ(g->countTopGraphMembers(), 3);
  Graph* first = g->firstMember();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, top.firstMember());
  EXPECT_EQ(first->parent(), g);
  EXPECT_EQ(first->layerCount(), 1);
}

TEST(GraphCopy, ExportCopiesKeepTheLiveSource) {
  Graph g(0x10, 0, nullptr, nullptr);
  testing::addDataLayer(g, grtype::kLine, {{1, 2}});
  nobject* live = reinterpret_cast<nobject*>(&g);  // only compared, never used
  g.source = live;
  g.sourceWords[0] = 7;
  g.sourceWords[1] = 9;
  const std::unique_ptr<Graph> copy = g.cloneForExport();
  EXPECT_EQ(copy->source, live);
  EXPECT_EQ(copy->sourceWords[0], 7);
  EXPECT_EQ(copy->sourceWords[1], 0);
  EXPECT_EQ(copy->layerCount(), 1);
  g.source = nullptr;
}

}  // namespace
}  // namespace tamrix
