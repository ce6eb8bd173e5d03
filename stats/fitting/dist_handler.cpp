/*
 * Maximises a distribution's log likelihood by giving an iteration engine callbacks for the
 * objective, the derivatives and the closing Hessian. estimate() reads the options, evaluates the
 * start, runs the engine, has the covariance computed and finally writes the estimates back. The
 * distribution object is shared state: logLikelihood() and derivatives() both store theta in it
 * before asking for densities or gradients, so between calls it holds the last point tried, not
 * necessarily the best. Failures travel through the thread's error record, which is tested between
 * the stages so that later ones are skipped.
 */
#include "stats/fitting/dist_handler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"
#include "runtime/thread_state.h"
#include "stats/fitting/basic_dist.h"
#include "stats/fitting/coefficient_source.h"
#include "stats/optimization/likelihood_iteration.h"
#include "stats/optimization/numeric_hessian.h"

namespace tamrix {
namespace {


// Limits of the tolerance an option may set.
constexpr double kSmallestTolerance = 1e-24;
constexpr double kLargestTolerance = 0.2;

// Marquardt: the factor on the information matrix's diagonal starts here
// and shrinks after each accepted step down to the smallest factor.
constexpr double kInitialMarquardtFactor = 0.1;
constexpr double kSmallestMarquardtFactor = 0.001;
// BHHH: the first round tries half the step.
constexpr double kInitialStep = 0.5;

// The break check runs before the first observation and then this often.
constexpr int32_t kBreakCheckInterval = 256;

// Stands for a point that cannot be evaluated: it lies below every finite log likelihood, so such
// a point can never count as an improvement.
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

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

// The fit as the iteration engine sees it: Marquardt steps on the
// information, BHHH steps on the outer products; both judge trials near the
// optimum and take the covariance from the information.
class DistHandler::Problem final : public OptimizationProblem {
 public:
  explicit Problem(DistHandler& handler) : handler_(handler) {}
  double objective(std::span<const double> theta) override { return handler_.logLikelihood(theta, false); }
  bool derivatives(std::span<const double> theta, OptimizationDerivatives& d) override {
    Derivatives own;
    if (!handler_.derivatives(theta, own)) return false;
    d.gradient = std::move(own.gradient);
    // For Marquardt the step matrix already is the information, so an empty curvature suffices;
    // BHHH must hand over both matrices.
    if (handler_.bhhh_) {
      d.matrix = std::move(own.outer);
      d.curvature = std::move(own.information);
    } else {
      d.matrix = std::move(own.information);
      d.curvature.clear();
    }
    return true;
  }
  void message(const std::string& text) override { handler_.addMessage(text.c_str()); }
  // The closing check of the maximum: the analytic gradient and minus the
  // Hessian of the log likelihood by its second differences (an
  // information term may be the outer product of the gradients).
  bool hessian(std::span<const double> theta, OptimizationDerivatives& d) override {
    const DifferencedFunction f = [this](std::span<const double> at) {
      const double v = handler_.logLikelihood(at, false);
      // The -infinity of a point that cannot be evaluated becomes NA here, because differences of
      // infinities would give NaN or infinite entries.
      return std::isfinite(v) ? v : NA;
    };
    std::vector<double> h;
    const bool formed = hessianOfFunction(f, theta, h);
    Derivatives own;
    // derivatives() also puts theta back into the distribution, which the differencing left at a
    // shifted point.
    if (!formed || threadErrorPending() || !handler_.derivatives(theta, own)) return false;
    d.gradient = std::move(own.gradient);
    d.matrix.resize(h.size());
    // At a regular maximum the Hessian is negative definite; the sign change gives the matrix the
    // same orientation as the information terms, so a curvature of -4 becomes 4.
    for (size_t i = 0; i < h.size(); ++i) d.matrix[i] = -h[i];
    d.curvature.clear();
    return true;
  }

 private:
  DistHandler& handler_;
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
    threadErrorSetWithTexts(errorcode::kInternal, vstring(),
                            vstring("- no coefficient vector to take starting values from"));
    return fitresult::kNotConverged;
  }
  if (!source->readLeadingCoefficients(start)) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    return fitresult::kNotConverged;
  }
  return estimate(start);
}

int32_t DistHandler::estimate(std::span<const double> start) {
  // Reset before the early returns, so that a refused run does not report the iterations of the
  // previous one.
  iterations_ = 0;
  if (threadErrorPending()) return fitresult::kNotConverged;
  if (distribution_.parametersValidFlag == 1 || distribution_.hasEstimatedParameters() == 0) {
    return fitresult::kNotConverged;
  }
  k_ = distribution_.estimatedCount();
  if (k_ < 1 || static_cast<int32_t>(start.size()) != k_) {
    threadErrorSet(errorcode::kInternal);
    return fitresult::kNotConverged;
  }
  covariance_.setOrder(k_);
  // NA everywhere first, so a run that stops before finishCovariance() leaves no numbers from an
  // earlier fit.
  covariance_.fill(NA);
  std::vector<double> theta(start.begin(), start.end());

  // Has to come before the method line, which depends on bhhh_, and before the engine is given the
  // tolerance and the iteration limit.
  readOptions();
  distribution_.addOutputLine(bhhh_ ? "Method: Maximum Likelihood (BHHH)"
                                    : "Method: Maximum Likelihood (Marquardt)");
  if (showSettings_) addSettingsLines(start);

  // The only call that reports: a start that cannot be evaluated is an error for the user, and the
  // engine is then not created.
  double logL = logLikelihood(theta, true);
  int32_t result = fitresult::kNotConverged;
  if (!threadErrorPending()) {
    Problem problem(*this);
    LikelihoodIteration engine(problem, OptimizationSettings{tolerance_, maxIterations_, "Likelihood"});
    result = bhhh_ ? engine.iterateWithStepSearch(theta, logL, kInitialStep)
                   : engine.iterateMarquardt(theta, logL, kInitialMarquardtFactor, kSmallestMarquardtFactor);
    iterations_ = engine.iteration();
    if (!threadErrorPending()) result = engine.finishCovariance(theta, result, covariance_);
  }
  addMessage("Covariance matrix computed using second derivatives");
  // The engine's last trial, or the differencing, may have left other values in the distribution,
  // so the final theta is stored explicitly.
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
      threadErrorSetWithTexts(errorcode::kInvalidParameter, vstring(), detail);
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
        if (currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
        return kMinusInfinity;
      }
      if (!threadErrorPending()) {
        // The observation is named by its position in the data vector counted from 1, so index 4
        // is reported as 5.
        const std::string detail = std::to_string(index_[i] + 1) +
                                   ": possible domain error for data or parameters from "
                                   "assumed distribution";
        threadErrorSetWithTexts(errorcode::kNonPositiveLikelihood, vstring(), vstring(detail.c_str()));
      }
      return kMinusInfinity;
    }
    // Adding logs avoids the underflow of a product: 1000 densities of 0.01 give about -4605,
    // while their product 1e-2000 is not representable.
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
      // Only j <= i is summed, as both matrices are symmetric; the loop after the observations
      // mirrors it. With k = 3 the entry (2,1) at position 7 is copied to (1,2) at position 5.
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

void DistHandler::readOptions() {
  const Settings& settings = globalSettings();
  tolerance_ = settings.convergence;
  maxIterations_ = settings.maxIterations;
  // The first name with a non-empty value decides, even if its text is not numeric: the program's
  // default then stands and the later names are not looked at.
  for (const char* name : {"C", "CONVERGENCE", "CONVERGE", "CONV"}) {
    const vstring value(distribution_.optionValue(name));
    if (value.isEmpty()) continue;
    if (value.isNumericText()) {
      const double tol = value.toDouble();
      // The clamp means that "C=5" runs with 0.2 and "C=0" with 1e-24.
      if (!isNA(tol)) tolerance_ = std::clamp(tol, kSmallestTolerance, kLargestTolerance);
    }
    break;
  }
  for (const char* name : {"M", "MAXIT", "MAXITER", "MAXITERS"}) {
    const vstring value(distribution_.optionValue(name));
    if (value.isEmpty()) continue;
    const int32_t limit = value.toInt();
    // A limit of 0 or less keeps the default, yet still ends the search.
    if (limit > 0) maxIterations_ = limit;
    break;
  }
  bhhh_ = distribution_.optionPresent("B");
  showSettings_ = distribution_.optionPresent("SHOWOPTS") || distribution_.optionPresent("+SHOWOPTS");
}

void DistHandler::addMessage(const char* text) { distribution_.addOutputLine(vstring(text)); }

// Shows the values in force after readOptions(), so a clamped tolerance appears as clamped. The
// start is numbered from 1 like the coefficient vector: two values come out as "C(1)=...,
// C(2)=...".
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
