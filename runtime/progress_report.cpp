/*
 * Builds progress texts and limits how often they reach the status line, under two pacing schemes.
 * One reads the steady clock itself and keeps its times in a ProgressClock; the other compares
 * times that the caller passes in, and also writes to the running program's log, drives the meter
 * and pumps messages. The meter's state is shared by all loops, so enableProgressBar comes before
 * a loop and endProgressBar after it.
 */
#include "runtime/progress_report.h"

#include <cmath>
#include <string>

#include "runtime/break_check.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"

namespace tamrix {
namespace {

constexpr std::chrono::milliseconds kShowInterval{250};

}  // namespace

void reportProgress(int32_t done, int32_t total, ProgressClock& clock, std::string_view prefix,
                    std::string_view suffix, bool percent) {
  const auto now = std::chrono::steady_clock::now();
  const bool first = !clock.started;
  if (first) {
    clock.started = true;
    clock.start = now;
  }
  // A total below 0 is not known yet: no step counts as the last.
  const bool last = total >= 0 && done >= total;
  // lastShown changes only when text is really shown, so a step held back by the display check
  // below does not delay the next one.
  if (!first && !last && now - clock.lastShown < kShowInterval) return;
  if (!displayUpdatesWanted()) return;
  clock.lastShown = now;
  std::string text(prefix);
  if (percent) {
    // Widened before multiplying: 30,000,000 done times 100 would overflow 32 bits. The division
    // truncates, so 2 of 3 gives 66; a total of 0 or below gives 100.
    const int64_t whole = total > 0 ? static_cast<int64_t>(done) * 100 / total : 100;
    text += std::to_string(whole);
    text += '%';
  } else {
    text += std::to_string(done);
    if (total >= 0) {
      text += " of ";
      text += std::to_string(total);
    }
  }
  text += suffix;
  ui::setStatusText(text);
}

}  // namespace tamrix

namespace tamrix {
namespace {

constexpr int64_t kReportIntervalMs = 500;

ProgressMeter* theMeter = nullptr;
bool meterWanted = false;
bool meterShown = false;

// As the object model shows its status messages: the line and the log.
void showStatusMessage(const std::string& text) {
  ui::setStatusText(text);
  if (ProgramRun* run = activeProgramRun()) run->logMessageAtLevel(vstring(text.c_str()), 0);
}

// Strictly more than the interval: 500 ms after the last report is not due, 501 ms is.
bool reportDue(int64_t nowMs, int64_t lastMs) { return nowMs - lastMs > kReportIntervalMs; }

}  // namespace

std::string progressCountText(double done, double total, std::string_view prefix, std::string_view suffix,
                              bool withRemaining) {
  std::string text(prefix);
  text += g12Text(done + 1);
  if (total > 0 && withRemaining) {
    // Counts from done, not from the displayed done + 1: with done 2 of 120 the text says "3 of
    // 120" and floor(118 * 100 / 120) = 98% remaining.
    const double remaining = std::floor((total - done) * 100 / total);
    text += " of " + g12Text(total) + " (" + g12Text(remaining) + "% remaining)";
  }
  text += suffix;
  return text;
}

std::string percentDoneText(double done, double total, std::string_view prefix) {
  if (total == 0) return {};
  std::string text(prefix);
  // Rounds down to a tenth: 1 of 3 gives floor(333.3) / 10 = 33.3.
  text += g12Text(std::floor(done * 1000 / total) / 10) + "% done";
  return text;
}

void reportProgress(int32_t done, int32_t total, int64_t nowMs, int64_t& lastMs, std::string_view prefix,
                    std::string_view suffix, bool withRemaining) {
  if (threadErrorPending()) return;
  if (!reportDue(nowMs, lastMs)) return;
  const std::string text = progressCountText(done, total, prefix, suffix, withRemaining);
  if (total > 0 && withRemaining && meterWanted && theMeter != nullptr) {
    // The meter appears with the first report that is due, so a loop that ends sooner never shows
    // it.
    if (!meterShown) {
      theMeter->showMeter(1, total, 0, {});
      meterShown = true;
    }
    theMeter->setMeterPosition(done);
  }
  showStatusMessage(text);
  // This is the time taken before the pump, so time spent handling messages counts towards the
  // next interval.
  lastMs = nowMs;
  (void)pumpMessagesAndCheckBreak();
}

void reportPercentDone(int32_t done, int32_t total, int64_t nowMs, int64_t& lastMs, std::string_view prefix) {
  if (threadErrorPending() || total == 0) return;
  if (!reportDue(nowMs, lastMs)) return;
  showStatusMessage(percentDoneText(done, total, prefix));
  lastMs = nowMs;
  (void)pumpMessagesAndCheckBreak();
}

bool pumpIfDue(int64_t nowMs, int64_t& lastMs) {
  if (threadErrorPending()) return false;
  if (!reportDue(nowMs, lastMs)) return false;
  lastMs = nowMs;
  (void)pumpMessagesAndCheckBreak();
  // Tells only that the pump ran; its own result is dropped.
  return true;
}

int64_t processClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ProgressMeter* installProgressMeter(ProgressMeter* meter) {
  ProgressMeter* previous = theMeter;
  theMeter = meter;
  // The new meter has not been shown, so the next report that drives it must call showMeter first.
  meterShown = false;
  return previous;
}

void enableProgressBar() {
  meterWanted = true;
  meterShown = false;
}

void endProgressBar() {
  if (meterShown && theMeter != nullptr) theMeter->hideMeter();
  meterWanted = false;
  meterShown = false;
}

}  // namespace tamrix
