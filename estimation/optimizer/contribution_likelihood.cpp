#include "estimation/optimizer/contribution_likelihood.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "estimation/optimizer/ml_optimizer.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kInvalidSpecificationError = 1912;
constexpr double kMarquardtFactor = 0.001;
constexpr double kFirstStep = 1.0;

bool usable(double v) { return !isNA(v) && std::isfinite(v); }

bool missing(const char* what) {
  threadErrorSetWithTexts(kInvalidSpecificationError, vstring(), vstring(what));
  return false;
}

}  // namespace

const double ContributionLikelihood::kStepBase = std::sqrt(std::numeric_limits<double>::epsilon());

double ContributionLikelihood::stepFor(double value) const { return kStepBase * std::max(std::fabs(value), 1.0); }

double ContributionLikelihood::logLikelihoodAt(const std::vector<double>& theta) {
  std::vector<double> l;
  if (!contributions(theta, l)) {
    threadErrorClear();
    return NA;
  }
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
    if (forwardDifferences) {
      for (size_t i = 0; i < n; ++i) out[i * k + j] = (up[i] - base[i]) / h;
    } else {
      at[j] = theta[j] - h;
      if (!contributions(at, down)) return false;
      for (size_t i = 0; i < n; ++i) out[i * k + j] = (up[i] - down[i]) / (2.0 * h);
    }
  }
  if (moved && !contributions(theta, base)) return false;
  if (!std::all_of(out.begin(), out.end(), usable))
    return missing("Missing values in derivatives at current coefficients");
  return true;
}

bool ContributionLikelihood::hessian(const std::vector<double>& theta, std::vector<double>& out) {
  const size_t k = theta.size();
  out.assign(k * k, 0.0);
  std::vector<double> probe;
  if (!contributions(theta, probe)) return false;
  std::vector<double> columns(probe.size() * k);
  std::vector<bool> given(k, false);
  analyticDerivatives(columns, given);
  if (std::all_of(given.begin(), given.end(), [](bool g) { return g; })) {
    // Central differences of the summed analytic gradient, at the step
    // that balances their rounding and truncation errors.
    const double base = std::cbrt(std::numeric_limits<double>::epsilon());
    std::vector<double> g;
    for (size_t j = 0; j < k; ++j) {
      const double h = base * std::max(std::fabs(theta[j]), 1.0);
      std::vector<double> at = theta;
      std::vector<double> sums[2];
      for (int32_t side = 0; side < 2; ++side) {
        at[j] = theta[j] + (side == 0 ? h : -h);
        if (!gradients(at, g, false)) return false;
        sums[side].assign(k, 0.0);
        for (size_t i = 0; i < g.size() / k; ++i)
          for (size_t c = 0; c < k; ++c) sums[side][c] += g[i * k + c];
      }
      for (size_t c = 0; c < k; ++c) out[j * k + c] = (sums[0][c] - sums[1][c]) / (2.0 * h);
    }
  } else {
    // Second differences of the log likelihood at the fourth root of the
    // machine epsilon.
    const double base = std::sqrt(kStepBase);
    std::vector<double> h(k);
    for (size_t j = 0; j < k; ++j) h[j] = base * std::max(std::fabs(theta[j]), 1.0);
    const double f0 = logLikelihoodAt(theta);
    auto f = [&](size_t a, double da, size_t b, double db) {
      std::vector<double> at = theta;
      at[a] += da;
      at[b] += db;
      return logLikelihoodAt(at);
    };
    for (size_t a = 0; a < k; ++a) {
      out[a * k + a] = (f(a, h[a], a, 0.0) - 2.0 * f0 + f(a, -h[a], a, 0.0)) / (h[a] * h[a]);
      for (size_t b = 0; b < a; ++b) {
        const double v = (f(a, h[a], b, h[b]) - f(a, h[a], b, -h[b]) - f(a, -h[a], b, h[b]) +
                          f(a, -h[a], b, -h[b])) /
                         (4.0 * h[a] * h[b]);
        out[a * k + b] = v;
        out[b * k + a] = v;
      }
    }
  }
  if (!contributions(theta, probe)) return false;
  for (size_t a = 0; a < k; ++a) {
    for (size_t b = 0; b < a; ++b) {
      const double v = 0.5 * (out[a * k + b] + out[b * k + a]);
      out[a * k + b] = v;
      out[b * k + a] = v;
    }
  }
  if (!std::all_of(out.begin(), out.end(), usable))
    return missing("Missing values in the Hessian at current coefficients");
  return true;
}

int32_t ContributionLikelihood::maximize(bool stepSearch) {
  MLOptimizer optimizer;
  optimizer.construct(*this, &objectiveCallback, &matrixCallback);
  const int32_t result =
      stepSearch ? optimizer.iterateWithStepSearch(kFirstStep) : optimizer.iterateMarquardt(kMarquardtFactor, kMarquardtFactor);
  optimizer.destroy();
  return result;
}

double ContributionLikelihood::objectiveCallback(BaseHandler& handler, double* value) {
  auto& self = static_cast<ContributionLikelihood&>(handler);
  const double v = self.logLikelihoodAt(self.coefficients);
  if (value != nullptr) *value = v;
  return v;
}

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
    for (size_t a = 0; a < k; ++a)
      for (size_t b = 0; b <= a; ++b)
        *matrix.elementAddress(static_cast<int32_t>(a) + 1, static_cast<int32_t>(b) + 1) = -h[a * k + b];
    return 0;
  }
  for (size_t a = 0; a < k; ++a) {
    for (size_t b = 0; b <= a; ++b) {
      double sum = 0.0;
      for (size_t i = 0; i < n; ++i) sum += g[i * k + a] * g[i * k + b];
      *matrix.elementAddress(static_cast<int32_t>(a) + 1, static_cast<int32_t>(b) + 1) = sum;
    }
  }
  return 0;
}

}  // namespace tamrix
