// Double-double arithmetic and the block kernels' shared code, which does on
// its own every row of the portable path and the rows a vector kernel leaves.
// This file is built without floating-point contraction: a product fused into
// a following sum would break the error-free transformations below; the
// fused multiply-adds it wants are written out.

#include "kernels/compensated_kernels.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "kernels/compensated_lanes.h"
#include "kernels/kernel_checks.h"

namespace tamrix {
namespace {

// Requires |a| >= |b| or a == 0: then a + b == s.hi + s.lo exactly.
DoubleDouble fastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Dekker's split: a == hi + lo with both halves of at most 26 significant
// bits, so that their products are exact.
void splitHalves(double a, double& hi, double& lo) {
  const double t = 134217729.0 * a;  // 2^27 + 1
  hi = t - (t - a);
  lo = a - hi;
}

// The rounding error of a*b given p = fl(a*b): exact barring overflow of the
// split (|a|, |b| below 2^995) and underflow.
double splitProductError(double a, double b, double p) {
  double ah = 0.0;
  double al = 0.0;
  double bh = 0.0;
  double bl = 0.0;
  splitHalves(a, ah, al);
  splitHalves(b, bh, bl);
  return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// One term p + e into a lane: s keeps the rounded sum, c the errors.
void addToLane(compensated::Lanes& lanes, int32_t q, double p, double e) {
  const double s = lanes.s[q];
  const double sn = s + p;
  const double bb = sn - s;
  const double t = (s - (sn - bb)) + (p - bb);
  lanes.c[q] = lanes.c[q] + (t + e);
  lanes.s[q] = sn;
}

// The rows from `from` on of the sums of a*x, with al*x fused into the
// product's error when al is given: the portable operations of a lane.
void addProductRows(compensated::Lanes& lanes, const double* a, const double* al, const double* x,
                    int32_t from, int32_t rows) {
  for (int32_t i = from; i < rows; ++i) {
    const double p = a[i] * x[i];
    double e = splitProductError(a[i], x[i], p);
    if (al != nullptr) e = std::fma(al[i], x[i], e);
    addToLane(lanes, i % compensated::kLanes, p, e);
  }
}

// The residual of row i in double-double from y and the products of the row
// with b.
void residualRow(double* r, double* rl, const double* const* x, int32_t cols, const double* y,
                 const double* b, int32_t i) {
  double s = y[i];
  double c = 0.0;
  for (int32_t j = 0; j < cols; ++j) {
    const double v = x[j][i];
    const double p = v * b[j];
    const double e = splitProductError(v, b[j], p);
    const double sn = s - p;
    const double bb = sn - s;
    const double t = (s - (sn - bb)) - (p + bb);
    c = c + (t - e);
    s = sn;
  }
  const double hi = s + c;
  const double bb = hi - s;
  r[i] = hi;
  rl[i] = (s - (hi - bb)) + (c - bb);
}

// The widest path allowed; the processor may offer less.
std::atomic<int32_t> pathLimit{static_cast<int32_t>(CompensatedKernelPath::vector512)};

CompensatedKernelPath activePath() {
  const auto widest = static_cast<int32_t>(compensated::widestVectorPath());
  return static_cast<CompensatedKernelPath>(std::min(widest, pathLimit.load(std::memory_order_relaxed)));
}

// The portable path: no vector kernels, every row done by the shared code.
const compensated::KernelTable kPortable{};

const compensated::KernelTable& activeKernels() {
  const compensated::KernelTable* table = compensated::vectorKernels(activePath());
  return table != nullptr ? *table : kPortable;
}

// Column pointers of a block with a leading dimension, for the kernels that
// take one pointer per column; storage on the stack for the usual widths.
class BlockColumns {
 public:
  BlockColumns(const double* block, int32_t ld, int32_t cols) {
    const double** out = local_;
    if (cols > kLocal) {
      heap_.resize(static_cast<size_t>(cols));
      out = heap_.data();
    }
    for (int32_t j = 0; j < cols; ++j) out[j] = block + static_cast<int64_t>(j) * ld;
    columns_ = out;
  }
  const double* const* columns() const { return columns_; }

 private:
  static constexpr int32_t kLocal = 64;
  const double* local_[kLocal] = {};
  std::vector<const double*> heap_;
  const double** columns_ = nullptr;
};

// The largest |x[i]| of a block's rows; a NaN may be passed over, as its
// products spread it to the sums anyway.
double largestMagnitudeOf(const compensated::KernelTable& table, const double* x, int32_t rows) {
  double largest = 0.0;
  const int32_t done = table.largestMagnitude != nullptr ? table.largestMagnitude(&largest, x, rows) : 0;
  for (int32_t i = done; i < rows; ++i) {
    const double v = std::fabs(x[i]);
    largest = v > largest ? v : largest;
  }
  return largest;
}

void clearLanes(compensated::Lanes* lanes, int64_t count) {
  std::fill_n(reinterpret_cast<double*>(lanes), count * kCrossProductLaneDoubles, 0.0);
}

// acc[e] += lanes[e] summed, for count elements; the lanes are then 0.
void addLanes(DoubleDouble* acc, compensated::Lanes* lanes, int64_t count) {
  for (int64_t e = 0; e < count; ++e) acc[e] = addDoubleDouble(acc[e], compensated::reduceLanes(lanes[e]));
  clearLanes(lanes, count);
}

// The rows of a sub-block of the offset sums: 16 a lane, over which a
// lane's error sum keeps about 90 bits of the sub-block's largest product.
constexpr int32_t kOffsetRows = 128;

// The offset of the accumulators of the products a*x of a sub-block whose
// lanes take at most 16 rows, given bound >= every |a*x|: a power of two at
// least four times 16*bound, so that a lane's partial sums t stay within a
// quarter of it whatever the roundings: t - sigma is then exact, and t is
// larger than any product. 1 when every product is 0; an infinite or NaN
// bound, or an offset beyond the doubles, gives NaN sums, which the callers
// see as overflow.
double accumulatorOffset(double bound) {
  if (bound == 0.0) return 1.0;
  if (!(bound >= std::numeric_limits<double>::min()) || !std::isfinite(bound)) {
    // Subnormal (a power of two from the exponent field would be 0), or not
    // a number at all.
    return std::isfinite(bound) ? 0x1p-1000 : bound;
  }
  // The power of two at or below bound, from its exponent field, times 2^7.
  const uint64_t exponentBits = std::bit_cast<uint64_t>(bound) & 0x7FF0000000000000ULL;
  return std::bit_cast<double>(exponentBits) * 0x1p+7;
}

// The rows from `from` on of the offset sums of a*x into a lane's t (in
// lanes.s) and c: the portable operations of KernelTable::offsetProducts.
void addOffsetProductRows(compensated::Lanes& lanes, const double* a, const double* al, const double* x,
                          int32_t from, int32_t rows) {
  for (int32_t i = from; i < rows; ++i) {
    const int32_t q = i % compensated::kLanes;
    const double t = lanes.s[q];
    const double p = a[i] * x[i];
    const double tn = t + p;
    double re = std::fma(a[i], x[i], -(tn - t));
    if (al != nullptr) re = std::fma(al[i], x[i], re);
    lanes.c[q] = lanes.c[q] + re;
    lanes.s[q] = tn;
  }
}

// Pointers to the rows of a sub-block of every column and their largest
// magnitudes; storage on the stack for the usual widths.
class ShiftedColumns {
 public:
  explicit ShiftedColumns(int32_t cols) {
    if (cols > kLocal) {
      heap_.resize(static_cast<size_t>(cols));
      heapLargest_.resize(static_cast<size_t>(cols));
      columns_ = heap_.data();
      largest_ = heapLargest_.data();
    }
  }
  const double** columns() { return columns_; }
  double* largest() { return largest_; }

 private:
  static constexpr int32_t kLocal = 64;
  const double* local_[kLocal] = {};
  double localLargest_[kLocal] = {};
  std::vector<const double*> heap_;
  std::vector<double> heapLargest_;
  const double** columns_ = local_;
  double* largest_ = localLargest_;
};

// The lanes of the packed lower triangle += the block's cross products by
// the offset sums, a sub-block of kOffsetRows rows at a time: the elements of
// column j are contiguous, so a group takes consecutive lanes.
void crossProductLanes(const compensated::KernelTable& table, compensated::Lanes* lanes,
                       const double* const* columns, int32_t rows, int32_t cols, const double* w) {
  using compensated::Lanes;
  double wh[kOffsetRows];
  double wl[kOffsetRows];
  ShiftedColumns sub(cols);
  const double** part = sub.columns();
  double* largest = sub.largest();
  const int32_t group = std::max(table.productGroup, 1);
  for (int32_t from = 0; from < rows; from += kOffsetRows) {
    const int32_t count = std::min(kOffsetRows, rows - from);
    for (int32_t j = 0; j < cols; ++j) {
      part[j] = columns[j] + from;
      largest[j] = largestMagnitudeOf(table, part[j], count);
    }
    // The next sub-block, fetched into the caches while this one is summed:
    // read from memory, the columns are many streams at once, more than the
    // processor follows by itself (this takes about a tenth off a pass).
    constexpr int32_t kLineDoubles = 8;
    const int32_t nextCount = std::min(kOffsetRows, rows - from - count);
    for (int32_t j = 0; j < cols; ++j) {
      for (int32_t t = 0; t < nextCount; t += kLineDoubles) __builtin_prefetch(part[j] + count + t, 0, 3);
    }
    Lanes* out = lanes;
    for (int32_t j = 0; j < cols; ++j) {
      const double* a = part[j];
      const double* al = nullptr;
      double largestA = largest[j];
      if (w != nullptr) {
        compensated::weightedValues(wh, wl, w + from, a, nullptr, count);
        a = wh;
        al = wl;
        largestA = largestMagnitudeOf(table, wh, count);
      }
      for (int32_t l = j; l < cols; l += group) {
        const int32_t width = std::min(cols - l, group);
        double sigma[compensated::kMaxGroupColumns];
        for (int32_t q = 0; q < width; ++q) sigma[q] = accumulatorOffset(largestA * largest[l + q]);
        Lanes block[compensated::kMaxGroupColumns];
        const int32_t done = table.offsetProducts != nullptr
                                 ? table.offsetProducts(out, block, a, al, part + l, sigma, width, count)
                                 : 0;
        if (done < count) {
          for (int32_t q = 0; q < width; ++q) {
            if (table.offsetProducts == nullptr) {
              std::fill_n(block[q].s, compensated::kLanes, sigma[q]);
              std::fill_n(block[q].c, compensated::kLanes, 0.0);
            }
            addOffsetProductRows(block[q], a, al, part[l + q], done, count);
            for (int32_t lane = 0; lane < compensated::kLanes; ++lane) {
              addToLane(out[q], lane, block[q].s[lane] - sigma[q], block[q].c[lane]);
            }
          }
        }
        out += width;
      }
    }
  }
}

// acc += the block's cross products by two-sums in every lane, added up at
// the end of the block: the elements of column j are contiguous in acc.
void crossProductsDD(const compensated::KernelTable& table, DoubleDouble* acc, const double* const* columns,
                     int32_t rows, int32_t cols, const double* w) {
  using compensated::Lanes;
  double wh[kCompensatedBlockRows];
  double wl[kCompensatedBlockRows];
  const int32_t group = std::max(table.productGroup, 1);
  DoubleDouble* out = acc;
  for (int32_t j = 0; j < cols; ++j) {
    const double* a = columns[j];
    const double* al = nullptr;
    if (w != nullptr) {
      compensated::weightedValues(wh, wl, w, a, nullptr, rows);
      a = wh;
      al = wl;
    }
    for (int32_t l = j; l < cols; l += group) {
      const int32_t count = std::min(cols - l, group);
      Lanes lanes[compensated::kMaxGroupColumns];
      clearLanes(lanes, count);
      const int32_t full =
          table.sumProducts != nullptr ? table.sumProducts(lanes, a, al, columns + l, count, rows) : 0;
      for (int32_t q = 0; q < count; ++q) {
        addProductRows(lanes[q], a, al, columns[l + q], full, rows);
        *out = addDoubleDouble(*out, compensated::reduceLanes(lanes[q]));
        ++out;
      }
    }
  }
}

int64_t packedCount(int32_t order) { return int64_t{order} * (order + 1) / 2; }

void residualsDD(const compensated::KernelTable& table, double* r, const double* const* columns, int32_t rows,
                 int32_t cols, const double* y, const double* b, const double* w, DoubleDouble* g,
                 DoubleDouble* ssr) {
  using compensated::Lanes;
  double rl[kCompensatedBlockRows];
  const int32_t done =
      table.residualRows != nullptr ? table.residualRows(r, rl, columns, cols, y, b, rows) : 0;
  for (int32_t i = done; i < rows; ++i) residualRow(r, rl, columns, cols, y, b, i);
  if (g == nullptr && ssr == nullptr) return;
  // The products below take the residual in double-double: a + al.
  double wh[kCompensatedBlockRows];
  double wl[kCompensatedBlockRows];
  const double* a = r;
  const double* al = rl;
  if (w != nullptr) {
    compensated::weightedValues(wh, wl, w, r, rl, rows);
    a = wh;
    al = wl;
  }
  // Column cols stands for r itself: its product with the weighted r is the
  // weighted sum of squares.
  const int32_t group = std::max(table.productGroup, 1);
  const int32_t first = g != nullptr ? 0 : cols;
  const int32_t last = ssr != nullptr ? cols : cols - 1;
  for (int32_t j = first; j <= last; j += group) {
    const int32_t count = std::min(last + 1 - j, group);
    const double* x[compensated::kMaxGroupColumns] = {};
    for (int32_t q = 0; q < count; ++q) x[q] = j + q < cols ? columns[j + q] : r;
    Lanes lanes[compensated::kMaxGroupColumns];
    clearLanes(lanes, count);
    const int32_t full = table.sumProducts != nullptr ? table.sumProducts(lanes, a, al, x, count, rows) : 0;
    for (int32_t q = 0; q < count; ++q) {
      addProductRows(lanes[q], a, al, x[q], full, rows);
      DoubleDouble& target = j + q < cols ? g[j + q] : *ssr;
      target = addDoubleDouble(target, compensated::reduceLanes(lanes[q]));
    }
  }
}

}  // namespace

namespace compensated {

double productError(double a, double b, double p) { return splitProductError(a, b, p); }

void weightedValues(double* hi, double* lo, const double* w, const double* x, const double* xLow,
                    int32_t rows) {
  for (int32_t i = 0; i < rows; ++i) {
    hi[i] = w[i] * x[i];
    lo[i] = splitProductError(w[i], x[i], hi[i]);
    if (xLow != nullptr) lo[i] = lo[i] + w[i] * xLow[i];
  }
}

DoubleDouble reduceLanes(const Lanes& lanes) {
  DoubleDouble sum = twoSum(lanes.s[0], lanes.s[1]);
  double err = sum.lo;
  for (int32_t q = 2; q < kLanes; ++q) {
    sum = twoSum(sum.hi, lanes.s[q]);
    err = err + sum.lo;
  }
  const double c = ((lanes.c[0] + lanes.c[1]) + (lanes.c[2] + lanes.c[3])) +
                   ((lanes.c[4] + lanes.c[5]) + (lanes.c[6] + lanes.c[7]));
  return twoSum(sum.hi, err + c);
}

}  // namespace compensated

DoubleDouble twoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

DoubleDouble twoProduct(double a, double b) {
  const double p = a * b;
  return {p, splitProductError(a, b, p)};
}

DoubleDouble addDoubleDouble(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble s = twoSum(a.hi, b.hi);
  const DoubleDouble t = twoSum(a.lo, b.lo);
  const DoubleDouble v = fastTwoSum(s.hi, s.lo + t.hi);
  return fastTwoSum(v.hi, t.lo + v.lo);
}

DoubleDouble addDoubleDouble(DoubleDouble a, double b) {
  const DoubleDouble s = twoSum(a.hi, b);
  return fastTwoSum(s.hi, a.lo + s.lo);
}

DoubleDouble multiplyDoubleDouble(DoubleDouble a, double b) {
  const DoubleDouble c = twoProduct(a.hi, b);
  const DoubleDouble t = fastTwoSum(c.hi, a.lo * b);
  return fastTwoSum(t.hi, t.lo + c.lo);
}

DoubleDouble multiplyDoubleDouble(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble c = twoProduct(a.hi, b.hi);
  const double cross = a.hi * b.lo + a.lo * b.hi;
  return fastTwoSum(c.hi, c.lo + cross);
}

void accumulateCrossProductsDD(DoubleDouble* acc, const double* block, int32_t ld, int32_t rows, int32_t cols,
                               const double* w) {
  TAMRIX_KERNEL_CHECK(cols <= 1 || ld >= rows, "leading dimension below the row count");
  if (cols <= 0) return;
  const BlockColumns columns(block, ld, cols);
  accumulateColumnCrossProductsDD(acc, columns.columns(), rows, cols, w);
}

void residualsDD(double* r, const double* block, int32_t ld, int32_t rows, int32_t cols, const double* y,
                 const double* b, const double* w, DoubleDouble* g, DoubleDouble* ssr) {
  TAMRIX_KERNEL_CHECK(cols <= 1 || ld >= rows, "leading dimension below the row count");
  const BlockColumns columns(block, ld, std::max(cols, 0));
  columnResidualsDD(r, columns.columns(), rows, cols, y, b, w, g, ssr);
}

void accumulateColumnCrossProductsDD(DoubleDouble* acc, const double* const* columns, int32_t rows,
                                     int32_t cols, const double* w) {
  TAMRIX_KERNEL_CHECK(rows >= 0 && rows <= kCompensatedBlockRows, "block rows out of range");
  if (cols <= 0) return;
  crossProductsDD(activeKernels(), acc, columns, rows, cols, w);
}

void accumulateCrossProductLanes(double* lanes, const double* const* columns, int32_t rows, int32_t cols,
                                 const double* w) {
  TAMRIX_KERNEL_CHECK(rows >= 0 && rows <= kCompensatedBlockRows, "block rows out of range");
  if (cols <= 0) return;
  crossProductLanes(activeKernels(), reinterpret_cast<compensated::Lanes*>(lanes), columns, rows, cols, w);
}

void addCrossProductLanes(DoubleDouble* acc, double* lanes, int32_t cols) {
  if (cols <= 0) return;
  addLanes(acc, reinterpret_cast<compensated::Lanes*>(lanes), packedCount(cols));
}

void columnResidualsDD(double* r, const double* const* columns, int32_t rows, int32_t cols, const double* y,
                       const double* b, const double* w, DoubleDouble* g, DoubleDouble* ssr) {
  TAMRIX_KERNEL_CHECK(rows >= 0 && rows <= kCompensatedBlockRows, "block rows out of range");
  TAMRIX_KERNEL_CHECK(cols >= 0, "negative column count");
  residualsDD(activeKernels(), r, columns, rows, cols, y, b, w, g, ssr);
}

CompensatedKernelPath compensatedKernelPath() { return activePath(); }

CompensatedKernelPath chooseCompensatedKernelPath(CompensatedKernelPath path) {
  pathLimit.store(static_cast<int32_t>(path), std::memory_order_relaxed);
  return activePath();
}

}  // namespace tamrix
