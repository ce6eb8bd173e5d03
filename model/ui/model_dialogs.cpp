/*
 * Holds the layouts of the model's dialogs for solving a control variable, merging, add factors
 * and series output, and binds each to the window class that answers its request. Constant tables
 * describe the controls, static objects register the layouts while the program starts, and
 * installModelDialogs then registers a maker for each template name. A request thus finds its
 * layout and its window by the same name. The window classes differ from the common request dialog
 * in how much text a field may take or, for the assignment dialog, in how the check states are
 * exchanged.
 */
#include "model/ui/model_dialogs.h"

#include <iterator>
#include <memory>
#include <span>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "model/model_dialogs.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Rectangles are x, y, width and height in the template's own units. The buttons end at 190 + 50 =
// 240 and the last field at 62 + 12 = 74, inside the 248 by 84 of the record below, which has to
// grow with a new row.
constexpr ControlTemplate kControls[] = {
    {-1, ControlKind::Static, "&Target variable:", {7, 10, 70, 10}},
    {controldlg::kTarget, ControlKind::Edit, "", {80, 8, 100, 12}},
    {-1, ControlKind::Static, "Trajectory &series:", {7, 28, 70, 10}},
    {controldlg::kTrajectory, ControlKind::Edit, "", {80, 26, 100, 12}},
    {-1, ControlKind::Static, "&Control variable:", {7, 46, 70, 10}},
    {controldlg::kControl, ControlKind::Edit, "", {80, 44, 100, 12}},
    {-1, ControlKind::Static, "Sa&mple:", {7, 64, 70, 10}},
    {controldlg::kSample, ControlKind::Edit, "", {80, 62, 100, 12}},
    {1, ControlKind::DefaultButton, "OK", {190, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {190, 26, 50, 14}},
};

constexpr DialogTemplate kTemplateRecord{
    controldlg::kTemplate, "Solve Control Variable", {248, 84}, "MS Shell Dlg", 8, kControls};
// Built during static initialisation. The record and its control table are constexpr, so they are
// complete before this constructor reads them.
const gui::DialogTemplateRegistration kRegistered{kTemplateRecord};

// The ids of the choices jump from 732 to 734, so a file type has to be told by its id and not by
// its place in the group. One name field serves all six choices, holding an object name or a file
// path.
constexpr ControlTemplate kMergeControls[] = {
    {-1, ControlKind::GroupBox, "Merge from", {7, 7, 150, 88}},
    {mergedlg::kSource, ControlKind::RadioButton, "&Object in current workfile", {14, 19, 130, 10}, gui::kGroupStart},
    {731, ControlKind::RadioButton, "&Equation in DBE file", {14, 31, 130, 10}},
    {732, ControlKind::RadioButton, "Model in DBL file", {14, 43, 130, 10}},
    {734, ControlKind::RadioButton, "&System in DBS file", {14, 55, 130, 10}},
    {735, ControlKind::RadioButton, "&VAR in DBV file", {14, 67, 130, 10}},
    {736, ControlKind::RadioButton, "&Text file", {14, 79, 130, 10}},
    {-1, ControlKind::Static, "Object name or file:", {7, 102, 150, 10}},
    {mergedlg::kName, ControlKind::Edit, "", {7, 113, 150, 12}},
    {1, ControlKind::DefaultButton, "OK", {165, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {165, 26, 50, 14}},
};
constexpr DialogTemplate kMergeTemplateRecord{mergedlg::kTemplate, "Merge", {222, 132}, "MS Shell Dlg", 8,
                                              kMergeControls};
const gui::DialogTemplateRegistration kMergeRegistered{kMergeTemplateRecord};

namespace af = addfactordlg;

// Two radio groups, each opened by a button with kGroupStart, so one choice of equations and one
// of factor type can be on together. The check box for baseline series stands between them in the
// table, and the second kGroupStart keeps the type buttons out of the first group.
constexpr ControlTemplate kAssignControls[] = {
    {-1, ControlKind::GroupBox, "Global add factor equation assignment", {7, 7, 230, 64}},
    {af::kAllEquations, ControlKind::RadioButton, "All equations including identities", {14, 19, 210, 10},
     gui::kGroupStart},
    {af::kStochasticOnly, ControlKind::RadioButton, "All stochastic equations - No identities", {14, 31, 210, 10}},
    {af::kRemoveAll, ControlKind::RadioButton, "None -  Remove all add factors", {14, 43, 210, 10}},
    {af::kCreateSeries, ControlKind::CheckBox, "Create baseline factor series if they do not already exist",
     {14, 56, 220, 10}},
    {-1, ControlKind::GroupBox, "Add factor type", {7, 76, 230, 58}},
    {af::kInterceptShift, ControlKind::RadioButton, "Equation intercept (residual) shift", {14, 88, 210, 10},
     gui::kGroupStart},
    {af::kVariableShift, ControlKind::RadioButton, "Endogenous variable shift", {14, 100, 210, 10}},
    {af::kKeepTypes, ControlKind::CheckBox,
     "Do not change existing factors types.  Selection applies only to new factors", {14, 112, 220, 18}},
    {-1, ControlKind::Static,
     "Add factors for specific equa- tions can be assigned from the equation's properties dialog.",
     {7, 140, 230, 18}},
    {1, ControlKind::DefaultButton, "OK", {245, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {245, 26, 50, 14}},
};
constexpr DialogTemplate kAssignRecord{af::kAssignTemplate, "Add Factor Assignment", {302, 164}, "MS Shell Dlg", 8,
                                       kAssignControls};
const gui::DialogTemplateRegistration kAssignRegistered{kAssignRecord};

// kMethod and kApplyTo are the ids of single buttons, Equal to zero and All factors, though their
// names read like ids of a whole group.
constexpr ControlTemplate kSetControls[] = {
    {-1, ControlKind::GroupBox, "Set add factors", {7, 7, 230, 62}},
    {af::kMethod, ControlKind::RadioButton, "Equal to zero", {14, 19, 210, 10}, gui::kGroupStart},
    {af::kAtActuals, ControlKind::RadioButton, "So equations have no residual at ACTUALS", {14, 31, 210, 10}},
    {af::kAtActives, ControlKind::RadioButton, "So equations have no residual at ACTIVES", {14, 43, 210, 10}},
    {af::kToBaseline, ControlKind::RadioButton, "Equal to baseline AF (override = actual)", {14, 55, 210, 10}},
    {-1, ControlKind::GroupBox, "Apply to", {7, 74, 230, 50}},
    {af::kApplyTo, ControlKind::RadioButton, "All factors", {14, 86, 210, 10}, gui::kGroupStart},
    {af::kToOverrides, ControlKind::RadioButton, "Active scenario overrides", {14, 98, 210, 10}},
    {af::kToBaselineFactors, ControlKind::RadioButton, "All Baseline (non-overriden) factors", {14, 110, 210, 10}},
    {-1, ControlKind::Static, "Sample:", {7, 131, 40, 10}},
    {af::kSample, ControlKind::Edit, "", {50, 129, 187, 12}},
    {1, ControlKind::DefaultButton, "OK", {245, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {245, 26, 50, 14}},
};
constexpr DialogTemplate kSetRecord{af::kSetTemplate, "Set Add Factors", {302, 148}, "MS Shell Dlg", 8, kSetControls};
const gui::DialogTemplateRegistration kSetRegistered{kSetRecord};

// kCreateSeries is an id of the assignment table too; there it asks for baseline series, here for
// those of the active scenario.
constexpr ControlTemplate kFactorOverrideControls[] = {
    {af::kOverride,
     ControlKind::RadioButton,
     "Override none - Use baseline factors",
     {14, 10, 210, 10},
     gui::kGroupStart},
    {af::kOverrideAll, ControlKind::RadioButton, "Override all - Use override factors", {14, 22, 210, 10}},
    {af::kCreateSeries,
     ControlKind::CheckBox,
     "Create active scenario factor series if they do not already exist",
     {7, 40, 230, 18}},
    {1, ControlKind::DefaultButton, "OK", {245, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {245, 26, 50, 14}},
};
constexpr DialogTemplate kFactorOverrideRecord{
    af::kOverrideTemplate, "Add Factor Overrides", {302, 66}, "MS Shell Dlg", 8, kFactorOverrideControls};
const gui::DialogTemplateRegistration kFactorOverrideRegistered{kFactorOverrideRecord};

namespace od = outputdlg;

// One table serves four dialogs, which take it whole or cut short at the end. The order therefore
// matters: what all of them show comes first, then the units, then the sample. A control added at
// the end would shift both cuts, since they count back from the last of the 25 entries.
constexpr ControlTemplate kOutputDialogControls[] = {
    {-1, ControlKind::GroupBox, "Series to include", {7, 7, 140, 76}},
    {od::kActuals, ControlKind::CheckBox, "Actuals", {14, 19, 120, 10}},
    {od::kActive, ControlKind::CheckBox, "Active scenario", {14, 31, 120, 10}},
    {od::kAlternate, ControlKind::CheckBox, "Alternate scenario", {14, 43, 120, 10}},
    {od::kDeviations, ControlKind::CheckBox, "Deviations", {14, 55, 120, 10}},
    {od::kPercentDeviations, ControlKind::CheckBox, "% Deviations", {14, 67, 120, 10}},
    {od::kAllVariables,
     ControlKind::RadioButton,
     "All model variables",
     {155, 19, 120, 10},
     gui::kGroupStart},
    {od::kListedVariables, ControlKind::RadioButton, "Listed variables", {155, 55, 120, 10}},
    {od::kVariableClass, ControlKind::ComboBox, "", {165, 31, 120, 80}},
    {od::kVariableList, ControlKind::Edit, "", {165, 67, 120, 12}},
    {-1, ControlKind::Static, "Solution:", {7, 92, 50, 10}},
    {od::kSolutionKind, ControlKind::ComboBox, "", {60, 90, 120, 80}},
    {-1, ControlKind::Static, "Active:", {7, 108, 50, 10}},
    {od::kActiveScenario, ControlKind::ComboBox, "", {60, 106, 120, 80}},
    {-1, ControlKind::Static, "Alternate:", {7, 124, 50, 10}},
    {od::kAlternateScenario, ControlKind::ComboBox, "", {60, 122, 120, 80}},
    {od::kBySeriesType,
     ControlKind::RadioButton,
     "Group by series type",
     {190, 92, 110, 10},
     gui::kGroupStart},
    {od::kByVariable, ControlKind::RadioButton, "Group by variable", {190, 104, 110, 10}},
    {od::kOneEach, ControlKind::RadioButton, "One graph each", {190, 116, 110, 10}},
    {1, ControlKind::DefaultButton, "OK", {305, 8, 50, 14}},
    {2, ControlKind::Button, "Cancel", {305, 26, 50, 14}},
    // The units, which the selection dialog ends before.
    {-1, ControlKind::Static, "Units:", {7, 140, 50, 10}},
    {od::kTransformation, ControlKind::ComboBox, "", {60, 138, 120, 80}},
    // The graph dialog's sample; the group dialog ends before it.
    {-1, ControlKind::Static, "Sample:", {190, 140, 40, 10}},
    {od::kSample, ControlKind::Edit, "", {232, 138, 68, 12}},
};
// Drops the last two entries, the Sample label and its field: 25 - 2 leaves 23, ending with the
// units. The Open Series record uses this cut as well.
constexpr std::span<const ControlTemplate> kGroupControls{kOutputDialogControls,
                                                          std::size(kOutputDialogControls) - 2};
constexpr std::span<const ControlTemplate> kGraphControls{kOutputDialogControls};
// Drops four entries, the units and the sample with their labels, so 21 remain and Cancel is the
// last.
constexpr std::span<const ControlTemplate> kSelectSeriesControls{kOutputDialogControls,
                                                                 std::size(kOutputDialogControls) - 4};
constexpr DialogTemplate kGroupRecord{od::kGroupTemplate, "Make Group/Table", {362, 158}, "MS Shell Dlg", 8, kGroupControls};
constexpr DialogTemplate kGraphRecord{od::kGraphTemplate, "Make Graph", {362, 158}, "MS Shell Dlg", 8, kGraphControls};
constexpr DialogTemplate kOpenRecord{od::kOpenTemplate, "Open Series", {362, 158}, "MS Shell Dlg", 8, kGroupControls};
constexpr DialogTemplate kSelectSeriesRecord{
    od::kSelectTemplate, "Select Series", {362, 158}, "MS Shell Dlg", 8, kSelectSeriesControls};
const gui::DialogTemplateRegistration kGroupRegistered{kGroupRecord};
const gui::DialogTemplateRegistration kGraphRegistered{kGraphRecord};
const gui::DialogTemplateRegistration kOpenRegistered{kOpenRecord};
const gui::DialogTemplateRegistration kSelectSeriesRegistered{kSelectSeriesRecord};

// The variable list at its 32,000 characters.
class ModOutDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override { return id == od::kVariableList ? od::kListChars + 1 : 4096; }
};

// The sample at its 512 characters.
class GAFSetDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The sample is the one edit field in this dialog's table, so the 4096 limits nothing the user
  // types here.
  int32_t textCapacity(int32_t id) const override { return id == af::kSample ? af::kSampleChars + 1 : 4096; }
};

// The name or path at its 128 characters.
class ModelMergeDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t id) const override { return id == mergedlg::kName ? mergedlg::kNameChars + 1 : 4096; }
};

// The names at 24 characters and the sample at 256.
class LeverSearchDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // Names are the default: target, trajectory and control all fall to 24 + 1 = 25, and the sample
  // gets 256 + 1 = 257.
  int32_t textCapacity(int32_t id) const override {
    return (id == controldlg::kSample ? controldlg::kSampleChars : controldlg::kNameChars) + 1;
  }
};

// The assignment dialog over its seven choices: each control, the radio
// buttons too, is exchanged as its own check state.
class GAFAssignDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // One loop serves both directions. With save false the record's number goes out to the control;
  // with save true the control's state comes back through the same variable and is written to the
  // record. The base method is not called, so an id missing from the list is not exchanged. The
  // result is always true, so no state is refused.
  bool exchangeData(bool save) override {
    // This is the list of ids in addfactordlg, not the table of controls of the same name above;
    // the af:: qualifier keeps them apart.
    for (const int32_t id : af::kAssignControls) {
      int32_t state = record().number(id);
      controls().exchangeCheck(save, id, state);
      if (save) record().setNumber(id, state);
    }
    return true;
  }
};

}  // namespace

// Naming the registration objects has no effect of its own, as they did their work when they were
// constructed. The call itself matters if this code is linked from a static library: without a
// reference to something in it, a linker may leave it out, and the layouts with it.
void installModelDialogs() {
  (void)kRegistered;
  (void)kMergeRegistered;
  (void)kAssignRegistered;
  (void)kSetRegistered;
  (void)kFactorOverrideRegistered;
  (void)kGroupRegistered;
  (void)kGraphRegistered;
  (void)kOpenRegistered;
  (void)kSelectSeriesRegistered;
  // The four output templates share a class because their text limits are the same and only the
  // layout, found by name, differs.
  for (const char* name : {od::kGroupTemplate, od::kGraphTemplate, od::kOpenTemplate, od::kSelectTemplate})
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<ModOutDialog>(request, owner);
    });
  gui::registerRequestDialog(af::kAssignTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<GAFAssignDialog>(request, owner);
  });
  // The plain class will do, as this dialog has two radio buttons, a check box and no text field
  // that needs a limit.
  gui::registerRequestDialog(af::kOverrideTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<gui::RequestDialog>(request, owner);
  });
  gui::registerRequestDialog(af::kSetTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<GAFSetDialog>(request, owner);
  });
  gui::registerRequestDialog(mergedlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<ModelMergeDialog>(request, owner);
  });
  gui::registerRequestDialog(controldlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<LeverSearchDialog>(request, owner);
  });
}

}  // namespace tamrix
