// Double-double arithmetic and the portable block kernels. This file is built
// without floating-point contraction: a product fused into a following sum
// would break the error-free transformations below.

#include "kernels/compensated_kernels.h"

#include <algorithm>
#include <atomic>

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

void accumulateCrossProductsPortable(DoubleDouble* acc, const double* block, int32_t ld, int32_t rows,
                                     int32_t cols, const double* w) {
  double wh[kCompensatedBlockRows];
  double wl[kCompensatedBlockRows];
  DoubleDouble* out = acc;
  for (int32_t j = 0; j < cols; ++j) {
    const double* xj = block + static_cast<int64_t>(j) * ld;
    const double* a = xj;
    if (w != nullptr) {
      compensated::weightedValues(wh, wl, w, xj, nullptr, rows);
      a = wh;
    }
    for (int32_t l = j; l < cols; ++l) {
      const double* xl = block + static_cast<int64_t>(l) * ld;
      compensated::Lanes lanes;
      for (int32_t i = 0; i < rows; ++i) {
        const double p = a[i] * xl[i];
        double e = compensated::productError(a[i], xl[i], p);
        if (w != nullptr) e = e + wl[i] * xl[i];
        addToLane(lanes, i % compensated::kLanes, p, e);
      }
      *out = addDoubleDouble(*out, compensated::reduceLanes(lanes));
      ++out;
    }
  }
}

void residualsPortable(double* r, const double* block, int32_t ld, int32_t rows, int32_t cols,
                       const double* y, const double* b, const double* w, DoubleDouble* g,
                       DoubleDouble* ssr) {
  double rl[kCompensatedBlockRows];
  for (int32_t i = 0; i < rows; ++i) {
    double s = y[i];
    double c = 0.0;
    for (int32_t j = 0; j < cols; ++j) {
      const double x = block[i + static_cast<int64_t>(j) * ld];
      const double p = x * b[j];
      const double e = compensated::productError(x, b[j], p);
      const double sn = s - p;
      const double bb = sn - s;
      const double t = (s - (sn - bb)) - (p + bb);
      c = c + (t - e);
      s = sn;
    }
    const DoubleDouble residual = twoSum(s, c);
    r[i] = residual.hi;
    rl[i] = residual.lo;
  }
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
  const int32_t last = ssr != nullptr ? cols : cols - 1;
  for (int32_t j = g != nullptr ? 0 : cols; j <= last; ++j) {
    const double* xj = j < cols ? block + static_cast<int64_t>(j) * ld : r;
    compensated::Lanes lanes;
    for (int32_t i = 0; i < rows; ++i) {
      const double p = a[i] * xj[i];
      const double e = compensated::productError(a[i], xj[i], p) + al[i] * xj[i];
      addToLane(lanes, i % compensated::kLanes, p, e);
    }
    DoubleDouble& target = j < cols ? g[j] : *ssr;
    target = addDoubleDouble(target, compensated::reduceLanes(lanes));
  }
}

// The widest path allowed; the processor may offer less.
std::atomic<int32_t> pathLimit{static_cast<int32_t>(CompensatedKernelPath::vector256)};

CompensatedKernelPath activePath() {
  const auto widest = static_cast<int32_t>(compensated::widestVectorPath());
  return static_cast<CompensatedKernelPath>(std::min(widest, pathLimit.load(std::memory_order_relaxed)));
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
  TAMRIX_KERNEL_CHECK(rows >= 0 && rows <= kCompensatedBlockRows, "block rows out of range");
  TAMRIX_KERNEL_CHECK(cols <= 1 || ld >= rows, "leading dimension below the row count");
  if (cols <= 0) return;
  switch (activePath()) {
    case CompensatedKernelPath::vector256:
      compensated::accumulateCrossProducts256(acc, block, ld, rows, cols, w);
      break;
    case CompensatedKernelPath::portable:
      accumulateCrossProductsPortable(acc, block, ld, rows, cols, w);
      break;
  }
}

void residualsDD(double* r, const double* block, int32_t ld, int32_t rows, int32_t cols, const double* y,
                 const double* b, const double* w, DoubleDouble* g, DoubleDouble* ssr) {
  TAMRIX_KERNEL_CHECK(rows >= 0 && rows <= kCompensatedBlockRows, "block rows out of range");
  TAMRIX_KERNEL_CHECK(cols <= 1 || ld >= rows, "leading dimension below the row count");
  switch (activePath()) {
    case CompensatedKernelPath::vector256:
      compensated::residuals256(r, block, ld, rows, cols, y, b, w, g, ssr);
      break;
    case CompensatedKernelPath::portable: residualsPortable(r, block, ld, rows, cols, y, b, w, g, ssr); break;
  }
}

CompensatedKernelPath compensatedKernelPath() { return activePath(); }

CompensatedKernelPath chooseCompensatedKernelPath(CompensatedKernelPath path) {
  pathLimit.store(static_cast<int32_t>(path), std::memory_order_relaxed);
  return activePath();
}

}  // namespace tamrix
