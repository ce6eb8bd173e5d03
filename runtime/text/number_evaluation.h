#pragma once
// The value of a text as a numeric expression, evaluated at the first
// observation of the active page. The expression compiler installs the
// evaluation that compiles the text; until one is installed a text is
// answered only when it is a number literal or "NA", read directly.

#include <cstdint>

#include "runtime/text/vstring.h"

namespace tamrix {

// Evaluates a non-empty text; NA with the error pending when it fails.
using NumberTextEvaluator = double (*)(const vstring& text);

// Installs an evaluation (null: the built-in reading) and answers the one it
// replaces.
NumberTextEvaluator installNumberTextEvaluator(NumberTextEvaluator evaluator);

// NA for an empty text (blanks only); otherwise the installed evaluation's
// answer. The built-in reading answers any other text with error 500 and NA.
double evaluateNumber(const vstring& text);

// The integer a text stands for: blanks, an optional sign and digits (and
// blanks) are read directly, with error 65 outside 32 bits. False, with
// nothing read, for any other text.
[[nodiscard]] bool readIntegerLiteral(const vstring& text, int32_t& value);
// An evaluated value as an integer: floored; 0 for NA, and 0 with error 65
// outside the 32-bit range.
int32_t integerOfValue(double value);
// 0 for an empty text or while an error is pending; a literal as
// readIntegerLiteral reads it; otherwise evaluateNumber's value by integerOfValue.
int32_t evaluateInteger(const vstring& text);

}  // namespace tamrix
