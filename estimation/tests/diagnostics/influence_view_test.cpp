// The influence view asked for interactively: the dialog starts from the
// remembered settings and stores them back, a choice with no output is
// error 1926, Cancel ends silently, and table values beyond their limits
// are marked in red.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "estimation/diagnostics/influence_statistics.h"
#include "estimation/equation/equation.h"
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


// Gives the tests a page of their own from "u 25", the small least squares series and the equation
// EQ1 estimated through the command processor. The remembered influence settings outlive a test,
// so SetUp and TearDown both write the snapshot back; without that, the answers stored by one test
// would be the starting values of the next.
class InfluenceView : public ::testing::Test {
 protected:
  void SetUp() override {
    rememberedInfluenceOptions() = saved;
    ASSERT_TRUE(testing::fillLsSmallSeries());
    vstring line("equation eq1.ls y c x1 x2");
    theCommandProcessor().dispatch(line, nullptr, false);
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a null
    // equation.
    ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
    equation = dynamic_cast<Equation*>(activePage()->findObject(vstring("EQ1"), 0, false));
    ASSERT_NE(equation, nullptr);
  }
  void TearDown() override { rememberedInfluenceOptions() = saved; }
  // A line as typed in the command window, where the dialog may open.
  void run(const char* text) {
    vstring line(text);
    // A failed command shows up only as a pending thread error, which the calling test has to
    // check or clear itself.
    theCommandProcessor().dispatch(line, nullptr, false);
  }
  // Copied while the fixture object is built, before SetUp or any command runs, so it holds the
  // settings from before the test.
  InfluenceOptions saved = rememberedInfluenceOptions();
  testing::CreatedWorkfile page{"u 25"};
  Equation* equation = nullptr;
};

TEST_F(InfluenceView, TheDialogStartsFromTheRememberedSettingsAndStoresThemBack) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues answer;
  // With the graph off and the table on, the freeze gives a Table object, which the cast further
  // down relies on.
  answer.setNumber(leveragedlg::kGraph, 0);
  answer.setNumber(leveragedlg::kTable, 1);
  answer.setNumber(leveragedlg::kRstudent, 1);
  answer.setNumber(leveragedlg::kHat, 1);
  answer.setNumber(leveragedlg::kDffits, 0);
  answer.setNumber(leveragedlg::kCovratio, 0);
  answer.setNumber(leveragedlg::kSortBy, 5);
  ui->expectDialog(leveragedlg::kTemplate, ui::kAnswerOk, answer);
  run("freeze(tinf) eq1.infstats");
  ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  // The answer sets no observation order, and these are the values the dialog was opened with, so
  // the 1 can come from nowhere but the settings.
  EXPECT_EQ(ui->dialogRequests()[0].values.number(leveragedlg::kObsOrder), 1) << "remembered from the start";
  const InfluenceOptions& kept = rememberedInfluenceOptions();
  EXPECT_EQ(kept.table, 1);
  EXPECT_EQ(kept.hat, 1);
  EXPECT_EQ(kept.dffits, 0);
  EXPECT_EQ(kept.sortBy, 5);

  // Red marks the values beyond their limits: |RStudent| > 2 and hat > 2k/n.
  auto* table = dynamic_cast<Table*>(activePage()->findObject(vstring("TINF"), 0, false));
  ASSERT_NE(table, nullptr);
  int32_t marked = 0;
  for (int32_t r = 0; r < table->rows(); ++r) {
    const vstring* text = table->textCellText(2, r, false);
    if (text == nullptr) continue;
    const double v = std::atof(std::string(text->view()).c_str());
    // The limit itself is not beyond: 2.5 and -2.5 count, 2.0 does not. atof gives 0 for text that
    // starts with no number, so a heading is not taken for a value.
    const bool beyond = std::fabs(v) > 2.0;
    if (beyond) ++marked;
    // Colours are compared from row 6 on, and in both directions: a red cell within the limit
    // fails as surely as a plain one beyond it.
    if (r > 5) {
      EXPECT_EQ(table->cellTextColour(2, r) == 203u, beyond) << "row " << r;
    }
  }
  // If no value were beyond 2, the loop above would also pass on a table without any red.
  EXPECT_GT(marked, 0) << "the fixture has an RStudent beyond 2";
}

TEST_F(InfluenceView, NoOutputIsRefusedAndCancelIsSilent) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues answer;
  for (int32_t id : {leveragedlg::kGraph, leveragedlg::kRstudent, leveragedlg::kHat, leveragedlg::kDffits,
                     leveragedlg::kCovratio, leveragedlg::kDfbetas})
    answer.setNumber(id, 0);
  // The table and dropped settings stay on while all outputs are off, so the error shows that
  // neither counts as an output.
  answer.setNumber(leveragedlg::kDropped, 1);
  answer.setNumber(leveragedlg::kTable, 1);
  ui->expectDialog(leveragedlg::kTemplate, ui::kAnswerOk, answer);
  run("DO_ eq1.infstats");
  EXPECT_EQ(currentThreadErrorCode(), 1926);
  // Cleared so that the last check sees nothing but what the cancelled command leaves.
  threadErrorClear();

  ui->expectDialog(leveragedlg::kTemplate, ui::kAnswerCancel, ui::DialogValues());
  run("DO_ eq1.infstats(prompt) rstudent");
  EXPECT_FALSE(threadErrorPending());
}

}  // namespace
}  // namespace tamrix
