#pragma once
// The backend of runs without windows: messages go to standard error in UTF-8,
// every question takes its default answer and the clipboard lives in the
// process. A run in a terminal can catch
// the interrupt key (Ctrl-C), which then reaches the break check as Esc.

#include <signal.h>

#include "platform/ui/ui_port.h"

namespace tamrix::ui {

class HeadlessUiBackend final : public UiBackend {
 public:
  // With `catchInterrupts`, an interrupt signal waits for the next pump and is
  // delivered there as the Esc key; a second interrupt that comes before the
  // first was taken ends the program as usual, so a run that never checks for
  // a break can still be stopped.
  explicit HeadlessUiBackend(bool catchInterrupts = false);
  ~HeadlessUiBackend() override;
  HeadlessUiBackend(const HeadlessUiBackend&) = delete;
  HeadlessUiBackend& operator=(const HeadlessUiBackend&) = delete;

  int32_t showMessage(const NativeWindow* owner, const MessageRequest& request) override;
  void beep() override {}
  void setStatusText(std::string_view, bool) override {}
  void pumpEvents(UiEventFilter filter) override;
  void setCursorShape(CursorShape) override {}
  bool isMainFrameVisible() const override { return false; }
  Clipboard& clipboard() override { return clipboard_; }
  bool canAskUser() const override { return false; }
  bool hasStatusLine() const override { return false; }

 private:
  InProcessClipboard clipboard_;
  bool catchingInterrupts_ = false;
  struct sigaction previousAction_ = {};
};

}  // namespace tamrix::ui
