/*
 * Reads numbers out of text: by a number specification, as 32-bit integers in a base, as
 * fractions, and in the C library's notation. The specification reader may finish early through
 * the plain decimal scan; otherwise it takes sign and "$", hands the digits to the decimal, base
 * or fraction reader, then checks the closing parenthesis and what is left. Decimal digits are
 * gathered exactly and rounded to a double once, after the exponent changes are in. A cursor's
 * position serves as the count of characters used.
 */
#include "runtime/number_scan.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "runtime/c_number_locale.h"
#include "runtime/missing_value.h"
#include "runtime/plain_decimal.h"
#include "runtime/text_chars.h"
#include "runtime/text_cursor.h"

namespace tamrix {

namespace {

using textchars::asciiLower;
using textchars::isAsciiDigit;
using textcursor::Cursor;
using textcursor::cursorOver;

// Value of a digit character in `base`, or -1.
int32_t digitValue(char c, int32_t base) {
  int32_t v = -1;
  if (c >= '0' && c <= '9') {
    v = c - '0';
  } else if (c >= 'A' && c <= 'Z') {
    v = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'z') {
    v = c - 'a' + 10;
  }
  return (v >= 0 && v < base) ? v : -1;
}

// The significant digits and decimal exponent of a decimal number as it is
// read: value = digits x 10^exponent. A double halfway between two others
// has at most 767 significant digits, so keeping 800 and marking any nonzero
// digit beyond them rounds every text correctly. The first 19 digits are
// also kept as an integer: a number of at most 2^53 with an exponent of at
// most 22 either way is one exact integer times or over one exact power of
// ten, whose single rounding is the correct one (Clinger's fast path).
struct DecimalDigits {
  static constexpr int32_t kKept = 800;
  static constexpr int32_t kIntegerDigits = 19;
  char digits[kKept + 1];  // the first `count` are set
  int32_t count = 0;
  // Set once a nonzero digit falls beyond the kept ones; value() then appends a 1, which keeps the
  // text just above a halfway point.
  bool droppedNonZero = false;
  int64_t exponent = 0;
  uint64_t leading = 0;  // the first min(count, 19) digits

  // Callers check count < kKept first. Nineteen nines still fit in 64 bits, so leading cannot
  // overflow.
  void keep(int32_t d) {
    if (count < kIntegerDigits) leading = leading * 10 + static_cast<uint64_t>(d);
    digits[count++] = static_cast<char>('0' + d);
  }
  // Leading zeros are skipped, so count stays 0 until the first nonzero digit. A whole digit
  // beyond the kept ones still scales the number by ten, hence the exponent step.
  void addWholeDigit(int32_t d) {
    if (count == 0 && d == 0) return;
    if (count < kKept) {
      keep(d);
    } else {
      droppedNonZero = droppedNonZero || d != 0;
      ++exponent;
    }
  }
  // "0.05" drops the whole 0, lowers the exponent to -1 for the first fraction zero, then keeps
  // the 5 and ends as 5 x 10^-2. Digits past the kept ones leave the exponent alone, since they
  // lie below the last kept place.
  void addFractionDigit(int32_t d) {
    if (count == 0 && d == 0) {
      --exponent;
      return;
    }
    if (count < kKept) {
      keep(d);
      --exponent;
    } else {
      droppedNonZero = droppedNonZero || d != 0;
    }
  }
  // Correctly rounded; beyond the double range an infinity with ERANGE set.
  double value() const {
    if (count == 0) return 0.0;
    static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // "12.5" has leading 125 and exponent -1, giving 125 / 10. The count test matters because
    // leading lacks the digits after the nineteenth.
    if (count <= kIntegerDigits && leading <= (uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
      const auto m = static_cast<double>(leading);
      return exponent >= 0 ? m * kPowers[exponent] : m / kPowers[-exponent];
    }
    char text[kKept + 32];
    std::memcpy(text, digits, static_cast<size_t>(count));
    char* p = text + count;
    int64_t e = exponent;
    if (droppedNonZero) {
      *p++ = '1';
      --e;
    }
    *p++ = 'e';
    // At most 801 digits stand before the exponent, so a clamped one is still far out of range and
    // the result does not change.
    e = std::clamp<int64_t>(e, -100000, 100000);
    p = std::to_chars(p, text + sizeof text, e).ptr;
    double v = 0;
    // from_chars ignores the locale and leaves v untouched when the result is out of range, so the
    // branch below has to set it.
    const auto result = std::from_chars(text, p, v);
    if (result.ec == std::errc::result_out_of_range) {
      errno = ERANGE;
      // Out of range above or below, by where the leading digit stands.
      v = count + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return v;
  }
};

// A run of digits after a group separator: true when exactly three digits
// follow and no further digit.
bool isThreeDigitGroup(const Cursor& c, int32_t from) {
  return isAsciiDigit(c.at(from)) && isAsciiDigit(c.at(from + 1)) && isAsciiDigit(c.at(from + 2)) &&
         !isAsciiDigit(c.at(from + 3));
}

// Reads the digits of a decimal number (steps 3 and 4). Returns false when
// the text holds no number or a wrong group.
bool readDecimal(Cursor& c, int32_t flags, bool allowPoint, bool allowExponent, DecimalDigits& number,
                 int32_t& status, bool& sawExponent) {
  const bool comma = (flags & numflag::kDecimalComma) != 0;
  const char point = comma ? ',' : '.';
  const char group = comma ? '.' : ',';
  const bool grouping = (flags & numflag::kThousands) != 0;
  const bool blankIsZero = (flags & numflag::kBlankIsZero) != 0;
  bool sawDigit = false;
  bool inWhole = true;
  bool sawGroup = false;
  int32_t groupDigits = 0;
  int32_t wholeDigits = 0;
  // Under kBlankIsZero "1 2" reads as 102 and "12 .5" as 120.5, while blanks after the last digit
  // end the number.
  auto blankCountsAsZero = [&]() {
    // Only a blank inside the digits: more digits follow the blanks.
    if (!blankIsZero || !sawDigit) return false;
    int32_t k = c.pos;
    while (c.at(k) == ' ') ++k;
    return isAsciiDigit(c.at(k)) || c.at(k) == point;
  };
  for (;;) {
    const char ch = c.peek();
    if (isAsciiDigit(ch) || (ch == ' ' && blankCountsAsZero())) {
      const int32_t d = isAsciiDigit(ch) ? ch - '0' : 0;
      if (inWhole) {
        number.addWholeDigit(d);
        ++groupDigits;
        if (d != 0 || number.count > 0) ++wholeDigits;
      } else {
        number.addFractionDigit(d);
      }
      sawDigit = true;
      ++c.pos;
    } else if (allowPoint && inWhole && ch == point) {
      if (sawGroup && groupDigits != 3) return false;
      inWhole = false;
      ++c.pos;
    } else if (grouping && inWhole && ch == group && sawDigit) {
      if (!isAsciiDigit(c.at(c.pos + 1))) break;  // a separator after the number
      // The first group may have up to three digits, later ones exactly three: "1,234,567" passes,
      // "1234,567" fails.
      if (sawGroup ? groupDigits != 3 : groupDigits > 3) return false;
      if (!isThreeDigitGroup(c, c.pos + 1)) return false;
      sawGroup = true;
      groupDigits = 0;
      ++c.pos;
    } else {
      break;
    }
  }
  if (!sawDigit) return false;
  // Missing separators do not stop the reading: "1234" keeps its value but reports
  // kScanNotAllowed. "0123" passes, as leading zeros are not in wholeDigits.
  if (grouping && !sawGroup && wholeDigits > 3) status = std::max(status, kScanNotAllowed);
  sawExponent = false;
  const char e = asciiLower(c.peek());
  if (allowExponent && (e == 'e' || e == 'd')) {
    // k runs ahead and c.pos follows once an exponent digit is found, so "12e" and "12e+" read as
    // 12 with the letter left unread.
    int32_t k = c.pos + 1;
    bool negativeExponent = false;
    if (c.at(k) == '+' || c.at(k) == '-') negativeExponent = c.at(k++) == '-';
    if (isAsciiDigit(c.at(k))) {
      // By value: leading zeros count for nothing, and any exponent beyond
      // the double range stays beyond it.
      int64_t value = 0;
      while (isAsciiDigit(c.at(k))) {
        value = std::min<int64_t>(value * 10 + (c.at(k) - '0'), 1000000);
        ++k;
      }
      // Added to the shift left by the fraction digits: "1.5e3" has digits 15 and exponent -1 + 3
      // = 2, so 1500.
      number.exponent += negativeExponent ? -value : value;
      c.pos = k;
      sawExponent = true;
    }
  }
  return true;
}

}  // namespace

bool scanPlainDecimal(const char* text, int32_t length, bool toEnd, double& value, int32_t& end) {
  return plaindecimal::scanPlain<false>(text, length, toEnd, value, end);
}

bool scanPaddedPlainDecimal(const char* text, int32_t length, bool toEnd, double& value, int32_t& end) {
  return plaindecimal::scanPadded(text, length, toEnd, value, end);
}

int32_t scanNumberBySpec(const NumberSpec& spec, const char* text, int32_t length, int32_t* used,
                         double* value, int32_t* error) {
  // With used null the whole text must be the number, trailing blanks aside; otherwise reading
  // stops where the number ends and used gets the count.
  Cursor c = cursorOver(text, length);
  const int32_t flags = spec.flags & 0xFFFF;
  const char conv = asciiLower(spec.conversion);
  // e, p and s have rules of their own and skip this shortcut. When it declines, c has not moved
  // and the full reading below starts afresh.
  if (flags == 0 && (conv == 'g' || conv == 'f' || conv == 'z')) {
    double plain = 0;
    int32_t end = 0;
    if (scanPlainDecimal(c.text, c.length, used == nullptr, plain, end)) {
      if (used != nullptr) *used = end;
      if (value != nullptr) *value = plain;
      if (error != nullptr) *error = 0;
      return kScanNumber;
    }
  }
  double result = NA;
  int32_t status = kScanNumber;
  // The exits from here on go through this. kScanNotAllowed still delivers the value with error 0;
  // no number and an unknown conversion give NA and error 1.
  auto finish = [&](int32_t s) {
    if (s == kScanNoNumber || s == kScanUnknownConversion) {
      result = NA;
      if (s == kScanNoNumber) c.pos = 0;
    }
    if (used != nullptr) *used = (s == kScanUnknownConversion) ? 0 : c.pos;
    if (value != nullptr) *value = result;
    if (error != nullptr) *error = (s == kScanNoNumber || s == kScanUnknownConversion) ? 1 : 0;
    return s;
  };

  int32_t base = 0;
  bool decimal = false;
  switch (conv) {
    case 'b': base = 2; break;
    case 'h': base = 16; break;
    // Goes through the decimal reader with point and exponent turned off, so it shares the
    // grouping and blank rules.
    case 'i': base = 10; break;
    case 'o': base = 8; break;
    case 'r': break;
    case 'e':
    case 'f':
    case 'g':
    case 'z':  // read like g
    case 'c':
    case 's':
    case 'p': decimal = true; break;
    default: return finish(kScanUnknownConversion);
  }

  // Step 2: blanks, sign, "$".
  c.skipBlanks();
  bool negative = false;
  bool parenthesis = false;
  if (c.peek() == '+') {
    ++c.pos;
  } else if (c.peek() == '-') {
    negative = true;
    ++c.pos;
    if (flags & numflag::kParentheses) status = kScanNotAllowed;
  } else if (c.peek() == '(') {
    negative = true;
    parenthesis = true;
    ++c.pos;
    if (!(flags & numflag::kParentheses)) status = kScanNotAllowed;
  }
  if (c.peek() == '$') {
    ++c.pos;
    if (!(flags & numflag::kDollar)) status = kScanNotAllowed;
  }

  if (conv == 'r') {
    int32_t read = 0;
    const double v = scanFraction(c.text + c.pos, c.length - c.pos, &read);
    if (read == 0 || isNA(v)) return finish(kScanNoNumber);
    c.pos += read;
    result = v;
  } else if (decimal || base == 10) {
    DecimalDigits number;
    bool sawExponent = false;
    const int32_t digitsFrom = c.pos;
    if (!readDecimal(c, flags, decimal, decimal, number, status, sawExponent)) {
      return finish(kScanNoNumber);
    }
    // e insists on a written exponent: "12" is no number here, "12e0" is.
    if (conv == 'e' && !sawExponent) return finish(kScanNoNumber);
    bool percent = false;
    if (conv == 'p' && c.peek() == '%') {
      ++c.pos;
      percent = true;
      // Dividing by 100 through the exponent avoids a second rounding: "12.5%" goes from 125 x
      // 10^-1 to 125 x 10^-3, which is 0.125.
      number.exponent -= 2;
      if (!(flags & numflag::kPercentSign)) status = std::max(status, kScanNotAllowed);
    }
    // Implied decimals, as in fixed-column data: a written point overrides them.
    const char point = (flags & numflag::kDecimalComma) != 0 ? ',' : '.';
    const bool sawPoint = std::memchr(c.text + digitsFrom, point, static_cast<size_t>(c.pos - digitsFrom)) != nullptr;
    // With precision 2, "1234" becomes 12.34 while "12.34" stays as written.
    if (conv == 's' && !percent && !sawPoint) number.exponent -= std::clamp(spec.precision, 0, 1000);
    result = number.value();
  } else {
    double v = 0;
    bool sawDigit = false;
    for (;;) {
      const int32_t d = digitValue(c.peek(), base);
      if (d < 0) break;
      // A double cannot wrap on long input; past 2^53 it rounds. "ff" in base 16 gives 15 * 16 +
      // 15 = 255.
      v = v * base + d;
      sawDigit = true;
      ++c.pos;
    }
    if (!sawDigit) return finish(kScanNoNumber);
    result = v;
  }

  if (parenthesis) {
    if (c.peek() == ')') {
      ++c.pos;
    } else {
      status = std::max(status, kScanNotAllowed);
    }
  }
  if (negative) result = -result;
  // A caller that gets no count could not notice leftover text, so here it makes the whole reading
  // fail.
  if (used == nullptr && !c.onlyBlanksLeft()) return finish(kScanNoNumber);
  return finish(status);
}

// Returns the characters read, 0 for no number or a wrong group, and -1 above 0xFFFFFFFF; value
// stays 0 in the failing cases. A sign is not accepted.
int32_t scanUnsigned(uint32_t& value, const char* text, int32_t length, int32_t base, int32_t flags) {
  value = 0;
  Cursor c = cursorOver(text, length);
  if (base < 2 || base > 36) return 0;
  c.skipBlanks();
  if ((flags & numflag::kDollar) && c.peek() == '$') ++c.pos;
  bool sawDigit = false;
  // Leading zeros stay out of groupDigits, so "0001,234" has a first group of one digit. sawDigit
  // makes a lone "0" a number.
  while (c.peek() == '0') {
    ++c.pos;
    sawDigit = true;
  }
  uint64_t v = 0;
  int32_t groupDigits = 0;
  bool sawGroup = false;
  for (;;) {
    const char ch = c.peek();
    const int32_t d = digitValue(ch, base);
    if (d >= 0) {
      v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
      // Checked after each digit, so v fits 32 bits before the next multiplication and the 64-bit
      // product cannot wrap.
      if (v > 0xFFFFFFFFull) return -1;
      sawDigit = true;
      ++groupDigits;
      ++c.pos;
    } else if ((flags & numflag::kThousands) && ch == ',' && sawDigit &&
               digitValue(c.at(c.pos + 1), base) >= 0) {
      if (sawGroup ? groupDigits != 3 : groupDigits > 3) return 0;
      sawGroup = true;
      groupDigits = 0;
      ++c.pos;
    } else {
      break;
    }
  }
  if (!sawDigit) return 0;
  // No separator follows the last group to check its length, so "1,23" is refused here.
  if (sawGroup && groupDigits != 3) return 0;
  value = static_cast<uint32_t>(v);
  return c.pos;
}

// Unlike scanUnsigned, a number out of range is limited to the nearest int32_t and still counts as
// read. A return of 0 leaves value at 0.
int32_t scanInteger(int32_t& value, const char* text, int32_t length, int32_t base, int32_t flags) {
  value = 0;
  Cursor c = cursorOver(text, length);
  if (base < 2 || base > 36) return 0;
  c.skipBlanks();
  bool negative = false;
  bool parenthesis = false;
  if (c.peek() == '+' || c.peek() == '-') {
    negative = c.peek() == '-';
    ++c.pos;
  } else if ((flags & numflag::kParentheses) && c.peek() == '(') {
    negative = true;
    parenthesis = true;
    ++c.pos;
  }
  int64_t v = 0;
  bool sawDigit = false;
  for (;;) {
    const int32_t d = digitValue(c.peek(), base);
    if (d < 0) break;
    // Digits past this bound are consumed but not added, and v is by then large enough to clamp:
    // "99999999999" gives 2147483647.
    if (v <= 0x100000000ll) v = v * base + d;  // saturates below
    sawDigit = true;
    ++c.pos;
  }
  if (!sawDigit) return 0;
  if (parenthesis) {
    if (c.peek() != ')') return 0;
    ++c.pos;
  }
  if (negative) v = -v;
  value = static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  return c.pos;
}

// Accepts "5", "3/4" and "1 3/4". NA with a count of 0 means there was no number or a zero
// denominator.
double scanFraction(const char* text, int32_t length, int32_t* used) {
  Cursor c = cursorOver(text, length);
  auto fail = [&]() {
    if (used != nullptr) *used = 0;
    return NA;
  };
  // A run of decimal digits as a double; false when there is none.
  auto readWhole = [&](double& v) {
    if (!isAsciiDigit(c.peek())) return false;
    v = 0;
    while (isAsciiDigit(c.peek())) v = v * 10 + (c.text[c.pos++] - '0');
    return true;
  };
  c.skipBlanks();
  bool negative = false;
  if (c.peek() == '+' || c.peek() == '-') negative = c.text[c.pos++] == '-';
  double first = 0;
  if (!readWhole(first)) return fail();
  double result = first;
  // The place to return to when no fraction follows: "2 3" gives 2 with one character used.
  const int32_t afterFirst = c.pos;
  c.skipBlanks();
  if (c.peek() == '/') {
    ++c.pos;
    c.skipBlanks();
    double denominator = 0;
    // A slash after the first number commits to a fraction, so "3/x" fails, while "1 3/x" falls
    // back to 1.
    if (!readWhole(denominator) || denominator == 0) return fail();
    result = first / denominator;
  } else {
    double numerator = 0;
    double denominator = 0;
    bool fraction = false;
    if (c.pos > afterFirst && readWhole(numerator)) {
      c.skipBlanks();
      if (c.peek() == '/') {
        ++c.pos;
        c.skipBlanks();
        if (readWhole(denominator)) {
          if (denominator == 0) return fail();
          fraction = true;
        }
      }
    }
    if (fraction) {
      result = first + numerator / denominator;
    } else {
      c.pos = afterFirst;
    }
  }
  if (used != nullptr) *used = c.pos;
  // The sign covers the whole sum: "-1 3/4" is -1.75.
  return negative ? -result : result;
}

double scanCNumber(const char* text, const char** end) {
  char* stop = nullptr;
  // When there is no handle, strtod stands in and the process locale decides the decimal
  // separator.
  const locale_t c = cNumberLocale();
  const double value =
      c != static_cast<locale_t>(nullptr) ? strtod_l(text, &stop, c) : std::strtod(text, &stop);
  if (end != nullptr) *end = stop;
  return value;
}

int scanCNumber(std::FILE* stream, double& value) {
  // The named object has to live across the fscanf call, which takes no locale argument. The
  // result is fscanf's own: 1 when value was set.
  const CNumberLocaleScope c;
  return std::fscanf(stream, "%lf", &value);
}

int scanCNumber(std::FILE* stream, float& value) {
  const CNumberLocaleScope c;
  // %f matches a float; %lf would write a whole double into it.
  return std::fscanf(stream, "%f", &value);
}

}  // namespace tamrix
