#include "runtime/error_codes.h"
#include "stats/distributions/bessel.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

#include "matrix/views/dbl_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/log_gamma_rational.h"
#include "stats/distributions/normal.h"

namespace tamrix {
namespace {

constexpr double kLogSmallestNormal = -708.3964185322641;

// Whether I(n, x) (times e^-x when scaled) lies below the normal doubles,
// by the bound I(n, x) <= (x/2)^n I(0, x) / Gamma(n + 1), with I(0, x) at
// most e^x and at most e^(x^2/4).
bool besselIUnderflows(double n, double x, bool scaled) {
  const double logI0 = scaled ? std::fmin(0.0, x * x / 4.0 - x) : std::fmin(x, x * x / 4.0);
  const double logBound = n * std::log(0.5 * x) + logI0 - logGammaRational(n + 1.0);
  return logBound < kLogSmallestNormal;
}

}  // namespace

double besselValue(double n, double x, double scaled, int32_t kind) {
  assert((kind == 'I' || kind == 'K') && "Bessel kind is 'I' or 'K'");
  if (threadErrorPending()) return NA;
  if (checkArgNonNegative(n, 0) != 0 || checkArgPositive(x) != 0) return NA;
  const double m = std::floor(n);
  // A sequence that long could not be held; the orders are counted in
  // 32 bits.
  if (m + 1.0 > 2147483647.0) {
    threadErrorSet(errorcode::kOutOfMemory);
    return NA;
  }
  const auto count = static_cast<int32_t>(m + 1.0);
  DblVector v;
  v.allocate(count);
  if (threadErrorPending() || v.length != count) return NA;
  const int32_t flag = scaled != 0.0 ? 1 : 0;
  const int32_t computed =
      kind == 'K' ? besselKSequence(n - m, x, flag, v) : besselISequence(n - m, x, flag, v);
  if (threadErrorPending()) return NA;
  if (computed == count) return v[count - 1];
  // K grows with the order, and its sequence stops short only where the
  // next order would overflow: the value wanted is then above the doubles.
  // A count below -1 is a refusal.
  if (kind == 'K' && computed >= -1) return std::numeric_limits<double>::infinity();
  // I falls with the order; a high order whose value lies below the normal
  // doubles is given as 0, which is the right answer.
  if (kind == 'I' && v[count - 1] == 0.0 && besselIUnderflows(n, x, flag != 0)) return 0.0;
  threadErrorSet(errorcode::kLossOfPrecision);
  return v[count - 1];
}

double besselIValue(double n, double x, double scaled) { return besselValue(n, x, scaled, 'I'); }

double besselKValue(double n, double x, double scaled) { return besselValue(n, x, scaled, 'K'); }

}  // namespace tamrix
