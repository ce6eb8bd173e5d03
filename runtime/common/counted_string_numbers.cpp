#include "runtime/common/counted_string_numbers.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "runtime/common/counted_string_text.h"
#include "runtime/common/engine_number_text.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"

namespace tamrix {
namespace {

constexpr int32_t kMaxDigits = 255;
// Room for any significant-digit form of a double with its sign and exponent.
constexpr int32_t kDoubleTextCapacity = 24;

// The word alphabet, kept once for both directions. Files of the native
// database hold words written with it, so it never changes.
constexpr std::string_view kWordAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
static_assert(kWordAlphabet.size() == 64);

// The scramble's constants: part of the security files' format.
constexpr uint32_t kScrambleSeed = 0x5A17C3E1u;
constexpr uint32_t kScrambleKeyMultiplier = 37u;
constexpr uint32_t kScrambleStepMultiplier = 1103515245u;
constexpr int32_t kScrambleStepModulus = 65521;
constexpr int32_t kScrambleCheckModulus = 127;

counted_string rightAligned(std::string_view digits, int32_t width) {
  const auto n = static_cast<int32_t>(digits.size());
  if (width <= n) return counted_string(digits);
  counted_string result = counted_string_of_length(width);
  char* text = result.unique_text();
  std::memset(text, ' ', static_cast<size_t>(width - n));
  std::memcpy(text + width - n, digits.data(), digits.size());
  return result;
}

int32_t signedValue(uint32_t bits) { return static_cast<int32_t>(bits); }

uint32_t scrambleHash(const char* text, int32_t n) {
  uint32_t h = kScrambleSeed;
  for (int32_t i = 0; i < n; ++i) {
    h = h * kScrambleKeyMultiplier +
        static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[i])));
  }
  return h;
}

// One generator step: p = state x multiplier (wrapping), then p plus its
// signed remainder by the modulus.
uint32_t scrambleStep(uint32_t state) {
  const uint32_t p = state * kScrambleStepMultiplier;
  return p + static_cast<uint32_t>(signedValue(p) % kScrambleStepModulus);
}

}  // namespace

int32_t counted_string_to_int(const counted_string& s) {
  int32_t value = 0;
  if (scanInteger(value, s.text(), s.length(), 10, 0) == 0) return 0;
  return value;
}

uint32_t counted_string_to_unsigned(const counted_string& s, int32_t radix) {
  uint32_t value = 0;
  const int32_t used = scanUnsigned(value, s.text(), s.length(), radix, 0);
  if (used < 0) return 0xFFFFFFFFu;
  return used == 0 ? 0 : value;
}

double counted_string_to_double(const counted_string& s) {
  double value = NA;
  (void)scan_number_with_format(value, s.text(), s.length(), 'g', 0, -1);
  return value;
}

counted_string counted_string_from_int(int32_t value, int32_t digits, int32_t width) {
  char text[kMaxDigits + 16];
  const int32_t n =
      formatSigned(text, sizeof text, value, 10, std::clamp(digits, 0, kMaxDigits), numflag::kZeroPad);
  return rightAligned({text, static_cast<size_t>(n)}, width);
}

counted_string counted_string_from_unsigned(uint32_t value, int32_t digits, int32_t width) {
  char text[kMaxDigits + 16];
  const int32_t n =
      formatUnsigned(text, sizeof text, value, 10, std::clamp(digits, 0, kMaxDigits), numflag::kZeroPad);
  return rightAligned({text, static_cast<size_t>(n)}, width);
}

counted_string counted_string_from_int64(int64_t value, int32_t width) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return rightAligned({text, static_cast<size_t>(result.ptr - text)}, width);
}

counted_string counted_string_from_double(double x, int32_t precision) {
  char text[kDoubleTextCapacity + 1];
  const int32_t n = format_number_with_format(text, kDoubleTextCapacity, x, 'g', 0, precision, 0);
  return counted_string(text, n);
}

counted_string counted_string_encode_word(uint32_t value) {
  char text[6];
  for (char& c : text) {
    c = kWordAlphabet[value & 63u];
    value >>= 6;
  }
  return counted_string(text, 6);
}

uint32_t counted_string_decode_word(const counted_string& s) {
  if (s.length() < 6) return 0;
  uint64_t value = 0;
  for (int32_t i = 0; i < 6; ++i) {
    const size_t at = kWordAlphabet.find(s.text()[i]);
    const uint64_t digit = at == std::string_view::npos ? 64 : at;
    value += digit << (6 * i);
  }
  return static_cast<uint32_t>(value);
}

counted_string counted_string_scramble(const counted_string& s, const counted_string& key, bool encode) {
  if (!s.is_set()) return s;
  const int32_t n = encode ? s.length() : s.length() - 1;
  uint32_t state = scrambleStep(scrambleHash(key.text(), key.length()));
  int32_t check = 0;
  if (encode) {
    check = signedValue(scrambleStep(scrambleHash(s.text(), n))) % kScrambleCheckModulus;
  } else {
    check = static_cast<signed char>(s.text()[n]);
  }
  state += static_cast<uint32_t>(check);
  counted_string result = counted_string_of_length(encode ? n + 1 : n);
  if (!result.is_set()) return result;
  char* out = result.unique_text();
  for (int32_t i = 0; i < n; ++i) {
    state = scrambleStep(state);
    out[i] = static_cast<char>(s.text()[i] ^ static_cast<char>(state & 0x7Fu));
  }
  if (encode) out[n] = static_cast<char>(static_cast<signed char>(check));
  return result;
}

}  // namespace tamrix
