#include "estimation/system/sys_packed.h"

#include <algorithm>

#include "matrix/views/symm_matrix.h"

namespace tamrix::syspacked {

std::vector<bool> factor(std::vector<double>& a, int32_t n, double tolerance) {
  SymmMatrix view = SymmMatrix::overData(a.data(), n);
  (void)view.choleskyFactor(0, true, tolerance);
  std::vector<bool> flags(static_cast<size_t>(n), false);
  for (int32_t i = 0; i < n; ++i) flags[static_cast<size_t>(i)] = !(a[index(n, i, i)] > 0.0);
  return flags;
}

void forwardSolve(const std::vector<double>& l, int32_t n, double* b, size_t stride) {
  for (int32_t i = 0; i < n; ++i) {
    double s = b[i * stride];
    for (int32_t j = 0; j < i; ++j) s -= l[index(n, i, j)] * b[j * stride];
    const double d = l[index(n, i, i)];
    b[i * stride] = d > 0.0 ? s / d : 0.0;
  }
}

void backSolve(const std::vector<double>& l, int32_t n, double* b) {
  for (int32_t i = n - 1; i >= 0; --i) {
    double s = b[i];
    for (int32_t j = i + 1; j < n; ++j) s -= l[index(n, j, i)] * b[j];
    const double d = l[index(n, i, i)];
    b[i] = d > 0.0 ? s / d : 0.0;
  }
}

std::vector<double> inverseFromFactor(const std::vector<double>& l, int32_t n) {
  std::vector<double> out(static_cast<size_t>(n) * n, 0.0);
  std::vector<double> column(static_cast<size_t>(n));
  for (int32_t j = 0; j < n; ++j) {
    std::fill(column.begin(), column.end(), 0.0);
    column[static_cast<size_t>(j)] = 1.0;
    forwardSolve(l, n, column.data());
    backSolve(l, n, column.data());
    for (int32_t i = 0; i < n; ++i) out[static_cast<size_t>(i) * n + j] = column[static_cast<size_t>(i)];
  }
  return out;
}

}  // namespace tamrix::syspacked
