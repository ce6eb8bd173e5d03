/*
 * Keeps one replaceable runner for each of three dialogs and turns its answer into a bool plus a
 * thread error. Only an answer of 1 counts as acceptance; any other answer, or no runner at all,
 * sets kSilentStop and returns false.
 */
#include "import/transfer/table_dialog.h"

#include <utility>

#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A static inside a function is built on first use, so a runner can be installed even during the
// start-up of another file's statics.
TableDialogRunner& installedRunner() {
  static TableDialogRunner runner;
  return runner;
}

ReadSpecSheetRunner& installedSheet() {
  static ReadSpecSheetRunner runner;
  return runner;
}

WriteSpecSheetRunner& installedWriteSheet() {
  static WriteSpecSheetRunner runner;
  return runner;
}

}  // namespace

WriteSpecSheetRunner installWriteSpecSheet(WriteSpecSheetRunner runner) {
  // The former runner is handed back, so a caller can reinstall it later.
  return std::exchange(installedWriteSheet(), std::move(runner));
}

bool writeSpecSheetInstalled() { return static_cast<bool>(installedWriteSheet()); }

bool runWriteSpecSheet(WriteSpecChoice& choice) {
  // The test for an empty runner comes first, so an uninstalled one is not called.
  if (!installedWriteSheet() || installedWriteSheet()(choice) != 1) {
    threadErrorSet(errorcode::kSilentStop);
    return false;
  }
  return true;
}

ReadSpecSheetRunner installReadSpecSheet(ReadSpecSheetRunner runner) {
  return std::exchange(installedSheet(), std::move(runner));
}

bool readSpecSheetInstalled() { return static_cast<bool>(installedSheet()); }

bool runReadSpecSheet(Datatable& table, std::vector<uint8_t>& selected, std::string& selectIf,
                      MapTableChoice& maps) {
  if (!installedSheet() || installedSheet()(table, selected, selectIf, maps) != 1) {
    threadErrorSet(errorcode::kSilentStop);
    return false;
  }
  return true;
}

TableDialogRunner installTableDialog(TableDialogRunner runner) {
  return std::exchange(installedRunner(), std::move(runner));
}

bool tableDialogInstalled() { return static_cast<bool>(installedRunner()); }

bool chooseTableDialog(Dataset& dataset, bool read, const std::string& defaultName, std::string& name) {
  DtableChoice choice;
  // A missing runner counts as answer 2, which takes the same path as a refusal: `name` is emptied
  // and the status line cleared.
  const int32_t answer = installedRunner() ? installedRunner()(dataset, choice, read, defaultName) : 2;
  if (answer != 1) {
    threadErrorSet(errorcode::kSilentStop);
    ui::clearStatusText();
    name.clear();
    return false;
  }
  name = choice.answer();
  return true;
}

}  // namespace tamrix
