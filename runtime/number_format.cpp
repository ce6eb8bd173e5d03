/*
 * Writes numbers as text into buffers the caller supplies, and reads Roman numerals back.
 * formatNumberBySpec handles sign, dollar, percent and padding itself and takes the digits from
 * DecimalFormatter (decimal forms), formatWholeNumber (integer bases) or writeFraction
 * (fractions). The decimal path works on 17 digits made by std::to_chars, so the locale plays no
 * part in it; the printf-style functions instead check their format and switch the calling thread
 * to the "C" locale for the call. Results come back as a length or a status, because a text that
 * fills its buffer exactly may have no terminating zero.
 */
#include "runtime/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/c_number_locale.h"
#include "runtime/missing_value.h"
#include "runtime/text_chars.h"

namespace tamrix {

namespace {

// Seventeen decimal digits also fit an int64_t, which roundDigits and run rely on when they pack
// the digits into one integer.
constexpr int32_t kMaxDigits = 17;
// Enough for any fixed form: 309 whole digits with separators, or "0." with
// 324 zeros and 17 digits.
constexpr int32_t kBodySize = 512;

// The significant digits of a positive finite magnitude written in the
// scientific form (`precision` digits after the first, or the shortest text
// that reads back when it is negative) and its exponent E in the
// 0.d1d2... x 10^E form. Returns the number of digits.
int32_t scientificDigits(double a, int32_t precision, int32_t (&digits)[kMaxDigits], int& exponent) {
  char text[40];
  const auto result =
      precision < 0 ? std::to_chars(text, text + sizeof text, a, std::chars_format::scientific)
                    : std::to_chars(text, text + sizeof text, a, std::chars_format::scientific, precision);
  const char* p = text;
  int32_t n = 0;
  for (; p < result.ptr && *p != 'e'; ++p) {
    if (*p != '.' && n < kMaxDigits) digits[n++] = *p - '0';
  }
  if (p < result.ptr) ++p;  // the 'e'
  // std::from_chars accepts a minus sign but no plus, so the plus is stepped over.
  if (p < result.ptr && *p == '+') ++p;
  int e = 0;
  std::from_chars(p, result.ptr, e);
  // Moves the point in front of the first digit: 123 is 1.23e+02 and gets E = 3, 0.05 is 5e-02 and
  // gets E = -1.
  exponent = e + 1;
  return n;
}

// The decimal expansion of a positive finite magnitude: its first 17
// significant digits, correctly rounded. 17 digits name every double, so
// text written from them reads back as the same double.
struct DecimalExpansion {
  double magnitude = 0;
  int32_t digits[kMaxDigits] = {};
  int exponent = 1;  // E; zero has E = 1 and no digits
};

DecimalExpansion expandDecimal(double a) {
  DecimalExpansion x;
  x.magnitude = a;
  if (a > 0 && std::isfinite(a)) (void)scientificDigits(a, kMaxDigits - 1, x.digits, x.exponent);
  return x;
}

// The digits of the shortest text that reads back as a positive finite
// magnitude, without trailing zeros.
struct ShortestDigits {
  int32_t digits[kMaxDigits] = {};
  int32_t count = 0;
  int exponent = 1;
};

ShortestDigits shortestDigits(double a) {
  ShortestDigits s;
  s.count = scientificDigits(a, -1, s.digits, s.exponent);
  while (s.count > 1 && s.digits[s.count - 1] == 0) --s.count;
  return s;
}

// Whether the magnitude rounds up when only its first `count` significant
// digits are kept (0 <= count < 17): correctly rounded, exact halves up.
bool roundsUp(const DecimalExpansion& x, int32_t count) {
  // With count below 0 even the first digit lies a place or more under the rounding digit, so the
  // value rounds to zero.
  if (count < 0 || count >= kMaxDigits) return false;
  bool up = false;
  const int32_t next = x.digits[count];
  if (next != 5) {
    up = next > 5;
  } else {
    for (int32_t i = count + 1; i < kMaxDigits && !up; ++i) up = x.digits[i] != 0;
    if (!up) {
      // A 5 followed by zeros may itself be rounded from just below the
      // half: the exact expansion (at most 767 significant digits) decides.
      char text[840];
      const auto result =
          std::to_chars(text, text + sizeof text, x.magnitude, std::chars_format::scientific, 800);
      // For count 0 the first digit itself decides: 0.5 without decimals has the text "5.000...",
      // so text[0] is '5' and the value rounds up to 1.
      const char digit = count == 0 ? text[0] : text[count + 1];  // text[1] is the point
      up = result.ec != std::errc() || digit >= '5';
    }
  }
  return up;
}

using textchars::asciiLower;

// A count of zero or less writes nothing, so callers can pass a difference unchecked.
void fillChars(char* buffer, int32_t n, char c) {
  if (n > 0) std::memset(buffer, c, static_cast<size_t>(n));
}

// A text that fills the buffer exactly gets no terminator; callers must then go by the length.
void terminateAt(char* buffer, int32_t capacity, int32_t length) {
  if (length < capacity) buffer[length] = '\0';
}

// The sign a number is written with: '-' when it is negative, else '+' or a
// blank as the flags ask, else none (0).
char signFor(bool negative, int32_t flags) {
  if (negative) return '-';
  if (flags & numflag::kPlusSign) return '+';
  if (flags & numflag::kBlankSign) return ' ';
  return 0;
}

constexpr char kDigitChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Digits of a non-negative whole double in `base`, most significant first;
// returns the count.
int32_t wholeDigits(double x, int32_t base, char* out, int32_t outSize) {
  x = std::floor(x);
  // Below 1 the loop further down would produce no digit at all, so zero is written here.
  if (x < 1.0) {
    out[0] = '0';
    return 1;
  }
  if (base == 10) {
    // The fixed form of a whole double is its exact decimal expansion.
    const auto result = std::to_chars(out, out + outSize, x, std::chars_format::fixed, 0);
    if (result.ec != std::errc()) return 0;
    return static_cast<int32_t>(result.ptr - out);
  }
  // A finite double has at most 1024 bits before the point, so even base 2 fits.
  char reversed[1100];
  int32_t n = 0;
  const double b = base;
  // Digits come out lowest first, hence the backward copy after the loop: 26 in base 16 gives r =
  // 10 ('A'), then x = 1 gives '1', which reads 1A.
  while (x >= 1.0 && n < static_cast<int32_t>(sizeof reversed)) {
    const double r = std::fmod(x, b);
    reversed[n++] = kDigitChars[static_cast<int>(r)];
    x = std::floor((x - r) / b);
  }
  if (n > outSize) return 0;
  for (int32_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

int32_t binaryExponentDigits(double a, int32_t bitsPerDigit) {
  if (a < 1.0) return 1;
  // ilogb gives the position of the top bit, so no logarithm is rounded: 255 has 8 bits, which
  // makes (8 + 3) / 4 = 2 hexadecimal digits, and 256 has 9 bits, which makes 3.
  const int bits = std::ilogb(a) + 1;
  return std::max(1, (bits + bitsPerDigit - 1) / bitsPerDigit);
}

// Number of digits of a whole magnitude in `base` as the formatter counts them.
int32_t wholeDigitCount(double a, int32_t base) {
  switch (base) {
    case 10:
      if (a < 1.0) return 1;
      return std::max(1, expandDecimal(a).exponent);
    case 2: return binaryExponentDigits(a, 1);
    case 8: return binaryExponentDigits(a, 3);
    case 16: return binaryExponentDigits(a, 4);
    default:
      if (a < 1.0) return 1;
      return std::max(1, static_cast<int32_t>(std::floor(std::log(a) / std::log(base))) + 1);
  }
}

enum class Form { kFixed, kExponent };

struct Conversion {
  char letter = 0;  // lower case
  // The form may switch between fixed and exponent, depending on the size of the number.
  bool general = false;
  // Trailing zeros stay up to the precision asked for: with precision 2, 1.5 is 1.50 under f but
  // 1.5 under plain g.
  bool keepDecimals = false;
};

// The formatter's work on one value, steps 2 to 8.
class DecimalFormatter {
 public:
  DecimalFormatter(const Conversion& conv, const NumberSpec& spec, int32_t flags, int32_t room)
      : conv_(conv), spec_(spec), flags_(flags), room_(room) {}

  // Writes the body into `out` (kBodySize bytes); returns the status, the body
  // length through `length`.
  int32_t run(double magnitude, char* out, int32_t& length);

 private:
  int32_t digitsWanted(int exponent) const;
  bool chooseExponentForm(int exponent, int32_t d) const;
  [[nodiscard]] bool fit();
  void roundDigits();
  int32_t layout(char* out) const;

  Conversion conv_;
  NumberSpec spec_;
  int32_t flags_;
  int32_t room_;  // R: room for the digits

  DecimalExpansion value_;
  int exponent_ = 1;  // E
  int32_t d_ = 0;     // D
  Form form_ = Form::kFixed;
  bool fewer_ = false;     // status 8 pending
  int32_t wanted_ = 0;     // D before fitting cut it
  int64_t rounded17_ = 0;  // the kept digits after rounding, in units of the 17th digit
  // Rounding went past the first digit, as from 9.96 to 10.0, and exponent_ was raised by one.
  bool carried_ = false;
  int32_t digits_[kMaxDigits] = {};
};

// D counts digits from the first nonzero one, so the forms with a set number of decimals add E:
// 123.456 under f with precision 2 needs 2 + 3 = 5 digits, 0.05 needs 2 - 1 = 1. D is zero or
// negative when the value starts beyond the last decimal shown.
int32_t DecimalFormatter::digitsWanted(int exponent) const {
  const int64_t p = spec_.precision;
  int64_t d = 0;
  switch (conv_.letter) {
    case 'f':
    case 'p': d = p + exponent; break;
    case 'e': d = p + 1; break;
    // run() has already added the precision to E, so D covers just the whole digits of the shifted
    // value: 1.2345 with precision 2 has E = 3 and shows 123.
    case 's': d = exponent; break;
    default: d = std::max<int64_t>(p, 1); break;  // g, z, c
  }
  // Summed in 64 bits and then clamped, so an extreme precision cannot overflow int32_t here or in
  // the later arithmetic with D.
  return static_cast<int32_t>(std::clamp<int64_t>(d, -100000, 100000));
}

bool DecimalFormatter::chooseExponentForm(int exponent, int32_t d) const {
  if (conv_.letter == 'e') return true;
  if (!conv_.general) return false;
  // E <= -4 means a value below 0.0001. The other test catches more whole digits than D: 1234 with
  // precision 3 has E = 4 and becomes 1.23e+03.
  return exponent <= -4 || exponent > d;
}

// Reduces d_ to what the room holds and sets fewer_ when it had to; false means that the number
// cannot be shown. It uses the current exponent_, so run() must call it again after a carry.
bool DecimalFormatter::fit() {
  const int32_t r = room_;
  auto fitExponent = [&]() -> bool {
    form_ = Form::kExponent;
    const int printed = exponent_ - 1;
    const int32_t expDigits = (printed < -99 || printed > 99) ? 3 : 2;
    // The point, the 'e' and the exponent's sign take the three places: with R = 8 and two
    // exponent digits x = 3, as in 1.23e+05.
    const int32_t x = r - expDigits - 3;
    if (d_ > x) {
      if (x < 0) return false;
      // x = 0 still leaves room for one digit, because a lone digit needs no point: 1e+05 takes
      // five places.
      d_ = x > 0 ? x : 1;
      fewer_ = true;
    }
    return true;
  };
  if (form_ == Form::kExponent) {
    if (!fitExponent()) return false;
  } else if (exponent_ > 0) {
    int32_t t = r;
    // Separators use up digit places: E = 7 needs (7 - 1) / 3 = 2 of them, as in 1,234,567.
    if (flags_ & numflag::kThousands) t -= (exponent_ - 1) / 3;
    // With room beyond the whole digits one place goes to the point: 123.456 in five places keeps
    // t = 4 digits and becomes 123.5. When E equals t the whole digits fill the room and no point
    // is needed.
    if (exponent_ < t) {
      t -= 1;
    } else if (exponent_ > t) {
      // Too many whole digits: the general forms turn to the exponent form.
      if (!conv_.general || !fitExponent()) return false;
      // fitExponent has already cut d_, so the test below must leave it alone.
      t = d_;
    }
    if (d_ > t) {
      d_ = t;
      fewer_ = true;
    }
  } else {
    // "0." takes two places and each zero after the point one more: 0.00123 has E = -2, so six
    // places leave 6 - 2 - 2 = 2 digits, as in 0.0012.
    const int32_t t = r + exponent_ - 2;
    // Here the room is five places: 0.0002 in fixed form would have no place for its digit, while
    // 2e-04 fits exactly.
    if (conv_.general && t == 0 && exponent_ == -3) {
      d_ = 1;
      return fitExponent();
    }
    // t can be zero or negative. That is no failure: the value is then rounded to 0, or up to one
    // unit of the last place, with fewer_ set.
    if (d_ > t) {
      d_ = t;
      fewer_ = true;
    }
  }
  if (d_ > kMaxDigits) {
    d_ = kMaxDigits;
    fewer_ = true;
  }
  return true;
}

void DecimalFormatter::roundDigits() {
  const int32_t d = d_;
  if (spec_.precision == kAnyPrecision && value_.magnitude > 0) {
    // As many digits as needed: those of the shortest text that reads back,
    // when they all fit.
    const ShortestDigits shortest = shortestDigits(value_.magnitude);
    // The 17 digits of 0.1 are 10000000000000001 but its shortest text has one digit, so 0.1 is
    // shown. With fewer places than the shortest text needs, the ordinary rounding below takes
    // over.
    if (d >= shortest.count) {
      int64_t kept = 0;
      for (int32_t i = 0; i < kMaxDigits; ++i) {
        digits_[i] = i < shortest.count ? shortest.digits[i] : 0;
        kept = kept * 10 + digits_[i];
      }
      rounded17_ = kept;
      if (shortest.exponent > value_.exponent) {
        // Rounded up to a power of ten (1e+23 for 9.99...e+22).
        rounded17_ *= 10;
        ++exponent_;
        carried_ = true;
      }
      return;
    }
  }
  for (int32_t i = 0; i < kMaxDigits; ++i) digits_[i] = i < d ? value_.digits[i] : 0;
  const bool up = d >= 0 && roundsUp(value_, d);
  int64_t kept = 0;
  for (int32_t i = 0; i < std::min(d, kMaxDigits); ++i) kept = kept * 10 + digits_[i];
  if (up) ++kept;
  // Scaled to the 17th digit of the value before rounding, so a carry out of the first digit gives
  // 10^17 and run() can compare the number with the unrounded digits.
  for (int32_t i = std::max(d, 0); i < kMaxDigits; ++i) kept *= 10;
  rounded17_ = d < 0 ? 0 : kept;
  if (!up) return;
  // The carry runs left through the nines: 1.996 kept to three digits turns 1 9 9 into 2 0 0. With
  // d = 0 the loop does not run, and 0.6 without decimals goes straight to the 1 below.
  int i = d - 1;
  while (i >= 0) {
    if (++digits_[i] < 10) return;
    digits_[i] = 0;
    --i;
  }
  // A carry out of the first digit: 1 followed by zeros, one place higher.
  digits_[0] = 1;
  for (int k = 1; k < kMaxDigits; ++k) digits_[k] = 0;
  ++exponent_;
  carried_ = true;
}

int32_t DecimalFormatter::run(double magnitude, char* out, int32_t& length) {
  value_ = expandDecimal(magnitude);
  exponent_ = value_.exponent;
  // Multiplying by 100 or by 10^precision is done by moving the point, which leaves the digits
  // exact. Zero must keep E = 1, or 'p' would write it as 000.
  if (magnitude != 0.0) {
    if (conv_.letter == 'p') exponent_ += 2;
    // Beyond a thousand places nothing of a double is left to show.
    if (conv_.letter == 's') exponent_ += std::clamp(spec_.precision, -1000, 1000);
  }
  d_ = digitsWanted(exponent_);
  form_ = chooseExponentForm(exponent_, d_) ? Form::kExponent : Form::kFixed;
  wanted_ = d_;
  if (!fit()) return kFormatNoFit;
  roundDigits();
  if (carried_) {
    // The rounded value has one more whole digit: choose form and digits again.
    if (conv_.general) {
      // 999.6 under g with precision 3 rounds to 1000, whose E = 4 exceeds D = 3, so it turns into
      // 1e+03.
      form_ = (exponent_ <= -4 || exponent_ > d_) ? Form::kExponent : Form::kFixed;
    }
    // The extra whole digit raises D under f: 9.96 with precision 1 first has D = 2, and after the
    // carry to 10.0 it has D = 3.
    d_ = digitsWanted(exponent_);
    if (!fit()) return kFormatNoFit;
    for (int i = std::max(d_, 0); i < kMaxDigits; ++i) digits_[i] = 0;
  }
  int32_t status = fewer_ ? kFormatFewerDigits : kFormatDone;
  // A cut is reported only if it changed the digits asked for. 2.5 under f with precision 6 in
  // four places drops from D = 7 to 3 but loses nothing, so the error is 0 and the status returns
  // to done; 2.123456 becomes 2.12, an error far above the unit, and stays reported.
  if (status == kFormatFewerDigits && !(flags_ & numflag::kKeepDecimals) && wanted_ > d_) {
    // Only zeros were cut: the text says what was asked for.
    int64_t exact17 = 0;
    for (const int32_t digit : value_.digits) exact17 = exact17 * 10 + digit;
    int64_t unit = 1;  // of the last digit cut, in units of the 17th
    for (int32_t i = std::clamp(wanted_, 0, kMaxDigits); i < kMaxDigits; ++i) unit *= 10;
    const int64_t error = rounded17_ > exact17 ? rounded17_ - exact17 : exact17 - rounded17_;
    if (error < unit) status = kFormatDone;
  }
  // No number of digits was asked for, so having fewer is not reported.
  if (status == kFormatFewerDigits && spec_.precision == kAnyPrecision) status = kFormatDone;
  length = layout(out);
  return status;
}

// Writes the digits with no further rounding, so fit() must already have made them fit: apart from
// the optional bare point, the room is not tested here.
int32_t DecimalFormatter::layout(char* out) const {
  const bool comma = (flags_ & numflag::kDecimalComma) != 0;
  const char point = comma ? ',' : '.';
  const char group = comma ? '.' : ',';
  const bool keep = conv_.keepDecimals;
  const int32_t d = std::min(d_, kMaxDigits);
  // nd ends at the last nonzero digit and d at the last kept one; forms that keep decimals write
  // up to d, the others up to nd.
  int32_t nd = std::max(d, 0);
  while (nd > 0 && digits_[nd - 1] == 0) --nd;  // trailing zeros dropped
  int32_t n = 0;
  auto put = [&](char c) { out[n++] = c; };
  auto digitAt = [&](int32_t i) -> char { return (i < nd) ? static_cast<char>('0' + digits_[i]) : '0'; };

  if (form_ == Form::kExponent) {
    put(digitAt(0));
    if (nd > 1 || (keep && d > 1)) {
      put(point);
      const int32_t last = keep ? d : nd;
      for (int32_t i = 1; i < last; ++i) put(digitAt(i));
    } else if (flags_ & numflag::kAlwaysPoint) {
      const int printed = exponent_ - 1;
      const int32_t expDigits = (printed < -99 || printed > 99) ? 3 : 2;
      // The bare point is optional and gives way when the room is short: 1.e+05 needs 1 + 1 + 2 +
      // 2 = 6 places.
      if (1 + 1 + 2 + expDigits <= room_) put(point);
    }
    // conv_.letter is already lower case, so the caller's own letter decides between E and e.
    put((spec_.conversion >= 'A' && spec_.conversion <= 'Z') ? 'E' : 'e');
    const int printed = exponent_ - 1;
    put(printed < 0 ? '-' : '+');
    const int32_t expDigits = (printed < -99 || printed > 99) ? 3 : 2;
    const int absExp = printed < 0 ? -printed : printed;
    char expText[8];
    const int32_t expLength = static_cast<int32_t>(std::to_chars(expText, expText + 8, absExp).ptr - expText);
    // The exponent has at least two digits: 5 is written as 05.
    for (int32_t i = expLength; i < expDigits; ++i) put('0');
    for (int32_t i = 0; i < expLength; ++i) put(expText[i]);
    return n;
  }

  if (exponent_ > 0) {
    const int e = exponent_;
    for (int i = 0; i < e; ++i) {
      // A separator goes where a multiple of three whole digits is still to come: for E = 7 before
      // i = 1 and i = 4.
      if (i > 0 && (flags_ & numflag::kThousands) && (e - i) % 3 == 0) put(group);
      // Whole places after the kept digits are filled with 0, which keeps the size of numbers with
      // more than 17 whole digits.
      put(i < d ? digitAt(i) : '0');
    }
    const int32_t shownFraction = std::max(0, nd - e);
    const int32_t keptFraction = keep ? std::max(0, d - e) : 0;
    // 1.5 under f with precision 2 has D = 3 and E = 1: one digit is nonzero, two are kept, and
    // .50 is written.
    const int32_t fraction = std::max(shownFraction, keptFraction);
    if (fraction > 0) {
      put(point);
      for (int32_t i = 0; i < fraction; ++i) put(digitAt(e + i));
    } else if ((flags_ & numflag::kAlwaysPoint) && n < room_) {
      put(point);
    }
    return n;
  }

  put('0');
  if (d >= 1) {
    put(point);
    for (int i = 0; i < -exponent_; ++i) put('0');
    const int32_t last = keep ? d : nd;
    for (int32_t i = 0; i < last; ++i) put(digitAt(i));
  } else if (keep) {
    // No digit is left, yet the decimals asked for are shown: 0.001 under f with precision 2 has D
    // = 0 and E = -2, hence two zeros and 0.00.
    const int32_t decimals = d_ - exponent_;
    if (decimals > 0) {
      put(point);
      for (int32_t i = 0; i < decimals && n < kBodySize - 1; ++i) put('0');
    }
  }
  return n;
}

Conversion conversionOf(char letter) {
  Conversion c;
  c.letter = asciiLower(letter);
  switch (c.letter) {
    case 'f':
    case 'e':
    case 'p': c.keepDecimals = true; break;
    case 'g': c.general = true; break;
    case 'z':
    case 'c':
      c.general = true;
      c.keepDecimals = true;
      break;
    default: break;
  }
  return c;
}

bool isDecimalConversion(char c) {
  return c == 'f' || c == 'e' || c == 'g' || c == 'z' || c == 'c' || c == 's' || c == 'p';
}

int32_t integerBase(char c) {
  switch (c) {
    case 'b': return 2;
    case 'o': return 8;
    case 'h': return 16;
    case 'i': return 10;
    // Zero tells formatNumberBySpec that the letter is not an integer conversion.
    default: return 0;
  }
}

}  // namespace

// Returns the status and explains a failure in detail: 1 for an unknown conversion, 5 and 6 for a
// number too long (not negative, negative), 7, 8 and 9 for plus infinity, minus infinity and NaN.
// It stays 0 when the number was written.
int32_t formatNumberBySpec(double value, const NumberSpec& spec, char* buffer, int32_t capacity,
                           int32_t* detail, int32_t* length) {
  int32_t detailCode = 0;
  int32_t written = 0;
  // Each return goes through here, so the terminator, detail and length are set on failures too.
  auto finish = [&](int32_t status) {
    terminateAt(buffer, capacity, written);
    if (detail != nullptr) *detail = detailCode;
    if (length != nullptr) *length = written;
    return status;
  };
  capacity = std::max(capacity, 0);

  // Step 1: room and padding.
  const int32_t width = std::clamp(spec.width, 0, capacity);
  int32_t room = capacity;
  int32_t padWidth = width;
  // '<' makes the width an upper limit without padding. '=' makes it both limit and padding, so a
  // number that fits takes exactly that many places. In other modes it is a minimum and only the
  // capacity limits the text.
  if (spec.widthMode == '<') {
    room = width;
    padWidth = 0;
  } else if (spec.widthMode == '=') {
    room = width;
  }

  Conversion conv = conversionOf(spec.conversion);
  conv.keepDecimals =
      (conv.keepDecimals || (spec.flags & numflag::kKeepDecimals)) && spec.precision != kAnyPrecision;
  const int32_t base = integerBase(conv.letter);
  if (!isDecimalConversion(conv.letter) && base == 0 && conv.letter != 'r') {
    detailCode = 1;
    return finish(kFormatUnknownConversion);
  }
  if (!std::isfinite(value)) {
    detailCode = std::isnan(value) ? 9 : (value > 0 ? 7 : 8);
    // A value that is not finite becomes blanks over the padding width, which is nothing at all in
    // '<' mode.
    written = padWidth;
    fillChars(buffer, written, ' ');
    return finish(kFormatNotFinite);
  }

  int32_t flags = spec.flags;
  // With 'c' the precision limits the length of the whole text as well as the digits, so zero or
  // less leaves no room and ends in noFit.
  if (conv.letter == 'c') {
    flags |= numflag::kBlankSign | numflag::kAlwaysPoint;
    room = std::min(room, std::max(spec.precision, 0));
  }
  // The sign is taken before rounding: -0.001 with two decimals becomes -0.00. Negative zero is
  // not below 0 and gets no minus.
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  auto noFit = [&]() {
    detailCode = negative ? 6 : 5;
    // The '#' signs fill the whole room, which is the full capacity when neither the width mode
    // nor 'c' limits it.
    written = room;
    fillChars(buffer, written, '#');
    return finish(kFormatNoFit);
  };

  // Step 3: prefix and suffix.
  char prefix[2];
  int32_t prefixLength = 0;
  if (negative) {
    prefix[prefixLength++] = (flags & numflag::kParentheses) ? '(' : '-';
  } else if (flags & numflag::kPlusSign) {
    prefix[prefixLength++] = '+';
  } else if (flags & numflag::kBlankSign) {
    prefix[prefixLength++] = ' ';
  }
  if (flags & numflag::kDollar) prefix[prefixLength++] = '$';
  char suffix[2];
  int32_t suffixLength = 0;
  if (flags & numflag::kPercentSign) suffix[suffixLength++] = '%';
  // A number that is not negative gets a blank in place of the ')', so right-aligned columns keep
  // their digits in line.
  if (flags & numflag::kParentheses) suffix[suffixLength++] = negative ? ')' : ' ';
  const int32_t digitRoom = room - prefixLength - suffixLength;
  if (digitRoom <= 0) return noFit();

  char body[kBodySize];
  int32_t bodyLength = 0;
  int32_t status = kFormatDone;
  if (base != 0) {
    // Step 4: integer conversions.
    if (wholeDigitCount(magnitude, base) > digitRoom) return noFit();
    const int32_t minLength = spec.precision == kAnyPrecision ? 0 : spec.precision;
    // The magnitude is rounded, so halves go away from zero and -2.5 gives -3. The precision is
    // the least number of digits, filled with zeros: 7 with precision 3 is 007.
    bodyLength = formatWholeNumber(body, std::min(digitRoom, kBodySize), std::floor(magnitude + 0.5), base,
                                   minLength, numflag::kZeroPad);
    // The count above is of the unrounded magnitude: 9.6 counts one digit but rounds to 10, and in
    // a single place that is noticed only here.
    if (bodyLength == 0) return noFit();
  } else if (conv.letter == 'r') {
    if (wholeDigitCount(magnitude, 10) > digitRoom) return noFit();
    double maxDenominator = 1;
    if (spec.precision >= 0) {
      // Precision 2 allows denominators up to 99. From 16 on the limit is 2^53, up to which a
      // double holds every whole number.
      maxDenominator = spec.precision >= 16 ? 9007199254740992.0 : std::pow(10.0, spec.precision) - 1;
    }
    if (writeFraction(body, std::min(digitRoom, kBodySize), bodyLength, magnitude, maxDenominator, flags) !=
        kFormatDone) {
      // A fraction that cannot be written in the room is replaced by the decimal form with up to
      // 16 digits. The nested call gets the magnitude, as the sign is already in the prefix, and
      // its 'g' does not come back to this branch.
      NumberSpec general;
      general.conversion = 'g';
      general.precision = 16;
      status = formatNumberBySpec(magnitude, general, body, std::min(digitRoom, kBodySize - 1), nullptr,
                                  &bodyLength);
      if (status != kFormatDone && status != kFormatFewerDigits) return noFit();
    }
  } else {
    // The body holds every form, but only as many characters as it has,
    // whatever room the caller offers.
    DecimalFormatter formatter(conv, spec, flags, std::min(digitRoom, kBodySize - 1));
    status = formatter.run(magnitude, body, bodyLength);
    if (status == kFormatNoFit) return noFit();
  }

  // Step 9: prefix, body, suffix, padding.
  const int32_t textLength = prefixLength + bodyLength + suffixLength;
  if (textLength > room) return noFit();  // the fitting above keeps this from happening
  const int32_t pad = std::max(0, padWidth - textLength);
  char* out = buffer;
  // Blanks go in front of the sign, zeros between the sign and the digits: -5 in width 5 is "
  // -5" or "-0005". Left alignment overrides zero padding and puts blanks at the end.
  if (pad > 0 && !(flags & numflag::kLeftAlign) && !(flags & numflag::kZeroPad)) {
    fillChars(out, pad, ' ');
    out += pad;
  }
  std::memcpy(out, prefix, static_cast<size_t>(prefixLength));
  out += prefixLength;
  if (pad > 0 && !(flags & numflag::kLeftAlign) && (flags & numflag::kZeroPad)) {
    fillChars(out, pad, '0');
    out += pad;
  }
  std::memcpy(out, body, static_cast<size_t>(bodyLength));
  out += bodyLength;
  std::memcpy(out, suffix, static_cast<size_t>(suffixLength));
  out += suffixLength;
  if (pad > 0 && (flags & numflag::kLeftAlign)) {
    fillChars(out, pad, ' ');
    out += pad;
  }
  written = static_cast<int32_t>(out - buffer);
  return finish(status);
}

const char* ordinalSuffix(uint32_t n) {
  if (n >= 10 && n <= 19) return "th";
  switch (n % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

int32_t formatUnsigned(char* buffer, int32_t capacity, uint32_t value, int32_t base, int32_t minDigits,
                       int32_t flags) {
  capacity = std::max(capacity, 0);
  if (base < 2 || base > 36) base = 10;
  char digits[33];
  int32_t n = 0;
  const uint32_t original = value;
  // The body runs at least once, so 0 is written as one digit.
  do {
    digits[n++] = kDigitChars[value % static_cast<uint32_t>(base)];
    value /= static_cast<uint32_t>(base);
  } while (value != 0);
  const char* suffix = (flags & numflag::kOrdinal) ? ordinalSuffix(original) : "";
  const int32_t suffixLength = static_cast<int32_t>(std::strlen(suffix));
  const int32_t padded = std::max(n, minDigits);
  const int32_t total = padded + suffixLength;
  // At least one digit is always due, so a return of 0 can only mean that the text did not fit.
  if (total > capacity) {
    fillChars(buffer, capacity, '#');
    return 0;
  }
  fillChars(buffer, padded - n, (flags & numflag::kZeroPad) ? '0' : ' ');
  for (int32_t i = 0; i < n; ++i) buffer[padded - n + i] = digits[n - 1 - i];
  std::memcpy(buffer + padded, suffix, static_cast<size_t>(suffixLength));
  terminateAt(buffer, capacity, total);
  return total;
}

int32_t formatSigned(char* buffer, int32_t capacity, int32_t value, int32_t base, int32_t minDigits,
                     int32_t flags) {
  capacity = std::max(capacity, 0);
  const char sign = signFor(value < 0, flags);
  // Negated in 64 bits, because the magnitude of INT32_MIN, 2147483648, does not fit an int32_t.
  const uint32_t magnitude =
      value < 0 ? static_cast<uint32_t>(-(static_cast<int64_t>(value))) : static_cast<uint32_t>(value);
  if (sign == 0) return formatUnsigned(buffer, capacity, magnitude, base, minDigits, flags);
  if (capacity < 1) return 0;
  // buffer[0] is left for the sign, which minDigits therefore does not count.
  const int32_t n = formatUnsigned(buffer + 1, capacity - 1, magnitude, base, minDigits, flags);
  if (n == 0) {
    // The call above filled only the places after the first, so the whole buffer is filled again.
    fillChars(buffer, capacity, '#');
    return 0;
  }
  buffer[0] = sign;
  // 5 with a plus sign and minDigits 3 starts as "+  5" and ends as "  +5".
  if (!(flags & numflag::kZeroPad)) {
    // The sign moves behind blank padding, next to the digits.
    int32_t i = 1;
    while (i < 1 + n && buffer[i] == ' ') {
      buffer[i - 1] = ' ';
      ++i;
    }
    buffer[i - 1] = sign;
  }
  terminateAt(buffer, capacity, n + 1);
  return n + 1;
}

// A fraction in value is dropped, not rounded. minLength includes the sign, unlike minDigits in
// formatSigned, and is cut to the capacity. When the number does not fit or is not finite, 0 is
// returned and the buffer is left untouched.
int32_t formatWholeNumber(char* buffer, int32_t capacity, double value, int32_t base, int32_t minLength,
                          int32_t flags) {
  capacity = std::max(capacity, 0);
  if (base < 2 || base > 36) base = 10;
  if (!std::isfinite(value)) return 0;
  const char sign = signFor(value < 0, flags);
  char digits[1100];
  const int32_t n = wholeDigits(std::fabs(value), base, digits, static_cast<int32_t>(sizeof digits));
  const int32_t signLength = sign != 0 ? 1 : 0;
  if (n == 0 || n + signLength > capacity) return 0;
  const int32_t total = std::max(n + signLength, std::min(minLength, capacity));
  const int32_t pad = total - n - signLength;
  char* out = buffer;
  if (flags & numflag::kZeroPad) {
    if (sign != 0) *out++ = sign;
    fillChars(out, pad, '0');
    out += pad;
  } else {
    fillChars(out, pad, ' ');
    out += pad;
    if (sign != 0) *out++ = sign;
  }
  std::memcpy(out, digits, static_cast<size_t>(n));
  terminateAt(buffer, capacity, total);
  return total;
}

// Each decimal place is looked up by itself: 1994 is M, CM, XC, IV. The thousands repeat M as
// often as needed. A value below 1 or a text longer than the capacity returns 0 before anything is
// written.
int32_t toRoman(char* buffer, int32_t capacity, int32_t value, bool lowerCase) {
  static constexpr const char* kUnits[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
  static constexpr const char* kTens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
  static constexpr const char* kHundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
  capacity = std::max(capacity, 0);
  if (value < 1) return 0;
  const int32_t thousands = value / 1000;
  const char* hundreds = kHundreds[(value / 100) % 10];
  const char* tens = kTens[(value / 10) % 10];
  const char* units = kUnits[value % 10];
  const int64_t total = static_cast<int64_t>(thousands) + static_cast<int64_t>(std::strlen(hundreds)) +
                        static_cast<int64_t>(std::strlen(tens)) + static_cast<int64_t>(std::strlen(units));
  if (total > capacity) return 0;
  char* out = buffer;
  fillChars(out, thousands, 'M');
  out += thousands;
  for (const char* part : {hundreds, tens, units}) {
    const size_t k = std::strlen(part);
    std::memcpy(out, part, k);
    out += k;
  }
  const int32_t length = static_cast<int32_t>(total);
  if (lowerCase) {
    for (int32_t i = 0; i < length; ++i) buffer[i] = asciiLower(buffer[i]);
  }
  terminateAt(buffer, capacity, length);
  return length;
}

// Reads one numeral at the start of the text and returns the characters used, including skipped
// blanks and control characters, or 0 if there is none. What follows is left to the caller: "
// XIV." returns 5 and sets 14. A negative length means text ending in a zero.
int32_t fromRoman(const char* text, int32_t length, int32_t& value) {
  // Each place's nine forms, longest first so that VIII wins over V.
  struct Place {
    char one, five, ten;
    int32_t weight;
  };
  static constexpr Place kPlaces[] = {{'C', 'D', 'M', 100}, {'X', 'L', 'C', 10}, {'I', 'V', 'X', 1}};
  value = 0;
  if (text == nullptr) return 0;
  if (length < 0) length = static_cast<int32_t>(std::strlen(text));
  int32_t i = 0;
  while (i < length && static_cast<unsigned char>(text[i]) >= 1 &&
         static_cast<unsigned char>(text[i]) <= 32) {
    ++i;
  }
  const int32_t start = i;
  auto upperAt = [&](int32_t k) -> char {
    // Reading past the end gives 0, which matches no letter, so a form longer than the remaining
    // text fails.
    if (k >= length) return 0;
    const char c = text[k];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  };
  int32_t total = 0;
  int32_t thousands = 0;
  // At most nine Ms are read, whereas toRoman writes as many as the buffer holds.
  while (thousands < 9 && upperAt(i) == 'M') {
    ++thousands;
    ++i;
  }
  total += 1000 * thousands;
  for (const Place& place : kPlaces) {
    char form[5];
    int32_t best = 0;
    int32_t bestLength = 0;
    for (int32_t digit = 9; digit >= 1; --digit) {
      int32_t n = 0;
      if (digit == 9) {
        form[n++] = place.one;
        form[n++] = place.ten;
      } else if (digit == 4) {
        form[n++] = place.one;
        form[n++] = place.five;
      } else {
        if (digit >= 5) form[n++] = place.five;
        for (int32_t k = 0; k < digit % 5; ++k) form[n++] = place.one;
      }
      bool matches = true;
      for (int32_t k = 0; k < n && matches; ++k) matches = upperAt(i + k) == form[k];
      if (matches && n > bestLength) {
        best = digit;
        bestLength = n;
      }
    }
    total += best * place.weight;
    i += bestLength;
  }
  if (i == start) return 0;
  value = total;
  return i;
}

// Splits value into a whole part and the nearest fraction it finds with a denominator up to
// maxDenominator. The whole part is a floor, so -0.25 becomes -1 and 3/4. Returns false, with 0
// and 0/1 set, for a value that is not finite or too large, or a limit that is NaN or below 1.
bool approximateFraction(double value, double maxDenominator, double& whole, double& numerator,
                         double& denominator) {
  whole = 0;
  numerator = 0;
  denominator = 1;
  constexpr double kLimit = 9007199254740992.0;  // 2^53
  if (!std::isfinite(value) || !(maxDenominator >= 1)) return false;
  const double n = std::min(std::floor(maxDenominator), kLimit);
  const double w = std::floor(value);
  if (std::fabs(w) > kLimit) return false;
  const double f = value - w;
  // Continued fraction of f with the best semiconvergent at the end.
  double p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  double x = f;
  double bestP = 0, bestQ = 1;
  for (int step = 0; step < 64; ++step) {
    const double a = std::floor(x);
    const double p2 = a * p1 + p0;
    const double q2 = a * q1 + q0;
    // The next convergent is too large, so the longest partial step within the limit competes with
    // the last convergent. For pi and a limit of 99, 1/7 is followed by 15/106; k = (99 - 1) / 7 =
    // 14 gives 14/99, which is nearer than 1/7 and wins.
    if (q2 > n) {
      const double k = std::floor((n - q0) / q1);
      const double sp = k * p1 + p0;
      const double sq = k * q1 + q0;
      const bool semiBetter = q1 == 0 || std::fabs(f - sp / sq) < std::fabs(f - p1 / q1);
      if (k >= 1 && semiBetter) {
        bestP = sp;
        bestQ = sq;
      } else if (q1 != 0) {
        bestP = p1;
        bestQ = q1;
      }
      break;
    }
    p0 = p1;
    q0 = q1;
    p1 = p2;
    q1 = q2;
    bestP = p1;
    bestQ = q1;
    const double rest = x - a;
    // Once the quotient gives f itself, as 1/3 does for the double nearest a third, further steps
    // would only follow rounding error.
    if (rest <= 0 || bestP / bestQ == f) break;
    x = 1 / rest;
    if (!std::isfinite(x)) break;
  }
  whole = w;
  numerator = bestP;
  denominator = bestQ;
  // The nearest fraction can be 1/1: 4.999 with a limit of 9 becomes 5 without a fraction.
  if (numerator >= denominator) {
    whole += 1;
    numerator = 0;
    denominator = 1;
  }
  if (numerator == 0) denominator = 1;
  return true;
}

// Leaves out a part that is zero: 2.5 is "2 1/2", 0.5 is "1/2" and 3 is "3". On kFormatNoFit the
// length is 0, but the buffer may already hold part of the text.
int32_t writeFraction(char* buffer, int32_t capacity, int32_t& length, double magnitude,
                      double maxDenominator, int32_t flags) {
  (void)flags;
  length = 0;
  capacity = std::max(capacity, 0);
  double whole = 0, numerator = 0, denominator = 1;
  if (!approximateFraction(magnitude, maxDenominator, whole, numerator, denominator)) return kFormatNoFit;
  if (whole > 9007199254740992.0) return kFormatNoFit;
  int32_t n = 0;
  const bool hasFraction = numerator != 0;
  if (whole != 0 || !hasFraction) {
    const int32_t k = formatWholeNumber(buffer, capacity, whole, 10, 0, 0);
    if (k == 0) return kFormatNoFit;
    n = k;
    if (hasFraction) {
      if (n + 1 > capacity) return kFormatNoFit;
      buffer[n++] = ' ';
    }
  }
  if (hasFraction) {
    const int32_t k = formatWholeNumber(buffer + n, capacity - n, numerator, 10, 0, 0);
    if (k == 0 || n + k + 1 > capacity) return kFormatNoFit;
    n += k;
    buffer[n++] = '/';
    const int32_t j = formatWholeNumber(buffer + n, capacity - n, denominator, 10, 0, 0);
    if (j == 0) return kFormatNoFit;
    n += j;
  }
  length = n;
  terminateAt(buffer, capacity, n);
  return kFormatDone;
}

// NaN fails both comparisons and is returned unchanged.
double clampStepFraction(double x) {
  if (x < 1e-24) return 1e-24;
  if (x > 0.2) return 0.2;
  return x;
}

locale_t cNumberLocale() {
  // Created on first use and kept for the whole run; it is null if newlocale fails, which the
  // scope below checks.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

CNumberLocaleScope::CNumberLocaleScope() {
  const locale_t c = cNumberLocale();
  // uselocale affects the calling thread only and returns the locale it replaces. A null previous_
  // records that nothing was switched, and the destructor then restores nothing.
  previous_ = c != static_cast<locale_t>(nullptr) ? uselocale(c) : static_cast<locale_t>(nullptr);
}

CNumberLocaleScope::~CNumberLocaleScope() {
  if (previous_ != static_cast<locale_t>(nullptr)) uselocale(previous_);
}

// Accepts a format with exactly one floating-point conversion, so that the arguments passed to
// snprintf match it: "%.3f%%" passes, "%d" and "%*f" do not. The precision must be a star exactly
// when starPrecision is set. largest receives the biggest width or precision written as digits.
bool isCNumberFormat(const char* format, bool starPrecision, int64_t& largest) {
  largest = 0;
  if (format == nullptr) return false;
  auto readCount = [](const char*& p) {
    int64_t n = 0;
    while (textchars::isAsciiDigit(*p)) n = std::min<int64_t>(n * 10 + (*p++ - '0'), INT32_MAX);
    return n;
  };
  int32_t conversions = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
    largest = std::max(largest, readCount(p));
    const bool star = p[0] == '.' && p[1] == '*';
    if (star != starPrecision) return false;
    if (star) {
      p += 2;
    } else if (*p == '.') {
      ++p;
      largest = std::max(largest, readCount(p));
    }
    if (*p == 'l') ++p;
    // The end of the text is tested first because strchr also finds the terminating zero, which
    // would let a format ending in '%' pass.
    if (*p == '\0' || std::strchr("eEfFgGaA", *p) == nullptr) return false;
    ++conversions;
  }
  return conversions == 1;
}

namespace {

// snprintf of one floating-point conversion under the "C" locale; the
// arguments are the precision (when the format takes one) and the value.
template <typename... Arguments>
int32_t printInCLocale(char* buffer, int32_t capacity, const char* format, Arguments... arguments) {
  const CNumberLocaleScope c;
  return std::snprintf(buffer, static_cast<size_t>(std::max(capacity, 0)), format, arguments...);
}

}  // namespace

// Returns what snprintf returns, the full length even if the buffer was too short for it, or -1
// with an empty text when the format is refused.
int32_t formatCNumber(char* buffer, int32_t capacity, const char* format, double value) {
  int64_t largest = 0;
  if (!isCNumberFormat(format, false, largest)) {
    if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
    return -1;
  }
  return printInCLocale(buffer, capacity, format, value);
}

int32_t formatCNumber(char* buffer, int32_t capacity, const char* format, int32_t precision, double value) {
  int64_t largest = 0;
  if (!isCNumberFormat(format, true, largest)) {
    if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
    return -1;
  }
  return printInCLocale(buffer, capacity, format, precision, value);
}

std::string formatRoundTrip(double value) {
  // The shortest digits of to_chars in the form of %g, which never depend
  // on the locale; 24 characters hold the longest ("-2.2250738585072014e-308").
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general);
  // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
  return std::string(text, result.ptr);
}

std::string formatCNumber(const char* format, double value) {
  char small[64];
  const int32_t n = formatCNumber(small, sizeof small, format, value);
  if (n < 0) return {};
  if (n < static_cast<int32_t>(sizeof small)) return std::string(small, static_cast<size_t>(n));
  // n is the full length, so the second call has exactly the space it needs; its zero lands on the
  // string's own terminator, hence n + 1.
  std::string text(static_cast<size_t>(n), '\0');
  (void)formatCNumber(text.data(), n + 1, format, value);
  return text;
}

}  // namespace tamrix
