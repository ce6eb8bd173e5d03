/*
 * Describes five pool dialogs as constant control tables and ties each to the class that runs it.
 * Static registration objects take the templates, and installPoolDialogs registers a factory under
 * each template id, which builds a new dialog for a request. Three dialogs share one class; the
 * system and omitted variable dialogs have their own, with other text limits and, for the system
 * dialog, controls that depend on the mode. The control ids link the tables to the classes, so
 * both must use the same ones.
 */
#include "estimation/pool/ui/pool_dialogs.h"

#include <memory>

#include "estimation/pool/pool_dialogs.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Each entry gives id, kind, text and rectangle. Id -1 marks controls that no code here addresses,
// and 1 and 2 are the usual Windows ids of OK and Cancel.
constexpr ControlTemplate kListControls[] = {
    {-1, ControlKind::GroupBox, "List of ordinary and pool (specified with ?) series", {7, 7, 200, 40}},
    {pooldlg::kList, ControlKind::Edit, "", {14, 22, 186, 14}},
    {1, ControlKind::DefaultButton, "OK", {50, 54, 50, 14}},
    {2, ControlKind::Button, "Cancel", {114, 54, 50, 14}},
};

// The group start mark on the first button of each set keeps the two choices apart. Without the
// second mark, the three sample buttons would join the four above them as a single choice.
constexpr ControlTemplate kStatsControls[] = {
    {-1, ControlKind::Static, "List of ordinary and pool (specified with ?) series", {7, 7, 230, 10}},
    {pooldlg::kList, ControlKind::Edit, "", {7, 19, 230, 14}},
    {-1, ControlKind::GroupBox, "Data organization", {7, 40, 112, 64}},
    {pooldlg::kStacked, ControlKind::RadioButton, "Stacked data", {14, 52, 100, 10}, gui::kGroupStart},
    {pooldlg::kMeansRemoved, ControlKind::RadioButton, "Stacked - means removed", {14, 64, 100, 10}},
    {pooldlg::kCrossSection, ControlKind::RadioButton, "Cross section specific", {14, 76, 100, 10}},
    {pooldlg::kPeriod, ControlKind::RadioButton, "Time period specific", {14, 88, 100, 10}},
    {-1, ControlKind::GroupBox, "Sample", {125, 40, 112, 64}},
    {pooldlg::kIndividual, ControlKind::RadioButton, "Individual", {132, 52, 100, 10}, gui::kGroupStart},
    {pooldlg::kCommon, ControlKind::RadioButton, "Common", {132, 64, 100, 10}},
    {pooldlg::kBalanced, ControlKind::RadioButton, "Balanced", {132, 76, 100, 10}},
    {1, ControlKind::DefaultButton, "OK", {64, 112, 50, 14}},
    {2, ControlKind::Button, "Cancel", {128, 112, 50, 14}},
};

// Each check box id is kFirstStatistic plus a fixed offset, and the offsets do not follow the
// screen order: Observations has 0 but stands fifth, and Max with 9 stands above Min with 8. When
// moving a box, change its rectangle and keep its offset.
constexpr ControlTemplate kMakeStatsControls[] = {
    {-1, ControlKind::Static, "List of pool (specified with ?) series", {7, 7, 230, 10}},
    {pooldlg::kList, ControlKind::Edit, "", {7, 19, 230, 14}},
    {-1, ControlKind::GroupBox, "Series to create", {7, 40, 122, 76}},
    {pooldlg::kFirstStatistic + 1, ControlKind::CheckBox, "&Mean", {13, 52, 58, 10}},
    {pooldlg::kFirstStatistic + 2, ControlKind::CheckBox, "M&edian", {13, 64, 58, 10}},
    {pooldlg::kFirstStatistic + 3, ControlKind::CheckBox, "&Variance", {13, 76, 58, 10}},
    {pooldlg::kFirstStatistic + 4, ControlKind::CheckBox, "Standard &Dev", {13, 88, 58, 10}},
    {pooldlg::kFirstStatistic + 0, ControlKind::CheckBox, "&Observations", {13, 100, 58, 10}},
    {pooldlg::kFirstStatistic + 5, ControlKind::CheckBox, "&Skewnes", {72, 52, 54, 10}},
    {pooldlg::kFirstStatistic + 6, ControlKind::CheckBox, "&Kurtosis", {72, 64, 54, 10}},
    {pooldlg::kFirstStatistic + 7, ControlKind::CheckBox, "&Jarque-Bera", {72, 76, 54, 10}},
    {pooldlg::kFirstStatistic + 9, ControlKind::CheckBox, "&Max", {72, 88, 54, 10}},
    {pooldlg::kFirstStatistic + 8, ControlKind::CheckBox, "Mi&n", {72, 100, 54, 10}},
    {-1, ControlKind::GroupBox, "Sample", {133, 40, 104, 52}},
    {pooldlg::kIndividual, ControlKind::RadioButton, "Individual", {140, 52, 92, 10}, gui::kGroupStart},
    {pooldlg::kCommon, ControlKind::RadioButton, "Common", {140, 64, 92, 10}},
    {pooldlg::kBalanced, ControlKind::RadioButton, "Balanced", {140, 76, 92, 10}},
    {1, ControlKind::DefaultButton, "OK", {64, 124, 50, 14}},
    {2, ControlKind::Button, "Cancel", {128, 124, 50, 14}},
};

// The option box holds two alternative sets of controls on the same spot: the effects check box
// and the transformation label both start at 13, 136. The second set begins hidden. Captions that
// are rewritten for series mode have ids of their own, while fixed ones use -1.
constexpr ControlTemplate kToSystemControls[] = {
    {pooldlg::kSysDependentGroup, ControlKind::GroupBox, "&Dependent variable", {7, 4, 150, 28}},
    {pooldlg::kSysDependent, ControlKind::Edit, "", {13, 15, 138, 12}},
    {-1, ControlKind::GroupBox, "Regressors and AR() terms", {7, 36, 150, 84}},
    {-1, ControlKind::Static, "&Common coefficients", {13, 46, 138, 8}},
    {pooldlg::kSysCommon, ControlKind::Edit, "", {13, 56, 138, 20}},
    {pooldlg::kSysCrossLabel, ControlKind::Static, "C&ross-section coefficients", {13, 80, 138, 8}},
    {pooldlg::kSysCross, ControlKind::Edit, "", {13, 90, 138, 20}},
    {-1, ControlKind::GroupBox, "Instrument list", {163, 4, 150, 84}},
    {-1, ControlKind::Static, "Co&mmon", {169, 14, 138, 8}},
    {pooldlg::kSysCommonInst, ControlKind::Edit, "", {169, 24, 138, 20}},
    {pooldlg::kSysCrossInstLabel, ControlKind::Static, "Cross-sec&tion specific", {169, 48, 138, 8}},
    {pooldlg::kSysCrossInst, ControlKind::Edit, "", {169, 58, 138, 20}},
    {-1, ControlKind::GroupBox, "Coe&fficient name", {163, 92, 150, 28}},
    {pooldlg::kSysCoefName, ControlKind::Edit, "", {169, 103, 60, 12}},
    {pooldlg::kSysOptionGroup, ControlKind::GroupBox, "Options", {7, 124, 306, 60}},
    {pooldlg::kSysCrossEffects,
     ControlKind::CheckBox,
     "Include cross-section fi&xed effects",
     {13, 136, 160, 10}},
    {pooldlg::kSysExpandAr,
     ControlKind::CheckBox,
     "Expand instrument list for &AR terms",
     {13, 150, 160, 10}},
    {pooldlg::kSysTransformLabel,
     ControlKind::Static,
     "Dependent variable transformation",
     {13, 136, 130, 8},
     gui::kHidden},
    {pooldlg::kSysTransform, ControlKind::ComboBox, "", {13, 148, 100, 12}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {100, 192, 50, 14}},
    {2, ControlKind::Button, "Cancel", {170, 192, 50, 14}},
};

// The ampersand marks a control's access key. The five letters used here, M, R, P, O and C, are
// all different, so a new caption needs another letter.
constexpr ControlTemplate kTestOmitControls[] = {
    {-1, ControlKind::GroupBox, "One or more test series", {7, 4, 209, 136}},
    {-1, ControlKind::Static, "Co&mmon coefficients:", {13, 16, 190, 8}},
    {pooldlg::kOmitCommon, ControlKind::Edit, "", {13, 26, 197, 24}},
    {-1, ControlKind::Static, "C&ross-section specific coefficients:", {13, 56, 190, 8}},
    {pooldlg::kOmitCross, ControlKind::Edit, "", {13, 66, 197, 24}},
    {-1, ControlKind::Static, "&Period specific coefficients:", {13, 96, 190, 8}},
    {pooldlg::kOmitPeriod, ControlKind::Edit, "", {13, 106, 197, 24}},
    {1, ControlKind::DefaultButton, "&OK", {50, 148, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {120, 148, 50, 14}},
};

// The size leaves a margin of 7 around the controls: the group box ends at 7 + 200 = 207 of 214
// and the buttons at 54 + 14 = 68 of 75. Moving controls may call for a new size here.
constexpr DialogTemplate kListTemplateRecord{
    pooldlg::kListTemplate, "Series List", {214, 75}, "MS Shell Dlg", 8, kListControls};
constexpr DialogTemplate kStatsTemplateRecord{
    pooldlg::kStatsTemplate, "Pool Descriptive Statistics", {244, 133}, "MS Shell Dlg", 8, kStatsControls};
constexpr DialogTemplate kMakeStatsTemplateRecord{
    pooldlg::kMakeStatsTemplate, "Make Pool Descriptive Series", {244, 145}, "MS Shell Dlg", 8,
    kMakeStatsControls};
constexpr DialogTemplate kToSystemTemplateRecord{
    pooldlg::kToSystemTemplate, "Make System", {319, 214}, "MS Shell Dlg", 8, kToSystemControls};
constexpr DialogTemplate kTestOmitTemplateRecord{
    pooldlg::kTestOmitTemplate, "Omitted Variable Test", {223, 171}, "MS Shell Dlg", 8, kTestOmitControls};
// These objects are built during static initialisation. The records they take are constexpr and so
// are ready beforehand.
const gui::DialogTemplateRegistration kListRegistered{kListTemplateRecord};
const gui::DialogTemplateRegistration kToSystemRegistered{kToSystemTemplateRecord};
const gui::DialogTemplateRegistration kTestOmitRegistered{kTestOmitTemplateRecord};
const gui::DialogTemplateRegistration kStatsRegistered{kStatsTemplateRecord};
const gui::DialogTemplateRegistration kMakeStatsRegistered{kMakeStatsTemplateRecord};

// The series list keeps the edit limit of the dialogs.
class PoolListDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The list is the only edit control in the three templates that share this class, so the second
  // limit meets none of their edits.
  int32_t textCapacity(int32_t id) const override {
    return id == pooldlg::kList ? pooldlg::kListChars + 1 : 4096;
  }
};

// "Make System": the pool mode shows the effects and AR options, the
// series mode the transformation of the dependent variables and its texts.
class PoolToSystemDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // The dependent variable and the coefficient name have limits of their own; the two coefficient
  // lists and two instrument lists share kSpecChars.
  int32_t textCapacity(int32_t id) const override {
    if (id == pooldlg::kSysDependent) return pooldlg::kDependentChars;
    if (id == pooldlg::kSysCoefName) return pooldlg::kCoefNameChars;
    return pooldlg::kSpecChars;
  }
  void onInitialise() override {
    // The base class goes first, so the visibility and captions set below come after its own
    // set-up.
    RequestDialog::onInitialise();
    // The mode has no control in the template; it comes with the request's values, and 0 means
    // pool mode.
    const bool series = values().number(pooldlg::kSeriesMode) != 0;
    // Both sets are switched explicitly, so one of them shows and the other does not, whatever the
    // template's hidden marks say.
    showItem(pooldlg::kSysCrossEffects, !series);
    showItem(pooldlg::kSysExpandAr, !series);
    showItem(pooldlg::kSysTransformLabel, series);
    showItem(pooldlg::kSysTransform, series);
    // The pool captions never need restoring, because the factory builds a new dialog for each
    // request.
    if (series) {
      setItemText(pooldlg::kSysDependentGroup, "&Dependent variables");
      setItemText(pooldlg::kSysCrossLabel, "&Equation specific coefficients");
      setItemText(pooldlg::kSysCrossInstLabel, "&Equation specific");
      setItemText(pooldlg::kSysOptionGroup, "&Option");
    }
  }
};

// Runs the omitted variable test, whose three edits all take the same length of text.
class PoolSpecTextsDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  int32_t textCapacity(int32_t /*id*/) const override { return pooldlg::kSpecChars; }
};

// The caller owns the new dialog through the returned pointer; owner is just handed on to the
// constructor.
std::unique_ptr<gui::RequestDialog> makeDialog(const ui::DialogRequest& request, QWidget* owner) {
  return std::make_unique<PoolListDialog>(request, owner);
}

}  // namespace

// Has to run before the first request for one of these dialogs. Naming the registration objects
// does nothing at run time, but a call to this function makes the linker keep them when the code
// sits in a static library.
void installPoolDialogs() {
  (void)kListRegistered;
  (void)kStatsRegistered;
  (void)kMakeStatsRegistered;
  // One factory serves three ids, and the request it passes on is what tells the dialogs apart.
  gui::registerRequestDialog(pooldlg::kListTemplate, makeDialog);
  gui::registerRequestDialog(pooldlg::kStatsTemplate, makeDialog);
  gui::registerRequestDialog(pooldlg::kMakeStatsTemplate, makeDialog);
  (void)kToSystemRegistered;
  (void)kTestOmitRegistered;
  // The conversion inside the lambda gives it the same return type as makeDialog; without it the
  // lambda would return a pointer to the derived class.
  gui::registerRequestDialog(
      pooldlg::kToSystemTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
        return std::unique_ptr<gui::RequestDialog>(std::make_unique<PoolToSystemDialog>(request, owner));
      });
  gui::registerRequestDialog(
      pooldlg::kTestOmitTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
        return std::unique_ptr<gui::RequestDialog>(std::make_unique<PoolSpecTextsDialog>(request, owner));
      });
}

}  // namespace tamrix
