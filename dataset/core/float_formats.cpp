#include "dataset/core/float_formats.h"

#include <bit>
#include <cmath>

#include "runtime/missing_value.h"

namespace tamrix::dataset {
namespace {

constexpr uint64_t kSignBit = uint64_t{1} << 63;
constexpr uint64_t kIbmFractionMask = (uint64_t{1} << 56) - 1;
constexpr uint64_t kIbmLargest = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kDoubleFractionMask = (uint64_t{1} << 52) - 1;
// The quiet NaN that carries a special missing value in its low word.
constexpr uint64_t kMarkedNaN = 0x7FF8000000000000ull;
constexpr int32_t kUnderscoreMarker = 26;

// The letter index of a missing-value marker byte, -1 for other bytes.
int32_t markerIndex(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c == '_') return kUnderscoreMarker;
  return -1;
}

}  // namespace

double mbfSingleToIeee(uint32_t bits) {
  const uint32_t exponent = bits >> 24;
  if (exponent == 0) return 0.0;
  const double fraction = 1.0 + static_cast<double>(bits & 0x7FFFFFu) / 8388608.0;
  // 0.1f x 2^(e - 128) = 1.f x 2^(e - 129); built in double, so exponents
  // 1 and 2, below the single range, stay exact.
  const double magnitude = std::ldexp(fraction, static_cast<int>(exponent) - 129);
  return (bits & 0x800000u) != 0 ? -magnitude : magnitude;
}

double mbfDoubleToIeee(uint64_t bits) {
  const uint64_t exponent = bits >> 56;
  if (exponent == 0) return 0.0;
  const uint64_t sign = (bits & (uint64_t{1} << 55)) << 8;
  const uint64_t fraction = (bits & ((uint64_t{1} << 55) - 1)) >> 3;
  return std::bit_cast<double>(sign | ((exponent + 894) << 52) | fraction);
}

double ibmDoubleToIeee(uint64_t bits) {
  if (bits == 0) return 0.0;
  if ((bits & ~kSignBit) == kIbmLargest) return (bits & kSignBit) != 0 ? -INFINITY : INFINITY;
  const uint64_t fraction = bits & kIbmFractionMask;
  const auto first = static_cast<uint8_t>(bits >> 56);
  if (fraction == 0) {
    if (first == '.') return NA;
    const int32_t marker = markerIndex(first);
    if (marker >= 0) return std::bit_cast<double>(kMarkedNaN | static_cast<uint64_t>(marker));
    // A zero with a sign or an exponent is still zero, not a missing value.
    return (bits & kSignBit) != 0 ? -0.0 : 0.0;
  }
  const int32_t exponent = (first & 0x7F) - 64;
  // value = 16^exponent x fraction / 2^56; normalised by the fraction's own
  // leading bit, so that unnormalised fractions read right too.
  const int32_t highestBit = 63 - std::countl_zero(fraction);
  const int32_t binaryExponent = 4 * exponent - 56 + highestBit;
  const uint64_t below = fraction & ((uint64_t{1} << highestBit) - 1);
  const uint64_t mantissa = highestBit >= 52 ? below >> (highestBit - 52) : below << (52 - highestBit);
  const uint64_t sign = bits & kSignBit;
  return std::bit_cast<double>(sign | (static_cast<uint64_t>(binaryExponent + 1023) << 52) | mantissa);
}

uint64_t ieeeToIbmDouble(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  if (bits == kNABits) return ibmMissingValue('.');
  if (std::isnan(value)) {
    const auto low = static_cast<uint32_t>(bits);
    if (low < 26) return ibmMissingValue(static_cast<char>('A' + low));
    if (low == kUnderscoreMarker) return ibmMissingValue('_');
    return ibmMissingValue('.');
  }
  const uint64_t sign = bits & kSignBit;
  if (std::isinf(value)) return sign | kIbmLargest;
  if (value == 0) return 0;
  const int32_t biased = static_cast<int32_t>((bits >> 52) & 0x7FF);
  // Exponents up to 1274 still give the IBM exponent 127: the IBM range
  // reaches about 7.2e75, and only beyond it do values take the largest
  // magnitude (which reads back as an infinity).
  if (biased > 1274) return sign | kIbmLargest;
  if (biased <= 762) return 0;
  const int32_t t = biased - 763;
  const uint64_t mantissa = ((bits & kDoubleFractionMask) | (uint64_t{1} << 52)) << (t % 4);
  return sign | (static_cast<uint64_t>(t / 4) << 56) | mantissa;
}

}  // namespace tamrix::dataset
