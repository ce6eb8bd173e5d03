#pragma once
// The dialogs of a System's residual procedures as the engine asks for
// them: making residuals ("SYS_MAKERESID") and the lag count of the
// residual autocorrelation tests ("SYS_LAGSPEC"); their control ids.

#include <cstdint>

namespace tamrix::sysresiddlg {

inline constexpr const char* kMakeTemplate = "SYS_MAKERESID";
inline constexpr const char* kLagTemplate = "SYS_LAGSPEC";
inline constexpr int32_t kOrdinary = 1330;
inline constexpr int32_t kCholesky = 3401;
inline constexpr int32_t kSqrtCorrelation = 3402;
inline constexpr int32_t kSqrtCovariance = 3403;
// The radio group is exchanged as the index of the checked button under
// the first button's id: 0 ordinary, 1 Cholesky, 2 square root of the
// correlation, 3 of the covariance.
inline constexpr int32_t kKindGroup = kOrdinary;
inline constexpr int32_t kBaseName = 1333;
inline constexpr int32_t kBaseNameChars = 63;
inline constexpr int32_t kLags = 340;
inline constexpr int32_t kLagChars = 3;
// Not a control: whether the lag dialog offers standardised residuals.
inline constexpr int32_t kStandardizedAllowed = 3409;

}  // namespace tamrix::sysresiddlg
