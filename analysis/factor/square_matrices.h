#pragma once
// The square matrices of the factor procedures in the form their results
// keep them, column-major vectors of n * n doubles: the identity, and the
// packed lower triangle of a symmetric one that the table writers take.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernels/packed_matrix_kernels.h"

namespace tamrix {

// The identity of order m; empty for m <= 0.
inline std::vector<double> identityMatrix(int32_t m) {
  const size_t n = m > 0 ? static_cast<size_t>(m) : 0;
  std::vector<double> e(n * n, 0.0);
  for (size_t i = 0; i < n; ++i) e[i * n + i] = 1.0;
  return e;
}

// The lower triangle of the n x n matrix packed by columns, as SymmMatrix
// holds it (symm_matrix.h); empty for n <= 0.
inline std::vector<double> packedLowerTriangle(const std::vector<double>& full, int32_t n) {
  if (n <= 0) return {};
  assert(full.size() >= static_cast<size_t>(n) * static_cast<size_t>(n) &&
         "fewer elements than the order needs");
  std::vector<double> packed(static_cast<size_t>(n) * (static_cast<size_t>(n) + 1) / 2);
  packTriangle("L", "N", &n, full.data(), &n, packed.data());
  return packed;
}

}  // namespace tamrix
