/*
 * Declares the layout of the BDS test's dialog and the window class that runs it. The layout is
 * registered when the file's constants are constructed, the window factory when installBdsDialog
 * is called, both under the same template name. The window leaves the exchange of values to its
 * base class and adds one rule of its own, the link between the bootstrap box and the repetitions
 * edit.
 */
#include "analysis/independence/ui/bds_dialog.h"

#include <QCheckBox>
#include <memory>

#include "analysis/independence/bds_view.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The radios are one group in the order the view exchanges its index.
constexpr ControlTemplate kBdsControls[] = {
    {-1, ControlKind::GroupBox, "Epsilon method", {7, 7, 120, 64}},
    {bdsdialog::kPairs, ControlKind::RadioButton, "Fraction of &pairs", {14, 19, 100, 10}, gui::kGroupStart},
    {bdsdialog::kFixedValue, ControlKind::RadioButton, "&Fixed value", {14, 31, 100, 10}},
    {bdsdialog::kStandardDeviations, ControlKind::RadioButton, "&Standard deviations", {14, 43, 100, 10}},
    {bdsdialog::kRange, ControlKind::RadioButton, "Fraction of &range", {14, 55, 100, 10}},
    {-1, ControlKind::Static, "&Value:", {136, 12, 50, 8}},
    {bdsdialog::kValue, ControlKind::Edit, "", {190, 10, 50, 12}},
    {-1, ControlKind::Static, "Maximum dim:", {136, 30, 50, 8}},
    {bdsdialog::kMaxDimension, ControlKind::Edit, "", {190, 28, 50, 12}},
    {bdsdialog::kBootstrap, ControlKind::CheckBox, "Use &bootstrap", {136, 48, 100, 10}},
    {-1, ControlKind::Static, "Repetitio&ns:", {136, 64, 50, 8}},
    {bdsdialog::kRepetitions, ControlKind::Edit, "", {190, 62, 50, 12}},
    {1, ControlKind::DefaultButton, "OK", {60, 84, 50, 14}},
    {2, ControlKind::Button, "Cancel", {136, 84, 50, 14}},
};

constexpr DialogTemplate kBdsTemplate{
    bdsdialog::kTemplate, "BDS Test Statistic", {250, 106}, "MS Shell Dlg", 8, kBdsControls};
const gui::DialogTemplateRegistration kRegistered{kBdsTemplate};

// The repetitions count only with the bootstrap, so its edit follows the box.
class BdsDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // One limit serves all the edits, so the id is ignored: 255 + 1 gives 256.
  int32_t textCapacity(int32_t /*id*/) const override {
    return static_cast<int32_t>(bdsdialog::kTextLimit) + 1;
  }
  void onInitialise() override {
    RequestDialog::onInitialise();
    auto* box = qobject_cast<QCheckBox*>(item(bdsdialog::kBootstrap));
    if (box == nullptr) return;
    // The toggled signal reports changes and not the starting state, so that state is applied here
    // once.
    enableItem(bdsdialog::kRepetitions, box->isChecked());
    // Passing this as the context object ends the connection with the dialog, so the lambda cannot
    // run on a destroyed window.
    QObject::connect(box, &QCheckBox::toggled, this,
                     [this](bool on) { enableItem(bdsdialog::kRepetitions, on); });
  }
};

}  // namespace

void installBdsDialog() {
  (void)kRegistered;
  gui::registerRequestDialog(bdsdialog::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<BdsDialog>(request, owner);
  });
}

}  // namespace tamrix
