/*
 * Supplies the numerical side of maximizing a likelihood given as one contribution per
 * observation. A derived class provides the contributions and perhaps analytic derivatives; from
 * these come the sum, the gradients by observation and the Hessian. maximize hands the optimizer
 * three static callbacks, which cast the handler back and work at its current coefficients.
 * Evaluating at a point can leave state behind in the derived class, so functions that move the
 * coefficients evaluate once more at the starting point before they finish.
 */
#include "estimation/optimizer/contribution_likelihood.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "estimation/handlers/ml_optimizer.h"
#include "estimation/optimizer/specification_error.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/optimization/numeric_hessian.h"

namespace tamrix {
namespace {

constexpr double kMarquardtFactor = 0.001;
constexpr double kFirstStep = 1.0;

bool usable(double v) { return !isNA(v) && std::isfinite(v); }

}  // namespace

const double ContributionLikelihood::kStepBase = std::sqrt(std::numeric_limits<double>::epsilon());

// The step grows with the coefficient but has a floor, so a zero coefficient still moves: about
// 1.5e-8 for values up to 1 in size and about 3e-6 for 200.
double ContributionLikelihood::stepFor(double value) const { return kStepBase * std::max(std::fabs(value), 1.0); }

double ContributionLikelihood::logLikelihoodAt(const std::vector<double>& theta) {
  std::vector<double> l;
  // A failed evaluation at a trial point is no failure of the whole run: the error is cleared and
  // NA tells the caller that the point is unusable.
  if (!contributions(theta, l)) {
    threadErrorClear();
    return NA;
  }
  // Asked after the contributions, so that the answer can depend on what this evaluation produced.
  if (!admissible()) return NA;
  double sum = 0.0;
  for (const double v : l) sum += v;
  return sum;
}

bool ContributionLikelihood::gradients(const std::vector<double>& theta, std::vector<double>& out,
                                       bool numericOnly) {
  const size_t k = theta.size();
  std::vector<double> base;
  if (!contributions(theta, base)) return false;
  const size_t n = base.size();
  out.assign(n * k, 0.0);
  std::vector<bool> given(k, false);
  // Comes after the evaluation at theta. It fills the columns it has a derivative for and marks
  // them in given; the loop below does the rest.
  if (!numericOnly) analyticDerivatives(out, given);
  std::vector<double> up;
  std::vector<double> down;
  bool moved = false;
  for (size_t j = 0; j < k; ++j) {
    if (given[j]) continue;
    moved = true;
    const double h = stepFor(theta[j]);
    std::vector<double> at = theta;
    at[j] = theta[j] + h;
    if (!contributions(at, up)) return false;
    // For a contribution of theta squared at 3 and, for illustration, h = 0.1, the forward form
    // gives (9.61 - 9) / 0.1 = 6.1 and the central form (9.61 - 8.41) / 0.2 = 6. The central form
    // costs a second evaluation per coefficient.
    if (forwardDifferences) {
      for (size_t i = 0; i < n; ++i) out[i * k + j] = (up[i] - base[i]) / h;
    } else {
      at[j] = theta[j] - h;
      if (!contributions(at, down)) return false;
      for (size_t i = 0; i < n; ++i) out[i * k + j] = (up[i] - down[i]) / (2.0 * h);
    }
  }
  // Brings the evaluation back to theta after the shifted points; not needed when all derivatives
  // were analytic, since nothing moved.
  if (moved && !contributions(theta, base)) return false;
  if (!std::all_of(out.begin(), out.end(), usable))
    return invalidSpecification("Missing values in derivatives at current coefficients");
  return true;
}

bool ContributionLikelihood::hessian(const std::vector<double>& theta, std::vector<double>& out) {
  const size_t k = theta.size();
  out.assign(k * k, NA);
  std::vector<double> probe;
  if (!contributions(theta, probe)) return false;
  std::vector<double> columns(probe.size() * k);
  std::vector<bool> given(k, false);
  // Called only to learn which derivatives are given; the column values are not used.
  analyticDerivatives(columns, given);
  const DifferencedFunction f = [this](std::span<const double> at) {
    return logLikelihoodAt(std::vector<double>(at.begin(), at.end()));
  };
  bool ok = false;
  // A single coefficient without an analytic derivative sends the whole matrix to differences of
  // the function itself.
  if (std::all_of(given.begin(), given.end(), [](bool g) { return g; })) {
    // Differences of the summed analytic gradient, column by column.
    std::vector<double> g;
    const DifferencedGradient summed = [&](std::span<const double> at, std::vector<double>& sum) {
      if (!gradients(std::vector<double>(at.begin(), at.end()), g, false)) {
        threadErrorClear();
        return false;
      }
      sum.assign(k, 0.0);
      for (size_t i = 0; i < g.size() / k; ++i)
        for (size_t c = 0; c < k; ++c) sum[c] += g[i * k + c];
      return true;
    };
    ok = hessianOfGradient(f, summed, theta, out);
  } else {
    ok = hessianOfFunction(f, theta, out);
  }
  // The evaluation returns to theta before the outcome is looked at, so it is restored after
  // failed differences too.
  if (!contributions(theta, probe)) return false;
  if (!ok) return invalidSpecification("Missing values in the Hessian at current coefficients");
  return true;
}

int32_t ContributionLikelihood::maximize(bool stepSearch) {
  MLOptimizer optimizer;
  optimizer.construct(*this, &objectiveCallback, &matrixCallback);
  optimizer.setHessianCallback(&hessianCallback);
  const int32_t result =
      stepSearch ? optimizer.iterateWithStepSearch(kFirstStep) : optimizer.iterateMarquardt(kMarquardtFactor, kMarquardtFactor);
  // The result is already saved, so the optimizer can be torn down before returning.
  optimizer.destroy();
  return result;
}

double ContributionLikelihood::objectiveCallback(BaseHandler& handler, double* value) {
  auto& self = static_cast<ContributionLikelihood&>(handler);
  const double v = self.logLikelihoodAt(self.coefficients);
  if (value != nullptr) *value = v;
  return v;
}

int32_t ContributionLikelihood::hessianCallback(BaseHandler& handler, SymmMatrix& matrix) {
  auto& self = static_cast<ContributionLikelihood&>(handler);
  const Curvature chosen = self.curvature;
  // matrixCallback chooses its matrix by this field, so it is switched for one call and put back
  // whether the call succeeds or not.
  self.curvature = Curvature::kHessian;
  const int32_t result = matrixCallback(handler, matrix);
  self.curvature = chosen;
  return result;
}

// Fills the lower triangle of a matrix of order k + 1: the observation count at (0, 0), the summed
// gradient below it in column 0, and the curvature in the remaining block. Returns 0 on success
// and 1, with the error cleared, when derivatives cannot be had.
int32_t ContributionLikelihood::matrixCallback(BaseHandler& handler, SymmMatrix& matrix) {
  auto& self = static_cast<ContributionLikelihood&>(handler);
  const std::vector<double> theta = self.coefficients;
  const size_t k = theta.size();
  std::vector<double> g;
  if (!self.gradients(theta, g, false)) {
    threadErrorClear();
    return 1;
  }
  const size_t n = k > 0 ? g.size() / k : 0;
  *matrix.elementAddress(0, 0) = static_cast<double>(n);
  for (size_t j = 0; j < k; ++j) {
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += g[i * k + j];
    *matrix.elementAddress(static_cast<int32_t>(j) + 1, 0) = sum;
  }
  if (self.curvature == Curvature::kHessian) {
    std::vector<double> h;
    if (!self.hessian(theta, h)) {
      threadErrorClear();
      return 1;
    }
    // The sign is turned because the Hessian of a log-likelihood is negative definite at a regular
    // maximum; its negative then matches the sign of G'G.
    for (size_t a = 0; a < k; ++a)
      for (size_t b = 0; b <= a; ++b)
        *matrix.elementAddress(static_cast<int32_t>(a) + 1, static_cast<int32_t>(b) + 1) = -h[a * k + b];
    return 0;
  }
  // G'G: g holds G (n x k) row after row, which read by columns is G'.
  const auto order = static_cast<int32_t>(k);
  // With rows (1, 2) and (3, 4) in G the count is 2, the sums are 4 and 6, and the lower triangle
  // of G'G is 10, 14, 20. The product is symmetric, so the order of a and b in the index does not
  // matter.
  std::vector<double> cross(k * k);
  multiplyDense(cross.data(), g.data(), false, g.data(), true, order, static_cast<int32_t>(n), order);
  for (size_t a = 0; a < k; ++a)
    for (size_t b = 0; b <= a; ++b)
      *matrix.elementAddress(static_cast<int32_t>(a) + 1, static_cast<int32_t>(b) + 1) = cross[b * k + a];
  return 0;
}

}  // namespace tamrix
