#include "estimation/handlers/ml_optimizer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "estimation/handlers/eq_handler.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_text.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"
#include "stats/optimization/numeric_hessian.h"

namespace tamrix {
namespace {

// A method's objective at or below this stands for one that cannot be had.
constexpr double kFailedObjective = -1e300;

}  // namespace

// The handler's callbacks as the engine's problem. The engine maximises:
// a sum of squares S is handed over as -S/2, whose gradient is J'e and
// whose curvature is J'J, the matrix's own blocks.
class MLOptimizer::Problem final : public OptimizationProblem {
 public:
  Problem(MLOptimizer& owner, bool sumOfSquares) : owner_(owner), sumOfSquares_(sumOfSquares) {}

  double objective(std::span<const double> theta) override {
    forgetDerivatives();
    BaseHandler& handler = *owner_.handler_;
    std::copy(theta.begin(), theta.end(), handler.coefficients.begin());
    double value = NA;
    const double answered = owner_.objective_(handler, &value);
    if (isNA(answered) || !std::isfinite(answered)) return NA;
    return sumOfSquares_ ? -0.5 * answered : answered;
  }

  // The derivatives at the point of the last call, with nothing evaluated
  // since, are those it left (the covariance after a closing step that
  // ended where the derivatives were taken): the method's state is as that
  // call left it.
  bool derivatives(std::span<const double> theta, OptimizationDerivatives& d) override {
    if (lastValid_ && std::equal(theta.begin(), theta.end(), lastTheta_.begin(), lastTheta_.end())) {
      d = last_;
      return true;
    }
    const bool had = fill(owner_.matrix_, theta, d);
    if (had) remember(theta, d);
    lastValid_ = had;
    return had;
  }

  // Any other evaluation moves the method's state away from that call's.
  void forgetDerivatives() { lastValid_ = false; }

  bool hessian(std::span<const double> theta, OptimizationDerivatives& d) override {
    if (owner_.closingCheckSkipped_ != nullptr) return false;
    forgetDerivatives();
    if (!sumOfSquares_ && owner_.hessian_ != nullptr) return fill(owner_.hessian_, theta, d);
    // A sum of squares' matrix is J'J, short of its curvature by the
    // residuals' second derivatives, and a likelihood's matrix may be the
    // outer products of its scores: the closing check takes differences of
    // the objective, or of a sum of squares' gradient.
    const DifferencedFunction f = [this](std::span<const double> at) {
      const double v = objective(at);
      // An error a trial point raised goes with it; a break stays and ends
      // the run. The methods' stand-ins for a likelihood that cannot be had
      // (-1e300 and below) are no values to difference.
      if (threadErrorPending()) {
        if (currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
        return NA;
      }
      return v > kFailedObjective ? v : NA;
    };
    std::vector<double> h;
    // A sum of squares has its gradient J'e at every point, and so has a
    // likelihood whose gradient is analytic: differences of it cost 2k
    // evaluations where second differences of the objective cost about
    // 2k^2.
    const DifferencedGradient g = [this](std::span<const double> at, std::vector<double>& out) {
      OptimizationDerivatives there;
      const bool had = fill(owner_.matrix_, at, there);
      if (threadErrorPending() && currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
      if (!had) return false;
      out = there.gradient;
      return true;
    };
    const bool differencesGradient = sumOfSquares_ || owner_.analyticGradient_;
    const bool formed = differencesGradient ? hessianOfGradient(f, g, theta, h) : hessianOfFunction(f, theta, h);
    if (threadErrorPending()) return false;
    // The gradient last, so that the method's state is left at theta; the
    // covariance there needs that call's matrix again.
    if (!formed || !fill(owner_.matrix_, theta, d)) return false;
    remember(theta, d);
    for (size_t i = 0; i < h.size(); ++i) d.matrix[i] = -h[i];
    return true;
  }

  void message(const std::string& text) override { owner_.handler_->message(text); }

  void stepTaken(int32_t iteration, std::span<const double> theta, double value) override {
    if (!owner_.traceSink_ || owner_.traceInterval_ <= 0 || iteration % owner_.traceInterval_ != 0) return;
    owner_.traceSink_(traceLine(iteration, theta, sumOfSquares_ ? -2.0 * value : value, sumOfSquares_));
  }

  double convergenceScale(double from, double to) const override {
    return owner_.handler_->convergenceScale(from, to);
  }

  // A sum of squares changes by its share; a likelihood by its units.
  double objectiveScale(double value) const override { return sumOfSquares_ ? std::fabs(value) : 1.0; }

 private:
  // The matrix callback's derivatives at theta, for a later call at the
  // same point with nothing evaluated since.
  void remember(std::span<const double> theta, const OptimizationDerivatives& d) {
    lastValid_ = true;
    lastTheta_.assign(theta.begin(), theta.end());
    last_ = d;
  }

  // The gradient and the trailing block of `callback`'s augmented matrix.
  bool fill(MatrixCallback callback, std::span<const double> theta, OptimizationDerivatives& d) {
    BaseHandler& handler = *owner_.handler_;
    std::copy(theta.begin(), theta.end(), handler.coefficients.begin());
    SymmMatrix& work = *owner_.work_;
    work.fill(0.0);
    owner_.numericFailure = false;
    if (callback(handler, work) != 0 || owner_.numericFailure || threadErrorPending()) return false;
    const int32_t k = work.order - 1;
    const size_t n = static_cast<size_t>(k);
    d.gradient.resize(n);
    d.matrix.resize(n * n);
    d.curvature.clear();
    for (int32_t i = 0; i < k; ++i) {
      d.gradient[static_cast<size_t>(i)] = *work.elementAddress(i + 1, 0);
      for (int32_t j = 0; j <= i; ++j) {
        const double v = *work.elementAddress(i + 1, j + 1);
        d.matrix[static_cast<size_t>(i * k + j)] = v;
        d.matrix[static_cast<size_t>(j * k + i)] = v;
      }
    }
    const auto isBad = [](double v) { return isNA(v) || !std::isfinite(v); };
    return std::none_of(d.gradient.begin(), d.gradient.end(), isBad) &&
           std::none_of(d.matrix.begin(), d.matrix.end(), isBad);
  }

  MLOptimizer& owner_;
  bool sumOfSquares_;
  bool lastValid_ = false;
  std::vector<double> lastTheta_;
  OptimizationDerivatives last_;
};

// The handler's residual callback as the engine's residual source.
class MLOptimizer::Residuals final : public ResidualSource {
 public:
  explicit Residuals(MLOptimizer& owner) : owner_(owner) {}

  bool residuals(std::span<const double> theta, std::vector<double>& r, std::vector<double>* derivatives) override {
    owner_.problem_->forgetDerivatives();
    BaseHandler& handler = *owner_.handler_;
    std::copy(theta.begin(), theta.end(), handler.coefficients.begin());
    return owner_.residuals_(handler, r, derivatives) && !threadErrorPending();
  }

 private:
  MLOptimizer& owner_;
};

MLOptimizer::MLOptimizer() = default;

MLOptimizer::~MLOptimizer() { destroy(); }

void MLOptimizer::construct(BaseHandler& handler, ObjectiveCallback objective, MatrixCallback matrix) {
  assert(objective != nullptr && matrix != nullptr && "optimizer without callbacks");
  destroy();
  handler_ = &handler;
  handler.optimizer = this;
  objective_ = objective;
  matrix_ = matrix;
  const int32_t k = std::max(handler.parameterCount(), 0);
  work_ = std::make_unique<SymmMatrix>();
  work_->initEmpty();
  work_->setOrder(k + 1);
  noChange_.assign(static_cast<size_t>(k), 0.0);
  numericFailure = false;
  value_ = NA;
}

void MLOptimizer::destroy() {
  engine_.reset();
  problem_.reset();
  work_.reset();
  noChange_.clear();
  residuals_ = nullptr;
  hessian_ = nullptr;
  closingCheckSkipped_ = nullptr;
  secantUpdates_ = false;
  analyticGradient_ = false;
  if (handler_ != nullptr && handler_->optimizer == this) handler_->optimizer = nullptr;
  handler_ = nullptr;
}

const std::vector<double>& MLOptimizer::lastChange() const {
  return engine_ ? engine_->lastChange() : noChange_;
}

std::string MLOptimizer::traceLine(int32_t iteration, std::span<const double> theta, double value,
                                   bool sumOfSquares) {
  std::string line = "Iteration " + std::to_string(iteration) + (sumOfSquares ? ": SSR = " : ": Log likelihood = ");
  line += g12Text(value);
  line += "  Parameters:";
  for (const double t : theta) line += " " + g12Text(t);
  return line;
}

void MLOptimizer::setTrace(int32_t interval, std::function<void(const std::string&)> sink) {
  traceInterval_ = interval;
  traceSink_ = std::move(sink);
}

int32_t MLOptimizer::runWithInformation(double initialFactor, double smallestFactor, int32_t traceInterval,
                                        bool trace, std::function<void(const std::string&)> sink) {
  if (trace) setTrace(traceInterval > 0 ? traceInterval : 10, std::move(sink));
  const int32_t result = iterateMarquardt(initialFactor, smallestFactor);
  setTrace(0, {});
  return result;
}

int32_t MLOptimizer::iterateMarquardt(double initialFactor, double smallestFactor) {
  return run({Mode::kMarquardt, initialFactor, smallestFactor, 1.0, 0});
}

int32_t MLOptimizer::iterateWithStepSearch(double initialStep) {
  return run({Mode::kStepSearch, initialStep, 0.0, 1.0, 0});
}

int32_t MLOptimizer::minimizeSSR(double a, double b, double c, double d) {
  const int32_t limit = d >= 1.0 && d < 2147483647.0 ? static_cast<int32_t>(d) : 0;
  RunArguments arguments{Mode::kSumOfSquares, a, 0.0, c, limit};
  arguments.tolerance = b > 0.0 ? b : 0.0;
  return run(arguments);
}

int32_t MLOptimizer::run(const RunArguments& arguments) {
  assert(handler_ != nullptr && work_ != nullptr && "optimizer run before construct");
  if (threadErrorPending()) return optresult::kNotConverged;
  BaseHandler& handler = *handler_;
  const int32_t k = work_->order - 1;
  if (k < 1 || static_cast<int32_t>(handler.coefficients.size()) < k) {
    threadErrorSet(kNoCoefficientsError);
    return optresult::kNotConverged;
  }
  const bool sumOfSquares = arguments.mode == Mode::kSumOfSquares;
  const Settings& settings = globalSettings();
  OptimizationSettings iterationSettings;
  iterationSettings.tolerance = arguments.tolerance > 0.0 ? arguments.tolerance : settings.convergence;
  iterationSettings.maxIterations = arguments.iterationLimit > 0 ? arguments.iterationLimit : settings.maxIterations;
  iterationSettings.label = sumOfSquares ? "SSR" : "Likelihood";
  problem_ = std::make_unique<Problem>(*this, sumOfSquares);
  engine_ = std::make_unique<LikelihoodIteration>(*problem_, iterationSettings);
  engine_->setSecantUpdates(secantUpdates_);

  std::vector<double> theta(handler.coefficients.begin(), handler.coefficients.begin() + k);
  double value = problem_->objective(theta);
  int32_t result = optresult::kNotConverged;
  if (threadErrorPending()) return result;
  switch (arguments.mode) {
    case Mode::kStepSearch:
      result = engine_->iterateWithStepSearch(theta, value, arguments.first);
      break;
    case Mode::kSumOfSquares:
      if (residuals_ != nullptr) {
        Residuals source(*this);
        result = engine_->iterateLeastSquares(source, theta, value, arguments.first, arguments.undamped);
        break;
      }
      [[fallthrough]];
    case Mode::kMarquardt:
      result = engine_->iterateMarquardt(theta, value, arguments.first, arguments.second, arguments.undamped);
      break;
  }
  std::copy(theta.begin(), theta.end(), handler.coefficients.begin());
  value_ = sumOfSquares && !isNA(value) ? -2.0 * value : value;
  if (threadErrorPending()) return result;
  SymmMatrix covariance;
  covariance.initEmpty();
  result = engine_->finishCovariance(theta, result, covariance);
  // The callbacks of the covariance left the coefficients at theta.
  const size_t packed = static_cast<size_t>(k) * static_cast<size_t>(k + 1) / 2;
  handler.coefCovariance.assign(covariance.data, covariance.data + packed);
  return result;
}

}  // namespace tamrix
