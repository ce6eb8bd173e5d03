// The panel cointegration dialog in its window, offscreen and answered by
// script: what Kao and Fisher show and enable, the run of the choice, and
// what Cancel does to the group's and the pool's remembered settings.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "analysis/panelcoint/panel_coint_dialog.h"
#include "analysis/panelcoint/panel_coint_test.h"
#include "analysis/panelcoint/ui/pcoint_dialog_window.h"
#include "estimation/pool/pool.h"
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


// Opens the panel cointegration dialog from two entries, a group of series and a pool, by passing
// the PROMPT option to their view functions. Each entry has its own settings record that lives on
// between calls, so the test resets it before the first dialog and inspects it after each. For the
// group, a run with OK stores the choices and a later Cancel keeps them; for the pool, Cancel
// clears them. The Qt backend is installed around both parts and the earlier one is put back at
// the end.
TEST(PanelCointDialogWindow, KaoAndFisherLayoutsAndCancel) {
  installPanelCointDialog();
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    testing::CreatedWorkfile book("a 1901 1960 3");
    // A fixed seed makes the random series the same in every run.
    ASSERT_EQ(testing::runCommandLine("rndseed 3"), 0);
    ASSERT_EQ(testing::runCommandLine("series x = @cumsum(nrnd)"), 0);
    // y is the random walk x plus stationary noise, so the two series are cointegrated by
    // construction.
    ASSERT_EQ(testing::runCommandLine("series y = x + nrnd"), 0);
    ASSERT_EQ(testing::runCommandLine("group g y x"), 0);
    // The group was created as "g" and is looked up as "G". The cast gives null both when nothing
    // is found and when the object is of another type.
    auto* g = dynamic_cast<series_list*>(book->findObject(vstring("G"), 0, false));
    ASSERT_NE(g, nullptr);
    // The record outlives a single call, so without the reset the dialog could open with choices
    // left by another test.
    panelCointOptions(PanelCointKind::kGroup).reset();
    const std::vector<vstring> prompt{vstring("PROMPT")};

    gui::ScriptedDialogs script;
    // For Kao each of these must end false, so they start true and a probe that did not run is
    // noticed.
    bool noneOn = true, trendOn = true, dfShown = true, johansenShown = true, pShown = true;
    script.expect({pcointdialog::kPanelTemplate,
                   {{pcointdialog::kTest, "Kao (Engle-Granger based)"},
                    {pcointdialog::kUserLagText, "0"},
                    {pcointdialog::kUserBandwidth, "1"},
                    {pcointdialog::kUserBandwidthText, "2"}},
                   ui::kAnswerOk,
                   [&](gui::ModalWindow& w) {
                     // Two ways of taking a choice away are checked: the deterministic terms stay
                     // in place but are disabled, while the controls of the other tests are
                     // hidden. isVisibleTo asks about visibility relative to the dialog and does
                     // not depend on the dialog itself being on screen.
                     noneOn = w.item(pcointdialog::kNone)->isEnabled();
                     trendOn = w.item(pcointdialog::kTrend)->isEnabled();
                     dfShown = w.item(pcointdialog::kDfCorrected)->isVisibleTo(&w);
                     johansenShown = w.item(pcointdialog::kJohansenLags)->isVisibleTo(&w);
                     pShown = w.item(pcointdialog::kLagPValueText)->isVisibleTo(&w);
                   }});
    std::unique_ptr<Table> t(groupPanelCointView(*g, "", prompt));
    // On a null result the message prints the pending thread error, which tells why the test did
    // not run.
    ASSERT_NE(t, nullptr) << std::string(formatThreadErrorMessage(false).view());
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_FALSE(noneOn || trendOn || dfShown || johansenShown || pShown);
    // The title in the first cell proves that the selected test was the one computed, not just the
    // one stored.
    EXPECT_EQ(std::string(t->textCellText(0, 0, false)->view()), "Kao Residual Cointegration Test");
    EXPECT_EQ(panelCointOptions(PanelCointKind::kGroup).testType, kPanelCointKao);

    // Fisher shows the Johansen controls; Cancel leaves the group's
    // settings as the last run left them.
    bool egShown = true, casesShown = false;
    script.expect({pcointdialog::kPanelTemplate,
                   {{pcointdialog::kTest, "Fisher (combined Johansen)"}},
                   gui::kPressEscape,
                   [&](gui::ModalWindow& w) {
                     egShown = w.item(pcointdialog::kKernel)->isVisibleTo(&w);
                     casesShown = w.item(pcointdialog::kCaseA)->isVisibleTo(&w);
                   }});
    EXPECT_EQ(groupPanelCointView(*g, "", prompt), nullptr);
    // A null view can mean Cancel or failure; the error code of 0 tells them apart.
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_FALSE(egShown);
    EXPECT_TRUE(casesShown);
    // Fisher was selected in the window that was cancelled, but the record still names Kao, and
    // the bandwidth "2" is the one typed in the first run.
    EXPECT_EQ(panelCointOptions(PanelCointKind::kGroup).testType, kPanelCointKao);
    EXPECT_EQ(panelCointOptions(PanelCointKind::kGroup).userBandwidthText.view(), "2");
    EXPECT_EQ(script.pending(), 0u);
  }
  {
    // The pool's Cancel resets its settings.
    testing::CreatedWorkfile book("a 1901 1960");
    ASSERT_EQ(testing::runCommandLine("pool p _1 _2"), 0);
    auto* pool = dynamic_cast<Pool*>(book->findObject(vstring("P"), 0, false));
    ASSERT_NE(pool, nullptr);
    // A reference to the stored record, not a copy, so the checks after the call see what the view
    // did to it.
    PanelCointOptions& record = panelCointOptions(PanelCointKind::kPool);
    record.reset();
    // Both fields are given values other than those of a reset record, since otherwise the reset
    // on Cancel could not be seen: Fisher has to turn into Pedroni and the series text has to
    // become empty.
    record.testType = kPanelCointFisher;
    record.seriesText = "Y? X?";
    gui::ScriptedDialogs script;
    bool seriesShown = false;
    script.expect({pcointdialog::kPoolTemplate, {}, gui::kPressEscape, [&](gui::ModalWindow& w) {
                     seriesShown = w.item(pcointdialog::kSeriesText)->isVisibleTo(&w);
                   }});
    const std::vector<vstring> prompt{vstring("PROMPT")};
    EXPECT_EQ(poolPanelCointView(*pool, "", prompt), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_TRUE(seriesShown);
    EXPECT_EQ(record.testType, kPanelCointPedroni);
    EXPECT_TRUE(record.seriesText.empty());
  }
  (void)ui::installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix
