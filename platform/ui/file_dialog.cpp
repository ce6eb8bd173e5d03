/*
 * Passes a file request to the installed backend, or answers with an empty path when no dialog may
 * be shown.
 */
#include "platform/ui/file_dialog.h"

#include "platform/ui/ui_port.h"

namespace tamrix::ui {

FileDialogAnswer runFileDialog(const FileDialogRequest& request, const NativeWindow* owner) {
  if (request.initialIndex < 1 || dialogsSuppressed()) {
    FileDialogAnswer none;
    none.chosenIndex = request.initialIndex;
    return none;
  }
  return uiBackend().showFileDialog(owner, request);
}

}  // namespace tamrix::ui
