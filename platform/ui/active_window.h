#pragma once
// What the engine asks of the windows about the active child window of the
// main frame: the name of the object it shows, and a refresh of it after
// objects changed outside a command (an automation client's data). The
// window layer installs both when it starts; a run without windows has no
// active window and refreshes nothing.

#include <string>

namespace tamrix::ui {

// The name of the object the active child window shows; empty when there is
// no active window or it shows no named object.
using ActiveWindowNameSource = std::string (*)();
ActiveWindowNameSource installActiveWindowNameSource(ActiveWindowNameSource source);
std::string activeWindowObjectName();

using ActiveWindowRefresher = void (*)();
ActiveWindowRefresher installActiveWindowRefresher(ActiveWindowRefresher refresher);
void refreshActiveWindow();

}  // namespace tamrix::ui
