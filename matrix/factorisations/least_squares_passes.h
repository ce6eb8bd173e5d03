#pragma once
// Private to the least-squares solver: its passes over the rows. Each pass
// reads blocks of rows of the regressors and right-hand sides, every column
// multiplied by its power-of-two scale, and hands them to the compensated
// kernels or to the QR of the library. Rows without a row list are read in
// place where the scales allow; others are gathered into a work block on the
// thread's stack allocator. A long pass is split into contiguous row parts on
// the thread pool; the parts' results are combined in part order, so a
// result does not depend on which part finished first.

#include <cstdint>

#include "kernels/compensated_kernels.h"

namespace tamrix {

class ColumnList;
class DblVector;

namespace least_squares {

// A problem as the passes read it: product row r is row rows[r] (or r) of
// the k columns of x and the m columns of y, weighted by w[rows[r]] (or w[r]).
struct RowSource {
  const ColumnList* x = nullptr;
  const ColumnList* y = nullptr;
  const int32_t* rows = nullptr;
  const DblVector* w = nullptr;
  int32_t n = 0;
  int32_t k = 0;
  int32_t m = 0;
  // k + m scales, x's columns first; each a power of two.
  const double* scale = nullptr;
  bool useThreadPool = true;

  int32_t width() const { return k + m; }
};

// moments (the lower triangle of order k + m, packed by columns) = the
// weighted cross products of the scaled columns, summed in double-double in
// one pass over the rows: precise ones by two-sums throughout
// (accumulateColumnCrossProductsDD), the others about twice as fast on offset
// accumulators (accumulateCrossProductLanes), a few bits short of them. False
// when an error is pending afterwards.
[[nodiscard]] bool accumulateMoments(const RowSource& source, DoubleDouble* moments, bool precise);

// For every right-hand side c: the residuals of b's column c (k x m, leading
// dimension k) on the scaled data, in double-double and rounded. g (k x m)
// and ssr (m), when given, receive X'Wr and r'Wr. residuals (n x m, leading
// dimension n), when given, receive r in the units of the data (divided by
// y's scale). When the scales allow, the pass reads the data as they are,
// with the scales moved onto b and the sums, which changes no bit.
[[nodiscard]] bool residualPass(const RowSource& source, const double* b, DoubleDouble* g, DoubleDouble* ssr,
                                double* residuals);

// r (width x width, leading dimension width) = the R factor of the Householder
// QR of the scaled rows, each multiplied by the square root of its weight:
// a QR of every block of rows below the factor so far, then one of the
// stacked factors of the parts. Only the upper triangle is meaningful.
[[nodiscard]] bool factorRows(const RowSource& source, double* r);

// The largest absolute value of every column (k + m of them) over the rows,
// ignoring the scales; true when no value is NA.
[[nodiscard]] bool columnMaxima(const RowSource& source, double* maxima);

}  // namespace least_squares
}  // namespace tamrix
