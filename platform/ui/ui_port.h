#pragma once
// The port through which the engine reaches the user: message boxes in the
// program's named styles, the status line, the beep, the clipboard and the
// event pump that the break check runs. A backend is installed once by the program (windows),
// by the headless run, or by a test.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/clipboard.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/ui_event.h"

namespace tamrix::ui {

// An opaque window of the installed backend; null means the main frame.
class NativeWindow;
struct FolderRequest;
struct TextPromptRequest;

// Buttons a message box answers with.
inline constexpr int32_t kAnswerOk = 1;
inline constexpr int32_t kAnswerCancel = 2;
inline constexpr int32_t kAnswerYes = 6;
inline constexpr int32_t kAnswerNo = 7;

class UiBackend {
 public:
  virtual ~UiBackend() = default;

  // Shows `text` (Windows-1252) in the named style ("MSG_ERROR", "MSG_ERROR_BIG",
  // "MSG_EXCLAMATION", "MSG_QUESTION_YN", ...) over `owner`; returns the button
  // pressed, or `defaultAnswer` when nobody can answer.
  virtual int32_t showMessage(const NativeWindow* owner, std::string_view style, std::string_view text,
                              int32_t defaultAnswer) = 0;
  virtual void beep() = 0;
  virtual void setStatusText(std::string_view text) = 0;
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
  // Runs the file dialog; a backend without windows answers as if cancelled.
  virtual FileDialogAnswer showFileDialog(const NativeWindow* /*owner*/,
                                          const FileDialogRequest& /*request*/) {
    return {};
  }
};

// Installs `backend` and returns the one it replaces; the calling thread
// becomes the user-interface thread, the one whose events are pumped. Until a
// backend is installed, the headless one serves and no thread pumps.
std::unique_ptr<UiBackend> installUiBackend(std::unique_ptr<UiBackend> backend);
UiBackend& uiBackend();

// The default answer of a style: OK for the information styles, Yes for questions.
int32_t defaultAnswerOf(std::string_view style);

int32_t messageBox(std::string_view style, std::string_view text);
int32_t messageBoxFor(const NativeWindow* owner, std::string_view style, std::string_view text,
                      int32_t defaultAnswer);
void beep();
void setStatusText(std::string_view text);
void clearStatusText();
// Pumps the events of the user-interface thread through `filter` (null
// delivers all); on any other thread it does nothing.
void pumpEvents(UiEventFilter filter = nullptr);
bool isUiThread();
void setCursorShape(CursorShape shape);
bool mainFrameVisible();
// The installed backend's clipboard.
Clipboard& clipboard();

// Nesting depth of the busy (wait) cursor; above 0 while the program works.
int32_t busyCursorDepth();
void setBusyCursorDepth(int32_t depth);
// One level more or less of the busy cursor; the cursor turns to the wait
// shape at the first level and back to normal when the last one goes.
void pushBusyCursor();
void popBusyCursor();

// Nesting depth of window repaints in progress; no prompt may open while it
// is above 0, because a prompt would let the repaint run again inside itself.
int32_t windowRefreshDepth();
void setWindowRefreshDepth(int32_t depth);

}  // namespace tamrix::ui
