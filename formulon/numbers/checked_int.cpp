/*
 * Does 32-bit integer arithmetic that reports through a status whether the result is exact. Powers
 * are checked against a table of largest bases, built at compile time, before anything is
 * multiplied. The signed versions work on unsigned magnitudes and put the sign back at the end,
 * and roots are found by testing candidate powers.
 */
#include "formulon/numbers/checked_int.h"

#include <array>
#include <bit>
#include <limits>

namespace tamrix::formulon {
namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr uint32_t kUintMax = std::numeric_limits<uint32_t>::max();

constexpr bool powerFits(uint64_t a, uint32_t n) {
  uint64_t p = 1;
  for (uint32_t i = 0; i < n; ++i) {
    // Before each product p is at most 2^32 - 1 and the callers pass a base of 32 bits, so the
    // 64-bit product cannot wrap before the test.
    p *= a;
    if (p > kUintMax) return false;
  }
  return true;
}

// Largest a with a^n <= 2^32 - 1, for n from 0 to 31.
constexpr std::array<uint32_t, 32> makePowLimits() {
  std::array<uint32_t, 32> limits{};
  limits[0] = kUintMax;
  limits[1] = kUintMax;
  for (uint32_t n = 2; n < 32; ++n) {
    uint32_t a = 1;
    while (powerFits(a + 1, n)) ++a;
    limits[n] = a;
  }
  return limits;
}

constexpr std::array<uint32_t, 32> kPowLimits = makePowLimits();
static_assert(kPowLimits[2] == 65535 && kPowLimits[3] == 1625 && kPowLimits[4] == 255);
static_assert(kPowLimits[20] == 3 && kPowLimits[21] == 2 && kPowLimits[31] == 2);

// Negating as unsigned also works for the smallest int32_t, whose magnitude 2^31 has no signed
// form.
uint32_t magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

// a^n when it is known to fit: direct products for small n, else squaring.
uint32_t powWithin(uint32_t a, uint32_t n) {
  switch (n) {
    case 0: return 1;
    case 1: return a;
    case 2: return a * a;
    case 3: return a * a * a;
    case 4: return a * a * a * a;
    default: break;
  }
  uint32_t result = 1;
  uint32_t base = a;
  // For 3^5 the result becomes 3, the base goes to 9 and then 81, and the last bit gives 3 * 81 =
  // 243. The final squaring is skipped because nothing would use it.
  while (n != 0) {
    if (n & 1u) result *= base;
    n >>= 1;
    if (n != 0) base *= base;
  }
  return result;
}

}  // namespace

int32_t checkedAdd(int32_t a, int32_t b, int32_t& status) {
  int32_t sum = 0;
  // On overflow the builtin still stores the sum wrapped to 32 bits, and that is what is returned.
  status = __builtin_add_overflow(a, b, &sum) ? StatusOverflow : StatusExact;
  return sum;
}

int32_t checkedMul(int32_t a, int32_t b, int32_t& status) {
  int32_t product = 0;
  status = __builtin_mul_overflow(a, b, &product) ? StatusOverflow : StatusExact;
  return product;
}

int32_t checkedDiv(int32_t a, int32_t b, int32_t& status) {
  if (b == 0) {
    status = StatusUndefined;
    return a > 0 ? kIntMax : (a == 0 ? 0 : kIntMin);
  }
  // The quotient 2^31 does not fit, and this case must be caught before the % and / below, where
  // it would be undefined behaviour.
  if (a == kIntMin && b == -1) {
    status = StatusOverflow;
    return kIntMax;
  }
  // Division truncates toward zero, so -7 / 2 gives -3 with StatusInexact.
  status = a % b != 0 ? StatusInexact : StatusExact;
  return a / b;
}

// From exponent 32 on, even 2^n exceeds 32 bits, so only bases 0 and 1 remain.
uint32_t uintPowLimit(uint32_t n) { return n < kPowLimits.size() ? kPowLimits[n] : 1u; }

uint32_t uintPow(uint32_t a, uint32_t n, int32_t& status) {
  if (a > uintPowLimit(n)) {
    status = StatusOverflow;
    return kUintMax;
  }
  status = StatusExact;
  return powWithin(a, n);
}

int32_t signedPow(int32_t a, uint32_t n, int32_t& status) {
  const uint32_t p = uintPow(magnitude(a), n, status);
  const bool negative = a < 0 && (n & 1u) != 0;
  // A negative result may reach 2^31, a positive one only 2^31 - 1.
  const uint32_t room = negative ? 0x80000000u : static_cast<uint32_t>(kIntMax);
  // (-2)^31 has magnitude 2^31 and fits exactly, while 2^31 itself exceeds the positive room and
  // is clamped to kIntMax.
  if (status != StatusExact || p > room) {
    status = StatusOverflow;
    return negative ? kIntMin : kIntMax;
  }
  return negative ? static_cast<int32_t>(0u - p) : static_cast<int32_t>(p);
}

int32_t intPow(int32_t a, int32_t n, int32_t& status) {
  if (n < 0) {
    status = StatusOverflow;
    return 0;
  }
  return signedPow(a, static_cast<uint32_t>(n), status);
}

uint32_t uintRoot(uint32_t a, int32_t n, int32_t& status) {
  if (n <= 0) {
    status = StatusUndefined;
    return 0;
  }
  status = StatusExact;
  if (a == 0) return 0;
  const auto topBit = static_cast<uint32_t>(std::bit_width(a) - 1);
  uint32_t r = 0;
  // Builds the root from its highest possible bit down, keeping a bit while the power stays within
  // a. For a = 30 and n = 3 the top bit is 4, so the search starts at bit 4 / 3 = 1: 2^3 = 8 and
  // 3^3 = 27 both fit, giving 3 with StatusInexact.
  for (int32_t bit = static_cast<int32_t>(topBit / static_cast<uint32_t>(n)); bit >= 0; --bit) {
    const uint32_t trial = r | (1u << bit);
    int32_t trialStatus = StatusExact;
    const uint32_t p = uintPow(trial, static_cast<uint32_t>(n), trialStatus);
    // A trial whose power overflows is larger than any a, so its bit is dropped too.
    if (trialStatus == StatusExact && p <= a) r = trial;
  }
  int32_t checkStatus = StatusExact;
  status = uintPow(r, static_cast<uint32_t>(n), checkStatus) == a ? StatusExact : StatusInexact;
  return r;
}

int32_t intRoot(int32_t a, int32_t n, int32_t& status) {
  if (n < 0) {
    status = StatusOverflow;
    return 0;
  }
  if (n == 0) {
    status = StatusUndefined;
    return 0;
  }
  if (a >= 0) return static_cast<int32_t>(uintRoot(static_cast<uint32_t>(a), n, status));
  if (n % 2 == 0) {
    status = StatusUndefined;
    return 0;
  }
  // An odd root of a negative number is the negated root of its magnitude, hence rounded toward
  // zero: the cube root of -30 gives -3.
  return static_cast<int32_t>(0u - uintRoot(magnitude(a), n, status));
}

int32_t gcd(int32_t a, int32_t b) {
  if (a == 0) return b != 0 ? b : 1;
  uint32_t x = magnitude(a);
  uint32_t y = magnitude(b);
  // When x is smaller than y the first round just swaps them: 12, 18 goes to 18, 12, then 12, 6,
  // then 6, 0.
  while (y != 0) {
    const uint32_t r = x % y;
    x = y;
    y = r;
  }
  return static_cast<int32_t>(x);  // 2^31 becomes -2147483648
}

}  // namespace tamrix::formulon
