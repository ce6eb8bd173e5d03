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
using namespace makegarchdlg;

constexpr ControlTemplate kControls[] = {
    {-1, ControlKind::Static, "&Conditional Variance:", {7, 9, 80, 8}},
    {kVarianceName, ControlKind::Edit, "", {90, 7, 90, 12}},
    {kPermanentLabel, ControlKind::Static, "&Permanent Component:", {7, 27, 80, 8}},
    {kPermanentName, ControlKind::Edit, "", {90, 25, 90, 12}},
    {-1, ControlKind::Static, "Enter name(s) for the series you want created", {7, 45, 170, 8}},
    {1, ControlKind::DefaultButton, "OK", {40, 60, 50, 14}},
    {2, ControlKind::Button, "Cancel", {100, 60, 50, 14}},
};

constexpr DialogTemplate kTemplateRecord{kTemplate, "Make GARCH Variance", {188, 81}, "MS Shell Dlg", 8, kControls};
const gui::DialogTemplateRegistration kRegistered{kTemplateRecord};

// The permanent component's name is asked for a component model only.
class MGarchDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override {
    return id == kVarianceName || id == kPermanentName ? kNameChars + 1 : 4096;
  }
  void onInitialise() override {
    RequestDialog::onInitialise();
    const bool component = values().number(kComponentFlag) != 0;
    enableItem(kPermanentName, component);
    enableItem(kPermanentLabel, component);
  }
};

}  // namespace

void installMakeGarchDialog() {
  (void)kRegistered;
  gui::registerRequestDialog(kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<MGarchDialog>(request, owner);
  });
}

}  // namespace tamrix
