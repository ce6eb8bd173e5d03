#include "platform/ui/text_prompt.h"

namespace tamrix::ui {

// Without a user nobody can answer.
std::optional<std::string> UiBackend::promptForText(const TextPromptRequest&) { return std::nullopt; }

std::optional<std::string> promptForText(const TextPromptRequest& request) {
  if (dialogsSuppressed()) return std::nullopt;
  return uiBackend().promptForText(request);
}

}  // namespace tamrix::ui
