/*
 * Sums squared residuals and squared differences of neighbours in one sweep, then rescales the
 * ratio for gaps.
 */
#include "stats/descriptive/durbin_watson.h"

#include <cmath>

#include "runtime/missing_value.h"

namespace tamrix {

double durbinWatson(std::span<const double> e, std::span<const int32_t> at) {
  if (e.empty() || e.size() != at.size()) return NA;
  long double ssr = 0.0L;
  long double d = 0.0L;
  int32_t pairs = 0;
  for (size_t i = 0; i < e.size(); ++i) {
    ssr += static_cast<long double>(e[i]) * e[i];
    if (i == 0 || at[i] != at[i - 1] + 1) continue;
    const long double diff = static_cast<long double>(e[i]) - e[i - 1];
    d += diff * diff;
    ++pairs;
  }
  if (!(ssr > 0.0L) || !std::isfinite(static_cast<double>(ssr))) return NA;
  // Residuals 1, -1, 2 at observations 1, 2, 4 form one pair: d is 4, ssr is 6, and the result is
  // 4 / 6 * 3 / 2 = 1.
  return static_cast<double>(d / ssr * static_cast<long double>(e.size()) / (1.0L + pairs));
}

}  // namespace tamrix
