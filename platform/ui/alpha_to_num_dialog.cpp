/*
 * Runs the dialog through the installed backend and cuts both returned names to the limit,
 * whichever backend answered.
 */
#include "platform/ui/alpha_to_num_dialog.h"

namespace tamrix::ui {

// Without a user nobody can answer.
std::optional<AlphaToNumRequest> UiBackend::runAlphaToNumDialog(const AlphaToNumRequest&) {
  return std::nullopt;
}

std::optional<AlphaToNumRequest> runAlphaToNumDialog(const AlphaToNumRequest& request) {
  if (dialogsSuppressed()) return std::nullopt;
  std::optional<AlphaToNumRequest> answer = uiBackend().runAlphaToNumDialog(request);
  if (answer) {
    // In Windows-1252 one byte is one character, so cutting by size splits none.
    if (answer->seriesName.size() > kAlphaNameChars) answer->seriesName.resize(kAlphaNameChars);
    if (answer->mapName.size() > kAlphaNameChars) answer->mapName.resize(kAlphaNameChars);
  }
  return answer;
}

}  // namespace tamrix::ui
