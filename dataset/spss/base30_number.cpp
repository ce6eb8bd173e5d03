#include "dataset/spss/base30_number.h"

#include <cmath>

namespace tamrix::dataset {
namespace {

constexpr int32_t kMostDigits = 12;
constexpr int32_t kChunkDigits = 6;
constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRST";

// 30^n, exact while it is representable: products of exact powers round once.
double powerOf30(int32_t n) {
  if (n > 40 || n < -40) return std::pow(30.0, n);
  double p = 1;
  for (int32_t i = 0; i < (n < 0 ? -n : n); ++i) p *= 30;
  return n < 0 ? 1 / p : p;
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
  int32_t e = static_cast<int32_t>(std::floor(std::log(x) / std::log(30.0)));
  while (powerOf30(e) > x) --e;
  while (powerOf30(e + 1) <= x) ++e;
  double fraction = x / powerOf30(e + 1);
  int32_t digits[kMostDigits + 1] = {};
  int32_t count = 0;
  while (count < precision) {
    const int32_t k = precision - count < kChunkDigits ? precision - count : kChunkDigits;
    const double scaled = fraction * powerOf30(k);
    auto whole = static_cast<int64_t>(std::floor(scaled));
    fraction = scaled - static_cast<double>(whole);
    for (int32_t i = k - 1; i >= 0; --i) {
      digits[count + i] = static_cast<int32_t>(whole % 30);
      whole /= 30;
    }
    count += k;
  }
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

int32_t parseBase30Number(const char* text, int32_t length, double* value) {
  int32_t i = 0;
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
  const double magnitude = static_cast<double>(mantissa) * powerOf30(exponent + point - taken);
  *value = negative ? -magnitude : magnitude;
  return i;
}

}  // namespace tamrix::dataset
