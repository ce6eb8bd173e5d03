// The least-squares solver's passes over the rows, on the thread pool when
// they are long.

#include "matrix/factorisations/least_squares_passes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "kernels/blas/lapack.h"
#include "matrix/storage/engine_error.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"

namespace tamrix::least_squares {
namespace {

// Doubles of a gathered block: about 256 KB, the size of a core's nearest
// caches that the kernels read it from again.
constexpr int32_t kBlockDoubles = 32768;
// Doubles of a block of a residual pass: about 84 KB.
constexpr int32_t kResidualBlockDoubles = 10752;

int32_t blockRowsFor(int32_t width) {
  const int32_t rows = (kBlockDoubles / std::max(width, 1)) & ~3;
  return std::clamp(rows, 4, kCompensatedBlockRows);
}

// The rows of a block of a residual pass: the pass reads the block twice,
// for the residuals and then for their products with the columns, so it is
// kept within a core's own caches.
int32_t residualBlockRowsFor(int32_t width) {
  const int32_t rows = (kResidualBlockDoubles / std::max(width, 1)) & ~7;
  return std::clamp(rows, 8, kCompensatedBlockRows);
}

int64_t packedCount(int32_t order) { return int64_t{order} * (order + 1) / 2; }

// The rows after which the lanes of the moments are added up: a thousand
// rows a lane, over which a lane's sum of rounding errors keeps its bits.
constexpr int32_t kLaneSumRows = 8192;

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

// The parts of a pass are contiguous runs of rows that depend on the row
// count alone, so that a pass adds the same partial results in the same order
// on the pool and on one thread, and gives the same bits. A long pass has
// many parts, several per thread, which the pool's threads take as they come
// free: a thread slowed by other work on the machine then holds the pass up
// by one part, not by a fixed share of it. Each part keeps its own results,
// of `doublesPerPart` doubles; their storage limits the number of parts.
constexpr int32_t kPartRows = 8192;
constexpr int32_t kMaxParts = 256;
constexpr int64_t kPartResultDoubles = int64_t{1} << 19;

class RowPassTask final : public ThreadedTask {
 public:
  RowPassTask(const RowSource& source, int64_t doublesPerPart, PartBody body)
      : ThreadedTask(threadPool()), body_(std::move(body)), n_(source.n), onPool_(source.useThreadPool) {
    const int64_t byStorage = kPartResultDoubles / std::max<int64_t>(doublesPerPart, 1);
    const int64_t maxParts = std::clamp<int64_t>(byStorage, kMaxPoolThreads, kMaxParts);
    const int64_t rows = std::max<int64_t>(n_, 1);
    partRows_ = static_cast<int32_t>(std::max<int64_t>(kPartRows, (rows + maxParts - 1) / maxParts));
    partCount = static_cast<int32_t>((rows + partRows_ - 1) / partRows_);
    done_.assign(static_cast<size_t>(partCount), 0);
  }

  // Runs every part; false when an error is pending afterwards or a part did
  // not finish.
  [[nodiscard]] bool run() {
    if (threadErrorPending()) return false;
    if (partCount == 1 || !onPool_ || threadPool() == nullptr) {
      for (int32_t part = 0; part < partCount; ++part) {
        if (!runPart(part, 0) || threadErrorPending()) return false;
      }
      return true;
    }
    beginParts();
    for (int32_t part = 0; part < partCount; ++part) postPart(part, 0);
    (void)waitParts(kWaitForever);
    if (threadErrorPending()) return false;
    return std::all_of(done_.begin(), done_.end(), [](char done) { return done != 0; });
  }

  bool runPart(int32_t part, uintptr_t) override {
    const int32_t start = part * partRows_;
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(int64_t{start} + partRows_, n_));
    if (!body_(part, start, end)) return false;
    done_[static_cast<size_t>(part)] = 1;
    return true;
  }

  int32_t partCount = 1;

 private:
  PartBody body_;
  int32_t n_ = 0;
  bool onPool_ = true;
  int32_t partRows_ = kPartRows;
  std::vector<char> done_;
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

// One block of rows as the kernels read it: a pointer per column (the x
// columns, then the y columns) and the rows' weights, or null. Without a row
// list, with weights of stride 1 and the columns read as they are, the
// pointers are into the data themselves; else the rows are gathered, scaled
// when asked, into storage of the calling thread.
class BlockReader {
 public:
  // withScales: every column multiplied by its scale as it is read.
  BlockReader(const RowSource& source, int32_t blockRows, bool withScales)
      : source_(source), blockRows_(blockRows), withScales_(withScales) {
    const int32_t width = source.width();
    bool unitScales = true;
    for (int32_t j = 0; j < width && withScales; ++j) unitScales = unitScales && source.scale[j] == 1.0;
    const bool weightsInPlace = source.w == nullptr || source.w->stride == 1;
    inPlace_ = source.rows == nullptr && unitScales && weightsInPlace;
    const int64_t doubles = width + (inPlace_ ? 0 : int64_t{blockRows} * (width + 1));
    double* storage = takeDoubles(storage_, doubles, threadStackAllocator());
    if (storage == nullptr) return;
    columns_ = reinterpret_cast<const double**>(storage);
    static_assert(sizeof(const double*) == sizeof(double));
    block_ = storage + width;
    ready_ = true;
  }

  [[nodiscard]] bool ready() const { return ready_; }

  // Points the columns at product rows start..start+count-1.
  void read(int32_t start, int32_t count) {
    const int32_t width = source_.width();
    if (inPlace_) {
      for (int32_t j = 0; j < width; ++j) {
        const double* column = j < source_.k ? source_.x->columns[j] : source_.y->columns[j - source_.k];
        columns_[j] = column + start;
      }
      weights_ = source_.w != nullptr ? source_.w->data + start : nullptr;
      return;
    }
    double* wb = block_ + static_cast<int64_t>(blockRows_) * width;
    gatherWithout(start, count, wb);
    for (int32_t j = 0; j < width; ++j) columns_[j] = block_ + static_cast<int64_t>(j) * blockRows_;
    weights_ = source_.w != nullptr ? wb : nullptr;
  }

  // Asks the processor to fetch product rows start..end-1 (clipped to the
  // rows) of the data read in place into its caches, so that the next block
  // arrives while this one is summed: the columns are many streams at once,
  // more than the processor follows by itself.
  void prefetch(int32_t start, int32_t end) const {
    if (!inPlace_) return;
    end = std::min(end, source_.n);
    if (start >= end) return;
    constexpr int32_t kLineDoubles = 8;
    const int32_t width = source_.width();
    for (int32_t j = 0; j < width; ++j) {
      const double* column = j < source_.k ? source_.x->columns[j] : source_.y->columns[j - source_.k];
      for (int32_t t = start; t < end; t += kLineDoubles) __builtin_prefetch(column + t, 0, 2);
    }
  }

  const double* const* columns() const { return columns_; }
  const double* weights() const { return weights_; }

 private:
  void gatherWithout(int32_t start, int32_t count, double* wb) {
    if (withScales_) {
      gatherBlock(source_, start, count, block_, blockRows_, wb, false);
      return;
    }
    const int32_t width = source_.width();
    for (int32_t j = 0; j < width; ++j) {
      const double* column = j < source_.k ? source_.x->columns[j] : source_.y->columns[j - source_.k];
      double* out = block_ + static_cast<int64_t>(j) * blockRows_;
      if (source_.rows != nullptr) {
        const int32_t* idx = source_.rows + start;
        for (int32_t t = 0; t < count; ++t) out[t] = column[idx[t]];
      } else {
        std::copy_n(column + start, count, out);
      }
    }
    if (source_.w == nullptr) return;
    for (int32_t t = 0; t < count; ++t) {
      wb[t] = weightAt(source_, source_.rows != nullptr ? source_.rows[start + t] : start + t);
    }
  }

  const RowSource& source_;
  int32_t blockRows_;
  bool withScales_;
  bool inPlace_ = false;
  bool ready_ = false;
  DblVector storage_;
  const double** columns_ = nullptr;
  double* block_ = nullptr;
  const double* weights_ = nullptr;
};

// Scales within which a residual pass may run on the data as they are, with
// the scales moved onto the coefficients and the sums: every power of two
// then only shifts exponents that stay far from overflow and underflow.
constexpr double kLargestInPlaceScale = 0x1p+400;
constexpr double kSmallestInPlaceScale = 0x1p-400;

DoubleDouble scaledBy(DoubleDouble v, double s) { return {v.hi * s, v.lo * s}; }

}  // namespace

bool accumulateMoments(const RowSource& source, DoubleDouble* moments, bool precise) {
  const int32_t width = source.width();
  const int64_t count = packedCount(width);
  std::fill(moments, moments + count, DoubleDouble{});
  if (width == 0) return !threadErrorPending();
  DblVector partStorage;
  DoubleDouble* partMoments = nullptr;
  RowPassTask task(source, 2 * count, [&](int32_t part, int32_t start, int32_t end) {
    const int32_t blockRows = blockRowsFor(width);
    BlockReader reader(source, blockRows, true);
    DblVector laneStorage;
    double* lanes = takeDoubles(laneStorage, count * kCrossProductLaneDoubles, threadStackAllocator());
    if (!reader.ready() || lanes == nullptr) return false;
    std::fill(lanes, lanes + count * kCrossProductLaneDoubles, 0.0);
    DoubleDouble* acc = partMoments + count * part;
    int32_t laneRows = 0;
    for (int32_t at = start; at < end; at += blockRows) {
      const int32_t rows = std::min(blockRows, end - at);
      reader.read(at, rows);
      reader.prefetch(at + blockRows, at + 2 * blockRows);
      if (precise) {
        accumulateColumnCrossProductsDD(acc, reader.columns(), rows, width, reader.weights());
        continue;
      }
      accumulateCrossProductLanes(lanes, reader.columns(), rows, width, reader.weights());
      laneRows += rows;
      if (laneRows >= kLaneSumRows) {
        addCrossProductLanes(acc, lanes, width);
        laneRows = 0;
      }
    }
    if (laneRows > 0) addCrossProductLanes(acc, lanes, width);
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
                  double* residuals) {
  const int32_t k = source.k;
  const int32_t m = source.m;
  const int32_t width = source.width();
  const int64_t km = int64_t{k} * m;
  // On the data as they are, the coefficients carry the scales: column j of
  // x and y's column c scaled by s_j and t_c give coefficient b_j*s_j/t_c,
  // exactly when that is a normal number; the sums then come out as those of
  // the scaled data divided by s_j*t_c and t_c^2, which is undone at the end.
  DblVector unscaledStorage;
  double* unscaled = takeDoubles(unscaledStorage, km, defaultAllocator());
  if (unscaled == nullptr) return false;
  bool inPlace = true;
  for (int32_t j = 0; j < width; ++j) {
    const double s = source.scale[j];
    inPlace = inPlace && s >= kSmallestInPlaceScale && s <= kLargestInPlaceScale;
  }
  for (int32_t c = 0; c < m && inPlace; ++c) {
    const double t = source.scale[k + c];
    for (int32_t j = 0; j < k; ++j) {
      const double v = b[j + int64_t{k} * c];
      const double u = v * source.scale[j] / t;
      inPlace = inPlace && (u == 0.0 ? v == 0.0 : std::isnormal(u) && u * t / source.scale[j] == v);
      unscaled[j + int64_t{k} * c] = u;
    }
  }
  const double* coefficients = inPlace ? unscaled : b;
  const int64_t sums = int64_t{k + 1} * m;  // g's column then ssr, per right-hand side
  DblVector partStorage;
  DoubleDouble* partSums = nullptr;
  RowPassTask task(source, 2 * sums, [&](int32_t part, int32_t start, int32_t end) {
    const int32_t blockRows = residualBlockRowsFor(width);
    BlockReader reader(source, blockRows, !inPlace);
    DblVector scratch;
    double* r = takeDoubles(scratch, blockRows, threadStackAllocator());
    if (!reader.ready() || r == nullptr) return false;
    DoubleDouble* own = partSums + sums * part;
    for (int32_t at = start; at < end; at += blockRows) {
      const int32_t rows = std::min(blockRows, end - at);
      reader.read(at, rows);
      reader.prefetch(at + blockRows, at + 2 * blockRows);
      for (int32_t c = 0; c < m; ++c) {
        DoubleDouble* sum = own + int64_t{k + 1} * c;
        columnResidualsDD(r, reader.columns(), rows, k, reader.columns()[k + c],
                          coefficients + static_cast<int64_t>(k) * c, reader.weights(),
                          g != nullptr ? sum : nullptr, ssr != nullptr ? sum + k : nullptr);
        if (residuals != nullptr) {
          double* out = residuals + at + static_cast<int64_t>(source.n) * c;
          const double toData = inPlace ? 1.0 : 1.0 / source.scale[k + c];
          for (int32_t t = 0; t < rows; ++t) out[t] = r[t] * toData;
        }
      }
    }
    return true;
  });
  partSums = takeDoubleDoubles(partStorage, sums * task.partCount, defaultAllocator());
  if (partSums == nullptr || !task.run()) return false;
  if (g != nullptr) std::fill(g, g + km, DoubleDouble{});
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
  if (!inPlace) return true;
  for (int32_t c = 0; c < m; ++c) {
    const double t = source.scale[k + c];
    if (g != nullptr) {
      for (int32_t j = 0; j < k; ++j) {
        DoubleDouble& v = g[j + int64_t{k} * c];
        v = scaledBy(v, source.scale[j] * t);
      }
    }
    if (ssr != nullptr) ssr[c] = scaledBy(ssr[c], t * t);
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
  RowPassTask task(source, square, [&](int32_t part, int32_t start, int32_t end) {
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
