// The likelihood object's window offscreen: it opens in its own window
// class on the specification; Estimate runs the "LOGL_ESTIMATE" dialog
// (Cancel leaves the object and the view alone; OK with the answers given
// estimates with them and shows the output; a failed estimation shows the
// error once and stays on the specification); Spec and Stats switch views.

#include <gtest/gtest.h>

#include <string>

#include "app/startup/engine_services.h"
#include "estimation/logl/likelihood_object.h"
#include "estimation/logl/logl_estimate_dialog.h"
#include "estimation/logl/ui/logl_window.h"
#include "output/text/ui/edit_client.h"
#include "output/text/ui/text_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/sub_window.h"
#include "lang/command/command_processor.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {


// Builds a workfile with a regression-like likelihood in LL1. SetUp creates the objects by command
// and leaves the model unestimated, so each test decides how the estimation is started.
class LoglWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A function-local static is initialised once, so the engine services are installed a single
    // time per process however many tests use the fixture.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installClassBarBindings();
    installLoglWindow();
    frame_.open();
    // The order matters: y is computed from x. The error code is checked after each command, so a
    // failure names the line that caused it.
    for (const char* text : {"series x = @trend", "series y = 1 + 0.5*x + 3*@sin(x)", "logl ll1"}) {
      vstring line(text);
      theCommandProcessor().dispatch(line, nullptr, false);
      ASSERT_EQ(currentThreadErrorCode(), 0) << text;
    }
    // The object was created as "ll1" and is looked up as LL1. The page holds it; the fixture
    // keeps only a plain pointer and does not delete it.
    object_ = dynamic_cast<MLEobject*>(currentPage()->findObject(vstring("LL1"), 0, false));
    ASSERT_NE(object_, nullptr);
    // The residual is defined before the likelihood line that uses it. The start value c(3) = 1
    // keeps log(c(3)) and the division by c(3) defined at the first evaluation.
    for (const char* text : {"@logl lf", "@param c(1) 0 c(2) 0 c(3) 1", "res = y - c(1) - c(2)*x",
                             "lf = -0.5*log(c(3)) - 0.5*res^2/c(3)"})
      object_->appendLine(vstring(text), true, false);
  }
  void TearDown() override { frame_.close(); }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result can
  // therefore be null and each caller asserts on it before use.
  TLogLWindow* open() {
    auto* window = dynamic_cast<TLogLWindow*>(gui::showObjectWindow(*object_, nullptr, true, true));
    EXPECT_NE(window, nullptr);
    return window;
  }
  // The view code recorded in the object's header, as opposed to shownCode, which asks the window.
  // Checking both shows that record and display agree.
  int32_t viewCode() const { return object_->header()->lastViewCode; }
  // Gives -1 when there is no pane or the pane has no view, which cannot be mistaken for the codes
  // 0 and 1 checked here.
  int32_t shownCode(TLogLWindow& w) const {
    return w.pane() != nullptr && w.pane()->view() != nullptr ? w.pane()->view()->viewCode() : -1;
  }

  // Members are built in this order and destroyed in reverse, so the scripted answers and the
  // workfile exist before the frame and are still there when it goes away.
  testing::ScopedScriptedUi ui_;
  testing::CreatedWorkfile page_{"a 1990 2019"};
  testing::WindowTestFrame frame_;
  MLEobject* object_ = nullptr;
};

// Goes through Cancel, OK with answers, and Cancel again. The first Cancel must leave the object
// unestimated, the last must leave the estimates in place.
TEST_F(LoglWindowTest, EstimateRunsTheDialogAndShowsTheOutput) {
  TLogLWindow* window = open();
  ASSERT_NE(window, nullptr);
  // On the specification the pane's view is the likelihood object itself; the output is a
  // different view, recognised by its code 1.
  EXPECT_EQ(window->pane()->view(), object_);
  ui_->expectDialog(logldialog::kTemplate, ui::kAnswerCancel);
  EXPECT_EQ(window->estimateFromBar(), 0);
  EXPECT_FALSE(object_->isEstimated());
  ui::DialogValues answers;
  // Shorter than the workfile range of 1990 to 2019, so the 25 observations checked below (1991 to
  // 2015 inclusive) prove that the typed sample was used.
  answers.setText(logldialog::kSample, "1991 2015");
  answers.setNumber(logldialog::kMarquardt, loglmethod::kNewton);
  answers.setNumber(logldialog::kCentral, 0);
  answers.setText(logldialog::kMaxIterations, "50");
  answers.setText(logldialog::kConvergence, "1e-7");
  ui_->expectDialog(logldialog::kTemplate, ui::kAnswerOk, answers);
  EXPECT_EQ(window->estimateFromBar(), 1);
  ASSERT_TRUE(object_->isEstimated());
  EXPECT_EQ(object_->method, loglmethod::kNewton);
  EXPECT_EQ(object_->observations, 25);
  // The answers are stored as option words: the Newton method as R, the iteration limit as M=50
  // and the convergence as C=1E-7, in upper case although typed as 1e-7.
  EXPECT_EQ(object_->options, (std::vector<std::string>{"R", "M=50", "C=1E-7"}));
  EXPECT_EQ(viewCode(), 1);
  EXPECT_EQ(shownCode(*window), 1);
  // The dialog opens on the settings of the last estimation; Cancel keeps
  // the estimates.
  const LoglEstimateChoices kept = object_->choicesOfOptions();
  EXPECT_EQ(kept.method, loglmethod::kNewton);
  EXPECT_EQ(kept.maxIterationsText, "50");
  ui_->expectDialog(logldialog::kTemplate, ui::kAnswerCancel);
  EXPECT_EQ(window->estimateFromBar(), 0);
  EXPECT_TRUE(object_->isEstimated());
}

// The dialog itself, in its window: the radio groups and edits come back as
// the user left them.
TEST_F(LoglWindowTest, TheDialogReturnsItsControls) {
  // Only the sample is set; the other choices keep their defaults, so the words expected at the
  // end come from the three entries made in the script.
  LoglEstimateChoices start;
  start.sampleText = "1990 2019";
  ui::DialogRequest request;
  request.templateName = logldialog::kTemplate;
  loglChoicesToDialog(start, request.values);
  // The script fills the controls of the dialog's own window by id, so the radio groups are
  // exercised. The other tests hand finished values to the backend through ui_.
  gui::ScriptedDialogs script;
  script.expect({logldialog::kTemplate,
                 {{logldialog::kBHHH, "1"}, {logldialog::kForward, "1"}, {logldialog::kConvergence, "1e-6"}},
                 ui::kAnswerOk,
                 nullptr});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  const LoglEstimateChoices chosen = loglChoicesFromDialog(answer.values);
  EXPECT_EQ(chosen.method, loglmethod::kBHHH);
  EXPECT_TRUE(chosen.forwardDerivatives);
  EXPECT_EQ(chosen.sampleText, "1990 2019");
  // A word appears for each choice changed and none for the untouched iteration limit. The
  // convergence text keeps the case it was typed in here.
  EXPECT_EQ(MLEobject::optionWordsOf(chosen), (std::vector<std::string>{"B", "DERIV=F", "C=1e-6"}));
}

// Estimates directly, without the dialog, so that view 1 has output to show, then switches to the
// specification, the output and back.
TEST_F(LoglWindowTest, SpecAndStatsSwitchViews) {
  object_->estimate({});
  ASSERT_TRUE(object_->isEstimated());
  TLogLWindow* window = open();
  ASSERT_NE(window, nullptr);
  (void)window->showViewByCode(0, 0);
  EXPECT_EQ(window->pane()->view(), object_);
  (void)window->showViewByCode(1, 0);
  EXPECT_EQ(shownCode(*window), 1);
  (void)window->showViewByCode(0, 0);
  EXPECT_EQ(window->pane()->view(), object_);
  // The specification fills the client area in an editor.
  auto* pane = dynamic_cast<TTextSubWindow*>(window->pane());
  // The specification must be in a text pane whose editor can be written to, since this is where
  // the user changes the model.
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(pane->editor().isReadOnly());
  EXPECT_NE(pane->editor().toPlainText().toStdString().find("@logl lf"), std::string::npos);
}

TEST_F(LoglWindowTest, AFailedEstimationStaysOnTheSpecification) {
  // An unknown directive added to an otherwise valid specification makes the estimation fail after
  // the dialog has been accepted.
  object_->appendLine(vstring("@unknown"), true, false);
  TLogLWindow* window = open();
  ASSERT_NE(window, nullptr);
  ui_->expectDialog(logldialog::kTemplate, ui::kAnswerOk);
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  // The result is 1 although the estimation fails: it tells that the dialog was accepted and not
  // that estimates exist. Cancel gives 0 in the tests above.
  EXPECT_EQ(window->estimateFromBar(), 1);
  EXPECT_FALSE(object_->isEstimated());
  EXPECT_EQ(viewCode(), 0);
  // Showing the message has consumed the error. If it stayed pending, it could be reported a
  // second time, which the message count below also guards against.
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(ui_->shownMessages().size(), 1U);
}

}  // namespace
}  // namespace tamrix
