#pragma once
// The folder request of the port: the user picks a folder, or cancels.
// Backends without a user (the headless run) cancel.

#include <optional>
#include <string>

#include "platform/ui/ui_port.h"

namespace tamrix::ui {

struct FolderRequest {
  const NativeWindow* owner = nullptr;  // null: the main frame
  std::string title;                    // the instruction shown above the folders
  std::string startFolder;              // empty: the current folder
};

// The folder chosen (Windows-1252), or nothing when the user cancelled or an
// error is pending on the thread.
std::optional<std::string> chooseFolder(const FolderRequest& request);

}  // namespace tamrix::ui
