#pragma once
// Exact fractions of 32-bit integers for constant folding: 2/3 + 1/6 folds
// to 5/6 and 4^(1/2) to 2, and what does not stay exact in 32 bits reports
// so through its status. In normal form den >= 0 and num and den share no
// factor; den = 0 encodes the non-finite values: 1/0 is +infinity, -1/0
// -infinity and 0/0 NaN (undefined).
//
// Intermediate products are formed in 64 bits, so a status of overflow means
// exactly that the reduced result does not fit in 32 bits (powers and roots
// follow their integer operations).

#include <cstdint>

namespace tamrix::formulon {

struct Rational {
  int32_t num = 0;
  int32_t den = 0;

  // 0/0.
  constexpr Rational() = default;
  // The normal form of p/q: p/0 becomes +-1/0, 0/0 stays; a quotient whose
  // reduced form does not fit in 32 bits (such as -2147483648 / -1) becomes
  // 0/0.
  Rational(int32_t p, int32_t q);
  // v/1.
  explicit constexpr Rational(int32_t v) : num(v), den(1) {}

  [[nodiscard]] static constexpr Rational undefined() { return Rational(); }
  // The fraction as given, not normalised.
  [[nodiscard]] static constexpr Rational fromParts(int32_t num, int32_t den) {
    Rational r;
    r.num = num;
    r.den = den;
    return r;
  }

  [[nodiscard]] bool isFinite() const { return den != 0; }

  // den/num in normal form. The status becomes StatusOverflow when num is
  // negative and den is 0 or -2147483648, or num is -2147483648; StatusExact
  // when num >= 0; otherwise it is left as it was.
  static Rational reciprocal(Rational x, int32_t& status);
  static Rational mul(Rational x, Rational y, int32_t& status);
  // x / y, as mul(x, reciprocal(y)) computed in one step, so that a divisor
  // whose reciprocal does not fit still yields the quotient when that fits.
  static Rational div(Rational x, Rational y, int32_t& status);
  static Rational add(Rational x, Rational y, int32_t& status);
  // x^n by integer powers of num and den.
  static Rational pow(Rational x, int32_t n, int32_t& status);
  // The n-th root (n >= 1) of num and den, truncated when inexact.
  static Rational root(Rational x, int32_t n, int32_t& status);
  // x^(p/q): the q-th root, then the p-th power; for an infinite or NaN
  // exponent the limit, or 0/0 for a NaN exponent or a negative base.
  static Rational powRational(Rational x, Rational e, int32_t& status);
  // (gcd(x.num, y.num), gcd(x.den, y.den)), not normalised: the common factor
  // of two rationals.
  [[nodiscard]] static Rational gcdPair(Rational x, Rational y);
  // 0 when num and den are equal, else -1 when x's value is below y's, else 1.
  [[nodiscard]] static int32_t compare(Rational x, Rational y);
  [[nodiscard]] static bool equals(Rational x, Rational y) { return x.num == y.num && x.den == y.den; }
  [[nodiscard]] static bool isInteger(Rational x, int32_t v) { return x.num == v && x.den == 1; }
  // num/den, or +infinity, -infinity or NaN for den 0.
  [[nodiscard]] static double toReal(Rational x);
};

}  // namespace tamrix::formulon
