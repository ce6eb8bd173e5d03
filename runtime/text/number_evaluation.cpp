/*
 * Turns texts into numbers through one replaceable evaluator, which all callers share.
 * evaluateNumber trims the text and hands it on, and the integer, quiet and option forms build on
 * it and differ in how they treat errors and ranges. Failures show as NA or 0 together with the
 * pending thread error, so the order in which that error is checked and cleared matters.
 * TextNumber keeps the result of one reading beside its text.
 */
#include "runtime/text/number_evaluation.h"

#include <cctype>
#include <cmath>
#include <string_view>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_edit.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

double readNumberLiteral(const vstring& text) {
  if (!text.isNumericText()) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), text);
    return NA;
  }
  return text.equalsIgnoreCase("NA") ? NA : text.toDouble();
}

// Null selects readNumberLiteral; the choice is made at each evaluation, so a newly installed
// evaluator takes effect at once.
NumberTextEvaluator installedEvaluator = nullptr;

}  // namespace

NumberTextEvaluator installNumberTextEvaluator(NumberTextEvaluator evaluator) {
  const NumberTextEvaluator previous = installedEvaluator;
  installedEvaluator = evaluator;
  return previous;
}

double evaluateNumber(const vstring& text) {
  if (threadErrorPending()) return NA;
  const vstring trimmed(trimmedCopy(text));
  if (trimmed.isEmpty()) return NA;
  return (installedEvaluator != nullptr ? installedEvaluator : readNumberLiteral)(trimmed);
}

// The answer tells whether the text has the form of an integer, not whether it fits: "99999999999"
// gives true with the error raised and value 0. For "1.5", "12 3" or a lone sign it is false and
// value is left untouched.
bool readIntegerLiteral(const vstring& text, int32_t& value) {
  const std::string_view all = text.view();
  size_t p = 0;
  while (p < all.size() && (all[p] == ' ' || all[p] == '\t')) ++p;
  size_t q = p;
  const bool negative = q < all.size() && all[q] == '-';
  if (q < all.size() && (all[q] == '-' || all[q] == '+')) ++q;
  size_t digitsEnd = q;
  while (digitsEnd < all.size() && std::isdigit(static_cast<unsigned char>(all[digitsEnd])) != 0) ++digitsEnd;
  size_t rest = digitsEnd;
  while (rest < all.size() && (all[rest] == ' ' || all[rest] == '\t')) ++rest;
  if (digitsEnd == q || rest != all.size()) return false;
  value = 0;
  int64_t magnitude = 0;
  for (size_t i = q; i < digitsEnd; ++i) {
    magnitude = magnitude * 10 + (all[i] - '0');
    // Stopping here keeps a long row of digits from overflowing 64 bits. One more than INT32_MAX
    // is let through because the sign is not applied yet: "-2147483648" is valid, while
    // "2147483648" fails the test after the loop.
    if (magnitude > int64_t{INT32_MAX} + 1) {
      threadErrorSet(errorcode::kOverflowOrIllegalCall);
      return true;
    }
  }
  if (negative) magnitude = -magnitude;
  if (magnitude > INT32_MAX || magnitude < INT32_MIN) {
    threadErrorSet(errorcode::kOverflowOrIllegalCall);
    return true;
  }
  value = static_cast<int32_t>(magnitude);
  return true;
}

int32_t integerOfValue(double value) {
  if (isNA(value)) return 0;
  // The range is tested before the floor, so 2147483647.5 is refused although its floor would fit.
  // Within the range -1.5 gives -2, where a bare cast would give -1.
  if (value < -2147483648.0 || value > 2147483647.0) {
    threadErrorSet(errorcode::kOverflowOrIllegalCall);
    return 0;
  }
  return static_cast<int32_t>(std::floor(value));
}

int32_t evaluateInteger(const vstring& text) {
  if (threadErrorPending() || trimmedCopy(text).isEmpty()) return 0;
  int32_t value = 0;
  // Literals are settled here without the evaluator, so their value never passes through a double.
  if (readIntegerLiteral(text, value)) return value;
  return integerOfValue(evaluateNumber(text));
}

double evaluateNumberQuietly(const vstring& text) {
  const double v = evaluateNumber(text);
  if (threadErrorPending()) {
    threadErrorClear();
    return NA;
  }
  return v;
}

double evaluateOptionNumber(const vstring& text) {
  vstring upper(text);
  upper.upperCaseOutsideQuotes();
  const double v = evaluateNumber(upper);
  if (threadErrorPending()) {
    clearThreadErrorUnlessBreak();
    return NA;
  }
  return v;
}

TextNumber& TextNumber::operator=(const vstring& text) {
  text_ = text;
  read_ = false;
  return *this;
}

TextNumber& TextNumber::operator=(std::string_view text) {
  text_.assignView(text);
  read_ = false;
  return *this;
}

void TextNumber::setRead(std::string_view text, double value) {
  text_.assignView(text);
  value_ = value;
  read_ = true;
}

double TextNumber::value() const {
  if (read_) return value_;
  // Noted before the reading, which may itself raise or clear the error. A reading that fails with
  // no earlier error is kept like any other, so the failing evaluation is not run again for the
  // same text.
  const bool errorBefore = threadErrorPending();
  const double value = reading_(text_);
  if (!errorBefore) {
    value_ = value;
    read_ = true;
  }
  return value;
}

}  // namespace tamrix

