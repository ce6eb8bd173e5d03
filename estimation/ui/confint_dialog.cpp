/*
 * Describes the confidence level dialog as a control table, registers that template at file scope,
 * and installs a factory for its window under the same template name. The window class changes
 * nothing in the base dialog except how much text its edits may hold.
 */
#include "estimation/ui/confint_dialog.h"

#include <memory>

#include "estimation/diagnostics/coefficient_diagnostics.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr ControlTemplate kConfintControls[] = {
    {-1, ControlKind::GroupBox, "Confidence levels", {7, 7, 130, 34}},
    {confintdlg::kLevels, ControlKind::Edit, "", {14, 20, 116, 12}},
    {confintdlg::kPairs, ControlKind::CheckBox, "&Arrange in pairs", {14, 48, 110, 10}},
    {1, ControlKind::DefaultButton, "OK", {145, 10, 50, 14}},
    {2, ControlKind::Button, "Cancel", {145, 28, 50, 14}},
};

constexpr DialogTemplate kConfintTemplateRecord{
    confintdlg::kTemplate, "Confidence Intervals", {202, 66}, "MS Shell Dlg", 8, kConfintControls};
const gui::DialogTemplateRegistration kConfintRegistered{kConfintTemplateRecord};

// The level edit holds as much as the shared dialog text buffer.
class ConfidenceIntervalDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The level edit gets kLevelChars plus one place; 4096 answers for other ids, though this
  // template has no second edit.
  int32_t textCapacity(int32_t id) const override {
    return id == confintdlg::kLevels ? confintdlg::kLevelChars + 1 : 4096;
  }
};

}  // namespace

// The factory is keyed by the same kTemplate constant as the template record, so the two must
// change together.
void installConfidenceIntervalDialog() {
  (void)kConfintRegistered;
  gui::registerRequestDialog(confintdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<ConfidenceIntervalDialog>(request, owner);
  });
}

}  // namespace tamrix
