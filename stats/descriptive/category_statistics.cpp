/*
 * Turns a category's stored sum of squared deviations into a standard deviation with divisor n -
 * 1.
 */
#include "stats/descriptive/category_statistics.h"

#include <cmath>

#include "runtime/missing_value.h"

namespace tamrix {

double CategoryStatistics::stdDev(int32_t i) const {
  const double degrees = counts[i] - 1.0;
  // The negated test also turns away a NaN count.
  if (!(degrees > 0.0)) return NA;
  return std::sqrt(sumsOfSquares[i] / degrees);
}

}  // namespace tamrix
