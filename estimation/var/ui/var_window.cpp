/*
 * Opens a window for a VAR and carries out its Estimate command: the sheet and the estimation run
 * first, then errors are dealt with, and the output view follows a successful estimation.
 */
#include "estimation/var/ui/var_window.h"

#include <memory>

#include "estimation/var/var_object.h"
#include "objects/keywords/var_codes.h"
#include "objects/object_header.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

std::unique_ptr<gui::TNOBWindow> makeVARWindow(nobject& object, workbook* book) {
  auto* var = dynamic_cast<VAR*>(&object);
  // An object that is not a VAR still gets a plain object window.
  if (var == nullptr) return std::make_unique<gui::TNOBWindow>(object, book);
  return std::make_unique<TVARWindow>(*var, book);
}

}  // namespace

TVARWindow::TVARWindow(VAR& var, workbook* book) : TNOBWindow(var, book), var_(var) {}

void TVARWindow::estimate() {
  // The sheet opens on what the VAR is: its kind and its lists.
  const bool estimated = var_.estimateWithSheet(var_.kind, std::string(), std::nullopt);
  // Cleared before the next test, so that a silent stop is not shown as an error.
  if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
  if (threadErrorPending()) {
    showThreadError(nativeWindow());
    return;
  }
  if (estimated) {
    if (var_.header() != nullptr) var_.header()->lastViewCode = varcommand::kOutput;
    (void)showViewByCode(varcommand::kOutput, 0);
  }
  // Reached after a cancel as well, but not after an error that was shown.
  refreshActiveWindow(false);
}

void installVARWindow() { (void)gui::installObjectWindowMaker(typecode::kVar, makeVARWindow); }

}  // namespace tamrix
