#pragma once
// Packed symmetric helpers of the System engine (lower triangle by columns,
// as the matrix engine packs it): the Cholesky factor whose collinear
// pivots are zeroed, solves that skip those pivots, and the inverse that
// gives, a generalised inverse when a pivot was zeroed.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tamrix::syspacked {

// The position of element (i, j), taken in either order.
inline size_t index(int32_t n, int32_t i, int32_t j) {
  if (i < j) std::swap(i, j);
  return static_cast<size_t>(j) * n - static_cast<size_t>(j) * (j + 1) / 2 + i;
}

// Factors a = LL' in place; a pivot below tolerance times its starting
// diagonal is zeroed with its column. The flags mark those positions.
std::vector<bool> factor(std::vector<double>& a, int32_t n, double tolerance);
// L y = b and L'x = y in place, b[0], b[stride], ...; a zeroed pivot gives 0.
void forwardSolve(const std::vector<double>& l, int32_t n, double* b, size_t stride = 1);
void backSolve(const std::vector<double>& l, int32_t n, double* b);
// (LL')^-1 from the factor, n x n by rows; zero rows and columns at the
// zeroed pivots.
std::vector<double> inverseFromFactor(const std::vector<double>& l, int32_t n);

}  // namespace tamrix::syspacked
