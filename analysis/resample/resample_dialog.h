#pragma once
// The dialog of the RESAMPLE procedure ("STAT_BootStrap"): its control ids
// and the exchange of the settings with it.

#include <cstdint>

namespace tamrix {

struct ResampleOptions;

namespace bootstrapdlg {
inline constexpr const char* kTemplate = "STAT_BootStrap";
inline constexpr int32_t kInputSample = 3554;
inline constexpr int32_t kWithoutReplacement = 3558;
inline constexpr int32_t kAcrossCrossSections = 3559;
inline constexpr int32_t kOutputSample = 3555;
// The NA radio group: its number is the NA mode (0 3557, 1 3550, 2 3551).
inline constexpr int32_t kIncludeNA = 3557;
inline constexpr int32_t kExcludeNA = 3550;
inline constexpr int32_t kCopyNARows = 3551;
inline constexpr int32_t kWeight = 3552;
inline constexpr int32_t kBlock = 3556;
inline constexpr int32_t kNames = 3553;
// A number of no control: 1 on a panel page, where the cross-section
// check shows.
inline constexpr int32_t kIsPanel = 3599;
inline constexpr int32_t kSampleLimit = 1023;
inline constexpr int32_t kNameLimit = 24;
inline constexpr int32_t kBlockLimit = 31;
}  // namespace bootstrapdlg

// Shows the dialog over the settings; false when it was not closed with OK
// (the settings stay as they were).
[[nodiscard]] bool runBootstrapDialog(ResampleOptions& options);

}  // namespace tamrix
