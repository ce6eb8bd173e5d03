/*
 * Keeps the one frame record, focus lock and refresh suppression counter that all windows share,
 * behind plain functions.
 */
#include "gui/windows/frame_state.h"

#include "gui/dialogs/modal_run.h"

namespace tamrix::gui {

namespace {

int32_t theFocusLock = 0;
int32_t theRefreshSuppression = 0;

}  // namespace

FrameState& frameState() {
  static FrameState state;
  return state;
}

TBaseWindow* currentObjectWindow() {
  const FrameState& f = frameState();
  return f.currentObjectWindow != nullptr ? f.currentObjectWindow : f.commandWindow;
}

void setCurrentObjectWindow(TBaseWindow* window) { frameState().currentObjectWindow = window; }

int32_t focusLock() { return theFocusLock; }
void setFocusLock(int32_t value) { theFocusLock = value; }

int32_t refreshSuppression() { return theRefreshSuppression; }
void setRefreshSuppression(int32_t value) { theRefreshSuppression = value; }
// Either cause is enough: with the counter at 0, one running modal dialog still suppresses
// refreshes.
bool refreshesSuppressed() { return theRefreshSuppression > 0 || modalDialogDepth() > 0; }

}  // namespace tamrix::gui
