#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graph/build/graph_views.h"
#include "graph/build/live_graph.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/graph_object.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class LiveGraphs : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
    ASSERT_EQ(testing::runCommandLine("series y = x ^ 2"), 0);
    ASSERT_EQ(testing::runCommandLine("series z = -x"), 0);
  }
  testing::CreatedWorkfile book_{"a 1985 2004"};
};

std::string str(const vstring& v) { return std::string(v.view()); }

TEST_F(LiveGraphs, StoredTextRoundTrip) {
  const vstring text("17 x y z @ 1990 2000 @ 0 8 1 ");
  std::unique_ptr<LiveGraph> live =
      LiveGraph::rebindLiveSource(std::make_unique<Graph>(0x10, 0, nullptr, nullptr), text);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->modeWord(), 17);
  EXPECT_TRUE(live->isAutomatic());
  EXPECT_FALSE(live->followsSample()) << "condition 1 keeps its own sample text";
  EXPECT_EQ(str(live->memberSpec()), "x y z");
  EXPECT_EQ(str(live->sampleText()), "1990 2000");
  EXPECT_EQ(str(live->displayCodes()), "0 8 1 ");
  EXPECT_EQ(str(live->specificationText()), "17 x y z @ 1990 2000 @ 0 8 1 ");
  ASSERT_EQ(live->graph()->source, live.get());
  EXPECT_EQ(live->graph()->followSample, 0);

  live->loadMembers();
  ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  ASSERT_EQ(live->count(), 3);
  EXPECT_EQ(live->record(2).displayCode, 1) << "the third member is shown differenced";
  EXPECT_EQ(live->listDisplayTransformation(), 127);

  EXPECT_EQ(LiveGraph::rebindLiveSource(std::make_unique<Graph>(0x10, 0, nullptr, nullptr), vstring("  ")),
            nullptr);
  // Without a second " @ " the whole tail is the sample text.
  live = LiveGraph::rebindLiveSource(std::make_unique<Graph>(0x10, 0, nullptr, nullptr), vstring("18 x @ 1990 1995"));
  EXPECT_EQ(str(live->sampleText()), "1990 1995");
  EXPECT_EQ(str(live->displayCodes()), "");
  EXPECT_TRUE(live->followsSample());
  EXPECT_EQ(live->graph()->followSample, 1);
}

// The follow flag of a graph: a live graph's follows the workfile sample
// exactly when it updates automatically on data or sample changes; a graph
// of another source follows it when the source is on a page; a graph
// without a source, or frozen, does not.
TEST_F(LiveGraphs, TheFollowFlagComesFromTheSource) {
  LiveGraph live;
  live.attachGraph(std::make_unique<Graph>(0x10, 0, nullptr, nullptr), nullptr);
  struct Case {
    int32_t updating;
    int32_t condition;
    int32_t follows;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(live.modeWord());
    live.setMode(c.updating, c.condition, 2);
    EXPECT_EQ(live.graph()->followSample, c.follows);
    live.graph()->followSample = 1 - c.follows;
    live.graph()->refreshFollowFlag();
    EXPECT_EQ(live.graph()->followSample, c.follows);
  }

  Graph graph(0x10, 0, nullptr, nullptr);
  graph.followSample = 1;
  graph.refreshFollowFlag();
  EXPECT_EQ(graph.followSample, 0) << "no source";
  graph.source = activePage()->findObjectOfType(vstring("X"), 0, false);
  ASSERT_NE(graph.source, nullptr);
  graph.refreshFollowFlag();
  EXPECT_EQ(graph.followSample, 1) << "a series on the page";
  std::unique_ptr<nobject> frozen(graph.frozenCopy());
  ASSERT_NE(dynamic_cast<Graph*>(frozen.get()), nullptr);
  EXPECT_EQ(static_cast<Graph*>(frozen.get())->followSample, 0);
  series_list unnamed(2);
  graph.source = &unnamed;
  graph.refreshFollowFlag();
  EXPECT_EQ(graph.followSample, 0) << "a group on no page";
}

TEST_F(LiveGraphs, ModesFromTheDialogChoices) {
  struct Case {
    int32_t updating;
    int32_t condition;
    int32_t mode;
  };
  const Case cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 2}, {2, 0, 17}, {2, 1, 18}};
  LiveGraph live;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    live.setMode(c.updating, c.condition, 2);
    EXPECT_EQ(live.modeWord(), c.mode);
    const AutoUpdateChoice back = AutoUpdateChoice::fromLiveGraph(live, true);
    EXPECT_EQ(back.updating, c.updating);
    if (c.updating != 0) {
      EXPECT_EQ(back.condition, c.condition);
    }
  }
}

TEST_F(LiveGraphs, UpdatingOffRefusesUpdateNow) {
  auto live = std::make_unique<LiveGraph>();
  const vstring members("X Y");
  int32_t code = 70;
  std::unique_ptr<Graph> first;
  {
    series_list group(4);
    (void)group.addSpecList(members, false, true, 0, false, false);
    first.reset(runObjectGraphView(group, code, {}, vstring()));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(live->bindToObject(std::move(first), group));
  }
  live->setMode(2, 1, 0);
  Graph* rebuilt = live->showGraphView(51);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->layer(0)->elementCount, 2);

  live->setMode(0, 0, 0);
  EXPECT_EQ(live->showGraphView(51), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), kUpdatingDisabled);
  threadErrorClear();
  updateGraphFromSource(live.get());
  EXPECT_EQ(currentThreadErrorCode(), kUpdatingDisabled);
  threadErrorClear();

  updateGraphFromSource(nullptr);
  EXPECT_EQ(currentThreadErrorCode(), kGraphNotLinked);
  threadErrorClear();

  // SETUPDATE: the words are the command layer's upper case.
  setGraphUpdateMode(live.get(), vstring(), vstring("auto"));
  EXPECT_EQ(live->modeWord(), 18);
  setGraphUpdateMode(live.get(), vstring("1990 1999"), vstring("M"));
  EXPECT_EQ(live->modeWord(), 1);
  EXPECT_EQ(str(live->sampleText()), "1990 1999");
  setGraphUpdateMode(live.get(), vstring(), vstring("SOMETIMES"));
  EXPECT_EQ(currentThreadErrorCode(), kBadSetUpdate);
  threadErrorClear();
  setGraphUpdateMode(live.get(), vstring(), vstring("OFF"));
  EXPECT_EQ(live->modeWord(), 0);
}

// Members shown transformed are drawn transformed, under the
// transformation's name; the others as they are.
TEST_F(LiveGraphs, TransformedMembersAreDrawnTransformed) {
  ASSERT_EQ(testing::runCommandLine("series w = 2 ^ @trend"), 0);
  std::unique_ptr<LiveGraph> live = LiveGraph::rebindLiveSource(
      std::make_unique<Graph>(0x10, 0, nullptr, nullptr), vstring("17 x z w @ 1985 2004 @ 0 1 3 "));
  ASSERT_NE(live, nullptr);
  live->loadMembers();
  Graph* g = live->showGraphView(51);
  ASSERT_NE(g, nullptr) << formatThreadErrorMessage(false).view();
  ASSERT_EQ(g->layerCount(), 1);
  GraphLayer& layer = *g->layer(0);
  ASSERT_EQ(layer.elementCount, 3);
  EXPECT_EQ(str(layer.elementText(0)), "X");
  EXPECT_EQ(str(layer.elementText(1)), "Differenced Z");
  EXPECT_EQ(str(layer.elementText(2)), "% Change W");
  // The layers keep quantised values.
  EXPECT_NEAR(layer.element(0)->valueAt(5), 5.0, 1e-3);
  EXPECT_NEAR(layer.element(1)->valueAt(5), -1.0, 1e-3) << "z = -x falls by one a year";
  EXPECT_NEAR(layer.element(2)->valueAt(5), 100.0, 1e-2) << "w doubles every year";
  EXPECT_EQ(g->source, live.get()) << "the graph stays bound to the live graph";
}

// Loaded members register the live graph with their data: a change, a
// member deleted and a member named again mark it changed, and the rebuilt
// graph reads the new data. Released members leave nothing registered.
TEST_F(LiveGraphs, LoadedMembersFollowTheirData) {
  std::unique_ptr<LiveGraph> live = LiveGraph::rebindLiveSource(
      std::make_unique<Graph>(0x10, 0, nullptr, nullptr), vstring("17 x y @ 1985 2004 @ 0 0 "));
  ASSERT_NE(live, nullptr);
  auto find = [](const char* name) { return activePage()->findObjectOfType(vstring(name), 0, false); };
  nobject* x = find("X");
  live->loadMembers();
  ASSERT_EQ(live->count(), 2);
  EXPECT_EQ(live->sourceCount(), 2);
  EXPECT_EQ(x->dependantCount(), 1);

  live->changed = 0;
  ASSERT_EQ(testing::runCommandLine("series x = 100 + @trend"), 0);
  EXPECT_EQ(live->changed, 1) << "a member's new values mark the live graph changed";
  Graph* g = live->showGraphView(51);
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  EXPECT_NEAR(g->layer(0)->element(0)->valueAt(3), 103.0, 1e-2);

  live->changed = 0;
  ASSERT_EQ(testing::runCommandLine("delete y"), 0);
  EXPECT_EQ(live->changed, 1) << "a member deleted";
  live->changed = 0;
  ASSERT_EQ(testing::runCommandLine("series y = 7"), 0);
  EXPECT_EQ(live->changed, 1) << "a member named again";
  EXPECT_EQ(live->memberAt(1), find("Y"));
  g = live->showGraphView(51);
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  EXPECT_NEAR(g->layer(0)->element(1)->valueAt(3), 7.0, 1e-2);

  live->releaseMembers();
  EXPECT_EQ(live->count(), 0);
  EXPECT_EQ(live->sourceCount(), 0);
  EXPECT_EQ(x->dependantCount(), 0);
  EXPECT_EQ(x->dependencySpecification(), nullptr) << "x's record was only kept for the live graph";
  live->changed = 0;
  ASSERT_EQ(testing::runCommandLine("series x = 1"), 0);
  EXPECT_EQ(live->changed, 0);
}

// A legend entry the user typed (the options sheet's list, SETELEM's
// legend) stays when the graph is built again from its data; the others
// follow the series.
TEST_F(LiveGraphs, ATypedLegendEntrySurvivesTheRebuild) {
  ASSERT_EQ(testing::runCommandLine("graph g.line x z"), 0);
  auto* live = dynamic_cast<LiveGraph*>(book_->findObject(vstring("G"), 0, false));
  ASSERT_NE(live, nullptr);
  Graph* g = live->graph();
  ASSERT_NE(g->attributes(), nullptr);
  GrLineStyle* first = g->attributes()->lineStyle(0, true);
  first->legendText = vstring("Output one");
  first->legendFlags = static_cast<uint8_t>(first->legendFlags | 0x01);
  live->keepEditedGraph(*g);
  // Update Now builds the graph again from the data.
  ASSERT_NE(live->showGraphView(51), nullptr) << currentThreadErrorCode();
  ASSERT_NE(live->graph(), g) << "built again";
  EXPECT_EQ(str(live->graph()->attributes()->lineStyle(0, true)->legendText), "Output one");
  EXPECT_EQ(str(live->graph()->attributes()->lineStyle(1, true)->legendText), "Z");
}

// The objects of one kind among a graph's children.
int32_t objectsOfKind(const Graph& g, int32_t kind) {
  int32_t n = 0;
  for (int32_t i = 0; i < g.childCount(); ++i)
    if (const GraphObject* child = g.childAt(i); child != nullptr && child->kind() == kind) ++n;
  return n;
}

// The member graphs of a multiple graph in order.
std::vector<Graph*> membersOf(Graph& g) {
  std::vector<Graph*> members;
  for (Graph* m = g.firstMember(); m != nullptr; m = g.nextMember()) members.push_back(m);
  return members;
}

// A rebuild from the data puts what was added to a member of a multiple
// graph back on the member of the same place, and only there: a band on
// the second member, a line on the third, a text on the whole graph. What
// the build makes and the user took off (a member's title) stays off.
TEST_F(LiveGraphs, WhatAMemberWasGivenStaysWithTheMemberOfItsPlace) {
  ASSERT_EQ(testing::runCommandLine("graph g.line(m) x y z"), 0);
  auto* live = dynamic_cast<LiveGraph*>(book_->findObject(vstring("G"), 0, false));
  ASSERT_NE(live, nullptr);
  Graph* g = live->graph();
  std::vector<Graph*> members = membersOf(*g);
  ASSERT_EQ(members.size(), 3u);
  const int32_t titles = objectsOfKind(*members[0], grobkind::kText);
  ASSERT_GE(titles, 1) << "each member has its title";
  ASSERT_NE(members[1]->addShadeObject(2, 3, 6, -1), nullptr);
  ASSERT_NE(members[2]->addDrawObject(0, 5, -1, 0, 1), nullptr);
  ASSERT_NE(g->addTextLabel(vstring("All three"), false, true), nullptr);
  members[0]->removeTitle();
  live->keepEditedGraph(*g);
  ASSERT_NE(live->showGraphView(51), nullptr) << currentThreadErrorCode();
  ASSERT_NE(live->graph(), g) << "built again";
  members = membersOf(*live->graph());
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(objectsOfKind(*members[0], grobkind::kLine), 0);
  EXPECT_EQ(objectsOfKind(*members[1], grobkind::kLine), 1);
  EXPECT_EQ(objectsOfKind(*members[2], grobkind::kLine), 1);
  EXPECT_EQ(objectsOfKind(*members[0], grobkind::kText), titles - 1) << "the title taken off came back";
  EXPECT_EQ(objectsOfKind(*members[1], grobkind::kText), titles) << "a title is drawn twice or lost";
  EXPECT_EQ(objectsOfKind(*live->graph(), grobkind::kText), 1);
  // Built once more, nothing is added again.
  ASSERT_NE(live->showGraphView(51), nullptr) << currentThreadErrorCode();
  members = membersOf(*live->graph());
  EXPECT_EQ(objectsOfKind(*members[1], grobkind::kLine), 1);
  EXPECT_EQ(objectsOfKind(*members[1], grobkind::kText), titles);
  EXPECT_EQ(objectsOfKind(*live->graph(), grobkind::kText), 1);
}

}  // namespace
}  // namespace tamrix
