#pragma once
// The objective of a nonlinear estimate, private to the handler: the square
// roots of the rows' weights and, for the instrumental methods, the weighted
// instruments with the matrix of the quadratic form in Z'e.

#include <cstdint>
#include <vector>

namespace tamrix {

struct NonlinearState {
  // Instruments: 0 for least squares, whose objective is e'We.
  int32_t m = 0;
  // n x m, column-major, each row scaled by its weight's square root.
  std::vector<double> z;
  // m x m, column-major.
  std::vector<double> weighting;
  // By estimation row; empty without weights.
  std::vector<double> scale;
};

}  // namespace tamrix
