// The panel unit-root dialog in its window, offscreen and answered by
// script from the group entry: what Breitung and Hadri let take part, the
// lag proposed when the user switches to user lags, and the run of the
// choice.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "analysis/panelroot/panel_uroot.h"
#include "analysis/panelroot/panel_uroot_dialog.h"
#include "analysis/panelroot/pool_unit_root.h"
#include "analysis/panelroot/ui/panel_uroot_dialog_window.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {


// Opens the panel unit-root dialog from a group and from a pool, reads the window through probes,
// and checks that what the dialog forced or proposed reaches the stored specification and the run.
// The first test follows how the chosen test enables or disables the other controls; the second
// replaces the function that expands a pool series name, so the proposals can be followed without
// a real pool. The specification is kept per kind between calls and is therefore reset before the
// first dialog. The UI backend and the expander are both replaced for a test and put back after
// it.
bool checked(gui::ModalWindow& w, int32_t id) {
  auto* b = qobject_cast<QAbstractButton*>(w.item(id));
  return b != nullptr && b->isChecked();
}

TEST(PanelUrootDialogWindow, TheTestDecidesWhatTakesPartAndUserLagsAreProposed) {
  installPanelUrootDialog();
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    // The years 1901 to 1980 give 80 observations per series, the number on which the proposed lag
    // depends.
    testing::CreatedWorkfile book("a 1901 1980");
    ASSERT_EQ(testing::runCommandLine("rndseed 3"), 0);
    ASSERT_EQ(testing::runCommandLine("series a = @cumsum(nrnd)"), 0);
    ASSERT_EQ(testing::runCommandLine("series b = @cumsum(nrnd)"), 0);
    ASSERT_EQ(testing::runCommandLine("group g a b"), 0);
    auto* g = dynamic_cast<series_list*>(book->findObject(vstring("G"), 0, false));
    ASSERT_NE(g, nullptr);
    panelUrootSpec(PanelUrootKind::kGroup).reset();
    const std::vector<vstring> prompt{vstring("PROMPT")};

    gui::ScriptedDialogs script;
    // Each flag starts at the opposite of its expected value, so the probe has to run for the
    // checks to pass.
    bool noneOn = true, interceptOn = true, trend = false, lagGroupOn = false, spectralOn = true;
    std::string proposed;
    // The script switches to user lags but types no lag, so the text read by the probe is the
    // dialog's own proposal.
    script.expect({purootdialog::kGroupTemplate,
                   {{purootdialog::kTest, "Common root - Breitung"}, {purootdialog::kUserLags, "1"}},
                   ui::kAnswerOk,
                   [&](gui::ModalWindow& w) {
                     noneOn = w.item(purootdialog::kNone)->isEnabled();
                     interceptOn = w.item(purootdialog::kIntercept)->isEnabled();
                     trend = checked(w, purootdialog::kInterceptTrend);
                     lagGroupOn = w.item(purootdialog::kUserLagText)->isEnabled();
                     spectralOn = w.item(purootdialog::kKernel)->isEnabled();
                     proposed = w.itemText(purootdialog::kUserLagText);
                   }});
    std::unique_ptr<Table> t(groupUnitRootView(*g, prompt));
    ASSERT_NE(t, nullptr) << std::string(formatThreadErrorMessage(false).view());
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_FALSE(noneOn);
    EXPECT_FALSE(interceptOn);
    // The script never picks the trend. Breitung disables the other two choices, and the dialog
    // moves the selection to the one that is left.
    EXPECT_TRUE(trend);
    EXPECT_TRUE(lagGroupOn);
    EXPECT_FALSE(spectralOn);
    // 80 observations in each member: lag 2.
    EXPECT_EQ(proposed, "2");
    const PanelUrootSpec& s = panelUrootSpec(PanelUrootKind::kGroup);
    EXPECT_EQ(s.testType, kPanelBreitung);
    // The forced trend choice reaches the specification as code 2, so the run uses what the window
    // showed.
    EXPECT_EQ(s.exogenousCode(), 2);
    // A proposal accepted with OK is stored as if the user had typed it.
    EXPECT_EQ(s.userLagText, "2");

    // Hadri reverses the picture left by Breitung: the kernel takes part and the lag choice does
    // not, so both starting values are reversed too.
    bool hadriLags = true, hadriSpectral = false;
    script.expect({purootdialog::kGroupTemplate,
                   {{purootdialog::kTest, "Hadri"}},
                   gui::kPressEscape,
                   [&](gui::ModalWindow& w) {
                     hadriLags = w.item(purootdialog::kUserLags)->isEnabled();
                     hadriSpectral = w.item(purootdialog::kKernel)->isEnabled();
                   }});
    EXPECT_EQ(groupUnitRootView(*g, prompt), nullptr);
    // The null view comes from Cancel, not from a failed test, because no error is pending.
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_FALSE(hadriLags);
    EXPECT_TRUE(hadriSpectral);
    EXPECT_EQ(script.pending(), 0u);
  }
  (void)ui::installUiBackend(std::move(previous));
}

// Stands in for the pool: Y? is Y_A and Y_B.
bool expandTwo(const nobject&, const vstring& name, vstring& names) {
  // The script types "y?" in lower case, so the match with "Y?" relies on the case being settled
  // by the time of this comparison. For other names the output list is left alone and an error is
  // raised.
  if (!name.equalsChars("Y?")) {
    threadErrorSetWithTexts(14, vstring(), vstring("Please specify the name of a valid pool series"));
    return false;
  }
  // The members are returned as one text, separated by a space.
  names = vstring("Y_A Y_B");
  return true;
}

// The pool's proposals come from the series its typed name expands to; a
// name that does not expand leaves the texts as they were.
TEST(PanelUrootDialogWindow, PoolProposalsFollowTheTypedName) {
  installPanelUrootDialog();
  // The expander is shared by the whole process, so the previous one is kept and installed again
  // at the end.
  const PoolSeriesExpander previousExpander = installPoolSeriesExpander(&expandTwo);
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    testing::CreatedWorkfile book("a 1951 2000");
    ASSERT_EQ(testing::runCommandLine("rndseed 8"), 0);
    ASSERT_EQ(testing::runCommandLine("series y_a = @cumsum(nrnd)"), 0);
    ASSERT_EQ(testing::runCommandLine("series y_b = @cumsum(nrnd)"), 0);
    // An ordinary series takes the place of the pool object. This works because expandTwo ignores
    // the object and looks at the name only.
    nobject* pool = book->findObject(vstring("Y_A"), 0, false);
    ASSERT_NE(pool, nullptr);
    panelUrootSpec(PanelUrootKind::kPool).reset();
    const std::vector<vstring> prompt{vstring("PROMPT")};
    gui::ScriptedDialogs script;
    std::string lagBefore, lagAfter, bandAfter;
    // The series name is filled before the switch to user lags, so the name is already in its box
    // when the dialog looks for a proposal.
    script.expect({purootdialog::kPoolTemplate,
                   {{purootdialog::kPoolSeries, "z"}, {purootdialog::kUserLags, "1"}},
                   gui::kPressEscape,
                   [&](gui::ModalWindow& w) { lagBefore = w.itemText(purootdialog::kUserLagText); }});
    EXPECT_EQ(poolUnitRootView(*pool, vstring("z"), prompt), nullptr);
    // Expanding "z" raises an error inside expandTwo, but after Cancel none may remain: a proposal
    // that cannot be made is not a failure of the view.
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // 50 observations in each member: lag 1, bandwidth floor(4 * 0.5^(2/9)) = 3.
    script.expect({purootdialog::kPoolTemplate,
                   {{purootdialog::kTest, "Common root - Levin, Lin, Chu"},
                    {purootdialog::kPoolSeries, "y?"},
                    {purootdialog::kUserLags, "1"},
                    {purootdialog::kUserBandwidth, "1"}},
                   ui::kAnswerOk,
                   [&](gui::ModalWindow& w) {
                     lagAfter = w.itemText(purootdialog::kUserLagText);
                     bandAfter = w.itemText(purootdialog::kUserBandwidthText);
                   }});
    // The name passed in is empty; the series comes from the text typed in the dialog.
    std::unique_ptr<Table> t(poolUnitRootView(*pool, vstring(""), prompt));
    ASSERT_NE(t, nullptr) << std::string(formatThreadErrorMessage(false).view());
    EXPECT_TRUE(script.unexpected().empty());
    // "0" is the lag text the dialog opened with after the reset, kept because "Z" did not expand.
    EXPECT_EQ(lagBefore, "0");
    EXPECT_EQ(lagAfter, "1");
    // 0.5^(2/9) is about 0.857; four times that is about 3.43, and the floor gives 3.
    EXPECT_EQ(bandAfter, "3");
  }
  (void)ui::installUiBackend(std::move(previous));
  (void)installPoolSeriesExpander(previousExpander);
}

}  // namespace
}  // namespace tamrix
