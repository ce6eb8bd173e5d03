/*
 * Gives equations their own window class, built by a maker installed under the equation type code,
 * and runs estimation from that window. The outcome is read from the thread's error state and the
 * equation's estimated flag, since the dialog loop's return value is dropped.
 */
#include "estimation/ui/equation_window.h"

#include <memory>

#include "estimation/equation/equation.h"
#include "objects/object_header.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kOutputView = 1;

// An object that is not an Equation still gets a window, the plain named-object one.
std::unique_ptr<gui::TNOBWindow> makeEquationWindow(nobject& object, workbook* book) {
  auto* equation = dynamic_cast<Equation*>(&object);
  if (equation == nullptr) return std::make_unique<gui::TNOBWindow>(object, book);
  return std::make_unique<TEquationWindow>(*equation, book);
}

}  // namespace

TEquationWindow::TEquationWindow(Equation& equation, workbook* book)
    : TNOBWindow(equation, book), equation_(equation) {}

void TEquationWindow::estimate() {
  (void)equation_.runEstimationDialogLoop();
  // The silent stop is cleared before the pending check; otherwise it would be shown as an error
  // and the refresh below would be skipped.
  if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
  if (threadErrorPending()) {
    showThreadError(nativeWindow());
    return;
  }
  if (equation_.estimated()) {
    if (equation_.header() != nullptr) equation_.header()->lastViewCode = kOutputView;
    (void)showViewByCode(kOutputView, 0);
  }
  refreshActiveWindow(false);
}

void installEquationWindow() {
  (void)gui::installObjectWindowMaker(typecode::kEquation, makeEquationWindow);
}

}  // namespace tamrix
