/*
 * Converts by taking the bits apart and rebuilding them with integer arithmetic, so the
 * floating-point rounding mode plays no part. The way down to a double normalises the significand,
 * then rounds it with shiftRightRounded to 53 bits or, below the normal range, to fewer. The way
 * up needs no rounding, as each part fits the wider format.
 */
#include "runtime/extended_real.h"

#include <bit>

namespace tamrix {
namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr uint64_t kFractionMask = (uint64_t{1} << 52) - 1;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

// m >> shift rounded to nearest, ties to even.
uint64_t shiftRightRounded(uint64_t m, int shift) {
  if (shift <= 0) return m;
  if (shift > 64) return 0;
  // Shifting a 64-bit value by 64 is undefined in C++, so that case is spelled out: nothing is
  // kept and the whole of m is the rest.
  const uint64_t kept = shift == 64 ? 0 : m >> shift;
  const uint64_t half = uint64_t{1} << (shift - 1);
  const uint64_t rest = shift == 64 ? m : m & ((half << 1) - 1);
  // With shift 2, m = 6 is 1.5, a tie over an odd 1, and gives 2; m = 10 is 2.5, a tie over an
  // even 2, and stays 2.
  if (rest > half || (rest == half && (kept & 1) != 0)) return kept + 1;
  return kept;
}

}  // namespace

void extendedToDouble(const ExtendedReal& in, double& out) {
  uint64_t significand = 0;
  for (int i = 7; i >= 0; --i) significand = (significand << 8) | in.bytes[i];
  const uint32_t top = static_cast<uint32_t>(in.bytes[8]) | (static_cast<uint32_t>(in.bytes[9]) << 8);
  const uint64_t sign = static_cast<uint64_t>(top >> 15) << 63;
  const int exponent = static_cast<int>(top & 0x7FFF);
  if (exponent == 0x7FFF) {
    uint64_t fraction = (significand & ~kIntegerBit) >> 11;
    // A NaN whose payload sits only in the dropped bits stays a NaN.
    if (fraction == 0 && (significand & ~kIntegerBit) != 0) fraction = uint64_t{1} << 51;
    out = std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52) | fraction);
    return;
  }
  if (significand == 0) {
    out = std::bit_cast<double>(sign);
    return;
  }
  // value = significand * 2^e2, normalised so that bit 63 is set.
  int e2 = (exponent == 0 ? 1 : exponent) - kExtendedBias - 63;
  const int leading = std::countl_zero(significand);
  significand <<= leading;
  e2 -= leading;
  int e = e2 + 63;  // the unbiased exponent of the value
  if (e > kDoubleBias) {
    out = std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52));
    return;
  }
  if (e >= 1 - kDoubleBias) {
    uint64_t m = shiftRightRounded(significand, 11);
    // Rounding up 53 one bits carries to 2^53; halving restores the width, and the raised exponent
    // may now be too large for a double.
    if (m == (uint64_t{1} << 53)) {
      m >>= 1;
      ++e;
      if (e > kDoubleBias) {
        out = std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52));
        return;
      }
    }
    out = std::bit_cast<double>(sign | (static_cast<uint64_t>(e + kDoubleBias) << 52) | (m & kFractionMask));
    return;
  }
  // Subnormal: a carry into bit 52 makes the least normal number by itself.
  const uint64_t m = shiftRightRounded(significand, 11 + (1 - kDoubleBias - e));
  out = std::bit_cast<double>(sign | m);
}

void doubleToExtended(const double& in, ExtendedReal& out) {
  const uint64_t bits = std::bit_cast<uint64_t>(in);
  const uint32_t sign = static_cast<uint32_t>(bits >> 63);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t fraction = bits & kFractionMask;
  int exponent;
  uint64_t significand;
  if (field == 0x7FF) {
    exponent = 0x7FFF;
    significand = kIntegerBit | (fraction << 11);
  } else if (field == 0) {
    if (fraction == 0) {
      exponent = 0;
      significand = 0;
    } else {
      // A subnormal double is a normal extended real.
      const int leading = std::countl_zero(fraction);
      significand = fraction << leading;
      // The least subnormal has fraction 1 and 63 leading zeros, so the exponent is -1022 - 52 + 0
      // + 16383 = 15309.
      exponent = (1 - kDoubleBias) - 52 + (63 - leading) + kExtendedBias;
    }
  } else {
    exponent = field - kDoubleBias + kExtendedBias;
    significand = kIntegerBit | (fraction << 11);
  }
  for (int i = 0; i < 8; ++i) out.bytes[i] = static_cast<uint8_t>(significand >> (8 * i));
  const uint32_t top = (sign << 15) | static_cast<uint32_t>(exponent);
  out.bytes[8] = static_cast<uint8_t>(top);
  out.bytes[9] = static_cast<uint8_t>(top >> 8);
}

}  // namespace tamrix
