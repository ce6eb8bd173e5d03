#pragma once
// What the engine asks of the windows about the active child window of the
// main frame: the name of the object it shows. The window layer installs the
// source when it starts; a run without windows has no active window.

#include <string>

namespace tamrix::ui {

// The name of the object the active child window shows; empty when there is
// no active window or it shows no named object.
using ActiveWindowNameSource = std::string (*)();
ActiveWindowNameSource installActiveWindowNameSource(ActiveWindowNameSource source);
std::string activeWindowObjectName();

}  // namespace tamrix::ui
