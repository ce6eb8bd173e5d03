#pragma once
// The short exact reading of plain decimals (see scanPlainDecimal in
// runtime/number_scan.h), inline for the readers that call it once per field
// of a file.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/text_chars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamrix::plaindecimal {

// A run of decimal digits of a plain decimal: its value (the digits after
// the 19th only counted), how many digits and how many of them significant.
struct DigitRun {
  uint64_t leading = 0;
  int32_t significant = 0;
  int32_t digits = 0;
};

// The powers of ten below 10^16 as integers.
inline constexpr uint64_t kPowersOfTen[16] = {1,
                                              10,
                                              100,
                                              1000,
                                              10000,
                                              100000,
                                              1000000,
                                              10000000,
                                              100000000,
                                              1000000000,
                                              10000000000,
                                              100000000000,
                                              1000000000000,
                                              10000000000000,
                                              100000000000000,
                                              1000000000000000};
// The powers of ten a double holds exactly.
inline constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value negated when `negative`, without a branch: signs come in any
// order in a column.
[[gnu::always_inline]] inline double withSign(double v, bool negative) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(v) ^ (static_cast<uint64_t>(negative) << 63));
}

// The number that the digit values (0-9) of the low `count` bytes of
// `values` spell, the first byte the leading digit (1 to 8 of them).
[[gnu::always_inline]] inline uint64_t spelledNumber(uint64_t values, int32_t count) {
  // The digits at the top of the word, zeros before them.
  uint64_t v = values << ((8 * (8 - count)) & 63);
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
       (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
      32;
  return v & 0xFFFFFFFFULL;
}

// The digits from `pos` one at a time.
[[gnu::always_inline]] inline int32_t addDigitsByByte(const char* text, int32_t pos, int32_t length, DigitRun& run) {
  for (; pos < length; ++pos) {
    const auto d = static_cast<uint32_t>(static_cast<unsigned char>(text[pos])) - uint32_t{'0'};
    if (d > 9) break;
    ++run.digits;
    run.leading = run.leading * 10 + d;
    run.significant += run.significant != 0 || d != 0 ? 1 : 0;
  }
  return pos;
}

// The same eight bytes at a time: the text is followed by at least eight
// readable bytes, which are looked at but never taken.
[[gnu::always_inline]] inline int32_t addDigitsByWord(const char* text, int32_t pos, int32_t length, DigitRun& run) {
  for (;;) {
    uint64_t word = 0;
    std::memcpy(&word, text + pos, sizeof word);
    // Digits become 0-9; every other byte gets its high bit set, the
    // carries of the sum reaching only the bytes after it.
    const uint64_t values = word ^ 0x3030303030303030ULL;
    const uint64_t others = ((values + 0x7676767676767676ULL) | values) & 0x8080808080808080ULL;
    const int32_t found = others == 0 ? 8 : std::countr_zero(others) / 8;
    const int32_t n = std::min(found, length - pos);
    if (n <= 0) return pos;
    const uint64_t kept = n == 8 ? values : values & ((uint64_t{1} << (8 * n)) - 1);
    if (run.significant != 0) {
      run.significant += n;
    } else if (kept != 0) {
      run.significant = n - std::countr_zero(kept) / 8;
    }
    run.leading = run.leading * kPowersOfTen[n] + spelledNumber(values, n);
    run.digits += n;
    pos += n;
    if (n < 8) return pos;
  }
}

// The fast path of the reading, exact by construction (see
// runtime/number_scan.h).
template <bool Padded>
bool scanPlain(const char* text, int32_t length, bool toEnd, double& value, int32_t& end) {
  int32_t pos = 0;
  while (pos < length && textchars::isBlank(text[pos])) ++pos;
  // Signs come in any order in a column: no branch on them.
  const char sign = pos < length ? text[pos] : '\0';
  const bool negative = sign == '-';
  pos += negative || sign == '+' ? 1 : 0;
  DigitRun run;
  const auto addDigits = [&](int32_t from) {
    return Padded ? addDigitsByWord(text, from, length, run) : addDigitsByByte(text, from, length, run);
  };
  pos = addDigits(pos);
  int32_t exponent = 0;
  if (pos < length && text[pos] == '.') {
    const int32_t whole = run.digits;
    pos = addDigits(pos + 1);
    exponent = whole - run.digits;
  }
  // The digits after the 19th significant one would not fit the integer.
  if (run.digits == 0 || run.significant > 19) return false;
  if (pos < length && (text[pos] == 'e' || text[pos] == 'E')) {
    int32_t k = pos + 1;
    bool negativeExponent = false;
    if (k < length && (text[k] == '+' || text[k] == '-')) negativeExponent = text[k++] == '-';
    int32_t digits = 0;
    int32_t e = 0;
    while (k < length && text[k] >= '0' && text[k] <= '9') {
      if (++digits > 4) return false;
      e = e * 10 + (text[k++] - '0');
    }
    if (digits == 0) return false;
    exponent += negativeExponent ? -e : e;
    pos = k;
  }
  if (toEnd) {
    for (int32_t k = pos; k < length; ++k) {
      if (!textchars::isBlank(text[k])) return false;
    }
  } else if (pos < length) {
    // What follows must not be what the general reading would take on.
    const char next = text[pos];
    if (next == ')' || next == '%' || next == ',' || next == 'd' || next == 'D' || next == ' ') return false;
  }
  const uint64_t leading = run.leading;
  const bool any = run.significant > 0;
  if (any && (leading > (uint64_t{1} << 53) || exponent < -22 || exponent > 22)) return false;
  double v = 0.0;
  if (any) {
    const auto m = static_cast<double>(leading);
    v = exponent >= 0 ? m * kPowers[exponent] : m / kPowers[-exponent];
  }
  value = withSign(v, negative);
  end = pos;
  return true;
}


// The number the `count` digits at `q` spell (0 to 8 of them; eight bytes
// readable at `q`).
[[gnu::always_inline]] inline uint64_t wordDigits(const char* q, int32_t count) {
  uint64_t word = 0;
  std::memcpy(&word, q, sizeof word);
  return count == 0 ? 0 : spelledNumber(word ^ 0x3030303030303030ULL, count);
}

// The same for 0 to 16 digits (sixteen bytes readable at `q`).
[[gnu::always_inline]] inline uint64_t shortDigits(const char* q, int32_t count) {
  if (count <= 8) return wordDigits(q, count);
  return wordDigits(q, 8) * kPowersOfTen[count - 8] + wordDigits(q + 8, count - 8);
}

// The plain decimal of most fields, looked at sixteen bytes at once: an
// optional sign, then 1 to 16 characters of digits with at most one point,
// ending at `length`. True with the value scanPlain gives it (the same
// integer and exponent, so the same double); false for any other text, which
// scanPlain then reads. Sixteen readable bytes follow the text.
[[gnu::always_inline]] inline bool scanShortField(const char* text, int32_t length, double& value) {
#if defined(__SSE2__)
  const bool negative = text[0] == '-';
  const int32_t signLength = negative || text[0] == '+' ? 1 : 0;
  const char* p = text + signLength;
  const int32_t n = length - signLength;
  if (n < 1 || n > 16) return false;
  const __m128i offsets = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  const auto digitBits = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets)));
  const uint32_t others = ~digitBits & ((uint32_t{1} << n) - 1);
  int32_t whole = n;
  int32_t fraction = 0;
  if (others != 0) {
    // One point, and at least one digit beside it.
    whole = std::countr_zero(others);
    if ((others & (others - 1)) != 0 || p[whole] != '.' || n == 1) return false;
    fraction = n - whole - 1;
  }
  const uint64_t m = shortDigits(p, whole) * kPowersOfTen[fraction] + shortDigits(p + whole + 1, fraction);
  if (m > (uint64_t{1} << 53)) return false;
  const auto x = static_cast<double>(m);
  const double v = fraction == 0 ? x : x / kPowers[fraction];
  value = withSign(v, negative);
  return true;
#else
  (void)text;
  (void)length;
  (void)value;
  return false;
#endif
}

// The reading eight digits at a time where the byte order allows it.
[[gnu::always_inline]] inline bool scanPadded(const char* text, int32_t length, bool toEnd, double& value,
                                              int32_t& end) {
  if constexpr (std::endian::native != std::endian::little) return scanPlain<false>(text, length, toEnd, value, end);
  return scanPlain<true>(text, length, toEnd, value, end);
}

}  // namespace tamrix::plaindecimal
