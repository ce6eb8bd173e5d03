#pragma once
// Overflow-tested 32-bit integer arithmetic for exact constant folding. No
// operation fails: each answers a defined value and stores a status that says
// whether the value is exact.

#include <cstdint>

namespace tamrix::formulon {

// Statuses of the exact arithmetic.
inline constexpr int32_t StatusExact = 0;
inline constexpr int32_t StatusInexact = 1;    // rounded toward zero
inline constexpr int32_t StatusOverflow = 2;   // not representable
inline constexpr int32_t StatusUndefined = 3;  // even root of a negative number, division by zero

// a + b; StatusOverflow (and the wrapped sum) on signed overflow.
int32_t checkedAdd(int32_t a, int32_t b, int32_t& status);
// a * b; StatusOverflow (and the wrapped product) when the product does not fit.
int32_t checkedMul(int32_t a, int32_t b, int32_t& status);
// a / b truncated, StatusInexact when a remainder is left. b = 0 gives
// StatusUndefined with 2147483647, 0 or -2147483648 by the sign of a;
// -2147483648 / -1 gives StatusOverflow with 2147483647.
int32_t checkedDiv(int32_t a, int32_t b, int32_t& status);

// The largest base whose n-th power stays below 2^32: 4294967295 for n 0
// and 1, 65535 for 2, 1625 for 3 ... 2 for 21 to 31, 1 from 32 on.
[[nodiscard]] uint32_t uintPowLimit(uint32_t n);
// a^n; StatusOverflow with 4294967295 when a exceeds the limit for n.
uint32_t uintPow(uint32_t a, uint32_t n, int32_t& status);
// a^n for n >= 0 while it fits in 32 signed bits; else StatusOverflow with
// 2147483647, or -2147483648 for a negative base and odd n. A negative n
// gives StatusOverflow and 0.
int32_t intPow(int32_t a, int32_t n, int32_t& status);
// a^n for |a| as unsigned and n as unsigned, the sign of a kept for odd n:
// intPow for exponents of any magnitude.
int32_t signedPow(int32_t a, uint32_t n, int32_t& status);
// The largest r with r^n <= a (n >= 1); StatusInexact unless r^n = a. An
// n of 0 or below gives StatusUndefined and 0.
uint32_t uintRoot(uint32_t a, int32_t n, int32_t& status);
// The n-th root of a, truncated toward zero: a negative n gives
// StatusOverflow and 0, an even root of a negative a StatusUndefined and 0,
// an odd root of a negative a the negated root of its magnitude. An n of 0
// gives StatusUndefined and 0.
int32_t intRoot(int32_t a, int32_t n, int32_t& status);

// The greatest common divisor of |a| and |b| by Euclid's algorithm, with
// gcd(0, b) = b (sign kept), gcd(a, 0) = |a| and gcd(0, 0) = 1, so that
// dividing by it never divides by zero. A divisor of 2^31 is answered as
// -2147483648, the only 32-bit value of that size (a / gcd(a, b) * gcd(a, b)
// = a still holds).
[[nodiscard]] int32_t gcd(int32_t a, int32_t b);

}  // namespace tamrix::formulon
