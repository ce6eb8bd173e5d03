#include "stats/distributions/bessel.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "matrix/views/dbl_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"

namespace tamrix {
namespace {

constexpr int32_t kErrorOutOfMemory = 4;
constexpr int32_t kErrorLossOfPrecision = 63;

}  // namespace

double besselValue(double n, double x, double scaled, int32_t kind) {
  assert((kind == 'I' || kind == 'K') && "Bessel kind is 'I' or 'K'");
  if (threadErrorPending()) return NA;
  if (checkArgNonNegative(n, 0) != 0 || checkArgPositive(x) != 0) return NA;
  const double m = std::floor(n);
  // A sequence that long could not be held; the orders are counted in
  // 32 bits.
  if (m + 1.0 > 2147483647.0) {
    threadErrorSet(kErrorOutOfMemory);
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
  if (computed != count) threadErrorSet(kErrorLossOfPrecision);
  return v[count - 1];
}

double besselIValue(double n, double x, double scaled) { return besselValue(n, x, scaled, 'I'); }

double besselKValue(double n, double x, double scaled) { return besselValue(n, x, scaled, 'K'); }

}  // namespace tamrix
