#pragma once
// The "Scenario Specification" sheet over a model's scenario list: Select
// Scenario (choose, create, copy, rename, delete and write-protect
// scenarios, and copy a scenario's overrides into the actuals), then the
// Overrides, Excludes and Aliasing of one scenario. The pages edit the live
// list; Cancel puts back the copy taken before the sheet opened.

#include <cstdint>

namespace tamrix {

class Model;

namespace ui {
class NativeWindow;
}

namespace scenariosheet {
inline constexpr const char* kCaption = "Scenario Specification";
// Mode 0 shows all four pages; 1 and 2 the three editing pages, over the
// active (1) or the alternate scenario (2).
inline constexpr int32_t kAllPages = 0;
inline constexpr int32_t kActiveScenario = 1;
inline constexpr int32_t kAlternateScenario = 2;
// Select Scenario.
inline constexpr int32_t kScenarioList = 2240;
inline constexpr int32_t kCreate = 2243;
inline constexpr int32_t kCopy = 2300;
inline constexpr int32_t kApplyToActuals = 2307;
inline constexpr int32_t kDelete = 2244;
inline constexpr int32_t kRename = 2241;
inline constexpr int32_t kWriteProtect = 2249;
// Overrides, Excludes and Aliasing.
inline constexpr int32_t kOverrideGroup = 2261;
inline constexpr int32_t kOverrides = 2245;
inline constexpr int32_t kExcludeGroup = 2262;
inline constexpr int32_t kExcludes = 2246;
inline constexpr int32_t kExcludeWhereActuals = 2252;
inline constexpr int32_t kAliasGroup = 2263;
inline constexpr int32_t kSuffix = 2265;
inline constexpr int32_t kFirstExample = 2255;  // to 2260
// The copy dialog.
inline constexpr const char* kCopyTemplate = "Mod_ScenarioCopy";
inline constexpr int32_t kReplace = 2301;
inline constexpr int32_t kMerge = 2302;
inline constexpr int32_t kDestination = 2304;
inline constexpr int32_t kSource = 2305;
inline constexpr int32_t kCreateSeries = 2306;
// The rename prompt.
inline constexpr const char* kNameTemplate = "Mod_ScenarioName";
}  // namespace scenariosheet

// Shows the sheet; 1 for OK. Cancel restores the scenario list as it was.
int32_t showScenarioSheet(Model& model, int32_t mode, const ui::NativeWindow* owner);

}  // namespace tamrix
