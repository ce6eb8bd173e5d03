#pragma once
// The controls of the likelihood object's Estimate dialog and the moves
// between its values and the estimation choices.

#include <cstdint>

namespace tamrix {

struct LoglEstimateChoices;
namespace ui {
class DialogValues;
}

namespace logldialog {
inline constexpr const char* kTemplate = "LOGL_ESTIMATE";
inline constexpr int32_t kSample = 101;
// One radio group whose first button holds the checked index (0
// Marquardt, 1 BHHH, 2 Newton-Raphson).
inline constexpr int32_t kMarquardt = 102;
inline constexpr int32_t kBHHH = 103;
inline constexpr int32_t kNewton = 104;
// One radio group: 0 central differences, 1 forward differences.
inline constexpr int32_t kCentral = 105;
inline constexpr int32_t kForward = 106;
inline constexpr int32_t kMaxIterations = 107;
inline constexpr int32_t kConvergence = 108;
}  // namespace logldialog

void loglChoicesToDialog(const LoglEstimateChoices& choices, ui::DialogValues& values);
[[nodiscard]] LoglEstimateChoices loglChoicesFromDialog(const ui::DialogValues& values);

}  // namespace tamrix
