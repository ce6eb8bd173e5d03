#pragma once
// The backend of runs without windows: messages go to standard error in UTF-8
// and every question takes its default answer.

#include "platform/ui/ui_port.h"

namespace tamrix::ui {

class HeadlessUiBackend final : public UiBackend {
 public:
  int32_t showMessage(const NativeWindow* owner, std::string_view style, std::string_view text,
                      int32_t defaultAnswer) override;
  void beep() override {}
  void setStatusText(std::string_view) override {}
  void pumpEvents() override {}
  bool isMainFrameVisible() const override { return false; }
};

}  // namespace tamrix::ui
