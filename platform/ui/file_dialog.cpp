#include "platform/ui/file_dialog.h"

#include "platform/ui/ui_port.h"

namespace tamrix::ui {

FileDialogAnswer runFileDialog(const FileDialogRequest& request, const NativeWindow* owner) {
  return uiBackend().showFileDialog(owner, request);
}

}  // namespace tamrix::ui
