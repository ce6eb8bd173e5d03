/*
 * Connects the automation object to the GUI through a set of hooks. installAutomationWindows
 * remembers the frame and hands the functions here to the automation side, which can then show,
 * hide or raise the frame, refresh the active window, and open or close the log window. A log
 * window that goes away reports this back through the GUI queue.
 */
#include "app/ui/automation_windows.h"

#include <QPointer>
#include <QWidget>

#include "app/automation/application.h"
#include "gui/windows/base_window.h"
#include "gui/windows/frame_state.h"
#include "output/text/ui/edit_client.h"
#include "output/text/ui/text_window.h"
#include "platform/ui/ui_port.h"

namespace tamrix {
namespace {

// Turns null by itself when Qt destroys the frame, so the hooks below then do nothing.
QPointer<QWidget> theFrame;

// The log's window: a message-log window whose caption is its title alone.
// The user closing it ends the log, once the window has gone.
class CoAppMessageLogWindow final : public TMessageLogWindow {
 public:
  explicit CoAppMessageLogWindow(MessageLog& log) : TMessageLogWindow(log, "COM Automation Log", "") {}
  ~CoAppMessageLogWindow() override {
    // Only the address travels with the posted call, as an identity to compare; the window no
    // longer exists when the call runs, so it must not be dereferenced.
    const void* self = this;
    ui::postToGui([self] { automationLogWindowClosed(self); });
  }
  void updateCaption() override { applyCaption("COM Automation Log"); }
};

void showFrame(bool show) {
  if (theFrame == nullptr) return;
  if (show) {
    theFrame->show();
  } else {
    theFrame->hide();
  }
}

void raiseFrame() {
  if (theFrame == nullptr) return;
  theFrame->raise();
  theFrame->activateWindow();
}

void refreshActiveWindow() {
  if (gui::TBaseWindow* window = gui::currentObjectWindow()) window->refreshActiveWindow(true);
}

const void* openLogWindow(MessageLog& log) {
  auto made = std::make_unique<CoAppMessageLogWindow>(log);
  // Taken before the move below, which hands ownership to the window system.
  CoAppMessageLogWindow* window = made.get();
  if (gui::openObjectWindow(std::move(made), &log, true) == nullptr) return nullptr;
  window->updateCaption();
  if (TTextSubWindow* pane = window->textPane()) {
    pane->editor().setReadOnly(true);
    pane->clearAll();
    log.setPaneLimit(kEditTextLimit);
  }
  return window;
}

void closeLogWindow(MessageLog& log) {
  for (gui::TBaseWindow* w : gui::openWindows()) {
    auto* window = dynamic_cast<CoAppMessageLogWindow*>(w);
    if (window != nullptr && &window->log() == &log) {
      // The search ends at once, since closing a window may change the list being walked.
      window->closeForGoneLog();
      return;
    }
  }
}

}  // namespace

void installAutomationWindows(QWidget* frame) {
  theFrame = frame;
  (void)installAutomationWindowHooks(frame == nullptr ? AutomationWindowHooks{}
                                                      : AutomationWindowHooks{showFrame, refreshActiveWindow,
                                                                              openLogWindow, closeLogWindow,
                                                                              raiseFrame});
}

}  // namespace tamrix
