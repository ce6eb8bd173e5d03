#pragma once
// The model's dialogs asked through the user interface port: the control
// search's ("Mod_LeverSearch", "Solve Control Variable": the target,
// trajectory and control names and the sample) and the merge dialog
// ("Mod_Merge": where the lines come from and its name).

#include <cstdint>
#include <string>

namespace tamrix {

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
// Assignment: the scope radio group (all, stochastic only, none), the type
// radio group (intercept, variable), keep types, create series.
inline constexpr int32_t kScope = 2610;
inline constexpr int32_t kStochasticOnly = 2611;
inline constexpr int32_t kRemoveAll = 2612;
inline constexpr int32_t kType = 2613;
inline constexpr int32_t kVariableShift = 2614;
inline constexpr int32_t kKeepTypes = 2615;
inline constexpr int32_t kCreateSeries = 2619;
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

struct AddFactorAssignRecord {
  static constexpr int32_t kAllEquations = 0;
  static constexpr int32_t kStochasticOnly = 1;
  static constexpr int32_t kRemoveAll = 2;
  int32_t scope = kStochasticOnly;
  bool variableShift = false;
  bool keepTypes = true;
  bool createSeries = true;
};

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
[[nodiscard]] bool askAddFactorAssignment(AddFactorAssignRecord& record);
[[nodiscard]] bool askSetAddFactors(AddFactorSetRecord& record);
[[nodiscard]] bool askAddFactorOverrides(AddFactorOverrideRecord& record);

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

// Shows the control dialog with the record; on OK the record holds the texts as
// typed (cut to their lengths) and the answer is true.
[[nodiscard]] bool askControlSearch(ControlSearchRecord& record);

}  // namespace tamrix
