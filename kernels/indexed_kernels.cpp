/*
 * Moves, fills and adds doubles at positions that may come from index lists. The two vector
 * kernels that take strides give the cases a library call fits to BLAS and leave the rest to a
 * loop that asks IndexedPair for both positions at each step. The column-list kernels make a
 * similar choice for each column, so columns are finished one after another. Loops here read lists
 * through listed, which is where debug builds stop on a negative entry. These loops run in
 * ascending k, and that order decides the result when positions repeat or source and target
 * overlap.
 */
#include "kernels/indexed_kernels.h"

#include <cstddef>

#include "kernels/blas/blas.h"
#include "kernels/double_loops.h"
#include "kernels/kernel_checks.h"

namespace tamrix {
namespace {

using kernel_loops::at;

// Only the sign is tested, and only in debug builds; keeping entries below the array's end is the
// caller's duty.
int32_t listed(const int32_t* list, ptrdiff_t position) {
  const int32_t e = list[position];
  TAMRIX_KERNEL_CHECK(e >= 0, "negative position in an index list");
  return e;
}

// Element positions of the two vectors of an index kernel at step k.
struct IndexedPair {
  int32_t incx;
  const int32_t* ix;
  int32_t ixStep;
  int32_t incy;
  const int32_t* iy;
  int32_t iyStep;
  // Added to k before a stride or list applies, so with a list it shifts the place read in the
  // list, not the position found there.
  int32_t base;

  ptrdiff_t xAt(ptrdiff_t k) const {
    const ptrdiff_t step = base + k;
    // With base = 2, ixStep = 1, ix[3] = 7 and incx = 2, step k = 1 reads ix[3] and yields element
    // 14; without a list it yields 3*2 = 6.
    return ix != nullptr ? at(listed(ix, at(step, ixStep)), incx) : at(step, incx);
  }
  ptrdiff_t yAt(ptrdiff_t k) const {
    const ptrdiff_t step = base + k;
    // One list for both sides addresses both vectors with the x stride.
    if (iy != nullptr && iy == ix && iyStep == ixStep) return xAt(k);
    return iy != nullptr ? at(listed(iy, at(step, iyStep)), incy) : at(step, incy);
  }
};

// Column c of a block starts at c*ld, so m = 4 with ld = 3 would lay the last row of one column
// over the first row of the next.
void checkColumns(int32_t m, int32_t ld) {
  TAMRIX_KERNEL_CHECK(ld >= m, "leading dimension below the row count");
  (void)m;
  (void)ld;
}

}  // namespace

void copyIndexedDoubles(int32_t n, const double* x, int32_t incx, const int32_t* ix, int32_t ixStep,
                        double* y, int32_t incy, const int32_t* iy, int32_t iyStep, int32_t base) {
  if (n <= 0) return;
  if (ix == nullptr && iy == nullptr) {
    blas::dcopy(n, x + at(base, incx), incx, y + at(base, incy), incy);
    return;
  }
  // The gather call carries no strides, so all of them must be 1. base moves the list and y, the
  // side without a list; x stays at its origin because list entries count from there.
  if (iy == nullptr && incx == 1 && ixStep == 1 && incy == 1) {
    blas::dgthr(n, x, y + base, ix + base, 0);
    return;
  }
  // The mirror case: x is now the side without a list, so base moves x and y stays at its origin.
  if (ix == nullptr && incy == 1 && iyStep == 1 && incx == 1) {
    blas::dsctr(n, x + base, iy + base, y, 0);
    return;
  }
  const IndexedPair pair{incx, ix, ixStep, incy, iy, iyStep, base};
  for (ptrdiff_t k = 0; k < n; ++k) y[pair.yAt(k)] = x[pair.xAt(k)];
}

void axpyIndexedDoubles(int32_t n, double alpha, const double* x, int32_t incx, const int32_t* ix,
                        int32_t ixStep, double* y, int32_t incy, const int32_t* iy, int32_t iyStep,
                        int32_t base) {
  if (n <= 0) return;
  // The library skips alpha = 0, but these kernels visit every element.
  if (ix == nullptr && iy == nullptr && alpha != 0.0) {
    blas::daxpy(n, alpha, x + at(base, incx), incx, y + at(base, incy), incy);
    return;
  }
  // The test of iy is needed although the branch above handles two null lists: with alpha = 0 that
  // case falls through to here and must go on to the loop.
  if (ix == nullptr && iy != nullptr && incx == 1 && incy == 1 && iyStep == 1) {
    blas::daxpyi(n, alpha, x + base, iy + base, y, 0);
    return;
  }
  const IndexedPair pair{incx, ix, ixStep, incy, iy, iyStep, base};
  // A y position listed twice receives both terms, since each step reads back what the previous
  // one stored.
  for (ptrdiff_t k = 0; k < n; ++k) y[pair.yAt(k)] += alpha * x[pair.xAt(k)];
}

void axpyGathered(const int32_t* n, const double* alpha, const double* x, const int32_t* idx, double* y) {
  const int32_t count = *n;
  const double factor = *alpha;
  // Unlike axpyIndexedDoubles, this returns before reading x, so a NaN there leaves y unchanged.
  if (factor == 0.0) return;
  for (ptrdiff_t k = 0; k < count; ++k) y[k] += factor * x[listed(idx, k)];
}

void fillColumnRows(const int32_t* m, const int32_t* ncols, const double* alpha, double* const* cols,
                    const int32_t* idx, int32_t base) {
  const int32_t rows = *m;
  const int32_t columns = *ncols;
  const double value = *alpha;
  if (rows <= 0) return;
  for (ptrdiff_t c = 0; c < columns; ++c) {
    double* column = cols[c];
    if (idx == nullptr) {
      kernel_loops::fillDoubles(rows, value, column + base, 1);
    } else {
      // With base = 3 and two rows this writes rows idx[3] and idx[4]; without a list the branch
      // above writes rows 3 and 4.
      for (ptrdiff_t k = 0; k < rows; ++k) column[listed(idx, base + k)] = value;
    }
  }
}

void copyColumnListIndexed(const int32_t* m, const int32_t* ncols, const double* const* src,
                           const int32_t* ix, double* const* dst, const int32_t* iy) {
  const int32_t rows = *m;
  const int32_t columns = *ncols;
  if (rows <= 0) return;
  for (ptrdiff_t c = 0; c < columns; ++c) {
    const double* from = src[c];
    double* to = dst[c];
    if (ix != nullptr && iy != nullptr) {
      // Each value goes straight from source to target without a buffer, so if the two columns
      // overlap, a later k can read what an earlier one wrote.
      for (ptrdiff_t k = 0; k < rows; ++k) to[listed(iy, k)] = from[listed(ix, k)];
    } else if (ix != nullptr) {
      blas::dgthr(rows, from, to, ix, 0);
    } else if (iy != nullptr) {
      blas::dsctr(rows, from, iy, to, 0);
    } else {
      blas::dcopy(rows, from, 1, to, 1);
    }
  }
}

void axpyColumnListIndexed(const int32_t* m, const int32_t* ncols, const double* alpha,
                           const double* const* src, const int32_t* ix, double* const* dst,
                           const int32_t* iy) {
  const int32_t rows = *m;
  const int32_t columns = *ncols;
  const double factor = *alpha;
  if (rows <= 0) return;
  for (ptrdiff_t c = 0; c < columns; ++c) {
    const double* from = src[c];
    double* to = dst[c];
    if (ix == nullptr && iy != nullptr) {
      blas::daxpyi(rows, factor, from, iy, to, 0);
    } else if (ix == nullptr && factor != 0.0) {
      blas::daxpy(rows, factor, from, 1, to, 1);
    } else {
      // Reached with a source list, or with no lists and alpha = 0; in the latter case 0 times NaN
      // still has to reach the target.
      for (ptrdiff_t k = 0; k < rows; ++k) {
        const ptrdiff_t r = ix != nullptr ? listed(ix, k) : k;
        const ptrdiff_t q = iy != nullptr ? listed(iy, k) : k;
        to[q] += factor * from[r];
      }
    }
  }
}

void gatherColumnListRows(const int32_t* m, const int32_t* ncols, const double* const* cols,
                          const int32_t* idx, double* b, const int32_t* ldb, const int32_t* base,
                          int32_t inc) {
  const int32_t rows = *m;
  const int32_t columns = *ncols;
  const int32_t ld = *ldb;
  const int32_t first = *base;
  if (rows <= 0) return;
  checkColumns(rows, ld);
  for (ptrdiff_t c = 0; c < columns; ++c) {
    double* target = b + c * ld;
    if (idx != nullptr) {
      blas::dgthr(rows, cols[c], target, idx + first, 0);
    } else {
      // first is a plain row offset that inc does not scale: first = 4 and inc = 3 read rows 4, 7,
      // 10. In copyIndexedDoubles the stride multiplies base as well.
      blas::dcopy(rows, cols[c] + first, inc, target, 1);
    }
  }
}

void scatterBlockToColumnList(const int32_t* m, const int32_t* ncols, const double* b, const int32_t* ldb,
                              const double* beta, double* const* cols, const int32_t* idx,
                              const int32_t* base) {
  const int32_t rows = *m;
  const int32_t columns = *ncols;
  const int32_t ld = *ldb;
  const double keep = *beta;
  const int32_t first = *base;
  if (rows <= 0) return;
  checkColumns(rows, ld);
  for (ptrdiff_t c = 0; c < columns; ++c) {
    const double* source = b + c * ld;
    double* column = cols[c];
    // A separate path because 0 times NaN is NaN: multiplying by a zero beta would keep old NaN
    // values that must be overwritten.
    if (keep == 0.0) {
      if (idx != nullptr) {
        blas::dsctr(rows, source, idx + first, column, 0);
      } else {
        blas::dcopy(rows, source, 1, column + first, 1);
      }
      continue;
    }
    for (ptrdiff_t k = 0; k < rows; ++k) {
      const ptrdiff_t p = idx != nullptr ? listed(idx, first + k) : first + k;
      // A row listed twice is scaled twice: beta = 2, old value 1 and sources 3 and 4 give 5, then
      // 14.
      column[p] = keep * column[p] + source[k];
    }
  }
}

}  // namespace tamrix
