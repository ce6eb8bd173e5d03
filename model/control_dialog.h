#pragma once
// The control search's dialog ("Mod_LeverSearch", "Solve Control
// Variable"): the target, trajectory and control names and the sample,
// asked through the user interface port.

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

struct ControlSearchRecord {
  std::string target;
  std::string trajectory;
  std::string control;
  std::string sampleText;
};

// Shows the dialog with the record; on OK the record holds the texts as
// typed (cut to their lengths) and the answer is true.
[[nodiscard]] bool askControlSearch(ControlSearchRecord& record);

}  // namespace tamrix
