#pragma once
// The port's window backend: message boxes, prompts, file and folder
// dialogs as the program's own dialogs, the status line of the main frame,
// the event pump of the break check through the application's one event
// filter, the busy cursor, the desktop's clipboard, and calls queued to the
// interface thread.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/qt/qt_clipboard.h"
#include "platform/ui/ui_port.h"

namespace tamrix::gui {

// The frame's status line, to which the backend hands every status text;
// the line does its own pacing.
class StatusLine {
 public:
  virtual ~StatusLine() = default;
  virtual void setMessage(std::string_view text, bool force) = 0;
};
// The frame installs its line and removes it (null) when it goes; the
// previous line.
StatusLine* installStatusLine(StatusLine* line);
StatusLine* statusLine();

class QtUiBackend final : public ui::UiBackend {
 public:
  QtUiBackend();
  ~QtUiBackend() override;

  int32_t showMessage(const ui::NativeWindow* owner, const ui::MessageRequest& request) override;
  void beep() override;
  void setStatusText(std::string_view text, bool force) override;
  void pumpEvents(ui::UiEventFilter filter) override;
  void setCursorShape(ui::CursorShape shape) override;
  bool isMainFrameVisible() const override;
  ui::Clipboard& clipboard() override { return clipboard_; }
  std::optional<std::string> chooseFolder(const ui::FolderRequest& request) override;
  std::optional<std::string> promptForText(const ui::TextPromptRequest& request) override;
  ui::DialogAnswer runModalDialog(const ui::DialogRequest& request) override;
  std::optional<ui::AlphaToNumRequest> runAlphaToNumDialog(const ui::AlphaToNumRequest& request) override;
  ui::FileDialogAnswer showFileDialog(const ui::NativeWindow* owner,
                                      const ui::FileDialogRequest& request) override;
  void postCall(std::function<void()> call) override;

  // The status text last given on the interface thread.
  const std::string& statusGiven() const { return statusGiven_; }

 private:
  ui::qt::QtClipboard clipboard_;
  std::string statusGiven_;
};

// Installs the window backend on the calling (interface) thread; the
// UiApp must exist.
void installQtUiBackend();

}  // namespace tamrix::gui
