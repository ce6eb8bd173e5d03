// Constructors of new vectors and lists from existing ones with one kernel
// call each, the small vector statistics, and the column-list builders and NA
// screening of lagged object columns.

#include "matrix/products/vector_constructors.h"

#include <algorithm>
#include <climits>

#include "kernels/blas/blas.h"
#include "kernels/elementwise_kernels.h"
#include "kernels/reduction_kernels.h"
#include "matrix/views/index_lists.h"
#include "matrix/ordering/lag_window.h"
#include "matrix/products/cross_products.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"
#include "matrix/views/symm_matrix.h"
#include "matrix/views/view_operations.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Fills a new contiguous vector of n elements and only then replaces the
// result, so the result may be one of the fill's inputs.
template <class Fill>
void buildVector(DblVector& result, int32_t n, Fill fill) {
  DblVector out;
  out.allocate(n);
  // A failed allocation shows as a length other than n; the fill is then skipped and the result
  // emptied.
  if (out.length != n) {
    result = DblVector();
    return;
  }
  // The strided kernels take lengths and strides by address, so the unit stride needs a variable
  // to point to.
  const int32_t one = 1;
  if (n > 0) fill(out.data, &one);
  result = std::move(out);
}

}  // namespace

// The kernel reads x before buildVector replaces the result, so both may be the same vector.
void negateVector(DblVector& result, const DblVector& x) {
  buildVector(result, x.length,
              [&](double* y, const int32_t* incy) { negateCopyStridedDoubles(&x.length, x.data, &x.stride, y, incy); });
}

void absoluteValueVector(DblVector& result, const DblVector& x) {
  buildVector(result, x.length,
              [&](double* y, const int32_t* incy) { absCopyStridedDoubles(&x.length, x.data, &x.stride, y, incy); });
}

void divideVectorsElementwise(DblVector& result, const DblVector& x, const DblVector& y) {
  buildVector(result, x.length, [&](double* z, const int32_t* incz) {
    divideStridedDoubles(&x.length, x.data, &x.stride, y.data, &y.stride, z, incz);
  });
}

// The scalar is read only inside the fill, while the result still has its old storage, so it may
// refer to an element of the result.
void initScaledCopy(DblVector& result, const DblVector& x, const double& a) {
  const DblVector source(x);
  buildVector(result, source.length, [&](double* y, const int32_t* incy) {
    scaleCopyStridedDoubles(&source.length, &a, source.data, &source.stride, y, incy);
  });
}

void initConcatenation(DblVector& result, const DblVector& x, const DblVector& y) {
  const DblVector head(x);
  const DblVector tail(y);
  // The sum is formed in 64 bits: two lengths of 1500000000 give 3000000000, which a 32-bit length
  // cannot hold.
  const int64_t n = int64_t{head.length} + tail.length;
  if (n > INT32_MAX) {
    // The engine's size check reports the overflow and leaves the empty vector.
    result.allocate(-1);
    return;
  }
  buildVector(result, static_cast<int32_t>(n), [&](double* out, const int32_t*) {
    blas::dcopy(head.length, head.data, head.stride, out, 1);
    // The second part starts right after the first: lengths 3 and 2 fill elements 0 to 2 and then
    // 3 to 4.
    blas::dcopy(tail.length, tail.data, tail.stride, out + head.length, 1);
  });
}

void initMinusScalar(DblVector& result, const DblVector& x, double a) {
  const DblVector source(x);
  // Subtraction is done by the adding kernel with the scalar's sign turned: 5 less 2 is computed
  // as 5 + (-2).
  const double minusA = -a;
  buildVector(result, source.length, [&](double* y, const int32_t* incy) {
    addScalarCopyStridedDoubles(&source.length, &minusA, source.data, &source.stride, y, incy);
  });
}

void initReciprocal(DblVector& result, const DblVector& x) {
  const DblVector source(x);
  buildVector(result, source.length, [&](double* y, const int32_t* incy) {
    reciprocalStridedDoubles(&source.length, source.data, &source.stride, y, incy);
  });
}

DblVector scalarMinus(double a, const DblVector& x) {
  DblVector out;
  buildVector(out, x.length, [&](double* y, const int32_t* incy) {
    scalarMinusCopyStridedDoubles(&x.length, &a, x.data, &x.stride, y, incy);
  });
  return out;
}

DblVector productOf(const DblVector& x, const DblVector& y) {
  DblVector out;
  buildVector(out, x.length, [&](double* z, const int32_t* incz) {
    multiplyStridedDoubles(&x.length, x.data, &x.stride, y.data, &y.stride, z, incz);
  });
  return out;
}

// Entries are handled one at a time in list order, so a position repeated in iy collects several
// factors: with y[0] = 2, iy = {0, 0} and the chosen x values 3 and 5, y[0] ends as 30. The list
// ix needs at least as many entries as iy.
int32_t multiplyThroughIndexLists(DblVector& y, const IntVector& iy, const DblVector& x, const IntVector& ix) {
  const int32_t n = iy.length;
  for (int32_t k = 0; k < n; ++k) y[iy[k]] *= x[ix[k]];
  return n;
}

double mean(const DblVector& x) { return x.sum() / x.length; }

double variance(const DblVector& x, const IntVector* index, bool skipNA, int32_t* count, bool sumOfSquares,
                double* meanOut) {
  const int32_t n = index != nullptr ? index->length : x.length;
  // The value written here is discarded; passing a non-null pointer is what makes the kernel
  // return the sum of squares instead of the variance.
  double countOut = 0.0;
  return varianceStridedDoubles(n, x.data, x.stride, index != nullptr ? index->data : nullptr,
                                index != nullptr ? index->stride : 1, skipNA ? 1 : 0, count,
                                sumOfSquares ? &countOut : nullptr, meanOut);
}

IntVector gather(const IntVector& x, const IntVector& index) {
  IntVector out;
  out.allocate(index.length);
  if (out.length != index.length) return IntVector();
  gatherIntVector(out, x, index);
  return out;
}

IntVector selectByBits(const IntVector& index, const BitVector& bits) {
  IntVector out;
  // Room for the whole index is needed because it may be that no entry is dropped.
  out.allocate(index.length);
  if (out.length != index.length) return IntVector();
  selectIndicesByBits(out, index, 0, bits);
  return out;
}

int32_t maskNAInWindow(IntVector& index, const ObjectColumnList& columns, LagRange window) {
  // The list is input and output at once; mode 1 marks entries in place instead of closing the
  // gaps, so positions and length stay.
  return excludeIndicesWithNAInWindowColumns(index, index, columns, window, 1);
}

// Moving i = 0 to j = 2 in {10, 20, 30, 40} gives {20, 30, 10, 40}. The loops walk from i towards
// j, so each element is read before its slot is overwritten.
void rotateStridedInt(int32_t* x, int32_t stride, int32_t i, int32_t j) {
  if (i == j) return;
  // The offset is widened before the multiplication, so a large index times the stride does not
  // overflow 32 bits.
  const auto at = [&](int32_t k) -> int32_t& { return x[static_cast<ptrdiff_t>(k) * stride]; };
  const int32_t moving = at(i);
  if (i < j) {
    for (int32_t k = i; k < j; ++k) at(k) = at(k + 1);
  } else {
    for (int32_t k = i; k > j; --k) at(k) = at(k - 1);
  }
  at(j) = moving;
}

DblVector times(const SymmMatrix& a, const DblVector& x) {
  DblVector y;
  y.allocate(a.order);
  if (y.length != a.order) return DblVector();
  // An order of zero skips the product and returns the empty vector.
  if (a.order > 0) SymmMatrix::multiplyVector(y, a, x, 1.0, 0.0);
  return y;
}

void initCopy(ColumnList& out, const DblMatrix& m, IAllocator& allocator) {
  if (m.cols <= 0) {
    out = ColumnList();
    // The row count is kept even though there are no columns to point to.
    out.row = m.rows;
    return;
  }
  ColumnList list(m.rows, m.cols, allocator);
  if (list.count != m.cols) {
    out = ColumnList();
    return;
  }
  // The pointers go straight into the matrix's storage and no reference to it is taken here, so
  // that storage must outlive their use. The offset is widened because 50000 columns of 50000 rows
  // already pass the 32-bit range.
  for (int32_t j = 0; j < m.cols; ++j) list.columns[j] = m.data + static_cast<ptrdiff_t>(j) * m.ld;
  out = std::move(list);
}

DblVector columnMeansInto(const ColumnList& x, const IntVector* rows, const DblVector* w,
                                      const IntVector* wIdx, double p) {
  DblVector means;
  means.allocate(x.count);
  if (means.length != x.count) return DblVector();
  columnMeans(means, x, rows, w, wIdx, p);
  return means;
}

// The object is reset first, so each early return leaves an empty list. On success the lags are
// zero, but the column pointers are still for the caller to set.
void ObjectColumnList::initEmpty(int32_t rows, int32_t columnCount, IAllocator& allocator) {
  *this = ObjectColumnList();
  if (columnCount < 0) return;
  ColumnList pointers(rows, columnCount);
  IntVector offsets;
  offsets.allocate(columnCount, allocator);
  // Both arrays must exist before either is installed; otherwise the column count and the lag
  // count could differ.
  if (pointers.count != columnCount || offsets.length != columnCount) return;
  offsets.fill(0);
  // Only the base part is assigned, which leaves the members added by the derived class at their
  // reset values.
  static_cast<ColumnList&>(*this) = std::move(pointers);
  lags = std::move(offsets);
}

void ObjectColumnList::initCopy(const ObjectColumnList& other) { *this = other; }

void ObjectColumnList::concatenate(ObjectColumnList& out, const ObjectColumnList& first,
                                   const ObjectColumnList& second) {
  // The joined list is built apart and moved in at the end, so the output may be either input.
  ObjectColumnList joined;
  joined.initEmpty(first.row, first.count + second.count);
  if (joined.count != first.count + second.count) {
    out = ObjectColumnList();
    return;
  }
  for (int32_t j = 0; j < first.count; ++j) {
    joined.columns[j] = first.columns[j];
    joined.lags[j] = first.lags[j];
  }
  for (int32_t j = 0; j < second.count; ++j) {
    joined.columns[first.count + j] = second.columns[j];
    joined.lags[first.count + j] = second.lags[j];
  }
  // The combined lag range covers both lists: -1 to 2 and 0 to 4 give -1 to 4.
  joined.maxLag = std::max(first.maxLag, second.maxLag);
  joined.minLag = std::min(first.minLag, second.minLag);
  joined.lagContext = second.lagContext != nullptr ? second.lagContext : first.lagContext;
  joined.naMask = second.naMask;
  out = std::move(joined);
}

// Tests each listed observation over its window and returns how many were dropped. Flag 0 drops
// those with an NA in the window, any other flag those without one. Mode 0 closes the gaps: {4, 5,
// 6} with 5 dropped becomes {4, 6}. Other modes keep the length and write the NA index: {4, NA,
// 6}.
int32_t ObjectColumnList::maskIndicesByNA(IntVector& out, const IntVector& in, int32_t flag,
                                          const ObjectColumnList& list, LagRange window, int32_t mode) {
  // The mask is in page positions, so the window widens by the lags; the
  // column pointers already carry theirs, so the data are read over the
  // window itself.
  LagRange reach = window;
  if (list.naMask != nullptr && list.minLag <= list.maxLag) {
    // Lags 1 to 3 with a window of -1 to 0 reach from 0 to 3, so observation 10 tests mask
    // positions 10 to 13. Sums are taken in 64 bits and clamped, so extreme windows cannot wrap
    // around.
    reach.largest = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{list.maxLag} + window.largest, INT32_MIN, INT32_MAX));
    reach.smallest = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{list.minLag} + window.smallest, INT32_MIN, INT32_MAX));
  }
  const auto missingAt = [&](int64_t k) {
    // Positions outside the mask count as not missing.
    if (list.naMask != nullptr) return k >= 0 && k < list.naMask->bitCount && list.naMask->isSet(static_cast<int32_t>(k));
    for (int32_t c = 0; c < list.count; ++c) {
      if (isNA(list.columns[c][k])) return true;
    }
    return false;
  };
  const auto windowHasNA = [&](int32_t t) {
    // The 64-bit counter lets the loop end even when the upper bound is the largest 32-bit value.
    // A window whose smallest lag exceeds its largest runs no pass and finds no NA.
    for (int64_t k = int64_t{t} + reach.smallest; k <= int64_t{t} + reach.largest; ++k) {
      if (missingAt(k)) return true;
    }
    return false;
  };
  int32_t kept = 0;
  int32_t dropped = 0;
  for (int32_t i = 0; i < in.length; ++i) {
    const int32_t t = in[i];
    if (t == kNAIndex) {
      // Entries that are NA already are not counted as dropped: mode 0 leaves them out, other
      // modes carry them over.
      if (mode != 0) out[i] = t;
      continue;
    }
    const bool drop = windowHasNA(t) == (flag == 0);
    if (drop) ++dropped;
    if (mode != 0) {
      out[i] = drop ? kNAIndex : t;
    } else if (!drop) {
      // The write position never passes the read position, so the output may be the input list.
      out[kept++] = t;
    }
  }
  // The length is set only after the loop, which still reads the input's length and may be working
  // on the same object.
  out.length = mode != 0 ? in.length : kept;
  return dropped;
}

int32_t ObjectColumnList::excludeNAObservations(IntVector& indices, const ObjectColumnList& list, LagRange window,
                                                int32_t mode) {
  const int32_t masked = maskIndicesByNA(indices, indices, 0, list, window, mode);
  // The second pass works on the first one's output, where dropped entries are gone or replaced by
  // the NA index, so none is tested again by its old value.
  return masked + excludeIndicesWithNAInWindowColumns(indices, indices, list, window, mode);
}

}  // namespace tamrix
