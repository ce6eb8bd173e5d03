#pragma once
// Statistics of one variable by category: per category the count, the mean
// and the sum of squared deviations from that mean, the category names, and
// the same three figures over all observations.

#include <cstdint>
#include <string>
#include <vector>

#include "matrix/views/dbl_vector.h"

namespace tamrix {

class CategoryStatistics {
 public:
  // sqrt(SS_i / (n_i - 1)); NA for a category of one observation or none,
  // rather than a division by zero.
  [[nodiscard]] double stdDev(int32_t i) const;

  DblVector counts;
  DblVector means;
  DblVector sumsOfSquares;
  std::vector<std::string> names;
  int32_t categoryCount = 0;
  double totalCount = 0.0;
  double totalMean = 0.0;
  double totalSumOfSquares = 0.0;
};

}  // namespace tamrix
