#pragma once
// Private helpers of the cross products, their threaded forms and the
// long-run covariances: row counts, work blocks on the thread's stack
// allocator, gathering rows and weights, and the segments of a packed result
// that a product of k columns fills.

#include <algorithm>
#include <cstdint>

#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/dbl_matrix.h"

namespace tamrix {

class ColumnList;
class DblVector;
class IntVector;
class SymmMatrix;

namespace cross_product_blocks {

// Doubles of one work block: about 128 KB, half the thread's stack allocator.
inline constexpr int32_t kBlockDoubles = 16000;
// Rows above which a residual product runs on the pool.
inline constexpr int32_t kResidualThreadedThreshold = 200;

// Rows above which a symmetric product of k columns runs on the pool.
inline int64_t symmThreadedThreshold(int32_t k) {
  return std::max<int64_t>(100, 20000 / (int64_t{k} * (k + 5)));
}

// The length of idx, else the row field of x.
int32_t productRows(const ColumnList& x, const IntVector* idx);
// The list's data, read as a contiguous array; null without a list.
const int32_t* listData(const IntVector* idx);
// min(rows, kBlockDoubles / width), at least 1.
int32_t blockRowsFor(int32_t rows, int32_t width);
// rows x cols from the thread's stack allocator; 0 x 0 after the
// out-of-memory error.
DblMatrix workBlock(int32_t rows, int32_t cols);

// Rows start..start + n - 1 of the first `columns` columns of x (through idx
// when given) into the column-major block.
void gatherRows(double* block, int32_t ld, const ColumnList& x, int32_t columns, const int32_t* idx,
                int32_t start, int32_t n);
// out[k] = w[idxW[start + k]]^p (or w[start + k]^p) for k < n; answers their sum.
double gatherWeights(double* out, const DblVector& w, const int32_t* idxW, int32_t start, int32_t n,
                     double p);

// The column segments S(j..k-1, j), j < k - skip, that a product of k
// columns fills: scaled by beta (0 stores zeros), or added from `part`, a
// matrix of order k.
void scaleSegments(SymmMatrix& s, int32_t k, int32_t skip, double beta);
void addSegments(SymmMatrix& s, const SymmMatrix& part, int32_t k, int32_t skip);

// Rows of Y = alpha*(X - 1m')*B + beta*rows of Y; shift m optional.
void multiplyColumnListRows(ColumnList& y, const IntVector* idxY, const ColumnList& x, const IntVector* idxX,
                            const DblVector* shift, const DblMatrix& b, double alpha, double beta);

}  // namespace cross_product_blocks
}  // namespace tamrix
