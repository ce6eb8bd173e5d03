#pragma once
// The dialog of statistics by classification ("STAT_ByGroup"): its control
// ids and the exchange of the options with it.

#include <cstdint>

namespace tamrix {

struct ByStatOptions;

namespace bygroupdlg {
inline constexpr const char* kTemplate = "STAT_ByGroup";
inline constexpr int32_t kClassifiers = 1485;
inline constexpr int32_t kMean = 1486;
inline constexpr int32_t kSum = 1487;
inline constexpr int32_t kMedian = 1488;
inline constexpr int32_t kMaximum = 1490;
inline constexpr int32_t kMinimum = 1491;
inline constexpr int32_t kStdDev = 1492;
inline constexpr int32_t kKurtosis = 1493;
inline constexpr int32_t kSkewness = 1494;
inline constexpr int32_t kNACount = 1495;
inline constexpr int32_t kObservations = 1496;
inline constexpr int32_t kQuantile = 1497;
inline constexpr int32_t kProbability = 1498;
inline constexpr int32_t kKeepNA = 1523;
inline constexpr int32_t kDistinctCheck = 1524;
inline constexpr int32_t kMaxDistinct = 1525;
inline constexpr int32_t kAverageCheck = 1526;
inline constexpr int32_t kMinAverage = 1527;
inline constexpr int32_t kBinCount = 1528;
inline constexpr int32_t kTableLayout = 1529;
inline constexpr int32_t kListLayout = 1530;
inline constexpr int32_t kRowMargins = 1531;
inline constexpr int32_t kColumnMargins = 1532;
inline constexpr int32_t kTableMargins = 1533;
inline constexpr int32_t kSubMargins = 1534;
inline constexpr int32_t kSparseLabels = 1535;
inline constexpr int32_t kQuantileOptions = 159;
// The quantile method the Options button chooses, kept in the dialog's
// record under an id of no control.
inline constexpr int32_t kQuantileMethod = 1540;
inline constexpr int32_t kClassifierLimit = 2047;
inline constexpr int32_t kTextLimit = 15;
}  // namespace bygroupdlg

// Shows the dialog over the options, which it edits in place; false when
// it was not closed with OK.
[[nodiscard]] bool runByGroupDialog(ByStatOptions& options);

}  // namespace tamrix
