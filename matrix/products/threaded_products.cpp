/*
 * Each task cuts its product rows into contiguous parts in the constructor, and run() then takes
 * one of two paths. A single part goes straight to the serial routine on the calling thread with
 * the caller's own beta. With several parts, the starting thread applies beta to the result
 * exactly once, posts the parts, waits, and sees that the partial products are summed; runPart()
 * is the pool's way in and calls the serial routine on one row range. Buffers that parts fill on
 * other threads must be allocated before the parts are posted, and are read only after the wait.
 */
#include "matrix/products/threaded_products.h"

#include <algorithm>
#include <mutex>

#include "kernels/blas/blas.h"
#include "kernels/dense_matrix_kernels.h"
#include "matrix/products/cross_product_blocks.h"
#include "matrix/products/cross_products.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using cross_product_blocks::addSegments, cross_product_blocks::productRows,
    cross_product_blocks::scaleSegments;

// Rows per part below which the symmetric forms stay on fewer threads.
int64_t symmPartRows(int32_t k) { return 60000 / (int64_t{k} * (k + 5)); }

// Drops the step, which divideProductRows leaves at 1.
RowRange rangeOf(const ProductPart& part) { return RowRange{part.start, part.end}; }

}  // namespace

// Entries past the answered count keep the default range, whose end of -1 lies before its start.
int32_t divideProductRows(ProductPartTable& parts, int32_t rows, int64_t minPartRows) {
  parts.fill(ProductPart{});
  const ThreadPool* pool = threadPool();
  int32_t count = pool != nullptr ? pool->threadCount() : 1;
  // A product started from inside a running pool task stays on its thread.
  if (poolWorkInProgress.load() != 0) count = 1;
  // The callers' minimum is an integer quotient that reaches 0 for wide products: 300 columns give
  // 60000 / (300 * 305) = 0. Raising it to 1 keeps the divisions below defined.
  const int64_t d = std::max<int64_t>(minPartRows, 1);
  // Rounding down keeps each of several parts at or above the minimum: 1000 rows with a minimum of
  // 300 give 3 parts on a pool of 8 threads. Fewer rows than the minimum, or no rows, give one
  // part.
  if (rows / d < count) count = static_cast<int32_t>(std::max<int64_t>(rows / d, 1));
  // The upper bound is the size of the part table and of the per-part arrays in the tasks; the
  // lower one guards the division by count.
  count = std::clamp(count, 1, kMaxPoolThreads);
  const int32_t chunk = rows / count;
  int32_t start = 0;
  for (int32_t i = 0; i < count; ++i) {
    auto& part = parts[static_cast<size_t>(i)];
    part.start = start;
    // The last part takes the remainder: 1000 rows in 3 parts have a chunk of 333 and become [0,
    // 333), [333, 666) and [666, 1000).
    part.end = i == count - 1 ? rows : chunk * (i + 1);
    start = part.end;
  }
  return count;
}

// Without a pool the part count is 1, and run() then never posts anything.
ThreadedProductTask::ThreadedProductTask(int32_t rows, int64_t minPartRows)
    : ThreadedTask(threadPool()), rows_(rows) {
  partCount = divideProductRows(parts, rows, minPartRows);
}

// The marks are cleared first, so that those of an earlier run cannot count for this one. Parts
// are told apart by index alone, hence the constant key.
void ThreadedProductTask::runAllParts() {
  partDone_.fill(false);
  beginParts();
  for (int32_t i = 0; i < partCount; ++i) postPart(i, 0);
  (void)waitParts(kWaitForever);
}

// The minimum part size falls with the square of the column count, since the work per row grows
// with it: 10 columns give 60000 / (10 * 15) = 400 rows.
Threaded_inner::Threaded_inner(SymmMatrix& s, const ColumnList& x, const IntVector* idx, const DblVector* w,
                               const IntVector* idxW, double p, int32_t skip, double alpha, double beta,
                               double* totalWeight)
    : ThreadedProductTask(productRows(x, idx), symmPartRows(x.count)),
      s(s),
      x(x),
      idx(idx),
      w(w),
      idxW(idxW),
      p(p),
      skip(skip),
      alpha(alpha),
      beta(beta),
      totalWeight(totalWeight) {}

void Threaded_inner::run() {
  // Leaves S and the total weight as they were.
  if (threadErrorPending()) return;
  if (partCount == 1) {
    const RowRange all{0, rows_};
    crossProductSymmColumns(s, x, idx, w, idxW, p, skip, alpha, beta, totalWeight, &all);
    return;
  }
  // Only the segments the parts fill are scaled and added, so elements of a
  // larger S outside the product keep their values, as on one thread.
  scaleSegments(s, x.count, skip, beta);
  // Must be reset before the parts are posted, as each one adds to it.
  total_ = 0.0;
  runAllParts();
  if (totalWeight != nullptr) *totalWeight = total_;
}

// The product is formed in a matrix on this thread's own stack allocator, so the lock is held only
// for the addition. If that matrix cannot be allocated, the part answers false before touching S.
bool Threaded_inner::runPart(int32_t part, uintptr_t) {
  const int32_t k = x.count;
  SymmMatrix own;
  own.allocate(k, threadStackAllocator());
  if (own.order != k) return false;
  double ownWeight = 0.0;
  const RowRange range = rangeOf(parts[static_cast<size_t>(part)]);
  // Beta is 0 because the matrix is fresh and run() has already scaled S.
  crossProductSymmColumns(own, x, idx, w, idxW, p, skip, alpha, 0.0, &ownWeight, &range);
  std::lock_guard guard(poolLock());
  addSegments(s, own, k, skip);
  total_ += ownWeight;
  return true;
}

Threaded_inner_with_shift::Threaded_inner_with_shift(SymmMatrix& s, const ColumnList& x, const IntVector* idx,
                                                     const DblVector* w, const DblVector& shift,
                                                     const IntVector* idxW, double p, double alpha,
                                                     double beta, double* totalWeight, DblVector* shiftedSums)
    : ThreadedProductTask(productRows(x, idx), symmPartRows(x.count)),
      s(s),
      x(x),
      idx(idx),
      w(w),
      shift(shift),
      idxW(idxW),
      p(p),
      alpha(alpha),
      beta(beta),
      totalWeight(totalWeight),
      shiftedSums(shiftedSums) {}

void Threaded_inner_with_shift::run() {
  if (threadErrorPending()) return;
  // Here beta goes to the serial routine, as S has not been scaled yet.
  if (partCount == 1) {
    const RowRange all{0, rows_};
    crossProductShiftedSymm(s, x, idx, shift, w, idxW, p, alpha, beta, totalWeight, shiftedSums, &all);
    return;
  }
  const int32_t k = x.count;
  scaleSegments(s, k, 0, beta);
  if (shiftedSums != nullptr) shiftedSums->fill(0.0);
  // The other parts' results cross threads: they come from the default allocator.
  for (int32_t i = 1; i < partCount; ++i) {
    auto& result = partResults[static_cast<size_t>(i)];
    // A failed allocation shows as a wrong order, and run() then returns before any part is
    // posted.
    result.allocate(k);
    if (result.order != k) return;
    if (shiftedSums != nullptr) {
      auto& sums = partSums[static_cast<size_t>(i)];
      sums.allocate(k);
      if (sums.length != k) return;
    }
  }
  runAllParts();
  // Part 0 wrote directly into S and the caller's sums, so only its weight is left to collect.
  double total = partWeights[0];
  for (int32_t i = 1; i < partCount; ++i) {
    const auto slot = static_cast<size_t>(i);
    // A part without its mark may hold an incomplete product, so its matrix, sums and weight are
    // all left out.
    if (partDone(i)) {
      addSegments(s, partResults[slot], k, 0);
      if (shiftedSums != nullptr) shiftedSums->add(partSums[slot]);
      total += partWeights[slot];
    }
    // Releases the buffers of skipped parts as well.
    partResults[slot] = SymmMatrix();
    partSums[slot] = DblVector();
  }
  if (totalWeight != nullptr) *totalWeight = total;
}

bool Threaded_inner_with_shift::runPart(int32_t part, uintptr_t) {
  const auto slot = static_cast<size_t>(part);
  const RowRange range = rangeOf(parts[slot]);
  // Part 0 alone works on the caller's S, with beta 1 because run() has scaled it already; the
  // others start their own matrices at beta 0. No two parts share an output, so no lock is needed.
  if (part == 0) {
    crossProductShiftedSymm(s, x, idx, shift, w, idxW, p, alpha, 1.0, &partWeights[0], shiftedSums, &range);
  } else {
    crossProductShiftedSymm(partResults[slot], x, idx, shift, w, idxW, p, alpha, 0.0, &partWeights[slot],
                            shiftedSums != nullptr ? &partSums[slot] : nullptr, &range);
  }
  markPartDone(part);
  return true;
}

// The minimum part size depends on the order of S, not on the columns of X: order 10 gives 60000 /
// (15 * 11) = 363 rows.
Threaded_inner_xb::Threaded_inner_xb(SymmMatrix& s, const ColumnList& x, const IntVector* idxX,
                                     const DblMatrix& b, const ColumnList* y, const IntVector* idxY,
                                     const DblVector* w, const IntVector* idxW, double p, double alpha,
                                     double beta, double* totalWeight, DblMatrix* g)
    : ThreadedProductTask(productRows(x, idxX), 60000 / ((int64_t{s.order} + 5) * (s.order + 1))),
      s(s),
      x(x),
      idxX(idxX),
      b(b),
      y(y),
      idxY(idxY),
      w(w),
      idxW(idxW),
      p(p),
      alpha(alpha),
      beta(beta),
      totalWeight(totalWeight),
      g(g) {}

void Threaded_inner_xb::run() {
  if (threadErrorPending()) return;
  if (partCount == 1) {
    const RowRange all{0, rows_};
    residualCrossProduct(s, x, idxX, b, y, idxY, w, idxW, p, alpha, beta, totalWeight, g, &all);
    return;
  }
  // The whole of S is scaled, where the other symmetric forms scale only the segments of their
  // leading columns.
  s.scale(beta);
  if (g != nullptr) g->fill(0.0);
  for (int32_t i = 1; i < partCount; ++i) {
    const auto slot = static_cast<size_t>(i);
    partResults[slot].allocate(s.order);
    if (partResults[slot].order != s.order) return;
    if (g != nullptr) {
      partG[slot].allocate(g->rows, g->cols);
      if (partG[slot].cols != g->cols) return;
    }
  }
  runAllParts();
  double total = partWeights[0];
  for (int32_t i = 1; i < partCount; ++i) {
    const auto slot = static_cast<size_t>(i);
    if (partDone(i)) {
      s.add(partResults[slot]);
      if (g != nullptr) {
        const double one = 1.0;
        // Each matrix passes its own leading dimension, so G may be spaced differently from the
        // part's buffer.
        axpyDoubleMatrix("N", &g->rows, &g->cols, &one, partG[slot].data, &partG[slot].ld, g->data, &g->ld);
      }
      total += partWeights[slot];
    }
    partResults[slot] = SymmMatrix();
    partG[slot] = DblMatrix();
  }
  if (totalWeight != nullptr) *totalWeight = total;
}

bool Threaded_inner_xb::runPart(int32_t part, uintptr_t) {
  const auto slot = static_cast<size_t>(part);
  const RowRange range = rangeOf(parts[slot]);
  if (part == 0) {
    residualCrossProduct(s, x, idxX, b, y, idxY, w, idxW, p, alpha, 1.0, &partWeights[0], g, &range);
  } else {
    residualCrossProduct(partResults[slot], x, idxX, b, y, idxY, w, idxW, p, alpha, 0.0, &partWeights[slot],
                         g != nullptr ? &partG[slot] : nullptr, &range);
  }
  // Set after the product, so a part that never ran stays unmarked. Each part writes only its own
  // element.
  markPartDone(part);
  return true;
}

// Ten columns against nine give a minimum of 20000 / (90 + 10) = 200 rows; the 64-bit product
// keeps large column counts from overflowing.
Threaded_mult::Threaded_mult(DblMatrix& c, const ColumnList& x, const IntVector* idxX, const ColumnList& y,
                             const IntVector* idxY, const DblVector* w, const IntVector* idxW, double p,
                             double alpha, double beta)
    : ThreadedProductTask(productRows(x, idxX), 20000 / (int64_t{x.count} * y.count + 10)),
      c(c),
      x(x),
      idxX(idxX),
      y(y),
      idxY(idxY),
      w(w),
      idxW(idxW),
      p(p),
      alpha(alpha),
      beta(beta) {}

void Threaded_mult::run() {
  if (threadErrorPending()) return;
  if (partCount == 1) {
    const RowRange all{0, rows_};
    crossProductColumns(c, x, idxX, y, idxY, w, idxW, p, alpha, beta, &all);
    return;
  }
  // Unlike the symmetric forms, part 0 gets a buffer too, and C is not touched until every part
  // has ended. A failed allocation therefore leaves C unchanged.
  for (int32_t i = 0; i < partCount; ++i) {
    const auto slot = static_cast<size_t>(i);
    partResults[slot].allocate(c.rows, c.cols);
    if (partResults[slot].cols != c.cols) return;
  }
  runAllParts();
  // Beta must be applied before the first partial product is added, or it would scale that product
  // too.
  c.scale(beta);
  const double one = 1.0;
  for (int32_t i = 0; i < partCount; ++i) {
    const auto slot = static_cast<size_t>(i);
    if (partDone(i)) {
      axpyDoubleMatrix("N", &c.rows, &c.cols, &one, partResults[slot].data, &partResults[slot].ld, c.data,
                       &c.ld);
    }
    partResults[slot] = DblMatrix();
  }
}

bool Threaded_mult::runPart(int32_t part, uintptr_t) {
  const auto slot = static_cast<size_t>(part);
  const RowRange range = rangeOf(parts[slot]);
  crossProductColumns(partResults[slot], x, idxX, y, idxY, w, idxW, p, alpha, 0.0, &range);
  markPartDone(part);
  return true;
}

}  // namespace tamrix
