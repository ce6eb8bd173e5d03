/*
 * Lays out the Solve Control Variable dialog as a constant template and ties that template's name
 * to the window class that shows it. A static object registers the layout while the program
 * starts, and installModelDialogs registers the maker that builds the window for a request. Both
 * go by the same template name.
 */
#include "model/ui/control_dialog.h"

#include <memory>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "model/control_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using namespace controldlg;

constexpr ControlTemplate kControls[] = {
    {-1, ControlKind::Static, "&Target variable:", {7, 10, 70, 10}},
    {kTarget, ControlKind::Edit, "", {80, 8, 100, 12}},
    {-1, ControlKind::Static, "Trajectory &series:", {7, 28, 70, 10}},
    {kTrajectory, ControlKind::Edit, "", {80, 26, 100, 12}},
    {-1, ControlKind::Static, "&Control variable:", {7, 46, 70, 10}},
    {kControl, ControlKind::Edit, "", {80, 44, 100, 12}},
    {-1, ControlKind::Static, "Sa&mple:", {7, 64, 70, 10}},
    {kSample, ControlKind::Edit, "", {80, 62, 100, 12}},
    {1, ControlKind::DefaultButton, "OK", {190, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {190, 26, 50, 14}},
};

constexpr DialogTemplate kTemplateRecord{kTemplate, "Solve Control Variable", {248, 84}, "MS Shell Dlg", 8,
                                         kControls};
const gui::DialogTemplateRegistration kRegistered{kTemplateRecord};

// The names at 24 characters and the sample at 256.
class LeverSearchDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // Each id other than the sample counts as a name, so a new edit field gets 25 unless it is given
  // its own case here; the sample gets 257.
  int32_t textCapacity(int32_t id) const override { return (id == kSample ? kSampleChars : kNameChars) + 1; }
};

}  // namespace

void installModelDialogs() {
  (void)kRegistered;
  gui::registerRequestDialog(kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<LeverSearchDialog>(request, owner);
  });
}

}  // namespace tamrix
