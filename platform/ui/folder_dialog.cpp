#include "platform/ui/folder_dialog.h"

namespace tamrix::ui {

// Without a user nobody can pick a folder.
std::optional<std::string> UiBackend::chooseFolder(const FolderRequest&) { return std::nullopt; }

std::optional<std::string> chooseFolder(const FolderRequest& request) {
  if (dialogsSuppressed()) return std::nullopt;
  return uiBackend().chooseFolder(request);
}

}  // namespace tamrix::ui
