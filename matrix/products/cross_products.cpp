// Cross products of column lists in row blocks: X'WY, X'WX, the product
// about a shift and the residual product, column sums and products of a
// column list with a matrix. Each block of rows is copied into a work block
// on the calling thread's stack allocator, weighted there and multiplied
// with the BLAS.

#include "matrix/products/cross_products.h"

#include <algorithm>
#include <cstddef>

#include "kernels/blas/blas.h"
#include "kernels/dense_matrix_kernels.h"
#include "kernels/double_loops.h"
#include "kernels/indexed_kernels.h"
#include "kernels/kernel_checks.h"
#include "kernels/packed_matrix_kernels.h"
#include "kernels/reduction_kernels.h"
#include "matrix/products/cross_product_blocks.h"
#include "matrix/products/threaded_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

using cross_product_blocks::blockRowsFor, cross_product_blocks::gatherRows,
    cross_product_blocks::gatherWeights, cross_product_blocks::kResidualThreadedThreshold,
    cross_product_blocks::listData, cross_product_blocks::multiplyColumnListRows,
    cross_product_blocks::productRows, cross_product_blocks::scaleSegments,
    cross_product_blocks::symmThreadedThreshold, cross_product_blocks::workBlock;

// Rows of a column sum's weight blocks.
constexpr int32_t kSumBlockRows = 2000;

// The rows of the call: the range given, else every product row.
RowRange callRows(const RowRange* range, int32_t rows) {
  return range != nullptr ? *range : RowRange{0, rows};
}

// The library takes a lock shared by all threads to find scratch for a
// matrix-vector product whose operands pass about 256 doubles, so pool parts
// that make many such calls wait on each other. The block products go in
// slices of rows that keep each call below it; blocks of many columns, whose
// calls carry more work, go whole.
constexpr int32_t kUnlockedGemvDoubles = 240;
constexpr int32_t kSlicedColumns = 176;

// Columns and slice rows together stay within 240: 40 columns give slices of up to 200 rows, 176
// columns up to 64, and 177 columns take all rows at once. The slice is thus positive for a
// positive row count, which the loops that step by it rely on.
int32_t gemvSliceRows(int32_t columns, int32_t rows) {
  return columns <= kSlicedColumns ? std::min(rows, kUnlockedGemvDoubles - columns) : rows;
}

// The lower triangle of S(0..k-1) += the product of n rows of the block
// (packedCrossProductBlock), slice by slice; beta applies to the first slice.
void packedCrossProductRows(int32_t k, int32_t n, double alpha, const double* xb, int32_t ld, double beta,
                            SymmMatrix& s, int32_t skip, const double* w, double* scratch) {
  const int32_t slice = gemvSliceRows(k, n);
  // beta must reach S just once; from the second slice on the factor is 1, so the slices add up
  // instead of rescaling earlier ones.
  double factor = beta;
  for (int32_t at = 0; at < n; at += slice) {
    const int32_t m = std::min(slice, n - at);
    packedCrossProductBlock(k, m, alpha, xb + at, ld, factor, s.data, s.order, skip,
                            w != nullptr ? w + at : nullptr, scratch);
    factor = 1.0;
  }
}

// Columns up to this many take the unweighted product as one level-3 call
// per block of rows (or one for the whole range) into a square scratch.
constexpr int32_t kLevel3Columns = kSlicedColumns;

// The spacing of the columns when each starts the same number of doubles
// after the one before it (columns of one matrix), at least `rows`; else 0.
int64_t evenColumnSpacing(const ColumnList& x, int32_t rows) {
  if (x.count == 1) return std::max(rows, 1);
  const ptrdiff_t spacing = x.columns[1] - x.columns[0];
  // This also turns away columns stored in descending order, whose spacing is negative. With 400
  // rows, column starts at 0, 500 and 1000 give 500, while 0, 500 and 900 give 0.
  if (spacing < rows) return 0;
  for (int32_t j = 2; j < x.count; ++j) {
    if (x.columns[j] - x.columns[j - 1] != spacing) return 0;
  }
  // The spacing becomes a 32-bit leading dimension in the dsyrk call, so a wider one falls back to
  // gathered blocks.
  return spacing <= INT32_MAX ? spacing : 0;
}

// The segments S(j..k-1, j), j < k - skip, = alpha*C + beta*S (beta 0 does
// not read S) from the lower triangle of the k x k block C.
void addScaledLowerTriangle(SymmMatrix& s, int32_t k, int32_t skip, double alpha, const double* c,
                            double beta) {
  for (int32_t j = 0; j < k - skip; ++j) {
    double* segment = s.elementAddress(j, j);
    // Both pointers start on the diagonal: with k = 3, column 1 begins at c + 4 and has 2
    // elements. The segment is contiguous in S, whose order may exceed k.
    const double* column = c + static_cast<ptrdiff_t>(k) * j + j;
    for (int32_t i = 0; i < k - j; ++i) {
      // The old element is left out rather than multiplied by 0, because 0 times NaN or infinity
      // is NaN and new storage may hold anything.
      segment[i] = beta == 0.0 ? alpha * column[i] : alpha * column[i] + beta * segment[i];
    }
  }
}

// The lower triangle of S(0..k-1) over the leading k - skip columns =
// alpha*(X - 1m')'W(X - 1m') + beta*S over the rows of r, block by block;
// without a shift m = 0. shiftedSums (with a shift) gains the weighted
// column sums of X - 1m'. A work block that cannot be had leaves the result
// and the total weight unfinished.
//
// Unweighted products of up to kLevel3Columns columns go through dsyrk:
// straight from the data when the columns lie evenly spaced without a row
// list or shift, else one call per gathered block of rows.
void symmetricBlockProducts(SymmMatrix& s, const ColumnList& x, const IntVector* idxX, const DblVector* shift,
                            const DblVector* w, const IntVector* idxW, double p, int32_t skip, double alpha,
                            double beta, double* totalWeight, DblVector* shiftedSums, RowRange r) {
  const int32_t k = x.count;
  const bool weighted = w != nullptr;
  double total = weighted ? 0.0 : std::max(r.end - r.start, 0);
  // An empty range still owes S its beta. shiftedSums stay as the caller set them.
  if (r.end <= r.start) {
    scaleSegments(s, k, skip, beta);
    if (totalWeight != nullptr) *totalWeight = total;
    return;
  }
  const bool level3 = !weighted && k <= kLevel3Columns;
  if (level3 && idxX == nullptr && shift == nullptr) {
    // The end of the range is passed, not its length, so the spacing must span the rows from the
    // start of the column.
    const int64_t spacing = evenColumnSpacing(x, r.end);
    if (spacing > 0) {
      DblMatrix product = workBlock(k, k);
      if (product.cols != k) return;
      // The columns are read in place, as one matrix that starts at row r.start. dsyrk works on
      // square storage, so the product goes to a k x k block first and from there into the packed
      // S.
      blas::dsyrkLowerTrans(k, r.end - r.start, 1.0, x.columns[0] + r.start, static_cast<int32_t>(spacing),
                            0.0, product.data, k);
      addScaledLowerTriangle(s, k, skip, alpha, product.data, beta);
      if (totalWeight != nullptr) *totalWeight = total;
      return;
    }
  }
  // With weights the block ends in two more columns, the scratch for the packed product and then
  // the weights. Ten columns give width 12 and blocks of up to 1333 rows.
  const int32_t width = k + (weighted ? 2 : 0);
  const int32_t blockRows = blockRowsFor(r.end - r.start, width);
  DblMatrix block = workBlock(blockRows, width);
  if (block.cols != width) return;
  DblMatrix product;
  if (level3) {
    product.allocate(k, k, threadStackAllocator());
    if (product.cols != k) return;
  }
  double* xb = block.data;
  double* scratch = xb + static_cast<ptrdiff_t>(blockRows) * k;
  double* wb = scratch + blockRows;
  const int32_t* ix = listData(idxX);
  const int32_t* iw = listData(idxW);
  const int32_t one = 1;
  double factor = beta;
  double productFactor = 0.0;
  for (int32_t at = r.start; at < r.end;) {
    const int32_t n = std::min(blockRows, r.end - at);
    gatherRows(xb, blockRows, x, k, ix, at, n);
    if (weighted) total += gatherWeights(wb, *w, iw, at, n, p);
    if (shift != nullptr) {
      for (int32_t i = 0; i < k; ++i) {
        double* column = xb + static_cast<ptrdiff_t>(blockRows) * i;
        // Only the copy in the block is shifted; the data columns keep their values. The sums are
        // added up over the blocks, so shiftedSums must hold zeros on entry.
        kernel_loops::addScalarDoubles(n, -(*shift)[i], column, 1);
        if (shiftedSums != nullptr) {
          (*shiftedSums)[i] +=
              weighted ? blas::ddot(n, wb, 1, column, 1) : sumStridedDoubles(&n, column, &one);
        }
      }
    }
    if (level3) {
      // The first block overwrites the fresh square (factor 0) and later ones add to it. alpha and
      // beta wait for addScaledLowerTriangle, which runs once after the last block.
      blas::dsyrkLowerTrans(k, n, 1.0, xb, blockRows, productFactor, product.data, k);
      productFactor = 1.0;
    } else {
      packedCrossProductRows(k, n, alpha, xb, blockRows, factor, s, skip, weighted ? wb : nullptr, scratch);
      factor = 1.0;
    }
    at += n;
  }
  if (level3) addScaledLowerTriangle(s, k, skip, alpha, product.data, beta);
  if (totalWeight != nullptr) *totalWeight = total;
}

// Multiplies rows 0..n-1 of the m columns at `block` by the weights.
void weightRows(int32_t n, int32_t m, const double* weights, double* block, int32_t ld) {
  const int32_t one = 1;
  // gatherWeights has already raised the weights to p, so the power here is 1.
  const double power = 1.0;
  scaleMatrixRowsByStridedPower(&n, &m, &power, weights, &one, block, &ld);
}

}  // namespace

namespace cross_product_blocks {

int32_t productRows(const ColumnList& x, const IntVector* idx) {
  return idx != nullptr ? idx->length : x.row;
}

const int32_t* listData(const IntVector* idx) {
  if (idx == nullptr) return nullptr;
  // Callers step through the data by plain pointer, which would read wrong entries at another
  // stride; with at most one element the stride does not matter.
  TAMRIX_KERNEL_CHECK(idx->stride == 1 || idx->length <= 1, "index lists are contiguous");
  return idx->data;
}

int32_t blockRowsFor(int32_t rows, int32_t width) {
  // The result is at least one row, so the block loops move on even when width passes 16000. At
  // width 10, 5000 rows give 1600 and 1000 rows give 1000.
  return std::max(1, std::min(rows, kBlockDoubles / std::max(width, 1)));
}

DblMatrix workBlock(int32_t rows, int32_t cols) {
  DblMatrix block;
  block.allocate(rows, cols, threadStackAllocator());
  return block;
}

void gatherRows(double* block, int32_t ld, const ColumnList& x, int32_t columns, const int32_t* idx,
                int32_t start, int32_t n) {
  gatherColumnListRows(&n, &columns, x.columns, idx, block, &ld, &start, 1);
}

double gatherWeights(double* out, const DblVector& w, const int32_t* idxW, int32_t start, int32_t n,
                     double p) {
  // Without idxW the position in the product counts, not the row that idxX names. The sum is taken
  // after the power: weights 4 and 9 with p = 0.5 give 2 + 3 = 5.
  for (int32_t k = 0; k < n; ++k) out[k] = w[idxW != nullptr ? idxW[start + k] : start + k];
  kernel_loops::raiseToPower(n, p, out, 1);
  const int32_t one = 1;
  return sumStridedDoubles(&n, out, &one);
}

void scaleSegments(SymmMatrix& s, int32_t k, int32_t skip, double beta) {
  if (beta == 1.0) return;
  // Column j holds k - j elements from the diagonal down: k = 4 and skip = 1 scale lengths 4, 3
  // and 2 and leave S(3, 3) alone.
  for (int32_t j = 0; j < k - skip; ++j) {
    double* segment = s.elementAddress(j, j);
    if (beta == 0.0) {
      std::fill(segment, segment + (k - j), 0.0);
    } else {
      blas::dscal(k - j, beta, segment, 1);
    }
  }
}

void addSegments(SymmMatrix& s, const SymmMatrix& part, int32_t k, int32_t skip) {
  for (int32_t j = 0; j < k - skip; ++j) {
    // The addresses are taken from each matrix by itself, because s may have a larger order than
    // part and so a different packed layout.
    blas::daxpy(k - j, 1.0, part.elementAddress(j, j), 1, s.elementAddress(j, j), 1);
  }
}

}  // namespace cross_product_blocks

void crossProductColumns(DblMatrix& c, const ColumnList& x, const IntVector* idxX, const ColumnList& y,
                         const IntVector* idxY, const DblVector* w, const IntVector* idxW, double p,
                         double alpha, double beta, const RowRange* range) {
  const int32_t kx = x.count;
  const int32_t ky = y.count;
  if (kx == 0 || ky == 0) return;
  const int32_t rows = productRows(x, idxX);
  // Ten by ten columns go to the pool above 40000 / 110 = 363 rows; very wide products do so above
  // 2. The 64-bit arithmetic keeps kx * ky from overflowing.
  const int64_t threshold = std::max<int64_t>(2, 40000 / (int64_t{kx} * ky + 10));
  // A given range marks one part of a product already split, so it is worked here and not split
  // again.
  if (range == nullptr && rows > threshold) {
    Threaded_mult task(c, x, idxX, y, idxY, w, idxW, p, alpha, beta);
    task.run();
    return;
  }
  const RowRange r = callRows(range, rows);
  if (r.end <= r.start) {
    c.scale(beta);
    return;
  }
  const bool weighted = w != nullptr;
  const int32_t width = kx + ky + (weighted ? 1 : 0);
  const int32_t blockRows = blockRowsFor(r.end - r.start, width);
  DblMatrix block = workBlock(blockRows, width);
  if (block.cols != width) return;
  double* xb = block.data;
  double* yb = xb + static_cast<ptrdiff_t>(blockRows) * kx;
  double* wb = yb + static_cast<ptrdiff_t>(blockRows) * ky;
  const int32_t* ix = listData(idxX);
  const int32_t* iy = listData(idxY);
  const int32_t* iw = listData(idxW);
  double factor = beta;
  for (int32_t at = r.start; at < r.end;) {
    const int32_t n = std::min(blockRows, r.end - at);
    gatherRows(xb, blockRows, x, kx, ix, at, n);
    gatherRows(yb, blockRows, y, ky, iy, at, n);
    if (weighted) {
      (void)gatherWeights(wb, *w, iw, at, n, p);
      // The weights go on the smaller operand: fewer multiplications.
      if (kx <= ky) {
        // X'(WY) equals (WX)'Y, so one operand carries the whole weight; weighting both would
        // square it.
        weightRows(n, kx, wb, xb, blockRows);
      } else {
        weightRows(n, ky, wb, yb, blockRows);
      }
    }
    blas::dgemm('T', 'N', kx, ky, n, alpha, xb, blockRows, yb, blockRows, factor, c.data, c.ld);
    factor = 1.0;
    at += n;
  }
}

void crossProductSymmColumns(SymmMatrix& s, const ColumnList& x, const IntVector* idxX, const DblVector* w,
                             const IntVector* idxW, double p, int32_t skip, double alpha, double beta,
                             double* totalWeight, const RowRange* range) {
  const int32_t k = x.count;
  if (k == 0) return;
  TAMRIX_KERNEL_CHECK(s.order >= k && skip >= 0 && skip <= k, "the product fits the result");
  const int32_t rows = productRows(x, idxX);
  // Five columns go to the pool above 20000 / 50 = 400 rows; from 12 columns on the limit is 100.
  if (range == nullptr && rows > symmThreadedThreshold(k)) {
    Threaded_inner task(s, x, idxX, w, idxW, p, skip, alpha, beta, totalWeight);
    task.run();
    return;
  }
  symmetricBlockProducts(s, x, idxX, nullptr, w, idxW, p, skip, alpha, beta, totalWeight, nullptr,
                         callRows(range, rows));
}

void crossProductShiftedSymm(SymmMatrix& s, const ColumnList& x, const IntVector* idxX,
                             const DblVector& shift, const DblVector* w, const IntVector* idxW, double p,
                             double alpha, double beta, double* totalWeight, DblVector* shiftedSums,
                             const RowRange* range) {
  const int32_t k = x.count;
  if (k == 0) return;
  TAMRIX_KERNEL_CHECK(s.order >= k && shift.length >= k, "the product fits the result");
  const int32_t rows = productRows(x, idxX);
  if (range == nullptr && rows > symmThreadedThreshold(k)) {
    Threaded_inner_with_shift task(s, x, idxX, w, shift, idxW, p, alpha, beta, totalWeight, shiftedSums);
    task.run();
    return;
  }
  // symmetricBlockProducts only adds to the sums, so they start at zero here. This comes after the
  // pool branch, and each call with a range clears its own target.
  if (shiftedSums != nullptr) shiftedSums->fill(0.0);
  symmetricBlockProducts(s, x, idxX, &shift, w, idxW, p, 0, alpha, beta, totalWeight, shiftedSums,
                         callRows(range, rows));
}

void residualCrossProduct(SymmMatrix& s, const ColumnList& x, const IntVector* idxX, const DblMatrix& b,
                          const ColumnList* y, const IntVector* idxY, const DblVector* w,
                          const IntVector* idxW, double p, double alpha, double beta, double* totalWeight,
                          DblMatrix* g, const RowRange* range) {
  // The column counts come from b, so x and y may hold further columns, which are not read.
  const int32_t kx = b.rows;
  const int32_t ky = b.cols;
  // In this case neither g nor the total weight is written.
  if (kx == 0 || ky == 0) {
    s.scale(beta);
    return;
  }
  TAMRIX_KERNEL_CHECK(x.count >= kx && s.order == ky && (y == nullptr || y->count >= ky),
                      "operands match the coefficient matrix");
  const int32_t rows = productRows(x, idxX);
  if (range == nullptr && rows > kResidualThreadedThreshold) {
    Threaded_inner_xb task(s, x, idxX, b, y, idxY, w, idxW, p, alpha, beta, totalWeight, g);
    task.run();
    return;
  }
  const RowRange r = callRows(range, rows);
  const bool weighted = w != nullptr;
  double total = weighted ? 0.0 : std::max(r.end - r.start, 0);
  if (r.end <= r.start) {
    s.scale(beta);
    if (g != nullptr) g->fill(0.0);
    if (totalWeight != nullptr) *totalWeight = total;
    return;
  }
  // The block holds X, then U, and with weights one scratch column and the weights. kx = 6 and ky
  // = 2 give width 10 and up to 1600 rows.
  const int32_t width = kx + ky + (weighted ? 2 : 0);
  const int32_t blockRows = blockRowsFor(r.end - r.start, width);
  DblMatrix block = workBlock(blockRows, width);
  if (block.cols != width) return;
  double* xb = block.data;
  double* ub = xb + static_cast<ptrdiff_t>(blockRows) * kx;
  double* scratch = ub + static_cast<ptrdiff_t>(blockRows) * ky;
  double* wb = scratch + blockRows;
  const int32_t* ix = listData(idxX);
  const int32_t* iy = listData(idxY);
  const int32_t* iw = listData(idxW);
  double factor = beta;
  double gFactor = 0.0;
  for (int32_t at = r.start; at < r.end;) {
    const int32_t n = std::min(blockRows, r.end - at);
    gatherRows(xb, blockRows, x, kx, ix, at, n);
    if (y != nullptr) gatherRows(ub, blockRows, *y, ky, iy, at, n);
    // U is formed in place: ub holds the Y rows and the factor -1 turns them into X*B - Y. Without
    // Y the factor 0 overwrites ub, which has not been filled then.
    blas::dgemm('N', 'N', n, ky, kx, 1.0, xb, blockRows, b.data, b.ld, y != nullptr ? -1.0 : 0.0, ub,
                blockRows);
    if (weighted) total += gatherWeights(wb, *w, iw, at, n, p);
    // Without weights G takes the whole block in one call. With weights it is built below, column
    // by column, since W*U exists only one column and slice at a time.
    if (g != nullptr && !weighted) {
      blas::dgemm('T', 'N', kx, ky, n, 1.0, xb, blockRows, ub, blockRows, gFactor, g->data, g->ld);
    }
    const int32_t slice = gemvSliceRows(std::max(kx, ky), n);
    for (int32_t first = 0; first < n; first += slice) {
      const int32_t m = std::min(slice, n - first);
      for (int32_t i = 0; i < ky; ++i) {
        const double* u = ub + static_cast<ptrdiff_t>(blockRows) * i + first;
        const double* v = u;
        if (weighted) {
          // scratch is reused for each column of U, so G and S must take their share before the
          // next i.
          kernel_loops::multiplyDoubles(m, wb + first, 1, u, 1, scratch, 1);
          v = scratch;
          if (g != nullptr) {
            blas::dgemv('T', m, kx, 1.0, xb + first, blockRows, v, 1, gFactor, &g->at(0, i), 1);
          }
        }
        // Column i of S from the diagonal down: columns i..ky-1 of U times the weighted column i.
        // With ky = 3 and i = 1 this updates S(1, 1) and S(2, 1).
        blas::dgemv('T', m, ky - i, alpha, u, blockRows, v, 1, factor, s.elementAddress(i, i), 1);
      }
      // The factor changes only after all ky columns, because each column of S needs beta once, in
      // the first slice.
      factor = 1.0;
      // Weighted G is summed by slices, so a factor still 0 in the second slice would wipe out the
      // first.
      if (weighted) gFactor = 1.0;
    }
    gFactor = 1.0;
    at += n;
  }
  if (totalWeight != nullptr) *totalWeight = total;
}

void columnSums(DblVector& m, const ColumnList& x, const IntVector* idxX, const DblVector* w,
                const IntVector* idxW, double p, double* totalWeight) {
  const int32_t rows = productRows(x, idxX);
  const int32_t k = x.count;
  const int32_t* ix = listData(idxX);
  const int32_t one = 1;
  double total = 0.0;
  if (w == nullptr) {
    for (int32_t i = 0; i < k; ++i) {
      m[i] = ix != nullptr ? sumDoublesIndexedSkipNA(rows, x.columns[i], 1, ix, 1, 0, nullptr)
                           : sumStridedDoubles(&rows, x.columns[i], &one);
    }
    total = rows;
  } else if (idxW != nullptr || p != 1.0 || w->stride != 1) {
    // This branch takes weights that cannot be used as they lie: read through a list, raised to a
    // power or stored with a stride. They are copied in blocks of up to 2000 rows.
    for (int32_t i = 0; i < k; ++i) m[i] = 0.0;
    if (rows > 0) {
      const int32_t blockRows = std::min(rows, kSumBlockRows);
      DblVector weights;
      weights.allocate(blockRows, threadStackAllocator());
      if (weights.length != blockRows) return;
      const int32_t* iw = listData(idxW);
      for (int32_t at = 0; at < rows;) {
        const int32_t n = std::min(blockRows, rows - at);
        total += gatherWeights(weights.data, *w, iw, at, n, p);
        for (int32_t i = 0; i < k; ++i) {
          // With a list the index pointer moves on and the column start stays, because the entries
          // are rows of the whole column; without one the column pointer moves.
          m[i] += ix != nullptr ? blas::ddoti(n, weights.data, ix + at, x.columns[i], 0)
                                : blas::ddot(n, weights.data, 1, x.columns[i] + at, 1);
        }
        at += n;
      }
    }
  } else {
    // Contiguous weights with p = 1 and no list need no copy, so each column is a single dot
    // product over all rows.
    for (int32_t i = 0; i < k; ++i) {
      m[i] = ix != nullptr ? blas::ddoti(rows, w->data, ix, x.columns[i], 0)
                           : blas::ddot(rows, w->data, 1, x.columns[i], 1);
    }
    total = sumStridedDoubles(&rows, w->data, &one);
  }
  if (totalWeight != nullptr) *totalWeight = total;
}

void columnMeans(DblVector& m, const ColumnList& x, const IntVector* idxX, const DblVector* w,
                 const IntVector* idxW, double p) {
  double total = 0.0;
  columnSums(m, x, idxX, w, idxW, p, &total);
  for (int32_t i = 0; i < x.count; ++i) m[i] /= total;
}

void multiplyShiftedColumnListByMatrix(ColumnList& y, const IntVector* idxY, const ColumnList& x,
                                       const IntVector* idxX, const DblVector& shift, const DblMatrix& b,
                                       double alpha, double beta) {
  multiplyColumnListRows(y, idxY, x, idxX, &shift, b, alpha, beta);
}

void multiplyColumnListByMatrix(ColumnList& y, const IntVector* idxY, const ColumnList& x,
                                const IntVector* idxX, const DblMatrix& b, double alpha, double beta) {
  multiplyColumnListRows(y, idxY, x, idxX, nullptr, b, alpha, beta);
}

namespace cross_product_blocks {

void multiplyColumnListRows(ColumnList& y, const IntVector* idxY, const ColumnList& x, const IntVector* idxX,
                            const DblVector* shift, const DblMatrix& b, double alpha, double beta) {
  const int32_t kx = b.rows;
  const int32_t ky = b.cols;
  if (kx == 0 || ky == 0) return;
  TAMRIX_KERNEL_CHECK(x.count >= kx && y.count >= ky, "operands match the coefficient matrix");
  const int32_t rows = productRows(x, idxX);
  if (rows <= 0) return;
  const int32_t blockRows = blockRowsFor(rows, kx + ky);
  DblMatrix block = workBlock(blockRows, kx + ky);
  if (block.cols != kx + ky) return;
  double* xb = block.data;
  double* yb = xb + static_cast<ptrdiff_t>(blockRows) * kx;
  const int32_t* ix = listData(idxX);
  const int32_t* iy = listData(idxY);
  for (int32_t at = 0; at < rows;) {
    int32_t n = std::min(blockRows, rows - at);
    gatherRows(xb, blockRows, x, kx, ix, at, n);
    if (shift != nullptr) {
      for (int32_t i = 0; i < kx; ++i) {
        kernel_loops::addScalarDoubles(n, -(*shift)[i], xb + static_cast<ptrdiff_t>(blockRows) * i, 1);
      }
    }
    // The product is formed apart from Y, with factor 0 and alpha included; beta is applied when
    // the rows are scattered.
    blas::dgemm('N', 'N', n, ky, kx, alpha, xb, blockRows, b.data, b.ld, 0.0, yb, blockRows);
    int32_t columns = ky;
    int32_t ld = blockRows;
    // beta stays the same for each block, unlike in the cross products, because a product row
    // reaches Y in one block only.
    scatterBlockToColumnList(&n, &columns, yb, &ld, &beta, y.columns, iy, &at);
    at += n;
  }
}

}  // namespace cross_product_blocks

void ColumnList::initConcat(const ColumnList& a, const ColumnList& b) {
  // The join is built in a separate list, so a or b may be this list itself. The row count is that
  // of a; the one of b is not compared.
  ColumnList joined(a.row, a.count + b.count);
  // A count that differs means the pointer array was not had, and this list becomes empty.
  if (joined.count != a.count + b.count) {
    *this = ColumnList();
    return;
  }
  // The data stay where they are; only the pointers are copied.
  std::copy(a.columns, a.columns + a.count, joined.columns);
  std::copy(b.columns, b.columns + b.count, joined.columns + a.count);
  *this = std::move(joined);
}

void SymmMatrix::initCrossProduct(const ColumnList& x, const IntVector* idxX, const DblVector* w,
                                  const IntVector* idxW, double p, int32_t skip) {
  allocate(x.count);
  if (order != x.count) return;
  // beta is 0, so the new storage is not read. The trailing skip x skip block stays as allocate
  // left it, for the caller to fill.
  crossProductSymmColumns(*this, x, idxX, w, idxW, p, skip, 1.0, 0.0, nullptr, nullptr);
}

}  // namespace tamrix
