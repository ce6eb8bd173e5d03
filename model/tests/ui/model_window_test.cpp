// The model's window offscreen: models open in their own window class; the
// Solve button solves a model that compiles (into the baseline's result
// series), stops with the error shown once for one that does not, and
// solves nothing when the options sheet is cancelled.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <memory>
#include <vector>

#include "app/startup/engine_services.h"
#include "data/series/series.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/window_collection.h"
#include "model/model.h"
#include "model/ui/model_window.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "output/text/ui/edit_client.h"
#include "output/text/ui/text_window.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

int32_t gAsked = 0;
int32_t gAnswer = 1;
int32_t askOptions(Model&, const ui::NativeWindow*) {
  ++gAsked;
  return gAnswer;
}

class ModelWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installClassBarBindings();
    installModelWindow();
    previousAsker_ = installModelSolveOptionsAsker(&askOptions);
    frame_.open();
    registerModelObject();
    for (const char* name : {"X", "Z"}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      for (int32_t t = 0; t < s->obsCount(); ++t) (void)s->setValueAt(t, 1.0);
    }
    model_ = new Model();
    ASSERT_TRUE(model_->rename(vstring("M"), true, true));
    gAsked = 0;
    gAnswer = 1;
  }
  void TearDown() override {
    frame_.close();
    (void)installModelSolveOptionsAsker(previousAsker_);
  }
  TModelWindow* open() {
    // The window opens on the text view, as after the TEXT command.
    model_->header()->lastViewCode = modelcommand::kTextView;
    auto* window = dynamic_cast<TModelWindow*>(gui::showObjectWindow(*model_, nullptr, true, true));
    EXPECT_NE(window, nullptr);
    return window;
  }
  static series* result(const char* name) {
    nobject* o = currentPage()->findObject(vstring(name), 0, false);
    threadErrorClear();
    return dynamic_cast<series*>(o);
  }

  testing::ScopedScriptedUi ui_;
  testing::TestPage page_{"a 1950 1960"};
  ModelSolveOptionsAsker previousAsker_ = nullptr;
  testing::WindowTestFrame frame_;
  Model* model_ = nullptr;
};

TEST_F(ModelWindowTest, SolveChecksTheModelAsksForOptionsAndSolves) {
  model_->appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  TModelWindow* window = open();
  ASSERT_NE(window, nullptr);
  gAnswer = 0;
  EXPECT_EQ(window->solveFromBar(), 0);
  EXPECT_EQ(gAsked, 1);
  EXPECT_EQ(result("X_0"), nullptr) << "a cancelled sheet solves nothing";
  gAnswer = 1;
  EXPECT_EQ(window->solveFromBar(), 1);
  series* x = result("X_0");
  ASSERT_NE(x, nullptr);
  // x = 0.5 x(-1) + 1 with x(1950) = 1 gives 1.5 for 1951, 1.75 for 1952.
  EXPECT_DOUBLE_EQ(x->valueAt(1), 1.5);
  EXPECT_DOUBLE_EQ(x->valueAt(2), 1.75);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_TRUE(ui_->shownMessages().empty());
}

// Unsaved edits in the text view: Cancel solves nothing, Yes compiles the
// window's text and solves it.
TEST_F(ModelWindowTest, SolveAsksAboutUnsavedEditsFirst) {
  model_->appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  ASSERT_TRUE(model_->ensureParsed());
  TModelWindow* window = open();
  ASSERT_NE(window, nullptr);
  // The edit control that shows the model's text.
  auto pane = std::make_unique<TTextSubWindow>(window, model_, false, false);
  pane->loadFromObject();
  ASSERT_EQ(model_->pane(), pane.get());
  // Showing the text leaves the model unparsed; it is parsed again before
  // the user types.
  ASSERT_TRUE(model_->ensureParsed());
  pane->editor().setText("x = 0.25 * x(-1) + z\r\n");
  pane->editor().document()->setModified(true);
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerCancel);
  EXPECT_EQ(window->solveFromBar(), 0);
  EXPECT_EQ(gAsked, 0) << "a cancel ends there";
  EXPECT_EQ(result("X_0"), nullptr);
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerYes);
  EXPECT_EQ(window->solveFromBar(), 1);
  series* x = result("X_0");
  ASSERT_NE(x, nullptr);
  // x = 0.25 x(-1) + 1 with x(1950) = 1 gives 1.25 for 1951.
  EXPECT_DOUBLE_EQ(x->valueAt(1), 1.25);
  EXPECT_EQ(ui_->shownMessages().size(), 2U);
  EXPECT_FALSE(pane->hasPendingEdits());
}

TEST_F(ModelWindowTest, AModelThatDoesNotCompileIsNotSolved) {
  model_->appendSpecificationLine(vstring("x = 0.5 * (z"));
  TModelWindow* window = open();
  ASSERT_NE(window, nullptr);
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  EXPECT_EQ(window->solveFromBar(), 0);
  EXPECT_EQ(gAsked, 0);
  EXPECT_EQ(ui_->shownMessages().size(), 1U);
  EXPECT_FALSE(threadErrorPending());
}

// The text view shows the text the lists of a solved model write; what is
// typed there then stands for the model.
TEST_F(ModelWindowTest, TheTextViewShowsTheListsTextAndTakesWhatIsTyped) {
  model_->appendSpecificationLine(vstring("x=0.5*x(-1)+z"));
  TModelWindow* window = open();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->solveFromBar(), 1);
  // The window shows its view again, as the refresh after a solve does.
  window->refreshFrame();
  auto* pane = dynamic_cast<TTextSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->editor().toPlainText().toStdString(), "x = 0.5 * x(-1) + z\n");
  EXPECT_FALSE(model_->textParsed());

  ASSERT_TRUE(model_->ensureParsed());
  pane->editor().setPlainText(QStringLiteral("x = z"));
  pane->editor().document()->setModified(true);
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerYes);
  ASSERT_EQ(window->solveFromBar(), 1);
  EXPECT_EQ(model_->allLines(), std::vector<std::string>{"x = z"});
  EXPECT_DOUBLE_EQ(result("X_0")->valueAt(1), 1.0);
}

}  // namespace
}  // namespace tamrix
