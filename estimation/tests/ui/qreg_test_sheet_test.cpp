// The settings sheet of the quantile views offscreen, answered by script:
// what each page enables and shows, the values taken back into the options,
// the sheet shown again until its values hold, and Cancel.
#include "estimation/quantile/ui/qreg_test_sheet.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QWidget>
#include <string>

#include "estimation/quantile/quantile_test_options.h"
#include "estimation/quantile/quantile_views.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {


using testing::enabled;
using testing::notHidden;

// The thread error is cleared before and after each test, so an error left by one sheet cannot
// fail the test that follows.
class QregSheet : public ::testing::Test {
 protected:
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
  // Options as init leaves them with no text and an empty list. The slope and symmetry tests pass
  // true, and the process test passes false.
  static QuantileTestOptions defaults(bool tests) {
    QuantileTestOptions o;
    o.init("", {}, tests);
    return o;
  }
};

TEST_F(QregSheet, SlopePageTakesTheListAndTheNames) {
  QuantileTestOptions options = defaults(true);
  gui::ScriptedDialogs script;
  // Expectations inside the callback prove nothing if it is never called, so this flag records
  // that it was.
  bool looked = false;
  script.expect(
      {"Quantile Slope Equality Test",
       {{qregsheet::kListChoice, "1"}, {qregsheet::kList, "0.1 0.9"}, {qregsheet::kCoefficientsName, "cm"}},
       ui::kAnswerOk,
       [&looked](gui::ModalWindow& w) {
         // The callback runs after the fields have been filled. With the list choice already made,
         // the list is enabled and the count is disabled.
         looked = true;
         EXPECT_TRUE(enabled(w, qregsheet::kList));
         EXPECT_FALSE(enabled(w, qregsheet::kCount));
         EXPECT_FALSE(notHidden(w, gui::kApplyButtonId));
       }});
  EXPECT_EQ(gui::runModalDialog(makeQregTestSheet(options, kQrSlopeView, 0.5)), ui::kAnswerOk);
  EXPECT_TRUE(looked);
  // Choosing the list sets the mode as well as the text, and the text is kept as typed.
  EXPECT_EQ(options.quantileMode, QuantileTestOptions::kListMode);
  EXPECT_EQ(options.listText, "0.1 0.9");
  EXPECT_EQ(options.names.coefficients, "cm");
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(QregSheet, SymmetryPageOffersTheEquationQuantileOnlyAwayFromTheMedian) {
  // Symmetry compares a quantile with its mirror image around the median: 0.25 pairs with 0.75,
  // while 0.5 is its own mirror. At the median there is no pair to test, so the choice of the
  // equation's own quantile is disabled.
  for (const double tau : {0.5, 0.25}) {
    SCOPED_TRACE(tau);
    QuantileTestOptions options = defaults(true);
    gui::ScriptedDialogs script;
    script.expect({"Symmetric Quantiles Test", {{qregsheet::kInterceptOnly, "1"}}, ui::kAnswerOk,
                   [tau](gui::ModalWindow& w) {
                     const auto* own = qobject_cast<const QRadioButton*>(w.item(qregsheet::kOwnChoice));
                     // A failed ASSERT here leaves the lambda but not the test, which goes on to
                     // the checks after the dialog.
                     ASSERT_NE(own, nullptr);
                     // The label carries the equation's quantile without trailing zeros, so 0.5
                     // and 0.25 give texts of different lengths.
                     EXPECT_EQ(own->text().toStdString(),
                               tau == 0.5 ? "&Equation quantile only (0.5)" : "&Equation quantile only (0.25)");
                     EXPECT_EQ(own->isEnabled(), tau != 0.5);
                   }});
    EXPECT_EQ(gui::runModalDialog(makeQregTestSheet(options, kQrSymmetryView, tau)), ui::kAnswerOk);
    EXPECT_EQ(options.interceptOnly, 1);
    EXPECT_TRUE(script.unexpected().empty());
  }
}

TEST_F(QregSheet, ProcessPageShowsTheIntervalForTheGraph) {
  QuantileTestOptions options = defaults(false);
  gui::ScriptedDialogs script;
  script.expect({"Quantile Process Estimates",
                 {{qregsheet::kGraph, "1"}, {qregsheet::kSize, "0.9"}},
                 ui::kAnswerOk,
                 [](gui::ModalWindow& w) {
                   EXPECT_TRUE(notHidden(w, qregsheet::kSize));
                   EXPECT_TRUE(notHidden(w, qregsheet::kSizeLabel));
                 }});
  EXPECT_EQ(gui::runModalDialog(makeQregTestSheet(options, kQrProcessView, 0.5)), ui::kAnswerOk);
  EXPECT_EQ(options.asGraph, 1);
  EXPECT_DOUBLE_EQ(options.intervalSize(), 0.9);
  // This second sheet opens on options whose asGraph is already 1. Choosing the table hides the
  // interval while the sheet is open, but Cancel must leave asGraph at 1.
  script.expect({"Quantile Process Estimates", {{qregsheet::kTable, "1"}}, ui::kAnswerCancel,
                 [](gui::ModalWindow& w) { EXPECT_FALSE(notHidden(w, qregsheet::kSize)); }});
  EXPECT_EQ(gui::runModalDialog(makeQregTestSheet(options, kQrProcessView, 0.5)), ui::kAnswerCancel);
  EXPECT_EQ(options.asGraph, 1) << "Cancel takes nothing back";
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(QregSheet, ThePromptAsksAgainUntilTheValuesHold) {
  installQregTestSheet();
  // Installing a prompt hands back the one it replaces. Passing nullptr therefore fetches the
  // prompt set by installQregTestSheet, and the next line puts it back.
  const QuantileTestPrompt prompt = installQuantileTestPrompt(nullptr);
  (void)installQuantileTestPrompt(prompt);
  ASSERT_NE(prompt, nullptr);
  QuantileTestOptions options = defaults(true);
  gui::ScriptedDialogs script;
  // One call of the prompt uses up both answers. A count of 1 is refused and the sheet is shown
  // again, then 3 is accepted, so the order of these two lines matters.
  script.expect({"Quantile Slope Equality Test", {{qregsheet::kCount, "1"}}, ui::kAnswerOk});
  script.expect({"Quantile Slope Equality Test", {{qregsheet::kCount, "3"}}, ui::kAnswerOk});
  EXPECT_TRUE(prompt(options, kQrSlopeView, 0.5));
  EXPECT_EQ(options.quantileCount(), 3);
  script.expect({"Quantile Slope Equality Test", {}, ui::kAnswerCancel});
  // Cancel makes the prompt return false, which a caller can tell apart from accepted values.
  EXPECT_FALSE(prompt(options, kQrSlopeView, 0.5));
  EXPECT_TRUE(script.unexpected().empty());
}

}  // namespace
}  // namespace tamrix
