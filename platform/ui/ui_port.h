#pragma once
// The port through which the engine reaches the user: message boxes in the
// program's named styles, the status line, the beep and the event pump that
// the break check runs. A backend is installed once by the program (windows),
// by the headless run, or by a test.

#include <cstdint>
#include <memory>
#include <string_view>

namespace tamrix::ui {

// An opaque window of the installed backend; null means the main frame.
class NativeWindow;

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
  virtual int32_t showMessage(const NativeWindow* owner, std::string_view style,
                              std::string_view text, int32_t defaultAnswer) = 0;
  virtual void beep() = 0;
  virtual void setStatusText(std::string_view text) = 0;
  // Delivers pending user-interface events without waiting for new ones.
  virtual void pumpEvents() = 0;
  virtual bool isMainFrameVisible() const = 0;
};

// Installs `backend` and returns the one it replaces. Until a backend is
// installed, the headless one serves.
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
void pumpEvents();
bool mainFrameVisible();

}  // namespace tamrix::ui
