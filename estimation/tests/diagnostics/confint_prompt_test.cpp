// CINTERVAL asks for its levels with PROMPT (or without a list) where
// prompting is allowed: the accepted list and layout are remembered, a list
// that does not parse is refused with its context, and Cancel makes no
// table and no error.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "estimation/diagnostics/coefficient_diagnostics.h"
#include "estimation/equation/equation.h"
#include "estimation/tests/command_lines.h"
#include "estimation/tests/ls_small_fixture.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {


using testing::run;

class ConfidenceIntervalPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    confidenceIntervalSettings() = ConfidenceIntervalSettings();
    ASSERT_TRUE(testing::fillLsSmallSeries());
    run("equation eq1.ls y c x1 x2");
    ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
    equation = dynamic_cast<Equation*>(activePage()->findObject(vstring("EQ1"), 0, false));
    ASSERT_NE(equation, nullptr);
  }
  void TearDown() override { confidenceIntervalSettings() = ConfidenceIntervalSettings(); }
  std::unique_ptr<Table> view(const std::string& arguments, std::initializer_list<const char*> words) {
    std::vector<vstring> options;
    for (const char* w : words) options.emplace_back(w);
    const std::span<const vstring> list(options);
    return std::unique_ptr<Table>(confidenceIntervalView(*equation, arguments, &list));
  }
  testing::CreatedWorkfile page{"u 25"};
  Equation* equation = nullptr;
};

TEST_F(ConfidenceIntervalPrompt, TheAcceptedListAndLayoutAreRemembered) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues answer;
  answer.setText(confintdlg::kLevels, ".8 .5");
  answer.setNumber(confintdlg::kPairs, 0);
  ui->expectDialog(confintdlg::kTemplate, ui::kAnswerOk, answer);
  const std::unique_ptr<Table> table = view("", {});
  ASSERT_NE(table, nullptr) << formatThreadErrorMessage(false).view();
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_EQ(ui->dialogRequests()[0].values.text(confintdlg::kLevels), ".90 .95 .99");
  EXPECT_EQ(ui->dialogRequests()[0].values.number(confintdlg::kPairs), 1);
  EXPECT_EQ(confidenceIntervalSettings().confidenceLevelText, ".8 .5");
  EXPECT_EQ(confidenceIntervalSettings().arrangeIntervalsInPairs, 0);
  // Nested: two levels on each side of the coefficient.
  EXPECT_EQ(table->columns(), 2 * 2 + 2);

  // A list given with PROMPT is what the dialog offers next.
  ui->expectDialog(confintdlg::kTemplate, ui::kAnswerCancel, ui::DialogValues());
  EXPECT_EQ(view(".7", {"PROMPT"}), nullptr);
  EXPECT_FALSE(threadErrorPending()) << "Cancel is no error";
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  EXPECT_EQ(ui->dialogRequests()[1].values.text(confintdlg::kLevels), ".7");
}

TEST_F(ConfidenceIntervalPrompt, AListThatDoesNotParseIsRefusedWithItsContext) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues answer;
  answer.setText(confintdlg::kLevels, ".9 nosuch");
  answer.setNumber(confintdlg::kPairs, 1);
  ui->expectDialog(confintdlg::kTemplate, ui::kAnswerOk, answer);
  EXPECT_EQ(view("", {}), nullptr);
  ASSERT_TRUE(threadErrorPending());
  EXPECT_EQ(currentThreadErrorCode(), 713);
  const std::string message(formatThreadErrorMessage(false).view());
  EXPECT_NE(message.find("for significance levels: 'NOSUCH' is not a number"), std::string::npos) << message;
  threadErrorClear();
  EXPECT_EQ(ui->dialogRequests().size(), 1u) << "the pending error ends the dialog's loop";
}

TEST_F(ConfidenceIntervalPrompt, TheMenuKeepsTheLayoutOfTheLastCommand) {
  // A typed NOPAIR chooses the nested layout for the views that follow.
  ASSERT_NE(view(".9 .95", {"NOPAIR"}), nullptr);
  EXPECT_EQ(confidenceIntervalSettings().arrangeIntervalsInPairs, 0);
  testing::ScopedScriptedUi ui;
  ui::DialogValues answer;
  answer.setText(confintdlg::kLevels, ".9 .95");
  answer.setNumber(confintdlg::kPairs, 0);
  ui->expectDialog(confintdlg::kTemplate, ui::kAnswerOk, answer);
  // The menu's form: no arguments and no option list.
  const std::unique_ptr<Table> menu(confidenceIntervalView(*equation, "", nullptr));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_EQ(ui->dialogRequests()[0].values.number(confintdlg::kPairs), 0);
  EXPECT_EQ(menu->columns(), 2 * 2 + 2);
  // A typed list without NOPAIR switches back to pairs.
  const std::unique_ptr<Table> typed = view(".9 .95", {});
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->columns(), 3 * 2 + 2);
}

TEST_F(ConfidenceIntervalPrompt, AnOverlongListServesTheViewButIsNotRemembered) {
  std::string levels;
  while (levels.size() <= ConfidenceIntervalSettings::kLevelTextChars) levels += ".9 ";
  const std::unique_ptr<Table> table = view(levels, {});
  ASSERT_NE(table, nullptr);
  EXPECT_GT(table->columns(), 200);
  EXPECT_EQ(confidenceIntervalSettings().confidenceLevelText, ".90 .95 .99");
}

}  // namespace
}  // namespace tamrix
