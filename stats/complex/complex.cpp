/*
 * Works on pairs of doubles, giving NA instead of numbers for an invalid operand. Apart from
 * makeComplex and scaleComplex, the operations first ask complexIsInvalid, which reads and sets
 * the thread's pending error, so the first failure in a chain of calls carries through to its end.
 * Division, modulus and square root work with the ratio of the smaller part to the larger, so no
 * part is squared directly.
 */
#include "stats/complex/complex.h"

#include <cmath>
#include <cstdint>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Factors beyond this would leave the doubles in a product of two parts.
constexpr double kLargestFactorPart = 1e100;

constexpr Complex kNAComplex{NA, NA};

bool eitherInvalid(Complex a, Complex b) { return complexIsInvalid(a) || complexIsInvalid(b); }

bool hasLargePart(Complex z) {
  return std::fabs(z.re) > kLargestFactorPart || std::fabs(z.im) > kLargestFactorPart;
}

}  // namespace

Complex makeComplex(double re, double im) { return {re, im}; }

Complex scaleComplex(double s, Complex z) { return {s * z.re, s * z.im}; }

// The pending test comes first, so an earlier error keeps its code when its NA result is passed on
// as an operand.
bool complexIsInvalid(Complex z) {
  if (threadErrorPending()) return true;
  if (!isNA(z.re) && !isNA(z.im)) return false;
  threadErrorSet(errorcode::kComplexNa);
  return true;
}

Complex complexAdd(Complex a, Complex b) {
  if (eitherInvalid(a, b)) return kNAComplex;
  return {a.re + b.re, a.im + b.im};
}

Complex complexSubtract(Complex a, Complex b) {
  if (eitherInvalid(a, b)) return kNAComplex;
  return {a.re - b.re, a.im - b.im};
}

Complex complexMultiply(Complex a, Complex b) {
  if (eitherInvalid(a, b)) return kNAComplex;
  // With parts up to 1e100 the products stay within 1e200, so the sums below cannot overflow.
  if (hasLargePart(a) || hasLargePart(b)) {
    threadErrorSet(errorcode::kOverflow);
    return kNAComplex;
  }
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

Complex complexDivide(Complex a, Complex b) {
  if (eitherInvalid(a, b)) return kNAComplex;
  // Dividing by the larger part of b keeps |r| at most 1. For (1, 2) / (3, 4), r = 0.75 and d =
  // 6.25, giving (0.44, 0.08).
  if (std::fabs(b.im) <= std::fabs(b.re)) {
    const double r = b.im / b.re;
    const double d = b.re + b.im * r;
    return {(a.re + r * a.im) / d, (a.im - r * a.re) / d};
  }
  const double r = b.re / b.im;
  const double d = b.im + b.re * r;
  return {(r * a.re + a.im) / d, (r * a.im - a.re) / d};
}

Complex complexReciprocal(Complex z) {
  if (complexIsInvalid(z)) return kNAComplex;
  if (std::fabs(z.im) <= std::fabs(z.re)) {
    const double r = z.im / z.re;
    const double d = z.re + z.im * r;
    return {1.0 / d, -r / d};
  }
  const double r = z.re / z.im;
  const double d = z.im + z.re * r;
  return {r / d, -1.0 / d};
}

double complexAbs(Complex z) {
  if (complexIsInvalid(z)) return NA;
  const double x = std::fabs(z.re);
  const double y = std::fabs(z.im);
  if (y == 0.0) return x;
  if (x == 0.0) return y;
  if (x > y) {
    const double t = y / x;
    return x * std::sqrt(1.0 + t * t);
  }
  const double t = x / y;
  return y * std::sqrt(1.0 + t * t);
}

Complex complexSqrt(Complex z) {
  if (complexIsInvalid(z)) return kNAComplex;
  if (z.re == 0.0 && z.im == 0.0) return {0.0, 0.0};
  const double x = std::fabs(z.re);
  const double y = std::fabs(z.im);
  // w is sqrt((|z| + |re|) / 2), the larger part of the root. For (-3, 4), w = 2 and the root is
  // (1, 2).
  double w = 0.0;
  if (x >= y) {
    const double t = y / x;
    w = std::sqrt(x) * std::sqrt(0.5 * (1.0 + std::sqrt(1.0 + t * t)));
  } else {
    const double t = x / y;
    w = std::sqrt(y) * std::sqrt(0.5 * (t + std::sqrt(1.0 + t * t)));
  }
  if (z.re >= 0.0) return {w, z.im / (2.0 * w)};
  // v takes the sign of im so that the real part of the root is not negative.
  const double v = z.im >= 0.0 ? w : -w;
  return {z.im / (2.0 * v), v};
}

}  // namespace tamrix
