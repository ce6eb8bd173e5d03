#pragma once
// The built-in functions of compiled expressions on texts and dates: the
// text, word-list and date helpers. Texts come from and go to the
// evaluating thread's string slots; the caller hands the arguments over in
// order (numbers and texts as the calling shape names them).

#include <cstdint>

#include "runtime/dates/date_pair.h"
#include "runtime/text/vstring.h"

namespace tamrix::rpn {

// The arguments of one call: numbers and texts by position (the position
// in the function's argument list; unused entries are empty).
struct TextCallArgs {
  double numbers[5] = {};
  const vstring* texts[5] = {};
  // The date of the current observation (DATEPART, STRDATE, ISPERIOD).
  DatePair obsDate{-1, -1};
  DatePair obsEndDate{-1, -1};
};

// Runs the text or date function. Returns true when the opcode is one;
// `number` receives a numeric result, `text` a text result (by the result
// letter of its calling shape).
bool textFunction(int32_t opcode, const TextCallArgs& args, double& number, vstring& text);

// Order of two texts by the user's collation: below, equal or above 0.
int32_t collateTexts(const vstring& a, const vstring& b);

// A date value (day + milliseconds / 86 400 000; NA for no date) and back.
double dateValue(DatePair date);
DatePair datePairOfValue(double value);

}  // namespace tamrix::rpn
