/*
 * Solves A b = c and inverts A by factoring the packed symmetric A into L L' one column at a time,
 * passing over columns that add nothing new, then inverting L and multiplying it back. The
 * augmented form splits off the dependent variable's column and hands the rest to the same solver.
 * Failures go through the thread error, and each public function returns at once when one is
 * already pending.
 */
#include "data/matrix/normal_equations.h"

#include <cmath>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// With n = 3, element (2, 1) is at 1*3 - 1 + 2 = 4; the swap makes (1, 2) give the same offset.
size_t packedOffset(int32_t n, int32_t i, int32_t j) {
  if (i < j) std::swap(i, j);
  return size_t(j) * size_t(n) - size_t(j) * size_t(j + 1) / 2 + size_t(i);
}

}  // namespace

// A return of 0 without a pending error means every column was dropped, as with K = 1 and a
// diagonal of 0, so callers must test the thread error to tell the two apart.
int32_t solveNormalEquations(const TriangularMatrix& a, std::span<const double> c, Vector& coefficients,
                             Matrix& inverse, bool dropCollinear, std::vector<int32_t>* kept) {
  if (threadErrorPending()) return 0;
  const int32_t k = a.order();
  if (k < 1 || c.size() < size_t(k)) {
    threadErrorSet(errorcode::kInternal);
    return 0;
  }
  const double* values = a.elements();
  // L L' of the retained columns, row by row: l[r][s] for s <= r.
  std::vector<int32_t> retained;
  // Rows are indexed by position in retained, not by column of A.
  std::vector<std::vector<double>> l;
  for (int32_t j = 0; j < k; ++j) {
    const double diagonal = values[packedOffset(k, j, j)];
    std::vector<double> row(retained.size() + 1, 0.0);
    for (size_t r = 0; r < retained.size(); ++r) {
      double sum = values[packedOffset(k, j, retained[r])];
      for (size_t s = 0; s < r; ++s) sum -= row[s] * l[r][s];
      row[r] = sum / l[r][r];
    }
    double residual = diagonal;
    for (size_t s = 0; s < retained.size(); ++s) residual -= row[s] * row[s];
    // For A = [4 2; 2 1] the second column gets row[0] = 2/2 = 1 and residual 1 - 1 = 0, so it is
    // collinear. A NaN residual does not count as collinear: the column is kept and the NaN
    // carries into the results.
    const bool collinear = std::isfinite(residual) && (diagonal <= 0.0 || residual <= kCollinearityTolerance * diagonal);
    if (collinear) {
      // Neither output has been touched yet, so this failure leaves both as they were.
      if (!dropCollinear) {
        threadErrorSet(errorcode::kNearSingular);
        return 0;
      }
      continue;
    }
    row.back() = std::sqrt(residual);
    retained.push_back(j);
    l.push_back(std::move(row));
  }
  const auto m = static_cast<int32_t>(retained.size());
  // L^-1, lower triangular.
  std::vector<std::vector<double>> li(size_t(m), std::vector<double>(size_t(m), 0.0));
  // Forward substitution: each entry needs those above it in its column, so r must ascend.
  for (int32_t col = 0; col < m; ++col) {
    li[size_t(col)][size_t(col)] = 1.0 / l[size_t(col)][size_t(col)];
    for (int32_t r = col + 1; r < m; ++r) {
      double sum = 0.0;
      for (int32_t s = col; s < r; ++s) sum -= l[size_t(r)][size_t(s)] * li[size_t(s)][size_t(col)];
      li[size_t(r)][size_t(col)] = sum / l[size_t(r)][size_t(r)];
    }
  }
  (void)coefficients.resizeFill(1, k, 0.0, false);
  (void)inverse.resizeFill(k, k, 0.0, false);
  if (threadErrorPending()) return 0;
  // The loops below write only at retained positions, so dropped columns keep these zeros.
  coefficients.fill(0.0);
  inverse.fill(0.0);
  // (L L')^-1 = L^-T L^-1.
  for (int32_t p = 0; p < m; ++p) {
    for (int32_t q = 0; q <= p; ++q) {
      double sum = 0.0;
      // The sum starts at p because li[s][p] is 0 for s < p.
      for (int32_t s = p; s < m; ++s) sum += li[size_t(s)][size_t(p)] * li[size_t(s)][size_t(q)];
      *inverse.elementAddress(retained[size_t(q)], retained[size_t(p)]) = sum;
      *inverse.elementAddress(retained[size_t(p)], retained[size_t(q)]) = sum;
    }
  }
  for (int32_t p = 0; p < m; ++p) {
    double sum = 0.0;
    for (int32_t q = 0; q < m; ++q)
      sum += *inverse.elementAddress(retained[size_t(q)], retained[size_t(p)]) * c[size_t(retained[size_t(q)])];
    coefficients.elements()[retained[size_t(p)]] = sum;
  }
  if (kept != nullptr) *kept = retained;
  return m;
}

int32_t solveAugmentedNormalEquations(const TriangularMatrix& augmented, Vector& coefficients, Matrix& inverse,
                                      bool dropCollinear, std::vector<int32_t>* kept) {
  if (threadErrorPending()) return 0;
  const int32_t k = augmented.order() - 1;
  if (k < 1) {
    threadErrorSet(errorcode::kInternal);
    return 0;
  }
  TriangularMatrix a(k);
  std::vector<double> c(static_cast<size_t>(k));
  for (int32_t j = 0; j < k; ++j) {
    c[size_t(j)] = *augmented.packedElementAt(j + 1, 0);
    for (int32_t i = j; i < k; ++i) *a.packedElementAt(i, j) = *augmented.packedElementAt(i + 1, j + 1);
  }
  std::vector<int32_t> retained;
  const int32_t m = solveNormalEquations(a, c, coefficients, inverse, dropCollinear, &retained);
  // Shifts back to augmented positions: retained {0, 2} becomes {0, 1, 3}. On an error the
  // caller's list is left alone.
  if (kept != nullptr && !threadErrorPending()) {
    kept->assign(1, 0);
    for (const int32_t r : retained) kept->push_back(r + 1);
  }
  return m;
}

void invertPositiveDefinite(Matrix& m) {
  if (threadErrorPending()) return;
  if (m.rows() != m.columns()) {
    threadErrorSet(errorcode::kNotSquare);
    return;
  }
  m.invertInPlaceLU();
}

}  // namespace tamrix
