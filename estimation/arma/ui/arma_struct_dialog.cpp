/*
 * Lays out the ARMA diagnostics dialog and switches its controls to suit the entry picked in the
 * list. The template table gives the controls their places and starting visibility, and the dialog
 * class then shows or hides them by list row. Rows must keep the order of armadialog::kEntries,
 * since showEntry switches on the bare row number. installArmaStructDialog registers the factory
 * that creates the dialog under the template's name.
 */
#include "estimation/arma/ui/arma_struct_dialog.h"

#include <QListWidget>
#include <QRadioButton>
#include <array>
#include <memory>

#include "estimation/arma/arma_views.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace id = armadialog;

// Correlogram and Response share one rectangle, as do Lags and Periods, so only one of each pair
// may be visible. Both entries use the same horizon edit. The flags start the dialog in the state
// of row 0: roots label and display choice visible.
constexpr ControlTemplate kArmaControls[] = {
    {-1, ControlKind::Static, "Select a diagnostic:", {7, 7, 90, 8}},
    {id::kViewList, ControlKind::ListBox, "", {7, 18, 90, 48}},
    {id::kRootsLabel, ControlKind::Static, "Inverse roots of AR/MA polynomials", {106, 9, 130, 8}},
    {id::kCorrelogramGroup, ControlKind::GroupBox, "Correlogram", {104, 7, 132, 30}, gui::kHidden},
    {id::kResponseGroup, ControlKind::GroupBox, "Response", {104, 7, 132, 30}, gui::kHidden},
    {id::kLagsLabel, ControlKind::Static, "Lags:", {112, 20, 40, 8}, gui::kHidden},
    {id::kPeriodsLabel, ControlKind::Static, "Periods:", {112, 20, 40, 8}, gui::kHidden},
    {id::kHorizonEdit, ControlKind::Edit, "", {156, 18, 40, 12}, gui::kHidden},
    {id::kImpulseGroup, ControlKind::GroupBox, "Impulse", {104, 40, 132, 44}, gui::kHidden},
    {id::kOneStandardDeviation, ControlKind::RadioButton, "One standard deviation", {112, 52, 110, 10},
     gui::kGroupStart | gui::kHidden},
    {id::kUserSpecified, ControlKind::RadioButton, "User specified:", {112, 66, 64, 10}, gui::kHidden},
    {id::kImpulseEdit, ControlKind::Edit, "", {178, 65, 50, 12}, gui::kHidden},
    {id::kDisplayGroup, ControlKind::GroupBox, "Display", {7, 72, 90, 40}},
    {id::kGraph, ControlKind::RadioButton, "Graph", {14, 84, 60, 10}, gui::kGroupStart},
    {id::kTable, ControlKind::RadioButton, "Table", {14, 97, 60, 10}},
    {1, ControlKind::DefaultButton, "OK", {130, 96, 50, 14}},
    {2, ControlKind::Button, "Cancel", {186, 96, 50, 14}},
};

constexpr DialogTemplate kArmaTemplate{
    id::kTemplate, id::kCaption, {244, 118}, "MS Shell Dlg", 8, kArmaControls};
const gui::DialogTemplateRegistration kRegistered{kArmaTemplate};

// The controls that only some entries show.
constexpr std::array<int32_t, 13> kSwitched{
    id::kRootsLabel, id::kResponseGroup, id::kPeriodsLabel, id::kHorizonEdit, id::kImpulseGroup,
    id::kOneStandardDeviation, id::kUserSpecified, id::kImpulseEdit, id::kDisplayGroup, id::kGraph,
    id::kTable, id::kCorrelogramGroup, id::kLagsLabel};

class ArmaStructDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // One more than the character limit: 64 for the impulse edit, 32 for any other control.
  int32_t textCapacity(int32_t control) const override {
    return (control == id::kImpulseEdit ? id::kImpulseLimit : id::kHorizonLimit) + 1;
  }
  void onInitialise() override {
    RequestDialog::onInitialise();
    if (auto* one = qobject_cast<QRadioButton*>(item(id::kOneStandardDeviation))) {
      one->setChecked(true);
      // Watching this one button is enough: choosing the other radio button of the group unchecks
      // it, which enables the edit.
      QObject::connect(one, &QRadioButton::toggled, this, [this](bool on) { enableItem(id::kImpulseEdit, !on); });
    }
    // The button was checked before the connection existed, so no signal has set this starting
    // state.
    enableItem(id::kImpulseEdit, false);
    auto* list = qobject_cast<QListWidget*>(item(id::kViewList));
    if (list == nullptr) return;
    // The signal reports only later changes, so the current row is applied by hand.
    showEntry(list->currentRow());
    QObject::connect(list, &QListWidget::currentRowChanged, this, [this](int row) { showEntry(row); });
  }

 private:
  void showEntry(int32_t entry) {
    // Hiding everything first keeps controls of the previous entry from staying under the new
    // ones.
    for (const int32_t control : kSwitched) showItem(control, false);
    const std::array<int32_t, 3> display{id::kDisplayGroup, id::kGraph, id::kTable};
    auto show = [this](std::initializer_list<int32_t> controls) {
      for (const int32_t control : controls) showItem(control, true);
    };
    switch (entry) {
      case 0: show({id::kRootsLabel}); break;
      case 1: show({id::kCorrelogramGroup, id::kLagsLabel, id::kHorizonEdit}); break;
      case 2:
        show({id::kResponseGroup, id::kPeriodsLabel, id::kHorizonEdit, id::kImpulseGroup, id::kOneStandardDeviation,
              id::kUserSpecified, id::kImpulseEdit});
        break;
      case 3: break;
      // With no row selected (-1) this returns before the display group, leaving all switched
      // controls hidden.
      default: return;
    }
    for (const int32_t control : display) showItem(control, true);
  }
};

}  // namespace

// Must run before the dialog is requested, as the factory is registered here.
void installArmaStructDialog() {
  (void)kRegistered;
  gui::registerRequestDialog(id::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<ArmaStructDialog>(request, owner);
  });
}

}  // namespace tamrix
