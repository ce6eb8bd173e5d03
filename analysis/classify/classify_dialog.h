#pragma once
// The dialog of the series CLASSIFY procedure ("SERIES_CLASSIFY"): its
// control ids and the exchange of the settings with it.

#include <cstdint>

namespace tamrix {

class ClassifyOptTrans;

namespace classifydlg {
inline constexpr const char* kTemplate = "SERIES_CLASSIFY";
inline constexpr int32_t kMethod = 6801;
inline constexpr int32_t kCount = 6802;
inline constexpr int32_t kStart = 6803;
inline constexpr int32_t kEnd = 6804;
inline constexpr int32_t kOutput = 6805;
inline constexpr int32_t kValMap = 6806;
inline constexpr int32_t kKeepNA = 6807;
inline constexpr int32_t kRightClosed = 6808;
inline constexpr int32_t kRangeError = 6809;
inline constexpr int32_t kEncoding = 6810;
inline constexpr int32_t kSample = 6811;
inline constexpr int32_t kQuantileMethod = 6813;
inline constexpr int32_t kLimits = 6814;
inline constexpr int32_t kLimitsLabel = 6815;
inline constexpr int32_t kCountLabel = 6816;
inline constexpr int32_t kEndpointNote = 6821;
inline constexpr int32_t kEditLimit = 2047;
inline constexpr int32_t kSampleLimit = 4095;
inline constexpr int32_t kLimitsLimit = 9999;
inline constexpr int32_t kNameLimit = 24;
}  // namespace classifydlg

// Shows the dialog over the settings, which it edits in place; false when
// it was not closed with OK.
[[nodiscard]] bool runClassifyDialog(ClassifyOptTrans& options);

}  // namespace tamrix
