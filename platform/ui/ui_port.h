#pragma once
// The port through which the engine reaches the user: message boxes in the
// program's named styles, the status line, the beep, the clipboard and the
// event pump that the break check runs. A backend is installed once by the
// program (windows), by the headless run, or by a test. Rules that hold for
// every backend live here, in the front functions: while an error is pending
// on the calling thread, every box and dialog answers Cancel without showing.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/clipboard.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_event.h"

namespace tamrix::ui {

// An opaque window of the installed backend; null means the main frame.
class NativeWindow;
struct FolderRequest;
struct TextPromptRequest;
struct AlphaToNumRequest;
struct DialogRequest;
struct DialogAnswer;

// A message box as the engine asks for it.
struct MessageRequest {
  // A style name of message_styles.h ("MSG_ERROR", "MSG_QUESTION_YN", ...).
  std::string_view style;
  std::string_view text;  // Windows-1252
  // The answer when nobody can answer.
  int32_t defaultAnswer = kAnswerOk;
  // Repaint the main frame once the box is gone.
  bool repaint = false;
  // The text sits inside the style's group box; without it the box is hidden
  // and the margins shrink.
  bool boxed = true;
};

class UiBackend {
 public:
  virtual ~UiBackend() = default;

  // Shows the message over `owner`; returns the button pressed, or the
  // request's default answer when nobody can answer.
  virtual int32_t showMessage(const NativeWindow* owner, const MessageRequest& request) = 0;
  virtual void beep() = 0;
  // Shows a text in the status line: at once when forced, otherwise when the
  // status line's own pacing allows. Backends without one drop it.
  virtual void setStatusText(std::string_view text, bool force) = 0;
  // Delivers the user-interface events pending for the calling thread without
  // waiting for new ones; an event for which shouldDropEvent(event, filter)
  // holds is discarded instead.
  virtual void pumpEvents(UiEventFilter filter) = 0;
  virtual void setCursorShape(CursorShape shape) = 0;
  virtual bool isMainFrameVisible() const = 0;
  virtual Clipboard& clipboard() = 0;
  // Lets the user pick a folder (folder_dialog.h); the base cancels.
  virtual std::optional<std::string> chooseFolder(const FolderRequest& request);
  // Asks for one line of text (text_prompt.h); the base cancels.
  virtual std::optional<std::string> promptForText(const TextPromptRequest& request);
  // The alpha-to-numeric conversion dialog (alpha_to_num_dialog.h); the base cancels.
  virtual std::optional<AlphaToNumRequest> runAlphaToNumDialog(const AlphaToNumRequest& request);
  // Runs a modal dialog (modal_dialog.h); the base cancels.
  virtual DialogAnswer runModalDialog(const DialogRequest& request);
  // Whether a user can answer dialogs and prompts; the headless run has none.
  virtual bool canAskUser() const { return true; }
  // Whether there is a status line that setStatusText shows texts in; a text
  // for a backend without one reaches nobody.
  virtual bool hasStatusLine() const { return true; }
  // Runs the file dialog; a backend without windows answers as if cancelled.
  virtual FileDialogAnswer showFileDialog(const NativeWindow* /*owner*/,
                                          const FileDialogRequest& /*request*/) {
    return {};
  }
  // A notice that a result's own output already carries (an estimate that
  // did not converge) and that a run without windows also writes to
  // standard error, naming the program line. Windows drop it: the output
  // shows it.
  virtual void showNotice(std::string_view /*text*/) {}
  // Queues a call to run on the interface thread. The base keeps a queue
  // that its pump runs (runQueuedCalls); the window backend queues on the
  // toolkit's event loop. Safe from any thread.
  virtual void postCall(std::function<void()> call);

 protected:
  // Runs the calls queued so far, in order; calls they queue wait for the
  // next pump.
  void runQueuedCalls();

 private:
  std::mutex callLock_;
  std::deque<std::function<void()>> calls_;
};

// Installs `backend` and returns the one it replaces; the calling thread
// becomes the user-interface thread, the one whose events are pumped. Until a
// backend is installed, the headless one serves and no thread pumps.
std::unique_ptr<UiBackend> installUiBackend(std::unique_ptr<UiBackend> backend);
// How many backends have been installed: the break check's pacing starts
// afresh with each.
int64_t uiBackendInstallCount();
// The installed backend, read inline: every status line asks. Null until the
// first call makes the headless one or a backend is installed.
inline constinit std::atomic<UiBackend*> theUiBackend{nullptr};
UiBackend& uiBackendSlow();
inline UiBackend& uiBackend() {
  UiBackend* backend = theUiBackend.load(std::memory_order_acquire);
  return backend != nullptr ? *backend : uiBackendSlow();
}

// The default answer of a style: the id of its first button (OK for an
// unknown name).
int32_t defaultAnswerOf(std::string_view style);

// Whether dialogs answer Cancel without showing: while the calling thread has
// an error pending, so that during error unwinding every question reads as
// cancelled and the error reaches the user once, through the command layer.
bool dialogsSuppressed();
// The runtime's test for a pending error on the calling thread, installed at
// start-up (the port sits below the runtime). Returns the one it replaces.
using PendingErrorProbe = bool (*)();
PendingErrorProbe installPendingErrorProbe(PendingErrorProbe probe);

// A message box owned by the main frame with the style's default answer.
int32_t messageBox(std::string_view style, std::string_view text);
// Cancel (2) unseen while an error is pending; otherwise the button pressed.
int32_t messageBoxFor(const NativeWindow* owner, std::string_view style, std::string_view text,
                      int32_t defaultAnswer);
// A yes/no question (style MSG_QUESTION_YN) owned by `owner` (null: the main
// frame); true only when the user answers Yes, so false unseen while an error
// is pending.
bool askYesNo(std::string_view text, const NativeWindow* owner = nullptr);
int32_t showMessageBox(const NativeWindow* owner, const MessageRequest& request);
void beep();
void showNotice(std::string_view text);
inline void setStatusText(std::string_view text, bool force = true) { uiBackend().setStatusText(text, force); }
void clearStatusText();
// Pumps the events of the user-interface thread through `filter` (null
// delivers all); on any other thread it does nothing.
void pumpEvents(UiEventFilter filter = nullptr);
bool isUiThread();
// Runs `call` on the interface thread, after the events already queued;
// workers never touch windows themselves.
void postToGui(std::function<void()> call);
void setCursorShape(CursorShape shape);
bool mainFrameVisible();
inline bool hasStatusLine() { return uiBackend().hasStatusLine(); }
// The installed backend's clipboard.
Clipboard& clipboard();

// The busy cursor (busy_cursor.h): its nesting depth, above 0 while the
// program works, and one level more or less of it. Each level sets the
// cursor at once: the wait shape while the depth stays above 0, the normal
// shape otherwise.
int32_t busyCursorDepth();
void setBusyCursorDepth(int32_t depth);
void pushBusyCursor();
void popBusyCursor();

// Nesting depth of window repaints in progress; no prompt may open while it
// is above 0, because a prompt would let the repaint run again inside itself.
int32_t windowRefreshDepth();
void setWindowRefreshDepth(int32_t depth);

}  // namespace tamrix::ui
