// The graph window's edit commands by index over graphs in each state: a
// series view, frozen, live with updating on and off, multiple. What each
// shows (message, dialog, options sheet page) and answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "graph/build/graph_views.h"
#include "graph/build/hist_graph.h"
#include "graph/build/live_graph.h"
#include "graph/axis/time_scale.h"
#include "graph/device/graph_export.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/options_sheet.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// The start pages asked of the options sheet, in call order. recordSheet is installed as a free
// function with no object to keep them in, so they live here, and tests clear them before counting
// anew.
std::vector<int32_t> sheetModes;
// Stands in for the options sheet. Its 1 is what runEditCommand passes on for the commands that
// open the sheet.
int32_t recordSheet(Graph* /*graph*/, bool /*ownWindow*/, int32_t mode) {
  sheetModes.push_back(mode);
  return 1;
}

constexpr const char* kPosition = "Position only applies to multiple graphs.";
// The message is compared character for character, so the doubled ampersand and the line breaks
// belong to the expected text.
constexpr const char* kLines =
    "Lines && shading can only be applied to frozen graphs.\n\nFreeze this graph and then add lines/shading.";
constexpr const char* kText =
    "Text can only be applied to frozen graphs.\n\nFreeze this graph and then add text.";
// Sorting has two refusals: this one for a graph that is not frozen, the next for a live graph
// that is still updating.
constexpr const char* kSortFrozen =
    "Sorting can only be done on frozen graphs with updating disabled.\n\nFreeze this graph and then sort.";
constexpr const char* kSortUpdating =
    "Sorting can not be done while Graph Updating is enabled.\n\nTurn off updating from the Graph Options "
    "dialog "
    "and then sort.";

// Gives each test a fresh annual workfile with one graph in every state the commands distinguish,
// and swaps the options sheet for recordSheet. The graphs in the workfile are reached by name
// through graph(); the series view is owned by the fixture and goes by the name "view".
class GraphEditCommands : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    page_ = std::make_unique<testing::CreatedWorkfile>("a 1990 1999");
    // The order matters: the graphs need both series, setupdate needs liveoff to exist, and the
    // merge needs frozen and live. After this, live still updates and liveoff does not.
    for (const char* line :
         {"series x = @trend", "series y = x^2", "freeze(frozen) x.line", "line(n=live) x y",
          "line(n=liveoff) x y", "do liveoff.setupdate(off)", "graph mult.merge frozen live"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
    int32_t code = 70;
    nobject* x = (*page_)->findObjectOfType(vstring("X"), 0, true);
    ASSERT_NE(x, nullptr);
    seriesView_.reset(runObjectGraphView(*x, code, {}, vstring()));
    ASSERT_NE(seriesView_, nullptr);
    // The runner installed before is kept so that TearDown can put it back for the tests that
    // follow.
    previous_ = installOptionsSheetRunner(recordSheet);
    sheetModes.clear();
  }
  void TearDown() override {
    // The save dialog sets the export's background switch from the graph.
    exportTransparentBackground = transparency_;
    (void)installOptionsSheetRunner(previous_);
    // The view shows a series of the workfile, so it goes before the page that holds the series.
    seriesView_.reset();
    page_.reset();
    testing::ThreadErrorFixture::TearDown();
  }
  // Looks a graph up by its name in any case, since the name is upper-cased first. A live graph is
  // a wrapper, so its inner graph is returned; other objects are cast directly. An unknown name
  // gives null, because both casts of a null pointer stay null.
  Graph* graph(const std::string& name) {
    if (name == "view") return seriesView_.get();
    vstring upper(name.c_str());
    upper.upperCaseAll();
    nobject* o = (*page_)->findObject(upper, typecode::kGraph, false);
    if (auto* live = dynamic_cast<LiveGraph*>(o)) return live->graph();
    return dynamic_cast<Graph*>(o);
  }

  std::unique_ptr<testing::CreatedWorkfile> page_;
  std::unique_ptr<Graph> seriesView_;
  OptionsSheetRunner previous_ = nullptr;
  // Read when the fixture is constructed, before SetUp or any command runs, so it holds the value
  // from before the test.
  const int32_t transparency_ = exportTransparentBackground.load();
};

// Index 2 is the position, 3 and 6 are lines and shading, 5 is text, 8 saving and 9 sorting.
// Indices 0, 1 and 7 open the options sheet on page 1 and index 4 opens it on page 15. Index 11
// shows nothing and comes back as the result.
TEST_F(GraphEditCommands, IndexTableOverGraphStates) {
  // A row sets at most one of message, dialog and sheetMode. The result is 0 after a refusal or a
  // cancelled dialog and 1 after the sheet has run.
  struct Case {
    const char* graph;
    int32_t index;
    const char* message;  // the exclamation shown, or null
    const char* dialog;   // the dialog run (answered Cancel), or null
    int32_t sheetMode;    // the options sheet's start page, or -1
    int32_t result;
  };
  const Case cases[] = {
      {"view", 5, kText, nullptr, -1, 0},           {"view", 3, kLines, nullptr, -1, 0},
      {"view", 6, kLines, nullptr, -1, 0},          {"view", 9, kSortFrozen, nullptr, -1, 0},
      {"frozen", 5, nullptr, "GR_Text", -1, 0},     {"frozen", 2, kPosition, nullptr, -1, 0},
      {"frozen", 9, nullptr, "GROUP_SORT", -1, 0},  {"live", 9, kSortUpdating, nullptr, -1, 0},
      {"liveoff", 9, nullptr, "GROUP_SORT", -1, 0}, {"live", 5, nullptr, "GR_Text", -1, 0},
      {"mult", 2, nullptr, "GR_MultAlign", -1, 0},  {"view", 0, nullptr, nullptr, 1, 1},
      {"frozen", 1, nullptr, nullptr, 1, 1},        {"frozen", 4, nullptr, nullptr, 15, 1},
      {"view", 7, nullptr, nullptr, 1, 1},          {"frozen", 8, nullptr, "GR_FileSave", -1, 0},
      {"frozen", 11, nullptr, nullptr, -1, 11},     {"view", 11, nullptr, nullptr, -1, 11},
      {"frozen", 3, nullptr, "GR_LineAndShade", -1, 0}, {"frozen", 6, nullptr, "GR_LineAndShade", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.graph) + " index " + std::to_string(c.index));
    // A new scripted interface for each row starts the counts of messages and dialogs at zero.
    testing::ScopedScriptedUi ui;
    if (c.message != nullptr) ui->expectMessage("MSG_EXCLAMATION", ui::kAnswerOk);
    if (c.dialog != nullptr) ui->expectDialog(c.dialog, ui::kAnswerCancel);
    sheetModes.clear();
    Graph* g = graph(c.graph);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->runEditCommand(c.index, nullptr), c.result);
    // No answer left over means the expected message or dialog did appear; the next check catches
    // one that was not expected.
    EXPECT_EQ(ui->pendingAnswers(), 0u);
    EXPECT_TRUE(ui->unexpectedMessages().empty());
    ASSERT_EQ(ui->shownMessages().size(), c.message != nullptr ? 1u : 0u);
    if (c.message != nullptr) {
      EXPECT_EQ(ui->shownMessages()[0].text, c.message);
    }
    ASSERT_EQ(ui->dialogRequests().size(), c.dialog != nullptr ? 1u : 0u);
    if (c.dialog != nullptr) {
      EXPECT_EQ(ui->dialogRequests()[0].templateName, c.dialog);
    }
    EXPECT_EQ(sheetModes, c.sheetMode < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.sheetMode});
    // A refusal is only shown to the user; it must not leave an error on the thread.
    EXPECT_FALSE(threadErrorPending());
  }
}

TEST_F(GraphEditCommands, FrozenRuleFollowsTheTopGraphsSource) {
  EXPECT_FALSE(graph("view")->allowsObjectEdits());
  EXPECT_TRUE(graph("frozen")->allowsObjectEdits());
  EXPECT_TRUE(graph("live")->allowsObjectEdits()) << "a live graph counts as frozen whatever its updating";
  EXPECT_TRUE(graph("mult")->allowsObjectEdits());
  // The member is asked itself, not through the graph that holds it, so this covers the walk up to
  // the top graph.
  Graph* member = graph("mult")->firstMember();
  ASSERT_NE(member, nullptr);
  EXPECT_TRUE(member->allowsObjectEdits()) << "a member follows the graph that holds it";
}

TEST_F(GraphEditCommands, AlignmentDialogShowsAndKeepsTheLayout) {
  Graph* m = graph("mult");
  ASSERT_GT(m->columns, 0) << "the merge laid the members out";
  // The merge has two members, so the dialog shows at most 2 columns: a layout of 3 columns would
  // still be shown as 2.
  const std::string columns = std::to_string(std::min<int32_t>(2, m->columns));
  testing::ScopedScriptedUi ui;
  ui::DialogValues manual;
  // Field 425 holds the columns, 427 the horizontal spacing, 426 the vertical spacing, 428 the
  // block size and 431 the mode, where 1 is manual. Note that 427 comes before 426 in meaning.
  manual.setText(425, "2");
  manual.setText(427, "0.5");
  manual.setText(426, "0.75");
  manual.setText(428, "x");
  manual.setNumber(431, 1);
  ui->expectDialog("GR_MultAlign", ui::kAnswerOk, manual);
  ui->expectDialog("GR_MultAlign", ui::kAnswerCancel);
  // Has to be read before the command runs, because the confirmed dialog overwrites hSpace while
  // the first dialog's contents are checked against the old value.
  const int16_t h = m->hSpace;
  ASSERT_EQ(m->runEditCommand(2, nullptr), 1);
  EXPECT_EQ(m->columns, 2);
  // Spacings are typed in inches and stored in hundredths: 0.5 becomes 50 and 0.75 becomes 75.
  EXPECT_EQ(m->hSpace, 50);
  EXPECT_EQ(m->vSpace, 75);
  EXPECT_EQ(m->blockSize, 1) << "a block size that is no number counts as 1";
  // The second run is cancelled and answers 0. It is there to show in the dialog what the first
  // run stored.
  EXPECT_EQ(m->runEditCommand(2, nullptr), 0);
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  // An aligned graph shows its columns (at most its members) and spacings
  // in inches, in manual mode.
  const ui::DialogValues& first = ui->dialogRequests()[0].values;
  EXPECT_EQ(first.text(425), columns);
  char inches[16];
  std::snprintf(inches, sizeof inches, "%.2f", h / 100.0);
  EXPECT_EQ(first.text(427), inches);
  EXPECT_EQ(first.number(431), 1);
  const ui::DialogValues& second = ui->dialogRequests()[1].values;
  EXPECT_EQ(second.text(425), "2");
  // The typed 0.5 comes back from the stored 50 with two decimals, and the block size typed as x
  // comes back as 1.
  EXPECT_EQ(second.text(427), "0.50");
  EXPECT_EQ(second.text(426), "0.75");
  EXPECT_EQ(second.text(428), "1");
}

TEST_F(GraphEditCommands, AnAxisOpensItsOwnPage) {
  Graph* g = graph("frozen");
  int32_t w = 0;
  int32_t h = 0;
  // Called for the layout it causes, so that the axis objects are in their slots; the extent
  // itself is not used.
  g->extentWithPaintDC(w, h);
  ASSERT_NE(g->childAt(0), nullptr) << "the left axis object";
  EXPECT_EQ(g->editObjectInSheet(*g->childAt(0), false), 1);
  EXPECT_EQ(sheetModes, std::vector<int32_t>{grsheet::kAxisLeft});
  // The observation axis of a histogram opens the bottom axis page.
  auto* x = dynamic_cast<series*>((*page_)->findObjectOfType(vstring("X"), 0, true));
  ASSERT_NE(x, nullptr);
  HistGraph hist(*x, (*page_)->range(), nullptr);
  ASSERT_NE(hist.childAt(4), nullptr);
  // Drops the left axis page recorded above, so the histogram's page is the only entry compared.
  sheetModes.clear();
  EXPECT_EQ(hist.editObjectInSheet(*hist.childAt(4), false), 1);
  EXPECT_EQ(sheetModes, std::vector<int32_t>{grsheet::kAxisLeft + 2});
}

TEST_F(GraphEditCommands, AnOlderTextScaleAxisIsEditedAndCopiedAsTheObservationAxis) {
  // The observation axis as an older file gives it: a text scale object
  // in slot 4 of the frozen line graph.
  Graph* g = graph("frozen");
  int32_t w = 0;
  int32_t h = 0;
  g->extentWithPaintDC(w, h);
  ASSERT_NE(g->childAt(4), nullptr);
  (void)g->removeChildAt(4);
  auto* axis = new TextScaleObject(*g);
  g->setChildAt(4, axis);
  // The layout runs again with the replaced axis in place. Comparing the pointer shows that the
  // layout did not put an axis of its own in slot 4.
  g->extentWithPaintDC(w, h);
  ASSERT_EQ(g->childAt(4), axis) << "a layout keeps it as the observation axis";
  EXPECT_EQ(g->editObjectInSheet(*axis, false), 1);
  // Rotated, the axis runs down the left side and opens that page.
  g->layer(0)->setRequestedAxis(0, 2);
  // The first series now asks for axis 2, and the graph is laid out again before isRotated is
  // read.
  g->extentWithPaintDC(w, h);
  ASSERT_TRUE(g->isRotated());
  ASSERT_EQ(g->childAt(4), axis);
  EXPECT_EQ(g->editObjectInSheet(*axis, false), 1);
  // The same object opened two pages: the bottom axis before the rotation and the left axis after
  // it.
  EXPECT_EQ(sheetModes, (std::vector<int32_t>{grsheet::kAxisLeft + 2, grsheet::kAxisLeft}));
  // A copy of the graph has a plain observation axis of its own.
  const std::unique_ptr<GraphObject> copy(g->cloneInto(nullptr));
  Graph* target = copy->asGraph();
  ASSERT_NE(target, nullptr);
  GraphObject* copied = target->childAt(4);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->kind(), grobkind::kTimeScale);
  // The kind alone could hide a text scale object behind the same code, so the cast checks that
  // the copy is not one.
  EXPECT_EQ(dynamic_cast<TextScaleObject*>(copied), nullptr);
  // The axis must refer to the copied graph, not to g. Its position and width still come from the
  // original, although its type has changed.
  EXPECT_EQ(&static_cast<TimeScaleObject*>(copied)->graph(), target);
  EXPECT_EQ(copied->x, axis->x);
  EXPECT_EQ(copied->width, axis->width);
}

// Removes the runner that SetUp installed. Both ways to the sheet then answer 0, as a cancelled
// dialog does, and TearDown still restores the earlier runner.
TEST_F(GraphEditCommands, WithoutAnInstalledSheetNothingOpens) {
  (void)installOptionsSheetRunner(nullptr);
  EXPECT_EQ(graph("frozen")->runEditCommand(1, nullptr), 0);
  EXPECT_EQ(graph("frozen")->runOptionsSheet(false, 9), 0);
}

TEST_F(GraphEditCommands, TemplateWithoutANameOpensTheTemplatePage) {
  testing::ScopedScriptedUi ui;
  EXPECT_EQ(testing::runCommandLine("do frozen.template"), 0);
  // Page 15 is also where edit command 4 opens the sheet. The command line itself answers 0, since
  // it reports errors and not the sheet's result of 1.
  EXPECT_EQ(sheetModes, std::vector<int32_t>{15}) << "typed by the user: the sheet on its template page";
}

}  // namespace
}  // namespace tamrix
