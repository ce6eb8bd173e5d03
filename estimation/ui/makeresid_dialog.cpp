/*
 * Lays out the make-residuals window and supplies the class that runs it. The layout registers
 * itself through a static object, and the install function adds the factory that builds a window
 * for a request carrying the same template name. The window changes the general request dialog in
 * two ways: the capacity of the name field and which residual types can be chosen.
 */
#include "estimation/ui/makeresid_dialog.h"

#include <QRadioButton>
#include <memory>

#include "estimation/equation/makeresid_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr ControlTemplate kControls[] = {
    {-1, ControlKind::GroupBox, "Residual type", {7, 7, 110, 52}},
    {makeresiddlg::kOrdinary, ControlKind::RadioButton, "&Ordinary", {14, 19, 90, 10}, gui::kGroupStart},
    {makeresiddlg::kStandardized, ControlKind::RadioButton, "&Standardized", {14, 31, 90, 10}},
    {makeresiddlg::kGeneralized, ControlKind::RadioButton, "&Generalized", {14, 43, 90, 10}},
    {-1, ControlKind::GroupBox, "Name for resid series", {7, 64, 110, 30}},
    {makeresiddlg::kName, ControlKind::Edit, "", {14, 76, 96, 12}},
    {1, ControlKind::DefaultButton, "OK", {125, 10, 50, 14}},
    {2, ControlKind::Button, "Cancel", {125, 28, 50, 14}},
};

constexpr DialogTemplate kTemplateRecord{
    makeresiddlg::kTemplate, "Make Residuals", {182, 101}, "MS Shell Dlg", 8, kControls};
const gui::DialogTemplateRegistration kMakeResidRegistered{kTemplateRecord};

// The kinds the equation's method cannot make are disabled; the mask comes
// with the values.
class MakeResidDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override {
    return id == makeresiddlg::kName ? makeresiddlg::kNameChars + 1 : 4096;
  }
  void onInitialise() override {
    RequestDialog::onInitialise();
    const int32_t mask = values().number(makeresiddlg::kDisableMask);
    const int32_t ids[] = {makeresiddlg::kOrdinary, makeresiddlg::kStandardized, makeresiddlg::kGeneralized};
    // A set bit disables the button at the same place in ids, so the array's order is part of the
    // mask's meaning. A mask of 6 (binary 110) leaves Ordinary enabled and disables Standardized
    // and Generalized.
    for (int32_t bit = 0; bit < 3; ++bit) enableItem(ids[bit], (mask & (1 << bit)) == 0);
  }
};

}  // namespace

void installMakeResidDialog() {
  (void)kMakeResidRegistered;
  // The factory hands the new window to its caller, who owns it through the unique_ptr.
  gui::registerRequestDialog(makeresiddlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<MakeResidDialog>(request, owner);
  });
}

}  // namespace tamrix
