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
