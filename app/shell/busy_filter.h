#pragma once
// The filter every window's events pass while the program is busy outside
// a pump of the break check (a command or a long operation runs on the
// interface thread): windows keep painting, sizing and moving, F1 or Esc
// break the work, and input that would start other work is dropped.

#include "platform/ui/ui_event.h"

namespace tamrix {

// True drops the event. Judges only while the busy cursor has levels; at
// depth 0 everything passes.
bool busyWindowFilter(const ui::UiEvent& event);

}  // namespace tamrix
