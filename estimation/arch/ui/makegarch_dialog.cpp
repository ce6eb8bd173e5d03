/*
 * Lays out and runs the prompt in which makeGarch asks for the names of the series to save. A
 * static object registers the layout, and installMakeGarchDialog registers under the same template
 * name a factory that builds a new dialog for each request. The request's values bring the
 * proposed names and the component flag, which decides whether the second name can be edited.
 */
#include "estimation/arch/ui/makegarch_dialog.h"

#include <memory>

#include "estimation/arch/makegarch_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Texts with id -1 are not addressed by the code; the permanent component's label has its own id
// because onInitialise switches it together with its field.
constexpr ControlTemplate kMakeGarchControls[] = {
    {-1, ControlKind::Static, "&Conditional Variance:", {7, 9, 80, 8}},
    {makegarchdlg::kVarianceName, ControlKind::Edit, "", {90, 7, 90, 12}},
    {makegarchdlg::kPermanentLabel, ControlKind::Static, "&Permanent Component:", {7, 27, 80, 8}},
    {makegarchdlg::kPermanentName, ControlKind::Edit, "", {90, 25, 90, 12}},
    {-1, ControlKind::Static, "Enter name(s) for the series you want created", {7, 45, 170, 8}},
    {1, ControlKind::DefaultButton, "OK", {40, 60, 50, 14}},
    {2, ControlKind::Button, "Cancel", {100, 60, 50, 14}},
};

constexpr DialogTemplate kMakeGarchTemplateRecord{
    makegarchdlg::kTemplate, "Make GARCH Variance", {188, 81}, "MS Shell Dlg", 8, kMakeGarchControls};
const gui::DialogTemplateRegistration kMakeGarchRegistered{kMakeGarchTemplateRecord};

// The permanent component's name is asked for a component model only.
class MGarchDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The name fields get 25 + 1 = 26, in step with the 25 characters to which makeGarch cuts the
  // names it proposes.
  int32_t textCapacity(int32_t id) const override {
    return id == makegarchdlg::kVarianceName || id == makegarchdlg::kPermanentName
               ? makegarchdlg::kNameChars + 1
               : 4096;
  }
  void onInitialise() override {
    RequestDialog::onInitialise();
    const bool component = values().number(makegarchdlg::kComponentFlag) != 0;
    enableItem(makegarchdlg::kPermanentName, component);
    enableItem(makegarchdlg::kPermanentLabel, component);
  }
};

}  // namespace

void installMakeGarchDialog() {
  (void)kMakeGarchRegistered;
  gui::registerRequestDialog(makegarchdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<MGarchDialog>(request, owner);
  });
}

}  // namespace tamrix
