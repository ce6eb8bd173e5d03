/*
 * Builds the conditional variance dialog, which serves two jobs from one template: choosing a view
 * of the variances, or generating series or matrices from them. The installer registers a factory
 * under the template's name, and the window reads its job once from the request values while
 * initialising. Initialising fills the display list, hides the controls the other job uses and
 * connects the remaining choices to a single refresh. That refresh works out enabling, visibility
 * and labels afresh from the current control states, so it can run any number of times in any
 * order.
 */
#include "estimation/system/ui/sys_garch_dialog_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <memory>

#include "estimation/system/sys_garch_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The two check boxes that may be unavailable exist twice at the same rectangle: a live one,
// hidden at first, and an "Off" twin that is kept disabled. Moving one of a pair means moving the
// other, since refresh() swaps them in place.
constexpr ControlTemplate kSysGarchControls[] = {
    {sysgarchdlg::kDisplayBox, ControlKind::GroupBox, "Display", {7, 7, 120, 100}},
    {sysgarchdlg::kDisplay, ControlKind::ComboBox, "", {13, 19, 105, 12}},
    {sysgarchdlg::kGraphs, ControlKind::RadioButton, "&Graphs", {13, 37, 100, 10}, gui::kGroupStart},
    {sysgarchdlg::kMatrices, ControlKind::RadioButton, "&Matrices", {13, 49, 100, 10}},
    {sysgarchdlg::kList, ControlKind::RadioButton, "&List", {13, 61, 100, 10}},
    {sysgarchdlg::kGroupVariances,
     ControlKind::CheckBox,
     "G&roup variances",
     {13, 77, 100, 10},
     gui::kHidden},
    {sysgarchdlg::kGroupVariancesOff, ControlKind::CheckBox, "G&roup variances", {13, 77, 100, 10}},
    {sysgarchdlg::kSampleBox, ControlKind::GroupBox, "Sample", {133, 7, 150, 100}},
    {sysgarchdlg::kSample, ControlKind::Edit, "", {139, 19, 138, 12}},
    {sysgarchdlg::kDate, ControlKind::RadioButton, "&Date", {139, 37, 40, 10}, gui::kGroupStart},
    {sysgarchdlg::kDateText, ControlKind::Edit, "", {182, 36, 95, 12}},
    {sysgarchdlg::kPresample, ControlKind::RadioButton, "&Presample", {139, 51, 80, 10}},
    {sysgarchdlg::kIncludePresample,
     ControlKind::CheckBox,
     "Include &presample data",
     {139, 67, 130, 10},
     gui::kHidden},
    {sysgarchdlg::kIncludePresampleOff, ControlKind::CheckBox, "Include &presample data", {139, 67, 130, 10}},
    {sysgarchdlg::kBaseNameLabel, ControlKind::Static, "&Base name:", {7, 113, 60, 8}},
    {sysgarchdlg::kBaseName, ControlKind::Edit, "", {70, 111, 80, 12}},
    {-1, ControlKind::Static, "Var&iables", {7, 130, 60, 8}},
    {sysgarchdlg::kVariables, ControlKind::Edit, "", {7, 140, 276, 12}},
    {1, ControlKind::DefaultButton, "OK", {290, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {290, 25, 50, 14}},
};

constexpr DialogTemplate kRecord{
    sysgarchdlg::kTemplate, "Conditional Variance", {347, 160}, "MS Shell Dlg", 8, kSysGarchControls};
const gui::DialogTemplateRegistration kSysGarchRegistered{kRecord};

// The order matters: refresh() treats index 0 as covariance and 0 or 1 as allowing matrices, and
// the generate job offers just the first three entries.
constexpr const char* kDisplayNames[] = {"Covariance", "Correlation", "Variance only", "Std. Dev. only"};

class MakeMVGarchDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The named edits get their character limit plus one, and any other control gets 4096.
  int32_t textCapacity(int32_t id) const override {
    switch (id) {
      case sysgarchdlg::kVariables: return sysgarchdlg::kVariablesChars + 1;
      case sysgarchdlg::kSample: return sysgarchdlg::kSampleChars + 1;
      case sysgarchdlg::kDateText: return sysgarchdlg::kDateChars + 1;
      case sysgarchdlg::kBaseName: return sysgarchdlg::kBaseNameChars + 1;
      default: return 4096;
    }
  }

  void onInitialise() override {
    // Read first, because both the length of the display list and the branch refresh() takes
    // depend on it.
    generate_ = values().number(sysgarchdlg::kGenerateMode) != 0;
    if (auto* combo = qobject_cast<QComboBox*>(item(sysgarchdlg::kDisplay))) {
      combo->clear();
      for (int32_t i = 0; i < (generate_ ? 3 : 4); ++i) combo->addItem(ui::qt::toQString(kDisplayNames[i]));
    }
    // The list is filled before the base class initialises, so its entries already exist when the
    // base sets up the controls.
    RequestDialog::onInitialise();
    if (generate_) {
      setItemText(sysgarchdlg::kDisplayBox, "Generate");
      setItemText(sysgarchdlg::kGraphs, "Group");
      setItemText(sysgarchdlg::kMatrices, "Matrix");
      setItemText(sysgarchdlg::kSampleBox, "Period");
      for (const int32_t id :
           {sysgarchdlg::kList, sysgarchdlg::kGroupVariances, sysgarchdlg::kGroupVariancesOff,
            sysgarchdlg::kIncludePresample, sysgarchdlg::kIncludePresampleOff, sysgarchdlg::kSample})
        showItem(id, false);
    } else {
      // The view job names no output and picks no period, so those controls go. The twin for group
      // variances is disabled once here, as nothing enables it later.
      for (const int32_t id : {sysgarchdlg::kBaseNameLabel, sysgarchdlg::kBaseName, sysgarchdlg::kDate,
                               sysgarchdlg::kPresample, sysgarchdlg::kDateText})
        showItem(id, false);
      enableItem(sysgarchdlg::kGroupVariancesOff, false);
    }
    // Connected after the base has initialised, so these handlers do not run for its initial
    // values; the explicit refresh() at the end settles the first state.
    if (auto* combo = qobject_cast<QComboBox*>(item(sysgarchdlg::kDisplay)))
      QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    for (const int32_t id : {sysgarchdlg::kGraphs, sysgarchdlg::kList, sysgarchdlg::kMatrices,
                             sysgarchdlg::kDate, sysgarchdlg::kPresample})
      if (auto* b = qobject_cast<QAbstractButton*>(item(id)))
        QObject::connect(b, &QAbstractButton::toggled, this, [this] { refresh(); });
    refresh();
  }

 private:
  // A missing control, or one that is not a button, counts as unchecked.
  bool checked(int32_t id) const {
    const auto* b = qobject_cast<QAbstractButton*>(item(id));
    return b != nullptr && b->isChecked();
  }

  void refresh() {
    const auto* combo = qobject_cast<QComboBox*>(item(sysgarchdlg::kDisplay));
    // A missing list counts as covariance, while a list with no selection gives -1, which allows
    // neither group variances nor matrices.
    const int32_t display = combo == nullptr ? 0 : combo->currentIndex();
    if (generate_) {
      // In this job the Graphs button carries the caption "Group". A group takes a base name and
      // no period, so Date, Presample and the date text are disabled; the date text also needs
      // Date to be checked.
      const bool group = checked(sysgarchdlg::kGraphs);
      enableItem(sysgarchdlg::kPresample, !group);
      enableItem(sysgarchdlg::kDate, !group);
      setItemText(sysgarchdlg::kBaseNameLabel, group ? "&Base name:" : "&Matrix name:");
      enableItem(sysgarchdlg::kDateText, checked(sysgarchdlg::kDate) && !group);
      return;
    }
    const bool covariance = display == 0;
    showItem(sysgarchdlg::kGroupVariances, checked(sysgarchdlg::kList) && covariance);
    showItem(sysgarchdlg::kGroupVariancesOff, !(checked(sysgarchdlg::kList) && covariance));
    const bool matricesAllowed = display == 0 || display == 1;
    enableItem(sysgarchdlg::kMatrices, matricesAllowed);
    // Choosing "Variance only" (index 2) while Matrices is checked moves the choice to List. The
    // group variances pair set above stays right, because covariance is already false here, and
    // the presample pair below reads the state after the move.
    if (!matricesAllowed && checked(sysgarchdlg::kMatrices)) (void)fillItem(sysgarchdlg::kList, "1");
    showItem(sysgarchdlg::kIncludePresample, checked(sysgarchdlg::kMatrices));
    showItem(sysgarchdlg::kIncludePresampleOff, !checked(sysgarchdlg::kMatrices));
    enableItem(sysgarchdlg::kIncludePresampleOff, false);
  }

  // Set once in onInitialise(), before the first refresh(); false means the view job.
  bool generate_ = false;
};

}  // namespace

void installSystemGarchDialog() {
  (void)kSysGarchRegistered;
  // The base pointer type is spelled out so that the lambda's deduced return type is the base one,
  // not a pointer to the derived class.
  gui::registerRequestDialog(sysgarchdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::unique_ptr<gui::RequestDialog>(std::make_unique<MakeMVGarchDialog>(request, owner));
  });
}

}  // namespace tamrix
