#pragma once
// Whole-number powers by repeated squaring, for callers that want the same
// product every time rather than the C library's pow.

namespace tamrix {

// x to the power n, squaring over the bits of |n|; the reciprocal for
// negative n. No checks: overflow gives infinity.
inline double integerPower(double x, int n) {
  unsigned int bits = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
  double result = 1.0;
  double square = x;
  while (bits != 0) {
    if (bits & 1u) result *= square;
    bits >>= 1;
    if (bits != 0) square *= square;
  }
  return n < 0 ? 1.0 / result : result;
}

}  // namespace tamrix
