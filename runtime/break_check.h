#pragma once
// The break check that long loops call from time to time: it delivers the
// user-interface events that keep windows alive, keeps back input that would
// start other work (the window layer holds it and gives it to its windows
// once no work runs), turns F1 or Esc into a user break (error code 1) and
// returns the calling thread's error code, so a loop stops when it is not 0.

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/ui/ui_event.h"
#include "runtime/thread_pool.h"

namespace tamrix {

// Depth of nested sections in which a break must wait (a workfile being
// written, for example); 0 outside them.
extern std::atomic<int32_t> breakDeferDepth;
// 1 when F1 or Esc came inside such a section.
extern std::atomic<int32_t> breakPending;
// Slot k holds the address of pool worker k's error code while it lives; a
// user break marks every worker whose code is 0.
extern std::array<std::atomic<std::atomic<int32_t>*>, kMaxPoolThreads> workerBreakFlags;

// The least time between two drains of the event queue by break checks.
inline constexpr int64_t kBreakCheckPacingMs = 5;

// The break check. It drains the queue at most every kBreakCheckPacingMs
// (every backend alike); on a thread other than the user-interface thread
// it only returns the thread's error code.
int32_t pumpMessagesAndCheckBreak();
// Decides about one event while work runs: true keeps it from its window
// for now.
bool breakMessageFilter(const ui::UiEvent& event);
// F1 or Esc came while work runs: a user break (error code 1) at once, or
// when the outermost deferral section ends; an error already pending stays.
void takeBreakKey();

}  // namespace tamrix
