#pragma once
// The scan a formula text goes through before an equation compiles it: the
// command scanner's replacements, and which of the functions whose values
// depend on the page's calendar the formula uses.

#include <cstdint>
#include <string>

namespace tamrix {

// Bits of the calendar-dependent functions a formula uses.
namespace exprfunction {
inline constexpr uint32_t kTrend = 1;        // @TREND, @TRENDC
inline constexpr uint32_t kSeasonal = 2;     // @SEAS, @QUARTER, @MONTH ...
inline constexpr uint32_t kObservation = 4;  // @OBSNUM, @OBSID, @OBSRANGE
inline constexpr uint32_t kDate = 8;         // @DATE, @YEAR, @DAY ...
}  // namespace exprfunction

// Makes the replacements of braces and, while a program runs, of program
// variables (replaceInExpressionText) in a copy of the text, and sets in
// `uses` (when given) the bits of the functions above that the result calls
// outside double quotes. True with the result in `rewritten` when it differs
// from the text, so that the equation evaluates the rewritten form; false
// with `rewritten` untouched when the text stands as written or on error
// (the replacements' errors stay pending).
bool scanExpressionFunctions(const std::string& text, std::string& rewritten, uint32_t* uses = nullptr);

// The functions above that the text calls outside double quotes, each once
// in the order of first use, as "@TREND @MONTH"; empty when it calls none.
std::string expressionFunctionList(const std::string& text);

}  // namespace tamrix
