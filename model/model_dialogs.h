#pragma once
// The model's dialogs asked through the user interface port: the control
// search's ("Mod_LeverSearch", "Solve Control Variable": the target,
// trajectory and control names and the sample) and the merge dialog
// ("Mod_Merge": where the lines come from and its name).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model_output.h"

namespace tamrix {

class Model;
namespace ui {
class NativeWindow;
}

namespace controldlg {
inline constexpr const char* kTemplate = "Mod_LeverSearch";
inline constexpr int32_t kControl = 2503;
inline constexpr int32_t kSample = 2504;
inline constexpr int32_t kTarget = 2505;
inline constexpr int32_t kTrajectory = 2506;
// The record's texts hold this many characters.
inline constexpr int32_t kNameChars = 24;
inline constexpr int32_t kSampleChars = 256;
}  // namespace controldlg

namespace mergedlg {
inline constexpr const char* kTemplate = "Mod_Merge";
// The radio group of the six sources and the name or path.
inline constexpr int32_t kSource = 730;
inline constexpr int32_t kName = 737;
inline constexpr int32_t kNameChars = 128;
}  // namespace mergedlg

// The line editor: "Mod_SpecInsert" ("Model Source Edit") for one or more
// lines, "Mod_SpecEdit" ("Equation or Link Edit") for one line.
namespace lineeditdlg {
inline constexpr const char* kInsertTemplate = "Mod_SpecInsert";
inline constexpr const char* kEditTemplate = "Mod_SpecEdit";
inline constexpr int32_t kText = 2300;
inline constexpr size_t kTextChars = 32767;
}  // namespace lineeditdlg

// The variables view's "Display Control": three sort-key combos and the
// name pattern.
namespace sortdlg {
inline constexpr const char* kTemplate = "Mod_SortOrder";
inline constexpr int32_t kFirst = 2281;
inline constexpr int32_t kSecond = 2282;
inline constexpr int32_t kThird = 2283;
inline constexpr int32_t kPattern = 2889;
inline constexpr size_t kPatternChars = 31;
}  // namespace sortdlg

// The "Dependency Tree": the reference combo, and the three buttons that
// close the dialog with their mode. The mode travels as a number, and
// whether "&Down" may be pressed (the reference is endogenous) as a number
// and, for each variable of the combo, as a "1" or "0" of a text.
namespace dependsdlg {
inline constexpr const char* kTemplate = "MOD_SER_DEP";
inline constexpr int32_t kReference = 2285;
inline constexpr int32_t kAll = 2286;
inline constexpr int32_t kDown = 2287;
inline constexpr int32_t kUp = 2288;
inline constexpr int32_t kMode = 2289;
inline constexpr int32_t kDownEnabled = 2290;
}  // namespace dependsdlg

// The line editor over the text; on OK the text holds the answer.
[[nodiscard]] bool askLineEdit(std::string& text, bool singleLine);

struct ControlSearchRecord {
  std::string target;
  std::string trajectory;
  std::string control;
  std::string sampleText;
};

namespace addfactordlg {
inline constexpr const char* kAssignTemplate = "MOD_GLOBALAFASSIGN";
inline constexpr const char* kSetTemplate = "MOD_GLOBALAFSET";
inline constexpr const char* kOverrideTemplate = "MOD_GLOBALAFOVERRIDE";
// Assignment: each control travels as its check state under its id.
inline constexpr int32_t kAllEquations = 2610;
inline constexpr int32_t kStochasticOnly = 2611;
inline constexpr int32_t kRemoveAll = 2612;
inline constexpr int32_t kInterceptShift = 2613;
inline constexpr int32_t kVariableShift = 2614;
inline constexpr int32_t kKeepTypes = 2615;
inline constexpr int32_t kCreateSeries = 2619;
inline constexpr int32_t kAssignControls[7] = {kAllEquations,  kStochasticOnly, kRemoveAll,   kInterceptShift,
                                               kVariableShift, kKeepTypes,      kCreateSeries};
// Setting values: the method radio group (zero, actuals, actives,
// baseline), the apply-to group and the sample.
inline constexpr int32_t kMethod = 2601;
inline constexpr int32_t kAtActuals = 2602;
inline constexpr int32_t kAtActives = 2608;
inline constexpr int32_t kToBaseline = 2603;
inline constexpr int32_t kApplyTo = 2605;
inline constexpr int32_t kToOverrides = 2606;
inline constexpr int32_t kToBaselineFactors = 2607;
inline constexpr int32_t kSample = 2604;
inline constexpr int32_t kSampleChars = 512;
// Overrides: none or all, create series.
inline constexpr int32_t kOverride = 2616;
inline constexpr int32_t kOverrideAll = 2617;
}  // namespace addfactordlg

// The choices of the add-factor assignment dialog, one check state of its
// control each (1 checked, 0 not), in the dialog's order: the three
// equation radios, the two type radios, keep the existing types, create the
// baseline series. Set afresh at every opening: choices are not kept.
struct AddFactorAssignOptions {
  int32_t allEquations = 0;
  int32_t stochasticOnly = 1;
  int32_t removeAll = 0;
  int32_t interceptShift = 1;
  int32_t variableShift = 0;
  int32_t keepExistingTypes = 1;
  int32_t createBaselineSeries = 1;
};

// The assignment mode the options give: 2 removes every add factor, 1 the
// endogenous variable shift, 0 the intercept shift.
int32_t addFactorAssignMode(const AddFactorAssignOptions& options);

struct AddFactorSetRecord {
  // Methods in the order of the dialog's buttons: zero, at actuals, at
  // actives, equal to the baseline.
  int32_t method = 0;
  static constexpr int32_t kAllFactors = 0;
  static constexpr int32_t kOverrides = 1;
  static constexpr int32_t kBaselineFactors = 2;
  int32_t applyTo = kAllFactors;
  std::string sampleText = "@ALL";
  // What the dialog shows of the active scenario.
  std::string scenarioName;
  bool hasOverrides = false;
};

struct AddFactorOverrideRecord {
  bool overrideAll = false;
  bool createSeries = true;
};

// The add-factor dialogs; on OK the record holds the answer.
[[nodiscard]] bool askAddFactorAssignment(AddFactorAssignOptions& options);
[[nodiscard]] bool askSetAddFactors(AddFactorSetRecord& record);
[[nodiscard]] bool askAddFactorOverrides(AddFactorOverrideRecord& record);

namespace outputdlg {
inline constexpr const char* kGroupTemplate = "Mod_MakeGroup";
inline constexpr const char* kGraphTemplate = "Mod_MakeGraph";
inline constexpr int32_t kActuals = 2400;
inline constexpr int32_t kActive = 2401;
inline constexpr int32_t kAlternate = 2402;
inline constexpr int32_t kDeviations = 2403;
inline constexpr int32_t kPercentDeviations = 2414;
// The variables: all of a class (radio 2416, combo 2405) or listed (2417,
// edit 2404).
inline constexpr int32_t kAllVariables = 2416;
inline constexpr int32_t kListedVariables = 2417;
inline constexpr int32_t kVariableList = 2404;
inline constexpr int32_t kVariableClass = 2405;
inline constexpr int32_t kSolutionKind = 2406;
inline constexpr int32_t kActiveScenario = 2410;
inline constexpr int32_t kAlternateScenario = 2411;
// The layout radio group: by series type, by variable, one graph each.
inline constexpr int32_t kBySeriesType = 2412;
inline constexpr int32_t kByVariable = 2413;
inline constexpr int32_t kOneEach = 2415;
inline constexpr int32_t kTransformation = 1602;
inline constexpr int32_t kSample = 2409;
inline constexpr int32_t kListChars = 32000;
// Open Series, and Select Series for fetch, store and delete.
inline constexpr const char* kOpenTemplate = "Mod_MakeOpen";
inline constexpr const char* kSelectTemplate = "MOD_SER_SELECT";
}  // namespace outputdlg

// The four modes of the output dialog.
enum class OutputDialogKind { kGroup, kGraph, kOpen, kSelect };

// The Make Group/Table, Make Graph, Open Series and Select Series dialogs
// over the output settings; the scenario combos list the model's
// scenarios. On OK the settings hold the answer; choosing standard errors
// or bounds together with a transformation keeps the level, as the
// dialog's rules say. The selection has no units and no overridden class,
// and offers every deterministic and stochastic series.
[[nodiscard]] bool askModelOutput(ModelOutputSpec& spec, const std::vector<std::string>& scenarioNames,
                                  OutputDialogKind kind);

struct MergeRecord {
  static constexpr int32_t kObject = 0;
  static constexpr int32_t kEquationFile = 1;
  static constexpr int32_t kModelFile = 2;
  static constexpr int32_t kSystemFile = 3;
  static constexpr int32_t kVarFile = 4;
  static constexpr int32_t kTextFile = 5;
  int32_t source = kObject;
  std::string name;
};

// Shows the merge dialog; on OK the record holds the choice and the name.
[[nodiscard]] bool askMerge(MergeRecord& record);

// The "Model Solution" sheet, which the window library installs; 1 for OK.
// Without one nothing is asked and the answer is 1: the model solves with
// the options it holds.
using ModelSolveOptionsAsker = int32_t (*)(Model& model, const ui::NativeWindow* owner);
ModelSolveOptionsAsker installModelSolveOptionsAsker(ModelSolveOptionsAsker asker);
int32_t askSolveOptions(Model& model, const ui::NativeWindow* owner);
// The "Scenario Specification" sheet (mode 0 all pages, 1 the active
// scenario's, 2 the alternate's), which the window library installs; 0
// without one.
using ModelScenarioSheetAsker = int32_t (*)(Model& model, int32_t mode, const ui::NativeWindow* owner);
ModelScenarioSheetAsker installModelScenarioSheetAsker(ModelScenarioSheetAsker asker);
int32_t askScenarioSheet(Model& model, int32_t mode, const ui::NativeWindow* owner);

// Repaints the window library installs: the windows showing the model, or
// the current object window for null. Nothing without one.
using ModelWindowRefresher = void (*)(Model* model);
ModelWindowRefresher installModelWindowRefresher(ModelWindowRefresher refresher);
void refreshModelWindows(Model* model);

// The focus lock a parse holds, so that a window activated meanwhile does
// not switch the active workfile: the window library installs the counter
// it keeps; without one nothing is held.
using ModelFocusLock = void (*)(int32_t delta);
ModelFocusLock installModelFocusLock(ModelFocusLock lock);
class ModelFocusLockScope {
 public:
  ModelFocusLockScope();
  ~ModelFocusLockScope();
  ModelFocusLockScope(const ModelFocusLockScope&) = delete;
  ModelFocusLockScope& operator=(const ModelFocusLockScope&) = delete;
};

// Shows the control dialog with the record; on OK the record holds the texts as
// typed (cut to their lengths) and the answer is true.
[[nodiscard]] bool askControlSearch(ControlSearchRecord& record);

}  // namespace tamrix
