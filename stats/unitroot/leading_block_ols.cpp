/*
 * Fits a shorter regression without another pass over the data: it copies the leading block out of
 * the full cross-product matrix, factors the copy and solves for the coefficients. The rows
 * themselves are read just when the fit is almost perfect. The full matrix stays unchanged, so a
 * lag search can call this again with another m.
 */
#include "stats/unitroot/leading_block_ols.h"

#include <cmath>

#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {
constexpr double kPivotTolerance = 1e-6;
}  // namespace

int32_t olsOnLeadingBlock(const SymmMatrix& full, int32_t m, const ColumnList& columns, const IntVector& rows,
                          DblVector& b, double& ssr) {
  ssr = NA;
  if (threadErrorPending()) return -1;
  const int32_t k = m - 1;
  if (k < 1 || m > full.order || b.length < k || columns.count < m) {
    threadErrorSet(errorcode::kMatrixSize);
    return -1;
  }
  const double yy = *full.elementAddress(0, 0);
  SymmMatrix xx;
  xx.allocate(k);
  DblVector xy;
  xy.allocate(k);
  if (xx.order != k || xy.length != k) return -1;
  // Column 0 of the block below its corner is X'y, and the rest is X'X. Both go into fresh storage
  // because the factorisation works in place.
  for (int32_t i = 0; i < k; ++i) {
    xy[i] = *full.elementAddress(i + 1, 0);
    for (int32_t j = 0; j <= i; ++j) *xx.elementAddress(i, j) = *full.elementAddress(i + 1, j + 1);
  }
  if (xx.choleskyFactor(0, false, kPivotTolerance) != 0) {
    threadErrorSet(errorcode::kNearSingular);
    return -1;
  }
  DblVector coefficients;
  coefficients.allocate(k);
  if (coefficients.length != k) return -1;
  // The solve overwrites its right-hand side, so it gets a copy; xy is needed again for b'X'y.
  for (int32_t i = 0; i < k; ++i) coefficients[i] = xy[i];
  SymmMatrix::solveCholeskyVector(coefficients, xx);
  double bxy = 0.0;
  for (int32_t i = 0; i < k; ++i) {
    b[i] = coefficients[i];
    bxy += coefficients[i] * xy[i];
  }
  // With y'y = 1000, b'X'y = 990 gives an SSR of 10 by subtraction, while 999.5 goes to the direct
  // sum. An all-zero y makes the ratio NaN, which also fails the comparison and takes the direct
  // sum.
  const double ratio = bxy / yy;
  if (ratio < 0.999) {
    ssr = yy - bxy;
  } else {
    // Near a perfect fit the difference of the two sums loses the digits
    // the SSR is made of.
    double sum = 0.0;
    for (int32_t r = 0; r < rows.length; ++r) {
      const int32_t t = rows[r];
      double e = columns.columns[0][t];
      for (int32_t j = 0; j < k; ++j) e -= coefficients[j] * columns.columns[j + 1][t];
      sum += e * e;
    }
    ssr = sum;
  }
  if (std::isnan(ssr)) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring());
    return -1;
  }
  return 0;
}

}  // namespace tamrix
