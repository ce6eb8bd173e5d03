#include "stats/unitroot/urcval.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/unitroot/critical_value_table.h"

namespace tamrix {
namespace {

// MacKinnon's evaluation of his response surfaces (MacKinnon 1996, section
// 4, and his routines fpval and fcrit): the quantiles at T come from each
// row's surface, and the answer from a polynomial fitted by generalized
// least squares to the nine quantiles nearest the request (fewer, at least
// five, at either end of the grid), cubic when the cubic term's t-ratio
// exceeds 2, else quadratic. As in his routines, the points at the upper end
// of the grid are fitted by ordinary least squares, and a p-value nearest
// the first or last quantile goes no further inward than its probability.
constexpr int32_t kPoints = 9;
constexpr int32_t kMostPoints = 20;
constexpr double kCubicTRatio = 2.0;

bool finite(double x) { return std::isfinite(x); }

// The quantile of row `row` at T observations (T = 0: the asymptotic one).
double surfaceAt(const double* coefficients, int32_t m, int32_t row, int32_t t) {
  const double* b = coefficients + row * m;
  if (t == 0) return b[0];
  const double inv = 1.0 / t;
  double sum = b[m - 1];
  for (int32_t c = m - 2; c >= 0; --c) sum = sum * inv + b[c];
  return sum;
}

// The polynomial of `degree` in x fitted to y over the points first ..
// first + count - 1, by GLS with the covariance of the quantile estimates
// w_i w_j sqrt(p_i (1 - p_j) / (p_j (1 - p_i))) (p_i <= p_j), or by OLS
// when not weighted: its value at x0, its value and slope at xEdge, and the
// t-ratio of its top coefficient. The polynomial is written in
// (x - centre) / scale, which leaves them unchanged and keeps the normal
// equations of nearby points well conditioned.
struct LocalFit {
  double value = 0.0;
  double edgeValue = 0.0;
  double edgeSlope = 0.0;
  double topTRatio = 0.0;
};

bool fitLocalPolynomial(const double* x, const double* y, const double* probabilities, const double* weights,
                        int32_t first, int32_t count, int32_t degree, bool weighted, double x0, double xEdge,
                        LocalFit& fit) {
  const int32_t k = degree + 1;
  double lo = x[first];
  double hi = x[first];
  for (int32_t i = first; i < first + count; ++i) {
    lo = std::min(lo, x[i]);
    hi = std::max(hi, x[i]);
  }
  const double centre = 0.5 * (lo + hi);
  const double scale = hi > lo ? 0.5 * (hi - lo) : 1.0;
  double omega[kMostPoints * kMostPoints];
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t j = 0; j < count; ++j) {
      const double pa = probabilities[first + std::min(i, j)];
      const double pb = probabilities[first + std::max(i, j)];
      omega[i + j * count] =
          weights[first + i] * weights[first + j] * std::sqrt(pa * (1.0 - pb) / (pb * (1.0 - pa)));
    }
  }
  if (weighted && !choleskyLower(omega, count)) return false;
  // Whitened regressors (count x k, column-major) and response.
  std::vector<double> design(static_cast<size_t>(count) * k);
  std::vector<double> response(y + first, y + first + count);
  for (int32_t i = 0; i < count; ++i) {
    const double h = (x[first + i] - centre) / scale;
    double power = 1.0;
    for (int32_t c = 0; c < k; ++c) {
      design[static_cast<size_t>(i + c * count)] = power;
      power *= h;
    }
  }
  if (weighted) {
    solveWithLowerFactor(omega, count, design.data(), k, false);
    solveWithLowerFactor(omega, count, response.data(), 1, false);
  }
  std::vector<double> inverse = denseCrossProduct(design, k, design, k, count);
  const std::vector<double> rhs = denseCrossProduct(design, k, response, 1, count);
  if (!invertPositiveDefinite(inverse.data(), k)) return false;
  const std::vector<double> gamma = denseProduct(inverse, k, k, rhs, 1);
  const std::vector<double> fitted = denseProduct(design, count, k, gamma, 1);
  double ssr = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    const double r = response[static_cast<size_t>(i)] - fitted[static_cast<size_t>(i)];
    ssr += r * r;
  }
  const auto valueAt = [&](double at) {
    const double h = (at - centre) / scale;
    double sum = gamma[k - 1];
    for (int32_t c = k - 2; c >= 0; --c) sum = sum * h + gamma[c];
    return sum;
  };
  const double he = (xEdge - centre) / scale;
  double slope = (k - 1) * gamma[k - 1];
  for (int32_t c = k - 2; c >= 1; --c) slope = slope * he + c * gamma[c];
  fit.value = valueAt(x0);
  fit.edgeValue = valueAt(xEdge);
  fit.edgeSlope = slope / scale;
  const double variance = count > k ? ssr / (count - k) * inverse[static_cast<size_t>((k - 1) + (k - 1) * k)] : 0.0;
  fit.topTRatio = variance > 0.0 ? std::fabs(gamma[k - 1]) / std::sqrt(variance) : 0.0;
  return finite(fit.value);
}

}  // namespace

void urcval(const int32_t* n, const int32_t* s, const int32_t* d, const int32_t* request, const int32_t* t,
            const double* value, double* result, const double* probabilities, const double* normalQuantiles,
            const double* coefficients, const double* extra, const int32_t* header1, const int32_t* header2,
            const int32_t* modelCode, const int32_t* minSampleSize) {
  (void)n;
  (void)s;
  (void)d;
  (void)header1;
  (void)header2;
  (void)minSampleSize;
  *result = NA;
  const double v = *value;
  if (*t < 0 || !finite(v) || (*request != 1 && *request != 2)) return;
  if (*request == 1 && !(v > 0.0 && v < 1.0)) return;
  const int32_t m = criticalValueCoefficientCount(*modelCode);
  double q[kCriticalValueRows];
  for (int32_t i = 0; i < kCriticalValueRows; ++i) {
    q[i] = surfaceAt(coefficients, m, i, *t);
    if (!finite(q[i])) return;
  }
  // The row nearest the request: by probability for a critical value, by
  // quantile for a p-value.
  const double* key = *request == 1 ? probabilities : q;
  int32_t best = 0;
  for (int32_t i = 1; i < kCriticalValueRows; ++i) {
    if (std::fabs(key[i] - v) < std::fabs(key[best] - v)) best = i;
  }
  // Nine points about it, or the points from the nearer end of the grid to
  // four past it (at least five).
  const int32_t half = kPoints / 2;
  int32_t first = best - half;
  int32_t count = kPoints;
  bool weighted = true;
  if (best < half) {
    first = 0;
    count = std::max(best + half + 1, 5);
  } else if (best >= kCriticalValueRows - half - 1) {
    count = std::max(kCriticalValueRows - best + half, 5);
    first = kCriticalValueRows - count;
    weighted = false;
  }
  // A critical value is the statistic as a polynomial of the normal quantile
  // of the level; a p-value the normal quantile as one of the statistic.
  const double* x = *request == 1 ? normalQuantiles : q;
  const double* y = *request == 1 ? q : normalQuantiles;
  const double x0 = *request == 1 ? normalQuantile(v) : v;
  const double edge = best == 0 ? q[0] : q[kCriticalValueRows - 1];
  LocalFit fit;
  if (!fitLocalPolynomial(x, y, probabilities, extra, first, count, 3, weighted, x0, edge, fit)) return;
  if (fit.topTRatio <= kCubicTRatio) {
    if (!fitLocalPolynomial(x, y, probabilities, extra, first, count, 2, weighted, x0, edge, fit)) return;
  }
  if (*request == 1) {
    *result = fit.value;
    return;
  }
  // Nearest the first or last quantile a fit that would carry the p-value
  // back past that quantile's probability is held there in his routines.
  // Beyond the quantile itself that bound is no p-value: the fit turns back
  // because it is extrapolated far, so the normal quantile is carried on
  // from the end along the fit's tangent there instead.
  double z = fit.value;
  const bool lower = best == 0;
  const bool upper = best == kCriticalValueRows - 1;
  const double bound = lower ? normalQuantiles[0] : normalQuantiles[kCriticalValueRows - 1];
  if ((lower && z > bound) || (upper && z < bound)) {
    const bool beyond = lower ? v < edge : v > edge;
    z = beyond && fit.edgeSlope > 0.0 ? fit.edgeValue + fit.edgeSlope * (v - edge) : bound;
    if (lower) z = std::min(z, bound);
    if (upper) z = std::max(z, bound);
  }
  *result = normalCdf(z, 0);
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
