/*
 * Factors a packed symmetric matrix in place, then solves with that factor or turns it into a full
 * inverse. factor() must run first, since the other functions take its output and rely on a
 * dropped pivot being stored as zero, not on the returned flags.
 */
#include "estimation/system/sys_packed.h"

#include <algorithm>

#include "matrix/factorisations/triangular_solves.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix::syspacked {

std::vector<bool> factor(std::vector<double>& a, int32_t n, double tolerance) {
  SymmMatrix view = SymmMatrix::overData(a.data(), n);
  (void)view.choleskyFactor(0, true, tolerance);
  std::vector<bool> flags(static_cast<size_t>(n), false);
  // The diagonal itself records the dropped pivots, at positions 0, 3 and 5 when n is 3. Writing
  // the test as "not greater than zero" also flags a NaN.
  for (int32_t i = 0; i < n; ++i) flags[static_cast<size_t>(i)] = !(a[index(n, i, i)] > 0.0);
  return flags;
}

void forwardSolve(const std::vector<double>& l, int32_t n, double* b, size_t stride) {
  DblVector x = DblVector::overData(b, n, static_cast<int32_t>(stride));
  solveLowerPackedSkippingZeroPivots(x, SymmMatrix::overData(const_cast<double*>(l.data()), n));
}

void backSolve(const std::vector<double>& l, int32_t n, double* b) {
  DblVector x = DblVector::overData(b, n);
  solveLowerTransposedPackedSkippingZeroPivots(x, SymmMatrix::overData(const_cast<double*>(l.data()), n));
}

std::vector<double> inverseFromFactor(const std::vector<double>& l, int32_t n) {
  std::vector<double> out(static_cast<size_t>(n) * n, 0.0);
  // The factor's rows and columns at the kept pivots are the factor of the
  // kept block, whose inverse the zeroed ones border with zeros.
  std::vector<int32_t> kept;
  for (int32_t i = 0; i < n; ++i)
    if (l[index(n, i, i)] > 0.0) kept.push_back(i);
  const auto m = static_cast<int32_t>(kept.size());
  if (m == 0) return out;
  SymmMatrix block;
  block.allocate(m);
  if (block.order != m) return out;
  for (int32_t b = 0; b < m; ++b)
    for (int32_t a = b; a < m; ++a) *block.elementAddress(a, b) = l[index(n, kept[a], kept[b])];
  block.invertFromCholesky();
  for (int32_t b = 0; b < m; ++b)
    for (int32_t a = b; a < m; ++a) {
      const double x = *block.elementAddress(a, b);
      // With n = 3 and pivot 1 dropped, kept is {0, 2}, so the block's element (1, 0) lands in
      // out[6] and out[2].
      out[static_cast<size_t>(kept[a]) * n + kept[b]] = x;
      out[static_cast<size_t>(kept[b]) * n + kept[a]] = x;
    }
  return out;
}

}  // namespace tamrix::syspacked
