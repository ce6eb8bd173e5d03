#pragma once
// The program's file dialog as the engine asks for it: a dialog kind (which
// filter list it shows and whether it opens or saves), a variant, the name
// it starts with and the format a command's options asked for. The backend
// shows it; without windows it answers as if cancelled.

#include <cstdint>
#include <string>

namespace tamrix::ui {

class NativeWindow;

struct FileDialogRequest {
  int32_t kind = 0;
  // 0, or the second variant of the kind.
  int32_t variant = 0;
  std::string initialName;
  // The format a "type=" option named; empty for none.
  std::string formatFilter;
};

// Filter codes a dialog answers besides its plain file types.
inline constexpr int32_t kFilterMacintoshWorkfile = 5;
inline constexpr int32_t kFilterDatasetWithoutFile = 17;

struct FileDialogAnswer {
  // The chosen path; empty when the dialog was cancelled.
  std::string path;
  int32_t filterCode = 0;
  // The dataset format chosen in the dialog; -1 for none.
  int32_t datasetFormat = -1;
};

// Runs the installed backend's file dialog over `owner` (null: the main frame).
FileDialogAnswer runFileDialog(const FileDialogRequest& request, const NativeWindow* owner = nullptr);

}  // namespace tamrix::ui
