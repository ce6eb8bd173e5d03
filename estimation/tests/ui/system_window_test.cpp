// The System's window offscreen: Systems open in their own window class;
// its Estimate button runs the estimation sheet (Cancel leaves the System,
// its estimates and the view alone; OK estimates and shows the output; a
// failed estimation shows the error once and stays on the specification);
// a text file inserted into an estimated System drops the estimates.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "estimation/system/sys_estimation_dialog.h"
#include "estimation/system/system.h"
#include "estimation/system/ui/sys_estimation_sheet.h"
#include "estimation/system/ui/system_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/nob_window.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/window_collection.h"
#include "lang/command/command_processor.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "output/text/ui/edit_client.h"
#include "output/text/ui/text_window.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {


class SystemWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installClassBarBindings();
    installSystemWindow();
    installSystemEstimationSheet();
    frame_.open();
    registerSystemCommands();
    for (const char* text : {"series x = @trend", "series y = 1 + 2 * x + @sin(x)",
                             "series w = 3 - x + @cos(2 * x)", "system s1"}) {
      vstring line(text);
      theCommandProcessor().dispatch(line, nullptr, false);
      ASSERT_EQ(currentThreadErrorCode(), 0) << text;
    }
    system_ = dynamic_cast<System*>(currentPage()->findObject(vstring("S1"), 0, false));
    ASSERT_NE(system_, nullptr);
    system_->appendLine(vstring("y = c(1) + c(2)*x"), true, false);
    system_->appendLine(vstring("w = c(3) + c(4)*x"), true, false);
  }
  void TearDown() override {
    frame_.close();
    (void)installSystemEstimationSheetRunner(nullptr);
  }
  TSystemWindow* open() {
    auto* window = dynamic_cast<TSystemWindow*>(gui::showObjectWindow(*system_, nullptr, true, true));
    EXPECT_NE(window, nullptr);
    return window;
  }
  int32_t viewCode() const { return system_->header()->lastViewCode; }

  testing::ScopedScriptedUi ui_;
  testing::CreatedWorkfile page_{"a 1990 2019"};
  testing::WindowTestFrame frame_;
  System* system_ = nullptr;
};

TEST_F(SystemWindowTest, EstimateRunsTheSheetAndShowsTheOutput) {
  TSystemWindow* window = open();
  ASSERT_NE(window, nullptr);
  gui::ScriptedDialogs script;
  script.expect({systab::kCaption, {{systab::kMethod, "Seemingly Unrelated Regression"}}, gui::kPressEscape});
  EXPECT_EQ(window->estimateFromBar(), 0);
  EXPECT_FALSE(system_->isEstimated());
  EXPECT_EQ(system_->method, sysmethod::kLS);
  script.expect({systab::kCaption, {{systab::kMethod, "Seemingly Unrelated Regression"}}, 1});
  EXPECT_EQ(window->estimateFromBar(), 1);
  EXPECT_TRUE(system_->isEstimated());
  EXPECT_EQ(system_->method, sysmethod::kSUR);
  EXPECT_EQ(viewCode(), 1);
  // Cancel keeps the estimates and the view.
  script.expect({systab::kCaption, {{systab::kMethod, "Three-Stage Least Squares"}}, gui::kPressEscape});
  EXPECT_EQ(window->estimateFromBar(), 0);
  EXPECT_TRUE(system_->isEstimated());
  EXPECT_EQ(viewCode(), 1);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(SystemWindowTest, AFailedEstimationStaysOnTheSpecification) {
  TSystemWindow* window = open();
  ASSERT_NE(window, nullptr);
  gui::ScriptedDialogs script;
  // Three-stage least squares without instruments cannot run.
  script.expect({systab::kCaption, {{systab::kMethod, "Three-Stage Least Squares"}}, 1});
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  EXPECT_EQ(window->estimateFromBar(), 1);
  EXPECT_FALSE(system_->isEstimated());
  EXPECT_EQ(viewCode(), 0);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(ui_->shownMessages().size(), 1U);
  EXPECT_TRUE(script.unexpected().empty());
}

// The specification view is an editor that takes typing; Estimate
// estimates what was typed there.
TEST_F(SystemWindowTest, TheSpecificationTakesTypingAndEstimatesIt) {
  TSystemWindow* window = open();
  ASSERT_NE(window, nullptr);
  auto* pane = dynamic_cast<TTextSubWindow*>(window->pane());
  ASSERT_NE(pane, nullptr) << "the specification in an editor";
  EXPECT_EQ(viewCode(), 0);
  TEditClient& editor = pane->editor();
  EXPECT_FALSE(editor.isReadOnly());
  EXPECT_NE(editor.toPlainText().toStdString().find("w = c(3) + c(4)*x"), std::string::npos);
  editor.setFocus();
  editor.selectAll();
  for (const QChar c : QStringLiteral("y = c(1) + c(2)*x")) {
    QKeyEvent down(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(&editor, &down);
  }
  gui::ScriptedDialogs script;
  script.expect({systab::kCaption, {{systab::kMethod, "Ordinary Least Squares"}}, 1});
  EXPECT_EQ(window->estimateFromBar(), 1);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(std::string(system_->text()).find("w = "), std::string::npos) << system_->text();
  ASSERT_TRUE(system_->isEstimated());
  EXPECT_EQ(system_->estimationCoefCount(), 2.0) << "the one typed equation";
  EXPECT_EQ(viewCode(), 1);
  // y = 1 + 2x + sin(x) on x = 0..29 by least squares, from the sums.
  double mx = 0.0, my = 0.0;
  for (int t = 0; t < 30; ++t) {
    mx += t / 30.0;
    my += (1.0 + 2.0 * t + std::sin(t)) / 30.0;
  }
  double sxy = 0.0, sxx = 0.0;
  for (int t = 0; t < 30; ++t) {
    sxy += (t - mx) * (1.0 + 2.0 * t + std::sin(t) - my);
    sxx += (t - mx) * (t - mx);
  }
  EXPECT_NEAR(evaluateNumber(vstring("c(2)")), sxy / sxx, 1e-10);
  EXPECT_NEAR(evaluateNumber(vstring("c(1)")), my - sxy / sxx * mx, 1e-9);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(SystemWindowTest, AnInsertedTextFileDropsTheEstimates) {
  system_->estimate(std::string(), {});
  ASSERT_TRUE(system_->isEstimated());
  TSystemWindow* window = open();
  ASSERT_NE(window, nullptr);
  const std::string path = (std::filesystem::temp_directory_path() / "more_equations.txt").string();
  std::ofstream(path) << "z = c(5) + c(6)*x\n";
  ui::FileDialogAnswer answer;
  answer.path = path;
  ui_->expectFileDialog(answer);
  // The text goes into the specification's editor, an edit of the
  // estimated System, which asks before it drops the estimates.
  ui_->expectMessage("MSG_QUESTION_YNC", ui::kAnswerYes);
  window->loadTextFromFile();
  EXPECT_FALSE(system_->isEstimated());
  EXPECT_NE(std::string(system_->text()).find("z = c(5) + c(6)*x"), std::string::npos);
  EXPECT_EQ(viewCode(), 0);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace tamrix
