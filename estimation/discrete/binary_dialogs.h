#pragma once
// The dialogs of the binary views: the success cutoff of the prediction
// evaluation ("EQ_BinaryPredict") and the cell settings of the
// goodness-of-fit test ("EQ_BinaryChiSquare"), asked through the user
// interface port.

#include <cstdint>
#include <string>

#include "estimation/discrete/binary_gof_options.h"

namespace tamrix {

namespace binarydlg {
inline constexpr const char* kPredictTemplate = "EQ_BinaryPredict";
inline constexpr const char* kChiSquareTemplate = "EQ_BinaryChiSquare";
inline constexpr int32_t kCutoff = 645;
inline constexpr int32_t kCutoffChars = 16;
inline constexpr int32_t kByRisk = 646;
inline constexpr int32_t kBySeries = 647;
inline constexpr int32_t kSeries = 648;
inline constexpr int32_t kQuantiles = 649;
inline constexpr int32_t kGroups = 650;
inline constexpr int32_t kRandomizeTies = 651;
inline constexpr int32_t kDistinctValues = 652;
inline constexpr int32_t kMaxCells = 653;
}  // namespace binarydlg

// Asks for the cutoff until it is strictly between 0 and 1 (an invalid one
// is named in the status line); false when the user cancels.
[[nodiscard]] bool askPredictionCutoff(double& cutoff);
// Asks for the cell settings until they are valid; false when the user
// cancels. The settings change only on OK.
[[nodiscard]] bool askGoodnessOfFitOptions(BinaryGofOptions& options);

}  // namespace tamrix
