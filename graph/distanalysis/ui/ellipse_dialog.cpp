/*
 * Shows the window for a confidence ellipse: the coefficient restrictions, the confidence levels
 * and how the individual intervals are drawn. The base class does the loading and saving, as no
 * control here depends on another; the dialog adds only the text limits. Installing registers the
 * template and the factory under the same name.
 */
#include "graph/distanalysis/ui/ellipse_dialog.h"

#include <memory>

#include "graph/distanalysis/coef_ellipse.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// None, Line and Shade form one exclusive choice: only the first carries the group start flag, and
// the other two follow it directly. A radio button placed between them with its own flag would
// split the choice.
constexpr ControlTemplate kEllipseControls[] = {
    {-1,
     ControlKind::Static,
     "Coefficient restrictions separated by commas (e.g. c(1), c(2)/c(3)):",
     {7, 7, 240, 8}},
    {ellipsedialog::kExpressions, ControlKind::MultiLineEdit, "", {7, 18, 240, 40}},
    {-1, ControlKind::Static, "Confidence levels:", {7, 66, 80, 8}},
    {ellipsedialog::kLevels, ControlKind::Edit, "", {90, 64, 157, 12}},
    {-1, ControlKind::GroupBox, "Individual confidence intervals", {7, 82, 240, 28}},
    {ellipsedialog::kNoPlot, ControlKind::RadioButton, "&None", {14, 94, 60, 10}, gui::kGroupStart},
    {ellipsedialog::kLine, ControlKind::RadioButton, "&Line", {90, 94, 60, 10}},
    {ellipsedialog::kShade, ControlKind::RadioButton, "&Shade", {166, 94, 60, 10}},
    {1, ControlKind::DefaultButton, "OK", {70, 118, 50, 14}},
    {2, ControlKind::Button, "Cancel", {134, 118, 50, 14}},
};

constexpr DialogTemplate kEllipseTemplateRecord{
    ellipsedialog::kTemplate, "Confidence Ellipse", {254, 138}, "MS Shell Dlg", 8, kEllipseControls};

class EllipseDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The restrictions have a limit of their own, and any other id gets the limit of the levels. The
  // added 1 leaves one place beyond the limit itself.
  int32_t textCapacity(int32_t id) const override {
    return static_cast<int32_t>(id == ellipsedialog::kExpressions ? ellipsedialog::kExpressionsLimit
                                                                  : ellipsedialog::kLevelsLimit) +
           1;
  }
};

}  // namespace

// Both registrations happen in this call; unlike the matrix dialogs, no static object registers
// the template beforehand.
void installEllipseDialog() {
  gui::registerDialogTemplate(kEllipseTemplateRecord);
  gui::registerRequestDialog(ellipsedialog::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<EllipseDialog>(request, owner);
  });
}

}  // namespace tamrix
