#pragma once
// The window of an outside program's link log ("R Output"): a message-log
// window in the MDI area whose caption is the log's title.

namespace tamrix {

void installXLogWindows();

}  // namespace tamrix
