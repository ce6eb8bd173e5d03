#pragma once
// The controls of the state-space object's Estimate ("SSPACE_ESTIMATE") and
// Forecast ("SSPACE_FORECAST") dialogs. The templates sit with the window
// (ui/); the engine fills the values, reads the answers and runs the
// estimation or the forecast.

#include <cstdint>

namespace tamrix {

namespace sspacedialog {
inline constexpr const char* kEstimateTemplate = "SSPACE_ESTIMATE";
inline constexpr int32_t kSample = 101;
// One radio group whose first button holds the checked index (0
// Marquardt, 1 BHHH).
inline constexpr int32_t kMarquardt = 102;
inline constexpr int32_t kBHHH = 103;
inline constexpr int32_t kMaxIterations = 104;
inline constexpr int32_t kConvergence = 105;
// Start values: 0 the coefficient vectors' (or @PARAM), 1 the estimates.
inline constexpr int32_t kStartFromVectors = 106;
inline constexpr int32_t kStartFromEstimates = 107;

inline constexpr const char* kForecastTemplate = "SSPACE_FORECAST";
// One radio group: 0 n-step, 1 one-step, 2 smoothed.
inline constexpr int32_t kNStep = 201;
inline constexpr int32_t kOneStep = 202;
inline constexpr int32_t kSmoothed = 203;
inline constexpr int32_t kForecastSample = 204;
inline constexpr int32_t kNames = 205;
inline constexpr int32_t kStandardErrors = 206;
// The initial states of an n-step forecast (I=): one radio group, 0 the
// filtered states, 1 the smoothed ones.
inline constexpr int32_t kInitialFiltered = 207;
inline constexpr int32_t kInitialSmoothed = 208;
// The standard errors' names (SE=), blank for name_SE.
inline constexpr int32_t kErrorNames = 209;

// The Wald test of the View menu asks for its restrictions here.
inline constexpr const char* kWaldTemplate = "SSPACE_WALD";
}  // namespace sspacedialog

}  // namespace tamrix
