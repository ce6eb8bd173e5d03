#pragma once
// The make-residuals dialog ("EQ_MAKERESID"): its control ids and the mask
// that disables the kinds of residual an estimation method cannot make.

#include <cstdint>

namespace tamrix::makeresiddlg {

inline constexpr const char* kTemplate = "EQ_MAKERESID";
inline constexpr int32_t kOrdinary = 1330;
inline constexpr int32_t kStandardized = 1331;
inline constexpr int32_t kGeneralized = 1332;
// The radio group is exchanged as the index of the checked button under the
// first button's id: 0 ordinary, 1 standardized, 2 generalized.
inline constexpr int32_t kKindGroup = kOrdinary;
inline constexpr int32_t kName = 1333;
// Not a control: the disable mask travels with the values under this id.
// Bit 0 disables Ordinary, bit 1 Standardized, bit 2 Generalized.
inline constexpr int32_t kDisableMask = 1339;
inline constexpr int32_t kNameChars = 25;

}  // namespace tamrix::makeresiddlg
