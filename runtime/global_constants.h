#pragma once
// Numeric constants that several subsystems share, defined once so that every
// user agrees on the last bit. Each is the double nearest to its formula
// evaluated as stated beside it; the tests recompute them.

#include <limits>
#include <numbers>

namespace tamrix {

// pi, 3.141592653589793: the standard library's, by a short name.
inline constexpr double kPi = std::numbers::pi;
// The positive quiet NaN of the C library, which is not the bits of NA
// (runtime/missing_value.h): the tabulations' empty cells and results.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln(2 pi) with pi the double 3.141592653589793 (not the exact ln 2 pi, which
// rounds one unit higher): state-space filtering, system and multivariate
// ARCH densities, long-run variances, VEC estimation.
inline constexpr double kLogTwoPi = 1.8378770664093453;
// The exact ln(2 pi), correctly rounded, and half of it: the distributions'
// log-gamma and densities, the generalised linear families, state-space
// likelihoods, FIML.
inline constexpr double kExactLogTwoPi = 1.8378770664093456;
inline constexpr double kHalfExactLogTwoPi = 0.9189385332046728;
// ln(6.28318530718), 2 pi rounded to 11 decimals: the Johansen cointegration
// code keeps this copy so that its statistics stay as they were.
inline constexpr double kJohansenLogTwoPi = 1.8378770664094113;
// ln(pi).
inline constexpr double kLogPi = 1.1447298858494002;
// ln(2).
inline constexpr double kLogTwo = 0.6931471805599453;
// The machine epsilon of doubles, 2^-52, its square root 2^-26 and its cube
// root.
inline constexpr double kMachineEpsilon = 2.220446049250313e-16;
inline constexpr double kSqrtMachineEpsilon = 1.4901161193847656e-08;
inline constexpr double kCbrtMachineEpsilon = 6.0554544523933395e-06;
// -sqrt(2 / pi), computed as -sqrt(2 x 0.3183098861837907) from 1/pi.
inline constexpr double kMinusSqrtTwoOverPi = -0.7978845608028654;
// 10^308, the largest power of ten below the largest double: the number
// formatter scales by it in steps.
inline constexpr double kLargestPowerOfTen = 1e308;

}  // namespace tamrix
