/*
 * Computes with fractions of 32-bit integers by forming products and sums in 64 bits and reducing
 * them at the end. add, mul and div go through exactOrOverflow to normalise, which fixes the sign,
 * divides out the common factor and tests the size. pow and root instead work on num and den
 * separately with the integer routines, and powRational chains the two.
 */
#include "formulon/numbers/rational.h"

#include <cstdlib>
#include <limits>
#include <numeric>

#include "formulon/numbers/checked_int.h"

namespace tamrix::formulon {
namespace {

bool fits(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The normal form of p/q for 64-bit parts; fits tells whether it holds in 32 bits.
Rational normalise(int64_t p, int64_t q, bool& representable) {
  // Negating in 64 bits is exact even for -2147483648. 6/-4 becomes -6/4 here and -3/2 after the
  // division by g = 2.
  if (q < 0) {
    p = -p;
    q = -q;
  }
  if (q == 0) {
    // Over a zero denominator just the sign of p is kept: 7/0 becomes 1/0, and 0/0 stays.
    p = p > 0 ? 1 : (p < 0 ? -1 : 0);
  } else {
    // q is positive here, so g is at least 1; p = 0 gives g = q and thus the single form 0/1.
    const int64_t g = std::gcd(p, q);
    p /= g;
    q /= g;
  }
  representable = fits(p) && fits(q);
  if (!representable) return Rational::undefined();
  return Rational::fromParts(static_cast<int32_t>(p), static_cast<int32_t>(q));
}

// The normal form of p/q with its status: exact, or overflow and 0/0.
Rational exactOrOverflow(int64_t p, int64_t q, int32_t& status) {
  bool representable = false;
  const Rational r = normalise(p, q, representable);
  // 0/0 itself fits in 32 bits, so a NaN formed from the operands, as in 1/0 times 0/1, comes with
  // StatusExact.
  status = representable ? StatusExact : StatusOverflow;
  return r;
}

bool isNaN(Rational x) { return x.num == 0 && x.den == 0; }

}  // namespace

Rational::Rational(int32_t p, int32_t q) {
  bool representable = false;
  *this = normalise(p, q, representable);
}

Rational Rational::reciprocal(Rational x, int32_t& status) {
  constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
  // An ordinary negative num matches neither branch, which is why pow sets StatusExact before it
  // calls this.
  if ((x.num < 0 && (x.den == 0 || x.den == kLowest)) || x.num == kLowest) {
    status = StatusOverflow;
  } else if (x.num >= 0) {
    status = StatusExact;
  }
  return Rational(x.den, x.num);
}

Rational Rational::mul(Rational x, Rational y, int32_t& status) {
  return exactOrOverflow(static_cast<int64_t>(x.num) * y.num, static_cast<int64_t>(x.den) * y.den, status);
}

Rational Rational::div(Rational x, Rational y, int32_t& status) {
  return exactOrOverflow(static_cast<int64_t>(x.num) * y.den, static_cast<int64_t>(x.den) * y.num, status);
}

Rational Rational::add(Rational x, Rational y, int32_t& status) {
  if (x.den == 0 && y.den == 0) {
    // Two non-finite values: equal infinities stay, opposite ones and NaN
    // give NaN, which is reported as undefined.
    if (x.num == 0 || y.num == 0) {
      status = StatusUndefined;
      return undefined();
    }
    const Rational sum(x.num + y.num, 0);
    status = isNaN(sum) ? StatusUndefined : StatusExact;
    return sum;
  }
  // 2/3 + 1/6 forms 15/18 and reduces to 5/6. A single infinite operand needs no branch: 1/0 + 1/2
  // forms 2/0, which becomes 1/0.
  const int64_t numerator = static_cast<int64_t>(x.num) * y.den + static_cast<int64_t>(y.num) * x.den;
  return exactOrOverflow(numerator, static_cast<int64_t>(x.den) * y.den, status);
}

Rational Rational::pow(Rational x, int32_t n, int32_t& status) {
  status = StatusExact;
  if (x.den == 0) {
    if (isNaN(x)) return undefined();
    if (n == 0) return Rational(1);
    if (n < 0) return Rational(0);
    return Rational(x.num < 0 && n % 2 != 0 ? -1 : 1, 0);
  }
  // Unsigned negation gives 2147483648 for n = -2147483648, where -n would overflow.
  const uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  int32_t numStatus = StatusExact;
  int32_t denStatus = StatusExact;
  const int32_t p = signedPow(x.num, m, numStatus);
  const int32_t q = signedPow(x.den, m, denStatus);
  // In normal form num and den share no factor, so their powers share none either, and an overflow
  // in one part could not cancel against the other.
  if (numStatus != StatusExact || denStatus != StatusExact) {
    status = StatusOverflow;
    return undefined();
  }
  const Rational r(p, q);
  return n < 0 ? reciprocal(r, status) : r;
}

Rational Rational::root(Rational x, int32_t n, int32_t& status) {
  if (x.den == 0) {
    status = StatusExact;
    if (x.num > 0) return x;
    if (x.num < 0 && n % 2 != 0) return x;
    return undefined();
  }
  int32_t numStatus = StatusExact;
  int32_t denStatus = StatusExact;
  const int32_t r = intRoot(x.num, n, numStatus);
  const int32_t s = intRoot(x.den, n, denStatus);
  if (numStatus == StatusUndefined || denStatus == StatusUndefined) {
    status = StatusUndefined;
    return undefined();
  }
  if (numStatus == StatusOverflow || denStatus == StatusOverflow) {
    status = StatusOverflow;
    return undefined();
  }
  // One truncated part makes the whole inexact: the square root of 9/2 takes 3 from 9 exactly and
  // 1 from 2, and answers 3/1.
  status = numStatus == StatusInexact || denStatus == StatusInexact ? StatusInexact : StatusExact;
  return Rational(r, s);
}

Rational Rational::powRational(Rational x, Rational e, int32_t& status) {
  if (e.den != 0) {
    int32_t rootStatus = StatusExact;
    const Rational t = root(x, e.den, rootStatus);
    const Rational result = pow(t, e.num, status);
    // A failed root is 0/0, for which pow reports StatusExact, so the status of the root has to
    // win.
    if (rootStatus != StatusExact) status = rootStatus;
    return result;
  }
  // An infinite exponent takes the limit; a NaN exponent, a negative or a
  // NaN base have none.
  if (e.num == 0 || x.num < 0 || isNaN(x)) {
    status = StatusUndefined;
    return undefined();
  }
  status = StatusExact;
  const int32_t side = x.den == 0 ? 1 : compare(x, Rational(1));  // x against 1
  if (side == 0) return Rational(1);
  // (1/2)^(1/0) shrinks to 0, while (1/2)^(-1/0) grows to 1/0.
  const bool grows = (side > 0) == (e.num > 0);
  return grows ? Rational(1, 0) : Rational(0);
}

Rational Rational::gcdPair(Rational x, Rational y) { return fromParts(gcd(x.num, y.num), gcd(x.den, y.den)); }

int32_t Rational::compare(Rational x, Rational y) {
  // equals looks at the parts, so both operands need normal form: 2/4 against 1/2 would give 1.
  // NaN against NaN gives 0, and NaN against anything else gives 1.
  if (equals(x, y)) return 0;
  return toReal(x) < toReal(y) ? -1 : 1;
}

double Rational::toReal(Rational x) {
  if (x.den != 0) return static_cast<double>(x.num) / static_cast<double>(x.den);
  if (x.num > 0) return std::numeric_limits<double>::infinity();
  if (x.num < 0) return -std::numeric_limits<double>::infinity();
  return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace tamrix::formulon
