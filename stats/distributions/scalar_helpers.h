#pragma once
// Scalar helpers that carry the missing-value rules into comparisons and
// logic, round to significant digits for display, and convert between
// doubles and the 80-bit extended reals of some foreign worksheet files.
// None of them sets an error.

#include <array>
#include <cstdint>

namespace tamrix {

// Element-wise matrix comparisons: 0 or 1.
int32_t equalOrBothNAInt(double x, double y);
int32_t notEqualOrOneNAInt(double x, double y);
int32_t greaterEqualInt(double x, double y);
int32_t lessEqualInt(double x, double y);
int32_t greaterInt(double x, double y);
int32_t lessInt(double x, double y);

// The evaluator's operators: 1.0, 0.0 or NA.
double compareEqualNA(double x, double y);
double compareNotEqualNA(double x, double y);
double equalOrBothNA(double x, double y);
double notEqualOrOneNA(double x, double y);
double compareGreaterEqualNA(double x, double y);
double compareLessEqualNA(double x, double y);
double compareGreaterNA(double x, double y);
double compareLessNA(double x, double y);
// Three-valued logic: a non-NA value is true when it is not 0. "Or" is true
// when either operand is true whatever the other; "and" is NA when either is.
double logicalOrNA(double x, double y);
double logicalAndNA(double x, double y);

// x rounded to `digits` significant digits; 0 when |x| <= threshold; x
// itself when it is NA or digits <= 0.
double roundToSignificantDigits(double x, int32_t digits, double threshold);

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
