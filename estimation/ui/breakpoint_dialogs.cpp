/*
 * Lays out and registers six request dialogs for the breakpoint and recursive estimation tests,
 * and supplies the three window classes behind them. Control tables feed template records, and
 * file-scope registration objects are built from those records. installBreakpointDialogs then ties
 * each template name to a factory, so the name carried by a request decides which class is built.
 * The classes do their own work in onInitialise, around the base class's initialisation: what must
 * exist beforehand is added first, and what depends on loaded values is set afterwards.
 */
#include "estimation/ui/breakpoint_dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <memory>
#include <string>

#include "estimation/eqtests/breakpoint_options.h"
#include "estimation/eqtests/recursive_least_squares.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Both Quandt-Andrews templates use this table, so the vary edit is present in the constant form
// too and is disabled there at run time. The Wald caption has an id of its own because it is
// switched together with its edit, while captions that are never addressed carry -1. The positions
// fit the 224 by 113 window: Cancel ends at 167 + 50 = 217 and 92 + 14 = 106, leaving 7 on both
// sides.
constexpr ControlTemplate kQuandtControls[] = {
    {-1, ControlKind::Static, "&Choose an observation trimming percentage:", {7, 9, 150, 9}},
    {breakdlg::kTrimming, ControlKind::ComboBox, "", {160, 7, 50, 80}},
    {-1, ControlKind::Static, "&Enter the variables you wish to vary across breakpoints:", {7, 26, 210, 9}},
    {breakdlg::kVary, ControlKind::Edit, "", {7, 37, 210, 12}},
    {-1, ControlKind::Static, "&LR F-stat name:", {7, 56, 70, 9}},
    {breakdlg::kLrName, ControlKind::Edit, "", {80, 54, 80, 12}},
    {breakdlg::kWaldLabel, ControlKind::Static, "&Wald F-stat name:", {7, 72, 70, 9}},
    {breakdlg::kWaldName, ControlKind::Edit, "", {80, 70, 80, 12}},
    {1, ControlKind::DefaultButton, "OK", {110, 92, 50, 14}},
    {2, ControlKind::Button, "Cancel", {167, 92, 50, 14}},
};

// The three Chow templates share this table. The dates caption is a starting text that ChowDialog
// may replace, which is why it has an id while the regressor caption does not.
constexpr ControlTemplate kChowControls[] = {
    {breakdlg::kDatesLabel, ControlKind::Static, "Enter one or more breakpoint dates", {7, 7, 210, 9}},
    {breakdlg::kDates, ControlKind::Edit, "", {7, 18, 210, 12}},
    {-1, ControlKind::Static, "Regressors to vary across breakpoints:", {7, 36, 210, 9}},
    {breakdlg::kChowVaryEdit, ControlKind::Edit, "", {7, 47, 210, 12}},
    {1, ControlKind::DefaultButton, "OK", {110, 68, 50, 14}},
    {2, ControlKind::Button, "Cancel", {167, 68, 50, 14}},
};

// The radio ids run on from kOutput without a gap, and RecursiveDialog reaches the buttons as
// kOutput + k. A new choice must keep that run unbroken and agree with kOutputCount and
// kCoefficientsChoice. The group flag stands on the first radio alone, so the six form one choice.
constexpr ControlTemplate kRecursiveControls[] = {
    {-1, ControlKind::GroupBox, "Output", {7, 7, 150, 88}},
    {rlsdlg::kOutput, ControlKind::RadioButton, "&Recursive Residuals", {14, 19, 138, 10}, gui::kGroupStart},
    {rlsdlg::kOutput + 1, ControlKind::RadioButton, "&CUSUM Test", {14, 31, 138, 10}},
    {rlsdlg::kOutput + 2, ControlKind::RadioButton, "CUSUM of S&quares Test", {14, 43, 138, 10}},
    {rlsdlg::kOutput + 3, ControlKind::RadioButton, "&One-Step Forecast Test", {14, 55, 138, 10}},
    {rlsdlg::kOutput + 4, ControlKind::RadioButton, "&N-Step Forecast Test", {14, 67, 138, 10}},
    {rlsdlg::kOutput + 5, ControlKind::RadioButton, "Recursive Coe&fficients", {14, 79, 138, 10}},
    {rlsdlg::kSave, ControlKind::CheckBox, "&Save Results as Series", {7, 101, 150, 10}},
    {rlsdlg::kCoefficientsLabel, ControlKind::Static, "Coefficient display &list:", {7, 117, 150, 9}},
    {rlsdlg::kCoefficients, ControlKind::Edit, "", {7, 128, 216, 12}},
    {1, ControlKind::DefaultButton, "OK", {173, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {173, 25, 50, 14}},
};

// The registrations below pick these records by position, so a record inserted in the middle
// shifts the ones after it and the indexes must be changed with it.
constexpr DialogTemplate kTemplates[] = {
    {breakdlg::kQuandtConst, "Quandt-Andrews Test", {224, 113}, "MS Shell Dlg", 8, kQuandtControls},
    {breakdlg::kQuandtVary, "Quandt-Andrews Test", {224, 113}, "MS Shell Dlg", 8, kQuandtControls},
    {breakdlg::kChowConst, "Chow Tests", {224, 89}, "MS Shell Dlg", 8, kChowControls},
    {breakdlg::kChowVary, "Chow Tests", {224, 89}, "MS Shell Dlg", 8, kChowControls},
    {breakdlg::kChowGmm, "Breakpoint Test", {224, 89}, "MS Shell Dlg", 8, kChowControls},
    {rlsdlg::kTemplate, "Recursive Estimation", {230, 148}, "MS Shell Dlg", 8, kRecursiveControls},
};
const gui::DialogTemplateRegistration kQuandtConstRegistered{kTemplates[0]};
const gui::DialogTemplateRegistration kQuandtVaryRegistered{kTemplates[1]};
const gui::DialogTemplateRegistration kChowConstRegistered{kTemplates[2]};
const gui::DialogTemplateRegistration kChowVaryRegistered{kTemplates[3]};
const gui::DialogTemplateRegistration kChowGmmRegistered{kTemplates[4]};
const gui::DialogTemplateRegistration kRecursiveRegistered{kTemplates[5]};

// The trimming choices of entries 1-12; the Wald name follows its flag; the
// constant form has no variables to vary.
class AndrewsDialog final : public gui::RequestDialog {
 public:
  // One class serves both Quandt-Andrews templates; the template name is compared once here, and
  // onInitialise later reads the stored result.
  AndrewsDialog(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner), constantForm_(request.templateName == breakdlg::kQuandtConst) {}

 protected:
  int32_t textCapacity(int32_t id) const override {
    return id == breakdlg::kVary ? static_cast<int32_t>(QuandtAndrewsOptions::kVaryChars) + 1
                                 : static_cast<int32_t>(QuandtAndrewsOptions::kNameChars) + 1;
  }
  void onInitialise() override {
    // Entry 0 is skipped, so in a list that starts empty row n shows kTrimmingPercents[n + 1]: row
    // 0 is entry 1. Code that turns a row back into a percentage has to add that one.
    if (auto* trim = qobject_cast<QComboBox*>(item(breakdlg::kTrimming)))
      for (size_t i = 1; i < kTrimmingPercents.size(); ++i)
        trim->addItem(QString::number(kTrimmingPercents[i]));
    // The rows are added before the base step because a combo box can select a row only once it
    // exists. The enabling comes after it, so that it has the last word.
    RequestDialog::onInitialise();
    // A zero flag turns off the Wald name and its caption together; any other value leaves both
    // on.
    const bool wald = values().number(breakdlg::kWaldEnabled, 1) != 0;
    enableItem(breakdlg::kWaldName, wald);
    enableItem(breakdlg::kWaldLabel, wald);
    if (constantForm_) enableItem(breakdlg::kVary, false);
  }

 private:
  bool constantForm_;
};

// The label and title name dates or factors by the mode.
class ChowDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The template has two edits, so whatever is not the dates edit takes the regressor limit.
  int32_t textCapacity(int32_t id) const override {
    return id == breakdlg::kDates ? static_cast<int32_t>(ChowOptions::kDateChars) + 1
                                  : static_cast<int32_t>(ChowOptions::kVaryChars) + 1;
  }
  // Three outcomes are possible. Date mode 0 gives the factor caption and a new window title. A
  // non-zero date mode with constant-only 0 gives the dates caption with a mnemonic. A non-zero
  // date mode with constant-only set leaves the template's caption and title as they are, and no
  // buddy is set here.
  void onInitialise() override {
    RequestDialog::onInitialise();
    auto* label = qobject_cast<QLabel*>(item(breakdlg::kDatesLabel));
    if (values().number(breakdlg::kDateMode, 1) == 0) {
      if (label != nullptr) label->setText("Enter one or more breakpoint &factors");
      setWindowTitle("Factor Breakpoint Test");
    } else if (values().number(breakdlg::kConstantOnly, 0) == 0 && label != nullptr) {
      label->setText("Enter one or more breakpoint &dates");
    }
    // The template's label has no mnemonic, so it was given no buddy: the
    // new text's "&" marks the edit's letter only with one.
    if (label != nullptr && label->text().contains('&')) label->setBuddy(item(breakdlg::kDates));
  }
};

// The coefficient list is read only for the recursive coefficients.
class RecursiveDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  void onInitialise() override {
    RequestDialog::onInitialise();
    // Changing the choice toggles two radios, the old one off and the new one on, so followChoice
    // runs twice. That does no harm, because it reads the current state afresh instead of relying
    // on the signal's argument. Passing this as the context ends the connections with the dialog.
    for (int32_t k = 0; k < rlsdlg::kOutputCount; ++k)
      if (auto* radio = qobject_cast<QAbstractButton*>(item(rlsdlg::kOutput + k)))
        QObject::connect(radio, &QAbstractButton::toggled, this, [this] { followChoice(); });
    // The signal reports changes only, so the state found at opening has to be applied once by
    // hand.
    followChoice();
  }

 private:
  // The list and its caption are enabled exactly when the recursive coefficients radio exists and
  // is checked; if it is not found, both are disabled.
  void followChoice() {
    const auto* coefficients =
        qobject_cast<QAbstractButton*>(item(rlsdlg::kOutput + rlsdlg::kCoefficientsChoice));
    const bool on = coefficients != nullptr && coefficients->isChecked();
    enableItem(rlsdlg::kCoefficients, on);
    enableItem(rlsdlg::kCoefficientsLabel, on);
  }
};

}  // namespace

// Naming the registration objects here keeps them from counting as unused, and calling this
// function pulls their object file into the program when it is linked from a static library.
void installBreakpointDialogs() {
  (void)kQuandtConstRegistered;
  (void)kQuandtVaryRegistered;
  (void)kChowConstRegistered;
  (void)kChowVaryRegistered;
  (void)kChowGmmRegistered;
  (void)kRecursiveRegistered;
  for (const char* name : {breakdlg::kQuandtConst, breakdlg::kQuandtVary})
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<AndrewsDialog>(request, owner);
    });
  // ChowDialog does not look at the template name: the forms differ by the date mode and
  // constant-only values in the request.
  for (const char* name : {breakdlg::kChowConst, breakdlg::kChowVary, breakdlg::kChowGmm})
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<ChowDialog>(request, owner);
    });
  gui::registerRequestDialog(rlsdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<RecursiveDialog>(request, owner);
  });
}

}  // namespace tamrix
