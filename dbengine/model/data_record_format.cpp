/*
 * Picks a display format by reducing the values to the little that decides it. Numbers are folded
 * one by one into integer mantissas over a common power of ten, and the final exponent selects the
 * layout. Dates are scanned for the finest part in use, from fractions of a second up to whole
 * years. The format is reset first, so a number scan that gives up leaves the default in place.
 */
#include "dbengine/model/data_record_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_pair.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"

namespace tamrix {
namespace {

// The slack absorbs the rounding of binary doubles, so a value such as 0.1 counts as one digit.
constexpr double kLayoutTolerance = 3.0 * std::numeric_limits<double>::epsilon();  // 3 x 2^-52
constexpr int64_t kLargestMantissa = INT32_MAX;
constexpr int32_t kMostDecades = 9;

// The mantissa and exponent of x with the fewest significant digits that
// stay within the tolerance.
void shortestDecimal(double x, double tolerance, int64_t& mantissa, int32_t& exponent) {
  // Expects a finite, non-zero x: the text of a NaN or an infinity has no exponent part to find
  // below. The caller filters these out.
  char text[40];
  for (int digits = 1; digits <= 17; ++digits) {
    formatCNumber(text, sizeof text, "%.*e", digits - 1, x);
    const double back = scanCNumber(text);
    // Digits are added until the text reads back close enough; 17 digits are accepted regardless,
    // so the loop always ends with a result.
    if (std::fabs(back - x) > tolerance * std::fabs(x) && digits < 17) continue;
    const char* e = std::strchr(text, 'e');
    const int32_t power = static_cast<int32_t>(std::strtol(e + 1, nullptr, 10));
    int64_t m = 0;
    for (const char* p = text; p < e; ++p) {
      if (*p >= '0' && *p <= '9') m = m * 10 + (*p - '0');
    }
    if (x < 0) m = -m;
    // The point is dropped from the digits, so the exponent moves down by the digits after it.
    // 0.125 prints as 1.25e-01 and becomes 125 with exponent -1 - 2 = -3.
    exponent = power - (digits - 1);
    while (m != 0 && m % 10 == 0) {
      m /= 10;
      ++exponent;
    }
    mantissa = m;
    return;
  }
}

int64_t powerOfTen(int32_t n) {
  int64_t p = 1;
  for (int32_t i = 0; i < n; ++i) p *= 10;
  return p;
}

bool fits(int64_t m) { return m >= -kLargestMantissa && m <= kLargestMantissa; }

// Replaces the low byte and keeps the flags in the high byte unless told to clear them: 0x1219
// with style 0x30 and code 2 becomes 0x1232.
int16_t withStyle(int16_t word, int32_t style, int32_t code, bool clearFlags) {
  const auto w = static_cast<uint16_t>(word);
  const uint16_t kept = clearFlags ? 0 : static_cast<uint16_t>(w & 0xFF00);
  return static_cast<int16_t>(kept | (style & 0xF0) | (code & 0x0F));
}

bool isDateStyle(int16_t word) {
  const int32_t style = static_cast<uint16_t>(word) & 0xF0;
  return style == 0x80 || style == 0x90 || style == 0xA0;
}

void chooseNumberFormat(data_record& record) {
  number_layout layout;
  const int32_t n = record.values.count();
  for (int32_t i = 0; i < n; ++i) {
    double x = *static_cast<const double*>(shared_buffer_element(record.values, i));
    // The in-memory missing number is an ordinary finite double; left as it is, it would drag the
    // common exponent far down.
    if (x == kDbMissing) x = std::numeric_limits<double>::quiet_NaN();
    if (!analyse_number_layout(x, kLayoutTolerance, layout)) return;
  }
  const int32_t c = layout.started ? layout.exponent : 0;
  int16_t& word = record.display_format.words[0];
  if (c >= 0 && c <= 3) {
    // Three zeros can stretch a 32-bit mantissa to 13 digits, one more than the 12 this layout
    // takes; the default then stays. The test for m > 0 keeps log10 away from 0 when no value is
    // non-zero.
    const double m = static_cast<double>(std::max(-layout.smallest, layout.largest)) * std::pow(10.0, c);
    if (m > 0 && std::floor(std::log10(m)) + 1 > 12) return;
    word = withStyle(word, 0x20, 12, false);
  } else if (c >= -4 && c <= -1) {
    // The exponent gives the decimals: 0.25 and 1.5 become 25 and 150 over 10^-2, hence two.
    word = withStyle(word, 0x30, -c, false);
  }
}

void chooseDateFormat(data_record& record) {
  bool days = false, months = false, quarters = false, halves = false;
  bool time = false, seconds = false, fractions = false, dated = false;
  const int32_t n = record.values.count();
  for (int32_t i = 0; i < n && !fractions; ++i) {
    double x = *static_cast<const double*>(shared_buffer_element(record.values, i));
    if (x == kDbMissing) x = std::numeric_limits<double>::quiet_NaN();
    const DatePair pair = dateToDayAndMillis(x);
    if (pair.isNA()) continue;
    if (pair.day > 0) {
      dated = true;
      int32_t year = 0, month = 0, dayOfMonth = 0;
      yearMonthDayOfDay(pair.day, year, month, dayOfMonth);
      // Each date marks only the finest period start it misses: 15 May needs days, 1 May months, 1
      // April quarters, 1 July halves, and 1 January nothing.
      if (dayOfMonth != 1) {
        days = true;
      } else if ((month - 1) % 3 != 0) {
        months = true;
      } else if ((month - 1) % 6 != 0) {
        quarters = true;
      } else if (month != 1) {
        halves = true;
      }
    }
    if (pair.ms > 0) {
      time = true;
      if (pair.ms % 60000 != 0) seconds = true;
      if (pair.ms % 1000 != 0) fractions = true;
    }
  }
  display_format_record& format = record.display_format;
  int16_t& word = format.words[0];
  if (time && dated) {
    word = withStyle(word, 0x90, fractions ? 8 : seconds ? 7 : 6, true);
    format.width = fractions ? 240 : seconds ? 200 : 170;
  } else if (time) {
    word = withStyle(word, 0xA0, fractions ? 2 : seconds ? 1 : 0, true);
  } else if (days) {
    word = withStyle(word, 0x80, 3, true);
  } else {
    // The finest mark wins, so 1 April together with 1 July gives the quarter code 5. With no mark
    // at all the code is 1.
    word = withStyle(word, 0x70, months ? 7 : quarters ? 5 : halves ? 3 : 1, true);
  }
}

}  // namespace

bool analyse_number_layout(double x, double tolerance, number_layout& layout) {
  if (!std::isfinite(x)) {
    layout.missing = true;
    return true;
  }
  if (x == 0) {
    // Zero fits every power of ten, so it does not fix the exponent. It is remembered and joins
    // the range once a non-zero value does.
    layout.has_zero = true;
    if (layout.started) {
      layout.smallest = std::min<int64_t>(layout.smallest, 0);
      layout.largest = std::max<int64_t>(layout.largest, 0);
    }
    return true;
  }
  int64_t m = 0;
  int32_t e = 0;
  shortestDecimal(x, tolerance, m, e);
  // Work goes on in a copy, so every return of false leaves the caller's layout untouched.
  number_layout next = layout;
  if (!next.started) {
    next.started = true;
    next.exponent = e;
    next.smallest = next.largest = m;
    if (next.has_zero) {
      next.smallest = std::min<int64_t>(next.smallest, 0);
      next.largest = std::max<int64_t>(next.largest, 0);
    }
  } else if (e >= next.exponent) {
    const int32_t up = e - next.exponent;
    if (up > kMostDecades) return false;
    m *= powerOfTen(up);
  } else {
    const int32_t down = next.exponent - e;
    if (down > kMostDecades) return false;
    // The kept mantissas are within 32 bits, so scaling them by at most 10^9 cannot overflow 64
    // bits.
    next.smallest *= powerOfTen(down);
    next.largest *= powerOfTen(down);
    next.exponent = e;
  }
  // After 4, the value 0.123456789 needs nine more decades; 4 would become 4000000000, above
  // 2147483647, so the value is refused.
  if (!fits(m) || !fits(next.smallest) || !fits(next.largest)) return false;
  next.smallest = std::min(next.smallest, m);
  next.largest = std::max(next.largest, m);
  layout = next;
  return true;
}

void data_record_choose_display_format(data_record& record) {
  if (record.value_kind != valuekind::kFloats && record.value_kind != valuekind::kDoubles) return;
  // The old style has to be read before the reset overwrites it.
  const bool dates = isDateStyle(record.display_format.words[0]);
  display_format_reset(record.display_format);
  if (dates) {
    chooseDateFormat(record);
  } else {
    chooseNumberFormat(record);
  }
}

void display_format_set_date(display_format_record& format) {
  format.words[0] = withStyle(format.words[0], 0x80, 3, true);
}

void display_format_reset(display_format_record& format) { format = display_format_host_default(); }

}  // namespace tamrix
