#pragma once
// Weighted cross products of data columns, the start of least squares,
// instrumental variables, GMM, systems and descriptive statistics: X'WX,
// X'WY, products about a shift or the weighted means, residual products and
// products with other regressors partialled out, moment matrices and column
// sums.
//
// The arguments follow one pattern. The data are column lists; row r of a
// product pairs row idxX[r] of X with row idxY[r] of Y (row r itself without
// a list), and the number of product rows is the length of idxX, else X's row
// field. Index lists are read as contiguous arrays. Row r is weighted by
// w[idxW[r]]^p, or positionally by w[r]^p without idxW (also when idxX is
// given); W is the diagonal of these weights, and the total weight is their
// sum, or the number of rows used without weights. Results are updated as
// alpha*product + beta*result: beta = 0 overwrites without reading, beta = 1
// leaves the old result unscaled, and beta is applied once per call.
//
// The rows go in blocks of about 16000 doubles that are copied from the
// columns into a work block on the calling thread's stack allocator and
// multiplied there. A call without a row range that has many rows for its
// column count runs on the thread pool (threaded_products.h), whose parts call
// back with one row range each. NA values are not skipped: callers leave them
// out through the index lists. A work block that cannot be had reports the
// out-of-memory error and leaves the result unfinished.

#include <cstdint>

namespace tamrix {

class ColumnList;
class DblMatrix;
class DblVector;
class IntVector;
class SymmMatrix;

// The product rows [start, end) of one part of a threaded product.
struct RowRange {
  int32_t start = 0;
  int32_t end = 0;
};

// C (kx x ky) = alpha*X'WY + beta*C. Nothing when either list has no columns.
void crossProductColumns(DblMatrix& c, const ColumnList& x, const IntVector* idxX, const ColumnList& y,
                         const IntVector* idxY, const DblVector* w, const IntVector* idxW, double p,
                         double alpha, double beta, const RowRange* range = nullptr);

// The lower triangle of S = alpha*X'WX + beta*S over the leading k - skip
// columns (k the columns of X): column j < k - skip, rows j..k-1. S may have
// a larger order; its other elements are not touched, and the trailing
// skip x skip block is left for the caller to set. Nothing at all, the total
// weight included, when X has no columns.
void crossProductSymmColumns(SymmMatrix& s, const ColumnList& x, const IntVector* idxX, const DblVector* w,
                             const IntVector* idxW, double p, int32_t skip, double alpha, double beta,
                             double* totalWeight, const RowRange* range = nullptr);

// S = alpha*(X - 1m')'W(X - 1m') + beta*S over all columns of X, m the shift
// (one value per column). shiftedSums, when given, receives the weighted
// column sums of X - 1m'. Without w, idxW is ignored.
void crossProductShiftedSymm(SymmMatrix& s, const ColumnList& x, const IntVector* idxX,
                             const DblVector& shift, const DblVector* w, const IntVector* idxW, double p,
                             double alpha, double beta, double* totalWeight, DblVector* shiftedSums,
                             const RowRange* range = nullptr);

// With U = X*B - Y (or X*B without Y; B is kx x ky): S (order ky) =
// alpha*U'WU + beta*S, and G (kx x ky), when given, = X'WU. When B has no
// rows or columns only S = beta*S is done.
void residualCrossProduct(SymmMatrix& s, const ColumnList& x, const IntVector* idxX, const DblMatrix& b,
                          const ColumnList* y, const IntVector* idxY, const DblVector* w,
                          const IntVector* idxW, double p, double alpha, double beta, double* totalWeight,
                          DblMatrix* g, const RowRange* range = nullptr);

// S = alpha*X'W M_Z X + beta*S, M_Z the weighted residual maker of the
// columns of Z (row r of Z is idxZ[r] and pairs with row idxX[r] of X).
// coefficients (kz x kx), when given, receives the weighted least-squares
// coefficients of X on Z, refined by one step; factor, when given, receives
// the Cholesky factor of Z'WZ, also when the factorisation fails. False, with
// S unchanged, when Z'WZ is not positive definite. Without columns in Z this
// is crossProductSymmColumns.
[[nodiscard]] bool partialledCrossProduct(SymmMatrix& s, const ColumnList& x, const IntVector* idxX,
                                          const ColumnList& z, const IntVector* idxZ, const DblVector* w,
                                          const IntVector* idxW, double p, double alpha, double beta,
                                          double* totalWeight, DblMatrix* coefficients, SymmMatrix* factor);

// S = alpha*sum of w*(x - xbar)(x - xbar)' + beta*S about the weighted means,
// which are refined by the residual mean of a second pass; means, when
// given, receives them.
void centredCrossProduct(SymmMatrix& s, const ColumnList& x, const IntVector* idxX, const DblVector* w,
                         const IntVector* idxW, double p, double alpha, double beta, double* totalWeight,
                         DblVector* means);

// The moment matrix: with `uncentred` X'WX (means output 0), else the centred
// product (means output the weighted means). When totalWeight is asked for,
// it is reported and S keeps the plain sums; otherwise S is divided by T - 1
// (centred) or T (uncentred), T the total weight: a negative or NA divisor
// makes every element NA, and a divisor of 0 makes them all infinite or NaN.
void crossProductMomentMatrix(SymmMatrix& s, const ColumnList& x, const IntVector* idxX, const DblVector* w,
                              const IntVector* idxW, double p, uint8_t uncentred, double* totalWeight,
                              DblVector* means);

// m_i = sum over the rows of w*x_i (one element per column of X).
void columnSums(DblVector& m, const ColumnList& x, const IntVector* idxX, const DblVector* w,
                const IntVector* idxW, double p, double* totalWeight);
// columnSums divided by the total weight.
void columnMeans(DblVector& m, const ColumnList& x, const IntVector* idxX, const DblVector* w,
                 const IntVector* idxW, double p);

// Rows idxY[r] (or r) of Y's ky columns = alpha*(row r of X*B) + beta*(those
// rows), B kx x ky; beta = 0 overwrites. Nothing when B has no rows or columns.
void multiplyColumnListByMatrix(ColumnList& y, const IntVector* idxY, const ColumnList& x,
                                const IntVector* idxX, const DblMatrix& b, double alpha, double beta);
// The same with X - 1m' in place of X.
void multiplyShiftedColumnListByMatrix(ColumnList& y, const IntVector* idxY, const ColumnList& x,
                                       const IntVector* idxX, const DblVector& shift, const DblMatrix& b,
                                       double alpha, double beta);

}  // namespace tamrix
