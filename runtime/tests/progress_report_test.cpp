// Progress messages on the status line: their text, how often they show, and
// silence in quiet programs.

#include "runtime/progress_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"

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

// The counted and percent texts of long loops: the count is one-based, the
// remaining share is the floor of the part still to do.
TEST(ProgressCountText, CountsFromOneAndRoundsTheRemainingShareDown) {
  struct Case {
    double done, total;
    bool withRemaining;
    const char* text;
  };
  const Case cases[] = {
      {0, 10, true, "Step 1 of 10 (100% remaining)."},
      {0, 10, false, "Step 1."},
      {3, 7, true, "Step 4 of 7 (57% remaining)."},  // 4/7 = 0.571...
      {9, 10, true, "Step 10 of 10 (10% remaining)."},
      {4, 0, true, "Step 5."},   // no total: the count alone
      {4, -1, true, "Step 5."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(progressCountText(c.done, c.total, "Step ", ".", c.withRemaining), c.text);
  }
  EXPECT_EQ(percentDoneText(1, 3, "Solving: "), "Solving: 33.3% done");
  EXPECT_EQ(percentDoneText(2, 3, ""), "66.6% done") << "truncated, not rounded";
  EXPECT_EQ(percentDoneText(5, 0, "x"), "") << "a total of 0 shows nothing";
}

// The reports show at most every half second of the caller's clock, never
// while an error is held, and the percent form never with a total of 0.
TEST(ProgressCountText, ReportsWaitHalfASecondAndStayQuietOnErrors) {
  ScopedScriptedUi ui;
  int64_t last = 0;
  reportProgress(0, 4, 400, last, "Row ", "", true);
  EXPECT_TRUE(ui->statusTexts().empty()) << "0.4 s after the last time";
  reportProgress(0, 4, 501, last, "Row ", "", true);
  ASSERT_EQ(ui->statusTexts().size(), 1u);
  EXPECT_EQ(ui->statusTexts().back(), "Row 1 of 4 (100% remaining)");
  EXPECT_EQ(last, 501);
  reportPercentDone(1, 0, 2000, last, "P ");
  EXPECT_EQ(ui->statusTexts().size(), 1u) << "percent of a total of 0";
  reportPercentDone(1, 8, 2000, last, "P ");
  EXPECT_EQ(ui->statusTexts().back(), "P 12.5% done");
  EXPECT_FALSE(pumpIfDue(2400, last));
  EXPECT_TRUE(pumpIfDue(2600, last));
  threadErrorSet(1);
  reportProgress(1, 4, 9000, last, "Row ", "", true);
  EXPECT_FALSE(pumpIfDue(9000, last));
  threadErrorClear();
  EXPECT_EQ(ui->statusTexts().size(), 2u);
}

// The meter follows the counted reports only between enable and end.
TEST(ProgressCountText, TheMeterFollowsOnlyWhenWanted) {
  ScopedScriptedUi ui;
  struct Meter final : ProgressMeter {
    std::vector<std::string> calls;
    void showMeter(int32_t w, int32_t range, int32_t pos, std::string_view) override {
      calls.push_back("show " + std::to_string(w) + " " + std::to_string(range) + " " + std::to_string(pos));
    }
    void setMeterPosition(int32_t pos) override { calls.push_back("at " + std::to_string(pos)); }
    void hideMeter() override { calls.push_back("hide"); }
  } meter;
  ProgressMeter* previous = installProgressMeter(&meter);
  int64_t last = 0;
  reportProgress(1, 10, 1000, last, "", "", true);
  EXPECT_TRUE(meter.calls.empty());
  enableProgressBar();
  reportProgress(2, 10, 2000, last, "", "", true);
  reportProgress(5, 10, 3000, last, "", "", true);
  endProgressBar();
  EXPECT_EQ(meter.calls, (std::vector<std::string>{"show 1 10 0", "at 2", "at 5", "hide"}));
  (void)installProgressMeter(previous);
}

}  // namespace
}  // namespace tamrix
