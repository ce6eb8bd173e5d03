#include "estimation/optimizer/contribution_likelihood.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "estimation/handlers/ml_optimizer.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kMarquardtFactor = 0.001;
constexpr double kFirstStep = 1.0;

bool usable(double v) { return !isNA(v) && std::isfinite(v); }

// The numeric Hessian's first steps are this share of each coefficient's
// scale, halved from level to level.
constexpr double kHessianStep = 2e-2;
constexpr size_t kHessianLevels = 4;
constexpr int32_t kHessianHalvings = 40;

// An entry of the numeric Hessian is taken as exact once the extrapolation
// changes it by less than this share of its scale.
constexpr double kHessianEnough = 1e-12;

// The limit at step zero of central differences at the steps h, h/2, h/4,
// ... (their error even in the step, so a quarter of it is left a level
// down), by Richardson's extrapolation level by level: of the tableau's
// entries, the one whose estimated error (its distance from the two it was
// made of) is smallest (Ridders' rule). More levels are wanted until that
// error grows again as rounding takes over, or is within what is enough.
class RichardsonTableau {
 public:
  // Adds the difference at the next step; false once no more are wanted.
  bool add(double value, double enough) {
    if (previous_.empty()) {
      previous_.push_back(value);
      best_ = value;
      return true;
    }
    std::vector<double> row{value};
    double factor = 1.0;
    for (size_t i = 1; i <= previous_.size(); ++i) {
      factor *= 4.0;
      row.push_back((factor * row[i - 1] - previous_[i - 1]) / (factor - 1.0));
      const double e = std::max(std::fabs(row[i] - row[i - 1]), std::fabs(row[i] - previous_[i - 1]));
      if (e <= error_) {
        error_ = e;
        best_ = row[i];
      }
    }
    const bool grows = std::fabs(row.back() - previous_.back()) >= 2.0 * error_;
    previous_ = std::move(row);
    return !grows && !(error_ <= enough);
  }
  bool empty() const { return previous_.empty(); }
  size_t levels() const { return previous_.size(); }
  // NA before any level.
  double best() const { return best_; }

 private:
  std::vector<double> previous_;
  double best_ = NA;
  double error_ = std::numeric_limits<double>::infinity();
};

bool missing(const char* what) {
  threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(), vstring(what));
  return false;
}

}  // namespace

const double ContributionLikelihood::kStepBase = std::sqrt(std::numeric_limits<double>::epsilon());

double ContributionLikelihood::stepFor(double value) const { return kStepBase * std::max(std::fabs(value), 1.0); }

std::vector<double> ContributionLikelihood::hessianSteps(const std::vector<double>& theta) {
  // A coefficient's scale is its size, or where that is small, the size
  // of a move that changes the log likelihood by a unit (1 / sqrt of the
  // curvature, from one second difference at the fourth root of eps), up
  // to 1: a relative step alone would be lost in rounding at a coefficient
  // near zero whose likelihood is on a unit's scale.
  const size_t k = theta.size();
  const double f0 = logLikelihoodAt(theta);
  std::vector<double> h(k);
  for (size_t j = 0; j < k; ++j) {
    const double size = std::fabs(theta[j]);
    double scale = size > 0.0 ? size : 1.0;
    if (size < 1.0 && usable(f0)) {
      const double pilot = std::sqrt(kStepBase) * std::max(size, 1.0);
      std::vector<double> at = theta;
      at[j] = theta[j] + pilot;
      const double up = logLikelihoodAt(at);
      at[j] = theta[j] - pilot;
      const double down = logLikelihoodAt(at);
      const double curvature = std::fabs(up - 2.0 * f0 + down) / (pilot * pilot);
      if (usable(curvature) && curvature > 0.0) scale = std::max(size, std::min(1.0 / std::sqrt(curvature), 1.0));
    }
    h[j] = kHessianStep * scale;
  }
  return h;
}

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
  out.assign(k * k, NA);
  std::vector<double> probe;
  if (!contributions(theta, probe)) return false;
  std::vector<double> columns(probe.size() * k);
  std::vector<bool> given(k, false);
  analyticDerivatives(columns, given);
  const std::vector<double> h = hessianSteps(theta);
  // Each entry is a central difference at the steps h, h/2, h/4, ...,
  // extrapolated (Richardson) to the step zero. A level whose trial points
  // leave the likelihood's domain is skipped, and the steps go on halving.
  if (std::all_of(given.begin(), given.end(), [](bool g) { return g; })) {
    // Differences of the summed analytic gradient, column by column.
    std::vector<double> g;
    auto summed = [&](std::vector<double> at, std::vector<double>& sum) {
      if (!gradients(at, g, false)) {
        threadErrorClear();
        return false;
      }
      sum.assign(k, 0.0);
      for (size_t i = 0; i < g.size() / k; ++i)
        for (size_t c = 0; c < k; ++c) sum[c] += g[i * k + c];
      return true;
    };
    for (size_t j = 0; j < k; ++j) {
      std::vector<RichardsonTableau> tableaux(k);
      std::vector<bool> wanted(k, true);
      double step = h[j];
      for (int32_t m = 0; m < kHessianHalvings && tableaux[0].levels() < kHessianLevels; ++m, step /= 2.0) {
        std::vector<double> at = theta;
        std::vector<double> up;
        std::vector<double> down;
        at[j] = theta[j] + step;
        bool ok = summed(at, up);
        at[j] = theta[j] - step;
        ok = ok && summed(at, down);
        if (!ok) {
          if (!tableaux[0].empty()) break;
          continue;
        }
        double scale = 0.0;
        for (size_t c = 0; c < k; ++c) scale = std::max(scale, std::fabs(up[c] - down[c]) / (2.0 * step));
        bool more = false;
        for (size_t c = 0; c < k; ++c) {
          if (wanted[c]) wanted[c] = tableaux[c].add((up[c] - down[c]) / (2.0 * step), kHessianEnough * scale);
          more = more || wanted[c];
        }
        if (!more) break;
      }
      for (size_t c = 0; c < k; ++c) out[j * k + c] = tableaux[c].best();
    }
  } else {
    // Second differences of the log likelihood.
    const double f0 = logLikelihoodAt(theta);
    auto f = [&](size_t a, double da, size_t b, double db) {
      std::vector<double> at = theta;
      at[a] += da;
      at[b] += db;
      return logLikelihoodAt(at);
    };
    // The diagonal first: it sets the scale of the entries off it.
    auto entry = [&](size_t a, size_t b) {
      RichardsonTableau tableau;
      double ha = h[a];
      double hb = h[b];
      for (int32_t m = 0; m < kHessianHalvings && tableau.levels() < kHessianLevels; ++m, ha /= 2.0, hb /= 2.0) {
        const double v = a == b ? (f(a, ha, a, 0.0) - 2.0 * f0 + f(a, -ha, a, 0.0)) / (ha * ha)
                                : (f(a, ha, b, hb) - f(a, ha, b, -hb) - f(a, -ha, b, hb) + f(a, -ha, b, -hb)) /
                                      (4.0 * ha * hb);
        if (!usable(v)) {
          if (!tableau.empty()) break;
          continue;
        }
        const double scale = a == b ? std::fabs(v) : std::sqrt(std::fabs(out[a * k + a] * out[b * k + b]));
        if (!tableau.add(v, kHessianEnough * scale)) break;
      }
      out[a * k + b] = tableau.best();
      out[b * k + a] = out[a * k + b];
    };
    for (size_t a = 0; a < k && usable(f0); ++a) entry(a, a);
    for (size_t a = 0; a < k && usable(f0); ++a)
      for (size_t b = 0; b < a; ++b) entry(a, b);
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
  optimizer.setHessianCallback(&hessianCallback);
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

int32_t ContributionLikelihood::hessianCallback(BaseHandler& handler, SymmMatrix& matrix) {
  auto& self = static_cast<ContributionLikelihood&>(handler);
  const Curvature chosen = self.curvature;
  self.curvature = Curvature::kHessian;
  const int32_t result = matrixCallback(handler, matrix);
  self.curvature = chosen;
  return result;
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
  // G'G: g holds G (n x k) row after row, which read by columns is G'.
  const auto order = static_cast<int32_t>(k);
  std::vector<double> cross(k * k);
  multiplyDense(cross.data(), g.data(), false, g.data(), true, order, static_cast<int32_t>(n), order);
  for (size_t a = 0; a < k; ++a)
    for (size_t b = 0; b <= a; ++b)
      *matrix.elementAddress(static_cast<int32_t>(a) + 1, static_cast<int32_t>(b) + 1) = cross[b * k + a];
  return 0;
}

}  // namespace tamrix
