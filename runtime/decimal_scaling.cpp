// The decimal scaling and float widening of packed_values.h, kept apart so
// that the common module of the side libraries carries them too.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/packed_values.h"

namespace tamrix {

double powerOfTen(int32_t k) {
  static constexpr double kSmall[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  static constexpr double kLarge[5] = {1e16, 1e32, 1e64, 1e128, 1e256};
  if (k < 0) return k <= -512 ? 0.0 : 1.0 / powerOfTen(-k);
  if (k >= 512) return std::numeric_limits<double>::infinity();
  double r = kSmall[k & 15];
  k >>= 4;
  for (int32_t i = 0; k != 0; ++i, k >>= 1) {
    if ((k & 1) != 0) r *= kLarge[i];
  }
  return r;
}

double scaleByPowerOfTen(double x, int32_t k) {
  if (x == 0 || std::isnan(x)) return x;
  if (k >= 0) {
    for (; k > 308; k -= 308) x *= 1e308;
    return x * powerOfTen(k);
  }
  // 3 / 10 is 0.3, while 3 × 0.1 is not.
  for (; k < -308; k += 308) x /= 1e308;
  return x / powerOfTen(-k);
}

int32_t decimalExponent(double x) {
  if (!std::isfinite(x)) return 309;
  const double a = std::fabs(x);
  if (a < DBL_MIN) return -309;
  auto e = static_cast<int32_t>(std::floor(std::log10(a)));
  e = std::clamp(e, -308, 308);
  // log10 may land one off next to a power of ten.
  const double lead = scaleByPowerOfTen(a, -e);
  if (lead < 1.0)
    --e;
  else if (lead >= 10.0 && e < 308)
    ++e;
  return e;
}

double decimalParts(double x, int64_t& mantissa, int32_t& exponent) {
  mantissa = 0;
  exponent = 0;
  if (!std::isfinite(x)) return x;
  if (x == std::floor(x) && x >= -2147483648.0 && x <= 2147483647.0) {
    int64_t m = static_cast<int64_t>(std::fabs(x));
    int32_t e = 0;
    while (m != 0 && m % 10 == 0) {
      m /= 10;
      ++e;
    }
    mantissa = x < 0 ? -m : m;
    exponent = e;
    return 0.0;
  }
  const double a = std::fabs(x);
  const int32_t lead = decimalExponent(a);
  int64_t m = std::llround(scaleByPowerOfTen(a, 8 - lead));
  int32_t e = lead - 8;
  for (int32_t i = 0; i < 9 && m != 0 && m % 10 == 0; ++i) {
    m /= 10;
    ++e;
  }
  mantissa = x < 0 ? -m : m;
  exponent = e;
  return x - scaleByPowerOfTen(static_cast<double>(mantissa), e);
}

double widenFloat(uint32_t bits) {
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  const auto d = static_cast<double>(f);
  if (!std::isfinite(d) || d == 0) return d;
  const int32_t lead = decimalExponent(d);
  const double digits = static_cast<double>(std::llround(scaleByPowerOfTen(std::fabs(d), 6 - lead)));
  const double shortValue = std::copysign(scaleByPowerOfTen(digits, lead - 6), d);
  return std::fabs(shortValue - d) <= std::ldexp(std::fabs(d), -24) ? shortValue : d;
}

}  // namespace tamrix
