#pragma once
// The 80-bit extended reals that some foreign worksheet files store, and
// their conversion to and from doubles. Part of the common module, so the
// dataset library's worksheet readers carry the same conversion.

#include <array>
#include <cstdint>

namespace tamrix {

// An 80-bit extended real as stored: a 64-bit significand with an explicit
// integer bit, then the sign and 15-bit exponent (bias 16383), little-endian.
struct ExtendedReal {
  std::array<uint8_t, 10> bytes{};
};

// Rounds to the nearest double (ties to even), keeping signs, subnormals,
// infinities and NaNs; too large gives infinity.
void extendedToDouble(const ExtendedReal& in, double& out);
// Exact: every double is an extended real.
void doubleToExtended(const double& in, ExtendedReal& out);

}  // namespace tamrix
