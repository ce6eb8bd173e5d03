/*
 * Gives factor objects their own window class and menus that depend on whether the object is
 * estimated, and installs the factor dialogs with them. After an estimation the thread's error
 * code decides which view appears.
 */
#include "analysis/factor/ui/factor_window.h"

#include "analysis/factor/factor_object.h"
#include "analysis/factor/ui/fact_display_dialogs.h"
#include "analysis/factor/ui/fact_rotate_dialog.h"
#include "analysis/factor/ui/fact_score_dialogs.h"
#include "analysis/factor/ui/factor_spec_sheet.h"
#include "gui/windows/object_menus.h"
#include "objects/keywords/factor_command_codes.h"
#include "runtime/error_codes.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Popups of the views menu: before estimation only the specification can be
// shown and estimated.
constexpr gui::ObjectMenuNumbers kNotEstimated{120, 121};
constexpr gui::ObjectMenuNumbers kEstimated{122, 123};

// An object that is not a FactorAnalysis also gets the menus of the unestimated state.
gui::ObjectMenuNumbers factorMenus(const nobject& object) {
  const auto* factor = dynamic_cast<const FactorAnalysis*>(&object);
  return factor != nullptr && factor->isEstimated() ? kEstimated : kNotEstimated;
}

std::unique_ptr<gui::TNOBWindow> makeFactorWindow(nobject& object, workbook* book) {
  auto* factor = dynamic_cast<FactorAnalysis*>(&object);
  // An object of another class still opens, in the plain named-object window.
  if (factor == nullptr) return std::make_unique<gui::TNOBWindow>(object, book);
  return std::make_unique<TFactAnalysisWindow>(*factor, book);
}

}  // namespace

TFactAnalysisWindow::TFactAnalysisWindow(FactorAnalysis& object, workbook* book)
    : TNOBWindow(object, book), factor_(object) {}

void TFactAnalysisWindow::estimate() {
  factor_.estimateWithDialog();
  // Clearing the cancel code first lets the test below see real errors only; after a cancel, an
  // object estimated earlier shows its output again.
  if (currentThreadErrorCode() == kFactorCancelError) threadErrorClear();
  if (!threadErrorPending() && factor_.isEstimated()) {
    (void)showViewByCode(factorcommand::kOutput, 0);
    // Until the estimation output is built, the specification stands in.
    if (currentThreadErrorCode() == errorcode::kNotYetImplemented) {
      // Cleared before the second view is requested, so that a successful fallback does not end
      // with the old error pending.
      threadErrorClear();
      (void)showViewByCode(factorcommand::kSpecification, 0);
    }
  }
  refreshActiveWindow(false);
}

void installFactorWindow() {
  (void)gui::installObjectWindowMaker(typecode::kFactor, makeFactorWindow);
  (void)gui::installObjectMenuRule(typecode::kFactor, factorMenus);
  installFactRotateDialog();
  installFactScoreDialogs();
  installFactDisplayDialogs();
  installFactorSpecSheet();
}

}  // namespace tamrix
