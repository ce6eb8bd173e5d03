// Titles of the factor-model matrices and the helpers they share.

#include "stats/factor/factor_matrices.h"

#include <array>
#include <cmath>

#include "matrix/products/dense_products.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/factor/factor_linear.h"

namespace tamrix {

using factorlinear::at;

namespace {

// tr((W X)^2), the traces taken of the full products.
double traceOfProductSquare(const std::vector<double>& w, const std::vector<double>& x, int32_t p) {
  // The product W X is formed once; the trace of its square is the sum of c_ij c_ji, so the second
  // product is never built.
  const std::vector<double> c = denseProduct(w, p, p, x, p);
  double t = 0;
  for (int32_t i = 0; i < p; ++i)
    for (int32_t j = 0; j < p; ++j) t += at(c, p, i, j) * at(c, p, j, i);
  return t;
}

}  // namespace

std::string factorMatrixTitle(int32_t kind) {
  static const std::array<const char*, kFactorMatrixKinds> kTitles = {
      "Observed Covariance",
      "Scaled Observed Covariance",
      "Fitted Total Covariance",
      "Fitted Common Covariance",
      "Residual (using Total Covariance)",
      "Residual (using Common Covariance)",
      "Reduced Covariance (using Initial Uniqueness)",
      "Reduced Covariance (using Final Uniqueness)",
      "Inverse Observed Covariance",
      "Anti-image Covariance",
      "Anti-image Correlation",
      "Partial Correlation",
      "Number of Observations"};
  // The check keeps the index inside the table, whose length is kFactorMatrixKinds; a new kind
  // needs its title at the same position.
  if (kind < 0 || kind >= kFactorMatrixKinds) {
    threadErrorSet(errorcode::kInternal);
    return {};
  }
  return kTitles[static_cast<size_t>(kind)];
}

void scaleByDiagonalPower(std::vector<double>& b, int32_t p) {
  if (threadErrorPending()) return;
  // The diagonal is copied first because the division overwrites b in place: b_ii becomes 1 /
  // b_ii, so a diagonal of 4 turns into 0.25 and could no longer serve the other entries.
  std::vector<double> d(static_cast<size_t>(p));
  for (int32_t i = 0; i < p; ++i) d[static_cast<size_t>(i)] = at(b, p, i, i);
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = 0; i < p; ++i) at(b, p, i, j) /= d[static_cast<size_t>(i)] * d[static_cast<size_t>(j)];
}

// Negates everything and then turns the diagonal back, so the diagonal keeps the value it came
// with; it is 1 only if a arrived with a unit diagonal.
void antiImageToPartial(std::vector<double>& a, int32_t p) {
  if (threadErrorPending()) return;
  for (double& x : a) x = -x;
  for (int32_t i = 0; i < p; ++i) at(a, p, i, i) = -at(a, p, i, i);
}

// For inverse entries 4 and 9 on the diagonal and -3 off it, the covariance entry is -3 / 36, the
// correlation -3 / 6 = -0.5 and the partial correlation 0.5. A kind that is neither the covariance
// nor the partial correlation yields the anti-image correlation.
std::vector<double> antiImageOfInverse(const std::vector<double>& inverse, int32_t p, int32_t kind) {
  std::vector<double> q = inverse;
  scaleByDiagonalPower(q, p);
  if (kind == factormatrix::kAntiImageCovariance) return q;
  // Q at unit diagonal is (S^-1)_ij / sqrt((S^-1)_ii (S^-1)_jj).
  std::vector<double> r = inverse;
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = 0; i < p; ++i)
      at(r, p, i, j) = at(inverse, p, i, j) / std::sqrt(at(inverse, p, i, i) * at(inverse, p, j, j));
  if (kind == factormatrix::kPartialCorrelation) antiImageToPartial(r, p);
  return r;
}

double offDiagonalRms(const std::vector<double>& a, int32_t p, const std::vector<double>* d) {
  // The size test turns an empty or short matrix into NA before any element is read.
  if (threadErrorPending() || p <= 1 || a.size() < static_cast<size_t>(p) * p) return NA;
  double sum = 0;
  // Starting at i = j counts the diagonal once, while the factor 2 stands for the mirrored
  // triangle. With p = 2, a zero diagonal and 0.1 off it, sum is 0.01 and the result sqrt(2 * 0.01
  // / 2) = 0.1.
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = j; i < p; ++i) {
      double x = at(a, p, i, j);
      if (d != nullptr) x /= std::sqrt((*d)[static_cast<size_t>(i)] * (*d)[static_cast<size_t>(j)]);
      sum += x * x;
    }
  const double r = std::sqrt(2.0 * sum / (static_cast<double>(p) * (p - 1)));
  return isNA(r) ? NA : r;
}

// An exact fit leaves a zero residual and gives 1. The matrix fitted needs at least as many
// elements as s, since the subtraction runs over the size of s.
double relativeFitIndex(const std::vector<double>& s, const std::vector<double>& fitted,
                        const std::vector<double>& weight, int32_t p) {
  if (threadErrorPending() || p <= 1) return NA;
  std::vector<double> residual = s;
  for (size_t e = 0; e < residual.size(); ++e) residual[e] -= fitted[e];
  const double tObs = traceOfProductSquare(weight, s, p);
  if (isNA(tObs) || tObs == 0) return NA;
  const double x = (tObs - traceOfProductSquare(weight, residual, p)) / tObs;
  return isNA(x) ? NA : x;
}

// With n = 100, k = 1, p = 6 and m = 2 this is 99 - 25 / 6, about 94.83. The 2.0 and 4.0 make the
// division floating-point, so no fraction is lost.
double bartlettMultiplier(double n, double k, int32_t p, int32_t m) { return n - k - (2.0 * p + 4.0 * m + 5) / 6; }

std::vector<double> communalities(const std::vector<double>& loadings, int32_t p, int32_t m) {
  std::vector<double> h(static_cast<size_t>(p), 0.0);
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < p; ++i) h[static_cast<size_t>(i)] += at(loadings, p, i, j) * at(loadings, p, i, j);
  return h;
}

std::vector<double> columnSumsOfSquares(const std::vector<double>& loadings, int32_t p, int32_t m) {
  std::vector<double> v(static_cast<size_t>(m), 0.0);
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < p; ++i) v[static_cast<size_t>(j)] += at(loadings, p, i, j) * at(loadings, p, i, j);
  return v;
}

// Diagonals are skipped in both matrices, so whether q carries 1 or -1 there makes no difference.
// A pending error returns before `each` is touched.
double kaiserMSA(const std::vector<double>& r, const std::vector<double>& q, int32_t p, std::vector<double>* each) {
  if (threadErrorPending()) return NA;
  double sumA = 0, sumB = 0;
  if (each != nullptr) each->assign(static_cast<size_t>(p), NA);
  for (int32_t i = 0; i < p; ++i) {
    double a = 0, b = 0;
    for (int32_t j = 0; j < p; ++j) {
      if (j == i) continue;
      a += at(r, p, i, j) * at(r, p, i, j);
      b += at(q, p, i, j) * at(q, p, i, j);
    }
    if (each != nullptr) {
      // A row without any off-diagonal correlation gives 0 / 0 and is stored as NA, yet the
      // overall measure still sums the other rows. With a = 0.9 and b = 0.1 the value is 0.9.
      const double x = a / (a + b);
      (*each)[static_cast<size_t>(i)] = isNA(x) ? NA : x;
    }
    sumA += a;
    sumB += b;
  }
  const double overall = sumA / (sumA + sumB);
  return isNA(overall) ? NA : overall;
}

}  // namespace tamrix
