#pragma once
// Checked math functions for the evaluator. Where the C library would report
// a math error, these turn it into the thread's error code (overflow, log of a
// non-positive number, square root of a negative number, out-of-range argument,
// negative number to a non-integer power) and return NA; underflow gives 0.

#include <cstdint>

namespace tamrix {

enum class MathErrorType : int32_t {
  Domain = 1,
  Singularity = 2,
  Overflow = 3,
  Underflow = 4,
  TotalLossOfPrecision = 5,
  PartialLossOfPrecision = 6,
};

struct MathException {
  MathErrorType type;
  const char* name;  // the function's name in the C library: "log", "pow", ...
  double arg1;
  double arg2;
  double result;
};

// Sets the result (NA, or 0 on underflow) and, when no error is pending and
// neither argument is NA, the error code. Returns 1: handled.
int mathErrorHook(MathException& exception);

double checkedLog(double x);
double checkedLog10(double x);
double checkedSqrt(double x);
double checkedExp(double x);
double checkedPow(double x, double y);
double checkedSin(double x);
double checkedCos(double x);
double checkedTan(double x);
double checkedAsin(double x);
double checkedAcos(double x);
double checkedAtan(double x);
double checkedSinh(double x);
double checkedCosh(double x);
double checkedTanh(double x);

}  // namespace tamrix
