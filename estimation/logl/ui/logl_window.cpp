/*
 * Gives likelihood objects their own window and describes the dialog that asks for estimation
 * options. installLoglWindow registers the dialog, the specification pane and the window maker,
 * and from then on the maker creates a TLogLWindow for such an object. The window passes
 * estimation to the object's own dialog and handles loading text from a file itself.
 */
#include "estimation/logl/ui/logl_window.h"

#include <memory>

#include "estimation/logl/likelihood_object.h"
#include "estimation/logl/logl_estimate_dialog.h"
#include "estimation/ui/specification_window.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/windows/sub_window.h"
#include "objects/keywords/logl_codes.h"
#include "objects/object_header.h"
#include "output/text/text_object.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Each kGroupStart opens a new set of radio buttons, so choosing Accuracy or Speed leaves the
// algorithm choice alone. Accuracy stands for central differences and Speed for forward ones,
// which need fewer evaluations.
constexpr ControlTemplate kLoglControls[] = {
    {-1, ControlKind::Static, "Estimation &sample:", {7, 8, 90, 9}},
    {logldialog::kSample, ControlKind::Edit, "", {7, 19, 190, 12}},
    {-1, ControlKind::GroupBox, "Optimization algorithm", {7, 38, 110, 52}},
    {logldialog::kMarquardt, ControlKind::RadioButton, "&Marquardt", {14, 50, 95, 10}, gui::kGroupStart},
    {logldialog::kBHHH, ControlKind::RadioButton, "&BHHH", {14, 62, 95, 10}},
    {logldialog::kNewton, ControlKind::RadioButton, "&Newton-Raphson", {14, 74, 95, 10}},
    {-1, ControlKind::GroupBox, "Numeric derivatives", {124, 38, 73, 52}},
    {logldialog::kCentral, ControlKind::RadioButton, "&Accuracy", {131, 50, 60, 10}, gui::kGroupStart},
    {logldialog::kForward, ControlKind::RadioButton, "&Speed", {131, 62, 60, 10}},
    {-1, ControlKind::Static, "Max &iterations:", {7, 99, 70, 9}},
    {logldialog::kMaxIterations, ControlKind::Edit, "", {80, 97, 40, 12}},
    {-1, ControlKind::Static, "&Convergence:", {7, 115, 70, 9}},
    {logldialog::kConvergence, ControlKind::Edit, "", {80, 113, 40, 12}},
    {1, ControlKind::DefaultButton, "OK", {204, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {204, 26, 50, 14}},
};

constexpr DialogTemplate kLoglTemplateRecord{
    logldialog::kTemplate, "Likelihood Object Estimation", {262, 134}, "MS Shell Dlg", 8, kLoglControls};
// Constructing this object registers the template; installLoglWindow mentions it by name.
const gui::DialogTemplateRegistration kLoglRegistered{kLoglTemplateRecord};

std::unique_ptr<gui::TNOBWindow> makeLoglWindow(nobject& object, workbook* book) {
  auto* logl = dynamic_cast<MLEobject*>(&object);
  // An object of another class still gets a window, the general one, instead of a null result.
  if (logl == nullptr) return std::make_unique<gui::TNOBWindow>(object, book);
  return std::make_unique<TLogLWindow>(*logl, book);
}

}  // namespace

// The window keeps a reference only, so the object has to outlive it.
TLogLWindow::TLogLWindow(MLEobject& object, workbook* book) : TSpecificationObjectWindow(object, book), object_(object) {}

int32_t TLogLWindow::estimateFromBar() { return finishEstimation(object_.estimationDialog(nativeWindow())); }

void TLogLWindow::loadTextFromFile() {
  const std::unique_ptr<TextObject> loaded = chooseTextFile(*this);
  // Nothing loaded and no error means that the user cancelled, and the window is left as it was.
  // With an error pending the code goes on to show it.
  if (loaded == nullptr && !threadErrorPending()) return;
  if (loaded != nullptr) {
    // Text typed in the window is fetched before the append, so the loaded lines go after it.
    object_.syncFromWindow();
    object_.appendTextObject(loaded.get());
    // The old estimates belong to the text before the append and no longer describe it.
    object_.clearEstimates();
    showRememberedView(loglcommand::kSpecification);
  }
  refreshActiveWindow(false);
  if (threadErrorPending()) showThreadError(nativeWindow());
}

void installLoglWindow() {
  (void)kLoglRegistered;
  // The dialog is found by its template id, so this must be the id used in the template record.
  gui::registerRequestDialog(logldialog::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<gui::RequestDialog>(request, owner);
  });
  installSpecificationPane(typecode::kLogLikelihood);
  (void)gui::installObjectWindowMaker(typecode::kLogLikelihood, makeLoglWindow);
}

}  // namespace tamrix
