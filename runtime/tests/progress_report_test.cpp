// Progress messages on the status line: their text, how often they show, and
// silence in quiet programs.

#include "runtime/progress_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/program_state.h"

namespace tamrix {
namespace {

using testing::ScopedScriptedUi;

TEST(ProgressReport, FirstAndLastStepsShowAndQuickStepsBetweenDoNot) {
  ScopedScriptedUi ui;
  ProgressClock clock;
  for (int32_t done = 1; done <= 5; ++done) reportProgress(done, 5, clock, "Working: item ", ".", false);
  // The loop takes far less than the interval between messages.
  EXPECT_EQ(ui->statusTexts(), (std::vector<std::string>{"Working: item 1 of 5.", "Working: item 5 of 5."}));

  ProgressClock percent;
  reportProgress(1, 3, percent, "Reading ", "", true);
  EXPECT_EQ(ui->statusTexts().back(), "Reading 33%");

  // An unknown total: the count alone, and no step is taken for the last.
  ProgressClock open;
  const size_t before = ui->statusTexts().size();
  for (int32_t done = 1; done <= 5; ++done) reportProgress(done, -1, open, "Reading row ", "", false);
  ASSERT_EQ(ui->statusTexts().size(), before + 1);
  EXPECT_EQ(ui->statusTexts().back(), "Reading row 1");
}

TEST(ProgressReport, QuietProgramsShowNothing) {
  ScopedScriptedUi ui;
  CommandProcessorState& state = commandProcessorState();
  const CommandProcessorState saved = state;
  state.quiet = true;
  ProgressClock clock;
  reportProgress(1, 1, clock, "Working ", "", false);
  state = saved;
  EXPECT_TRUE(ui->statusTexts().empty());
}

}  // namespace
}  // namespace tamrix
