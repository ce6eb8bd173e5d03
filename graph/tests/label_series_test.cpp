// The label series of a graph that updates from its data: bound and held
// while the graph draws, its texts on the observation axis by date, and
// the graphs that take none.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graph/model/label_series.h"
#include "graph/axis/time_scale.h"
#include "graph/build/live_graph.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "data/series/fstring_array.h"
#include "graph/pages/obs_page_rules.h"
#include "graph/tests/rendered_graphs.h"
#include "objects/object_header.h"
#include "platform/testing/test_support.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class LabelSeries : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    page_ = std::make_unique<testing::CreatedWorkfile>("a 1990 1999");
    // 1996's label is the widest; the graph starts in 1994.
    for (const char* line : {"series x = @trend",
                             "alpha names = @recode(x = 6, \"the widest label\", \"y\" + @str(1990 + x))", "smpl 1994 1999", "line(n=g) x",
                             "do g.setobslabel(series) names", "smpl @all"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  void TearDown() override {
    page_.reset();
    testing::ThreadErrorFixture::TearDown();
  }
  nobject* object(const char* name) { return (*page_)->findObject(vstring(name), 0, false); }
  Graph* graph(const char* name) {
    nobject* o = object(name);
    if (auto* live = dynamic_cast<LiveGraph*>(o)) return live->graph();
    return dynamic_cast<Graph*>(o);
  }
  TimeScaleObject* axis(Graph& g) { return dynamic_cast<TimeScaleObject*>(g.childAt(4)); }

  std::unique_ptr<testing::CreatedWorkfile> page_;
};

TEST_F(LabelSeries, GuardHoldsTheSeriesReadOnlyAndGivesItBack) {
  Graph& g = *graph("G");
  nobject* names = object("NAMES");
  ASSERT_NE(names, nullptr);
  const uint8_t state = names->header()->state;
  const int16_t holds = names->holdCount();
  EXPECT_EQ(g.labelSeries, nullptr) << "bound only while labels are read";
  {
    const LabelSeriesGuard guard(g);
    EXPECT_EQ(g.labelSeries, names);
    EXPECT_EQ(names->header()->state, 7);
    EXPECT_FALSE(names->isChangeable());
    EXPECT_EQ(names->holdCount(), holds + 1);
  }
  EXPECT_EQ(g.labelSeries, nullptr);
  EXPECT_EQ(names->header()->state, state);
  EXPECT_EQ(names->holdCount(), holds);
}

TEST_F(LabelSeries, AxisLabelsAreTheSeriesTextsAtTheObservationsDates) {
  Graph& g = *graph("G");
  (void)testing::renderGraph(g, 560, 400);
  TimeScaleObject* t = axis(g);
  ASSERT_NE(t, nullptr);
  // Measured while the drawing held the series.
  EXPECT_EQ(t->widestLabel(), "the widest label");
  const LabelSeriesGuard guard(g);
  // The graph's first observation is 1994, the page's fifth.
  EXPECT_EQ(t->labelText(0), "y1994");
  EXPECT_EQ(t->labelText(5), "y1999");
  EXPECT_EQ(t->labelText(2), "the widest label");
}

TEST_F(LabelSeries, GraphsThatTakeNoSeries) {
  // Refused: an emptied name, a frozen graph unless forced, a graph with
  // labels of its own or without an observation axis.
  for (const char* line :
       {"line(n=empty) x", "do empty.setobslabel(series) names", "do empty.setobslabel(series)", "line(n=frozen) x",
        "do frozen.setobslabel(series) names", "do frozen.setupdate(off)", "boxplot(n=bp) x"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  EXPECT_FALSE(labelseries::bind(*graph("EMPTY"), false));
  Graph& frozen = *graph("FROZEN");
  EXPECT_FALSE(labelseries::bind(frozen, false));
  EXPECT_TRUE(labelseries::bind(frozen, true));
  frozen.labelSeries = nullptr;
  int32_t reason = -5;
  // A box plot labels its own categories: refused for them, and when
  // forced for having no observation axis.
  EXPECT_FALSE(labelseries::allowed(*graph("BP"), reason, false));
  EXPECT_EQ(reason, labelseries::kNoPageOrOwnLabels);
  EXPECT_FALSE(labelseries::allowed(*graph("BP"), reason, true));
  EXPECT_EQ(reason, labelseries::kNoObsAxis);
  EXPECT_TRUE(labelseries::allowed(*graph("G"), reason, false));
}

TEST_F(LabelSeries, PanelPagesTakeNoSeries) {
  page_.reset();
  testing::CreatedWorkfile page("a 1990 1999 3");
  for (const char* line : {"series x = @trend", "alpha names = \"n\"", "line(n=g) x"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  auto* live = dynamic_cast<LiveGraph*>(page->findObject(vstring("G"), 0, false));
  ASSERT_NE(live, nullptr);
  int32_t reason = -5;
  EXPECT_FALSE(labelseries::allowed(*live->graph(), reason, false));
  EXPECT_EQ(reason, labelseries::kPanelPage);
}

// A live multiple graph whose members take the label series name from a
// template, and the members it is made of.
class MemberLabelSeries : public LabelSeries {
 protected:
  void SetUp() override {
    LabelSeries::SetUp();
    for (const char* line : {"series y = x^2", "line(m, n=mg) x y", "do mg.template(a) g"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
    Graph* c = nullptr;
    for (Graph* m = graph("MG")->nextMemberOf(c); m != nullptr; m = graph("MG")->nextMemberOf(c)) members_.push_back(m);
    ASSERT_EQ(members_.size(), 2u);
  }
  std::vector<Graph*> members_;
};

TEST_F(MemberLabelSeries, TopGuardBindsEveryMemberAndGivesTheSeriesBack) {
  nobject* names = object("NAMES");
  const uint8_t state = names->header()->state;
  const int16_t holds = names->holdCount();
  for (Graph* m : members_) {
    // Members made from the command's group are graphs of the live graph.
    EXPECT_EQ(m->source, object("MG"));
    EXPECT_FALSE(obspage::isFrozenGraph(*m));
  }
  {
    const LabelSeriesGuard guard(*graph("MG"));
    for (Graph* m : members_) EXPECT_EQ(m->labelSeries, names);
    EXPECT_EQ(names->holdCount(), holds + 2);
    EXPECT_EQ(names->header()->state, 7);
  }
  for (Graph* m : members_) EXPECT_EQ(m->labelSeries, nullptr);
  EXPECT_EQ(names->holdCount(), holds);
  EXPECT_EQ(names->header()->state, state) << "the state it had before the first hold";
}

TEST_F(MemberLabelSeries, UpdatingOffKeepsEachMembersSeriesTexts) {
  ASSERT_EQ(testing::runCommandLine("do mg.setupdate(off)"), 0);
  for (Graph* m : members_) {
    ASSERT_NE(m->obsLabels, nullptr);
    ASSERT_EQ(m->obsLabels->cellCount(), 10);
    EXPECT_EQ(m->obsLabels->textAt(0), "y1990");
    EXPECT_EQ(m->obsLabels->textAt(6), "the widest label");
    EXPECT_EQ(m->labelSeries, nullptr);
  }
  // Frozen, the graph keeps the texts it had.
  ASSERT_EQ(testing::runCommandLine("alpha names = \"changed\""), 0);
  EXPECT_EQ(members_[0]->obsLabels->textAt(0), "y1990");
}

TEST_F(MemberLabelSeries, RebindWithoutBindOnlyLetsGo) {
  Graph& mg = *graph("MG");
  for (Graph* m : members_) m->labelSeries = object("NAMES");
  mg.rebindLabelSource(false);
  for (Graph* m : members_) {
    EXPECT_EQ(m->labelSeries, nullptr);
    EXPECT_EQ(m->obsLabels, nullptr);
  }
  // A name that is no alpha series leaves a member as it was.
  members_[1]->attributes()->title = vstring("X");
  mg.rebindLabelSource(true);
  EXPECT_NE(members_[0]->obsLabels, nullptr);
  EXPECT_EQ(members_[1]->obsLabels, nullptr);
}

TEST_F(LabelSeries, RefreshRemakesSeriesLabelsOnlyForItsCases) {
  struct Case {
    int32_t a, fixedFlag, kind;
    bool remade;
  };
  const Case cases[] = {{1, 0, 0, true},  {1, 0, 3, true},  {0, 0, 1, true},  {0, 0, 0, false}, {1, 1, 0, false},
                        {0, 1, 1, false}, {1, 0, 2, false}, {-1, 0, 1, false}, {0, 0, 2, false}};
  Graph& g = *graph("G");
  for (const Case& c : cases) {
    g.obsLabels.reset();
    EXPECT_EQ(g.refreshSeriesLabels(c.a, c.fixedFlag, c.kind), c.a);
    ASSERT_EQ(g.obsLabels != nullptr, c.remade) << c.a << " " << c.fixedFlag << " " << c.kind;
    EXPECT_EQ(g.labelSeries, nullptr) << "nothing holds the series after the call";
    // The graph's sample starts in 1994.
    if (c.remade) {
      EXPECT_EQ(g.obsLabels->textAt(0), "y1994");
    }
  }
}

TEST_F(LabelSeries, NameOutlastsAnUpdate) {
  ASSERT_EQ(testing::runCommandLine("series x = x + 1"), 0);
  ASSERT_EQ(testing::runCommandLine("do g.update"), 0);
  EXPECT_STREQ(std::string(graph("G")->attributes()->title.view()).c_str(), "NAMES");
  const LabelSeriesGuard guard(*graph("G"));
  EXPECT_EQ(graph("G")->labelSeries, object("NAMES"));
}

}  // namespace
}  // namespace tamrix
