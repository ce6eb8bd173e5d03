// The combinatorial search asks before more than 500000000 regressions when
// commands may ask: No is the user break (error 1) and nothing is estimated.
#include <gtest/gtest.h>

#include <string>

#include "estimation/equation/equation.h"
#include "estimation/tests/command_lines.h"
#include "estimation/tests/ls_small_fixture.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::run;

TEST(StepwiseGuard, TheQuestionBeforeAHugeSearch) {
  testing::CreatedWorkfile page{"u 25"};
  ASSERT_TRUE(testing::fillLsSmallSeries());
  std::string candidates;
  for (int32_t i = 1; i <= 38; ++i) {
    run("series z" + std::to_string(i) + " = @sin(" + std::to_string(i) + " * @trend)");
    candidates += " z" + std::to_string(i);
  }
  ASSERT_FALSE(threadErrorPending());
  testing::ScopedScriptedUi ui;
  ui->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  run("equation eq1.stepls(method=comb, nvars=10) y c @" + candidates);
  // The command window shows the break as its error.
  ASSERT_EQ(ui->shownMessages().size(), 2u);
  EXPECT_EQ(ui->shownMessages()[0].text,
            "You have chosen to perform 6.357454e+08 regressions. This may take a long time to complete. "
            "Continue?");
  EXPECT_EQ(ui->shownMessages()[1].style, "MSG_ERROR");
  EXPECT_EQ(ui->shownMessages()[1].text, "User Break");
  auto* eq = dynamic_cast<Equation*>(activePage()->findObject(vstring("EQ1"), 0, false));
  threadErrorClear();
  EXPECT_TRUE(eq == nullptr || !eq->isEstimated());
}

}  // namespace
}  // namespace tamrix
