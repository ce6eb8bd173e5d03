#pragma once
// The value of a text as a numeric expression, evaluated at the first
// observation of the active page. The expression compiler installs the
// evaluation that compiles the text; until one is installed a text is
// answered only when it is a number literal or "NA", read directly.

#include <cstdint>
#include <string_view>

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

// evaluateNumber's value, NA with the error cleared when the text does not
// evaluate (also an error pending before); NA for an empty text. The
// reading of many a holder's TextNumber.
double evaluateNumberQuietly(const vstring& text);

// The value of the text upper-cased outside quotes, as the command line
// reads an option's expression; NA, with the error cleared unless it is a
// break, when it does not evaluate.
double evaluateOptionNumber(const vstring& text);

// A number given as text (an option's value, a dialog's edit field),
// evaluated once: the text as it was set and the answer of its one reading.
// The reading is made when the value is first asked for after the text is
// set; the check, the use and the output line then all see that value.
// Setting the text, even to the words it holds, asks for a new reading.
// A value asked for while an error is pending is not kept: the reading
// answers then as it would (evaluateNumber answers NA) and the text is read
// when it is next asked for.
class TextNumber {
 public:
  // The holder's reading of its text: evaluateNumber with the holder's own
  // preparation of the text (trimming, upper-casing) and its own handling
  // of an evaluation that fails.
  using Reading = double (*)(const vstring& text);

  explicit TextNumber(Reading reading, const char* text = "") : reading_(reading), text_(text) {}

  TextNumber& operator=(const vstring& text);
  TextNumber& operator=(std::string_view text);
  TextNumber& operator=(const char* text) { return *this = std::string_view(text); }
  // Sets the text with the value a reading of it has just given (an option
  // reader that evaluates a word to accept it), which is then not read again.
  void setRead(std::string_view text, double value);

  [[nodiscard]] const vstring& text() const { return text_; }
  [[nodiscard]] std::string_view view() const { return text_.view(); }
  // The reading's answer, read at most once for the text as set.
  [[nodiscard]] double value() const;

 private:
  Reading reading_;
  vstring text_;
  mutable double value_ = 0.0;
  mutable bool read_ = false;
};

}  // namespace tamrix
