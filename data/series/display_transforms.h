#pragma once
// The display transforms of series in spreadsheets and graphs: levels,
// differences, percent changes, logs and value-map labels, computed on the
// fly from the stored levels (series::transformedValue), and the texts that
// name them.
//
// Codes: 0 level, 1 differenced, 2 year differenced, 3 % change, 4 % change
// at an annual rate, 5 year % change, 6 log, 7 log differenced, 8 the value
// map's labels. Year transforms lag by the page's periods per year.

#include <cstdint>

namespace tamrix {

class vstring;

namespace transform {
inline constexpr int32_t kLevel = 0;
inline constexpr int32_t kDifference = 1;
inline constexpr int32_t kYearDifference = 2;
inline constexpr int32_t kPercentChange = 3;
inline constexpr int32_t kPercentChangeAnnualRate = 4;
inline constexpr int32_t kYearPercentChange = 5;
inline constexpr int32_t kLog = 6;
inline constexpr int32_t kLogDifference = 7;
inline constexpr int32_t kValueMap = 8;
}  // namespace transform

// The name of a code ("Level" ... "Log Differenced"); empty for 8 and above.
const char* transformName(int32_t code);
// The title suffix of a transform kept as a flag bit: 4 " (% ch.)", 8
// " (year % ch.)", 16 " (% ch. a.r.)", 64 " (dif)", 128 " (year dif)"; empty
// otherwise.
const char* transformFlagLabel(int32_t flag);
// The expression of a transformed text: the text itself for 0 (and 8),
// otherwise the code's prefix ("D(", "@PC(", "@PCA(", "@PCY(", "LOG(",
// "DLOG("), the text and ")"; code 2 closes with ",0,4)", ",0,12)" or ",0,2)"
// on quarterly, monthly and semi-annual pages. The active page's frequency.
vstring transformExpressionText(int32_t code, const vstring& text);
// The value in the number format "g.12"; "NA" for NA.
vstring formatNumberG12(double value);

}  // namespace tamrix
