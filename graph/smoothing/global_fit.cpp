/*
 * Fits a line or polynomial to paired columns and computes the pair's means and covariance. Both
 * entry points taking a row list first cut it to complete rows, in the caller's own vector. The
 * regression then transforms the remaining values into compact copies and hands them to the
 * polynomial fit, which alternates weighted fitting with robustness weights taken from the
 * residuals. Failures are reported through the thread error, so callers must test it before using
 * the results.
 */
#include "graph/smoothing/global_fit.h"

#include <cmath>

#include "graph/smoothing/global_reg_options.h"
#include "graph/smoothing/kernel_regression.h"
#include "graph/smoothing/nearest_neighbor.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Tested against the x transformation alone. The switch below has no case for it, so x reaches the
// fit unchanged and the curve comes from the degree.
constexpr int32_t kPolynomial = 5;

// The line's transformations: 1 ln, 2 1/v, 3 v^p, 4 Box-Cox; 0 and the
// polynomial leave the value.
double transformed(double v, const FitTransform& t) {
  if (isNA(v)) return NA;
  double r = v;
  switch (t.kind) {
    case 1: r = std::log(v); break;
    case 2: r = 1.0 / v; break;
    case 3: r = std::pow(v, t.parameter); break;
    // With parameter 2, a value of 3 gives (9 - 1) / 2 = 4. Parameter 0 would divide by zero, so
    // its limit, the logarithm, is used.
    case 4: r = t.parameter == 0.0 ? std::log(v) : (std::pow(v, t.parameter) - 1.0) / t.parameter; break;
    default: break;
  }
  // ln 0, the logarithm of a negative value and 1/0 all end here as NA, which the caller uses to
  // drop the row.
  return std::isfinite(r) ? r : NA;
}

void keepCompleteRows(std::vector<int32_t>& observations, std::span<const double> x, std::span<const double> y) {
  std::erase_if(observations, [&](int32_t row) {
    return row < 0 || static_cast<size_t>(row) >= x.size() || static_cast<size_t>(row) >= y.size() ||
           isNA(x[static_cast<size_t>(row)]) || isNA(y[static_cast<size_t>(row)]);
  });
}

}  // namespace

void fitPolynomial(std::span<const double> y, std::vector<double>* fitted, std::vector<double>& beta,
                   std::span<const double> x, int32_t d, int32_t iterations) {
  if (x.size() != y.size()) {
    threadErrorSet(errorcode::kMatrixSizeMismatch);
    return;
  }
  const auto n = static_cast<int32_t>(x.size());
  std::vector<double> weights(x.size(), 1.0);
  std::vector<double> values(x.size());
  std::vector<double> residuals(x.size());
  // The fit runs iterations + 1 times: 0 gives one unweighted fit, 2 gives three with new weights
  // between them. The exit test stands after the evaluation so that values belong to the final
  // beta.
  for (int32_t pass = 0;; ++pass) {
    if (pumpMessagesAndCheckBreak() != 0) break;
    (void)weightedPolynomialFit(y, beta, x, weights, d, false, 0.0, 0, n);
    for (size_t i = 0; i < x.size(); ++i) values[i] = evaluatePolynomial(beta, x[i]);
    if (pass >= iterations || threadErrorPending()) break;
    for (size_t i = 0; i < x.size(); ++i) residuals[i] = y[i] - values[i];
    robustnessWeights(residuals, weights);
  }
  if (fitted != nullptr) *fitted = values;
}

void fitGlobalRegression(std::vector<double>& coefficients, std::span<const double> x, std::span<const double> y,
                         std::vector<int32_t>& observations, const GlobalRegOptions& options) {
  if (threadErrorPending()) return;
  keepCompleteRows(observations, x, y);
  std::vector<double> xs;
  std::vector<double> ys;
  for (int32_t row : observations) {
    const double tx = transformed(x[static_cast<size_t>(row)], options.xTransform);
    const double ty = transformed(y[static_cast<size_t>(row)], options.yTransform);
    // A row that a transformation cannot take is left out of the fit rather
    // than turning every coefficient NA.
    if (isNA(tx) || isNA(ty)) continue;
    xs.push_back(tx);
    ys.push_back(ty);
  }
  if (xs.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  const bool polynomial = options.xTransform.kind == kPolynomial;
  // A negative degree is raised to 0, a constant fit; other kinds always fit a straight line.
  const int32_t d = polynomial ? std::max(options.xTransform.polynomialDegree(), 0) : 1;
  std::vector<double> beta;
  fitPolynomial(ys, nullptr, beta, xs, d, options.iterations);
  if (threadErrorPending() && currentThreadErrorCode() != 1) return;
  coefficients = beta;
  if (d == 0) coefficients = {beta[0], 0.0};
}

int32_t computeBivariateMoments(std::array<double, 2>& means, std::array<double, 3>& covariance,
                                std::span<const double> x, std::span<const double> y,
                                std::vector<int32_t>& observations) {
  // Set before the filter, so that the early return leaves NA in both results.
  means = {NA, NA};
  covariance = {NA, NA, NA};
  keepCompleteRows(observations, x, y);
  if (observations.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return 0;
  }
  const auto n = static_cast<double>(observations.size());
  double sx = 0.0, sy = 0.0;
  for (int32_t row : observations) {
    sx += x[static_cast<size_t>(row)];
    sy += y[static_cast<size_t>(row)];
  }
  const double mx = sx / n, my = sy / n;
  // Corrected two-pass sums: the sum of deviations removes the rounding of the means.
  double dx = 0.0, dy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
  // For x = 1, 3 and y = 2, 6 the means are 2 and 4, the sums sxx 2, sxy 4 and syy 8, and the
  // covariance (2, 4, 8).
  for (int32_t row : observations) {
    const double a = x[static_cast<size_t>(row)] - mx;
    const double b = y[static_cast<size_t>(row)] - my;
    dx += a;
    dy += b;
    sxx += a * a;
    syy += b * b;
    sxy += a * b;
  }
  means = {mx, my};
  // A single row has means but keeps the NA covariance, since n - 1 would be 0.
  if (n > 1) covariance = {(sxx - dx * dx / n) / (n - 1), (sxy - dx * dy / n) / (n - 1), (syy - dy * dy / n) / (n - 1)};
  return static_cast<int32_t>(n);
}

}  // namespace tamrix
