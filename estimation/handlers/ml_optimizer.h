#pragma once
// The optimizer work object that the estimation methods share. It binds to
// a handler, moves the handler's coefficients with the iteration engine and
// leaves there the final coefficients and their covariance; the closing
// lines go to the handler's messages. The tolerance and the iteration limit
// are the process-wide estimation settings.
//
// The method supplies two callbacks, both reading the handler's present
// coefficients. The objective callback answers the objective (the log
// likelihood, or the sum of squares in sum-of-squares mode) and writes it
// through its pointer; NA where it cannot be evaluated. The matrix callback
// fills the packed augmented symmetric matrix of order k + 1 and answers 0,
// or nonzero when the derivatives cannot be had there:
//   likelihood:     (0,0) free for the method (the observation count), the
//                   gradient of the log likelihood in the first column below
//                   it, and in the trailing k x k block a positive definite
//                   matrix (the information, minus the Hessian, or the
//                   summed outer products of the observations' gradients);
//   sum of squares: (0,0) e'e, J'e below it and J'J in the trailing block,
//                   J the derivatives of the fitted values (minus those of
//                   the residuals e).
// The covariance left in the handler is the inverse of the final trailing
// block (for sums of squares, still to be scaled by the residual variance).

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "stats/optimization/likelihood_iteration.h"

namespace tamrix {

class BaseHandler;
class SymmMatrix;

// The optimizer work object that the estimation methods share.
class MLOptimizer {
 public:
  using ObjectiveCallback = double (*)(BaseHandler& handler, double* value);
  using MatrixCallback = int32_t (*)(BaseHandler& handler, SymmMatrix& matrix);
  // The residuals r of a sum of squares r'r at the handler's present
  // coefficients and, when `derivatives` is not null, the derivatives of
  // the fitted values (column-major n x k); false where they cannot be had.
  using ResidualCallback = bool (*)(BaseHandler& handler, std::vector<double>& r, std::vector<double>* derivatives);

  MLOptimizer();
  ~MLOptimizer();
  MLOptimizer(const MLOptimizer&) = delete;
  MLOptimizer& operator=(const MLOptimizer&) = delete;

  // Binds to the handler (which keeps a back pointer to this object) over
  // its parameterCount() coefficients and makes the work matrix of order
  // k + 1; the iteration number starts at 1 and the step length at 1.
  void construct(BaseHandler& handler, ObjectiveCallback objective, MatrixCallback matrix);
  // Marquardt iterations of the likelihood: the diagonal factor starts at
  // `initialFactor` and shrinks tenfold after each accepted step down to
  // `smallestFactor`. Answers an optresult code.
  [[nodiscard]] int32_t iterateMarquardt(double initialFactor, double smallestFactor);
  // The Marquardt iterations with the information as the matrix, as the
  // structural VAR runs them: with `trace`, every `traceInterval`-th
  // accepted iteration (10 when not above 0) hands its trace line to the
  // sink. Answers an optresult code.
  [[nodiscard]] int32_t runWithInformation(double initialFactor, double smallestFactor, int32_t traceInterval,
                                           bool trace, std::function<void(const std::string&)> sink);
  // Trace lines every `interval` accepted iterations (0: none).
  void setTrace(int32_t interval, std::function<void(const std::string&)> sink);
  // "Iteration n: Log likelihood = v  Parameters: t1 t2 ..." ("SSR = " for
  // sums of squares), numbers to twelve significant digits.
  static std::string traceLine(int32_t iteration, std::span<const double> theta, double value, bool sumOfSquares);
  // Iterations of the likelihood along the trailing block's direction with
  // a step search, the first round trying `initialStep` of the full step,
  // each later one twice the step last taken within [0.1, 1].
  [[nodiscard]] int32_t iterateWithStepSearch(double initialStep);
  // Marquardt iterations that minimise the sum of squares (label "SSR"),
  // the factor shrinking tenfold after each accepted step without a floor:
  //   a  the initial diagonal factor;
  //   b  the convergence tolerance when positive (0: the process-wide one);
  //   c  the largest factor of a step that may count as converged;
  //   d  the iteration limit when positive (0: the process-wide one).
  // The least-squares-with-ARMA driver passes (a, 0, 1, 0): the program's
  // tolerance, as soon as the steps are no more damped than the curvature;
  // the GLM pre-iterations pass (1.0, 0.001, 0.001, 0): a coarse start,
  // taken once the steps are nearly undamped.
  // With a residual callback set, the sum-of-squares mode runs the
  // least-squares iterations over the residuals themselves (the engine's
  // iterateLeastSquares), c the largest factor of a converged step; the
  // matrix callback then gives only the final covariance.
  [[nodiscard]] int32_t minimizeSSR(double a, double b, double c, double d);
  void setResidualCallback(ResidualCallback residuals) { residuals_ = residuals; }
  // A callback that fills the augmented matrix as the matrix callback does,
  // with minus the Hessian of the log likelihood in the trailing block: with
  // it the likelihood iterations finish at the maximum by Newton steps and
  // refuse to call a point where it is not negative definite one
  // (LikelihoodIteration).
  void setHessianCallback(MatrixCallback hessian) { hessian_ = hessian; }
  // Every run finishes with the closing check of its optimum
  // (LikelihoodIteration): with the Hessian callback where the method has
  // one; else minus the Hessian by second differences of the objective
  // callback (numeric_hessian.h) with the matrix callback's gradient, and
  // for a sum of squares, or a likelihood whose matrix callback gives its
  // gradient analytically (setAnalyticGradient), by differences of that
  // gradient: 2k evaluations of it a level where second differences of
  // the objective cost about 2k^2. The covariance at the point where that
  // Hessian was formed takes the matrix callback's call that ended it. A method
  // whose optimum needs no check, or cannot have one, says why here; the
  // reason stays with the optimizer (closingCheckSkipped) for the method's
  // reader and its tests.
  void skipClosingCheck(const char* reason) {
    assert(reason != nullptr && *reason != '\0' && "the closing check skipped without a reason");
    closingCheckSkipped_ = reason;
  }
  // The reason given, or null while the check runs.
  const char* closingCheckSkipped() const { return closingCheckSkipped_; }
  // The Marquardt iterations refine the matrix by secant updates after the
  // start (LikelihoodIteration::setSecantUpdates).
  void setSecantUpdates(bool on) { secantUpdates_ = on; }
  // The matrix callback's gradient is the likelihood's own, exact up to
  // rounding at every point (no differences of the objective in it), so
  // that the closing check may difference it.
  void setAnalyticGradient(bool on) { analyticGradient_ = on; }
  // Releases the work matrix and vectors and unbinds the handler.
  void destroy();

  int32_t iteration() const { return engine_ ? engine_->iteration() : 1; }
  double stepLength() const { return engine_ ? engine_->stepLength() : 1.0; }
  // The change of each coefficient in the last accepted step.
  const std::vector<double>& lastChange() const;
  // The objective at the coefficients the last run ended on.
  double objectiveValue() const { return value_; }
  // Set by a matrix callback whose scores went wrong numerically: the
  // derivatives of that call count as not evaluated.
  bool numericFailure = false;

 private:
  class Problem;
  class Residuals;
  enum class Mode { kMarquardt, kStepSearch, kSumOfSquares };
  struct RunArguments {
    Mode mode;
    double first;
    double second;
    double undamped;
    int32_t iterationLimit;
    // 0: the process-wide tolerance.
    double tolerance = 0.0;
  };
  int32_t run(const RunArguments& arguments);

  BaseHandler* handler_ = nullptr;
  ObjectiveCallback objective_ = nullptr;
  MatrixCallback matrix_ = nullptr;
  ResidualCallback residuals_ = nullptr;
  MatrixCallback hessian_ = nullptr;
  const char* closingCheckSkipped_ = nullptr;
  bool secantUpdates_ = false;
  bool analyticGradient_ = false;
  std::unique_ptr<SymmMatrix> work_;
  std::unique_ptr<Problem> problem_;
  std::unique_ptr<LikelihoodIteration> engine_;
  std::vector<double> noChange_;
  double value_ = 0.0;
  int32_t traceInterval_ = 0;
  std::function<void(const std::string&)> traceSink_;
};

}  // namespace tamrix
