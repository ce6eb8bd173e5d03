#pragma once
// The program's file dialog as the engine asks for it: a filter kind (which
// list of file types it shows), whether it opens or saves, the name and
// folder it starts with and the type shown first. The backend shows it and
// answers the chosen path, the 1-based index of the type in force when the
// dialog ended (negated for a trailing entry that is no file type, such as
// the ODBC entry) and the default extension of that type. Without windows it
// answers as if cancelled.

#include <cstdint>
#include <string>

namespace tamrix::ui {

class NativeWindow;

struct FileDialogRequest {
  int32_t kind = 0;
  // 0, or the second variant of the kind.
  int32_t variant = 0;
  std::string initialName;
  bool open = true;
  bool multiSelect = false;
  // The 1-based type shown first; below 1 no dialog is shown.
  int32_t initialIndex = 1;
  // Trailing entries of the filter that are not file types.
  int32_t specialCount = 0;
  // Empty: the program's default directory.
  std::string initialDirectory;
};

// Filter codes a dialog answers besides its plain file types.
inline constexpr int32_t kFilterMacintoshWorkfile = 5;
inline constexpr int32_t kFilterDatasetWithoutFile = 17;

struct FileDialogAnswer {
  // The chosen path; empty when the dialog was cancelled. With several files
  // chosen: each path in double quotes, each preceded by a blank.
  std::string path;
  int32_t filterCode = 0;
  // The dataset format chosen in the dialog; -1 for none.
  int32_t datasetFormat = -1;
  // The 1-based type in force at the end, negative for a trailing special entry.
  int32_t chosenIndex = 0;
  // The default extension of the chosen type (".WF1"), empty for none.
  std::string chosenExtension;
};

// Runs the installed backend's file dialog over `owner` (null: the main
// frame). An initial index below 1, or an error pending on the thread, shows
// nothing: the answer is empty with the initial index as the chosen one.
FileDialogAnswer runFileDialog(const FileDialogRequest& request, const NativeWindow* owner = nullptr);

}  // namespace tamrix::ui
