/*
 * Gives pools their own window and runs estimation from it. The dialog works on a PoolEqTran
 * filled from the pool and transfers it back after OK; estimate() then runs the estimation and
 * repeats both steps until one succeeds, the user cancels or an error stays pending. The thread
 * error is the shared signal between these steps, so it is tested after the calls that may set it.
 */
#include "estimation/pool/ui/pool_window.h"

#include <memory>

#include "estimation/pool/pool.h"
#include "estimation/pool/pool_eq_tran.h"
#include "estimation/pool/pool_sheet.h"
#include "estimation/pool/ui/pool_estimation_sheet.h"
#include "objects/keywords/pool_codes.h"
#include "gui/dialogs/modal_run.h"
#include "gui/windows/command_bars.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kOk = 1;
// The strip of pool spreadsheets.
constexpr int32_t kSheetBar = 867;

std::unique_ptr<gui::TNOBWindow> makePoolWindow(nobject& object, workbook* book) {
  auto* pool = dynamic_cast<Pool*>(&object);
  if (pool == nullptr) return std::make_unique<gui::TNOBWindow>(object, book);
  return std::make_unique<TPoolWindow>(*pool, book);
}

}  // namespace

int32_t runPoolEstimationDialog(Pool& pool, QWidget* owner) {
  if (threadErrorPending()) return 0;
  PoolEqTran options(pool);
  options.readFromPool(pool);
  // Must precede readOptions, which then sees the pool's options as this call leaves them.
  pool.applyIterationDefaults();
  options.readOptions(&pool.options());
  if (threadErrorPending()) return 0;
  int32_t result = 0;
  // A rebuilt sheet gets the same options object, so entries made before the method change
  // reappear.
  do {
    result = gui::runModalDialog(makePoolEstimationSheet(options, owner));
  } while (result == poolsheet::kMethodChanged && !threadErrorPending());
  if (result != kOk) {
    ui::clearStatusText();
    return 0;
  }
  pool.applyTransfer(options, true);
  return threadErrorPending() ? 0 : 1;
}

TPoolWindow::TPoolWindow(Pool& pool, workbook* book) : TNOBWindow(pool, book), pool_(pool) {}

void TPoolWindow::estimate() {
  // The specification as it was, for a Cancel after a failed attempt.
  std::unique_ptr<Pool> before(pool_.clone());
  // After a failure the dialog returns only if showThreadError() leaves no error pending. The
  // failed settings are by then in the pool, which is why Cancel restores from the clone.
  while (!threadErrorPending()) {
    if (runPoolEstimationDialog(pool_, nullptr) != 1) {
      if (!threadErrorPending()) {
        pool_.setSpecificationText(before->specification());
        pool_.options() = before->options();
        pool_.setMethodCode(before->method());
      }
      break;
    }
    pool_.runEstimation();
    if (!threadErrorPending()) {
      // The estimates are what the user asked to see, as for an equation.
      if (pool_.header() != nullptr) pool_.header()->lastViewCode = poolcommand::kOutput;
      (void)showViewByCode(poolcommand::kOutput, 0);
      if (threadErrorPending()) showThreadError();
      break;
    }
    showThreadError();
  }
  refreshActiveWindow(false);
}

ButtonBar* TPoolWindow::barOfView(const viewObject& view) const {
  if (dynamic_cast<const PoolSpreadSheet*>(&view) != nullptr) return gui::standaloneBar(kSheetBar);
  return TNOBWindow::barOfView(view);
}

void installPoolWindow() { (void)gui::installObjectWindowMaker(typecode::kPool, makePoolWindow); }

}  // namespace tamrix
