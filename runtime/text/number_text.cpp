/*
 * Reads numbers and times from text and writes them back as text. Reading goes through
 * leadingDecimal for plain decimals or scanNumberBySpec for display formats, and a missing value
 * is the text "NA" in both directions. Functions that answer a vstring reference place their text
 * in a string from nextTempString, mostly by way of temp(). The date and time functions first get
 * local fields from localTimeOf and then build the text from dateText and timeText.
 */
#include "runtime/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "runtime/dates/date_numbers.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"
#include "runtime/thread_state.h"

namespace tamrix {

namespace {

using textchars::asciiUpper;
using textchars::isAsciiDigit;
using textchars::isBlank;

// The longest decimal number at the start of the text, as the C runtime's
// atof reads it in the "C" locale (the text starts with a digit or a point).
double leadingDecimal(std::string_view text) {
  double value = 0;
  // from_chars ignores the locale, needs no terminating zero and stops at the first character that
  // does not fit, so trailing text does no harm.
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // from_chars leaves value unchanged when out of range, so the result is chosen by the sign of
  // the exponent: "1e999" gives infinity and "1e-999" gives 0.
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the range: infinity for large numbers, zero for tiny ones.
    const size_t e = text.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
    return tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return value;
}

vstring& temp(std::string_view text) { return nextTempString().assignView(text); }

// A local time; false when the C library has none for it.
bool localTimeOf(int64_t t, std::tm& out) {
  // Time 0 stands for the present moment, and the callers that format times inherit this.
  const std::time_t when = t == 0 ? std::time(nullptr) : static_cast<std::time_t>(t);
  return localtime_r(&when, &out) != nullptr;
}

void appendTwoDigits(std::string& out, int32_t n) {
  out += static_cast<char>('0' + (n / 10) % 10);
  out += static_cast<char>('0' + n % 10);
}

std::string dateText(const std::tm& tm, bool dayFirst) {
  std::string out;
  appendTwoDigits(out, dayFirst ? tm.tm_mday : tm.tm_mon + 1);
  out += '/';
  appendTwoDigits(out, dayFirst ? tm.tm_mon + 1 : tm.tm_mday);
  out += '/';
  // Only the last two digits of the year are written: tm_year 109 is 2009 and gives "09".
  appendTwoDigits(out, (tm.tm_year + 1900) % 100);
  return out;
}

std::string timeText(const std::tm& tm, bool withSeconds) {
  std::string out;
  appendTwoDigits(out, tm.tm_hour);
  out += ':';
  appendTwoDigits(out, tm.tm_min);
  if (withSeconds) {
    out += ':';
    appendTwoDigits(out, tm.tm_sec);
  }
  return out;
}

}  // namespace

// Accepts blanks, a "$", a sign and thousands commas before and within the number, and ignores
// what follows it: "$ -1,234.5x" is copied as "1234.5x" and gives -1234.5. Without a digit at the
// start, or straight after a leading point, the answer is NA.
double vstring::parseNumberLenient() const {
  const std::string_view text = view();
  size_t i = 0;
  auto skipBlanks = [&]() {
    while (i < text.size() && isBlank(text[i])) ++i;
  };
  skipBlanks();
  if (i < text.size() && text[i] == '$') ++i;
  skipBlanks();
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
    skipBlanks();
  }
  std::string copy;
  bool afterPoint = false;
  if (i < text.size() && text[i] == '.') {
    copy += '.';
    afterPoint = true;
    ++i;
  }
  if (i >= text.size() || !isAsciiDigit(text[i])) return NA;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',') {
      if (afterPoint) break;  // a comma after the point ends the number
      continue;               // thousands separators
    }
    // A second point is copied as well, and leadingDecimal stops there: "1.2.3" gives 1.2.
    if (c == '.') afterPoint = true;
    copy += c;
  }
  const double value = leadingDecimal(copy);
  return negative ? -value : value;
}

bool isNumericText(const char* text) {
  if (text == nullptr) return false;
  const char* p = text;
  while (isBlank(*p)) ++p;
  // "NA" has to be recognised before the scan, since below an NA value means that no number was
  // read. Only blanks may follow it.
  if (asciiUpper(p[0]) == 'N' && asciiUpper(p[1]) == 'A') {
    for (p += 2; *p != '\0'; ++p) {
      if (!isBlank(*p)) return false;
    }
    return true;
  }
  NumberSpec spec;
  spec.conversion = 'c';
  spec.width = kAnyPrecision;
  double value = NA;
  (void)scanNumberBySpec(spec, text, -1, nullptr, &value, nullptr);
  return !isNA(value);
}

bool vstring::isNumericText() const { return tamrix::isNumericText(text()); }

// One sign may follow the leading blanks, and after it nothing but digits: "+12" passes, while "12
// ", "1.5" and "-" do not.
bool vstring::isDigitString() const {
  const std::string_view text = view();
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i) {
    if (!isAsciiDigit(text[i])) return false;
  }
  return true;
}

// Skips everything before the first digit, signs and points included, and removes the number with
// what it skipped: "-10/09" gives 10 and leaves "/09". At most 79 digits are taken at once, and
// further ones stay in the text. Without any digit the answer is 0 and the text becomes empty.
double takeLeadingNumber(vstring& text) {
  const std::string_view view = text.view();
  size_t start = 0;
  while (start < view.size() && !isAsciiDigit(view[start])) ++start;
  size_t end = start;
  while (end < view.size() && isAsciiDigit(view[end]) && end - start < 79) ++end;
  const double value = end > start ? leadingDecimal(view.substr(start, end - start)) : 0.0;
  // The rest is copied first because view points into the very text that is about to be assigned.
  const std::string rest(view.substr(end));
  text.assignView(rest);
  return value;
}

// Takes five numbers in order, whatever separates them: "3/4/2009 10:15" gives 3, 4, 2009, 10 and
// 15, with the year third. Numbers that are absent count as 0.
int64_t parseTimeStamp(const char* text) {
  vstring rest(text == nullptr ? "" : text);
  double fields[5];
  for (double& field : fields) field = takeLeadingNumber(rest);
  // A year below 1900 counts from 1900 ("09" is 1909).
  const double year = fields[2] >= 1900 ? fields[2] : fields[2] + 1900;
  // A field can have up to 79 digits, and converting a double outside the int32 range is
  // undefined, hence the clamp before the cast.
  auto toInt = [](double x) { return static_cast<int32_t>(std::clamp(x, -1e6, 1e6)); };
  return cTimeFromLocalFields(toInt(year), toInt(fields[0]), toInt(fields[1]), toInt(fields[3]),
                              toInt(fields[4]), 1);
}

vstring& formatWithPrintf(double value, const char* format) {
  if (isNA(value)) return temp("NA");
  int64_t largest = 0;
  // The format must be checked before it reaches the formatter, which is given just one double. A
  // text that fails the check gives an empty answer.
  if (!isCNumberFormat(format, false, largest)) return temp("");
  // A width or precision no string can hold is refused before any of it is made.
  if (largest >= kStringTooLarge) {
    threadErrorSet(errorcode::kStringTooLarge);
    return temp("");
  }
  char small[128];
  const int32_t n = formatCNumber(small, sizeof small, format, value);
  std::string out;
  if (n >= kStringTooLarge) {
    threadErrorSet(errorcode::kStringTooLarge);
    return temp("");
  }
  // n is the full length even if the text did not fit. For 300 characters the value is formatted
  // again into 301 bytes, one of them for the terminating zero.
  if (n >= static_cast<int32_t>(sizeof small)) {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    (void)formatCNumber(big.data(), static_cast<int32_t>(big.size()), format, value);
    out.assign(big.data(), static_cast<size_t>(n));
  } else if (n > 0) {
    out.assign(small, static_cast<size_t>(n));
  }
  return temp(out);
}

vstring& formatFixed(double value, int32_t decimals) {
  // The number of decimals is coded as tenths above 10, so 3 becomes 10.3. The cap at 9 keeps the
  // code below 11: 12 decimals give 10.9. Negative values are passed on as they are.
  const float code = decimals >= 0 ? 10.0f + static_cast<float>(std::min(decimals, 9)) / 10.0f
                                   : static_cast<float>(decimals);
  std::string_view text(formatNumber(value, code, 0));
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return temp(text);
}

namespace {

// The value by a format text into `buffer`; false (error 1082 raised) when
// the text is no number format.
bool formatByDisplayText(double value, const char* format, char* buffer, int32_t capacity, int32_t& length) {
  length = 0;
  if (format == nullptr) format = "g.10";
  NumberSpec spec;
  spec.fromText(format);
  if (spec.conversion == 0) {
    threadErrorSetWithTexts(errorcode::kBadNumberFormat, vstring(), vstring(format));
    return false;
  }
  int32_t written = 0;
  const int32_t status = formatNumberBySpec(value, spec, buffer, capacity, nullptr, &written);
  // Any other status leaves length at 0, so the callers, which go by the length and ignore the
  // result, answer an empty text.
  if (status != kFormatDone && status != kFormatNoFit && status != kFormatFewerDigits) return true;
  length = written;
  return true;
}

}  // namespace

vstring& formatWithDisplayFormat(double value, const char* format) {
  if (isNA(value)) return temp("NA");
  char buffer[80];
  int32_t length = 0;
  (void)formatByDisplayText(value, format, buffer, 79, length);
  return temp(std::string_view(buffer, static_cast<size_t>(length)));
}

vstring& formatWithDisplayFormatLong(double value, const char* format) {
  if (isNA(value)) return temp("NA");
  // The thread's scratch text and its capacity take the place of the 79 characters
  // formatWithDisplayFormat allows; without a scratch text the answer is empty.
  char* scratch = threadScratchText();
  if (scratch == nullptr) return temp("");
  int32_t length = 0;
  (void)formatByDisplayText(value, format, scratch, threadBlock().scratchTextCapacity, length);
  return temp(std::string_view(scratch, static_cast<size_t>(length)));
}

// Answers a string of its own, which later use of the temporary strings cannot change.
std::string g12Text(double value) { return std::string(formatWithDisplayFormat(value, "g.12").view()); }

double readWithDisplayFormat(const char* text, const char* format) {
  NumberSpec spec;
  spec.fromText(format == nullptr ? "" : format);
  // The format is checked before the text, so a bad format raises its error even when text is
  // null.
  if (spec.conversion == 0) {
    threadErrorSetWithTexts(errorcode::kBadNumberFormat, vstring(), vstring(format == nullptr ? "" : format));
    return NA;
  }
  if (text == nullptr) return NA;
  // Width and precision shape what is written; any number of digits reads.
  spec.width = 0;
  spec.precision = kAnyPrecision;
  double value = NA;
  const int32_t status = scanNumberBySpec(spec, text, -1, nullptr, &value, nullptr);
  return status == kScanNumber ? value : NA;
}

// Pads with zeros up to width but never cuts: 7 at width 3 gives "007" and 1234 gives "1234".
// Negative numbers are not padded, so -7 stays "-7".
vstring& formatDigits(int64_t value, int32_t width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  std::string text(digits, end);
  if (value >= 0 && static_cast<int32_t>(text.size()) < width)
    text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return temp(text);
}

vstring& repeatChar(char c, int32_t n) {
  if (n <= 0) return temp("");
  // A count that is too large is cut to the longest permitted length without raising an error.
  return temp(std::string(static_cast<size_t>(std::min(n, kStringTooLarge - 1)), c));
}

vstring& spaces(int32_t n) { return repeatChar(' ', n); }

vstring& formatPointer(const void* pointer) {
  if (pointer == nullptr) return temp("(nil)");
  char text[24] = {'0', 'x'};
  const auto end = std::to_chars(text + 2, text + sizeof text, reinterpret_cast<uintptr_t>(pointer), 16).ptr;
  return temp(std::string_view(text, static_cast<size_t>(end - text)));
}

// Squares the base once per binary digit of n and multiplies in the powers whose digit is 1: for n
// = 5, binary 101, the result is x times x^4. A power of 0 gives 1 for every x, and a negative
// power takes the reciprocal at the end, so 2 to the -3 is 1/8.
double integerPower(double x, int32_t n) {
  long double base = x;
  long double result = 1;
  // Widened before the sign is changed, because the smallest int32 has no positive counterpart in
  // 32 bits.
  uint64_t k = n < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(n)) : static_cast<uint64_t>(n);
  while (k != 0) {
    if (k & 1) result *= base;
    base *= base;
    k >>= 1;
  }
  return static_cast<double>(n < 0 ? 1 / result : result);
}

vstring& formatDateShort(int64_t t) {
  std::tm tm{};
  if (!localTimeOf(t, tm)) return temp("");
  return temp(dateText(tm, globalSettings().dayFirstDates != 0));
}

vstring& formatTimeShort(int64_t t) {
  std::tm tm{};
  if (!localTimeOf(t, tm)) return temp("");
  return temp(timeText(tm, false));
}

vstring& formatTimeLong(int64_t t) {
  std::tm tm{};
  if (!localTimeOf(t, tm)) return temp("");
  return temp(timeText(tm, true));
}

vstring& formatDateTimeStamp(int64_t t) {
  std::tm tm{};
  if (!localTimeOf(t, tm)) return temp("");
  return temp("Date: " + dateText(tm, globalSettings().dayFirstDates != 0) +
              "   Time: " + timeText(tm, false));
}

vstring& formatLastUpdated(const int64_t* t) {
  std::tm tm{};
  // A null pointer is passed on as 0, so it gives the present time; "unknown" appears only when
  // the conversion to local time fails.
  if (!localTimeOf(t == nullptr ? 0 : *t, tm)) return temp("Last updated: unknown");
  // The month comes first here whatever the dayFirstDates setting says, unlike in formatDateShort
  // and formatDateTimeStamp.
  return temp("Last updated: " + dateText(tm, false) + " - " + timeText(tm, false));
}

// A pair counts as unset only if both signs are there: day -1 with ms -1 is unset, while day -1
// with ms 0 is a value.
bool isDateValueSet(DatePair value) { return !(value.day < 0 && value.ms == -1); }

}  // namespace tamrix
