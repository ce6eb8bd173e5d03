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
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/longrun/hac_kernels.h"
#include "stats/longrun/hac_settings.h"
#include "stats/longrun/lrcov_options.h"

namespace tamrix {
namespace {

namespace h = hacpanel;
namespace d = lrdialog;

bool shown(gui::ModalWindow& w, int32_t id) { return w.item(id) != nullptr && w.item(id)->isVisibleTo(&w); }

TEST(LongRunDialogWindows, KernelPanelRules) {
  installLongRunDialogs();
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    struct Case {
      const char* kernel;
      const char* method;
      size_t methods;
      bool value, neweyWest, methodShown, user;
    };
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
      LRCovOptions lrcov;
      HacSettings hac({}, vstring(), kHacModeUserKernel);
      gui::ScriptedDialogs script;
      Case got{};
      std::vector<std::pair<int32_t, std::string>> fills{{h::kKernel, c.kernel}};
      if (*c.method != '\0') fills.emplace_back(h::kMethod, c.method);
      script.expect({d::kHacTemplate, fills, ui::kAnswerOk, [&](gui::ModalWindow& w) {
                       got.methods = static_cast<size_t>(qobject_cast<QComboBox*>(w.item(h::kMethod))->count());
                       got.value = shown(w, h::kBandwidth) && shown(w, h::kBandwidthLabel);
                       got.neweyWest = shown(w, h::kNeweyWestLag) && shown(w, h::kNeweyWestHint);
                       got.methodShown = shown(w, h::kMethod);
                       got.user = shown(w, h::kUserKernel);
                       if (!got.neweyWest && (shown(w, h::kNeweyWestLabel) || shown(w, h::kNeweyWestHint)))
                         got.neweyWest = true;
                     }});
      ASSERT_TRUE(runHacOptionsDialog(lrcov, hac, "HAC Options", d::kHacTemplate));
      EXPECT_EQ(got.methods, c.methods);
      EXPECT_EQ(got.value, c.value);
      EXPECT_EQ(got.neweyWest, c.neweyWest);
      EXPECT_EQ(got.methodShown, c.methodShown);
      EXPECT_EQ(got.user, c.user);
      EXPECT_EQ(hacKernelLongName(hac.kernel), std::string(c.kernel));
    }
    // Back from Daniell to Bartlett all four methods return and the
    // method stays.
    LRCovOptions lrcov;
    HacSettings hac({}, vstring(), kHacModeUserKernel);
    hac.kernel = kHacKernelDaniell;
    hac.bandwidthMethod = kHacBandwidthUser;
    gui::ScriptedDialogs script;
    size_t count = 0;
    script.expect({d::kHacTemplate, {{h::kKernel, "Bartlett"}}, ui::kAnswerOk, [&](gui::ModalWindow& w) {
                     count = static_cast<size_t>(qobject_cast<QComboBox*>(w.item(h::kMethod))->count());
                   }});
    ASSERT_TRUE(runHacOptionsDialog(lrcov, hac, "", d::kHacTemplate));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(hac.kernel, kHacKernelBartlett);
    EXPECT_EQ(hac.bandwidthMethod, kHacBandwidthUser);
    // Cancel leaves both records.
    script.expect({d::kHacTemplate, {{h::kKernel, "Parzen"}}, gui::kPressEscape, nullptr});
    EXPECT_FALSE(runHacOptionsDialog(lrcov, hac, "", d::kHacTemplate));
    EXPECT_EQ(hac.kernel, kHacKernelBartlett);
  }
  (void)ui::installUiBackend(std::move(previous));
}

TEST(LongRunDialogWindows, LagPanelModesAndTheTwoProcedureDialogs) {
  installLongRunDialogs();
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    // The whitening dialog: the list starts at "Fixed", boxes are enabled
    // or disabled rather than hidden.
    WhitenOptions w;
    w.init("", {}, vstring(), -1, "*_w");
    gui::ScriptedDialogs script;
    std::string first;
    bool maxShown = true, maxEnabled = true, lagEnabled = false;
    script.expect({d::kWhitenTemplate, {{h::kLagText, "3"}, {d::kCoefMatrix, "cw"}}, ui::kAnswerOk,
                   [&](gui::ModalWindow& win) {
                     first = qobject_cast<QComboBox*>(win.item(h::kLagMethod))->itemText(0).toStdString();
                     maxShown = shown(win, h::kMaxLagText);
                     maxEnabled = win.item(h::kMaxLagText)->isEnabled();
                     lagEnabled = win.item(h::kLagText)->isEnabled();
                   }});
    ASSERT_TRUE(runWhitenDialog(w, true));
    EXPECT_EQ(first, "Fixed");
    EXPECT_FALSE(maxShown || maxEnabled);
    EXPECT_TRUE(lagEnabled);
    EXPECT_EQ(w.lrcov.lagMethod, kLagMethodFixed);
    EXPECT_EQ(w.lrcov.fixedLag(), 3);
    EXPECT_EQ(w.coefName, "cw");
    EXPECT_EQ(w.outputNames, "*_w");

    // The long-run variance dialog hides by method: an information
    // criterion shows the maximum lag and its hint and hides the lag.
    LongRunVarOptions o({}, vstring(), 1, kLRCovModeNoDiagonal, -1, kHacModeUserKernel, false);
    bool lagShown = true, hint = false, dfShown = false;
    maxShown = false;
    std::string label;
    script.expect({d::kLongRunTemplate,
                   {{h::kLagMethod, "Auto - Schwarz"}, {d::kWindow, "Strict Lower (lags)"}, {d::kOutputMatrix, "lv"}},
                   ui::kAnswerOk, [&](gui::ModalWindow& win) {
                     lagShown = shown(win, h::kLagText);
                     maxShown = shown(win, h::kMaxLagText);
                     hint = shown(win, h::kLagHint);
                     label = win.itemText(h::kLagLabel);
                     dfShown = shown(win, d::kDfAdjust);
                   }});
    ASSERT_TRUE(runLongRunVarDialog(o, true));
    EXPECT_FALSE(lagShown);
    EXPECT_TRUE(maxShown && hint && dfShown);
    EXPECT_EQ(label, "&Maximum lags:");
    EXPECT_EQ(o.cov.lrcov.lagMethod, kLagMethodSchwarz);
    EXPECT_EQ(o.window, 2);
    EXPECT_EQ(o.outName, "lv");
    bool userShown = false, methodShown = true;
    script.expect({d::kLongRunTemplate, {{h::kKernel, "User-specified"}}, ui::kAnswerOk, [&](gui::ModalWindow& win) {
                     userShown = shown(win, h::kUserKernel) && shown(win, h::kUserKernelLabel);
                     methodShown = shown(win, h::kMethod) || shown(win, h::kNeweyWestLabel);
                   }});
    ASSERT_TRUE(runLongRunVarDialog(o, true));
    EXPECT_TRUE(userShown);
    EXPECT_FALSE(methodShown);
    script.expect({d::kLongRunTemplate, {{d::kWindow, "Upper (leads)"}}, gui::kPressEscape, nullptr});
    EXPECT_FALSE(runLongRunVarDialog(o, true));
    EXPECT_EQ(o.window, 2);
    EXPECT_EQ(script.pending(), 0u);
  }
  (void)ui::installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix
