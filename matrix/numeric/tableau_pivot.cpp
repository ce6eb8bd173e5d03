/*
 * Exchanges a basic and a nonbasic variable by updating a column-major tableau in place, with
 * optional cost and right-hand side arrays. The other columns and the right-hand side are updated
 * first, because they need the pivot column's old values. Only then is that column scaled, and its
 * pivot element is written last.
 */
#include "matrix/numeric/tableau_pivot.h"

#include <cassert>

#include "kernels/blas/blas.h"
#include "matrix/views/dbl_matrix.h"

namespace tamrix {

namespace {

// Tall tableaus update their columns through the library; short ones are
// cheaper by hand.
constexpr int32_t kBlasRows = 20;

double* columnOf(DblMatrix& t, int32_t l) { return t.data + static_cast<ptrdiff_t>(l) * t.ld; }

}  // namespace

bool condensedTableauPivot(DblMatrix& tableau, int32_t p, int32_t q, bool signFlag, double* cost, double* rhs,
                           double* objective) {
  assert(p >= 0 && p < tableau.rows && q >= 0 && q < tableau.cols && "pivot outside the tableau");
  const int32_t n = tableau.rows;
  double* pivotColumn = columnOf(tableau, q);
  const double e = pivotColumn[p];
  if (e == 0.0) return false;
  const double g = signFlag ? -1.0 : 1.0;
  for (int32_t l = 0; l < tableau.cols; ++l) {
    if (l == q) continue;
    double* column = columnOf(tableau, l);
    const double a = column[p];
    if (a != 0.0) {
      // Row p takes the step too and comes out at 0 before its own value.
      if (n >= kBlasRows) {
        blas::daxpy(n, -a / e, pivotColumn, 1, column, 1);
      } else {
        for (int32_t i = 0; i < n; ++i) column[i] -= a * pivotColumn[i] / e;
      }
    }
    // The saved a is needed here, since the column step has already overwritten row p.
    column[p] = -g * a / e;
    // cost[q] still has its old value throughout this loop; it is rescaled only after every other
    // column has used it.
    if (cost != nullptr) cost[l] -= cost[q] * a / e;
  }
  const double rp = rhs != nullptr ? rhs[p] : 0.0;
  if (rhs != nullptr) {
    for (int32_t i = 0; i < n; ++i)
      if (i != p) rhs[i] -= rp * pivotColumn[i] / e;
    rhs[p] = -g * rp / e;
  }
  if (n >= kBlasRows) {
    blas::dscal(n, g / e, pivotColumn, 1);
  } else {
    for (int32_t i = 0; i < n; ++i) pivotColumn[i] = g * pivotColumn[i] / e;
  }
  // The scaling above also touched row p, leaving about g there, so the reciprocal must be stored
  // afterwards.
  pivotColumn[p] = 1.0 / e;
  if (cost != nullptr) {
    cost[q] = g * cost[q] / e;
    if (objective != nullptr && rhs != nullptr) *objective -= (-rp / e) * cost[q];
  }
  return true;
}

}  // namespace tamrix
