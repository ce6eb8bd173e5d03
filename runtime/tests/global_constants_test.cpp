/*
 * Checks the numeric constants bit for bit against the standard library, and where rounding
 * matters against the same formula in long double rounded once. The comparisons are exact because
 * neighbouring constants can differ by a single unit in the last place. They need a long double
 * wider than double, or the two versions of ln 2 pi would coincide.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/packed_values.h"

namespace tamrix {
namespace {

// Each constant against the standard library and, where rounding could
// differ, against the formula evaluated in long double and rounded once.
TEST(GlobalConstants, AgreeWithTheirFormulas) {
  constexpr double pi = std::numbers::pi;
  EXPECT_EQ(pi, 3.141592653589793);
  EXPECT_EQ(kPi, pi);
  // A NaN never compares equal, even to itself, so the bits are compared.
  EXPECT_EQ(std::bit_cast<uint64_t>(kNaN), std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_NE(std::bit_cast<uint64_t>(kNaN), std::bit_cast<uint64_t>(NA));
  EXPECT_EQ(kLogTwoPi, std::log(2.0 * pi));
  EXPECT_EQ(kLogTwoPi, static_cast<double>(std::log(2.0L * static_cast<long double>(pi))));
  EXPECT_NE(kLogTwoPi, static_cast<double>(std::log(2.0L * std::numbers::pi_v<long double>)))
      << "ln 2 pi of the exact pi rounds one unit higher: the copies use pi of doubles";
  EXPECT_EQ(kExactLogTwoPi, static_cast<double>(std::log(2.0L * std::numbers::pi_v<long double>)));
  EXPECT_EQ(kExactLogTwoPi, std::nextafter(kLogTwoPi, 2.0));
  EXPECT_EQ(kHalfExactLogTwoPi, static_cast<double>(std::log(2.0L * std::numbers::pi_v<long double>) / 2.0L));
  // Halving changes only the exponent, so the one-unit gap between the two logarithms survives it.
  EXPECT_EQ(kHalfExactLogTwoPi, std::nextafter(kLogTwoPi / 2.0, 1.0))
      << "half of the exact ln 2 pi is not half of kLogTwoPi";
  // The argument is 2 pi rounded to 12 digits, which moves the logarithm by about 6.6e-14, some
  // 300 units in the last place.
  EXPECT_EQ(kJohansenLogTwoPi, std::log(6.28318530718));
  EXPECT_EQ(kJohansenLogTwoPi, static_cast<double>(std::log(6.28318530718L)));
  EXPECT_NE(kJohansenLogTwoPi, kLogTwoPi);
  EXPECT_EQ(kLogPi, std::log(pi));
  EXPECT_EQ(kLogPi, static_cast<double>(std::log(static_cast<long double>(pi))));
  EXPECT_EQ(kLogTwo, std::numbers::ln2);

  EXPECT_EQ(kMachineEpsilon, std::numeric_limits<double>::epsilon());
  EXPECT_EQ(kMachineEpsilon, std::ldexp(1.0, -52));
  // Half of -52 is whole, so this root is exact; a third of it is not, so the cube root has to be
  // rounded.
  EXPECT_EQ(kSqrtMachineEpsilon, std::ldexp(1.0, -26));
  EXPECT_EQ(kSqrtMachineEpsilon, std::sqrt(kMachineEpsilon));
  EXPECT_EQ(kCbrtMachineEpsilon, std::cbrt(kMachineEpsilon));
  // The nearest double to the cube root: its cube is closer to 2^-52 than
  // the cubes of both neighbours.
  const auto cubeError = [](double c) {
    const long double x = c;
    return std::fabs(x * x * x - static_cast<long double>(kMachineEpsilon));
  };
  EXPECT_LT(cubeError(kCbrtMachineEpsilon), cubeError(std::nextafter(kCbrtMachineEpsilon, 0.0)));
  EXPECT_LT(cubeError(kCbrtMachineEpsilon), cubeError(std::nextafter(kCbrtMachineEpsilon, 1.0)));

  EXPECT_EQ(0.3183098861837907, std::numbers::inv_pi);
  EXPECT_EQ(kMinusSqrtTwoOverPi, -std::sqrt(2.0 * 0.3183098861837907));
  EXPECT_EQ(kMinusSqrtTwoOverPi, -static_cast<double>(std::sqrt(2.0L / std::numbers::pi_v<long double>)));

  EXPECT_EQ(kLargestPowerOfTen, powerOfTen(308)) << "the formatter's own table of powers agrees";
  // 1e309 is beyond the largest double, about 1.8e308, so no higher whole power of ten fits.
  EXPECT_EQ(kLargestPowerOfTen * 10.0, std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace tamrix
