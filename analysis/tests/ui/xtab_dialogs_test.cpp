// The tabulation dialogs in their windows, offscreen and answered by
// script: the limit edits follow their checks and the margins the layout;
// a typed FREQ without options asks, a limit that fails validation comes
// back repaired in the dialog shown again, and Cancel stops with the
// silent code and no table.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <memory>
#include <string>

#include "analysis/tabulate/oneway_tabulation.h"
#include "analysis/tabulate/quantile_method_words.h"
#include "analysis/tabulate/statby_dialog.h"
#include "analysis/tabulate/statby_view.h"
#include "analysis/tabulate/ui/xtab_dialogs.h"
#include "analysis/tabulate/xtab_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "graph/statlayers/ui/layer_customize.h"
#include "gui/qt_backend.h"
#include "gui/testing/dialog_probes.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using xtabdlg::kAverageCheck;
using xtabdlg::kBinCount;
using xtabdlg::kCount;
using xtabdlg::kCrossTemplate;
using xtabdlg::kCumulative;
using xtabdlg::kDistinctCheck;
using xtabdlg::kListLayout;
using xtabdlg::kMaxDistinct;
using xtabdlg::kMinAverage;
using xtabdlg::kOneWayTemplate;
using xtabdlg::kRowMargins;
using xtabdlg::kTableLayout;
using xtabdlg::kTableMargins;
using xtabdlg::kTests;

using testing::enabled;
using testing::shown;

// Runs the request dialogs as real windows and checks both what the controls show and what the
// commands do with the answers. Each test queues expectations on a ScriptedDialogs object: a
// template name, values to enter, the closing action and an optional probe that looks at the open
// window. Two tests call gui::runRequestDialog directly with a hand-built request. The others
// install a Qt backend, open a workfile and type a command, so the dialog is reached through the
// command itself. Expectations must be queued before the call, because it returns only once its
// dialogs are answered.
ui::DialogRequest crossRequest() {
  ui::DialogRequest r;
  r.templateName = kCrossTemplate;
  r.values.setNumber(kCount, 1);
  r.values.setNumber(kTableLayout, 0);
  r.values.setNumber(kDistinctCheck, 1);
  r.values.setNumber(kAverageCheck, 0);
  r.values.setText(kMaxDistinct, "100");
  r.values.setText(kMinAverage, "2");
  r.values.setText(kBinCount, "5");
  return r;
}

TEST(XTabDialogs, EditsFollowTheirChecksAndTheLayout) {
  installXTabDialogs();
  ScriptedDialogs script;
  // Every flag starts at the opposite of its expected value, so a probe that never runs fails the
  // test instead of passing unnoticed.
  bool averageAtStart = true, averageAfter = false, marginsInTable = false, subInTable = true;
  // The probe looks at the window after the scripted values are in it: the request sets
  // kAverageCheck to 0, yet kMinAverage is expected to be enabled here.
  script.expect({kCrossTemplate, {{kAverageCheck, "1"}, {kListLayout, "1"}}, ui::kAnswerOk,
                 [&](ModalWindow& d) {
                   averageAfter = enabled(d, kMinAverage);
                   subInTable = enabled(d, kTableMargins);
                 }});
  // No values are entered this time, so the probe sees the state of the request alone: the average
  // check at 0 leaves its edit disabled, and layout 0 leaves the margins enabled.
  script.expect({kCrossTemplate, {}, gui::kPressEscape, [&](ModalWindow& d) {
                   averageAtStart = enabled(d, kMinAverage);
                   marginsInTable = enabled(d, kRowMargins);
                 }});
  // The two runs use up the two expectations in order. Each builds its own request, so the answers
  // of the first cannot colour the start of the second.
  const ui::DialogAnswer answer = gui::runRequestDialog(crossRequest(), nullptr);
  const ui::DialogAnswer cancelled = gui::runRequestDialog(crossRequest(), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.values.number(kAverageCheck), 1);
  // A radio group comes back as one index under the id of its first button. The script checked
  // kListLayout, and the answer reports it as kTableLayout going from 0 to 1.
  EXPECT_EQ(answer.values.number(kTableLayout), 1) << "the second radio of the layout group: list";
  EXPECT_TRUE(averageAfter);
  EXPECT_FALSE(subInTable) << "table margins belong to the table layout";
  EXPECT_EQ(cancelled.button, ui::kAnswerCancel);
  EXPECT_FALSE(averageAtStart);
  EXPECT_TRUE(marginsInTable);
}

TEST(XTabDialogs, OneWayShowsOnlyItsControls) {
  installXTabDialogs();
  ScriptedDialogs script;
  bool testsShown = true, countShown = false;
  script.expect({kOneWayTemplate, {}, gui::kPressEscape, [&](ModalWindow& d) {
                   testsShown = shown(d, kTests);
                   countShown = shown(d, kCount);
                 }});
  // The request carries a template and no values, so what is shown depends on the template and not
  // on anything the caller passed.
  ui::DialogRequest r;
  r.templateName = kOneWayTemplate;
  (void)gui::runRequestDialog(r, nullptr);
  EXPECT_FALSE(testsShown);
  EXPECT_TRUE(countShown);
}

TEST(XTabDialogs, TypedFreqAsksUntilTheLimitsPass) {
  installXTabDialogs();
  registerOneWayTabulationEntry();
  // The backend in place before is kept and put back after the inner block. The workfile and the
  // script are destroyed at the end of that block, while the Qt backend is still installed.
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    testing::CreatedWorkfile book("u 12");
    // A comparison yields 0 or 1, so x has at most two distinct values, far below the limit of 100
    // the dialog ends up with.
    ASSERT_EQ(testing::runCommandLine("series x = @trend < 6"), 0);
    ScriptedDialogs script;
    std::string repaired;
    // A limit of 0 fails validation although the user pressed OK, which is what brings up the
    // second window.
    script.expect({kOneWayTemplate, {{kMaxDistinct, "0"}}, ui::kAnswerOk});
    // The script does not touch kMaxDistinct here, so the text the probe reads was put there by
    // the program. It must be "100", not the rejected "0".
    script.expect({kOneWayTemplate, {{kCumulative, "0"}}, ui::kAnswerOk,
                   [&](ModalWindow& d) { repaired = d.itemText(kMaxDistinct); }});
    // freeze(t) stores the resulting table as object T, which gives the test something to look up:
    // present after OK, absent after Cancel.
    EXPECT_EQ(testing::runCommandLine("freeze(t) x.freq"), 0);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(repaired, "100");
    EXPECT_NE(book->findObject(vstring("T"), 0, false), nullptr);

    script.expect({kOneWayTemplate, {}, gui::kPressEscape});
    EXPECT_EQ(testing::runCommandLine("freeze(t2) x.freq"), errorcode::kSilentStop);
    EXPECT_EQ(book->findObject(vstring("T2"), 0, false), nullptr);
    threadErrorClear();
  }
  (void)ui::installUiBackend(std::move(previous));
}

// STATBY without a classifier asks; OK with the classifier still empty
// fails validation and the dialog comes again with the reason on the
// status line; Cancel stops with the silent code.
TEST(XTabDialogs, StatByAsksForTheClassifier) {
  installXTabDialogs();
  registerStatsByClassificationEntry();
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    testing::CreatedWorkfile book("u 12");
    ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
    ASSERT_EQ(testing::runCommandLine("series g = @trend < 6"), 0);
    ScriptedDialogs script;
    bool probabilityAtStart = true;
    // OK with nothing entered leaves the classifier empty. The probe also checks that the
    // probability edit starts out disabled.
    script.expect({bygroupdlg::kTemplate, {}, ui::kAnswerOk,
                   [&](ModalWindow& d) { probabilityAtStart = enabled(d, bygroupdlg::kProbability); }});
    script.expect({bygroupdlg::kTemplate, {{bygroupdlg::kClassifiers, "g"}}, ui::kAnswerOk});
    EXPECT_EQ(testing::runCommandLine("freeze(t) x.statby"), 0);
    EXPECT_TRUE(script.unexpected().empty());
    // With no expectation left over, both windows are known to have come up, so the empty
    // classifier really did lead to a second round.
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(probabilityAtStart);
    auto* t = dynamic_cast<Table*>(book->findObject(vstring("T"), 0, false));
    ASSERT_NE(t, nullptr);
    // The cell is addressed by column and then row, so this is the second row of the first column.
    // The classifier was entered as "g" and the title shows it as "G".
    EXPECT_EQ(std::string(t->textCellText(0, 1, false)->view()), "Categorized by values of G");

    script.expect({bygroupdlg::kTemplate, {}, gui::kPressEscape});
    // Naming the classifier in the command does not skip the dialog: the window still opens, and
    // Escape ends the command without a table.
    EXPECT_EQ(testing::runCommandLine("freeze(t2) x.statby g"), errorcode::kSilentStop);
    EXPECT_EQ(book->findObject(vstring("T2"), 0, false), nullptr);
    threadErrorClear();
  }
  (void)ui::installUiBackend(std::move(previous));
}

// The Options button opens the quantile definitions on the method of the
// option word (Tukey); Blom picked there is the definition the footnote
// names. Cancel in the definitions keeps the method.
TEST(XTabDialogs, StatByOptionsChooseTheQuantileDefinition) {
  installXTabDialogs();
  installLayerCustomizeDialogs();
  registerStatsByClassificationEntry();
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    testing::CreatedWorkfile book("u 12");
    ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
    ASSERT_EQ(testing::runCommandLine("series g = @trend < 6"), 0);
    // Gives null when the control is missing or is not a button, so the probes test the result
    // before using it.
    auto button = [](const ModalWindow& d, int32_t id) {
      return qobject_cast<QAbstractButton*>(d.item(id));
    };
    // Searches the first 60 rows of the first column and returns the last cell that starts with
    // "*Quantiles". Without a table or such a row it returns an empty string, which makes the
    // comparison below fail without a crash.
    auto footnote = [&](const char* name) {
      auto* t = dynamic_cast<Table*>(book->findObject(vstring(name), 0, false));
      std::string found;
      for (int32_t r = 0; t != nullptr && r < 60; ++r) {
        const vstring* cell = t->textCellText(0, r, false);
        if (cell != nullptr && cell->view().starts_with("*Quantiles")) found = std::string(cell->view());
      }
      return found;
    };
    // The definitions are radio buttons with consecutive ids from here: offset 3 is Blom and
    // offset 4 is Tukey.
    const int32_t first = quantilewords::kDialogFirst;
    // Both passes select Blom and differ only in how the definitions window closes: OK must carry
    // Blom into the table, Escape must leave Tukey.
    for (const bool pick : {true, false}) {
      SCOPED_TRACE(pick);
      ScriptedDialogs script;
      bool optionsEnabled = false, tukeyAtStart = false;
      // The probe clicks Options while the STATBY window is still open, so the definitions window
      // is answered by the next expectation before the outer OK is given.
      script.expect({bygroupdlg::kTemplate, {{bygroupdlg::kQuantile, "1"}}, ui::kAnswerOk, [&](ModalWindow& d) {
                       optionsEnabled = enabled(d, bygroupdlg::kQuantileOptions);
                       if (QAbstractButton* b = button(d, bygroupdlg::kQuantileOptions)) b->click();
                     }});
      script.expect({quantilewords::kDialogTemplate, {}, pick ? ui::kAnswerOk : gui::kPressEscape,
                     [&](ModalWindow& q) {
                       // Tukey has to be read before Blom is checked, since selecting one radio
                       // button of a group clears the others.
                       QAbstractButton* tukey = button(q, first + 4);
                       tukeyAtStart = tukey != nullptr && tukey->isChecked();
                       if (QAbstractButton* blom = button(q, first + 3)) blom->setChecked(true);
                     }});
      // Separate table names keep the second pass from finding the footnote of the first.
      const std::string name = pick ? "T" : "T2";
      EXPECT_EQ(testing::runCommandLine("freeze(" + name + ") x.statby(prompt, q=t) g"), 0);
      EXPECT_TRUE(script.unexpected().empty());
      EXPECT_EQ(script.pending(), 0u);
      EXPECT_TRUE(optionsEnabled);
      EXPECT_TRUE(tukeyAtStart);
      // The footnote wraps: its first row names the definition.
      const std::string want = std::string("*Quantiles computed for p=0.5, using the ") + (pick ? "Blom" : "Tukey");
      // Only the beginning is compared. With pick true it must read "*Quantiles computed for
      // p=0.5, using the Blom", whatever text follows in that row.
      EXPECT_EQ(footnote(name.c_str()).substr(0, want.size()), want);
    }
    threadErrorClear();
  }
  (void)ui::installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix
