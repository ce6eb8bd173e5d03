#pragma once
// The dialogs of one-way and cross tabulation ("STAT_XTAB_ONEWAY",
// "STAT_XTAB_CROSS"): their control ids and the exchange of the options
// with them.

#include <cstdint>

namespace tamrix {

struct XTabOptions;

namespace xtabdlg {
inline constexpr const char* kOneWayTemplate = "STAT_XTAB_ONEWAY";
inline constexpr const char* kCrossTemplate = "STAT_XTAB_CROSS";
// Checks 1515 to 1524 hold the flags from count to the distinct-values
// check, 1526 the average-count check, 1529 to 1536 the flags from table
// layout to cumulative; 1525, 1527 and 1528 the three limit texts.
inline constexpr int32_t kCount = 1515;
inline constexpr int32_t kOverallPercent = 1516;
inline constexpr int32_t kTablePercent = 1517;
inline constexpr int32_t kRowPercent = 1518;
inline constexpr int32_t kColumnPercent = 1519;
inline constexpr int32_t kExpected = 1520;
inline constexpr int32_t kTableExpected = 1521;
inline constexpr int32_t kTests = 1522;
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
inline constexpr int32_t kCumulative = 1536;
inline constexpr int32_t kTextLimit = 15;
}  // namespace xtabdlg

// Shows the dialog of the template over the options, which it edits in
// place; false when it was not closed with OK.
[[nodiscard]] bool runXTabDialog(XTabOptions& options, const char* templateName);

}  // namespace tamrix
