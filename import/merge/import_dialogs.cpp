#include "import/merge/import_dialogs.h"

#include <utility>

#include "platform/ui/modal_dialog.h"

namespace tamrix {
namespace {

WFImportDialogRunner& installedRunner() {
  static WFImportDialogRunner runner;
  return runner;
}

}  // namespace

int32_t runNameClashDialog(const std::string& name) {
  ui::DialogRequest request;
  request.templateName = "WF_IMPORT_OPTIONSLIST";
  request.values.setText(kClashMessageControl, name + " already exists in the workfile.");
  // The dialog's "All" of Cancel closes it as a cancelled dialog does.
  return ui::runModalDialog(request).button;
}

int32_t runWFImportDialog(WFImportSettings& settings, WFImportMatch& match) {
  const WFImportDialogRunner& runner = installedRunner();
  return runner ? runner(settings, match) : kImportDialogCancel;
}

WFImportDialogRunner installWFImportDialog(WFImportDialogRunner runner) {
  return std::exchange(installedRunner(), std::move(runner));
}

}  // namespace tamrix
