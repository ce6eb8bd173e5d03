#pragma once
// The value of a text as a numeric expression, evaluated at the first
// observation of the active page. The expression compiler installs the
// evaluation that compiles the text; until one is installed a text is
// answered only when it is a number literal or "NA", read directly.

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

}  // namespace tamrix
