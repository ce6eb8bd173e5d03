#pragma once
// The estimation rows of an instrumental-variable estimate, private to the
// handler: the dependent, the regressors and the instruments by row, each
// weighted by the square root of its observation's weight.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

struct InstrumentalData {
  int32_t n = 0;
  int32_t k = 0;
  int32_t m = 0;
  // Column-major, n rows; weighted rows (sqrt of the combined weight).
  std::vector<double> y;
  std::vector<double> x;
  std::vector<double> z;
  // The unweighted dependent by row, the square-root weights and the
  // frequency weights (all 1 without weights).
  std::vector<double> dependent;
  std::vector<double> scale;
  std::vector<double> frequency;
  // (Z'Z)^- of the weighted instruments, m x m.
  std::vector<double> zzInverse;
  std::vector<std::string> regressorNames;
  std::vector<std::string> instrumentNames;

  double xAt(int32_t i, int32_t j) const { return x[static_cast<size_t>(j) * n + i]; }
  double zAt(int32_t i, int32_t j) const { return z[static_cast<size_t>(j) * n + i]; }
};

}  // namespace tamrix
