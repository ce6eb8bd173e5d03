/*
 * Describes the forecast dialog as a control table, registers the template at file scope, and
 * installs a factory under the same template name. The factory builds the plain RequestDialog, so
 * the window has no enabling rules or text limits of its own here.
 */
#include "estimation/ui/forecast_dialog.h"

#include <memory>

#include "estimation/handlers/forecast_handler.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;

// The group flag on the dynamic radio opens the method choice, and the static radio directly after
// it belongs to the same group, so the two should stay together in this order. The sample edit is
// read-only: it displays the sample but cannot be typed in. The buttons end at 168 + 14 = 182,
// inside the window height of 188, so a further row means moving them and raising that height.
constexpr ControlTemplate kForecastControls[] = {
    {-1, ControlKind::Static, "&Forecast name:", {7, 9, 70, 9}},
    {forecastdlg::kForecastName, ControlKind::Edit, "", {80, 7, 100, 12}},
    {-1, ControlKind::Static, "S.&E. (optional):", {7, 26, 70, 9}},
    {forecastdlg::kErrorName, ControlKind::Edit, "", {80, 24, 100, 12}},
    {-1, ControlKind::GroupBox, "Method", {7, 42, 173, 40}},
    {forecastdlg::kDynamic,
     ControlKind::RadioButton,
     "&Dynamic forecast",
     {14, 53, 150, 10},
     gui::kGroupStart},
    {forecastdlg::kStatic, ControlKind::RadioButton, "&Static forecast", {14, 66, 150, 10}},
    {forecastdlg::kCoefficientUncertainty,
     ControlKind::CheckBox,
     "&Coef uncertainty in S.E. calc",
     {7, 88, 173, 10}},
    {-1, ControlKind::Static, "Forecast sample:", {7, 106, 70, 9}},
    {forecastdlg::kSampleText, ControlKind::Edit, "", {80, 104, 100, 12}, gui::kReadOnly},
    {-1, ControlKind::GroupBox, "Output", {7, 122, 173, 40}},
    {forecastdlg::kGraphOutput, ControlKind::CheckBox, "Forecast &graph", {14, 133, 150, 10}},
    {forecastdlg::kEvaluationOutput, ControlKind::CheckBox, "Forecast &evaluation", {14, 146, 150, 10}},
    {1, ControlKind::DefaultButton, "OK", {72, 168, 50, 14}},
    {2, ControlKind::Button, "Cancel", {130, 168, 50, 14}},
};

constexpr gui::DialogTemplate kForecastTemplate{forecastdlg::kTemplate, "Forecast", {188, 188},
                                                "MS Shell Dlg",         8,          kForecastControls};
const gui::DialogTemplateRegistration kForecastRegistered{kForecastTemplate};

}  // namespace

void installForecastDialog() {
  (void)kForecastRegistered;
  gui::registerRequestDialog(forecastdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<gui::RequestDialog>(request, owner);
  });
}

}  // namespace tamrix
