/*
 * Measures elapsed time from start marks kept in atomics that all threads share. The start
 * functions overwrite the marks; the report functions subtract them from a new reading, show the
 * text in the status line, log it to the active program run and return the seconds. Reporting
 * changes no mark, so it can be repeated. Clock and process time have separate marks, and a
 * process start sets both.
 */
#include "runtime/interval_timer.h"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

// Nanoseconds of the steady clock at the last start; 0: not started. The
// steady clock counts from boot, so a real start is never 0.
std::atomic<int64_t> clockStart{0};
// User-mode processor time in 100-nanosecond units at the last TIC1, and
// whether there was one (a start at 0 units is possible in principle).
std::atomic<uint64_t> processStart{0};
std::atomic<bool> processStarted{false};

int64_t steadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Covers all threads of the process. 2 seconds and 500,000 microseconds give 25,000,000 units; a
// failed query gives 0.
uint64_t userTimeUnits() {
  struct rusage usage = {};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<uint64_t>(usage.ru_utime.tv_sec) * 10'000'000u +
         static_cast<uint64_t>(usage.ru_utime.tv_usec) * 10u;
}

double clockSeconds(int64_t start) { return static_cast<double>(steadyNanoseconds() - start) / 1e9; }

// The status line is written just when display updates are wanted, and the log just when the run
// has one; reportTime makes neither check.
void reportNoStartTime() {
  static const char* const kText = "No Start Time";
  if (displayUpdatesWanted()) ui::setStatusText(kText, false);
  ProgramRun* run = activeProgramRun();
  if (run != nullptr && run->hasMessageLog()) run->logMessage(vstring(kText));
}

void reportTime(const vstring& text) {
  ui::setStatusText(text.view(), true);
  if (ProgramRun* run = activeProgramRun(); run != nullptr) run->logMessageAtLevel(text, 0);
}

}  // namespace

void startClock() { clockStart.store(steadyNanoseconds()); }

void resetIntervalTimerForTest() {
  clockStart.store(0);
  processStart.store(0);
  processStarted.store(false);
}

void startProcessClock() {
  processStart.store(userTimeUnits());
  // Set after the time is stored, so a thread that sees the flag also finds a start time.
  processStarted.store(true);
  startClock();
}

double reportElapsedTime() {
  // Loaded once, so the test and the subtraction use the same start even if another thread
  // restarts the clock in between.
  const int64_t start = clockStart.load();
  if (start == 0) {
    reportNoStartTime();
    return 0;
  }
  const double seconds = clockSeconds(start);
  vstring text("Elapsed time in seconds = ");
  text.append(formatWithDisplayFormat(seconds, "g.12"));
  reportTime(text);
  return seconds;
}

double elapsedClockSeconds() {
  const int64_t start = clockStart.load();
  return start == 0 ? 0.0 : clockSeconds(start);
}

double reportProcessTime() {
  if (!processStarted.load()) {
    reportNoStartTime();
    return 0;
  }
  const double processSeconds = static_cast<double>(userTimeUnits() - processStart.load()) / 1e7;
  // A plain clock start after the process start moves this mark alone, so the two figures in the
  // text can cover different spans.
  const double seconds = clockSeconds(clockStart.load());
  vstring text("Elapsed process time = ");
  text.append(formatWithDisplayFormat(processSeconds, "g.12"));
  text.appendChars(", clock time = ");
  text.append(formatWithDisplayFormat(seconds, "g.12"));
  reportTime(text);
  return processSeconds;
}

}  // namespace tamrix
