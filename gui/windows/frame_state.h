#pragma once
// What object windows read and write of the main frame and the program:
// the MDI area they live in, the frame's active child and current object
// window, the command window, the frame's measures, the focus lock and the
// refresh suppression counter. The frame (or a test) fills it; until then
// windows have nowhere to open.

#include <cstdint>

#include "gui/layout/window_placement.h"

class QMdiArea;

namespace tamrix::gui {

class TBaseWindow;

struct FrameState {
  // Where object windows open; null without a frame.
  QMdiArea* mdiArea = nullptr;
  // The window that commands from the menus and the command window address.
  TBaseWindow* currentObjectWindow = nullptr;
  TBaseWindow* activeChild = nullptr;
  TBaseWindow* commandWindow = nullptr;
  // The command window sits fixed at the top of the client area.
  bool commandWindowFixed = false;
  // Placement measures; the command strip, client size and iconic state are
  // read when a window is placed.
  PlacementMetrics metrics;
  // The next cascade steps of new windows.
  CascadeCounters cascade;
};

FrameState& frameState();

// The window commands address: the current object window, else the command
// window.
TBaseWindow* currentObjectWindow();
void setCurrentObjectWindow(TBaseWindow* window);

// While positive, activating a window does not switch the active workfile.
int32_t focusLock();
void setFocusLock(int32_t value);

// While positive (and while a modal dialog runs), window refreshes do nothing.
int32_t refreshSuppression();
void setRefreshSuppression(int32_t value);
bool refreshesSuppressed();

// Raises the refresh suppression for its scope (bulk workfile work).
class RefreshSuppressionScope {
 public:
  RefreshSuppressionScope() { setRefreshSuppression(refreshSuppression() + 1); }
  ~RefreshSuppressionScope() { setRefreshSuppression(refreshSuppression() - 1); }
  RefreshSuppressionScope(const RefreshSuppressionScope&) = delete;
  RefreshSuppressionScope& operator=(const RefreshSuppressionScope&) = delete;
};

}  // namespace tamrix::gui
