#pragma once
// The one-field prompt of the port: a dialog that asks for one line of text
// (a series name, a list of series, a file name), named by its dialog
// template and a number that picks its caption and label. The user confirms
// an answer or cancels; backends without a user (the headless run) cancel,
// so that nothing waits for an answer nobody can give.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/ui_port.h"

namespace tamrix::ui {

struct TextPromptRequest {
  const NativeWindow* owner = nullptr;  // null: the main frame
  std::string templateName;             // the dialog template ("Series", "SeriesList", ...)
  int32_t number = 0;                   // picks the caption and label of the template
  std::string initialText;              // the text the field starts with (Windows-1252)
};

// The text confirmed (Windows-1252, possibly empty), or nothing when the user
// cancelled or an error is pending on the thread.
std::optional<std::string> promptForText(const TextPromptRequest& request);

}  // namespace tamrix::ui
