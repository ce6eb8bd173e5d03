#pragma once
// The windows of the residual dialogs of VARs and Systems: the
// cross-correlogram dialog ("MRES_MultCorrelogram", and
// "SYS_MultCorrelogram" with the standardisation choices) and the
// multivariate normality test dialog ("MultJBera").

#include <cstdint>

namespace tamrix {

namespace mresdlg {
inline constexpr const char* kCorrelogramTemplate = "MRES_MultCorrelogram";
inline constexpr const char* kSystemCorrelogramTemplate = "SYS_MultCorrelogram";
inline constexpr const char* kNormalityTemplate = "MultJBera";
// The values the engine exchanges: the lag text, the layout (0 table by
// lag, 1 table by variable, 2 graph) and, for a System, the residual kind
// code (4 ordinary, 0 Cholesky, 2 square root of the correlation, 1 of the
// covariance); the normality test's four flags under 1 to 4 (Cholesky,
// correlation, covariance, structural).
inline constexpr int32_t kLagsValue = 1, kLayoutValue = 2, kKindValue = 3;
// Controls.
inline constexpr int32_t kLags = 3501, kByLag = 3502, kByVariable = 3503, kGraph = 3504;
inline constexpr int32_t kOrdinary = 3511, kCholesky = 3512, kSqrtCorrelation = 3513, kSqrtCovariance = 3514;
inline constexpr int32_t kFactorCholesky = 3521, kFactorCorrelation = 3522, kFactorCovariance = 3523;
inline constexpr int32_t kFactorStructural = 3524;
}  // namespace mresdlg

// Registers the three dialogs.
void installMultivariateResidualDialogs();

}  // namespace tamrix
