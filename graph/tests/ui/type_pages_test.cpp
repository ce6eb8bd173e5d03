// The Graph Type pages of the graph options sheet offscreen, run modally
// with scripted answers: a bound graph's type page rebuilds the graph from
// its group when the sheet is confirmed, refuses a seasonal graph over too
// few years, and puts the graph back when the rebuild fails or the sheet is
// cancelled; a frozen graph's page switches its basic type in place.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph/build/graph_views.h"
#include "graph/build/live_graph.h"
#include "graph/build/view_command.h"
#include "graph/model/bp_attributes.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/graph_object.h"
#include "graph/model/layer_lists.h"
#include "graph/model/options_sheet.h"
#include "graph/objects/ui/object_dialog_templates.h"
#include "graph/pages/option_session.h"
#include "graph/smoothing/layer_options.h"
#include "graph/statlayers/ui/layer_customize.h"
#include "graph/ui/graph_options_sheet.h"
#include "graph/ui/type_pages.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

namespace id = typectl;

// Returns the row texts from top to bottom. When the control is missing or isn't a list widget,
// the cast gives null and the loop guard leaves the result empty, so a caller that reads front()
// or back() has to check for empty first.
std::vector<std::string> rowsOf(gui::ModalWindow& page, int32_t list) {
  std::vector<std::string> out;
  auto* l = qobject_cast<QListWidget*>(page.item(list));
  for (int i = 0; l != nullptr && i < l->count(); ++i) out.push_back(ui::qt::fromQString(l->item(i)->text()));
  return out;
}

// Selects the first row whose whole text equals the given one. A failed ASSERT leaves just this
// helper, so the calling test runs on with the old selection. Qt signals a change of the current
// row only when it really changes, so picking the row that is already current triggers nothing.
void pickRow(gui::ModalWindow& page, int32_t list, const char* text) {
  auto* l = qobject_cast<QListWidget*>(page.item(list));
  ASSERT_NE(l, nullptr);
  const QList<QListWidgetItem*> found = l->findItems(QString::fromLatin1(text), Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << text;
  l->setCurrentItem(found.front());
}

// Chooses entry k, counted from 0, the way a user would.
void pickEntry(gui::ModalWindow& page, int32_t id, int32_t k) {
  auto* c = qobject_cast<QComboBox*>(page.item(id));
  ASSERT_NE(c, nullptr);
  c->setCurrentIndex(k);
  // Qt sends activated for a user's choice and not for setCurrentIndex, so the signal is raised by
  // hand. Without it a handler connected to activated would never hear of the pick.
  Q_EMIT c->activated(k);
}

// Gives "?" for a missing combo box, which keeps that case apart from a combo box whose current
// text is empty.
std::string comboText(gui::ModalWindow& page, int32_t id) {
  auto* c = qobject_cast<QComboBox*>(page.item(id));
  return c != nullptr ? ui::qt::fromQString(c->currentText()) : "?";
}

// isHidden looks at the control's own hidden state, not at whether its page is on screen, so a
// control on a page behind another one still counts as shown. A control that doesn't exist reads
// as not shown.
bool shown(gui::ModalWindow& w, int32_t id) { return w.item(id) != nullptr && !w.item(id)->isHidden(); }
// Unlike the hidden state, isEnabled also turns false when an enclosing widget is disabled. A
// missing control reads as disabled.
bool enabled(gui::ModalWindow& w, int32_t id) { return w.item(id) != nullptr && w.item(id)->isEnabled(); }

// Saves a PNG of the widget for people to look at; the picture is compared with nothing. The check
// fails when the image can't be written. An existing folder is no error for create_directories.
void keepPicture(QWidget& w, const char* name) {
  const std::filesystem::path folder = TAMRIX_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(w.grab().toImage().save(QString::fromStdString((folder / name).string()), "PNG"));
}

// Gives each test a quarterly workfile with the series x, y and z and their group gr, and runs the
// options sheet over a graph with scripted answers. A graph made by bound() belongs to the
// fixture, while frozen and live graphs are looked up as objects of the page.
class TypePages : public ::testing::Test {
 protected:
  // Registers the dialog templates and swaps in the Qt backend, keeping the one it replaces for
  // TearDown. The workfile exists by now, because page_ is built with the fixture, so the commands
  // have a page to work on.
  void SetUp() override {
    installGraphObjectDialogs();
    installLayerCustomizeDialogs();
    previous_ = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
    // The group comes last because it names the three series. A command that doesn't return 0 ends
    // SetUp with a fatal failure, and gtest then skips the test body.
    for (const char* line : {"series x = @trend", "series y = x * x", "series z = 10 - x", "group gr x y z"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  void TearDown() override {
    // The graph goes first, while the Qt backend is still installed and the objects of page_ still
    // exist. Clearing the thread error keeps one left by this test from showing up in the next.
    graph_.reset();
    threadErrorClear();
    (void)ui::installUiBackend(std::move(previous_));
  }
  // Looks the name up in upper case, so "gr" finds GR. Callers here use the result at once, so the
  // name has to exist.
  nobject* object(const char* name) const {
    vstring upper(name);
    upper.upperCaseAll();
    return page_->findObject(upper, 0, false);
  }
  // The graph view of an object, bound to it.
  Graph* bound(const char* name, uint32_t type) {
    // The fixture keeps ownership and the caller gets a plain pointer, which dies at TearDown or
    // at the next call of bound(). The check below is an EXPECT because a fatal ASSERT can't be
    // used in a function that returns a value.
    graph_.reset(makeObjectGraph(*object(name), type, 0, {}));
    EXPECT_NE(graph_, nullptr);
    return graph_.get();
  }
  // Runs the sheet: `inspect` sees it on its first page, then `button`;
  // `after` names the dialogs that come once the button is pressed.
  int32_t runSheet(Graph* g, const std::function<void(GrPropertySheet&)>& inspect, int32_t button,
                   const std::vector<const char*>& after = {}) {
    // The script has to exist before the sheet runs, since the sheet is modal and returns only
    // after it has been answered. In these tests button 1 is OK and button 2 is Cancel.
    gui::ScriptedDialogs script;
    // inspect runs while the sheet is open and may itself press Apply or Undo Page; the closing
    // button follows. The cast to a reference throws if the window is not the options sheet.
    script.expect(
        {"GRT_SHEET", {}, button, [&](gui::ModalWindow& w) { inspect(dynamic_cast<GrPropertySheet&>(w)); }});
    // Dialogs that follow the sheet are answered with button 1, in the order given.
    for (const char* name : after) script.expect({name, {}, 1});
    const int32_t result = runGraphOptionsSheet(g, true, 1);
    // Nothing pending means that every announced dialog came, and nothing unexpected means that no
    // other one did. gtest evaluates the streamed message only on failure, so front() isn't called
    // on an empty list.
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(script.unexpected().empty()) << script.unexpected().front();
    return result;
  }
  // Checks that the sheet stands on the basic type page before handing that page out. The frozen
  // graph test goes to its page through the tree instead.
  static gui::ModalWindow& typePage(GrPropertySheet& s) {
    EXPECT_EQ(s.currentPath(), "Graph Type/Basic type");
    return *s.currentOptPage();
  }

  // Declared first and therefore destroyed last, so the objects on the page outlive graph_. Five
  // years of quarters give 20 observations.
  testing::CreatedWorkfile page_{"q 1990q1 1994q4"};
  std::unique_ptr<Graph> graph_;
  std::unique_ptr<ui::UiBackend> previous_;
};

TEST_F(TypePages, BoundGraphTakesItsNewTypeOnOkAndCancelRebuildsTheOldOne) {
  Graph* g = bound("gr", 0x10);
  ASSERT_EQ(g->attributes()->types[0].type, 0x10u);
  // Read before the sheet runs. The Graph object stays the same through a rebuild, so g remains
  // usable, but its attributes are fetched afresh for every later check.
  const uint32_t background = g->attributes()->backgroundColour;
  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        const std::vector<std::string> types = rowsOf(p, id::kSpecific);
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(types.back(), "Seasonal Graph") << "a quarterly page offers seasonal graphs";
        EXPECT_EQ(types.size(), 18u) << "three series offer every type";
        EXPECT_TRUE(enabled(p, id::kMultiple));
        EXPECT_FALSE(shown(p, id::kQuantile));
        EXPECT_FALSE(shown(p, id::kPanelGroup)) << "no panel options off a panel page";
        keepPicture(s, "graph_type_page.png");
        pickRow(p, id::kSpecific, "Mixed with Lines");
        EXPECT_TRUE(shown(p, id::kFirstSeries));
        EXPECT_FALSE(enabled(p, id::kMultiple)) << "a mixed graph is one graph";
        pickEntry(p, id::kFirstSeries, 3);
      },
      1);
  EXPECT_EQ(g->attributes()->types[0].type, 0x1070u) << "bars of an area band, the others lines";
  EXPECT_EQ(g->attributes()->backgroundColour, background) << "the look goes over to the rebuilt graph";
  EXPECT_GT(g->layerCount(), 0);

  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        pickRow(p, id::kSpecific, "Bar");
        // Apply comes before Cancel on purpose: the graph has then really been rebuilt as bars,
        // and Cancel has something to put back.
        s.clickButton(gui::kTreeApplyId);
        EXPECT_EQ(g->attributes()->types[0].type, 0x20u) << "Apply rebuilds at once";
        EXPECT_TRUE(s.session().graphRebuilt);
      },
      2);
  // Cancel returns to the state in which this run of the sheet began, 0x1070 from the first run,
  // and not to the 0x10 the test started with.
  EXPECT_EQ(g->attributes()->types[0].type, 0x1070u) << "Cancel builds the graph again as it was";
  EXPECT_GT(g->layerCount(), 0);
}

// On a panel page the page shows its panel options: the modes of the type,
// bands for the mean or median of line graphs; OK writes the panel word and
// rebuilds, and later views of the series start from it.
TEST_F(TypePages, PanelOptionsOfAPanelPage) {
  // A second workfile with 5 years for 4 cross sections, 20 observations in all. The commands and
  // the lookup below work on this one instead of the fixture's quarterly page.
  const testing::CreatedWorkfile panel{"a 1990 1994 4"};
  // The modulus scatters the values: for t = 0, 1, 2, 3 the series w is 3, 10, 6, 2. The cross
  // sections thus differ within a year, which gives the median and the extremes something to tell
  // apart.
  for (const char* line : {"series t = @obsnum - 1", "series w = @mod(7 * t + 3, 11)"})
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  nobject* w = panel->findObject(vstring("W"), 0, false);
  ASSERT_NE(w, nullptr);
  graph_.reset(makeObjectGraph(*w, 0x10, 0, {}));
  Graph* g = graph_.get();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->layer(0)->obsCount, 20) << "stacked to begin with";
  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        ASSERT_TRUE(shown(p, id::kPanelGroup));
        EXPECT_EQ(comboText(p, id::kPanelMode), "Stack cross sections");
        EXPECT_FALSE(enabled(p, id::kPanelBand));
        // Entry 4 is the mode that the second run reads back as "Median plus quantiles". Choosing
        // it is what enables the band control.
        pickEntry(p, id::kPanelMode, 4);
        EXPECT_TRUE(enabled(p, id::kPanelBand));
        EXPECT_EQ(ui::qt::fromQString(qobject_cast<QLabel*>(p.item(id::kPanelBandLabel))->text()),
                  "Extreme quantiles:");
        pickEntry(p, id::kPanelBand, 6);
        keepPicture(s, "graph_type_panel_page.png");
        // Changing the type refills the list of modes. Entry 4 doesn't exist among the three modes
        // of a box plot, so the choice falls back to stacking.
        pickRow(p, id::kSpecific, "Boxplot");
        EXPECT_EQ(comboText(p, id::kPanelMode), "Stack cross sections") << "box plots offer three modes";
        pickRow(p, id::kSpecific, "Bar");
        EXPECT_FALSE(enabled(p, id::kPanelBand)) << "bars take no band";
        // Back on a line type, mode and band have to be picked again, because the detour over box
        // plots and bars dropped them. The mode goes first, as the band depends on it.
        pickRow(p, id::kSpecific, "Line & Symbol");
        pickEntry(p, id::kPanelMode, 4);
        pickEntry(p, id::kPanelBand, 6);
      },
      1);
  EXPECT_EQ(g->attributes()->layoutCode, 0x164);
  // The same word is checked on the series itself, since a later view reads it from there and not
  // from this graph.
  EXPECT_EQ(dynamic_cast<GrAttributes*>(w->graphAttributes())->layoutCode, 0x164);
  ASSERT_EQ(g->layer(0)->elementCount, 3);
  EXPECT_EQ(g->layer(0)->elementText(2).view(), "Min. Max");
  // Built from the series with the same plain arguments as the first graph, which came out
  // stacked. The three elements can therefore come only from what OK stored with the series.
  const std::unique_ptr<Graph> again(makeObjectGraph(*w, 0x10, 0, {}));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->layer(0)->elementCount, 3) << "a new view starts from the stored mode";

  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        EXPECT_EQ(comboText(p, id::kPanelMode), "Median plus quantiles");
        EXPECT_EQ(comboText(p, id::kPanelBand), " Max &  Min");
        // Entry 0 stacks the cross sections again, so after Apply the layer is back to 4 times 5,
        // or 20, observations.
        pickEntry(p, id::kPanelMode, 0);
        s.clickButton(gui::kTreeApplyId);
        EXPECT_EQ(g->layer(0)->obsCount, 20);
      },
      2);
  EXPECT_EQ(g->layer(0)->elementCount, 3) << "Cancel builds the median graph again";
  // Apply had changed the word stored with the series as well, so Cancel has to restore it there
  // too and not just rebuild the graph.
  EXPECT_EQ(dynamic_cast<GrAttributes*>(w->graphAttributes())->layoutCode, 0x164);
}

TEST_F(TypePages, UndoPageAndModesOfAGroup) {
  Graph* g = bound("gr", 0x10);
  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        pickRow(p, id::kSpecific, "Scatter");
        auto* modes = qobject_cast<QComboBox*>(p.item(id::kMultiple));
        ASSERT_NE(modes, nullptr);
        EXPECT_EQ(modes->itemText(0).toStdString(), "Single graph - First vs. All");
        EXPECT_TRUE(shown(p, id::kFit));
        EXPECT_FALSE(enabled(p, id::kGraphData)) << "a basic scatter plots raw data";
        // Undo Page needs an applied change to take back. The sheet is then closed with OK, and
        // the final check shows that OK doesn't bring the undone scatter back.
        s.clickButton(gui::kTreeApplyId);
        EXPECT_EQ(g->attributes()->types[0].type, 0x20001u);
        EXPECT_TRUE(enabled(s, sheetctl::kUndoPage));
        s.clickButton(sheetctl::kUndoPage);
        EXPECT_EQ(g->attributes()->types[0].type, 0x10u) << "Undo Page rebuilds the line graph";
        EXPECT_EQ(rowsOf(p, id::kSpecific).front(), "Line & Symbol");
        EXPECT_EQ(qobject_cast<QListWidget*>(p.item(id::kSpecific))->currentRow(), 0);
      },
      1);
  EXPECT_EQ(g->attributes()->types[0].type, 0x10u);
}

TEST_F(TypePages, AddedObjectsStayWhenOnlyTheBasicTypeChanges) {
  Graph* g = bound("gr", 0x20);
  ASSERT_NE(g->addTextObjectAt(vstring("Note"), 0, 0, 10, false, 8, true), nullptr);
  // Counts the text objects among the children from the first user slot upwards. Slots can be
  // empty, so each child is tested for null before its kind is read.
  const auto texts = [&] {
    int32_t n = 0;
    for (int32_t i = kFirstUserSlot; i < g->childCount(); ++i)
      if (g->childAt(i) != nullptr && g->childAt(i)->kind() == grobkind::kText) ++n;
    return n;
  };
  ASSERT_EQ(texts(), 1);
  (void)runSheet(
      g, [&](GrPropertySheet& s) { pickRow(typePage(s), id::kSpecific, "Line & Symbol"); }, 1);
  EXPECT_EQ(g->attributes()->types[0].type, 0x10u);
  EXPECT_EQ(texts(), 1) << "bar to line keeps the text";
  (void)runSheet(
      g, [&](GrPropertySheet& s) { pickRow(typePage(s), id::kSpecific, "Distribution"); }, 1);
  // The mask cuts out two bits of the sub-kind word. A distribution graph reads 0x20000 there, and
  // a scatter with fit lines reads 0x10000.
  EXPECT_EQ(g->attributes()->types[0].subKind & 0x30000, 0x20000u);
  EXPECT_EQ(texts(), 0) << "a distribution graph starts without the line graph's objects";
}

// Without fit lines the Options button first asks which element to add;
// cancelling either dialog leaves the scatter without fit lines.
TEST_F(TypePages, FitOptionsChooseTheFirstElementBeforeCustomizing) {
  Graph* g = bound("gr", 0x20001);
  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        ASSERT_TRUE(shown(p, id::kFitOptions));
        // A script of its own for the dialogs opened from inside the sheet, set up while the
        // sheet's script is still waiting. The dialogs are modal, so once clickButton returns they
        // are over and pending() can be checked at once.
        gui::ScriptedDialogs cancelled;
        cancelled.expect({layercust::kScatAddTemplate, {}, 2});
        p.clickButton(id::kFitOptions);
        EXPECT_EQ(cancelled.pending(), 0u) << "the element chooser comes first";
        EXPECT_TRUE(cancelled.unexpected().empty()) << "no customize dialog after a cancelled choice";
        EXPECT_EQ(comboText(p, id::kFit), "None");
        gui::ScriptedDialogs closed;
        // The order matters: the chooser is confirmed first, and then the customize dialog for the
        // new element is cancelled. The fit has to read "None" afterwards, although an element had
        // already been chosen.
        closed.expect({layercust::kScatAddTemplate, {}, 1});
        closed.expect({layercust::kScatTemplate, {}, 2});
        p.clickButton(id::kFitOptions);
        EXPECT_EQ(closed.pending(), 0u);
        EXPECT_EQ(comboText(p, id::kFit), "None") << "a cancelled customize dialog takes the element back";
        gui::ScriptedDialogs chosen;
        chosen.expect({layercust::kScatAddTemplate, {}, 1});
        chosen.expect({layercust::kScatTemplate, {}, 1});
        p.clickButton(id::kFitOptions);
        EXPECT_EQ(chosen.pending(), 0u);
        EXPECT_EQ(comboText(p, id::kFit), "Regression Line");
      },
      1);
  // The fit lines are kept as a layer list with the group's own attributes, so the check goes to
  // the group and not to the graph. The cast gives null if the options held there are of another
  // kind.
  const auto* layers = dynamic_cast<const StatGraphLayerList*>(
      dynamic_cast<GrAttributes*>(object("gr")->graphAttributes())->createOptions());
  ASSERT_NE(layers, nullptr);
  ASSERT_EQ(layers->count(), 1);
  EXPECT_EQ(layers->at(0)->layerKind(), 0);
  EXPECT_EQ(g->attributes()->types[0].subKind & 0x30000, 0x10000u);
}

// Multiple graphs are built with their members' sets from the defaults:
// the look of the single graph still reaches the rebuilt graph and its
// members.
TEST_F(TypePages, MultipleGraphsKeepTheLookOfTheSingleGraph) {
  Graph* g = bound("gr", 0x10);
  // Written straight into this graph's attributes, so finding the colour after the rebuild shows
  // that it was carried over.
  g->attributes()->backgroundColour = 0x123456;
  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        pickEntry(p, id::kMultiple, 2);
        ASSERT_EQ(comboText(p, id::kMultiple), "Multiple graphs");
      },
      1);
  // Bit 0x10 of the sub-kind word marks multiple graphs. The same number in the type word stands
  // for a line graph, so the two words must not be mixed up.
  ASSERT_EQ(g->attributes()->types[0].subKind & 0x10, 0x10u);
  EXPECT_EQ(g->attributes()->backgroundColour, 0x123456u);
  ASSERT_NE(g->attributes()->next(), nullptr);
  EXPECT_EQ(g->attributes()->next()->backgroundColour, 0x123456u) << "the members' common settings";
}

// A rebuild leaves the words it was given as the saved pair, carries the
// box settings another page edited, and lets the axes count the elements
// of the new type.
TEST_F(TypePages, ApplyKeepsTheSavedPairBoxSettingsAndAxisCounts) {
  Graph* g = bound("gr", 0x20001);
  ASSERT_NE(g->axisRecord(2), nullptr);
  // A graph fresh from bound() gets its axis counts through this call. After the sheet no such
  // call follows, so the later counts also show that the rebuild did the counting itself.
  g->rebuildScales(-1);
  ASSERT_EQ(g->axisRecord(2)->elementCount, 1) << "x along the bottom of the scatter";
  (void)runSheet(
      g, [&](GrPropertySheet& s) { pickRow(typePage(s), id::kSpecific, "Line & Symbol"); }, 1);
  ASSERT_EQ(g->attributes()->types[0].type & 0xFF, 0x10u);
  EXPECT_EQ(g->attributes()->graphType, 0x10u);
  // Records 0 and 1 are added up, so the check holds whichever of the two axes carries a series:
  // x, y and z make 3. Record 2 is the bottom axis.
  EXPECT_EQ(g->axisRecord(0)->elementCount + g->axisRecord(1)->elementCount, 3);
  EXPECT_EQ(g->axisRecord(2)->elementCount, 0) << "no series along the bottom of a line graph";

  (void)runSheet(
      g, [&](GrPropertySheet& s) { pickRow(typePage(s), id::kSpecific, "Boxplot"); }, 1);
  auto* box = dynamic_cast<BPAttributes*>(g->attributes()->createOptions());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(g->attributes()->graphType, 0x500000u);
  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        // Stands in for an edit on another page, by writing to the options the graph holds while
        // the sheet is open. The new orientation then makes OK rebuild the graph, and the two
        // values have to survive that.
        auto* held = dynamic_cast<BPAttributes*>(g->attributes()->createOptions());
        ASSERT_NE(held, nullptr);
        held->quantileMethod = 3;
        held->keepOutliers = 0;
        pickEntry(p, id::kOrientation, 1);
      },
      1);
  EXPECT_NE(g->attributes()->types[0].subKind & 0x800000, 0u) << "rotated boxes";
  // Fetched again after the rebuild, because the earlier pointer may belong to options that have
  // been replaced.
  box = dynamic_cast<BPAttributes*>(g->attributes()->createOptions());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->quantileMethod, 3);
  EXPECT_EQ(box->keepOutliers, 0);

  EXPECT_EQ(g->attributes()->graphSubKind & 0x800000, 0x800000u);
  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        (void)typePage(s);
        // Apply compares the page's words with the saved pair. Nothing was changed since the last
        // OK, so no rebuild happens and the flag stays false, unlike after a real change of type.
        s.clickButton(gui::kTreeApplyId);
        EXPECT_FALSE(s.session().graphRebuilt) << "the words applied last are unchanged";
      },
      2);
}

// A line graph of two series switched to a scatter with a regression line
// draws what the scatter command with a fit line draws: the points as
// symbols without a line joining them, and the fitted line.
TEST_F(TypePages, ALineTurnedScatterWithAFitDrawsAsTheScatterCommand) {
  // With two series there is a single pair to plot, so the scatter has one layer of points and one
  // for the fit.
  ASSERT_EQ(testing::runCommandLine("group g2 x z"), 0);
  Graph* g = bound("g2", 0x10);
  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        pickRow(p, id::kSpecific, "Scatter");
        ASSERT_TRUE(shown(p, id::kFit));
        pickEntry(p, id::kFit, 1);
        EXPECT_EQ(comboText(p, id::kFit), "Regression Line");
      },
      1);
  int32_t code = 77;
  // The yardstick: the same group drawn by the view command with a line fit. The layer counts are
  // compared before the loop, so one index is valid for both graphs.
  const std::unique_ptr<Graph> command(runObjectGraphView(*object("g2"), code, {}, vstring("linefit")));
  ASSERT_NE(command, nullptr) << currentThreadErrorCode();
  ASSERT_EQ(g->layerCount(), command->layerCount());
  ASSERT_EQ(g->layerCount(), 2) << "the points and the fit";
  // Puts a line style into words that read well in a failure message. Bit 0x80 of the pattern
  // means no line is drawn, and bit 0x80 of the symbol means no symbol: a pattern with the bit and
  // a symbol without it give "no line, symbol".
  const auto hidden = [](const GraphLayer& layer, int32_t i) {
    const GrLineStyle* st = layer.elementLineStyle(layer.lineElement(i));
    return st == nullptr ? std::string("none")
                         : std::string((st->linePattern & 0x80) != 0 ? "no line" : "line") + ", " +
                               ((st->symbol & 0x80) != 0 ? "no symbol" : "symbol");
  };
  for (int32_t l = 0; l < g->layerCount(); ++l) {
    SCOPED_TRACE(l);
    const GraphLayer& mine = *g->layer(l);
    const GraphLayer& theirs = *command->layer(l);
    EXPECT_EQ(mine.typeWordsOfLayer().type, theirs.typeWordsOfLayer().type);
    // Fatal, because the loop below uses the same line index on both layers.
    ASSERT_EQ(mine.lineCount, theirs.lineCount);
    for (int32_t i = 0; i < mine.lineCount; ++i)
      EXPECT_EQ(hidden(mine, i), hidden(theirs, i)) << "line " << i;
  }
  EXPECT_EQ(hidden(*g->layer(0), 0), "no line, symbol") << "the points";
  EXPECT_EQ(hidden(*g->layer(1), 0), "line, no symbol") << "the regression line";
}

TEST_F(TypePages, DistributionChoicesAndTheirCustomizeDialog) {
  Graph* g = bound("gr", 0x10);
  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        pickRow(p, id::kSpecific, "Distribution");
        EXPECT_TRUE(shown(p, id::kDistributionOptions));
        EXPECT_EQ(qobject_cast<QComboBox*>(p.item(id::kDistribution))->count(), 10)
            << "no Custom for one layer";
        EXPECT_EQ(comboText(p, id::kMultiple), "Multiple graphs")
            << "a distribution of a group: one per series";
        gui::ScriptedDialogs inner;
        // Cancelling the customize dialog leaves the distribution choice to the next pick, entry
        // 4, which OK stores as layer kind 4.
        inner.expect({layercust::kDistTemplate, {}, 2});
        p.clickButton(id::kDistributionOptions);
        EXPECT_EQ(inner.pending(), 0u) << "the button opens the distribution customize dialog";
        pickEntry(p, id::kDistribution, 4);
      },
      1);
  const auto* layers = dynamic_cast<const StatGraphLayerList*>(
      dynamic_cast<GrAttributes*>(object("gr")->graphAttributes())->createOptions());
  ASSERT_NE(layers, nullptr);
  ASSERT_EQ(layers->count(), 1);
  EXPECT_EQ(layers->at(0)->layerKind(), 4) << "a kernel density";
  // The mask joins two facts: 0x20000 for a distribution and 0x10 for multiple graphs, together
  // 0x20010.
  EXPECT_EQ(g->attributes()->types[0].subKind & 0x30010, 0x20010u);
}

TEST_F(TypePages, ALiveGraphIsRebuiltFromItsMembers) {
  ASSERT_EQ(testing::runCommandLine("line(n=lg) x y"), 0);
  // Here the graph belongs to a live object on the page, and graph_ stays empty.
  auto* live = dynamic_cast<LiveGraph*>(object("lg"));
  ASSERT_NE(live, nullptr);
  Graph* g = live->graph();
  ASSERT_NE(g, nullptr);
  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        EXPECT_EQ(rowsOf(p, id::kSpecific).size(), 17u) << "two series: no XY bar";
        pickRow(p, id::kSpecific, "Spike");
      },
      1);
  // Asked of the live object again instead of using g, since the rebuild may have given it a
  // different graph.
  ASSERT_NE(live->graph(), nullptr);
  EXPECT_EQ(live->graph()->attributes()->types[0].type, 0x40u);
  EXPECT_GT(live->graph()->layerCount(), 0);
}

TEST_F(TypePages, RotatedBarsLayTheObservationsUpTheLeftAxis) {
  Graph* g = bound("gr", 0x20);
  // Axis 2 is the bottom one. Upright bars put the series on a side axis, so a first element that
  // asks for axis 2 shows that the graph is rotated.
  const auto sideways = [&] { return g->layer(0)->elementLineStyle(0)->requestedAxis == 2; };
  ASSERT_FALSE(sideways());
  (void)runSheet(
      g, [&](GrPropertySheet& s) { pickEntry(typePage(s), id::kOrientation, 1); }, 1);
  EXPECT_NE(g->attributes()->types[0].subKind & 0x800000, 0u);
  EXPECT_TRUE(sideways()) << "the series go to the bottom axis";
  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        EXPECT_EQ(comboText(p, id::kOrientation), "Rotated - obs axis on left");
        pickRow(p, id::kSpecific, "Scatter");
        EXPECT_FALSE(shown(p, id::kOrientation)) << "a scatter does not rotate";
      },
      2);
  // The scatter was picked but never applied, so after Cancel the bars are still rotated.
  EXPECT_TRUE(sideways());
}

TEST_F(TypePages, ChoosingOneDistributionReplacesACustomList) {
  const std::vector<vstring> none;
  // The parse leaves the list of three layers with the series x. Only the two words are handed on
  // to makeObjectGraph, and yet the page below finds the custom list.
  const GraphTypeWords words = parseGraphViewCommand(83, none, vstring("hist kernel theory"), *object("x"));
  ASSERT_EQ(words.subKind & 0x30000, 0x20000u);
  graph_.reset(makeObjectGraph(*object("x"), words.type, words.subKind, {}));
  ASSERT_NE(graph_, nullptr);
  (void)runSheet(
      graph_.get(),
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        EXPECT_EQ(comboText(p, id::kDistribution), "Custom") << "three layers";
        EXPECT_EQ(qobject_cast<QComboBox*>(p.item(id::kDistribution))->count(), 11);
        pickEntry(p, id::kDistribution, 0);
        EXPECT_EQ(qobject_cast<QComboBox*>(p.item(id::kDistribution))->count(), 10)
            << "Custom goes with the list";
      },
      1);
  const auto* layers = dynamic_cast<const StatGraphLayerList*>(
      dynamic_cast<GrAttributes*>(object("x")->graphAttributes())->createOptions());
  ASSERT_NE(layers, nullptr);
  ASSERT_EQ(layers->count(), 1) << "one histogram in place of the three layers";
  // Kind numbers count within their family: 0 is the histogram among distributions, while under
  // the fit lines of a scatter 0 is the regression line.
  EXPECT_EQ(layers->at(0)->layerKind(), 0);
}

TEST_F(TypePages, SeasonalGraphNeedsTwoYears) {
  // Cuts the sample to four quarters of 1990 and two of 1991 before the graph is built, so the
  // graph covers six quarters.
  ASSERT_EQ(testing::runCommandLine("smpl 1990q1 1991q2"), 0);
  Graph* g = bound("x", 0x10);
  (void)runSheet(g,
                 [&](GrPropertySheet& s) {
                   gui::ModalWindow& p = typePage(s);
                   EXPECT_EQ(rowsOf(p, id::kSpecific).size(), 9u) << "one series: no bands, mixed, XY or pie";
                   EXPECT_FALSE(enabled(p, id::kMultiple));
                   // The page still offers the seasonal type, as the workfile is quarterly. The
                   // refusal comes at OK, as the error message that runSheet is told to expect
                   // after the sheet.
                   pickRow(p, id::kSpecific, "Seasonal Graph");
                   EXPECT_TRUE(shown(p, id::kSeasonal));
                 },
                 1, {"MSG_ERROR"});
  EXPECT_EQ(g->attributes()->types[0].type, 0x10u) << "six quarters leave the line graph";
  // The failed rebuild has reported its error in the message box and must not leave it pending for
  // the next command.
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(TypePages, AContractedGraphIsBuiltFromTheGraphData) {
  Graph* g = bound("gr", 0x20);
  std::string means;
  (void)runSheet(g,
                 [&](GrPropertySheet& s) {
                   gui::ModalWindow& p = typePage(s);
                   pickEntry(p, id::kGraphData, 1);  // means: a contracted graph
                   means = comboText(p, id::kGraphData);
                   EXPECT_FALSE(shown(p, id::kQuantile));
                   pickEntry(p, id::kGraphData, 11);
                   EXPECT_TRUE(shown(p, id::kQuantile)) << "quantiles take their value";
                   // Back to means before Apply; the visit to entry 11 served only to bring up the
                   // quantile field.
                   pickEntry(p, id::kGraphData, 1);
                   s.clickButton(gui::kTreeApplyId);
                   EXPECT_FALSE(threadErrorPending());
                   // After the rebuild the page shows its entries anew, and it has to arrive at
                   // the same text as before Apply.
                   EXPECT_EQ(comboText(p, id::kGraphData), means) << "the page shows the graph it has";
                 },
                 1);
  EXPECT_NE(means, "Raw data");
  EXPECT_GT(g->layerCount(), 0);
}

TEST_F(TypePages, CategoricalOptionsFollowTheTypePage) {
  // A categorical view command leaves its factors with the group.
  const std::vector<vstring> none;
  // Bit 0x80000 of the sub-kind marks a categorical graph. These words are not passed to bound()
  // below, so the graph starts as a basic one and the factor x waits in the group until the page
  // is switched over.
  const GraphTypeWords words = parseGraphViewCommand(71, none, vstring("within(x)"), *object("gr"));
  ASSERT_NE(words.subKind & 0x80000, 0u);
  Graph* g = bound("gr", 0x80);
  (void)runSheet(
      g,
      [&](GrPropertySheet& s) {
        gui::ModalWindow& p = typePage(s);
        EXPECT_EQ(s.findNode("Graph Type", "Categorical options"), nullptr) << "a basic graph";
        pickEntry(p, id::kGeneral, 1);
        QTreeWidgetItem* node = s.findNode("Graph Type", "Categorical options");
        ASSERT_NE(node, nullptr);
        auto* types = qobject_cast<QListWidget*>(p.item(id::kSpecific));
        EXPECT_EQ(types->currentItem()->text().toStdString(), "Bar")
            << "an error bar graph becomes a bar graph";
        EXPECT_EQ(p.itemText(id::kWithin), "x ");
        EXPECT_TRUE(shown(p, id::kSeriesPlace));

        s.tree().selectPageItem(node);
        gui::ModalWindow& c = *s.currentOptPage();
        EXPECT_EQ(rowsOf(c, id::kFactors), (std::vector<std::string>{"x", "@SERIES"}))
            << "within factors first";
        keepPicture(s, "graph_categorical_page.png");
        EXPECT_FALSE(shown(c, id::kTotals)) << "raw data on a bar graph has no totals";
        EXPECT_FALSE(shown(c, id::kIdentifyGroup));
        EXPECT_TRUE(enabled(c, id::kBinning));
        EXPECT_FALSE(enabled(c, id::kOwnY)) << "axis scales belong to across factors";
        pickEntry(c, id::kBinning, 2);
        EXPECT_EQ(c.itemText(id::kBinsLabel), "Max bins:");
        EXPECT_TRUE(enabled(c, id::kBins));
        pickEntry(c, id::kBinning, 3);
        EXPECT_FALSE(enabled(c, id::kBins)) << "no binning, no bin count";
        // Slot and list row are two different counts: slot 1 is selected here before the list
        // moves to row 1. Binning is enabled now and disabled after the move, so the current
        // factor is x.
        EXPECT_EQ(dynamic_cast<GrFactorOptionPage&>(c).selectedSlot(), 1);
        // Row 1 is @SERIES, which stands for the series of the group and has no values to bin or
        // order. It is an across factor, so the separate axis scales become available.
        qobject_cast<QListWidget*>(c.item(id::kFactors))->setCurrentRow(1);
        for (int32_t off : {id::kIncludeNA, id::kBinning, id::kOrder}) EXPECT_FALSE(enabled(c, off)) << off;
        for (int32_t on : {id::kContents, id::kNameCaseCombo, id::kDisplayName, id::kOwnY})
          EXPECT_TRUE(enabled(c, on)) << on;

        // Returns to the type page before switching to a basic graph, because that switch takes
        // the categorical node out of the tree. The reference c is not used after this, while p is
        // still good.
        s.tree().selectPageItem(s.findNode("Graph Type", "Basic type"));
        pickEntry(p, id::kGeneral, 0);
        EXPECT_EQ(s.findNode("Graph Type", "Categorical options"), nullptr);
        EXPECT_EQ(comboText(p, id::kGraphData), "Raw data");
      },
      2);
  EXPECT_EQ(g->attributes()->types[0].type, 0x80u);
}

TEST_F(TypePages, FrozenGraphSwitchesItsTypeInPlace) {
  ASSERT_EQ(testing::runCommandLine("freeze(g1) x.bar"), 0);
  ASSERT_EQ(testing::runCommandLine("freeze(g3) gr.bar(s)"), 0);
  ASSERT_EQ(testing::runCommandLine("freeze(gb) gr.boxplot"), 0);
  // A frozen graph is itself the page object, so the cast goes straight to Graph, with no live
  // object in between.
  auto* one = dynamic_cast<Graph*>(object("g1"));
  auto* three = dynamic_cast<Graph*>(object("g3"));
  auto* box = dynamic_cast<Graph*>(object("gb"));
  ASSERT_TRUE(one != nullptr && three != nullptr && box != nullptr);
  (void)runSheet(
      one,
      [&](GrPropertySheet& s) {
        s.tree().clickItem(s.findNode("Graph Type", "Basic type"), true);
        gui::ModalWindow& p = *s.currentOptPage();
        EXPECT_EQ(rowsOf(p, id::kSpecific),
                  (std::vector<std::string>{"Line & Symbol", "Bar", "Spike", "Area", "Dot Plot"}));
        EXPECT_FALSE(enabled(p, id::kStack)) << "one series does not stack";
        pickRow(p, id::kSpecific, "Dot Plot");
        // No Apply is needed: for a frozen graph the pick changes the type at once, and Undo Page
        // reverses it just as directly.
        EXPECT_EQ(one->attributes()->types[0].type, 0x50u);
        s.clickButton(sheetctl::kUndoPage);
        EXPECT_EQ(one->attributes()->types[0].type, 0x20u);
      },
      1);
  EXPECT_EQ(one->attributes()->types[0].type, 0x20u);

  (void)runSheet(
      three,
      [&](GrPropertySheet& s) {
        s.tree().clickItem(s.findNode("Graph Type", "Basic type"), true);
        gui::ModalWindow& p = *s.currentOptPage();
        EXPECT_EQ(rowsOf(p, id::kSpecific).size(), 14u);
        EXPECT_TRUE(enabled(p, id::kStack));
        pickRow(p, id::kSpecific, "Area");
        // The type word is a sum: 0x2000 for stacking plus 0x30 for area, where the stacked bars
        // were 0x2000 plus 0x20. Choosing another type swaps the low part and keeps the stacking
        // bit.
        EXPECT_EQ(three->attributes()->types[0].type, 0x2030u) << "stacked bars become stacked areas";
        pickRow(p, id::kSpecific, "Scatter");
        EXPECT_EQ(three->attributes()->types[0].type, 0x22001u) << "three XY series still stack";
        EXPECT_FALSE(shown(p, id::kXY)) << "pairs need four series";
        pickRow(p, id::kSpecific, "Mixed with Lines");
        EXPECT_TRUE(shown(p, id::kMixed));
        pickEntry(p, id::kMixed, 2);
        // The mask drops the stacking bit 0x2000 and keeps the mixed bit 0x1000 and the kind of
        // the first series, here 0x30 for area.
        EXPECT_EQ(three->attributes()->types[0].type & 0x1070u, 0x1030u);
      },
      2);
  // One Cancel takes back the whole chain of picks, area, scatter and mixed, and returns to the
  // type the sheet opened with.
  EXPECT_EQ(three->attributes()->types[0].type, 0x2020u) << "Cancel puts the stacked bars back";

  (void)runSheet(
      box,
      [&](GrPropertySheet& s) {
        QTreeWidgetItem* node = s.findNode("Graph Type", "Basic type");
        EXPECT_EQ(node, nullptr) << "a frozen box plot has the box-plot tree";
      },
      2);
}

}  // namespace
}  // namespace tamrix
