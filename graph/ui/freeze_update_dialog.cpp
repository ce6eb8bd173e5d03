/*
 * Asks how a newly frozen graph updates and writes the answer straight into the caller's
 * AutoUpdateChoice. The dialog template is registered during static initialisation, and
 * installFreezeUpdateDialog hands askFreezeUpdate over as the prompt to run at a freeze. The
 * dialog holds only a reference to the choice, so the choice must outlive it. exchangeData carries
 * values both ways between choice and controls, while enableCondition keeps the condition controls
 * in step with the Off button.
 */
#include "graph/ui/freeze_update_dialog.h"

#include <QAbstractButton>
#include <memory>
#include <string>

#include "graph/build/live_graph.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr int32_t kSampleCapacity = 1024;

// The two kGroupStart marks split the five radio buttons into a group of three and a group of two.
// exchangeData names only the first button of each group, so the order of the rows decides which
// code a button stands for.
constexpr ControlTemplate kFreezeUpdateControls[] = {
    {-1, ControlKind::GroupBox, "Graph updating", {7, 4, 288, 50}},
    {freezeupdatectl::kOff,
     ControlKind::RadioButton,
     "Off - Graph is frozen and does not update",
     {13, 15, 270, 10},
     gui::kGroupStart},
    {freezeupdatectl::kManual,
     ControlKind::RadioButton,
     "Manual - Update when requested or type is changed",
     {13, 27, 270, 10}},
    {freezeupdatectl::kAutomatic,
     ControlKind::RadioButton,
     "Automatic - Update whenever update condition is met",
     {13, 39, 270, 10}},
    {-1, ControlKind::GroupBox, "Update condition", {7, 58, 288, 54}},
    {freezeupdatectl::kDataChanges,
     ControlKind::RadioButton,
     "Update when underlying data changes using the",
     {13, 69, 190, 10},
     gui::kGroupStart},
    {freezeupdatectl::kDataOrSample,
     ControlKind::RadioButton,
     "Update when data or the workfile sample changes",
     {13, 97, 270, 10}},
    {freezeupdatectl::kSampleLabel, ControlKind::Static, "sample:", {23, 83, 30, 8}},
    {freezeupdatectl::kSampleText, ControlKind::Edit, "", {55, 81, 230, 12}},
    {freezeupdatectl::kNoPrompt,
     ControlKind::CheckBox,
     "Do not display this dialog when freezing future graphs    (options can be set from Graph Options "
     "dialog)",
     {7, 118, 288, 20}},
    {1, ControlKind::DefaultButton, "OK", {190, 144, 50, 14}},
    {2, ControlKind::Button, "Cancel", {245, 144, 50, 14}},
};
constexpr DialogTemplate kFreezeUpdateTemplate{
    "GRAUTOUPDATE", "Auto Update Options", {302, 164}, "MS Shell Dlg", 8, kFreezeUpdateControls};

// Registration is a side effect of initialising this constant; the constructor mentions it only so
// that it counts as used.
const bool kFreezeUpdateRegistered = [] {
  gui::registerDialogTemplate(kFreezeUpdateTemplate);
  return true;
}();

// Only OK, id 1, answers true; any other result of the modal run counts as a refusal.
bool askFreezeUpdate(AutoUpdateChoice& choice) {
  return gui::runModalDialog(std::make_unique<FreezeUpdateOptDialog>(choice, nullptr)) == 1;
}

}  // namespace

FreezeUpdateOptDialog::FreezeUpdateOptDialog(AutoUpdateChoice& choice, QWidget* owner)
    : DialogWindow("GRAUTOUPDATE", owner), choice_(choice) {
  (void)kFreezeUpdateRegistered;
}

void FreezeUpdateOptDialog::onInitialise() {
  DialogWindow::onInitialise();
  for (int32_t radio : {freezeupdatectl::kOff, freezeupdatectl::kManual, freezeupdatectl::kAutomatic}) {
    if (auto* b = qobject_cast<QAbstractButton*>(item(radio)))
      connect(b, &QAbstractButton::toggled, this, [this] { enableCondition(); });
  }
  // toggled fires only on a change, so the opening state needs a call of its own.
  enableCondition();
}

void FreezeUpdateOptDialog::enableCondition() {
  const auto* off = qobject_cast<const QAbstractButton*>(item(freezeupdatectl::kOff));
  // The state is read from Off alone, whichever button sent the signal. Without an Off button the
  // condition stays enabled.
  const bool on = off == nullptr || !off->isChecked();
  for (int32_t c : {freezeupdatectl::kDataChanges, freezeupdatectl::kDataOrSample,
                    freezeupdatectl::kSampleLabel, freezeupdatectl::kSampleText})
    enableItem(c, on);
}

bool FreezeUpdateOptDialog::exchangeData(bool save) {
  // The radio groups list Off, Manual, Automatic: the updating codes.
  controls().exchangeRadio(save, freezeupdatectl::kOff, choice_.updating);
  controls().exchangeRadio(save, freezeupdatectl::kDataChanges, choice_.condition);
  controls().exchangeLimitedText(save, freezeupdatectl::kSampleText, choice_.sampleText, kSampleCapacity);
  // The box asks the opposite of the stored flag: showDialog 0 shows as checked, and a checked box
  // is saved as showDialog 0.
  int32_t noPrompt = choice_.showDialog == 0 ? 1 : 0;
  controls().exchangeCheck(save, freezeupdatectl::kNoPrompt, noPrompt);
  if (save) {
    choice_.showDialog = noPrompt != 0 ? 0 : 1;
    // A negative code from either group is saved as 0, its first button, so the caller never gets
    // a negative one back.
    if (choice_.updating < 0) choice_.updating = 0;
    if (choice_.condition < 0) choice_.condition = 0;
  }
  return true;
}

void installFreezeUpdateDialog() { (void)installFreezeUpdatePrompt(askFreezeUpdate); }

}  // namespace tamrix
