// The RESAMPLE dialog in its window, offscreen and answered by script: the
// weight and block edits follow the permutation box and the cross-section
// box shows only on panel pages; a typed RESAMPLE without options asks and
// runs what the dialog chose (the procedure called as its entry does), a refilled empty field shows again after a
// failed check, and Cancel stops with the silent code and makes nothing.

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>

#include "analysis/resample/resample_dialog.h"
#include "analysis/resample/resample_procedure.h"
#include "analysis/resample/ui/bootstrap_dialog.h"
#include "data/series/series.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "gui/testing/dialog_probes.h"
#include "platform/testing/test_support.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using bootstrapdlg::kAcrossCrossSections;
using bootstrapdlg::kBlock;
using bootstrapdlg::kCopyNARows;
using bootstrapdlg::kIncludeNA;
using bootstrapdlg::kInputSample;
using bootstrapdlg::kIsPanel;
using bootstrapdlg::kNames;
using bootstrapdlg::kOutputSample;
using bootstrapdlg::kTemplate;
using bootstrapdlg::kWeight;
using bootstrapdlg::kWithoutReplacement;
using gui::ModalWindow;
using gui::ScriptedDialogs;

using testing::enabled;
using testing::shown;

// Tests the RESAMPLE form at two levels. The first test hands the record built here straight to
// runRequestDialog and looks only at the window; the second calls resampleSeriesProc, which fills
// its own record and reaches the window through the installed UI backend. In both, the script's
// answers are queued before the call that opens the dialog and are taken in that order. The panel
// argument decides whether the record describes a panel page, which the cross-section box depends
// on.
ui::DialogRequest request(int32_t panel) {
  ui::DialogRequest r;
  r.templateName = kTemplate;
  r.values.setText(kInputSample, "1 10");
  r.values.setText(kOutputSample, "1 10");
  r.values.setNumber(kWithoutReplacement, 0);
  r.values.setNumber(kAcrossCrossSections, 0);
  r.values.setNumber(kIncludeNA, 0);
  r.values.setText(kBlock, "1");
  r.values.setText(kNames, "*_B");
  r.values.setNumber(kIsPanel, panel);
  return r;
}

TEST(BootstrapDialog, EditsFollowThePermutationBox) {
  installBootstrapDialog();
  ScriptedDialogs script;
  // Each flag starts at the opposite of its expected value, so that a probe left uncalled shows up
  // as a failure.
  bool weightAtStart = false, blockAfter = true, crossShown = true, crossOnPanel = false;
  // This entry answers request(0), the plain page, and the next one request(1), the panel page.
  // Swapping the two would probe each page with the other's expectations.
  script.expect({kTemplate,
                 {{kWithoutReplacement, "1"}, {kCopyNARows, "1"}},
                 ui::kAnswerOk,
                 [&](ModalWindow& d) {
                   blockAfter = enabled(d, kBlock);
                   crossShown = shown(d, kAcrossCrossSections);
                 }});
  script.expect({kTemplate, {}, gui::kPressEscape, [&](ModalWindow& d) {
                   weightAtStart = enabled(d, kWeight);
                   crossOnPanel = shown(d, kAcrossCrossSections);
                 }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request(0), nullptr);
  const ui::DialogAnswer cancelled = gui::runRequestDialog(request(1), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.number(kWithoutReplacement), 1);
  // The script ticks kCopyNARows, but the choice is read under kIncludeNA, which holds the index
  // of the radio counted from 0; the request had it at 0.
  EXPECT_EQ(answer.values.number(kIncludeNA), 2) << "the third radio: copy NA rows";
  EXPECT_FALSE(blockAfter);
  EXPECT_FALSE(crossShown);
  EXPECT_EQ(cancelled.button, ui::kAnswerCancel);
  EXPECT_TRUE(weightAtStart);
  EXPECT_TRUE(crossOnPanel);
}

TEST(BootstrapDialog, TheProcedureAsksAndRunsTheChoice) {
  installBootstrapDialog();
  // The procedure asks through whatever backend is installed, so the Qt one has to be in place
  // before it is called. The previous backend is kept and goes back after the inner block, when
  // the workfile and the script are already gone.
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    // Six undated observations; @trend starts at 0, so x holds 1 to 6.
    testing::CreatedWorkfile book("u 6");
    ASSERT_EQ(testing::runCommandLine("series x = @trend + 1"), 0);
    ScriptedDialogs script;
    std::string refilled;
    // An emptied name pattern fails the check and comes back refilled.
    script.expect({kTemplate, {{kNames, ""}}, ui::kAnswerOk});
    // This entry leaves the name field alone, so the text the probe reads is what the procedure
    // put there after the failed check.
    script.expect({kTemplate,
                   {{kWithoutReplacement, "1"}, {kOutputSample, "1 3"}},
                   ui::kAnswerOk,
                   [&](ModalWindow& d) { refilled = d.itemText(kNames); }});
    auto* x = dynamic_cast<series*>(book->findObject(vstring("X"), 0, false));
    ASSERT_NE(x, nullptr);
    (void)resampleSeriesProc(*x, {}, vstring(), true);
    ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(refilled, "*_B");
    auto* out = dynamic_cast<series*>(book->findObject(vstring("X_B"), 0, false));
    ASSERT_NE(out, nullptr);
    // The smallest sum of three different values of x is 1 + 2 + 3 = 6, while draws with
    // replacement could go down to 1 + 1 + 1 = 3. A sum under 6 therefore means that a value was
    // repeated.
    double sum = 0;
    for (int32_t i = 0; i < 3; ++i) sum += out->valueAt(i);
    EXPECT_GE(sum, 6.0) << "three distinct values of 1 .. 6 drawn without replacement";
    // valueAt counts from 0, so index 3 is the fourth observation, the first one after the output
    // sample 1 3.
    EXPECT_TRUE(isNA(out->valueAt(3))) << "outside the sample to fill";

    // The output name is passed in this time, so the lookup below knows which series must not have
    // been made.
    script.expect({kTemplate, {}, gui::kPressEscape});
    (void)resampleSeriesProc(*x, {}, vstring("Y_B"), true);
    // Cancel is reported through the thread's error like a failure, but with the silent code. It
    // is cleared afterwards so that it does not reach the code that runs next.
    EXPECT_EQ(currentThreadErrorCode(), errorcode::kSilentStop);
    EXPECT_EQ(book->findObject(vstring("Y_B"), 0, false), nullptr);
    threadErrorClear();
  }
  (void)ui::installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix
