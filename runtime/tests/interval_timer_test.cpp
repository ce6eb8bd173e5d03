// The interval timer of TIC and TOC against sleeps and work of known length.

#include "runtime/interval_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

using testing::ScopedScriptedUi;

class RecordingRun final : public ProgramRun {
 public:
  bool showProgramLines() const override { return false; }
  const vstring& currentLineText() const override { return line_; }
  bool hasMessageLog() const override { return true; }
  void logMessageAtLevel(const vstring& text, int32_t level) override {
    lines.push_back(std::to_string(level) + ":" + std::string(text.view()));
  }
  void logMessage(const vstring& text) override { lines.push_back("log:" + std::string(text.view())); }
  std::vector<std::string> lines;

 private:
  vstring line_;
};

class ScopedRun {
 public:
  ScopedRun() : previous_(activeProgramRun()) { setActiveProgramRun(&run); }
  ~ScopedRun() { setActiveProgramRun(previous_); }
  RecordingRun run;

 private:
  ProgramRun* previous_;
};

// The start times are process-wide: each test begins before any TIC.
class IntervalTimer : public ::testing::Test {
 protected:
  void SetUp() override { resetIntervalTimerForTest(); }
  void TearDown() override { resetIntervalTimerForTest(); }
};

// Before any start both readings say so and give 0.
TEST_F(IntervalTimer, ReadingsBeforeAStartSayNoStartTime) {
  ScopedScriptedUi ui;
  ScopedRun scope;
  EXPECT_EQ(reportElapsedTime(), 0.0);
  EXPECT_EQ(reportProcessTime(), 0.0);
  EXPECT_EQ(scope.run.lines, (std::vector<std::string>{"log:No Start Time", "log:No Start Time"}));
  EXPECT_EQ(ui->statusTexts(), (std::vector<std::string>{"No Start Time", "No Start Time"}));
}

TEST_F(IntervalTimer, TocMeasuresASleepFromTheSameStartEachTime) {
  ScopedScriptedUi ui;
  ScopedRun scope;
  startClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const double first = reportElapsedTime();
  EXPECT_GE(first, 0.150);
  EXPECT_LT(first, 5.0) << "loose: the machine may be busy";
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const double second = reportElapsedTime();
  EXPECT_GE(second, first + 0.050) << "the start stays where TIC put it";
  ASSERT_EQ(scope.run.lines.size(), 2u);
  EXPECT_TRUE(scope.run.lines[0].starts_with("0:Elapsed time in seconds = 0.")) << scope.run.lines[0];
  EXPECT_EQ(ui->statusTexts().back(), scope.run.lines[1].substr(2));
}

TEST_F(IntervalTimer, TocOneNeedsTicOneAndCountsProcessorTime) {
  ScopedScriptedUi ui;
  ScopedRun scope;
  startClock();
  EXPECT_EQ(reportProcessTime(), 0.0) << "a plain TIC starts no process time";
  startProcessClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double idle = reportProcessTime();
  EXPECT_GE(idle, 0.0);
  EXPECT_LT(idle, 0.09) << "sleeping takes no processor time";
  startProcessClock();
  // Spin until the process itself has used 100 ms of processor time, so a
  // loaded machine cannot starve the loop of the time it measures.
  const std::clock_t from = std::clock();
  volatile uint64_t spin = 0;
  while (std::clock() - from < CLOCKS_PER_SEC / 10) {
    for (int i = 0; i < 1000000; ++i) spin = spin + 1;
  }
  const double busy = reportProcessTime();
  EXPECT_GT(busy, 0.05);
  EXPECT_LT(busy, 5.0);
  const std::string& text = scope.run.lines.back();
  EXPECT_TRUE(text.starts_with("0:Elapsed process time = ")) << text;
  // The clock time spans at least the spin; on a loaded machine it may run
  // past a second, so only its form and lower bound are checked.
  const size_t at = text.find(", clock time = ");
  ASSERT_NE(at, std::string::npos) << text;
  const double clock = std::strtod(text.c_str() + at + 15, nullptr);
  EXPECT_GE(clock, 0.05) << text;
}

}  // namespace
}  // namespace tamrix
