#include "stats/fitting/dist_handler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "runtime/break_check.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"
#include "runtime/thread_state.h"
#include "stats/fitting/basic_dist.h"
#include "stats/fitting/coefficient_source.h"

namespace tamrix {
namespace {

constexpr int32_t kErrorInvalidParameter = 188;
constexpr int32_t kErrorInternal = 500;
constexpr int32_t kErrorNonPositiveLikelihood = 612;
constexpr int32_t kUserBreak = 1;

// Limits of the tolerance an option may set.
constexpr double kSmallestTolerance = 1e-24;
constexpr double kLargestTolerance = 0.2;

// Marquardt: the factor on the information matrix's diagonal starts here,
// shrinks tenfold after each accepted step down to the smallest factor, and
// grows tenfold after each rejected trial until the largest.
constexpr double kInitialMarquardtFactor = 0.1;
constexpr double kSmallestMarquardtFactor = 0.001;
constexpr double kLargestMarquardtFactor = 1e16;
// A step taken with a factor above this is too damped to show convergence.
constexpr double kUndampedFactor = 1.0;

// BHHH: the first round tries half the step; each later round starts from
// twice the step last accepted, within [0.1, 1]; within a round the step is
// halved until the likelihood rises or the step is negligible.
constexpr double kInitialStep = 0.5;
constexpr double kSmallestRoundStep = 0.1;
constexpr double kLargestRoundStep = 1.0;
constexpr double kSmallestStep = 1e-12;

// A pivot of the information matrix's Cholesky factor below this share of
// its diagonal marks the matrix singular.
constexpr double kPivotTolerance = 1e-12;
// The break check runs before the first observation and then this often.
constexpr int32_t kBreakCheckInterval = 256;

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// The share of the log likelihood within which two values are not told
// apart: the rounding of a sum over the observations is of this order.
constexpr double kLikelihoodResolution = 1e-13;

// Whether a trial step (the change of the parameters) is taken. Where the
// likelihood resolves the difference, it must rise. Near the maximum, where
// the change is lost in the rounding of the sum, the quadratic model with the
// second derivatives decides, g's - s'Is/2 > 0; without it the iteration
// could not reach a tolerance finer than the likelihood resolves, nor keep
// BHHH steps from overshooting there.
bool takesTrial(double trialL, double logL, const std::vector<double>& gradient,
                const std::vector<double>& information, const std::vector<double>& change) {
  if (isNA(trialL)) return false;
  const double resolution = kLikelihoodResolution * std::max(1.0, std::fabs(logL));
  if (std::fabs(trialL - logL) > resolution) return trialL > logL;
  const size_t k = change.size();
  double linear = 0.0;
  double curvature = 0.0;
  for (size_t i = 0; i < k; ++i) {
    linear += gradient[i] * change[i];
    for (size_t j = 0; j < k; ++j) curvature += change[i] * information[i * k + j] * change[j];
  }
  return linear - 0.5 * curvature > 0.0;
}

double relativeChange(std::span<const double> from, std::span<const double> to) {
  double largest = 0.0;
  for (size_t i = 0; i < from.size(); ++i) {
    const double scale = std::max(0.5, (std::fabs(from[i]) + std::fabs(to[i])) / 2.0);
    const double change = std::fabs(to[i] - from[i]) / scale;
    if (!(change <= largest)) largest = change;  // NaN counts as the largest
  }
  return largest;
}

// A packed symmetric matrix of order k from the full row-major square a.
SymmMatrix packedFrom(const std::vector<double>& a, int32_t k) {
  SymmMatrix s;
  s.allocate(k);
  if (s.order != k) return s;
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = j; i < k; ++i) *s.elementAddress(i, j) = a[static_cast<size_t>(i * k + j)];
  }
  return s;
}

// x = A^-1 b for the positive definite A (row-major k x k); false when the
// factorisation finds A singular or indefinite.
bool solvePositiveDefinite(const std::vector<double>& a, int32_t k, const std::vector<double>& b,
                           std::vector<double>& x) {
  SymmMatrix s = packedFrom(a, k);
  if (s.order != k || s.choleskyFactor(0, false, kPivotTolerance) != 0) return false;
  x = b;
  DblVector view = DblVector::overData(x.data(), k);
  SymmMatrix::solveCholeskyVector(view, s);
  return std::none_of(x.begin(), x.end(), [](double v) { return isNA(v); });
}

vstring& eightDigits(double value) {
  const char* text = formatNumber(value, -8.0f, 0);
  while (*text == ' ') ++text;
  return nextTempString().assignChars(text);
}

}  // namespace

struct DistHandler::Derivatives {
  std::vector<double> gradient;
  // Row-major k x k: the summed information terms, and the summed outer
  // products of the observations' gradients (BHHH).
  std::vector<double> information;
  std::vector<double> outer;
};

DistHandler::DistHandler(basic_dist& distribution, const DblVector& data, const IntVector& index)
    : distribution_(distribution), data_(data), index_(index) {
  covariance_.initEmpty();
}

int32_t DistHandler::estimateFromCoefficients() {
  if (threadErrorPending()) return fitresult::kNotConverged;
  std::vector<double> start(static_cast<size_t>(std::max(distribution_.estimatedCount(), 0)));
  CoefficientSource* source = coefficientSource();
  if (source == nullptr) {
    threadErrorSetWithTexts(kErrorInternal, vstring(),
                            vstring("- no coefficient vector to take starting values from"));
    return fitresult::kNotConverged;
  }
  if (!source->readLeadingCoefficients(start)) {
    if (!threadErrorPending()) threadErrorSet(kErrorInternal);
    return fitresult::kNotConverged;
  }
  return estimate(start);
}

int32_t DistHandler::estimate(std::span<const double> start) {
  iterations_ = 0;
  if (threadErrorPending()) return fitresult::kNotConverged;
  if (distribution_.parametersValidFlag == 1 || distribution_.hasEstimatedParameters() == 0) {
    return fitresult::kNotConverged;
  }
  k_ = distribution_.estimatedCount();
  if (k_ < 1 || static_cast<int32_t>(start.size()) != k_) {
    threadErrorSet(kErrorInternal);
    return fitresult::kNotConverged;
  }
  covariance_.setOrder(k_);
  covariance_.fill(NA);
  std::vector<double> theta(start.begin(), start.end());

  readOptions();
  distribution_.addOutputLine(bhhh_ ? "Method: Maximum Likelihood (BHHH)"
                                    : "Method: Maximum Likelihood (Marquardt)");
  if (showSettings_) addSettingsLines(start);

  double logL = logLikelihood(theta, true);
  int32_t result = fitresult::kNotConverged;
  if (!threadErrorPending()) {
    result = bhhh_ ? iterateWithStepSearch(theta, logL) : iterateMarquardt(theta, logL);
    if (!threadErrorPending()) result = finishCovariance(theta, result);
  }
  addMessage("Covariance matrix computed using second derivatives");
  if (!threadErrorPending()) distribution_.setEstimates(theta);
  return result;
}

double DistHandler::logLikelihood(std::span<const double> theta, bool report) {
  if (threadErrorPending()) return kMinusInfinity;
  distribution_.setEstimates(theta);
  if (distribution_.parametersValid() != 1) {
    if (report) {
      vstring detail(distribution_.displayName());
      detail.appendChars(" distribution. Unable to evaluate likelihood at starting values");
      threadErrorSetWithTexts(kErrorInvalidParameter, vstring(), detail);
    }
    return kMinusInfinity;
  }
  double sum = 0.0;
  for (int32_t i = 0; i < index_.length; ++i) {
    const double d = distribution_.density(data_[index_[i]]);
    if (threadErrorPending() || isNA(d) || d <= 0.0) {
      // A trial point outside the density's domain only rejects the step;
      // an error its functions raised there goes with it, a break stays.
      if (!report) {
        if (currentThreadErrorCode() != kUserBreak) threadErrorClear();
        return kMinusInfinity;
      }
      if (!threadErrorPending()) {
        const std::string detail = std::to_string(index_[i] + 1) +
                                   ": possible domain error for data or parameters from "
                                   "assumed distribution";
        threadErrorSetWithTexts(kErrorNonPositiveLikelihood, vstring(), vstring(detail.c_str()));
      }
      return kMinusInfinity;
    }
    sum += std::log(d);
  }
  return sum;
}

bool DistHandler::derivatives(std::span<const double> theta, Derivatives& d) {
  const size_t k = static_cast<size_t>(k_);
  d.gradient.assign(k, 0.0);
  d.information.assign(k * k, 0.0);
  d.outer.assign(k * k, 0.0);
  distribution_.setEstimates(theta);
  std::vector<double> g(k);
  for (int32_t obs = 0; obs < index_.length; ++obs) {
    if (obs % kBreakCheckInterval == 0 && pumpMessagesAndCheckBreak() != 0) return false;
    const double x = data_[index_[obs]];
    if (isNA(x)) continue;
    for (size_t i = 0; i < k; ++i) {
      g[i] = distribution_.logDensityGradient(static_cast<int32_t>(i), x);
      if (isNA(g[i])) return false;
      d.gradient[i] += g[i];
    }
    for (size_t i = 0; i < k; ++i) {
      for (size_t j = 0; j <= i; ++j) {
        const double h = distribution_.informationTerm(static_cast<int32_t>(i), static_cast<int32_t>(j), x);
        if (isNA(h)) return false;
        d.information[i * k + j] += h;
        d.outer[i * k + j] += g[i] * g[j];
      }
    }
  }
  for (size_t i = 0; i < k; ++i) {
    for (size_t j = 0; j < i; ++j) {
      d.information[j * k + i] = d.information[i * k + j];
      d.outer[j * k + i] = d.outer[i * k + j];
    }
  }
  return !threadErrorPending();
}

int32_t DistHandler::iterateMarquardt(std::vector<double>& theta, double& logL) {
  const size_t k = static_cast<size_t>(k_);
  double factor = kInitialMarquardtFactor;
  Derivatives d;
  std::vector<double> damped;
  std::vector<double> step;
  std::vector<double> trial(k);
  for (int32_t iteration = 1; iteration <= maxIterations_; ++iteration) {
    iterations_ = iteration;
    if (!derivatives(theta, d)) {
      if (threadErrorPending()) return fitresult::kNotConverged;
      addClosingMessage("Failure to improve Likelihood", iteration);
      addMessage("Unable to evaluate derivatives at current parameter values");
      return fitresult::kFailureToImprove;
    }
    // The diagonal that the factor scales: the information's own where it
    // is positive, so that the damping follows the parameters' scales.
    double largestDiagonal = 0.0;
    for (size_t i = 0; i < k; ++i)
      largestDiagonal = std::max(largestDiagonal, std::fabs(d.information[i * k + i]));
    const double diagonalFloor = std::max(largestDiagonal * 1e-8, 1e-300);
    bool accepted = false;
    double acceptedChange = 0.0;
    double firstChange = -1.0;
    double firstFactor = factor;
    while (factor <= kLargestMarquardtFactor) {
      damped = d.information;
      for (size_t i = 0; i < k; ++i) {
        damped[i * k + i] += factor * std::max(std::fabs(d.information[i * k + i]), diagonalFloor);
      }
      if (!solvePositiveDefinite(damped, k_, d.gradient, step)) {
        factor *= 10.0;
        continue;
      }
      for (size_t i = 0; i < k; ++i) trial[i] = theta[i] + step[i];
      const double change = relativeChange(theta, trial);
      if (firstChange < 0.0) {
        firstChange = change;
        firstFactor = factor;
      }
      const double trialL = logLikelihood(trial, false);
      if (threadErrorPending()) return fitresult::kNotConverged;
      if (takesTrial(trialL, logL, d.gradient, d.information, step)) {
        accepted = true;
        acceptedChange = change;
        theta = trial;
        logL = trialL;
        break;
      }
      // No trial this small could show a change the tolerance would see.
      if (change < tolerance_) break;
      factor *= 10.0;
    }
    if (!accepted) {
      if (firstChange >= 0.0 && firstChange < tolerance_ && firstFactor <= kUndampedFactor) {
        addClosingMessage("Convergence achieved", iteration);
        return fitresult::kConverged;
      }
      addClosingMessage("Failure to improve Likelihood", iteration);
      return fitresult::kFailureToImprove;
    }
    const double usedFactor = factor;
    factor = std::max(factor / 10.0, kSmallestMarquardtFactor);
    if (acceptedChange < tolerance_ && usedFactor <= kUndampedFactor) {
      addClosingMessage("Convergence achieved", iteration);
      return fitresult::kConverged;
    }
  }
  addClosingMessage("Convergence not achieved", iterations_);
  return fitresult::kNotConverged;
}

int32_t DistHandler::iterateWithStepSearch(std::vector<double>& theta, double& logL) {
  const size_t k = static_cast<size_t>(k_);
  double roundStep = kInitialStep;
  Derivatives d;
  std::vector<double> direction;
  std::vector<double> trial(k);
  for (int32_t iteration = 1; iteration <= maxIterations_; ++iteration) {
    iterations_ = iteration;
    if (!derivatives(theta, d)) {
      if (threadErrorPending()) return fitresult::kNotConverged;
      addClosingMessage("Failure to improve Likelihood", iteration);
      addMessage("Unable to evaluate derivatives at current parameter values");
      return fitresult::kFailureToImprove;
    }
    if (!solvePositiveDefinite(d.outer, k_, d.gradient, direction)) {
      addClosingMessage("Failure to improve Likelihood", iteration);
      return fitresult::kFailureToImprove;
    }
    // Convergence is judged on the full step, whatever share of it is taken.
    for (size_t i = 0; i < k; ++i) trial[i] = theta[i] + direction[i];
    const double fullChange = relativeChange(theta, trial);
    double step = roundStep;
    bool accepted = false;
    std::vector<double> change(k);
    while (step >= kSmallestStep) {
      for (size_t i = 0; i < k; ++i) {
        change[i] = step * direction[i];
        trial[i] = theta[i] + change[i];
      }
      const double trialL = logLikelihood(trial, false);
      if (threadErrorPending()) return fitresult::kNotConverged;
      if (takesTrial(trialL, logL, d.gradient, d.information, change)) {
        accepted = true;
        theta = trial;
        logL = trialL;
        break;
      }
      if (step * fullChange < tolerance_) break;
      step /= 2.0;
    }
    if (fullChange < tolerance_) {
      addClosingMessage("Convergence achieved", iteration);
      return fitresult::kConverged;
    }
    if (!accepted) {
      addClosingMessage("Failure to improve Likelihood", iteration);
      return fitresult::kFailureToImprove;
    }
    roundStep = std::clamp(2.0 * step, kSmallestRoundStep, kLargestRoundStep);
  }
  addClosingMessage("Convergence not achieved", iterations_);
  return fitresult::kNotConverged;
}

int32_t DistHandler::finishCovariance(std::span<const double> theta, int32_t result) {
  Derivatives d;
  covariance_.fill(NA);
  if (!derivatives(theta, d)) {
    if (!threadErrorPending()) addMessage("Unable to evaluate derivatives at current parameter values");
    return result;
  }
  SymmMatrix inverse = packedFrom(d.information, k_);
  if (inverse.order == k_ && inverse.choleskyFactor(0, false, kPivotTolerance) == 0) {
    inverse.invertFromCholesky();
    if (!threadErrorPending() && !inverse.containsNA()) {
      covariance_.assign(inverse);
      return result;
    }
  }
  if (threadErrorPending()) return result;
  addMessage("WARNING: Singular covariance - coefficients are not unique");
  return result == fitresult::kConverged ? fitresult::kNotUnique : result;
}

void DistHandler::readOptions() {
  const Settings& settings = globalSettings();
  tolerance_ = settings.convergence;
  maxIterations_ = settings.maxIterations;
  for (const char* name : {"C", "CONVERGENCE", "CONVERGE", "CONV"}) {
    const vstring value(distribution_.optionValue(name));
    if (value.isEmpty()) continue;
    if (value.isNumericText()) {
      const double tol = value.toDouble();
      if (!isNA(tol)) tolerance_ = std::clamp(tol, kSmallestTolerance, kLargestTolerance);
    }
    break;
  }
  for (const char* name : {"M", "MAXIT", "MAXITER", "MAXITERS"}) {
    const vstring value(distribution_.optionValue(name));
    if (value.isEmpty()) continue;
    const int32_t limit = value.toInt();
    if (limit > 0) maxIterations_ = limit;
    break;
  }
  bhhh_ = distribution_.optionPresent("B");
  showSettings_ = distribution_.optionPresent("SHOWOPTS") || distribution_.optionPresent("+SHOWOPTS");
}

void DistHandler::addMessage(const char* text) { distribution_.addOutputLine(vstring(text)); }

void DistHandler::addClosingMessage(const char* what, int32_t iterations) {
  std::string text = std::string(what) + " after " + std::to_string(iterations) + " iteration";
  if (iterations > 1) text += "s";
  addMessage(text.c_str());
}

void DistHandler::addSettingsLines(std::span<const double> start) {
  vstring settings("Estimation settings: tol=");
  settings.append(eightDigits(tolerance_));
  distribution_.addOutputLine(settings);
  vstring initial("Initial Values: ");
  for (size_t i = 0; i < start.size(); ++i) {
    if (i > 0) initial.appendChars(", ");
    initial.appendChars("C(");
    initial.appendChars(std::to_string(i + 1).c_str());
    initial.appendChars(")=");
    initial.append(eightDigits(start[i]));
  }
  distribution_.addOutputLine(initial);
}

}  // namespace tamrix
