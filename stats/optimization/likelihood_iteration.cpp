#include "stats/optimization/likelihood_iteration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The Marquardt factor never grows past this: no step is left to try.
constexpr double kLargestMarquardtFactor = 1e16;

// Step search: each round starts within these bounds; within a round the
// step is halved until the objective rises or the step is negligible.
constexpr double kSmallestRoundStep = 0.1;
constexpr double kLargestRoundStep = 1.0;
constexpr double kSmallestStep = 1e-12;

// A pivot of a Cholesky factor below this share of its diagonal marks the
// matrix singular.
constexpr double kPivotTolerance = 1e-12;

// The share of the objective that its rounding may reach: a change below
// it cannot show, and the gain the convergence allows is never held below
// it.
constexpr double kObjectiveResolution = 1e-15;

// The least-squares iterations take a trial whose sum of squares is within
// this share of the last when the linear model predicts a reduction.
constexpr double kSumResolution = 1e-13;

// The gain promised where the matrix leaves it unbounded.
constexpr double kUnboundedGain = std::numeric_limits<double>::infinity();

// Least-squares iterations: the step of the second-order correction's
// finite difference, the largest ratio of the correction to the step (in
// the damping's scale) that a step may have, the change below which the
// refinement has settled, and the most refining iterations.
constexpr double kCorrectionStep = 0.1;
constexpr double kLargestCorrectionRatio = 0.75;
constexpr double kSettledChange = 1e-12;
constexpr int32_t kMostRefinements = 20;

// The closing check: at most this many Newton steps; a step that changes no
// coefficient by more than kSettledChange (in the convergence scale) has
// settled. At most this many restarts of the iterations from a higher probe
// in one run.
constexpr int32_t kMostNewtonSteps = 20;
constexpr int32_t kMostRestarts = 5;
// An eigenvalue of minus the Hessian, in its diagonal's scale, below this
// share of the largest leaves its direction to the probes.
constexpr double kFlatEigenvalue = 1e-9;
// The probes along such a direction: these multiples of the coefficients'
// scale, either way.
constexpr double kProbeSteps[] = {1e-4, 1e-3, 1e-2, 0.1, 0.3, 1.0, 3.0, 10.0};

// A step that raised the objective by more than this multiple of the gain
// its quadratic model promised is tried longer along its line: the matrix
// overstated the curvature (an outer product of the scores far from the
// maximum, where a variance is far too small, makes steps that crawl).
// At most 64 times as long in one iteration: a longer reach lets a step
// leave the region the likelihood was climbing in (an AR coefficient thrown
// past 1 from a far mean), a shorter one crawls again.
constexpr double kLongerStepRatio = 1.5;
constexpr int32_t kMostDoublings = 6;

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

// Steps taken on the quadratic model where the objective cannot tell the
// trial from the last point are allowed while they lower the gain still
// promised; after more than this many that bring it to no new low, no more.
constexpr int32_t kMostIdleTies = 20;

struct TieGuard {
  bool allowed = true;
  // The step just taken was one.
  bool taken = false;
  int32_t idle = 0;
  double best = kUnboundedGain;
  // The gain promised at the point the last step reached.
  void observe(double flatness) {
    if (flatness < best) {
      best = flatness;
      idle = 0;
    } else if (taken && ++idle > kMostIdleTies) {
      allowed = false;
    }
    taken = false;
  }
};

// Half of g'x for the full step x = M^-1 g: the gain the quadratic model
// of the objective promises (for a step short of it, its linear part).
double predictedGain(const std::vector<double>& gradient, const std::vector<double>& x) {
  double sum = 0.0;
  for (size_t i = 0; i < gradient.size(); ++i) sum += gradient[i] * x[i];
  return 0.5 * sum;
}

// x = (A + tD)^-1 b for the symmetric A (row-major k x k) that is not
// positive definite, D the diagonal of |A| (floored), t the least shift that
// makes D^-1/2 A D^-1/2 + tI positive definite with its smallest eigenvalue
// a thousandth of its largest: the direction of a Newton step on a model
// whose curvature is mended where it is wrong, the step search then finding
// its length. False when the eigenvalues cannot be had.
bool solveShifted(const std::vector<double>& a, int32_t k, const std::vector<double>& b, std::vector<double>& x) {
  const size_t n = static_cast<size_t>(k);
  std::vector<double> diagonal(n);
  double largest = 0.0;
  for (size_t i = 0; i < n; ++i) largest = std::max(largest, std::fabs(a[i * n + i]));
  if (!(largest > 0.0) || !std::isfinite(largest)) return false;
  for (size_t i = 0; i < n; ++i) diagonal[i] = std::max(std::fabs(a[i * n + i]), largest * 1e-8);
  std::vector<double> scaled(n * n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) scaled[i * n + j] = a[i * n + j] / std::sqrt(diagonal[i] * diagonal[j]);
  SymmMatrix s = packedFrom(scaled, k);
  if (s.order != k) return false;
  std::vector<double> values(n);
  DblVector view = DblVector::overData(values.data(), k);
  if (SymmMatrix::eigenvalues(view, s) != 0 || threadErrorPending()) return false;
  const double top = values.front();
  const double bottom = values.back();
  if (isNA(top) || isNA(bottom)) return false;
  const double spread = std::max(std::fabs(top), 1.0);
  const double shift = std::max(0.0, -bottom) + 1e-3 * spread;
  std::vector<double> shifted = a;
  for (size_t i = 0; i < n; ++i) shifted[i * n + i] += shift * diagonal[i];
  return solvePositiveDefinite(shifted, k, b, x);
}

// The eigenvalues (largest first) and eigenvectors (one after another) of
// F M F, M row-major k x k and F the diagonal of the factors; false where
// they cannot be had.
bool scaledEigen(const std::vector<double>& m, const std::vector<double>& factors, std::vector<double>& values,
                 std::vector<double>& vectors) {
  const size_t k = factors.size();
  const int32_t order = static_cast<int32_t>(k);
  std::vector<double> scaled(k * k);
  for (size_t i = 0; i < k; ++i)
    for (size_t j = 0; j < k; ++j) scaled[i * k + j] = m[i * k + j] * factors[i] * factors[j];
  SymmMatrix s = packedFrom(scaled, order);
  values.assign(k, NA);
  vectors.assign(k * k, NA);
  DblVector valueView = DblVector::overData(values.data(), order);
  DblMatrix vectorView = DblMatrix::overData(vectors.data(), order, order, order);
  return s.order == order && SymmMatrix::eigenDecompose(valueView, vectorView, s, true) == 0;
}

// Eigenvector e of scaledEigen back in the coefficients' units.
std::vector<double> directionOf(const std::vector<double>& vectors, const std::vector<double>& factors, size_t e) {
  const size_t k = factors.size();
  std::vector<double> direction(k);
  for (size_t i = 0; i < k; ++i) direction[i] = vectors[e * k + i] * factors[i];
  return direction;
}

const std::vector<double>& curvatureOf(const OptimizationDerivatives& d) {
  return d.curvature.empty() ? d.matrix : d.curvature;
}

bool isUsable(double value) { return !isNA(value) && !std::isnan(value); }

// An objective the problem could not have at a point: outside its domain.
bool isOutside(double value) { return !isUsable(value) || value == -std::numeric_limits<double>::infinity(); }

// The BFGS update of h (row-major k x k, positive definite, the curvature of
// minus the objective) from the step s and the gradients before and after
// it; skipped where the gradient change shows no positive curvature along
// the step, which would cost h its definiteness.
void updateSecant(std::vector<double>& h, const std::vector<double>& s, const std::vector<double>& before,
                  const std::vector<double>& after) {
  const size_t k = s.size();
  std::vector<double> y(k);
  std::vector<double> hs(k, 0.0);
  double sy = 0.0;
  double ss = 0.0;
  double yy = 0.0;
  for (size_t i = 0; i < k; ++i) {
    y[i] = before[i] - after[i];
    sy += s[i] * y[i];
    ss += s[i] * s[i];
    yy += y[i] * y[i];
    for (size_t j = 0; j < k; ++j) hs[i] += h[i * k + j] * s[j];
  }
  double shs = 0.0;
  for (size_t i = 0; i < k; ++i) shs += s[i] * hs[i];
  if (!(sy > 1e-10 * std::sqrt(ss * yy)) || !(shs > 0.0)) return;
  for (size_t i = 0; i < k; ++i)
    for (size_t j = 0; j < k; ++j) h[i * k + j] += y[i] * y[j] / sy - hs[i] * hs[j] / shs;
}

}  // namespace

OptimizationProblem::~OptimizationProblem() = default;

ResidualSource::~ResidualSource() = default;

double OptimizationProblem::convergenceScale(double from, double to) const {
  return std::max(0.5, (std::fabs(from) + std::fabs(to)) / 2.0);
}

double OptimizationProblem::objectiveScale(double /*value*/) const { return 1.0; }

void OptimizationProblem::stepTaken(int32_t /*iteration*/, std::span<const double> /*theta*/, double /*value*/) {}

bool OptimizationProblem::hessian(std::span<const double> /*theta*/, OptimizationDerivatives& /*d*/) { return false; }

LikelihoodIteration::LikelihoodIteration(OptimizationProblem& problem, OptimizationSettings settings)
    : problem_(problem), settings_(std::move(settings)) {}

double LikelihoodIteration::resolutionOf(double value) const {
  return kObjectiveResolution * std::max(1.0, std::fabs(value));
}

// The change of the objective that the tolerance allows at a converged
// point: its square in the problem's units, never below the objective's
// rounding. The gain g'M^-1 g / 2 is half the square of the Newton step
// measured in the curvature's metric, the step in units of the standard
// errors where M is the information; holding it to tol^2 / 2 holds each
// coefficient within about tol of its standard error from the maximum.
double LikelihoodIteration::objectiveTolerance(double value) const {
  return settings_.tolerance * settings_.tolerance * problem_.objectiveScale(value) + resolutionOf(value);
}

double LikelihoodIteration::scaledGradient(const std::vector<double>& matrix, const std::vector<double>& gradient) const {
  const int32_t order = static_cast<int32_t>(gradient.size());
  std::vector<double> x;
  if (solvePositiveDefinite(matrix, order, gradient, x)) return predictedGain(gradient, x);
  // A singular matrix (coefficients that are not unique) leaves no gain
  // along its null directions: a slight ridge measures the others.
  std::vector<double> ridged = matrix;
  double largest = 0.0;
  for (int32_t i = 0; i < order; ++i) largest = std::max(largest, std::fabs(matrix[static_cast<size_t>(i * order + i)]));
  for (int32_t i = 0; i < order; ++i) {
    const size_t ii = static_cast<size_t>(i * order + i);
    ridged[ii] += 1e-10 * std::max(std::fabs(matrix[ii]), largest * 1e-8);
  }
  if (solvePositiveDefinite(ridged, order, gradient, x)) return predictedGain(gradient, x);
  return kUnboundedGain;
}

// Where no trial raises the objective any more, its rounding is the limit:
// the point is the maximum when the gain still promised is below the
// tolerance itself (not its square), the steps having gone as far as the
// objective tells points apart.
bool LikelihoodIteration::isFlat(double gain, double value) const {
  return gain <= settings_.tolerance * problem_.objectiveScale(value) + resolutionOf(value);
}

bool LikelihoodIteration::isSettled(double change, double gain, double value) const {
  const double allowed = objectiveTolerance(value);
  return std::fabs(change) <= allowed && gain <= allowed;
}

// A trial is taken when it raises the objective. Where the change is lost
// in the objective's rounding (a share of 1e-15 of it, so that no change
// the objective resolves can be a fall), the quadratic model decides,
// g's - s'Cs/2 > 0: without it the iteration could not settle finer than
// the objective resolves, where the gradient still tells the way. The
// model is only as good as the matrix (an outer product is no curvature):
// once such steps stop lowering the gain promised (TieGuard), the loops
// take no more of them (`ties` false), and the point where nothing rises
// is the end.
bool LikelihoodIteration::takesTrial(double trial, double value, const OptimizationDerivatives& d,
                                     const std::vector<double>& change, bool ties) const {
  if (!isUsable(trial)) return false;
  if (std::fabs(trial - value) > resolutionOf(value)) return trial > value;
  if (!ties) return false;
  const std::vector<double>& c = curvatureOf(d);
  const size_t k = change.size();
  double linear = 0.0;
  double curvature = 0.0;
  for (size_t i = 0; i < k; ++i) {
    linear += d.gradient[i] * change[i];
    for (size_t j = 0; j < k; ++j) curvature += change[i] * c[i * k + j] * change[j];
  }
  return linear - 0.5 * curvature > 0.0;
}

double LikelihoodIteration::relativeChange(std::span<const double> from, std::span<const double> to) const {
  double largest = 0.0;
  for (size_t i = 0; i < from.size(); ++i) {
    const double change = std::fabs(to[i] - from[i]) / problem_.convergenceScale(from[i], to[i]);
    if (!(change <= largest)) largest = change;  // NaN counts as the largest
  }
  return largest;
}

int32_t LikelihoodIteration::iterateMarquardt(std::vector<double>& theta, double& value, double initialFactor,
                                              double smallestFactor, double undampedFactor) {
  const size_t k = theta.size();
  const int32_t order = static_cast<int32_t>(k);
  double factor = initialFactor;
  stepLength_ = 1.0;
  lastChange_.assign(k, 0.0);
  derivativeWarningGiven_ = false;
  restarts_ = 0;
  if (!isUsable(value)) return failAtStart();
  OptimizationDerivatives d;
  std::vector<double> damped;
  std::vector<double> step;
  std::vector<double> trial(k);
  std::vector<double> secant;
  std::vector<double> lastGradient;
  bool stepped = false;
  int32_t refinements = 0;
  TieGuard ties;
  for (int32_t iteration = 1; iteration <= settings_.maxIterations; ++iteration) {
    iteration_ = iteration;
    if (!problem_.derivatives(theta, d)) {
      if (threadErrorPending()) return optresult::kNotConverged;
      addFailureMessage(iteration);
      addDerivativeWarning();
      return optresult::kFailureToImprove;
    }
    if (secantUpdates_) {
      if (!stepped || secant.size() != k * k) {
        secant = d.matrix;
      } else {
        updateSecant(secant, lastChange_, lastGradient, d.gradient);
      }
      lastGradient = d.gradient;
      d.matrix = secant;
    }
    const double flatness = scaledGradient(d.matrix, d.gradient);
    ties.observe(flatness);
    const double resolution = resolutionOf(value);
    // The diagonal that the factor scales: the matrix's own where it is
    // positive, so that the damping follows the parameters' scales.
    double largestDiagonal = 0.0;
    for (size_t i = 0; i < k; ++i) largestDiagonal = std::max(largestDiagonal, std::fabs(d.matrix[i * k + i]));
    const double diagonalFloor = std::max(largestDiagonal * 1e-8, 1e-300);
    bool accepted = false;
    double acceptedChange = 0.0;
    double gain = 0.0;
    const double firstFactor = factor;
    // The most damped step that left the objective's domain.
    std::vector<double> outside;
    // Raises the damping from `factor` until a step is taken or none can
    // be; the parameters `held` marks (none when empty) stay where they are.
    const auto tryFactors = [&](const std::vector<bool>& held) {
      std::vector<double> gradient = d.gradient;
      while (factor <= kLargestMarquardtFactor) {
        damped = d.matrix;
        for (size_t i = 0; i < k; ++i) {
          damped[i * k + i] += factor * std::max(std::fabs(d.matrix[i * k + i]), diagonalFloor);
        }
        for (size_t i = 0; i < held.size(); ++i) {
          if (!held[i]) continue;
          for (size_t j = 0; j < k; ++j) damped[i * k + j] = damped[j * k + i] = 0.0;
          damped[i * k + i] = 1.0;
          gradient[i] = 0.0;
        }
        if (!solvePositiveDefinite(damped, order, gradient, step)) {
          // A factor of zero cannot grow tenfold; the next try damps a little.
          factor = factor > 0.0 ? factor * 10.0 : 1e-8;
          continue;
        }
        for (size_t i = 0; i < k; ++i) trial[i] = theta[i] + step[i];
        const double change = relativeChange(theta, trial);
        const double trialValue = problem_.objective(trial);
        if (threadErrorPending()) return;
        if (isOutside(trialValue)) outside = step;
        if (takesTrial(trialValue, value, d, step, ties.allowed)) {
          accepted = true;
          ties.taken = !(std::fabs(trialValue - value) > resolutionOf(value));
          acceptedChange = change;
          gain = trialValue - value;
          lastChange_ = step;
          stepped = true;
          theta = trial;
          value = trialValue;
          problem_.stepTaken(iteration, theta, value);
          return;
        }
        // No trial this damped could raise the objective by more than its
        // rounding, nor (where the quadratic model may decide) move by a
        // change the tolerance (with secant steps, the refinement) would see.
        const double seen = secantUpdates_ ? kSettledChange : settings_.tolerance;
        if (!(predictedGain(gradient, step) > resolution) && !(ties.allowed && change >= seen)) return;
        factor = factor > 0.0 ? factor * 10.0 : 1e-8;
      }
    };
    const std::vector<double> from = theta;
    const double before = value;
    tryFactors({});
    if (threadErrorPending()) return optresult::kNotConverged;
    if (!accepted && !(refinements > 0 || isFlat(flatness, value))) {
      // Every step that could raise the objective left its domain, as one
      // that drives a variance below zero from where it is about zero does:
      // the parameters whose own moves (in the most damped such step) leave
      // the domain stay where they are and the others move as the damping
      // allows, holding more of them while the steps still leave it.
      std::vector<bool> held(k, false);
      int32_t holding = 0;
      while (!accepted && !outside.empty()) {
        const int32_t before = holding;
        for (size_t i = 0; i < k; ++i) {
          if (held[i] || outside[i] == 0.0) continue;
          for (size_t j = 0; j < k; ++j) trial[j] = j == i ? theta[j] + outside[j] : theta[j];
          held[i] = isOutside(problem_.objective(trial));
          if (threadErrorPending()) return optresult::kNotConverged;
          if (held[i]) ++holding;
        }
        if (holding == before || holding == order) break;
        outside.clear();
        factor = firstFactor;
        tryFactors(held);
        if (threadErrorPending()) return optresult::kNotConverged;
      }
    }
    // Starts the iterations afresh from a point the closing check moved to.
    const auto restart = [&] {
      factor = initialFactor;
      stepped = false;
      refinements = 0;
      ties = TieGuard{};
    };
    if (!accepted) {
      // Nothing raises the objective within its rounding: a maximum when
      // the curvature leaves no gain to be had.
      const int32_t end = endWithoutStep(theta, value, iteration, refinements > 0 || isFlat(flatness, value));
      if (end >= 0) return end;
      restart();
      continue;
    }
    if (!ties.taken) {
      double promised = 0.0;
      for (size_t i = 0; i < k; ++i) {
        double ms = 0.0;
        for (size_t j = 0; j < k; ++j) ms += d.matrix[i * k + j] * lastChange_[j];
        promised += lastChange_[i] * (d.gradient[i] - 0.5 * ms);
      }
      if (extendStep(from, before, theta, value, promised)) {
        if (threadErrorPending()) return optresult::kNotConverged;
        gain = value - before;
        acceptedChange = relativeChange(from, theta);
      }
    }
    const double usedFactor = factor;
    // The floor keeps a matrix of outer products from overshooting; a
    // secant matrix carries the curvature itself, and damping it at the
    // floor would shorten every step along a flat direction of the
    // objective to a sliver of the Newton step.
    factor = std::max(factor / 10.0, secantUpdates_ ? 0.0 : smallestFactor);
    if (acceptedChange < settings_.tolerance && usedFactor <= undampedFactor && isSettled(gain, flatness, value)) {
      // Secant steps converge faster than linearly near the optimum: a few
      // more of them settle the estimates to the rounding level instead of
      // one tolerance short of the optimum on a flat likelihood.
      if (!secantUpdates_ || acceptedChange < kSettledChange || ++refinements > kMostRefinements) {
        const int32_t end = endAtMaximum(theta, value, iteration);
        if (end >= 0) return end;
        restart();
      }
    }
  }
  addClosingMessage("Convergence not achieved", iteration_);
  return optresult::kNotConverged;
}

int32_t LikelihoodIteration::iterateLeastSquares(ResidualSource& source, std::vector<double>& theta, double& value,
                                                 double initialFactor, double undampedFactor) {
  const size_t k = theta.size();
  const int32_t order = static_cast<int32_t>(k);
  stepLength_ = 1.0;
  lastChange_.assign(k, 0.0);
  derivativeWarningGiven_ = false;
  if (!isUsable(value)) return failAtStart();
  const auto finite = [](const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return !isNA(x) && std::isfinite(x); });
  };
  const auto sumOfSquares = [](const std::vector<double>& v) {
    long double sum = 0.0L;
    for (const double x : v) sum += static_cast<long double>(x) * x;
    return static_cast<double>(sum);
  };
  std::vector<double> r;
  std::vector<double> jacobian;
  std::vector<double> trialResiduals;
  std::vector<double> probe;
  std::vector<double> a(k * k);
  std::vector<double> gradient(k);
  std::vector<double> scale(k, 0.0);
  std::vector<double> damped;
  std::vector<double> velocity;
  std::vector<double> correction;
  std::vector<double> jv;
  std::vector<double> curvature;
  std::vector<double> correctionGradient(k);
  std::vector<double> step(k);
  std::vector<double> trial(k);
  std::vector<double> probePoint(k);
  // Nielsen's control of the factor: shrink by the gain, grow ever faster
  // while trials are refused.
  double factor = initialFactor > 0.0 ? initialFactor : 1e-3;
  double growth = 2.0;
  int32_t refinements = 0;
  for (int32_t iteration = 1; iteration <= settings_.maxIterations; ++iteration) {
    iteration_ = iteration;
    if (!source.residuals(theta, r, &jacobian) || !finite(r) || !finite(jacobian) || jacobian.size() != r.size() * k) {
      if (threadErrorPending()) return optresult::kNotConverged;
      addFailureMessage(iteration);
      addDerivativeWarning();
      return optresult::kFailureToImprove;
    }
    const size_t n = r.size();
    const double ssr = sumOfSquares(r);
    for (size_t i = 0; i < k; ++i) {
      const double* ci = jacobian.data() + i * n;
      long double g = 0.0L;
      for (size_t t = 0; t < n; ++t) g += static_cast<long double>(ci[t]) * r[t];
      gradient[i] = static_cast<double>(g);
      for (size_t j = 0; j <= i; ++j) {
        const double* cj = jacobian.data() + j * n;
        long double sum = 0.0L;
        for (size_t t = 0; t < n; ++t) sum += static_cast<long double>(ci[t]) * cj[t];
        a[i * k + j] = a[j * k + i] = static_cast<double>(sum);
      }
      scale[i] = std::max(scale[i], a[i * k + i]);
    }
    double largest = 0.0;
    for (size_t i = 0; i < k; ++i) largest = std::max(largest, scale[i]);
    const double floor = std::max(largest * 1e-8, 1e-300);
    bool accepted = false;
    double firstChange = -1.0;
    double firstFactor = factor;
    double change = 0.0;
    while (factor <= kLargestMarquardtFactor) {
      damped = a;
      for (size_t i = 0; i < k; ++i) damped[i * k + i] += factor * std::max(scale[i], floor);
      const auto refuse = [&] {
        factor *= growth;
        growth *= 2.0;
      };
      if (!solvePositiveDefinite(damped, order, gradient, velocity)) {
        refuse();
        continue;
      }
      // The second directional derivative of the fitted values along the
      // step, from one more evaluation of the residuals. A step the
      // tolerance would not see needs no correction (and the difference
      // would be rounding there).
      for (size_t i = 0; i < k; ++i) probePoint[i] = theta[i] + velocity[i];
      const bool small = relativeChange(theta, probePoint) < settings_.tolerance;
      for (size_t i = 0; i < k; ++i) probePoint[i] = theta[i] + kCorrectionStep * velocity[i];
      bool corrected = small || (source.residuals(probePoint, probe, nullptr) && probe.size() == n && finite(probe));
      if (threadErrorPending()) return optresult::kNotConverged;
      if (small) {
        correction.assign(k, 0.0);
      } else if (corrected) {
        jv.assign(n, 0.0);
        for (size_t i = 0; i < k; ++i)
          for (size_t t = 0; t < n; ++t) jv[t] += jacobian[i * n + t] * velocity[i];
        curvature.resize(n);
        for (size_t t = 0; t < n; ++t)
          curvature[t] = 2.0 / kCorrectionStep * ((r[t] - probe[t]) / kCorrectionStep - jv[t]);
        for (size_t i = 0; i < k; ++i) {
          long double g = 0.0L;
          for (size_t t = 0; t < n; ++t) g -= static_cast<long double>(jacobian[i * n + t]) * curvature[t];
          correctionGradient[i] = static_cast<double>(g);
        }
        corrected = finite(curvature) && solvePositiveDefinite(damped, order, correctionGradient, correction);
      }
      double ratio = 0.0;
      if (corrected && !small) {
        double vv = 0.0;
        double cc = 0.0;
        for (size_t i = 0; i < k; ++i) {
          const double d = std::max(scale[i], floor);
          vv += d * velocity[i] * velocity[i];
          cc += d * correction[i] * correction[i];
        }
        ratio = vv > 0.0 ? 2.0 * std::sqrt(cc / vv) : 0.0;
      }
      if (!corrected || !(ratio <= kLargestCorrectionRatio)) {
        refuse();
        continue;
      }
      for (size_t i = 0; i < k; ++i) {
        step[i] = velocity[i] + 0.5 * correction[i];
        trial[i] = theta[i] + step[i];
      }
      change = relativeChange(theta, trial);
      if (firstChange < 0.0) {
        firstChange = change;
        firstFactor = factor;
      }
      const bool evaluated = source.residuals(trial, trialResiduals, nullptr) && trialResiduals.size() == n &&
                             finite(trialResiduals);
      if (threadErrorPending()) return optresult::kNotConverged;
      const double trialSsr = evaluated ? sumOfSquares(trialResiduals) : NA;
      // The reduction the linear model predicts for the step's first part.
      double predicted = 0.0;
      for (size_t i = 0; i < k; ++i) {
        double av = 0.0;
        for (size_t j = 0; j < k; ++j) av += a[i * k + j] * velocity[j];
        predicted += velocity[i] * (2.0 * gradient[i] - av);
      }
      const double resolution = kSumResolution * std::max(1.0, ssr);
      const bool lower = evaluated && (trialSsr < ssr || (std::fabs(trialSsr - ssr) <= resolution && predicted > 0.0));
      if (lower) {
        // A trial taken within the rounding counts as no gain.
        const double gain = predicted > 0.0 ? std::clamp((ssr - trialSsr) / predicted, 0.0, 1.0) : 0.0;
        factor *= std::max(1.0 / 3.0, 1.0 - std::pow(2.0 * gain - 1.0, 3));
        growth = 2.0;
        accepted = true;
        lastChange_ = step;
        theta = trial;
        value = -0.5 * trialSsr;
        problem_.stepTaken(iteration, theta, value);
        break;
      }
      // No trial this small could show a change the tolerance would see.
      if (change < settings_.tolerance * 1e-6) break;
      refuse();
    }
    if (!accepted) {
      // Nothing lowers the sum: at its minimum when the Gauss-Newton step
      // itself (barely damped) is below the tolerance.
      bool settled = refinements > 0 || (firstChange >= 0.0 && firstChange < settings_.tolerance && firstFactor <= undampedFactor);
      if (!settled) {
        damped = a;
        for (size_t i = 0; i < k; ++i) damped[i * k + i] += 1e-8 * std::max(scale[i], floor);
        if (solvePositiveDefinite(damped, order, gradient, velocity)) {
          for (size_t i = 0; i < k; ++i) trial[i] = theta[i] + velocity[i];
          settled = relativeChange(theta, trial) < settings_.tolerance;
        }
      }
      if (settled) {
        const int32_t end = endAtMaximum(theta, value, iteration);
        if (end >= 0) return end;
        factor = initialFactor > 0.0 ? initialFactor : 1e-3;
        refinements = 0;
        continue;
      }
      addFailureMessage(iteration);
      return optresult::kFailureToImprove;
    }
    if (change < settings_.tolerance && factor <= undampedFactor) {
      ++refinements;
      if (change < kSettledChange || refinements > kMostRefinements) {
        // The refinements stop at a tolerance's share of the last steps; the
        // closing check finishes the minimum where the problem has a Hessian.
        const int32_t end = endAtMaximum(theta, value, iteration);
        if (end >= 0) return end;
        factor = initialFactor > 0.0 ? initialFactor : 1e-3;
        refinements = 0;
      }
    }
  }
  addClosingMessage("Convergence not achieved", iteration_);
  return optresult::kNotConverged;
}

int32_t LikelihoodIteration::iterateWithStepSearch(std::vector<double>& theta, double& value, double initialStep) {
  const size_t k = theta.size();
  const int32_t order = static_cast<int32_t>(k);
  double roundStep = initialStep;
  lastChange_.assign(k, 0.0);
  derivativeWarningGiven_ = false;
  restarts_ = 0;
  if (!isUsable(value)) return failAtStart();
  OptimizationDerivatives d;
  std::vector<double> direction;
  std::vector<double> trial(k);
  std::vector<double> change(k);
  TieGuard ties;
  for (int32_t iteration = 1; iteration <= settings_.maxIterations; ++iteration) {
    iteration_ = iteration;
    if (!problem_.derivatives(theta, d)) {
      if (threadErrorPending()) return optresult::kNotConverged;
      addFailureMessage(iteration);
      addDerivativeWarning();
      return optresult::kFailureToImprove;
    }
    // A matrix that is not positive definite (minus an indefinite Hessian
    // away from the maximum) is shifted until it is: its direction still
    // climbs, and the step search finds how far.
    bool shifted = false;
    if (!solvePositiveDefinite(d.matrix, order, d.gradient, direction)) {
      if (!solveShifted(d.matrix, order, d.gradient, direction)) {
        addFailureMessage(iteration);
        return optresult::kFailureToImprove;
      }
      shifted = true;
    }
    const double flatness = shifted ? kUnboundedGain : predictedGain(d.gradient, direction);
    ties.observe(flatness);
    const double resolution = resolutionOf(value);
    for (size_t i = 0; i < k; ++i) trial[i] = theta[i] + direction[i];
    const double fullChange = relativeChange(theta, trial);
    const double fullGain = predictedGain(d.gradient, direction);
    double step = roundStep;
    bool accepted = false;
    double gain = 0.0;
    const std::vector<double> from = theta;
    const double before = value;
    while (step >= kSmallestStep) {
      stepLength_ = step;
      for (size_t i = 0; i < k; ++i) {
        change[i] = step * direction[i];
        trial[i] = theta[i] + change[i];
      }
      const double trialValue = problem_.objective(trial);
      if (threadErrorPending()) return optresult::kNotConverged;
      if (takesTrial(trialValue, value, d, change, ties.allowed)) {
        accepted = true;
        ties.taken = !(std::fabs(trialValue - value) > resolutionOf(value));
        gain = trialValue - value;
        lastChange_ = change;
        theta = trial;
        value = trialValue;
        problem_.stepTaken(iteration, theta, value);
        break;
      }
      // No shorter step could raise the objective by more than its
      // rounding, nor (where the quadratic model may decide) move by a
      // change the tolerance would see.
      if (!(step * fullGain > resolution) && !(ties.allowed && step * fullChange >= settings_.tolerance)) break;
      step /= 2.0;
    }
    const auto restart = [&] {
      roundStep = initialStep;
      ties = TieGuard{};
    };
    if (!accepted) {
      const int32_t end = endWithoutStep(theta, value, iteration, isFlat(flatness, value));
      if (end >= 0) return end;
      restart();
      continue;
    }
    // A full step that gained more than the model promised goes further.
    if (step == 1.0 && !shifted && !ties.taken && extendStep(from, before, theta, value, fullGain)) {
      if (threadErrorPending()) return optresult::kNotConverged;
      gain = value - before;
    }
    if (!shifted && fullChange < settings_.tolerance && isSettled(gain, flatness, value)) {
      const int32_t end = endAtMaximum(theta, value, iteration);
      if (end >= 0) return end;
      restart();
      continue;
    }
    roundStep = std::clamp(2.0 * step, kSmallestRoundStep, kLargestRoundStep);
  }
  addClosingMessage("Convergence not achieved", iteration_);
  return optresult::kNotConverged;
}

int32_t LikelihoodIteration::finishCovariance(std::span<const double> theta, int32_t result,
                                              SymmMatrix& covariance) {
  const int32_t k = static_cast<int32_t>(theta.size());
  covariance.setOrder(k);
  covariance.fill(NA);
  OptimizationDerivatives d;
  if (!problem_.derivatives(theta, d)) {
    if (!threadErrorPending()) addDerivativeWarning();
    return result;
  }
  SymmMatrix inverse = packedFrom(curvatureOf(d), k);
  if (inverse.order == k && inverse.choleskyFactor(0, false, kPivotTolerance) == 0) {
    inverse.invertFromCholesky();
    if (!threadErrorPending() && !inverse.containsNA()) {
      covariance.assign(inverse);
      return result;
    }
  }
  if (threadErrorPending()) return result;
  problem_.message("WARNING: Singular covariance - coefficients are not unique");
  return result == optresult::kConverged ? optresult::kNotUnique : result;
}

bool LikelihoodIteration::extendStep(const std::vector<double>& from, double before, std::vector<double>& theta,
                                     double& value, double promised) {
  if (!(promised > 0.0) || !(value - before > kLongerStepRatio * promised)) return false;
  const size_t k = theta.size();
  std::vector<double> change(k);
  for (size_t i = 0; i < k; ++i) change[i] = theta[i] - from[i];
  std::vector<double> trial(k);
  bool longer = false;
  double length = 1.0;
  for (int32_t doubling = 0; doubling < kMostDoublings; ++doubling) {
    length *= 2.0;
    for (size_t i = 0; i < k; ++i) trial[i] = from[i] + length * change[i];
    const double trialValue = problem_.objective(trial);
    // Along a line on which the objective is about linear each doubling
    // gains about what the steps before it gained; one that gains far less
    // has met the curvature (or a plateau) and is not taken.
    if (threadErrorPending() || !isUsable(trialValue) || !(trialValue > value + resolutionOf(value)) ||
        !(trialValue - value >= 0.5 * (value - before)))
      break;
    theta = trial;
    value = trialValue;
    longer = true;
  }
  if (!longer) return false;
  for (size_t i = 0; i < k; ++i) lastChange_[i] = theta[i] - from[i];
  problem_.stepTaken(iteration_, theta, value);
  return true;
}

LikelihoodIteration::Closing LikelihoodIteration::closeAtMaximum(std::vector<double>& theta, double& value) {
  const size_t k = theta.size();
  const int32_t order = static_cast<int32_t>(k);
  OptimizationDerivatives h;
  OptimizationDerivatives d;
  std::vector<double> step;
  std::vector<double> trial(k);
  // Minus the Hessian where a run of steps starts serves the run, each step
  // with the gradient where it starts: over steps this short it changes
  // little, and a numeric Hessian costs many evaluations. A run whose last
  // step, within the tolerance, no longer moves the coefficients or raises
  // the objective has found the maximum within the reach of that Hessian,
  // which still holds there, and it serves the check; one whose last step
  // is longer and fails forms it again where the steps end, as a run that
  // uses up its steps does. Without a Hessian the stopping rule's answer
  // stands.
  bool formed = false;
  // h holds minus the Hessian at theta itself.
  bool here = false;
  const auto formHere = [&] {
    formed = here = true;
    return problem_.hessian(theta, h) && h.gradient.size() == k && h.matrix.size() == k * k;
  };
  for (int32_t newton = 0; newton < kMostNewtonSteps; ++newton) {
    if (!formed) {
      if (!formHere()) return Closing::kMaximum;
      if (!solvePositiveDefinite(h.matrix, order, h.gradient, step)) return probeFlatDirections(theta, value, h);
    } else {
      if (!problem_.derivatives(theta, d) || d.gradient.size() != k) return Closing::kMaximum;
      h.gradient = d.gradient;
      if (!solvePositiveDefinite(h.matrix, order, h.gradient, step)) return Closing::kMaximum;
    }
    for (size_t i = 0; i < k; ++i) trial[i] = theta[i] + step[i];
    const double change = relativeChange(theta, trial);
    bool ends = !(change > kSettledChange);
    // A step within the tolerance that no longer moves the coefficients or
    // cannot raise the objective beyond its rounding ends at the maximum
    // within the reach of the Hessian formed.
    const bool near = !(change > settings_.tolerance);
    double trialValue = NA;
    if (!ends) {
      trialValue = problem_.objective(trial);
      if (threadErrorPending()) return Closing::kMaximum;
      ends = !takesTrial(trialValue, value, h, step, true);
    }
    if (ends) {
      if (here || near) return probeWeakDirections(theta, value, h);
      formed = false;
      continue;
    }
    lastChange_ = step;
    theta = trial;
    value = trialValue;
    here = false;
    problem_.stepTaken(iteration_, theta, value);
  }
  // The steps ran out with theta away from where h was formed (a run that
  // ends where it was returns above): the Hessian where they end.
  if (!formHere()) return Closing::kMaximum;
  if (!solvePositiveDefinite(h.matrix, order, h.gradient, step)) return probeFlatDirections(theta, value, h);
  return probeWeakDirections(theta, value, h);
}

bool LikelihoodIteration::probeAlong(const std::vector<double>& theta, double value,
                                     const std::vector<std::vector<double>>& directions, Probes& probes) {
  const size_t k = theta.size();
  probes.best = value;
  probes.bestPoint.clear();
  probes.constant = true;
  std::vector<double> trial(k);
  const double resolution = resolutionOf(value);
  for (const std::vector<double>& direction : directions) {
    // Its largest move one unit of the coefficients' own scale.
    double size = 0.0;
    for (size_t i = 0; i < k; ++i)
      size = std::max(size, std::fabs(direction[i]) / problem_.convergenceScale(theta[i], theta[i]));
    if (!(size > 0.0) || !std::isfinite(size)) continue;
    for (const double t : kProbeSteps) {
      for (const double sign : {-1.0, 1.0}) {
        for (size_t i = 0; i < k; ++i) trial[i] = theta[i] + sign * t / size * direction[i];
        const double trialValue = problem_.objective(trial);
        if (threadErrorPending()) return false;
        if (isOutside(trialValue) || std::fabs(trialValue - value) > resolution) probes.constant = false;
        if (isUsable(trialValue) && trialValue > probes.best + resolutionOf(probes.best)) {
          probes.best = trialValue;
          probes.bestPoint = trial;
        }
      }
    }
  }
  return true;
}

bool LikelihoodIteration::goOnFrom(const Probes& probes, std::vector<double>& theta, double& value) {
  if (probes.bestPoint.empty()) return false;
  for (size_t i = 0; i < theta.size(); ++i) lastChange_[i] = probes.bestPoint[i] - theta[i];
  theta = probes.bestPoint;
  value = probes.best;
  problem_.stepTaken(iteration_, theta, value);
  return true;
}

LikelihoodIteration::Closing LikelihoodIteration::probeFlatDirections(std::vector<double>& theta, double& value,
                                                                      const OptimizationDerivatives& h) {
  const size_t k = theta.size();
  // Minus the Hessian in its diagonal's scale, as the shifted solve takes it.
  std::vector<double> factors(k);
  double largest = 0.0;
  for (size_t i = 0; i < k; ++i) largest = std::max(largest, std::fabs(h.matrix[i * k + i]));
  if (!(largest > 0.0) || !std::isfinite(largest)) largest = 1.0;
  for (size_t i = 0; i < k; ++i) factors[i] = 1.0 / std::sqrt(std::max(std::fabs(h.matrix[i * k + i]), largest * 1e-8));
  std::vector<double> values;
  std::vector<double> vectors;
  if (!scaledEigen(h.matrix, factors, values, vectors) || threadErrorPending()) {
    notMaximumReason_ = "WARNING: Not a maximum - the Hessian is singular";
    return Closing::kNotMaximum;
  }
  const double top = std::max(values.front(), 0.0);
  bool indefinite = false;
  std::vector<std::vector<double>> directions;
  for (size_t e = 0; e < k; ++e) {
    if (!(values[e] < kFlatEigenvalue * top) && !isNA(values[e])) continue;
    if (values[e] < -kFlatEigenvalue * top) indefinite = true;
    directions.push_back(directionOf(vectors, factors, e));
  }
  notMaximumReason_ = indefinite ? "WARNING: Not a maximum - the Hessian is not negative definite"
                                 : "WARNING: Not a maximum - the Hessian is singular";
  Probes probes;
  if (!probeAlong(theta, value, directions, probes)) return Closing::kMaximum;
  if (goOnFrom(probes, theta, value)) return Closing::kGoOn;
  // Constant along every such direction (coefficients that are not unique):
  // the maximum stands, and the covariance says it is singular.
  if (probes.constant) return Closing::kMaximum;
  return Closing::kNotMaximum;
}

LikelihoodIteration::Closing LikelihoodIteration::probeWeakDirections(std::vector<double>& theta, double& value,
                                                                      const OptimizationDerivatives& h) {
  const size_t k = theta.size();
  // Minus the Hessian per move of the coefficients' own scale.
  std::vector<double> factors(k);
  for (size_t i = 0; i < k; ++i) factors[i] = problem_.convergenceScale(theta[i], theta[i]);
  std::vector<double> values;
  std::vector<double> vectors;
  if (!scaledEigen(h.matrix, factors, values, vectors) || threadErrorPending()) return Closing::kMaximum;
  const double weak = 2.0 * settings_.tolerance * problem_.objectiveScale(value);
  std::vector<std::vector<double>> directions;
  for (size_t e = 0; e < k; ++e) {
    if (values[e] < weak) directions.push_back(directionOf(vectors, factors, e));
  }
  if (directions.empty()) return Closing::kMaximum;
  Probes probes;
  if (!probeAlong(theta, value, directions, probes)) return Closing::kMaximum;
  return goOnFrom(probes, theta, value) ? Closing::kGoOn : Closing::kMaximum;
}

bool LikelihoodIteration::goesOn(Closing closing) {
  if (closing != Closing::kGoOn || restarts_ >= kMostRestarts) return false;
  ++restarts_;
  return true;
}

int32_t LikelihoodIteration::failAtClosing(int32_t iteration, Closing closing) {
  addFailureMessage(iteration);
  if (closing != Closing::kMaximum && *notMaximumReason_ != '\0') problem_.message(notMaximumReason_);
  return optresult::kFailureToImprove;
}

int32_t LikelihoodIteration::endAtMaximum(std::vector<double>& theta, double& value, int32_t iteration) {
  notMaximumReason_ = "";
  const Closing closing = closeAtMaximum(theta, value);
  if (threadErrorPending()) return optresult::kNotConverged;
  if (goesOn(closing)) return -1;
  if (closing != Closing::kMaximum) return failAtClosing(iteration, closing);
  addClosingMessage("Convergence achieved", iteration);
  return optresult::kConverged;
}

int32_t LikelihoodIteration::closeIterations(std::vector<double>& theta, double& value, int32_t iterations) {
  iteration_ = iterations;
  lastChange_.assign(theta.size(), 0.0);
  return endAtMaximum(theta, value, iterations);
}

int32_t LikelihoodIteration::endWithoutStep(std::vector<double>& theta, double& value, int32_t iteration,
                                            bool flat) {
  if (flat) return endAtMaximum(theta, value, iteration);
  const size_t k = theta.size();
  OptimizationDerivatives h;
  std::vector<double> step;
  Closing closing = Closing::kMaximum;
  notMaximumReason_ = "";
  if (problem_.hessian(theta, h) && h.gradient.size() == k && h.matrix.size() == k * k &&
      !solvePositiveDefinite(h.matrix, static_cast<int32_t>(k), h.gradient, step))
    closing = probeFlatDirections(theta, value, h);
  if (threadErrorPending()) return optresult::kNotConverged;
  if (goesOn(closing)) return -1;
  return failAtClosing(iteration, closing);
}

std::string closingLine(std::string_view what, int32_t iterations) {
  std::string text = std::string(what) + " after " + std::to_string(iterations) + " iteration";
  if (iterations != 1) text += "s";
  return text;
}

void LikelihoodIteration::addClosingMessage(const char* what, int32_t iterations) {
  problem_.message(closingLine(what, iterations));
}

void LikelihoodIteration::addDerivativeWarning() {
  // Said once, whether the iteration or the covariance found it.
  if (derivativeWarningGiven_) return;
  derivativeWarningGiven_ = true;
  problem_.message("Unable to evaluate derivatives at current parameter values");
}

int32_t LikelihoodIteration::failAtStart() {
  iteration_ = 1;
  addFailureMessage(1);
  return optresult::kFailureToImprove;
}

void LikelihoodIteration::addFailureMessage(int32_t iterations) {
  addClosingMessage(("Failure to improve " + settings_.label).c_str(), iterations);
}

}  // namespace tamrix
