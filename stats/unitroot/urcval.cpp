#include "stats/unitroot/urcval.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "matrix/factorisations/dense_inverses.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/unitroot/critical_value_table.h"

namespace tamrix {
namespace {

constexpr int32_t kHalfWindow = 5;

bool finite(double x) { return std::isfinite(x); }

// Fits y = c0 + c1 h + c2 h^2 + c3 h^3 (h = (x - centre)/scale) over the
// points by least squares and evaluates it at x0. Outside the points the
// fit's tangent at the nearer end point carries it on, so that tails do not
// turn back.
double localCubic(const double* x, const double* y, int32_t count, double x0) {
  double lo = x[0];
  double hi = x[0];
  for (int32_t i = 1; i < count; ++i) {
    lo = std::min(lo, x[i]);
    hi = std::max(hi, x[i]);
  }
  const double centre = 0.5 * (lo + hi);
  const double scale = hi > lo ? 0.5 * (hi - lo) : 1.0;
  const int32_t k = std::min<int32_t>(4, count);
  double a[4][4] = {};
  double r[4] = {};
  for (int32_t i = 0; i < count; ++i) {
    double p[4];
    const double h = (x[i] - centre) / scale;
    p[0] = 1.0;
    for (int32_t j = 1; j < k; ++j) p[j] = p[j - 1] * h;
    for (int32_t u = 0; u < k; ++u) {
      r[u] += p[u] * y[i];
      for (int32_t v = 0; v < k; ++v) a[u][v] += p[u] * p[v];
    }
  }
  // The small normal equations (symmetric, so either layout reads them); a
  // zero pivot leaves no fit.
  double normal[16];
  for (int32_t u = 0; u < k; ++u)
    for (int32_t v = 0; v < k; ++v) normal[u * k + v] = a[u][v];
  double b[4] = {};
  std::copy(r, r + k, b);
  if (!solveSquare(normal, k, b, 1, 0.0)) return NA;
  auto value = [&](double h) { return b[0] + h * (b[1] + h * (b[2] + h * b[3])); };
  auto slope = [&](double h) { return b[1] + h * (2.0 * b[2] + h * 3.0 * b[3]); };
  double h0 = (x0 - centre) / scale;
  if (h0 < -1.0 || h0 > 1.0) {
    const double edge = h0 < 0.0 ? -1.0 : 1.0;
    return value(edge) + slope(edge) * (h0 - edge);
  }
  return value(h0);
}

}  // namespace

void urcval(const int32_t* n, const int32_t* s, const int32_t* d, const int32_t* request, const int32_t* t,
            const double* value, double* result, const double* probabilities, const double* normalQuantiles,
            const double* coefficients, const double* extra, const int32_t* header1, const int32_t* header2,
            const int32_t* modelCode, const int32_t* minSampleSize) {
  (void)n;
  (void)s;
  (void)d;
  (void)extra;
  (void)header1;
  (void)header2;
  (void)minSampleSize;
  *result = NA;
  const double v = *value;
  if (*t <= 0 || !finite(v) || (*request != 1 && *request != 2)) return;
  const int32_t m = criticalValueCoefficientCount(*modelCode);
  double q[kCriticalValueRows];
  const double inv = 1.0 / *t;
  for (int32_t i = 0; i < kCriticalValueRows; ++i) {
    double sum = 0.0;
    double power = 1.0;
    for (int32_t c = 0; c < m; ++c) {
      sum += coefficients[i * m + c] * power;
      power *= inv;
    }
    if (!finite(sum)) return;
    q[i] = sum;
  }
  // The row nearest the request, and the window of rows around it.
  const double* key = *request == 1 ? probabilities : q;
  int32_t best = 0;
  for (int32_t i = 1; i < kCriticalValueRows; ++i) {
    if (std::fabs(key[i] - v) < std::fabs(key[best] - v)) best = i;
  }
  const int32_t first = std::clamp(best - kHalfWindow, 0, kCriticalValueRows - 2 * kHalfWindow - 1);
  const int32_t count = 2 * kHalfWindow + 1;
  if (*request == 1) {
    if (!(v > 0.0 && v < 1.0)) return;
    *result = localCubic(normalQuantiles + first, q + first, count, normalQuantile(v));
  } else {
    const double z = localCubic(q + first, normalQuantiles + first, count, v);
    if (finite(z)) *result = normalCdf(z, 0);
  }
}

double unitRootPValue(double value, int32_t t, int32_t n, int32_t exogenous, bool tFlag, bool pFlag,
                      int32_t* cvSampleSize) {
  if (threadErrorPending()) return NA;
  const int32_t s = tFlag ? 1 : 2;
  const int32_t d = exogenous + 1;
  const int32_t request = pFlag ? 2 : 1;
  auto block = std::make_unique<CriticalValueBlock>();
  if (readCriticalValueTable(n, s, d, *block) != 0) return NA;
  if (cvSampleSize != nullptr && t > 0 && t < block->minSampleSize) *cvSampleSize = block->minSampleSize;
  double result = NA;
  urcval(&n, &s, &d, &request, &t, &value, &result, block->firstColumn, block->secondColumn, block->coefficients,
         block->extra, &block->header1, &block->header2, &block->modelCode, &block->minSampleSize);
  return result;
}

}  // namespace tamrix
