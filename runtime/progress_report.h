#pragma once
// Progress of a long operation on the status line, such as "Sorting
// objects: analyzing object 3 of 120". Messages come at most a few times a
// second, so that a long loop does not spend its time repainting the status
// line; the first step and the last always show. Nothing shows while
// display updates are not wanted (a quiet program).

#include <chrono>
#include <string>
#include <cstdint>
#include <string_view>

namespace tamrix {

// The start and the last-shown times of one operation's progress.
struct ProgressClock {
  std::chrono::steady_clock::time_point start{};
  std::chrono::steady_clock::time_point lastShown{};
  bool started = false;
};

// Shows prefix, then "<done> of <total>" (or, with percent, the whole
// percentage and "%"), then suffix; a total below 0 is not known, and only
// "<done>" shows.
void reportProgress(int32_t done, int32_t total, ProgressClock& clock, std::string_view prefix,
                    std::string_view suffix, bool percent);

}  // namespace tamrix

namespace tamrix {

// The status line's progress reports of long loops, paced by the caller's
// clock (milliseconds of the process clock, and the last time shown): each
// does nothing while the thread holds an error, nor until half a second
// passed since the last time. They pump messages, so that the break key
// works inside the loop.

// "<prefix><done + 1>", then with `withRemaining` and a total above 0
// " of <total> (<remaining>% remaining)", then the suffix. The count is
// one-based: a loop reports the step it starts.
std::string progressCountText(double done, double total, std::string_view prefix, std::string_view suffix,
                              bool withRemaining);
// "<prefix><done / total to a tenth of a percent>% done"; empty for a total of 0.
std::string percentDoneText(double done, double total, std::string_view prefix);

void reportProgress(int32_t done, int32_t total, int64_t nowMs, int64_t& lastMs, std::string_view prefix,
                    std::string_view suffix, bool withRemaining);
void reportPercentDone(int32_t done, int32_t total, int64_t nowMs, int64_t& lastMs, std::string_view prefix);
// Pumps messages when half a second passed; true when it pumped.
bool pumpIfDue(int64_t nowMs, int64_t& lastMs);
// Milliseconds of the process clock, the time the reports above compare.
int64_t processClockMs();

// The meter of the status line, which the window backend installs; the
// reports drive it only between enableProgressBar and endProgressBar.
class ProgressMeter {
 public:
  virtual ~ProgressMeter() = default;
  virtual void showMeter(int32_t widthInches, int32_t range, int32_t position, std::string_view text) = 0;
  virtual void setMeterPosition(int32_t position) = 0;
  virtual void hideMeter() = 0;
};
ProgressMeter* installProgressMeter(ProgressMeter* meter);
void enableProgressBar();
void endProgressBar();

}  // namespace tamrix
