/*
 * Lays out the Estimate and Forecast dialogs of the state-space object and connects its window to
 * them. The control tables feed template records, which are registered under the names the dialogs
 * are asked for by. The window's two button handlers pass the native window as owner to the
 * object's dialog members, then deal with errors and refreshing. installStateSpaceWindow ties the
 * parts together and has to run before such an object is opened, or the object gets no window of
 * this class.
 */
#include "estimation/sspace/ui/sspace_window.h"

#include <memory>

#include "estimation/sspace/sspace_dialogs.h"
#include "estimation/sspace/state_space.h"
#include "estimation/ui/specification_window.h"
#include "estimation/ui/variable_test_dialogs.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/one_edit.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/windows/sub_window.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Each kGroupStart opens a new set of radio buttons, so the algorithm and the start values are
// chosen independently; without the second one all four buttons would form one set. Labels and
// frames carry id -1 because nothing reads them back. The access letters s, m, b, c, e, i and v
// are all different, and a new control should keep them so.
constexpr ControlTemplate kEstimateControls[] = {
    {-1, ControlKind::Static, "Estimation &sample:", {7, 8, 90, 9}},
    {sspacedialog::kSample, ControlKind::Edit, "", {7, 19, 190, 12}},
    {-1, ControlKind::GroupBox, "Optimization algorithm", {7, 38, 110, 40}},
    {sspacedialog::kMarquardt, ControlKind::RadioButton, "&Marquardt", {14, 50, 95, 10}, gui::kGroupStart},
    {sspacedialog::kBHHH, ControlKind::RadioButton, "&BHHH", {14, 62, 95, 10}},
    {-1, ControlKind::GroupBox, "Start values", {124, 38, 73, 40}},
    {sspacedialog::kStartFromVectors,
     ControlKind::RadioButton,
     "&Coefficients",
     {131, 50, 60, 10},
     gui::kGroupStart},
    {sspacedialog::kStartFromEstimates, ControlKind::RadioButton, "&Estimates", {131, 62, 60, 10}},
    {-1, ControlKind::Static, "Max &iterations:", {7, 87, 70, 9}},
    {sspacedialog::kMaxIterations, ControlKind::Edit, "", {80, 85, 40, 12}},
    {-1, ControlKind::Static, "Con&vergence:", {7, 103, 70, 9}},
    {sspacedialog::kConvergence, ControlKind::Edit, "", {80, 101, 40, 12}},
    {1, ControlKind::DefaultButton, "OK", {204, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {204, 26, 50, 14}},
};

// The size has to hold the whole table: the buttons end at 204 + 50 = 254 of 262 across and the
// last edit at 101 + 12 = 113 of 122 down. A further row needs a larger height.
constexpr DialogTemplate kEstimateTemplateRecord{sspacedialog::kEstimateTemplate,
                                                 "State Space Estimation",
                                                 {262, 122},
                                                 "MS Shell Dlg",
                                                 8,
                                                 kEstimateControls};
const gui::DialogTemplateRegistration kEstimateRegistered{kEstimateTemplateRecord};

// The method and the initial states are two separate radio sets, each opened by its kGroupStart.
constexpr ControlTemplate kSspaceForecastControls[] = {
    {-1, ControlKind::GroupBox, "Method", {7, 7, 110, 52}},
    {sspacedialog::kNStep, ControlKind::RadioButton, "&n-step ahead", {14, 19, 95, 10}, gui::kGroupStart},
    {sspacedialog::kOneStep, ControlKind::RadioButton, "&One-step ahead", {14, 31, 95, 10}},
    {sspacedialog::kSmoothed, ControlKind::RadioButton, "&Smoothed", {14, 43, 95, 10}},
    {-1, ControlKind::GroupBox, "Initial states", {124, 7, 73, 52}},
    {sspacedialog::kInitialFiltered,
     ControlKind::RadioButton,
     "&Filtered",
     {131, 19, 60, 10},
     gui::kGroupStart},
    {sspacedialog::kInitialSmoothed, ControlKind::RadioButton, "Smoot&hed", {131, 31, 60, 10}},
    {-1, ControlKind::Static, "Forecast s&ample:", {7, 66, 90, 9}},
    {sspacedialog::kForecastSample, ControlKind::Edit, "", {7, 77, 190, 12}},
    {-1, ControlKind::Static, "Series &names (*F: signal name and F):", {7, 96, 190, 9}},
    {sspacedialog::kNames, ControlKind::Edit, "", {7, 107, 190, 12}},
    {sspacedialog::kStandardErrors, ControlKind::CheckBox, "Save standard &errors", {7, 125, 190, 10}},
    {-1, ControlKind::Static, "Standard error names (blank: name_SE):", {7, 139, 190, 9}},
    {sspacedialog::kErrorNames, ControlKind::Edit, "", {7, 150, 190, 12}},
    {1, ControlKind::DefaultButton, "OK", {204, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {204, 26, 50, 14}},
};

// The last edit ends at 150 + 12 = 162 of the 170 units of height.
constexpr DialogTemplate kForecastTemplateRecord{
    sspacedialog::kForecastTemplate, "State Space Forecast", {262, 170}, "MS Shell Dlg", 8,
    kSspaceForecastControls};
const gui::DialogTemplateRegistration kSspaceForecastRegistered{kForecastTemplateRecord};


// The maker installed for the type code. The cast is checked, so an object of another class still
// opens, in the plain named-object window.
std::unique_ptr<gui::TNOBWindow> makeStateSpaceWindow(nobject& object, workbook* book) {
  auto* space = dynamic_cast<StateSpace*>(&object);
  if (space == nullptr) return std::make_unique<gui::TNOBWindow>(object, book);
  return std::make_unique<TStateSpaceWindow>(*space, book);
}

}  // namespace

TStateSpaceWindow::TStateSpaceWindow(StateSpace& object, workbook* book)
    : TSpecificationObjectWindow(object, book), object_(object) {}

// The dialog runs first, as the argument; its answer, 1 or 0, then goes to the base class, which
// finishes for estimations.
int32_t TStateSpaceWindow::estimateFromBar() { return finishEstimation(object_.estimationDialog(nativeWindow())); }

// An error counts as a run: it is shown and 1 is answered, whatever the dialog returned. A
// cancelled dialog gives 0, though the active window is refreshed then too.
int32_t TStateSpaceWindow::forecastFromBar() {
  const int32_t ran = object_.forecastDialog(nativeWindow());
  if (threadErrorPending()) {
    showThreadError(nativeWindow());
    refreshActiveWindow(false);
    return 1;
  }
  refreshActiveWindow(false);
  return ran;
}

void installStateSpaceWindow() {
  (void)kEstimateRegistered;
  (void)kSspaceForecastRegistered;
  // The Wald dialog gets its template here but, unlike the two below, no request dialog.
  gui::registerDialogTemplate(waldRestrictionsTemplate(sspacedialog::kWaldTemplate));
  for (const char* name : {sspacedialog::kEstimateTemplate, sspacedialog::kForecastTemplate}) {
    // The lambda captures nothing, so it can outlive this call; the request and the owner arrive
    // when a dialog is opened.
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<gui::RequestDialog>(request, owner);
    });
  }
  installSpecificationPane(typecode::kStateSpace);
  (void)gui::installObjectWindowMaker(typecode::kStateSpace, makeStateSpaceWindow);
}

}  // namespace tamrix
