#pragma once
// Progress of a long operation on the status line, such as "Sorting
// objects: analyzing object 3 of 120". Messages come at most a few times a
// second, so that a long loop does not spend its time repainting the status
// line; the first step and the last always show. Nothing shows while
// display updates are not wanted (a quiet program).

#include <chrono>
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
