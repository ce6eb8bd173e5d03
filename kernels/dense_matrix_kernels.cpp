/*
 * Works on column-major blocks of doubles, filling, shifting, scaling, copying and combining them,
 * and also forms a symmetrised sum and a bilinear form. An empty block returns before its leading
 * dimensions are checked. The shared walkers then choose a route: a block without padding between
 * its columns can go as one run, while others go column by column or row by row, with the
 * operation itself passed in as a callable. A whole block can hold more elements than a 32-bit
 * BLAS count, so its count travels as ptrdiff_t and is either split or avoided by walking the
 * columns.
 */
#include "kernels/dense_matrix_kernels.h"

#include <cstddef>
#include <limits>

#include "kernels/blas/blas.h"
#include "kernels/double_loops.h"
#include "kernels/kernel_checks.h"

namespace tamrix {

namespace kernel_loops {

// Splits a run too long for one 32-bit BLAS count: n = 3000000000 becomes a call for 2147483647
// elements and one for the remaining 852516353. With n at or below 0 no call is made.
void scaleRun(ptrdiff_t n, double alpha, double* x) {
  constexpr ptrdiff_t kMaxBlasCount = std::numeric_limits<int32_t>::max();
  for (ptrdiff_t done = 0; done < n; done += kMaxBlasCount) {
    const ptrdiff_t left = n - done;
    blas::dscal(static_cast<int32_t>(left < kMaxBlasCount ? left : kMaxBlasCount), alpha, x + done, 1);
  }
}

}  // namespace kernel_loops

namespace {

using kernel_loops::at;
using kernel_loops::isTransposeFlag;

// Rows at or below which row scaling by a factor loops directly rather than
// calling the BLAS on a long-strided row.
constexpr int32_t kDirectRowLength = 32;
// The same limit when the weights come through an index list; it applies only to the weights
// themselves, not to their powers.
constexpr int32_t kDirectListedRowLength = 30;
// Inner length at or below which the bilinear form loops directly.
constexpr int32_t kDirectBilinearLength = 35;

// Whether an m x n block with leading dimension ld is one contiguous run.
bool isContiguous(int32_t m, int32_t ld) { return ld == m; }

// Whether a contiguous m x n run fits the 32-bit count of one BLAS call.
bool fitsOneBlasCall(int32_t m, int32_t n) {
  // Widened before multiplying: 50000 x 50000 is 2500000000, which would overflow a 32-bit product
  // and defeat the test.
  return static_cast<int64_t>(m) * n <= std::numeric_limits<int32_t>::max();
}

// Column j of op(A) for an m x n result: its start and stride.
struct OpColumn {
  const double* start;
  int32_t stride;
};

// With lda = 5 and j = 2, a stored column starts at a + 10 with stride 1, while the transposed
// operand's column is row 2 of A, from a + 2 with stride 5. The offset is formed in ptrdiff_t
// because j has that type.
OpColumn opColumn(bool transposed, const double* a, int32_t lda, ptrdiff_t j) {
  if (transposed) return {a + j, lda};
  return {a + j * lda, 1};
}

// With ld at least m the columns cannot overlap, which the walkers need when they write one column
// after another. The casts keep the parameters used even where the check macro drops its
// arguments.
void checkBlock(int32_t m, int32_t ld) {
  TAMRIX_KERNEL_CHECK(ld >= m, "leading dimension below the row count");
  (void)m;
  (void)ld;
}

// An operand read as op(A) for an m x n result is stored n x m when transposed.
void checkOperand(bool transposed, int32_t m, int32_t n, int32_t ld) { checkBlock(transposed ? n : m, ld); }

// Rows of A scaled by factors: a direct loop for short rows, the BLAS for
// long ones, with the same products.
template <typename FactorOf>
void scaleRows(int32_t m, int32_t n, double* a, int32_t lda, int32_t directLength, FactorOf factorOf) {
  for (ptrdiff_t i = 0; i < m; ++i) {
    // Taken once per row, so a power is computed m times and not m*n times.
    const double v = factorOf(i);
    double* row = a + i;
    if (n <= directLength) {
      for (ptrdiff_t j = 0; j < n; ++j) row[j * lda] *= v;
    } else {
      blas::dscal(n, v, row, lda);
    }
  }
}

// Rows of an m x n block scaled by weightOf(i)^p. The weights themselves
// (p = 1) loop directly over rows up to directLength; powers always go
// through the BLAS.
template <typename WeightOf>
void scaleRowsByPower(int32_t m, int32_t n, double* a, int32_t lda, double p, int32_t directLength,
                      WeightOf weightOf) {
  // Returns ahead of the check, so an empty block may come with any leading dimension.
  if (m <= 0 || n <= 0) return;
  checkBlock(m, lda);
  if (p == 1.0) {
    scaleRows(m, n, a, lda, directLength, weightOf);
    return;
  }
  // A direct length of 0 sends each row to the BLAS, since n is at least 1 here.
  scaleRows(m, n, a, lda, 0, [&weightOf, p](ptrdiff_t i) { return kernel_loops::powerOf(weightOf(i), p); });
}

// An m x n block worked through run(count, start): once over the whole block
// when it is one contiguous run, else column by column.
template <typename Run>
void forEachRun(int32_t rows, int32_t cols, double* a, int32_t ld, Run run) {
  checkBlock(rows, ld);
  // Callers have already returned for empty blocks. A 4 x 3 block with ld = 4 is one run of 12;
  // with ld = 5 it is three runs of 4 at a, a + 5 and a + 10, and the padding is never touched.
  if (isContiguous(rows, ld)) {
    run(static_cast<ptrdiff_t>(rows) * cols, a);
    return;
  }
  for (ptrdiff_t j = 0; j < cols; ++j) run(rows, a + j * ld);
}

// An m x n block B written from op(A) through run(count, x, incx, y): once
// over the whole of both when oneRun allows it and they are contiguous and
// untransposed, else column by column.
template <typename Run>
void forEachOpColumn(const char* trans, int32_t rows, int32_t cols, const double* a, int32_t la, double* b,
                     int32_t lb, bool oneRun, Run run) {
  if (rows <= 0 || cols <= 0) return;
  const bool transposed = isTransposeFlag(*trans);
  checkBlock(rows, lb);
  checkOperand(transposed, rows, cols, la);
  // A transposed operand is excluded even when contiguous, because its elements lie in a different
  // order from those of B. Callers whose operation narrows the count to 32 bits pass oneRun only
  // if the whole block fits.
  if (oneRun && !transposed && isContiguous(rows, la) && isContiguous(rows, lb)) {
    run(static_cast<ptrdiff_t>(rows) * cols, a, 1, b);
    return;
  }
  for (ptrdiff_t j = 0; j < cols; ++j) {
    const OpColumn col = opColumn(transposed, a, la, j);
    run(rows, col.start, col.stride, b + j * lb);
  }
}

// Writes C from op(A) and op(B) through combine(count, x, incx, y, incy, z, incz), with z in C. If
// just one operand is transposed, that one is read with its leading dimension as stride.
template <typename Combine>
void combineMatrices(const char* transA, const char* transB, const int32_t* m, const int32_t* n,
                     const double* a, const int32_t* lda, const double* b, const int32_t* ldb, double* c,
                     const int32_t* ldc, Combine combine) {
  const int32_t rows = *m;
  const int32_t cols = *n;
  const int32_t la = *lda;
  const int32_t lb = *ldb;
  const int32_t lc = *ldc;
  if (rows <= 0 || cols <= 0) return;
  const bool ta = isTransposeFlag(*transA);
  const bool tb = isTransposeFlag(*transB);
  checkBlock(rows, lc);
  checkOperand(ta, rows, cols, la);
  checkOperand(tb, rows, cols, lb);
  // Walking the rows of C reads both operands with stride 1 and leaves only the writes strided;
  // going by columns would stride through both inputs instead.
  if (ta && tb) {
    // Row i of C is column i of A and of B.
    for (ptrdiff_t i = 0; i < rows; ++i) combine(cols, a + i * la, 1, b + i * lb, 1, c + i, lc);
    return;
  }
  if (!ta && !tb && isContiguous(rows, la) && isContiguous(rows, lb) && isContiguous(rows, lc)) {
    combine(static_cast<ptrdiff_t>(rows) * cols, a, 1, b, 1, c, 1);
    return;
  }
  for (ptrdiff_t j = 0; j < cols; ++j) {
    const OpColumn colA = opColumn(ta, a, la, j);
    const OpColumn colB = opColumn(tb, b, lb, j);
    combine(rows, colA.start, colA.stride, colB.start, colB.stride, c + j * lc, 1);
  }
}

}  // namespace

void fillDoubleMatrix(const int32_t* m, const int32_t* n, const double* alpha, double* a,
                      const int32_t* lda) {
  const int32_t rows = *m;
  const int32_t cols = *n;
  const double value = *alpha;
  if (rows <= 0 || cols <= 0) return;
  forEachRun(rows, cols, a, *lda,
             [value](ptrdiff_t count, double* x) { kernel_loops::fillDoubles(count, value, x, 1); });
}

void scaleDoubleMatrix(const int32_t* m, const int32_t* n, const double* alpha, double* a,
                       const int32_t* lda) {
  const int32_t rows = *m;
  const int32_t cols = *n;
  const double factor = *alpha;
  const int32_t ld = *lda;
  // A factor of 1 leaves the block untouched.
  if (rows <= 0 || cols <= 0 || factor == 1.0) return;
  // Filling rather than multiplying turns NaN and infinite elements into zeros, where a product
  // with 0 would give NaN.
  if (factor == 0.0) {
    fillDoubleMatrix(&rows, &cols, &factor, a, &ld);
    return;
  }
  forEachRun(rows, cols, a, ld,
             [factor](ptrdiff_t count, double* x) { kernel_loops::scaleRun(count, factor, x); });
}

void addScalarDoubleMatrix(const int32_t* m, const int32_t* n, const double* alpha, double* a,
                           const int32_t* lda) {
  const int32_t rows = *m;
  const int32_t cols = *n;
  const double add = *alpha;
  // Skipping a zero shift also leaves elements of -0.0 as they are; adding 0.0 would make them
  // +0.0.
  if (rows <= 0 || cols <= 0 || add == 0.0) return;
  forEachRun(rows, cols, a, *lda,
             [add](ptrdiff_t count, double* x) { kernel_loops::addScalarDoubles(count, add, x, 1); });
}

void addScaledVectorToColumns(const int32_t* m, const int32_t* n, const double* alpha, const double* x,
                              const int32_t* incx, double* a, const int32_t* lda) {
  const int32_t rows = *m;
  const int32_t cols = *n;
  const double factor = *alpha;
  const int32_t inc = *incx;
  const int32_t ld = *lda;
  if (rows <= 0 || cols <= 0) return;
  checkBlock(rows, ld);
  // Each row gets a single scalar, so the product is formed once per row and added across the
  // columns with stride ld. With alpha = 2 and x = (1, 3), row 0 gains 2 and row 1 gains 6.
  for (ptrdiff_t i = 0; i < rows; ++i) {
    kernel_loops::addScalarDoubles(cols, factor * x[at(i, inc)], a + i, ld);
  }
}

void scaleMatrixRowsByStridedPower(const int32_t* m, const int32_t* n, const double* p, const double* x,
                                   const int32_t* incx, double* a, const int32_t* lda) {
  const int32_t inc = *incx;
  scaleRowsByPower(*m, *n, a, *lda, *p, kDirectRowLength, [x, inc](ptrdiff_t i) { return x[at(i, inc)]; });
}

void scaleMatrixRowsByVectorPower(const int32_t* m, const int32_t* n, const double* p, const double* x,
                                  const int32_t* idx, double* a, const int32_t* lda) {
  auto weight = [x, idx](ptrdiff_t i) {
    // Without a list row i takes x[i]. With idx = {2, 0}, row 0 is scaled by x[2] and row 1 by
    // x[0]; positions count from 0, may repeat, and must lie within x.
    if (idx == nullptr) return x[i];
    TAMRIX_KERNEL_CHECK(idx[i] >= 0, "negative position in an index list");
    return x[idx[i]];
  };
  // For p = 1 a block of 31 columns therefore loops directly without a list but goes to the BLAS
  // with one.
  scaleRowsByPower(*m, *n, a, *lda, *p, idx != nullptr ? kDirectListedRowLength : kDirectRowLength, weight);
}

void scaleColumnsByPower(const int32_t* m, const int32_t* n, const double* p, const double* d,
                         const int32_t* incd, double* a, const int32_t* lda) {
  const int32_t rows = *m;
  const int32_t cols = *n;
  const double power = *p;
  const int32_t inc = *incd;
  const int32_t ld = *lda;
  if (rows <= 0 || cols <= 0) return;
  checkBlock(rows, ld);
  for (ptrdiff_t j = 0; j < cols; ++j) {
    const double v = d[at(j, inc)];
    // One column holds at most a 32-bit count, so no splitting is needed. The power is skipped for
    // p = 1.
    blas::dscal(rows, power == 1.0 ? v : kernel_loops::powerOf(v, power), a + j * ld, 1);
  }
}

void multiplyMatrixByPower(const char* trans, const int32_t* m, const int32_t* n, const double* p,
                           const double* a, const int32_t* lda, double* b, const int32_t* ldb) {
  const double power = *p;
  // One run is allowed at any size because the count is passed on without narrowing.
  forEachOpColumn(trans, *m, *n, a, *lda, b, *ldb, true,
                  [power](ptrdiff_t count, const double* x, int32_t incx, double* y) {
                    kernel_loops::multiplyByPower(count, power, x, incx, y, 1);
                  });
}

void axpyDoubleMatrix(const char* trans, const int32_t* m, const int32_t* n, const double* alpha,
                      const double* a, const int32_t* lda, double* b, const int32_t* ldb) {
  const double factor = *alpha;
  // A contiguous 50000 x 50000 block does not fit one call, so it goes as 50000 calls of 50000
  // elements. The cast below thus receives either a product that fits or a row count.
  forEachOpColumn(trans, *m, *n, a, *lda, b, *ldb, fitsOneBlasCall(*m, *n),
                  [factor](ptrdiff_t count, const double* x, int32_t incx, double* y) {
                    blas::daxpy(static_cast<int32_t>(count), factor, x, incx, y, 1);
                  });
}

void copyDoubleMatrix(const char* trans, const int32_t* m, const int32_t* n, const double* a,
                      const int32_t* lda, double* b, const int32_t* ldb) {
  forEachOpColumn(trans, *m, *n, a, *lda, b, *ldb, fitsOneBlasCall(*m, *n),
                  [](ptrdiff_t count, const double* x, int32_t incx, double* y) {
                    blas::dcopy(static_cast<int32_t>(count), x, incx, y, 1);
                  });
}

void scaleCopyDoubleMatrix(const char* trans, const int32_t* m, const int32_t* n, const double* alpha,
                           const double* a, const int32_t* lda, double* b, const int32_t* ldb) {
  const double factor = *alpha;
  // Goes column by column even when both blocks are contiguous.
  forEachOpColumn(trans, *m, *n, a, *lda, b, *ldb, false,
                  [factor](ptrdiff_t count, const double* x, int32_t incx, double* y) {
                    kernel_loops::scaleCopyDoubles(count, factor, x, incx, y, 1);
                  });
}

void addDoubleMatrices(const char* transA, const char* transB, const int32_t* m, const int32_t* n,
                       const double* a, const int32_t* lda, const double* b, const int32_t* ldb, double* c,
                       const int32_t* ldc) {
  combineMatrices(transA, transB, m, n, a, lda, b, ldb, c, ldc, kernel_loops::addDoubles);
}

void subtractDoubleMatrices(const char* transA, const char* transB, const int32_t* m, const int32_t* n,
                            const double* a, const int32_t* lda, const double* b, const int32_t* ldb,
                            double* c, const int32_t* ldc) {
  combineMatrices(transA, transB, m, n, a, lda, b, ldb, c, ldc, kernel_loops::subtractDoubles);
}

// Replaces A by alpha*(A + A'), in place. With alpha = 0.5, rows (1, 2) and (4, 3) sum to (2, 6)
// and (6, 6), then become (1, 3) and (3, 3).
void symmetrizeSum(int32_t n, double alpha, double* a, int32_t lda) {
  if (n <= 0) return;
  checkBlock(n, lda);
  for (ptrdiff_t j = 0; j < n; ++j) {
    // Starting at the diagonal visits each pair once; a second visit would add sums already
    // written. A diagonal element is added to itself, hence doubled.
    for (ptrdiff_t i = j; i < n; ++i) {
      const double sum = a[i + j * lda] + a[j + i * lda];
      a[i + j * lda] = sum;
      a[j + i * lda] = sum;
    }
  }
  if (alpha != 1.0) scaleDoubleMatrix(&n, &n, &alpha, a, &lda);
}

// Sums w[c] times the inner product of a with column c of X; here n counts the rows and m the
// columns. For columns (1, 2) and (3, 4), a = (1, 1) and w = (2, 1), the inner products 3 and 7
// give 6 + 7 = 13. An empty block gives 0.
double bilinearFormColumns(const int32_t* n, const int32_t* m, const double* x, const int32_t* ldx,
                           const double* a, const int32_t* inca, const double* w, const int32_t* incw) {
  const int32_t rows = *n;
  const int32_t cols = *m;
  const int32_t ld = *ldx;
  const int32_t ia = *inca;
  const int32_t iw = *incw;
  if (rows <= 0 || cols <= 0) return 0.0;
  checkBlock(rows, ld);
  double result = 0.0;
  for (ptrdiff_t c = 0; c < cols; ++c) {
    const double* column = x + c * ld;
    double inner = 0.0;
    if (rows <= kDirectBilinearLength) {
      for (ptrdiff_t i = 0; i < rows; ++i) inner += a[at(i, ia)] * column[i];
    } else {
      // The BLAS may add the terms in another order than the loop, so the last bits can differ
      // between the two routes.
      inner = blas::ddot(rows, a, ia, column, 1);
    }
    // Zero weights are not skipped, so a NaN in their column still reaches the result.
    result += w[at(c, iw)] * inner;
  }
  return result;
}

}  // namespace tamrix
