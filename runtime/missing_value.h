#pragma once
// The missing value NA and the tests for it.

#include <bit>
#include <cstdint>

namespace tamrix {

inline constexpr uint64_t kNABits = 0xFFF8000000000000ull;
inline constexpr double NA = std::bit_cast<double>(kNABits);

// True when the exponent bits are all set: every NaN and infinity counts as NA.
constexpr bool isNA(double x) {
  return (std::bit_cast<uint64_t>(x) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

// Whether two values are the same value: both NA, or equal numbers (a
// value that is not NA never equals one that is).
constexpr bool bothNAOrEqual(double a, double b) { return isNA(a) ? isNA(b) : a == b; }

// Whether two keys are the same for sorts and matches: equal numbers
// (infinities included), or both NaN.
constexpr bool doublesMatch(double x, double y) {
  const bool xNaN = x != x;
  const bool yNaN = y != y;
  if (xNaN || yNaN) return xNaN && yNaN;
  return x == y;
}

}  // namespace tamrix
