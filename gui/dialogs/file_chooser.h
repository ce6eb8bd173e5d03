#pragma once
// The program's file dialog: the toolkit's own (not the desktop's) file
// dialog inside a modal window of ours, with the program's filter lists, its
// "Update default directory" check box, the name adjusted to the type the
// user picks, and trailing entries that are no file types (the ODBC entry),
// which close the dialog at once. The folder chooser is the same dialog
// picking folders.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/dialogs/modal_window.h"
#include "platform/ui/file_dialog.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLineEdit;

namespace tamrix::gui {

// Control ids by which scripts and callers address the dialog's parts.
inline constexpr int32_t kUpdateDefaultDirectoryId = 349;
inline constexpr int32_t kFileNameId = 1152;
inline constexpr int32_t kFileTypeId = 1136;

// The "Update default directory" state: 0 at start, kept for the life of
// the process and shown in every file dialog.
int32_t updateDefaultDirectoryState();
void setUpdateDefaultDirectoryState(int32_t state);

// What a file dialog leaves behind when it ends.
struct FileChoice {
  // The 1-based type in force at the end.
  int32_t typeIndex = 1;
  // The paths chosen; none when cancelled or a special entry was picked.
  std::vector<std::string> chosen;
};

class FileChooser : public ModalWindow {
 public:
  // A file dialog over the filter text (entries separated as filter texts
  // are); `folders` makes it pick a folder instead and ignores the filter.
  // The outcome goes to `choice`, which must outlive the dialog's run.
  FileChooser(QWidget* owner, std::string_view filterText, const ui::FileDialogRequest& request,
              FileChoice* choice, bool folders = false);
  ~FileChooser() override;

  QWidget* item(int32_t id) const override;
  std::string scriptName() const override;

  QFileDialog& fileDialog() { return *files_; }

 protected:
  void onInitialise() override;

 private:
  void typeChanged(int32_t newIndex);
  void finished(int result);

  std::string filterText_;
  std::vector<std::string> qtFilters_;
  int32_t entries_ = 0;
  int32_t specialCount_ = 0;
  FileChoice* choice_;
  bool open_ = true;
  bool folders_ = false;
  QFileDialog* files_ = nullptr;
  QCheckBox* updateDirectory_ = nullptr;
};

// Runs the file dialog of a request (kind, direction, names, types) through
// runModalDialog and answers as the port's file dialog does: the path with
// the default extension of its type, the type index (negative for a special
// entry), and for data-file kinds the file type and dataset format of the
// chosen entry. When the box is ticked the folder becomes the program's
// default directory.
ui::FileDialogAnswer runFileChooser(QWidget* owner, const ui::FileDialogRequest& request);

// Lets the user pick a folder, starting at `start`; nothing when cancelled.
std::optional<std::string> runFolderChooser(QWidget* owner, std::string_view title, std::string_view start);

}  // namespace tamrix::gui
