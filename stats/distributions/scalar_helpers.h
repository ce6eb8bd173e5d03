#pragma once
// Scalar helpers that carry the missing-value rules into comparisons and
// logic and round to significant digits for display. None of them sets an
// error.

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

}  // namespace tamrix
