// The "Model Solution" sheet offscreen: it shows the options as the pages
// word them, writes the pages back on OK with the rules of the write-back,
// refuses stochastic simulation into the actuals, and changes nothing on
// Cancel.

#include "model/ui/solve_options_sheet.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>
#include <vector>

#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using solvesheet::kActive;
using solvesheet::kAlternate;
using solvesheet::kCaption;
using solvesheet::kConvergence;
using solvesheet::kDeterministic;
using solvesheet::kIntervalSize;
using solvesheet::kMaxIterations;
using solvesheet::kRoundDigits;
using solvesheet::kSolver;
using solvesheet::kStatic;
using solvesheet::kStochastic;
using solvesheet::kTrackedList;
using solvesheet::kTrackListed;
using solvesheet::kZeroBelow;

std::string fieldText(gui::ModalWindow& sheet, int32_t id) {
  auto* edit = qobject_cast<QLineEdit*>(sheet.item(id));
  return edit != nullptr ? edit->text().toStdString() : std::string("<none>");
}

// gtest builds a new fixture for each test, so solver options and scenarios never carry over
// between tests. Members are destroyed in reverse order: model_ goes first, while the scripted
// dialogs, the UI and the page still exist.
class ModelSolutionSheet : public testing::ThreadErrorFixture {
 protected:
  testing::TestPage page_{"a 1950 1960"};
  testing::ScopedScriptedUi ui_;
  gui::ScriptedDialogs dialogs_;
  Model model_;
};

TEST_F(ModelSolutionSheet, ShowsTheOptionsAndWritesThePagesBack) {
  std::string convergence, interval, digits;
  dialogs_.expect(gui::ScriptedDialog(kCaption,
                                      {{kRoundDigits, "0"},
                                       {kZeroBelow, "5"},
                                       {kIntervalSize, "0.9"},
                                       {kSolver, "Newton"},
                                       {kTrackListed, "1"},
                                       {kTrackedList, "gdp cons"},
                                       {kStatic, "1"}},
                                      1, [&](gui::ModalWindow& sheet) {
                                        convergence = fieldText(sheet, kConvergence);
                                        interval = fieldText(sheet, kIntervalSize);
                                        // Despite its name, digits takes the iteration limit, not
                                        // the kRoundDigits entry.
                                        digits = fieldText(sheet, kMaxIterations);
                                      }));
  // The refresher lambda captures nothing, so it can only reach a static list; clear() drops what
  // an earlier run of the test in the same process left.
  static std::vector<Model*> repainted;
  repainted.clear();
  const ModelWindowRefresher previous = installModelWindowRefresher([](Model* m) { repainted.push_back(m); });
  ASSERT_EQ(showSolveOptionsSheet(model_, nullptr), 1);
  (void)installModelWindowRefresher(previous);
  // Comparing whole vectors also proves that the repaint came exactly once.
  EXPECT_EQ(repainted, std::vector<Model*>{&model_}) << "OK repaints the model's window";
  EXPECT_TRUE(dialogs_.unexpected().empty());
  // The fields as filled: the three-digit exponent shows with two.
  EXPECT_EQ(convergence, "1e-08");
  EXPECT_EQ(digits, "5000");
  const SolveSpec& s = model_.solveSpec;
  // The script enters 0 for kRoundDigits and 5 for kZeroBelow; the options are expected to hold 1
  // and 0.1, not the entered text.
  EXPECT_EQ(s.roundDigits, 1);
  EXPECT_DOUBLE_EQ(s.zeroSmallBelow, 0.1);
  // The sheet takes the interval's coverage and the option holds the tail: 1 - 0.9 = 0.1, with a
  // tolerance for binary rounding.
  EXPECT_NEAR(s.ciTail, 0.1, 1e-12);
  EXPECT_EQ(s.solverKind, 1);
  EXPECT_EQ(s.trackAll, 0);
  // The list was typed in lower case and is stored in upper case.
  EXPECT_EQ(std::string(s.trackedList.view()), "GDP CONS");
  EXPECT_EQ(s.dynamic, 0);
  EXPECT_EQ(s.equationInteractions, 1);
  EXPECT_FALSE(threadErrorPending());
}

// The steps share one model, so each starts from the scenarios, options and message count the step
// before left.
TEST_F(ModelSolutionSheet, StochasticIntoActualsIsRefusedAndCancelChangesNothing) {
  // The actuals chosen under Stochastic: the active scenario stays, and so
  // does the simulation type.
  Scenario* const baseline = model_.scenarios.at(1);
  model_.scenarios.active = baseline;
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  // Entry order decides which choice is refused: Stochastic comes first here, so Actuals is turned
  // down and OK still returns 1.
  dialogs_.expect(gui::ScriptedDialog(kCaption, {{kStochastic, "1"}, {kActive, "Actuals"}}, 1));
  ASSERT_EQ(showSolveOptionsSheet(model_, nullptr), 1);
  EXPECT_EQ(model_.solveSpec.stochastic, 1);
  EXPECT_EQ(model_.scenarios.active, baseline);
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_NE(ui_->shownMessages()[0].text.find("Can not solve to Actuals by stochastic"), std::string::npos);

  // Stochastic chosen with the actuals active goes back to Deterministic.
  model_.solveSpec.stochastic = 0;
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  // The same two entries reversed: Actuals is accepted first, so Stochastic is the one refused.
  dialogs_.expect(gui::ScriptedDialog(kCaption, {{kActive, "Actuals"}, {kStochastic, "1"}}, 1));
  ASSERT_EQ(showSolveOptionsSheet(model_, nullptr), 1);
  EXPECT_EQ(model_.solveSpec.stochastic, 0);
  EXPECT_EQ(model_.scenarios.active, model_.scenarios.at(0));
  // The count is cumulative: one message from the first refusal and one from this.
  EXPECT_EQ(ui_->shownMessages().size(), 2u);

  // Any other choice is the model's at once, before the sheet closes.
  Scenario* chosen = nullptr;
  Scenario* alternate = nullptr;
  dialogs_.expect(gui::ScriptedDialog(kCaption, {{kActive, "Scenario 1"}, {kAlternate, "Baseline"}}, 1,
                                      [&](gui::ModalWindow&) {
                                        // Read inside the callback, while the sheet is still open;
                                        // checking after it returns could not tell an immediate
                                        // change from one made on OK.
                                        chosen = model_.scenarios.active;
                                        alternate = model_.scenarios.alternate;
                                      }));
  ASSERT_EQ(showSolveOptionsSheet(model_, nullptr), 1);
  EXPECT_EQ(chosen, model_.scenarios.at(2));
  EXPECT_EQ(alternate, baseline);

  // Stochastic under Scenario 1 clears the structural option.
  model_.solveSpec.structural = 1;
  dialogs_.expect(gui::ScriptedDialog(kCaption, {{kStochastic, "1"}, {kActive, "Scenario 1"}}, 1));
  ASSERT_EQ(showSolveOptionsSheet(model_, nullptr), 1);
  EXPECT_EQ(model_.solveSpec.stochastic, 1);
  EXPECT_EQ(model_.scenarios.active, model_.scenarios.at(2));
  EXPECT_EQ(model_.solveSpec.structural, 0);

  // Result 2 cancels. Both edits differ from the model's 5000 iterations and stochastic setting,
  // so a leaked write would show.
  dialogs_.expect(gui::ScriptedDialog(kCaption, {{kMaxIterations, "7"}, {kStochastic, "0"}, {kDeterministic, "1"}}, 2));
  EXPECT_EQ(showSolveOptionsSheet(model_, nullptr), 0);
  EXPECT_EQ(model_.solveSpec.maxIterations, 5000);
  EXPECT_EQ(model_.solveSpec.stochastic, 1);
}

TEST_F(ModelSolutionSheet, AnOutOfRangeConvergenceStaysPendingAndTheRestIsWritten) {
  dialogs_.expect(gui::ScriptedDialog(kCaption, {{kConvergence, "0.5"}, {kMaxIterations, "80"}}, 1));
  ASSERT_EQ(showSolveOptionsSheet(model_, nullptr), 1);
  // The rejected 0.5 neither raises a message nor stops OK: the sheet returns 1 with error 294
  // pending, convergence keeps 1e-8 and the valid 80 is stored.
  EXPECT_EQ(currentThreadErrorCode(), 294);
  EXPECT_DOUBLE_EQ(model_.solveSpec.convergence, 1e-8);
  EXPECT_EQ(model_.solveSpec.maxIterations, 80);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
