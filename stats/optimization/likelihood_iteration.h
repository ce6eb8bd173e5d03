#pragma once
// The iteration engine that every maximum-likelihood and nonlinear
// least-squares estimate runs on: Marquardt steps, or steps along a fixed
// direction matrix (BHHH) with a step-length search, over a plain parameter
// vector. The problem supplies the objective, which the engine maximises,
// and its derivatives; sums of squares are minimised by handing the engine
// minus half of them.
//
// A trial is taken only when it raises the objective (where the change is
// lost in the objective's rounding, when the quadratic model of the
// curvature promises a gain). The iteration has
// converged when three things are small at once: the step, the largest
// scaled change of a parameter |new - old| / scale(old, new) below the
// tolerance (the scale is max(0.5, (|old| + |new|)/2) unless the problem
// measures its steps otherwise); the change of the objective; and the gain
// that the curvature still promises, g'M^-1 g / 2, both within the square
// of the tolerance in the problem's units of the objective (the objective's
// rounding added): with M the information, the Newton step is then within
// about the tolerance of each coefficient's standard error. A tiny step from a start far from the maximum thus never counts
// as converged, while a point where no trial can raise the objective within
// its rounding, and the curvature promises no more, is the maximum. Each run
// ends with one closing line ("Convergence achieved", "Failure to improve "
// and the objective's label, "Convergence not achieved", then " after n
// iteration(s)") sent to the problem.
//
// Where the problem has a Hessian, a point that the rule above accepts is
// checked and finished as a maximum: Newton steps on minus the Hessian
// follow while they raise the objective and still move a coefficient, so
// that the estimates hold the digits the output prints rather than a
// tolerance's share of a standard error. A zero gradient where minus the
// Hessian is singular or not positive definite is no maximum: the
// objective is probed along the directions its curvature does not hold;
// from a probe that raises it the iterations go on, along a direction on
// which it stays constant the coefficients are not unique (the maximum
// stands), and otherwise the run ends "Failure to improve" with the reason.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

class SymmMatrix;

// Results of a run.
namespace optresult {
inline constexpr int32_t kConverged = 0;
inline constexpr int32_t kNotUnique = 1;
inline constexpr int32_t kFailureToImprove = 2;
// Also the answer when nothing ran.
inline constexpr int32_t kNotConverged = 3;
}  // namespace optresult

// The derivatives of the objective at a point, k parameters.
struct OptimizationDerivatives {
  std::vector<double> gradient;
  // Row-major k x k, positive definite: the matrix whose inverse times the
  // gradient is the full step (the information, the outer products of the
  // observations' gradients, or J'J of a sum of squares).
  std::vector<double> matrix;
  // Row-major k x k: the curvature (minus the second derivatives) that the
  // acceptance test near the optimum and the covariance use; empty when it
  // is the matrix itself.
  std::vector<double> curvature;
};

// What the engine asks of the estimation it drives.
class OptimizationProblem {
 public:
  virtual ~OptimizationProblem();
  // The objective at theta. A point where it cannot be had answers NA or
  // -infinity (the trial is refused); an error left pending ends the run.
  virtual double objective(std::span<const double> theta) = 0;
  // The derivatives at theta; false when they cannot be evaluated there
  // (an error left pending ends the run).
  virtual bool derivatives(std::span<const double> theta, OptimizationDerivatives& d) = 0;
  // The closing lines of the run.
  virtual void message(const std::string& text) = 0;
  // The scale of a parameter's change from `from` to `to`.
  virtual double convergenceScale(double from, double to) const;
  // The unit in which the tolerance measures changes of the objective near
  // `value`: 1 by default, a log likelihood's changes counting as they
  // are (a likelihood ratio is their difference); |value| for a sum of
  // squares, whose changes count relative to it.
  virtual double objectiveScale(double value) const;
  // Told of every accepted step: the iteration, the new point and its
  // objective (a trace, for instance). Nothing by default.
  virtual void stepTaken(int32_t iteration, std::span<const double> theta, double value);
  // The gradient and minus the Hessian of the objective at theta (in
  // d.gradient and d.matrix, d.curvature left empty), which the closing
  // check of a maximum and its Newton steps use; false where the problem
  // has none (the default) or it cannot be had there.
  virtual bool hessian(std::span<const double> theta, OptimizationDerivatives& d);
};

// The residuals of a sum of squares r'r, for the least-squares iterations,
// which need the residuals themselves and not only the sum's derivatives.
class ResidualSource {
 public:
  virtual ~ResidualSource();
  // The residuals r at theta and, when `derivatives` is not null, the
  // derivatives of the fitted values (minus those of r), column-major
  // n x k. False where they cannot be had (an error left pending ends the
  // run).
  virtual bool residuals(std::span<const double> theta, std::vector<double>& r, std::vector<double>* derivatives) = 0;
};

struct OptimizationSettings {
  double tolerance = 0.0001;
  int32_t maxIterations = 500;
  // The objective's name in "Failure to improve ...".
  std::string label = "Likelihood";
};

// The closing line of a run: `what` ("Convergence achieved", "Convergence
// not achieved", "Failure to improve Likelihood") and " after n
// iteration(s)".
std::string closingLine(std::string_view what, int32_t iterations);

class LikelihoodIteration {
 public:
  LikelihoodIteration(OptimizationProblem& problem, OptimizationSettings settings);

  // Marquardt iterations from theta (with its objective `value`; one that
  // is NA fails to improve at once), the
  // factor on the matrix's diagonal starting at `initialFactor`, shrinking
  // tenfold after each accepted step down to `smallestFactor` and growing
  // tenfold after each refused trial. A step taken with a factor above
  // `undampedFactor` is too damped to count as converged. Where every
  // factor's step leaves the objective's domain (a variance driven below
  // zero from about zero), the parameters whose own moves leave it are held
  // for that iteration, more of them while the steps still leave it, and
  // the others take the damped steps. Answers an
  // optresult code; theta and value hold the last accepted point.
  [[nodiscard]] int32_t iterateMarquardt(std::vector<double>& theta, double& value, double initialFactor,
                                         double smallestFactor, double undampedFactor = 1.0);
  // Levenberg-Marquardt iterations of the sum of squares r'r of `source`
  // from theta (value holds -r'r/2, the engine's objective, on entry and
  // exit). The damping is scaled by the largest diagonal of J'J met so far,
  // so that a coefficient whose derivative fades (an exponent driven onto a
  // plateau) stays damped; the factor follows the ratio of the actual to the
  // predicted reduction, starting at `initialFactor`. Each step carries its
  // second-order (geodesic) correction, and a step whose correction is large
  // against it is damped further: that keeps the steps inside the region
  // where the linear model of the fitted values holds. Once a step damped by
  // at most `undampedFactor` changes no parameter by more than the
  // tolerance, the iterations refine the estimates with the same steps until
  // they settle at the rounding level (a few more iterations), so that the
  // estimates are as exact as the data allow rather than one tolerance away;
  // the closing check then finishes the minimum as for a maximum.
  [[nodiscard]] int32_t iterateLeastSquares(ResidualSource& source, std::vector<double>& theta, double& value,
                                            double initialFactor, double undampedFactor);
  // Iterations along the matrix's direction: the first round tries
  // `initialStep` of the full step, each later round twice the step last
  // taken within [0.1, 1], halving within a round until the objective
  // rises. A matrix that is not positive definite (minus the Hessian where
  // the objective is not concave) is shifted along its diagonal until its
  // least eigenvalue, in the diagonal's scale, is a thousandth of its
  // largest, and the search runs along the shifted direction; such an
  // iteration does not converge. The step that convergence asks to be
  // small is the full step.
  [[nodiscard]] int32_t iterateWithStepSearch(std::vector<double>& theta, double& value, double initialStep);
  // The covariance at theta, the inverse of the curvature, into
  // `covariance` (order k, NA where it cannot be had). Adds "Unable to
  // evaluate derivatives at current parameter values" or "WARNING:
  // Singular covariance - coefficients are not unique"; a converged result
  // with a singular curvature becomes kNotUnique.
  [[nodiscard]] int32_t finishCovariance(std::span<const double> theta, int32_t result, SymmMatrix& covariance);

  // With secant updates the Marquardt iterations take the problem's matrix
  // only at the start and then refine it from the change of the gradient
  // along each accepted step (BFGS): an outer product of few observations'
  // gradients is a poor curvature away from the start, and its steps crawl.
  // The damping then shrinks without a floor, and once the tolerance is met
  // the steps go on until they settle at the rounding level (a few more),
  // as they converge faster than linearly there. The covariance still comes
  // from the problem's own matrix.
  void setSecantUpdates(bool on) { secantUpdates_ = on; }

  // The closing check of a procedure that iterates by a rule of its own
  // (a fixed-point map, a switching algorithm, Newton steps on an
  // approximate Hessian): at theta, where its stopping rule stopped after
  // `iterations` of its iterations (value the objective there), the check
  // above runs as at the end of the engine's own runs, and the closing line
  // goes to the problem. Answers kConverged (theta the maximum within the
  // reach of the problem's Hessian) or kFailureToImprove (with the reason),
  // or -1 where a probe found a higher point, theta there, for the
  // procedure to iterate on from (at most a few restarts in one run).
  [[nodiscard]] int32_t closeIterations(std::vector<double>& theta, double& value, int32_t iterations);

  // The iteration under way or last run (1 before any).
  int32_t iteration() const { return iteration_; }
  // The share of the full step last taken (1 for Marquardt).
  double stepLength() const { return stepLength_; }
  // The change of each parameter in the last accepted step.
  const std::vector<double>& lastChange() const { return lastChange_; }

 private:
  bool takesTrial(double trial, double value, const OptimizationDerivatives& d,
                  const std::vector<double>& change, bool ties) const;
  // The objective's rounding near value.
  double resolutionOf(double value) const;
  double objectiveTolerance(double value) const;
  // g'M^-1 g / 2; infinite where M cannot be solved.
  double scaledGradient(const std::vector<double>& matrix, const std::vector<double>& gradient) const;
  // No trial raises the objective, and the curvature promises no gain
  // the tolerance would see: the maximum within the objective's rounding.
  bool isFlat(double gain, double value) const;
  // The objective's last change and the gain still promised are both
  // within the square of the tolerance.
  bool isSettled(double change, double gain, double value) const;
  double relativeChange(std::span<const double> from, std::span<const double> to) const;
  void addClosingMessage(const char* what, int32_t iterations);
  void addFailureMessage(int32_t iterations);
  // No step can improve on an objective that the start does not have.
  int32_t failAtStart();
  void addDerivativeWarning();
  // What the closing check found at a point the stopping rule accepts.
  enum class Closing { kMaximum, kGoOn, kNotMaximum };
  // The closing check and Newton steps (see above) from theta, which may
  // move; kGoOn leaves theta at a higher probe to iterate from.
  Closing closeAtMaximum(std::vector<double>& theta, double& value);
  // The probes along the directions minus the Hessian h (at theta) leaves
  // flat or wrong.
  Closing probeFlatDirections(std::vector<double>& theta, double& value, const OptimizationDerivatives& h);
  // Minus the Hessian h at theta is positive definite, but along a direction
  // on which moving the coefficients by their own scale changes the
  // objective by less than the tolerance the data hardly hold them (a peak
  // driven off the data, whose height and place change the fitted values
  // by next to nothing): the probes along such directions may find a higher
  // point to go on from (kGoOn); otherwise the maximum stands.
  Closing probeWeakDirections(std::vector<double>& theta, double& value, const OptimizationDerivatives& h);
  // What the probes found: the highest point above the objective's
  // rounding (none when empty) and whether every probe kept the objective.
  struct Probes {
    double best = 0.0;
    std::vector<double> bestPoint;
    bool constant = true;
  };
  // The probes along each direction (in the coefficients' units), at the
  // multiples kProbeSteps of the coefficients' scale either way; false when
  // an error ended them.
  bool probeAlong(const std::vector<double>& theta, double value, const std::vector<std::vector<double>>& directions,
                  Probes& probes);
  // Moves theta to the highest probe; false where there is none.
  bool goOnFrom(const Probes& probes, std::vector<double>& theta, double& value);
  // After a step from `from` (objective `before`) to theta that raised the
  // objective by more than kLongerStepRatio times the gain `promised`:
  // the steps twice, four times ... as long, while they raise it further.
  // True when theta moved on.
  bool extendStep(const std::vector<double>& from, double before, std::vector<double>& theta, double& value,
                  double promised);
  // The iterations' end at a point the stopping rule accepts: the closing
  // check, then "Convergence achieved" or the failure with its reason.
  // Answers the optresult code, or -1 where the iterations go on from theta.
  int32_t endAtMaximum(std::vector<double>& theta, double& value, int32_t iteration);
  // The end where no step raises the objective: endAtMaximum where the
  // curvature leaves no gain (`flat`); short of that, where minus the
  // Hessian does not hold every direction the probes may find a higher
  // point to go on from (-1, theta there), else "Failure to improve" (with
  // the reason the probes found).
  int32_t endWithoutStep(std::vector<double>& theta, double& value, int32_t iteration, bool flat);
  // Whether the iterations go on from the higher point the closing check
  // moved to (kGoOn), while restarts are left; counts the restart.
  bool goesOn(Closing closing);
  // "Failure to improve" at the closing check, then the reason it found
  // where it found no maximum (none where the probes still found higher
  // points when the restarts ran out); the optresult code.
  int32_t failAtClosing(int32_t iteration, Closing closing);

  OptimizationProblem& problem_;
  OptimizationSettings settings_;
  int32_t iteration_ = 1;
  double stepLength_ = 1.0;
  std::vector<double> lastChange_;
  bool derivativeWarningGiven_ = false;
  bool secantUpdates_ = false;
  // Restarts from probes of the closing check in this run.
  int32_t restarts_ = 0;
  // The reason of the last kNotMaximum of this closing check; empty where
  // it found none.
  const char* notMaximumReason_ = "";
};

}  // namespace tamrix
