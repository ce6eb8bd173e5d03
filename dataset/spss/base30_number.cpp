/*
 * Turns doubles into base-30 text and back. Writing scales the number to a fraction below one,
 * takes its digits off in groups, rounds the last one and picks a plain or an exponent form.
 * Reading and the rounding test share one parser, which returns the magnitude before it is rounded
 * to a double, so the test can measure how far the text itself lies from the number.
 */
#include "dataset/spss/base30_number.h"

#include <cmath>

namespace tamrix::dataset {
namespace {

constexpr int32_t kMostDigits = 12;
constexpr int32_t kChunkDigits = 6;
constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRST";

// The digits are worked out, and read back, in extended precision: twelve
// base-30 digits carry 58 bits, more than a double's 53, so that a double
// written with them reads back as itself.
using Wide = long double;

// 30^|n| by repeated squaring: exact while it fits the extended mantissa,
// a few roundings in the last place of it beyond.
Wide powerOf30(int32_t n) {
  Wide result = 1;
  Wide square = 30;
  for (uint32_t k = static_cast<uint32_t>(n < 0 ? -static_cast<int64_t>(n) : n); k != 0; k >>= 1) {
    if ((k & 1U) != 0) result *= square;
    square *= square;
  }
  return result;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A number digit: letters past "T" too.
int32_t numberDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

}  // namespace

int32_t base30Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'T') return c - 'A' + 10;
  if (c >= 'a' && c <= 't') return c - 'a' + 10;
  return -1;
}

int32_t formatBase30Number(char* out, double x, int32_t precision) {
  int32_t n = 0;
  precision = precision < 1 ? 1 : precision > kMostDigits ? kMostDigits : precision;
  if (x < 0) {
    out[n++] = '-';
    x = -x;
  }
  if (x == 0) {
    out[n++] = '0';
    return n;
  }
  const Wide wide = x;
  // The exponent is found by comparing with powers of 30, which lie apart
  // from every double, so the estimate from the logarithm is made exact.
  const auto above = [&](int32_t n) { return n < 0 ? wide * powerOf30(n) < 1 : powerOf30(n) > wide; };
  // A logarithm can come out one off near a power of 30. The two loops settle e so that 30^e <= x
  // < 30^(e+1), which keeps the first digit from being zero.
  int32_t e = static_cast<int32_t>(std::floor(std::log(x) / std::log(30.0)));
  while (above(e)) --e;
  while (!above(e + 1)) ++e;
  // The fraction now lies from 1/30 up to 1. For x = 45, e is 1 and the fraction 45/900 = 0.05;
  // times 30^6 that is 36,450,000, whose base-30 digits are 1, F, 0, 0, 0, 0.
  Wide fraction = e + 1 < 0 ? wide * powerOf30(e + 1) : wide / powerOf30(e + 1);
  int32_t digits[kMostDigits + 1] = {};
  int32_t count = 0;
  while (count < precision) {
    const int32_t k = precision - count < kChunkDigits ? precision - count : kChunkDigits;
    const Wide scaled = fraction * powerOf30(k);
    auto whole = static_cast<int64_t>(std::floor(scaled));
    fraction = scaled - static_cast<Wide>(whole);
    for (int32_t i = k - 1; i >= 0; --i) {
      digits[count + i] = static_cast<int32_t>(whole % 30);
      whole /= 30;
    }
    count += k;
  }
  // Rounds half up. Trailing T digits become zeros and carry to the left; if all of them were T,
  // the digits become 1 and zeros, and e grows by one.
  if (fraction >= 0.5) {
    int32_t i = count - 1;
    while (i >= 0 && digits[i] == 29) digits[i--] = 0;
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = 1;
      for (int32_t j = 1; j < count; ++j) digits[j] = 0;
      ++e;
    }
  }
  while (count > 1 && digits[count - 1] == 0) --count;
  // The plain form takes at most one zero as padding: 30 has one digit and e = 1, giving "10",
  // while 900 has one digit and e = 2, giving "1+2".
  if (e >= -2 && e <= count) {
    const int32_t k = e + 1;
    if (k >= 1) {
      for (int32_t i = 0; i < k; ++i) out[n++] = i < count ? kDigits[digits[i]] : '0';
      if (k < count) {
        out[n++] = '.';
        for (int32_t i = k; i < count; ++i) out[n++] = kDigits[digits[i]];
      }
    } else {
      out[n++] = '.';
      if (k == -1) out[n++] = '0';
      for (int32_t i = 0; i < count; ++i) out[n++] = kDigits[digits[i]];
    }
    return n;
  }
  // The digits are written as a whole number, so the exponent counts from the last digit. It stays
  // below 900 in size for any finite double, hence two exponent digits suffice.
  for (int32_t i = 0; i < count; ++i) out[n++] = kDigits[digits[i]];
  int32_t exponent = e + 1 - count;
  out[n++] = exponent < 0 ? '-' : '+';
  if (exponent < 0) exponent = -exponent;
  char reversed[8];
  int32_t r = 0;
  do {
    reversed[r++] = kDigits[exponent % 30];
    exponent /= 30;
  } while (exponent > 0 && r < 2);
  while (r > 0) out[n++] = reversed[--r];
  return n;
}

namespace {

// The number of a field in extended precision, its sign apart.
int32_t parseWide(const char* text, int32_t length, Wide* magnitude, bool* minus) {
  int32_t i = 0;
  // Past the end this yields a NUL, which is no digit, sign or point, so the scans below stop
  // there by themselves.
  auto at = [&](int32_t j) { return j < length ? text[j] : '\0'; };
  while (i < length && isSpace(text[i])) ++i;
  bool negative = false;
  if (at(i) == '-' || at(i) == '+') negative = text[i++] == '-';
  while (i < length && isSpace(text[i])) ++i;
  while (at(i) == '0') ++i;
  int64_t mantissa = 0;
  int32_t taken = 0;
  int32_t point = 0;
  bool pointSeen = false;
  if (at(i) == '.') {
    pointSeen = true;
    ++i;
    while (at(i) == '0') {
      --point;
      ++i;
    }
  }
  for (;; ++i) {
    const char c = at(i);
    if (c == '.') {
      if (pointSeen) break;
      pointSeen = true;
      continue;
    }
    const int32_t d = numberDigit(c);
    if (d < 0) break;
    // Digits past the twelfth are dropped, which keeps the mantissa within int64_t; those before
    // the point still raise the power of 30.
    if (taken < kMostDigits) {
      mantissa = mantissa * 30 + d;
      ++taken;
      if (!pointSeen) ++point;
    } else if (!pointSeen) {
      ++point;
    }
  }
  int32_t exponent = 0;
  if (at(i) == '+' || at(i) == '-') {
    const bool minus = text[i++] == '-';
    int32_t used = 0;
    while (used < 10) {
      const int32_t d = base30Digit(at(i));
      if (d < 0) break;
      if (exponent < 100000) exponent = exponent * 30 + d;
      ++i;
      ++used;
    }
    if (minus) exponent = -exponent;
  }
  // For "1F.5" the mantissa is 900 + 450 + 5 = 1355, with point = 2 and taken = 3, so n = -1 and
  // the value is 1355/30.
  const int32_t n = exponent + point - taken;
  *magnitude = n < 0 ? mantissa / powerOf30(n) : mantissa * powerOf30(n);
  *minus = negative;
  return i;
}

}  // namespace

int32_t parseBase30Number(const char* text, int32_t length, double* value) {
  Wide magnitude = 0;
  bool minus = false;
  const int32_t used = parseWide(text, length, &magnitude, &minus);
  const auto x = static_cast<double>(magnitude);
  *value = minus ? -x : x;
  return used;
}

bool base30TextRoundsTo(const char* text, int32_t length, double x) {
  Wide magnitude = 0;
  bool minus = false;
  (void)parseWide(text, length, &magnitude, &minus);
  if (x == 0) return magnitude == 0;
  if (minus != (x < 0)) return false;
  const double a = std::fabs(x);
  // The spacing of doubles halves below a power of two, so the smaller gap is the one to meet.
  // Above the largest double the next value is infinite, and the gap below serves.
  const double below = a - std::nextafter(a, 0.0);
  const double above = std::nextafter(a, HUGE_VAL) - a;
  const double gap = std::isfinite(above) && above < below ? above : below;
  return std::fabs(magnitude - static_cast<Wide>(a)) < static_cast<Wide>(gap) / 4;
}

}  // namespace tamrix::dataset
