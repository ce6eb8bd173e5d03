// The least-squares solver's passes over the rows, on the thread pool when
// they are long.

#include "matrix/factorisations/least_squares_passes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "kernels/blas/blas.h"
#include "kernels/blas/lapack.h"
#include "matrix/products/threaded_products.h"
#include "matrix/storage/engine_error.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix::least_squares {
namespace {

// Rows of one part below which a pass stays on fewer threads.
constexpr int64_t kMinPartRows = 4096;
// Doubles of a gathered block: about 256 KB, the size of a core's nearest
// caches that the kernels read it from again.
constexpr int32_t kBlockDoubles = 32768;

int32_t blockRowsFor(int32_t width) {
  const int32_t rows = (kBlockDoubles / std::max(width, 1)) & ~3;
  return std::clamp(rows, 4, kCompensatedBlockRows);
}

int64_t packedCount(int32_t order) { return int64_t{order} * (order + 1) / 2; }

// Storage for doubles on the calling thread's stack allocator or the default
// one; empty (with error 2 set) when it cannot be had.
double* takeDoubles(DblVector& storage, int64_t count, IAllocator& allocator) {
  if (count > INT32_MAX) {
    matrixEngineError(kEngineSizeTooLarge);
    return nullptr;
  }
  storage.allocate(static_cast<int32_t>(std::max<int64_t>(count, 1)), allocator);
  return storage.length >= count ? storage.data : nullptr;
}

// Double-double values in storage of doubles: two doubles each, always read
// and written as DoubleDouble.
DoubleDouble* takeDoubleDoubles(DblVector& storage, int64_t count, IAllocator& allocator) {
  double* data = takeDoubles(storage, 2 * count, allocator);
  if (data == nullptr) return nullptr;
  auto* values = reinterpret_cast<DoubleDouble*>(data);
  std::fill(values, values + count, DoubleDouble{});
  return values;
}

// The part bodies of a pass: part, first row, end row.
using PartBody = std::function<bool(int32_t, int32_t, int32_t)>;

class RowPassTask final : public ThreadedProductTask {
 public:
  RowPassTask(const RowSource& source, PartBody body)
      : ThreadedProductTask(source.n, source.useThreadPool ? kMinPartRows : int64_t{INT32_MAX} + 1),
        body_(std::move(body)) {}

  // Runs every part; false when an error is pending afterwards or a part did
  // not finish.
  [[nodiscard]] bool run() {
    if (threadErrorPending()) return false;
    if (partCount == 1) return body_(0, 0, rows_) && !threadErrorPending();
    runAllParts();
    if (threadErrorPending()) return false;
    for (int32_t i = 0; i < partCount; ++i) {
      if (!partDone(i)) return false;
    }
    return true;
  }

  bool runPart(int32_t part, uintptr_t) override {
    const ProductPart& range = parts[static_cast<size_t>(part)];
    if (!body_(part, range.start, range.end)) return false;
    markPartDone(part);
    return true;
  }

 private:
  PartBody body_;
};

double weightAt(const RowSource& source, int32_t row) { return (*source.w)[row]; }

// Product rows start..start+count-1 of every column, scaled, into block
// (leading dimension ld); their weights into wb when there are weights.
// With rootWeights each row is also multiplied by the square root of its
// weight.
void gatherBlock(const RowSource& source, int32_t start, int32_t count, double* block, int32_t ld, double* wb,
                 bool rootWeights) {
  const int32_t width = source.width();
  for (int32_t j = 0; j < width; ++j) {
    const double* column = j < source.k ? source.x->columns[j] : source.y->columns[j - source.k];
    const double s = source.scale[j];
    double* out = block + static_cast<int64_t>(j) * ld;
    if (source.rows != nullptr) {
      const int32_t* idx = source.rows + start;
      for (int32_t t = 0; t < count; ++t) out[t] = column[idx[t]] * s;
    } else {
      const double* in = column + start;
      for (int32_t t = 0; t < count; ++t) out[t] = in[t] * s;
    }
  }
  if (source.w == nullptr) return;
  for (int32_t t = 0; t < count; ++t) {
    wb[t] = weightAt(source, source.rows != nullptr ? source.rows[start + t] : start + t);
  }
  if (!rootWeights) return;
  for (int32_t t = 0; t < count; ++t) {
    const double root = std::sqrt(wb[t]);
    for (int32_t j = 0; j < width; ++j) block[t + static_cast<int64_t>(j) * ld] *= root;
  }
}

}  // namespace

int32_t passBlockRows(int32_t width) { return blockRowsFor(width); }

bool accumulateMoments(const RowSource& source, DoubleDouble* moments, bool exact) {
  const int32_t width = source.width();
  const int64_t count = packedCount(width);
  std::fill(moments, moments + count, DoubleDouble{});
  if (width == 0) return !threadErrorPending();
  DblVector partStorage;
  DoubleDouble* partMoments = nullptr;
  RowPassTask task(source, [&](int32_t part, int32_t start, int32_t end) {
    const int32_t blockRows = blockRowsFor(width);
    DblVector scratch;
    double* block = takeDoubles(scratch, int64_t{blockRows} * (width + 1) + int64_t{width} * width,
                                threadStackAllocator());
    if (block == nullptr) return false;
    double* wb = block + static_cast<int64_t>(blockRows) * width;
    double* product = wb + blockRows;
    DoubleDouble* acc = partMoments + count * part;
    for (int32_t at = start; at < end; at += blockRows) {
      const int32_t rows = std::min(blockRows, end - at);
      if (exact) {
        gatherBlock(source, at, rows, block, blockRows, wb, false);
        accumulateCrossProductsDD(acc, block, blockRows, rows, width, source.w != nullptr ? wb : nullptr);
        continue;
      }
      gatherBlock(source, at, rows, block, blockRows, wb, true);
      blas::dsyrkLowerTrans(width, rows, 1.0, block, blockRows, 0.0, product, width);
      DoubleDouble* out = acc;
      for (int32_t j = 0; j < width; ++j) {
        for (int32_t i = j; i < width; ++i, ++out) {
          *out = addDoubleDouble(*out, product[i + static_cast<int64_t>(j) * width]);
        }
      }
    }
    return true;
  });
  partMoments = takeDoubleDoubles(partStorage, count * task.partCount, defaultAllocator());
  if (partMoments == nullptr || !task.run()) return false;
  for (int32_t part = 0; part < task.partCount; ++part) {
    const DoubleDouble* acc = partMoments + count * part;
    for (int64_t i = 0; i < count; ++i) moments[i] = addDoubleDouble(moments[i], acc[i]);
  }
  return true;
}

bool residualPass(const RowSource& source, const double* b, DoubleDouble* g, DoubleDouble* ssr,
                  double* residuals, const double* residualScale) {
  const int32_t k = source.k;
  const int32_t m = source.m;
  const int32_t width = source.width();
  const int64_t sums = int64_t{k + 1} * m;  // g's column then ssr, per right-hand side
  DblVector partStorage;
  DoubleDouble* partSums = nullptr;
  RowPassTask task(source, [&](int32_t part, int32_t start, int32_t end) {
    const int32_t blockRows = blockRowsFor(width);
    DblVector scratch;
    double* block = takeDoubles(scratch, int64_t{blockRows} * (width + 2), threadStackAllocator());
    if (block == nullptr) return false;
    double* wb = block + static_cast<int64_t>(blockRows) * width;
    double* r = wb + blockRows;
    DoubleDouble* own = partSums + sums * part;
    for (int32_t at = start; at < end; at += blockRows) {
      const int32_t rows = std::min(blockRows, end - at);
      gatherBlock(source, at, rows, block, blockRows, wb, false);
      for (int32_t c = 0; c < m; ++c) {
        DoubleDouble* sum = own + int64_t{k + 1} * c;
        residualsDD(r, block, blockRows, rows, k, block + static_cast<int64_t>(k + c) * blockRows,
                    b + static_cast<int64_t>(k) * c, source.w != nullptr ? wb : nullptr,
                    g != nullptr ? sum : nullptr, ssr != nullptr ? sum + k : nullptr);
        if (residuals != nullptr) {
          double* out = residuals + at + static_cast<int64_t>(source.n) * c;
          for (int32_t t = 0; t < rows; ++t) out[t] = r[t] * residualScale[c];
        }
      }
    }
    return true;
  });
  partSums = takeDoubleDoubles(partStorage, sums * task.partCount, defaultAllocator());
  if (partSums == nullptr || !task.run()) return false;
  if (g != nullptr) std::fill(g, g + int64_t{k} * m, DoubleDouble{});
  if (ssr != nullptr) std::fill(ssr, ssr + m, DoubleDouble{});
  for (int32_t part = 0; part < task.partCount; ++part) {
    for (int32_t c = 0; c < m; ++c) {
      const DoubleDouble* sum = partSums + sums * part + int64_t{k + 1} * c;
      if (g != nullptr) {
        for (int32_t j = 0; j < k; ++j) {
          DoubleDouble& target = g[j + int64_t{k} * c];
          target = addDoubleDouble(target, sum[j]);
        }
      }
      if (ssr != nullptr) ssr[c] = addDoubleDouble(ssr[c], sum[k]);
    }
  }
  return true;
}

bool factorRows(const RowSource& source, double* r) {
  const int32_t width = source.width();
  const int64_t square = int64_t{width} * width;
  std::fill(r, r + square, 0.0);
  if (width == 0) return !threadErrorPending();
  const int32_t lwork = width * 32;
  // Householder QR of the top `rows` rows of a (leading dimension ld), then
  // the factor kept in its top width rows with zeros below the diagonal.
  // scratch holds width + lwork doubles: the reflectors' scalars, then the
  // library's workspace.
  const auto factor = [&](double* a, int32_t rows, int32_t ld, double* scratch) {
    if (lapack::dgeqrf(rows, width, a, ld, scratch, scratch + width, lwork) != 0) {
      matrixEngineError(kEngineLibraryArgument);
      return false;
    }
    for (int32_t j = 0; j < width; ++j) {
      for (int32_t i = j + 1; i < width; ++i) a[i + static_cast<int64_t>(j) * ld] = 0.0;
    }
    return true;
  };
  DblVector partStorage;
  double* partFactors = nullptr;
  RowPassTask task(source, [&](int32_t part, int32_t start, int32_t end) {
    const int32_t blockRows = std::max(blockRowsFor(width), width);
    const int32_t ld = width + blockRows;
    DblVector scratch;
    double* stacked =
        takeDoubles(scratch, int64_t{ld} * width + blockRows + lwork + width, threadStackAllocator());
    if (stacked == nullptr) return false;
    double* wb = stacked + static_cast<int64_t>(ld) * width;
    double* work = wb + blockRows;
    std::fill(stacked, stacked + static_cast<int64_t>(ld) * width, 0.0);
    for (int32_t at = start; at < end; at += blockRows) {
      const int32_t rows = std::min(blockRows, end - at);
      gatherBlock(source, at, rows, stacked + width, ld, wb, true);
      if (!factor(stacked, width + rows, ld, work)) return false;
    }
    double* own = partFactors + square * part;
    for (int32_t j = 0; j < width; ++j) {
      std::copy_n(stacked + static_cast<int64_t>(j) * ld, width, own + static_cast<int64_t>(j) * width);
    }
    return true;
  });
  partFactors = takeDoubles(partStorage, square * task.partCount, defaultAllocator());
  if (partFactors == nullptr || !task.run()) return false;
  if (task.partCount == 1) {
    std::copy_n(partFactors, square, r);
    return true;
  }
  // The parts' factors stacked, in part order, and factored once more.
  const int32_t ld = width * task.partCount;
  DblVector scratch;
  double* stacked = takeDoubles(scratch, int64_t{ld} * width + lwork + width, defaultAllocator());
  if (stacked == nullptr) return false;
  for (int32_t part = 0; part < task.partCount; ++part) {
    for (int32_t j = 0; j < width; ++j) {
      std::copy_n(partFactors + square * part + static_cast<int64_t>(j) * width, width,
                  stacked + static_cast<int64_t>(j) * ld + static_cast<int64_t>(part) * width);
    }
  }
  if (!factor(stacked, ld, ld, stacked + static_cast<int64_t>(ld) * width)) return false;
  for (int32_t j = 0; j < width; ++j) {
    std::copy_n(stacked + static_cast<int64_t>(j) * ld, width, r + static_cast<int64_t>(j) * width);
  }
  return true;
}

bool columnMaxima(const RowSource& source, double* maxima) {
  bool clean = true;
  for (int32_t j = 0; j < source.width(); ++j) {
    const double* column = j < source.k ? source.x->columns[j] : source.y->columns[j - source.k];
    double largest = 0.0;
    for (int32_t r = 0; r < source.n; ++r) {
      const double v = column[source.rows != nullptr ? source.rows[r] : r];
      if (isNA(v)) clean = false;
      largest = std::max(largest, std::fabs(v));
    }
    maxima[j] = largest;
  }
  return clean;
}

}  // namespace tamrix::least_squares
