// The least-squares iteration engine of Systems: an outer loop over
// cross-equation weighting matrices and, inside it, Gauss-Newton steps on
// the coefficients. LS, WLS, SUR, TSLS, WTSLS, 3SLS and GMM differ only in
// the weighting matrix, the projection of the regressors on the
// instruments and the moments used after the first pass.

#include <algorithm>
#include <cmath>
#include <string>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/sys_packed.h"
#include "estimation/system/system.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Passed to the packed factorization in coefficientStep as its pivot threshold.
constexpr double kIterationPivotTolerance = 1e-11;
// Smallest share of observations worth giving to a part; glsMomentPartCount lowers the part count
// until each share reaches it or one part is left.
constexpr int32_t kMinPartObservations = 500;

// X'W X and X'W e of a range of observations, per observation on M x n
// blocks so that the stacked weighting matrix is never formed. The first part adds
// into the handler's accumulators; the others into their own, which the
// starter adds in part order after the wait.
class ThreadGLSMoment final : public ThreadedTask {
 public:
  // parts must lie between 1 and kMaxPoolThreads, because it divides T and indexes the fixed
  // arrays first_ and end_. glsMomentPartCount guarantees that range.
  ThreadGLSMoment(SysHandler& handler, int32_t order, int32_t parts)
      : ThreadedTask(threadPool()), handler_(handler), order_(order), parts_(parts) {
    const int32_t T = handler.observationCount();
    const int32_t h = T / parts;
    for (int32_t i = 0; i < parts; ++i) {
      first_[i] = i * h;
      // The last part takes the remainder of the division: with T = 1003 and 2 parts, h is 501 and
      // the ranges are [0, 501) and [501, 1003).
      end_[i] = i == parts - 1 ? T : (i + 1) * h;
    }
    matrices_.resize(static_cast<size_t>(parts));
    vectors_.resize(static_cast<size_t>(parts));
  }

  // Works in two passes per observation: first W'X_t and W'e_t are formed, then both are
  // multiplied by X_t. Each part writes to its own accumulators and only reads the handler's
  // regressors, weights and residuals, so no locking is needed.
  bool runPart(int32_t part, uintptr_t) override {
    const int32_t m = handler_.equationCount();
    const int32_t T = handler_.observationCount();
    const int32_t n = order_;
    const int32_t rows = handler_.regressors->rows();
    std::vector<double>& a = part == 0 ? handler_.crossMatrix : matrices_[static_cast<size_t>(part)];
    std::vector<double>& v = part == 0 ? handler_.crossVector : vectors_[static_cast<size_t>(part)];
    // Only one triangle is stored, in packed form: n = 3 takes 6 entries. The assignment also
    // clears what the previous step left in the handler, where coefficientStep overwrote the
    // moments with their factor and solution.
    a.assign(static_cast<size_t>(n) * (n + 1) / 2, 0.0);
    v.assign(static_cast<size_t>(n), 0.0);
    std::vector<double> c(static_cast<size_t>(m) * n);
    std::vector<double> we(static_cast<size_t>(m));
    const double* x = handler_.regressors->elementAddress(0, 0);
    const double* w = handler_.weightMatrix.data();
    const double* e = handler_.residuals.data();
    for (int32_t t = first_[part]; t < end_[part]; ++t) {
      // Counted from the part's own start, so each nonempty part checks for a break at its first
      // observation and then every kBreakEvery observations.
      if ((t - first_[part]) % kBreakEvery == 0 && pumpMessagesAndCheckBreak() != 0) return false;
      // Equations are stacked one after another, T observations each, and all coefficients of one
      // stacked observation lie next to each other. With T = 100 and rows = 4, equation 1, t = 5,
      // col = 2 is at 105 * 4 + 2 = 422.
      auto xt = [&](int32_t k, int32_t col) { return x[(static_cast<size_t>(k) * T + t) * rows + col]; };
      // C = W'X_t from the nonzero regressors only: an equation's block
      // holds its own coefficients' derivatives and zeros elsewhere.
      std::fill(c.begin(), c.end(), 0.0);
      for (int32_t j = 0; j < m; ++j) {
        for (int32_t col = 0; col < n; ++col) {
          const double xj = xt(j, col);
          if (xj == 0.0) continue;
          for (int32_t k = 0; k < m; ++k)
            c[static_cast<size_t>(k) * n + col] += w[static_cast<size_t>(j) * m + k] * xj;
        }
      }
      // Uses the same index order of W as the loop for C above, so that the matrix and the vector
      // are weighted alike.
      for (int32_t k = 0; k < m; ++k) {
        double s = 0.0;
        for (int32_t j = 0; j < m; ++j)
          s += w[static_cast<size_t>(j) * m + k] * e[static_cast<size_t>(j) * T + t];
        we[static_cast<size_t>(k)] = s;
      }
      // Sums over equations k, which gives X_t'W X_t and X_t'W e_t. A zero regressor contributes
      // to neither, so it is skipped here as well.
      for (int32_t k = 0; k < m; ++k) {
        for (int32_t col = 0; col < n; ++col) {
          const double xk = xt(k, col);
          if (xk == 0.0) continue;
          v[static_cast<size_t>(col)] += xk * we[static_cast<size_t>(k)];
          const double* ck = c.data() + static_cast<size_t>(k) * n;
          // d starts at col because the packed storage holds only the entries with row >= column;
          // the other triangle follows by symmetry of the weights.
          for (int32_t d = col; d < n; ++d) a[syspacked::index(n, d, col)] += xk * ck[d];
        }
      }
    }
    return true;
  }

  // A single part runs directly on the calling thread and needs no reduction, since part 0 already
  // writes into the handler.
  void runAndReduce() {
    if (parts_ == 1) {
      (void)runPart(0, 0);
      return;
    }
    // The sums may be read only after waitParts has returned; until then the parts are still
    // writing to them.
    beginParts();
    for (int32_t i = 0; i < parts_; ++i) postPart(i, 0);
    (void)waitParts(-1);
    // Starts at 1 because part 0 is already in the handler. Adding in a fixed order keeps the
    // rounding the same from run to run for a given part count, whichever thread finishes first.
    for (int32_t i = 1; i < parts_; ++i) {
      const std::vector<double>& a = matrices_[static_cast<size_t>(i)];
      const std::vector<double>& v = vectors_[static_cast<size_t>(i)];
      // The size checks let a part that never filled its accumulators, and so left them empty, add
      // nothing.
      for (size_t j = 0; j < a.size() && j < handler_.crossMatrix.size(); ++j)
        handler_.crossMatrix[j] += a[j];
      for (size_t j = 0; j < v.size() && j < handler_.crossVector.size(); ++j)
        handler_.crossVector[j] += v[j];
    }
    matrices_.clear();
    vectors_.clear();
  }

 private:
  // Held by reference, so the handler must outlive the task; glsMoments keeps the task as a local.
  SysHandler& handler_;
  int32_t order_;
  int32_t parts_;
  // Half-open ranges: part i covers first_[i] up to but not including end_[i].
  int32_t first_[kMaxPoolThreads] = {};
  int32_t end_[kMaxPoolThreads] = {};
  std::vector<std::vector<double>> matrices_;
  std::vector<std::vector<double>> vectors_;
};

}  // namespace

// Largest part count, up to the thread count, that leaves every part at least
// kMinPartObservations. With 1200 observations and 4 threads the shares 300 and 400 are too small,
// and 600 gives 2 parts. Below 1000 observations the result is 1.
int32_t glsMomentPartCount(int32_t observations, int32_t threads) {
  int32_t p = std::clamp(threads, 1, kMaxPoolThreads);
  while (p > 1 && observations / p < kMinPartObservations) --p;
  return p;
}

// Sets up residuals, an identity residual covariance and cleared accumulators. With AR terms it
// normally also takes one step on the mean coefficients alone, then widens the accumulators to all
// parameters. It must run before iterate, which relies on crossOrder and the residuals.
void SysHandler::prepareIteration() {
  if (threadErrorPending()) return;
  if (derivativeFormulas == nullptr) analyzeDerivatives();
  computeResiduals(false, false);
  const int32_t m = equationCount();
  system.residCovariance = std::make_unique<TriangularMatrix>(m);
  system.residCovariance->setIdentity(m);
  // FIML needs none of the cross-product accumulators set up below.
  if (system.method == sysmethod::kFIML) return;
  crossOrder = meanCoefficientCount;
  crossMatrix.assign(static_cast<size_t>(crossOrder) * (crossOrder + 1) / 2, 0.0);
  crossVector.assign(static_cast<size_t>(crossOrder), 0.0);
  if (hasAR == 0) return;
  // This mode keeps the start values as they are, so the step on the means is skipped.
  if (iterationMode == 2) {
    computeResiduals(false, true);
    return;
  }
  // Start values for the means from the equations without their AR terms;
  // the AR coefficients keep theirs.
  hasAR = 0;
  coefIteration = 0;
  // Zero makes buildWeightMatrix choose identity weights and, together with hasAR = 0, limits
  // coefficientStep to the mean coefficients.
  weightIteration = 0;
  buildWeightMatrix();
  (void)coefficientStep(false);
  // From here the system includes the AR coefficients: 4 means and 1 AR term raise the packed size
  // from 10 to 15.
  crossOrder = parameterCount();
  crossMatrix.assign(static_cast<size_t>(crossOrder) * (crossOrder + 1) / 2, 0.0);
  crossVector.assign(static_cast<size_t>(crossOrder), 0.0);
  // Must be restored before the residuals are recomputed, so that they belong to the model with
  // its AR terms.
  hasAR = 1;
  computeResiduals(false, true);
}

// Chooses between the inverse long-run covariance (GMM), inverse variances on the diagonal (WLS,
// WTSLS), the inverse residual covariance (the other weighted methods) and the identity. The
// identity serves LS and TSLS, any pass with weightIteration <= 0, and cases where the needed
// covariance is not available.
void SysHandler::buildWeightMatrix() {
  const int32_t method = system.method;
  weightMatrix.clear();
  const bool weighted = weightIteration > 0 && method != sysmethod::kLS && method != sysmethod::kTSLS;
  if (weighted && method == sysmethod::kGMM && !longRunCovariance.empty()) {
    // The covariance is stored as a full square, so its order is the root of its size: 36 entries
    // give 6. Rounding guards against a root that falls just under the integer.
    const auto l =
        static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(longRunCovariance.size()))));
    TriangularMatrix s(l);
    for (int32_t i = 0; i < l; ++i)
      for (int32_t j = 0; j <= i; ++j)
        *s.elementAddress(j, i) = longRunCovariance[static_cast<size_t>(i) * l + j];
    s.invertInPlace();
    if (threadErrorPending()) return;
    // For GMM the order is that of the long-run covariance, not the number of equations, so users
    // of weightMatrix must go by weightOrder.
    weightOrder = l;
    weightMatrix.resize(static_cast<size_t>(l) * l);
    for (int32_t i = 0; i < l; ++i)
      for (int32_t j = 0; j < l; ++j) weightMatrix[static_cast<size_t>(i) * l + j] = *s.elementAddress(j, i);
    return;
  }
  const int32_t m = equationCount();
  weightOrder = m;
  weightMatrix.assign(static_cast<size_t>(m) * m, 0.0);
  const TriangularMatrix* sigma = system.residCovariance.get();
  if (weighted && method != sysmethod::kGMM && sigma != nullptr && sigma->order() == m) {
    if (method == sysmethod::kWLS || method == sysmethod::kWTSLS) {
      for (int32_t i = 0; i < m; ++i) {
        const double d = *sigma->elementAddress(i, i);
        // A variance of 4 gives the weight 0.25. A variance that is not positive gives 0, which
        // removes the equation from the moments instead of dividing by zero.
        weightMatrix[static_cast<size_t>(i) * m + i] = d > 0.0 ? 1.0 / d : 0.0;
      }
      return;
    }
    const std::unique_ptr<TriangularMatrix> inverse = sigma->inverse();
    if (inverse == nullptr || threadErrorPending()) return;
    for (int32_t i = 0; i < m; ++i)
      for (int32_t j = 0; j < m; ++j)
        weightMatrix[static_cast<size_t>(i) * m + j] = *inverse->elementAddress(j, i);
    return;
  }
  for (int32_t i = 0; i < m; ++i) weightMatrix[static_cast<size_t>(i) * m + i] = 1.0;
}

// Returns a pointer to a matrix the handler owns, or null after an error. The AR transformation
// comes before the projection because the instruments must be applied to the regressors actually
// used in the step.
const Matrix* SysHandler::buildRegressors() {
  evaluateDerivatives(nullptr);
  if (threadErrorPending()) return nullptr;
  const Matrix* x = rawRegressors.get();
  if (hasAR != 0) {
    transformDerivativesForAR();
    x = arRegressors.get();
  }
  if (usesInstruments != 0) {
    projectRegressors(x);
    // Without a projected matrix the unprojected regressors are returned.
    if (projectedRegressors != nullptr) x = projectedRegressors.get();
  }
  return x;
}

// The flag is false on the first pass, when every method uses the plain weighted cross products;
// iterate sets it afterwards for 3SLS and GMM only.
void SysHandler::computeMoments(bool instrumentMoments) {
  if (!instrumentMoments) {
    glsMoments();
  } else if (system.method == sysmethod::k3SLS) {
    threeStageMoments();
  } else {
    gmmMoments();
  }
}

void SysHandler::glsMoments() {
  if (threadErrorPending() || regressors == nullptr) return;
  const ThreadPool* pool = threadPool();
  // Without a thread pool the thread count is taken as 1, so the work runs on the calling thread.
  const int32_t parts = glsMomentPartCount(observationCount(), pool != nullptr ? pool->threadCount() : 1);
  glsPartsUsed = parts;
  ThreadGLSMoment task(*this, crossOrder, parts);
  task.runAndReduce();
}

// One Gauss-Newton step: builds regressors and moments, solves for the change, adds it to the
// coefficients and refreshes the residuals. Returns the largest relative change, which iterate
// compares with the tolerance, or NA after an error. On return crossMatrix holds the factor, which
// covarianceFromCross later inverts.
double SysHandler::coefficientStep(bool instrumentMoments) {
  if (threadErrorPending()) return NA;
  const int32_t k = parameterCount();
  // The AR coefficients are left alone only while AR is switched off and no weighted pass has
  // begun.
  const int32_t n = hasAR != 0 || weightIteration > 0 ? k : meanCoefficientCount;
  if (step.size() != static_cast<size_t>(k)) step.assign(static_cast<size_t>(k), 0.0);
  const int32_t savedInstruments = usesInstruments;
  // The instrument moments take unprojected regressors, so projection is turned off just for
  // buildRegressors. The setting is restored before the error check, so that an early return
  // cannot leave it off.
  if (instrumentMoments) usesInstruments = 0;
  regressors = buildRegressors();
  usesInstruments = savedInstruments;
  if (threadErrorPending()) return NA;
  computeMoments(instrumentMoments);
  if (threadErrorPending()) return NA;
  const int32_t order = crossOrder;
  (void)syspacked::factor(crossMatrix, order, kIterationPivotTolerance);
  syspacked::forwardSolve(crossMatrix, order, crossVector.data());
  // Copied because the back solve works in place, while the forward-solved crossVector is still
  // needed for the J statistic below.
  std::vector<double> solution = crossVector;
  syspacked::backSolve(crossMatrix, order, solution.data());
  // Lowers J by the squared length of the forward-solved vector per observation. A vector (3, 4)
  // with 100 observations takes off 25 / 100 = 0.25.
  if (system.method == sysmethod::kGMM && !isNA(system.jStat)) {
    double length = 0.0;
    for (const double v : crossVector) length += v * v;
    system.jStat -= length / std::max(observationCount(), 1);
  }
  double criterion = 0.0;
  for (int32_t i = 0; i < std::min(n, order); ++i) {
    const double before = coefficientValue(i);
    step[static_cast<size_t>(i)] = solution[static_cast<size_t>(i)];
    setCoefficientValue(i, before + solution[static_cast<size_t>(i)]);
    // The change is relative to the old value, with a floor of 0.1 so that coefficients near zero
    // do not hold up convergence: a step of 0.01 from 0.02 counts as 0.1, not 0.5.
    criterion =
        std::max(criterion, std::fabs(solution[static_cast<size_t>(i)]) / std::max(std::fabs(before), 0.1));
  }
  // The next step and the covariance updates read the stored residuals, so these must match the
  // new coefficients. For GMM the moment matrix is then recomputed from them.
  computeResiduals(false, true);
  if (system.method == sysmethod::kGMM) computeMomentMatrix();
  ++coefIteration;
  ++totalCoefIterations;
  // Preliminary steps run with weightIteration = -1 and show no status text.
  if (weightIteration >= 0) {
    std::string line;
    if (maxCoefIterations < 2) {
      line = "Iteration " + std::to_string(weightIteration + 1);
    } else if (weightIteration > 0) {
      line = "Weighting Matrix:" + std::to_string(weightIteration) + " -- Coef Iteration " +
             std::to_string(coefIteration);
    } else {
      line = "Identity Weighting Matrix -- Coef Iteration " + std::to_string(coefIteration);
    }
    ui::setStatusText(line, false);
  }
  return criterion;
}

void SysHandler::saveCoefficients() {
  previousCoefficients.resize(static_cast<size_t>(parameterCount()));
  for (int32_t i = 0; i < parameterCount(); ++i)
    previousCoefficients[static_cast<size_t>(i)] = coefficientValue(i);
}

// Largest relative change since saveCoefficients, over a whole weighting pass rather than one
// step: going from 2.0 to 2.5 gives 0.5 / 2.5 = 0.2. Where that comparison does not apply, the
// caller's own criterion is handed back.
double SysHandler::coefficientChange(double previous) const {
  if (threadErrorPending() || previousCoefficients.empty() || iterationMode == 4) return previous;
  // iterate has already counted the finished pass, so this holds after the last permitted one;
  // convergence is then judged by the last coefficient step.
  if (weightIteration >= maxWeightIterations && iterationMode != 1 && iterationMode != 2) return previous;
  double change = 0.0;
  const int32_t k = std::min<int32_t>(system.coefCount, static_cast<int32_t>(previousCoefficients.size()));
  for (int32_t i = 0; i < k; ++i) {
    const double b = coefficientValue(i);
    change = std::max(
        change, std::fabs(previousCoefficients[static_cast<size_t>(i)] - b) / std::max(std::fabs(b), 0.1));
  }
  return change;
}

// Improves the start values of the weighted system methods with up to fixedIterations unweighted
// steps without instruments. There is no convergence test. A linear model without AR terms is
// skipped, as start values do not matter for its first least-squares step.
void SysHandler::preliminaryIterations() {
  if (threadErrorPending() || fixedIterations <= 0 || hasParamStatement != 0) return;
  const int32_t method = system.method;
  if (method == sysmethod::kLS || method == sysmethod::kTSLS || method == sysmethod::kGMM) return;
  if (linear != 0 && hasAR == 0) return;
  const int32_t saved = usesInstruments;
  usesInstruments = 0;
  // Gives identity weights in buildWeightMatrix and marks the phase for coefficientStep; iterate
  // sets it back to 0.
  weightIteration = -1;
  buildWeightMatrix();
  for (int32_t i = 0; i < fixedIterations && !threadErrorPending(); ++i) {
    (void)coefficientStep(false);
    if (pumpMessagesAndCheckBreak() != 0) break;
  }
  usesInstruments = saved;
}

// Needs the factor left in crossMatrix by the last coefficientStep; any rebuild of the moments in
// between would make the inverse meaningless.
void SysHandler::covarianceFromCross() {
  const int32_t k = parameterCount();
  const int32_t n = crossOrder;
  auto cov = std::make_unique<TriangularMatrix>(k);
  // A collinear coefficient keeps a zero row and column.
  const std::vector<double> inverse = syspacked::inverseFromFactor(crossMatrix, n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i) *cov->elementAddress(j, i) = inverse[static_cast<size_t>(i) * n + j];
  system.coefCovariance = std::move(cov);
}

// Each outer pass saves the coefficients, builds the weights, steps until the inner criterion or
// the step limit is met, and then updates the covariance that weights the next pass. The
// coefficient covariance is computed once, after the loop.
void SysHandler::iterate() {
  if (threadErrorPending()) return;
  // With nothing to estimate, the residual covariance is the only result.
  if (parameterCount() == 0) {
    updateResidualCovariance();
    return;
  }
  const double tol = convergence;
  double d = 1.0;
  bool instrumentMoments = false;
  totalCoefIterations = 0;
  weightIteration = 0;
  const int32_t method = system.method;
  while (weightIteration < maxWeightIterations) {
    // Convergence counts only after minWeightIterations passes. The negated comparison also ends
    // the loop when d is NaN.
    if (weightIteration >= minWeightIterations && !(d > tol)) break;
    if (threadErrorPending() || pumpMessagesAndCheckBreak() != 0) break;
    saveCoefficients();
    // 3SLS builds this matrix on its first pass only, where it is the identity; later passes take
    // their moments from threeStageMoments.
    if (!(method == sysmethod::k3SLS && weightIteration > 0)) buildWeightMatrix();
    if (threadErrorPending()) break;
    coefIteration = 0;
    double f = 1.0;
    while (f > tol && coefIteration < maxCoefIterations && !threadErrorPending()) {
      if (pumpMessagesAndCheckBreak() != 0) break;
      f = coefficientStep(instrumentMoments);
      // Keeps the last step's criterion as the fallback that coefficientChange may hand back.
      d = f;
    }
    if (threadErrorPending()) break;
    if (method == sysmethod::kGMM) {
      // The bandwidth reported is the one that weighted this pass; with the
      // single pass of option E, the one of its covariance.
      if (weightIteration > 0) system.bandwidthUsed = weightBandwidth;
      updateGmmWeights();
      if (iterationMode == 4) system.bandwidthUsed = weightBandwidth;
    } else {
      updateResidualCovariance();
    }
    // Must precede coefficientChange, which compares the number of finished passes with the
    // maximum.
    ++weightIteration;
    d = coefficientChange(d);
    // After the first pass this mode takes a single coefficient step per weight update.
    if (iterationMode == 3) maxCoefIterations = 1;
    // The first pass supplies the estimates from which the weights are formed; from the second on,
    // the instrument moments replace the projected regressors, whose storage is released.
    if (method == sysmethod::k3SLS || method == sysmethod::kGMM) {
      instrumentMoments = true;
      projectedRegressors.reset();
    }
  }
  if (threadErrorPending()) return;
  if (iterationMode == 4) {
    identityWeightsCovariance();
  } else if (crossOrder >= 1) {
    covarianceFromCross();
  }
  writeIterationText(d < tol);
}

// Compares the coefficient entries of all equations with the number of parameters other than
// variance coefficients. Two equations of 3 entries each with 5 parameters give 6 against 5, so
// one is shared.
bool SysHandler::coefficientsShared() const {
  size_t total = 0;
  for (const SysEquation& e : equations) total += e.coefficients.size() + e.arCoefficients.size();
  return total != static_cast<size_t>(parameterCount() - varianceCoefficientCount);
}

// Turns the unscaled inverse cross products of LS and TSLS into a covariance. The equation
// statistics must already be filled in, and a second call would scale twice.
void SysHandler::scaleSingleEquationCovariance() {
  const int32_t method = system.method;
  if (threadErrorPending() || (method != sysmethod::kLS && method != sysmethod::kTSLS)) return;
  const int32_t k = parameterCount();
  TriangularMatrix* cov = system.coefCovariance.get();
  if (k == 0 || cov == nullptr || system.equationStats == nullptr) return;
  const int32_t m = equationCount();
  if (coefficientsShared()) {
    double ssr = 0.0;
    for (int32_t i = 0; i < m; ++i) ssr += *system.equationStats->elementAddress(i, sysstat::kSSR);
    // Shared coefficients tie the equations together, so one pooled variance is used: SSRs of 30
    // and 50 with 45 observations in total and 5 parameters give 80 / 40 = 2.
    const double s2 = ssr / (system.totalObs - k);
    for (int32_t i = 0; i < k; ++i)
      for (int32_t j = 0; j <= i; ++j) *cov->elementAddress(j, i) *= s2;
    return;
  }
  // Without sharing, each coefficient belongs to at most one equation; -1 marks those found in
  // none.
  std::vector<int32_t> owner(static_cast<size_t>(k), -1);
  for (int32_t i = 0; i < m; ++i) {
    const SysEquation& e = equations[static_cast<size_t>(i)];
    for (const int32_t c : e.coefficients) owner[static_cast<size_t>(c)] = i;
    for (const int32_t c : e.arCoefficients) owner[static_cast<size_t>(c)] = i;
  }
  for (int32_t a = 0; a < k; ++a) {
    for (int32_t b = 0; b <= a; ++b) {
      double* x = cov->elementAddress(b, a);
      const int32_t oa = owner[static_cast<size_t>(a)];
      // Equations estimated separately have no covariance between their coefficients, so
      // cross-equation entries, and those without an owner, become zero.
      if (oa < 0 || oa != owner[static_cast<size_t>(b)]) {
        *x = 0.0;
        continue;
      }
      // Each block is scaled by its own equation's variance: a standard error of 0.5 multiplies it
      // by 0.25. A missing standard error makes the block missing.
      const double se = *system.equationStats->elementAddress(oa, sysstat::kSE);
      *x = isNA(se) ? NA : *x * se * se;
    }
  }
}

// Renumbers the coefficients and applies the new numbers to the list, the equations and the
// covariance together. If equation 0 has {0, 1} with AR {4} and equation 1 has {2, 3} with AR {5},
// the order becomes 0, 1, 4, 2, 3, 5, so old 4 becomes 2 and old 2 becomes 3.
void SysHandler::remapCoefficientsAfterAR() {
  if (threadErrorPending()) return;
  const int32_t k = parameterCount();
  // The System's order: each equation's coefficients, then its AR terms.
  std::vector<int32_t> order;
  std::vector<bool> seen(static_cast<size_t>(k), false);
  // Keeps the first position of a shared coefficient and ignores indices out of range, so no index
  // enters the order twice.
  auto take = [&](int32_t c) {
    if (c < 0 || c >= k || seen[static_cast<size_t>(c)]) return;
    seen[static_cast<size_t>(c)] = true;
    order.push_back(c);
  };
  for (const SysEquation& e : equations) {
    for (const int32_t c : e.coefficients) take(c);
    for (const int32_t c : e.arCoefficients) take(c);
  }
  // Appends coefficients that no equation lists, so order is a full permutation of k entries, as
  // the loops below require.
  for (int32_t c = 0; c < k; ++c) take(c);
  std::vector<int32_t> newIndex(static_cast<size_t>(k));
  // The inverse permutation: order maps new to old, newIndex maps old to new.
  for (int32_t i = 0; i < k; ++i) newIndex[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
  std::vector<SysCoefficient> list(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i)
    list[static_cast<size_t>(i)] = coefficientList[static_cast<size_t>(order[static_cast<size_t>(i)])];
  coefficientList = std::move(list);
  for (SysEquation& e : equations) {
    for (int32_t& c : e.coefficients) c = newIndex[static_cast<size_t>(c)];
    for (int32_t& c : e.arCoefficients) c = newIndex[static_cast<size_t>(c)];
  }
  if (system.coefCovariance != nullptr && system.coefCovariance->order() == k) {
    // Filled as a separate matrix because moving entries in place would overwrite some not yet
    // read. A pair can change sides of the diagonal: old (2, 4) is written at (3, 2), so
    // elementAddress must accept either index order.
    auto cov = std::make_unique<TriangularMatrix>(k);
    for (int32_t a = 0; a < k; ++a)
      for (int32_t b = 0; b <= a; ++b)
        *cov->elementAddress(newIndex[static_cast<size_t>(b)], newIndex[static_cast<size_t>(a)]) =
            *system.coefCovariance->elementAddress(b, a);
    system.coefCovariance = std::move(cov);
  }
}

namespace {

// The engine of the least-squares methods and GMM.
bool runLeastSquaresEngine(SysHandler& handler) {
  // Renumbering comes last because the moments and the covariance built in iterate use the old
  // coefficient order. Returns false if an error is pending at the start, after the iterations or
  // at the end.
  if (threadErrorPending()) return false;
  handler.prepareIteration();
  handler.weightIteration = -1;
  if (handler.fixedIterations > 0) handler.preliminaryIterations();
  handler.iterate();
  if (threadErrorPending()) return false;
  if (handler.hasAR != 0) handler.remapCoefficientsAfterAR();
  return !threadErrorPending();
}

}  // namespace

// Registers the engine in slot 0; the function itself is local to this source, so it is reached
// through this registration.
void installLeastSquaresEngine() { (void)installSystemEngine(0, runLeastSquaresEngine); }

}  // namespace tamrix
