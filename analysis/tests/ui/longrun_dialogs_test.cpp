// The HAC options, long-run variance and whitening dialogs in their
// windows, offscreen and answered by script: the lag panel's two modes and
// the kernel panel's show and hide rules, the records read back after OK,
// and Cancel.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "analysis/longrun/hac_panels.h"
#include "analysis/longrun/longrun_dialogs.h"
#include "analysis/longrun/longrun_views.h"
#include "analysis/longrun/ui/longrun_dialog_windows.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "gui/testing/dialog_probes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/longrun/hac_kernels.h"
#include "stats/longrun/hac_settings.h"
#include "stats/longrun/lrcov_options.h"

namespace tamrix {
namespace {


using testing::shown;

// Drives three dialogs through real windows under a Qt backend installed for the length of each
// test, and compares what the window shows with what the option records hold afterwards. A script
// entry holds the fills, the closing action and a probe; the probe copies widget states into
// locals, which are checked once the dialog function has returned. OK makes that function return
// true with the record updated, and Cancel makes it return false with the record as it was.
// Several runs reuse one record on purpose, so a later dialog starts from what an earlier one
// stored.
TEST(LongRunDialogWindows, KernelPanelRules) {
  installLongRunDialogs();
  // The earlier backend is kept and put back at the end. The inner block destroys the scripts and
  // records before that exchange.
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    // One struct serves both as the expected row and as the state observed in the window, so the
    // fields are compared pair by pair.
    struct Case {
      const char* kernel;
      const char* method;
      size_t methods;
      bool value, neweyWest, methodShown, user;
    };
    // An empty method means that the script leaves the method alone. Daniell offers 2 methods
    // where the other kernels here keep 4, and "None" hides the method list although its 4 entries
    // remain in it.
    const Case cases[] = {
        {"Daniell", "", 2, false, false, true, false},
        {"Bartlett", "Newey-West Automatic", 4, false, true, true, false},
        {"Bartlett", "User-specified", 4, true, false, true, false},
        {"None", "", 4, false, false, false, false},
        // The HAC dialog has no user vector box; the long-run dialog has.
        {"User-specified", "", 4, false, false, false, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kernel) + " " + c.method);
      // Both records are new for each row, so the choice of one row cannot become the starting
      // state of the next.
      LRCovOptions lrcov;
      HacSettings hac({}, vstring(), kHacModeUserKernel);
      gui::ScriptedDialogs script;
      Case got{};
      // The kernel is filled before the method because it decides which methods the list offers.
      std::vector<std::pair<int32_t, std::string>> fills{{hacpanel::kKernel, c.kernel}};
      if (*c.method != '\0') fills.emplace_back(hacpanel::kMethod, c.method);
      script.expect({lrdialog::kHacTemplate, fills, ui::kAnswerOk, [&](gui::ModalWindow& w) {
                       got.methods =
                           static_cast<size_t>(qobject_cast<QComboBox*>(w.item(hacpanel::kMethod))->count());
                       // The box and its label have to be visible together; a label left behind
                       // alone is not noticed by this flag.
                       got.value = shown(w, hacpanel::kBandwidth) && shown(w, hacpanel::kBandwidthLabel);
                       got.neweyWest =
                           shown(w, hacpanel::kNeweyWestLag) && shown(w, hacpanel::kNeweyWestHint);
                       got.methodShown = shown(w, hacpanel::kMethod);
                       got.user = shown(w, hacpanel::kUserKernel);
                       // The flag above is true only when lag and hint both show. For rows that
                       // expect false, this step turns a partly hidden group into true: with the
                       // lag hidden but the label still visible, got.neweyWest becomes true and
                       // the comparison with false fails.
                       if (!got.neweyWest &&
                           (shown(w, hacpanel::kNeweyWestLabel) || shown(w, hacpanel::kNeweyWestHint)))
                         got.neweyWest = true;
                     }});
      ASSERT_TRUE(runHacOptionsDialog(lrcov, hac, "HAC Options", lrdialog::kHacTemplate));
      EXPECT_EQ(got.methods, c.methods);
      EXPECT_EQ(got.value, c.value);
      EXPECT_EQ(got.neweyWest, c.neweyWest);
      EXPECT_EQ(got.methodShown, c.methodShown);
      EXPECT_EQ(got.user, c.user);
      // The list shows the kernels by their long names, so turning the stored code back into a
      // name must give the text that was picked.
      EXPECT_EQ(hacKernelLongName(hac.kernel), std::string(c.kernel));
    }
    // Back from Daniell to Bartlett all four methods return and the
    // method stays.
    LRCovOptions lrcov;
    // This record starts at Daniell with the user bandwidth, a pair that is valid in the short
    // list too. The script then changes the kernel alone, so the method seen afterwards is the one
    // the dialog carried over.
    HacSettings hac({}, vstring(), kHacModeUserKernel);
    hac.kernel = kHacKernelDaniell;
    hac.bandwidthMethod = kHacBandwidthUser;
    gui::ScriptedDialogs script;
    size_t count = 0;
    script.expect(
        {lrdialog::kHacTemplate, {{hacpanel::kKernel, "Bartlett"}}, ui::kAnswerOk, [&](gui::ModalWindow& w) {
           count = static_cast<size_t>(qobject_cast<QComboBox*>(w.item(hacpanel::kMethod))->count());
         }});
    ASSERT_TRUE(runHacOptionsDialog(lrcov, hac, "", lrdialog::kHacTemplate));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(hac.kernel, kHacKernelBartlett);
    EXPECT_EQ(hac.bandwidthMethod, kHacBandwidthUser);
    // Cancel leaves both records.
    script.expect({lrdialog::kHacTemplate, {{hacpanel::kKernel, "Parzen"}}, gui::kPressEscape, nullptr});
    EXPECT_FALSE(runHacOptionsDialog(lrcov, hac, "", lrdialog::kHacTemplate));
    // Parzen was already selected in the window when Escape closed it, so the kernel would differ
    // here if the dialog wrote to the record before OK.
    EXPECT_EQ(hac.kernel, kHacKernelBartlett);
  }
  (void)ui::installUiBackend(std::move(previous));
}

// Runs the whitening dialog once and the long-run variance dialog three times with a single
// script, each expectation queued just before its run. The last run is cancelled and must leave
// the window choice of the first one in place.
TEST(LongRunDialogWindows, LagPanelModesAndTheTwoProcedureDialogs) {
  installLongRunDialogs();
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    // The whitening dialog: the list starts at "Fixed", boxes are enabled
    // or disabled rather than hidden.
    WhitenOptions w;
    // The script never touches the output pattern "*_w", so finding it unchanged after OK shows
    // that an untouched box comes back as it was filled.
    w.init("", {}, vstring(), -1, "*_w");
    gui::ScriptedDialogs script;
    std::string first;
    // Each flag starts at the opposite of the value expected below, so a probe that did not run
    // cannot pass.
    bool maxShown = true, maxEnabled = true, lagEnabled = false;
    script.expect({lrdialog::kWhitenTemplate,
                   {{hacpanel::kLagText, "3"}, {lrdialog::kCoefMatrix, "cw"}},
                   ui::kAnswerOk,
                   [&](gui::ModalWindow& win) {
                     first =
                         qobject_cast<QComboBox*>(win.item(hacpanel::kLagMethod))->itemText(0).toStdString();
                     maxShown = shown(win, hacpanel::kMaxLagText);
                     maxEnabled = win.item(hacpanel::kMaxLagText)->isEnabled();
                     lagEnabled = win.item(hacpanel::kLagText)->isEnabled();
                   }});
    ASSERT_TRUE(runWhitenDialog(w, true));
    EXPECT_EQ(first, "Fixed");
    EXPECT_FALSE(maxShown || maxEnabled);
    EXPECT_TRUE(lagEnabled);
    EXPECT_EQ(w.lrcov.lagMethod, kLagMethodFixed);
    // The lag was typed as the text "3" and is read back from the record as a number.
    EXPECT_EQ(w.lrcov.fixedLag(), 3);
    EXPECT_EQ(w.coefName, "cw");
    EXPECT_EQ(w.outputNames, "*_w");

    // The long-run variance dialog hides by method: an information
    // criterion shows the maximum lag and its hint and hides the lag.
    LongRunVarOptions o({}, vstring(), 1, kLRCovModeNoDiagonal, -1, kHacModeUserKernel, false);
    bool lagShown = true, hint = false, dfShown = false;
    // Reset to the opposite of what the next dialog should show, because the whitening probe wrote
    // to the same variable.
    maxShown = false;
    std::string label;
    script.expect({lrdialog::kLongRunTemplate,
                   {{hacpanel::kLagMethod, "Auto - Schwarz"},
                    {lrdialog::kWindow, "Strict Lower (lags)"},
                    {lrdialog::kOutputMatrix, "lv"}},
                   ui::kAnswerOk,
                   [&](gui::ModalWindow& win) {
                     lagShown = shown(win, hacpanel::kLagText);
                     maxShown = shown(win, hacpanel::kMaxLagText);
                     hint = shown(win, hacpanel::kLagHint);
                     // The label is shared by the fixed and the automatic modes and its text
                     // follows the method, so the text is checked as well as the visibility. The
                     // ampersand marks the keyboard shortcut in Qt.
                     label = win.itemText(hacpanel::kLagLabel);
                     dfShown = shown(win, lrdialog::kDfAdjust);
                   }});
    ASSERT_TRUE(runLongRunVarDialog(o, true));
    EXPECT_FALSE(lagShown);
    EXPECT_TRUE(maxShown && hint && dfShown);
    EXPECT_EQ(label, "&Maximum lags:");
    EXPECT_EQ(o.cov.lrcov.lagMethod, kLagMethodSchwarz);
    // The window choice made by its text is stored as the number 2, which also serves as the
    // reference for the cancelled run below.
    EXPECT_EQ(o.window, 2);
    EXPECT_EQ(o.outName, "lv");
    bool userShown = false, methodShown = true;
    // The record from the previous OK is used again, so this dialog opens with the Schwarz lag
    // choice and only the kernel changes.
    script.expect({lrdialog::kLongRunTemplate,
                   {{hacpanel::kKernel, "User-specified"}},
                   ui::kAnswerOk,
                   [&](gui::ModalWindow& win) {
                     userShown = shown(win, hacpanel::kUserKernel) && shown(win, hacpanel::kUserKernelLabel);
                     // Joined with "or", so either control still showing makes the flag true and
                     // fails the check.
                     methodShown = shown(win, hacpanel::kMethod) || shown(win, hacpanel::kNeweyWestLabel);
                   }});
    ASSERT_TRUE(runLongRunVarDialog(o, true));
    EXPECT_TRUE(userShown);
    EXPECT_FALSE(methodShown);
    script.expect(
        {lrdialog::kLongRunTemplate, {{lrdialog::kWindow, "Upper (leads)"}}, gui::kPressEscape, nullptr});
    EXPECT_FALSE(runLongRunVarDialog(o, true));
    // "Upper (leads)" was selected before Escape, yet the value stored by the first run remains.
    EXPECT_EQ(o.window, 2);
    // With no expectation left over, each queued dialog did open; a dialog that never appeared
    // would leave its entry here.
    EXPECT_EQ(script.pending(), 0u);
  }
  (void)ui::installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix
