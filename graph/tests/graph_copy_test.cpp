/*
 * Builds small graphs in memory, copies a whole graph or a single object, and compares the result
 * field by field with what was set. copyFrom fills an existing graph from another, while cloneInto
 * makes a new object for a given target graph and answers null when the object does not fit there.
 * A clone is not added to its target, so the tests hold it in a unique_ptr. The parent pointers
 * are checked as well, since a copy must belong to its new graph and share nothing with the old
 * one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graph/axis/time_scale.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/fill_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/rendered_graphs.h"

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
  // Two different ends with requestedLine 0 describe a shaded band from 2 to 5, which is why
  // isLine is expected to be 0 further down.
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
  // The note was added first and the band second. They are found at 8 and 9 although slot 7 is
  // empty, so a copy keeps the slot numbers and does not close gaps.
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
  // On a line graph axis 2 is the observation axis, so the constructor sets onObsAxis. The rest of
  // the test depends on that, hence the ASSERT below.
  d.axis = 2;
  d.begin = 1;
  d.end = 1;
  auto* dated = new DrawObj(d);
  ASSERT_EQ(dated->onObsAxis, 1);
  lines.addChild(dated);
  Graph xy(0x01, 0, nullptr, nullptr);
  // The XY graph has no dates to place the line by, so the clone is refused with null. The same
  // object clones into its own line graph, which shows that the target decides.
  EXPECT_EQ(dated->cloneInto(&xy), nullptr);
  std::unique_ptr<GraphObject> same(dated->cloneInto(&lines));
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(static_cast<DrawObj*>(same.get())->onObsAxis, 1);
}

TEST(GraphCopy, FillsAndUserScalesFollowTheirGraphs) {
  // A graph over the years 1990 to 2009, and the same span by quarters.
  const std::unique_ptr<Graph> annual = testing::datedLineGraph();
  Graph quarterly(grtype::kLine, 0, nullptr, nullptr);
  const vsample quarters(frequencyCodeOfText("Q", nullptr), testing::januaryFirst(1990),
                         testing::januaryFirst(2009), nullptr);
  // The first quarter of 1990 to the first quarter of 2009 is 19 * 4 + 1 = 77 observations, so the
  // last index given to setData is 76.
  const auto m = testing::matrixOfColumns({std::vector<double>(77, 1.0)});
  quarterly.addLayer(grtype::kLine, 0, 32000)->setData(*m, &quarters, nullptr, 0, 76);
  FillObj fill(*annual);
  ASSERT_EQ(fill.wholeLayer, 1) << "a graph with data over a sample";
  fill.secondSeries = 1;
  fill.label = "gap";
  EXPECT_EQ(fill.cloneInto(&quarterly), nullptr) << "annual fills stay out of quarterly graphs";
  const std::unique_ptr<Graph> other = testing::datedLineGraph();
  std::unique_ptr<GraphObject> copied(fill.cloneInto(other.get()));
  auto* f = dynamic_cast<FillObj*>(copied.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->secondSeries, 1);
  EXPECT_EQ(f->label, "gap");
  // Only this flag changes between the refused clone and the accepted one: without wholeLayer the
  // fill no longer depends on the target's frequency.
  fill.wholeLayer = 0;
  std::unique_ptr<GraphObject> byAxis(fill.cloneInto(&quarterly));
  EXPECT_NE(byAxis, nullptr) << "a fill tied to an axis goes anywhere";

  UserScaleObject scale(*annual, 2.5, 0.5, 1);
  std::unique_ptr<GraphObject> scaleCopy(scale.cloneInto(&quarterly));
  auto* u = dynamic_cast<UserScaleObject*>(scaleCopy.get());
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->parent(), &quarterly);
  EXPECT_EQ(u->startValue(), 2.5);
  EXPECT_EQ(u->step(), 0.5);
  EXPECT_EQ(u->observationOffset(), 1);
}

TEST(GraphCopy, AMultipleGraphCopiesItsMembers) {
  Graph top(0, 0x10, nullptr, nullptr);
  for (int i = 0; i < 3; ++i) {
    auto* member = new Graph(0x10, 0, &top, nullptr);
    top.addChild(member);
    testing::addDataLayer(*member, grtype::kLine, {{1.0 * i, 2.0}});
  }
  // With a null target the clone is a top graph itself, so its parent is null.
  std::unique_ptr<GraphObject> copy(top.cloneInto(nullptr));
  Graph* g = copy->asGraph();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->parent(), nullptr);
  EXPECT_EQ(g->countTopGraphMembers(), 3);
  Graph* first = g->firstMember();
  ASSERT_NE(first, nullptr);
  // The members must be copied too: a shared first member would still point to top as its parent.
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
  // Only the first source word travels to the export copy; the second is 0 there although the
  // original holds 9.
  EXPECT_EQ(copy->sourceWords[1], 0);
  EXPECT_EQ(copy->layerCount(), 1);
  // source points to g itself, so it is cleared before g is destroyed.
  g.source = nullptr;
}

}  // namespace
}  // namespace tamrix
