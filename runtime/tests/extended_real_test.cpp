/*
 * Converts doubles to ten-byte extended reals and back, and holds the results against known
 * encodings. Two helpers assemble an encoding from its significand and top word and take it apart
 * again, so the tests can speak of fields instead of bytes. Results where a sign of zero or an
 * exact pattern matters are compared as bits. Where long double has a 64-bit significand on
 * x86-64, random values are also checked against the machine's own conversions.
 */
#include "runtime/extended_real.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// The low byte comes first: bytes 0 to 7 hold the significand, bytes 8 and 9 the exponent with the
// sign in bit 15.
ExtendedReal extendedOf(uint64_t significand, uint16_t signAndExponent) {
  ExtendedReal e;
  for (int i = 0; i < 8; ++i) e.bytes[i] = static_cast<uint8_t>(significand >> (8 * i));
  e.bytes[8] = static_cast<uint8_t>(signAndExponent);
  e.bytes[9] = static_cast<uint8_t>(signAndExponent >> 8);
  return e;
}

uint64_t significandOf(const ExtendedReal& e) {
  uint64_t s = 0;
  for (int i = 7; i >= 0; --i) s = (s << 8) | e.bytes[i];
  return s;
}

uint16_t topOf(const ExtendedReal& e) { return static_cast<uint16_t>(e.bytes[8] | (e.bytes[9] << 8)); }

TEST(ExtendedReals, LayoutOfOneAndZero) {
  ExtendedReal e;
  doubleToExtended(1.0, e);
  EXPECT_EQ(significandOf(e), 0x8000000000000000ull);
  EXPECT_EQ(topOf(e), 16383);
  doubleToExtended(0.0, e);
  EXPECT_EQ(significandOf(e), 0u);
  EXPECT_EQ(topOf(e), 0);
  doubleToExtended(-0.0, e);
  EXPECT_EQ(significandOf(e), 0u);
  EXPECT_EQ(topOf(e), 0x8000);
  double d = 1.0;
  extendedToDouble(e, d);
  // Compared as bits, because -0.0 == 0.0 holds and would hide a lost sign.
  EXPECT_EQ(std::bit_cast<uint64_t>(d), std::bit_cast<uint64_t>(-0.0));
}

TEST(ExtendedReals, RangeEndsKeepSignsAndSubnormals) {
  double d = 0;
  // 17407 less the bias of 16383 is 1024, and 2^1024 is the first power of two beyond the double
  // range.
  extendedToDouble(extendedOf(0x8000000000000000ull, 17407), d);
  EXPECT_EQ(d, INFINITY);
  extendedToDouble(extendedOf(0x8000000000000000ull, 0x8000 | 17407), d);
  EXPECT_EQ(d, -INFINITY);
  // 2^-1024 is a subnormal double; negative stays negative.
  extendedToDouble(extendedOf(0x8000000000000000ull, 0x8000 | 15359), d);
  EXPECT_EQ(d, -std::ldexp(1.0, -1024));
  // Below half the least subnormal: a zero with its sign.
  extendedToDouble(extendedOf(0x8000000000000000ull, 0x8000 | 1000), d);
  EXPECT_EQ(std::bit_cast<uint64_t>(d), std::bit_cast<uint64_t>(-0.0));
  // Rounding to nearest: 1 + 2^-53 + 2^-60 rounds up to 1 + 2^-52.
  extendedToDouble(extendedOf(0x8000000000000000ull | (1ull << 10) | (1ull << 3), 16383), d);
  // Bit 10 weighs 2^(10-63) = 2^-53, exactly half a step; bit 3 breaks the tie, which would
  // otherwise round to the even 1.0.
  EXPECT_EQ(d, 1.0 + DBL_EPSILON);
}

TEST(ExtendedReals, EveryDoubleSurvivesTheRoundTrip) {
  const double values[] = {1.0,     -2.5, DBL_MIN,   DBL_TRUE_MIN, -DBL_TRUE_MIN * 12345,
                           DBL_MAX, 0.1,  -INFINITY, 1e-310};
  for (double v : values) {
    SCOPED_TRACE(v);
    ExtendedReal e;
    doubleToExtended(v, e);
    double back = 0;
    extendedToDouble(e, back);
    EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(v));
  }
  ExtendedReal e;
  doubleToExtended(NA, e);
  double back = 0;
  extendedToDouble(e, back);
  EXPECT_EQ(std::bit_cast<uint64_t>(back), kNABits);
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64

// Bit for bit what the x87 format gives, through the compiler's conversions.
TEST(ExtendedReals, MatchTheMachineFormatBitForBit) {
  std::mt19937_64 random(16);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::bit_cast<double>(random());
    if (std::isnan(v)) continue;
    ExtendedReal mine;
    doubleToExtended(v, mine);
    const long double wide = v;
    unsigned char machine[sizeof(long double)] = {};
    std::memcpy(machine, &wide, sizeof wide);
    // The format fills ten bytes; the rest of a long double is padding.
    ASSERT_EQ(std::memcmp(mine.bytes.data(), machine, 10), 0) << v;
  }
  for (int i = 0; i < 20000; ++i) {
    // Valid encodings: the integer bit set, exponents around the double range.
    const uint64_t significand = random() | 0x8000000000000000ull;
    // Exponents run from 15300 to 17449, so values fall from below the least subnormal (2^-1074,
    // exponent 15309) to beyond overflow.
    const uint16_t exponent = static_cast<uint16_t>(15300 + random() % 2150);
    const uint16_t top = static_cast<uint16_t>(exponent | ((random() & 1) << 15));
    // Clearing the low 11 bits leaves 53, which a normal double holds without rounding; the other
    // encodings mostly need rounding.
    const ExtendedReal e = extendedOf(i % 7 == 0 ? significand & ~0x7FFull : significand, top);
    long double wide = 0;
    std::memcpy(&wide, e.bytes.data(), 10);
    double mine = 0;
    extendedToDouble(e, mine);
    ASSERT_EQ(std::bit_cast<uint64_t>(mine), std::bit_cast<uint64_t>(static_cast<double>(wide)))
        << std::hex << significand << " " << top;
  }
}

#endif

}  // namespace
}  // namespace tamrix
