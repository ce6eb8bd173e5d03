#pragma once
// The windows' side of the automation object: showing and hiding the main
// frame, refreshing the active object window, and the COM Automation Log's
// window in the frame's MDI area.

class QWidget;

namespace tamrix {

// Installs the hooks for the frame; null takes them out again.
void installAutomationWindows(QWidget* frame);

}  // namespace tamrix
