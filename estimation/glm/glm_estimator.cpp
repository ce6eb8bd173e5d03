/*
 * Fits a GLM by maximum likelihood or quasi-likelihood over a work object that evaluates the
 * family and link. Starting values come first, then optional IRLS pre-iterations, the main
 * iterations, the dispersion, the covariance and the separation check, in that order, because each
 * stage reads the coefficients or index left by the one before. The optimizer reaches the
 * estimator through the static callbacks, which turn its evaluations into objective values and
 * augmented matrices. Evaluations share the buffers z_, weights_ and eta_, so what these hold
 * depends on the last call made. Failures travel through the thread error, and status lines are
 * collected and handed to the owner at the end.
 */
#include "estimation/glm/glm_estimator.h"

#include <cmath>

#include "estimation/equation/equation.h"
#include "estimation/glm/glm_helpers.h"
#include "estimation/glm/glm_options.h"
#include "estimation/glm/glm_work.h"
#include "estimation/handlers/ml_optimizer.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {

namespace {

// Raised when the objective or the working terms have no value at the starting point.
constexpr int32_t kInvalidStartError = 1329;
// The limit irlsSolve passes to the scaled solver; a refusal there is reported as a near-singular
// matrix.
constexpr double kSmallestReciprocalCondition = 2.220446049250313e-16;
// Replaces a missing log likelihood, so that the optimizer compares a finite but hopeless value
// and rejects the step. Multiplied by -2 for the minimising mode it is 2e300, still within the
// range of a double.
constexpr double kObjectiveFloor = -1e300;

// The cast is valid because the estimator passes itself when it constructs the optimizer. These
// callbacks must not be installed for another kind of handler.
GlmEstimator& estimatorOf(BaseHandler& handler) { return static_cast<GlmEstimator&>(handler); }

// Error code 1 is the user's break. The callbacks test it before doing any work, so a break is not
// mistaken for a bad trial point.
bool breakPending() { return currentThreadErrorCode() == 1; }

// Reads s as a full row-major square of the target's order and writes its lower triangle, which is
// enough for a symmetric matrix.
void copyInto(SymmMatrix& target, const std::vector<double>& s) {
  const int32_t m = target.order;
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j <= i; ++j) *target.elementAddress(i, j) = s[static_cast<size_t>(i * m + j)];
}

// The log likelihood at a trial point. A step that drives a mean out of
// the family's range (a gamma mean below zero under the inverse link, from
// a start where every mean is positive) leaves the region: its point has
// no likelihood, and the iterations back off the step instead of stopping
// on the error the family raised there.
double trialLogLikelihood(BaseHandler& handler) {
  const double v = estimatorOf(handler).logLikelihood(kGlmLogLikelihood, nullptr);
  if (isNA(v) && currentThreadErrorCode() == errorcode::kPositiveArgument) threadErrorClear();
  return v;
}

// Returns the value and also stores it through the pointer. NA is reserved for a break; a point
// without a likelihood gets the floor instead, which leaves the optimizer free to shorten the
// step.
double glmObjectiveCallback(BaseHandler& handler, double* value) {
  if (breakPending()) {
    *value = NA;
    return NA;
  }
  const double v = trialLogLikelihood(handler);
  *value = isNA(v) ? kObjectiveFloor : v;
  return *value;
}

// The sum-of-squares mode minimises its objective: minus twice the
// likelihood, whose half-gradient and curvature are the working
// regression's X'Wz and X'WX.
double glmPreIterationObjective(BaseHandler& handler, double* value) {
  if (breakPending()) {
    *value = NA;
    return NA;
  }
  const double v = trialLogLikelihood(handler);
  *value = isNA(v) ? -2.0 * kObjectiveFloor : -2.0 * v;
  return *value;
}

// Supplies the augmented working regression that matches glmPreIterationObjective. A return of 1
// tells the optimizer that no matrix could be formed.
int32_t glmIrlsCallback(BaseHandler& handler, SymmMatrix& matrix) {
  if (breakPending()) return 1;
  std::vector<double> s;
  if (!estimatorOf(handler).irlsCrossProduct(s, nullptr, true)) return 1;
  copyInto(matrix, s);
  return 0;
}

// Declared ahead of its definition at the end of the file because maximizeLikelihood installs it.
int32_t glmHessianCallback(BaseHandler& handler, SymmMatrix& matrix);

// Minus the Hessian (the observed information) whichever matrix the method
// steps with: the optimizer's closing check of the maximum.
int32_t glmObservedHessianCallback(BaseHandler& handler, SymmMatrix& matrix) {
  if (breakPending()) return 1;
  std::vector<double> s;
  if (!estimatorOf(handler).hessian(1, s, nullptr, true, nullptr)) return 1;
  copyInto(matrix, s);
  return 0;
}

}  // namespace

// The buffers differ in their indexing: z_ has one entry per data row, while weights_ and eta_
// have one per sample position. Loops over the sample must therefore read z_[row] beside
// weights_[i]. The covariance starts as NA, so it reads as missing until it is computed.
GlmEstimator::GlmEstimator(GlmWork& work, EqHandler* owner) : work_(work), owner_(owner) {
  const int32_t k = work.coefficientCount();
  coefficients.assign(static_cast<size_t>(k), 0.0);
  z_.assign(static_cast<size_t>(work.dataRowCount()), 0.0);
  weights_.assign(static_cast<size_t>(work.sampleCount()), 0.0);
  eta_.assign(static_cast<size_t>(work.sampleCount()), 0.0);
  covariance_.assign(static_cast<size_t>(k) * static_cast<size_t>(k), NA);
}

GlmEstimator::~GlmEstimator() = default;

// Lines are kept up to a limit and dropped silently beyond it, or while suppress_ is set during
// the pre-iterations.
void GlmEstimator::message(const std::string& text) {
  if (static_cast<int32_t>(stored_.size()) < kMessageLimit && !suppress_) stored_.push_back(text);
}

// The given dispersion is used just for method 4. For the others phi_ starts at 1: method 1 with a
// value of 2.5 stores 1, which estimateDispersion later replaces.
void GlmEstimator::storeSettings(int32_t method, int32_t dispersionMethod, int32_t covarianceCode,
                                 double dispersionValue, int32_t preIterations) {
  method_ = method;
  dispersionMethod_ = dispersionMethod;
  covarianceCode_ = covarianceCode;
  phi_ = dispersionMethod == 4 ? dispersionValue : 1.0;
  preIterations_ = preIterations;
}

// Turns the options into numeric codes. The dispersion method is resolved against the family
// first, so a default choice is settled before the iterations begin.
void GlmEstimator::applyOptions(const GlmOptions& options) {
  const int32_t code = covarianceDescriptionIndex(options.covariance, options.information, options.method);
  storeSettings(options.method, defaultDispersionMethod(options.dispersionMethod, *work_.family()), code,
                options.userDispersion(), options.irlsIterations());
}

// Evaluates at b, or at the current coefficients when b is null. Besides returning the objective
// it refreshes eta_ and passes z_ and weights_ to be filled as the flags ask, which is how hessian
// obtains its scores and weights.
double GlmEstimator::logLikelihood(int32_t flags, const std::vector<double>* b) {
  work_.computeIndexWithOffset(eta_, b != nullptr ? *b : coefficients);
  const double sum = work_.evaluate(flags, &z_, &weights_, eta_, true);
  // The model dispersion scales the quasi-likelihood but not the weights:
  // the objective is taken at unit dispersion, so that its gradient and
  // the information agree.
  return isNA(sum) ? NA : sum * work_.dispersionValue();
}

// The counterpart of logLikelihood for the working regression. It fills the same buffers, but z_
// then holds the working response instead of the score, so results of the two must not be mixed.
double GlmEstimator::irlsTerms(int32_t flags, const std::vector<double>* b) {
  work_.computeIndexWithOffset(eta_, b != nullptr ? *b : coefficients);
  const double sum = work_.evaluateIrls(flags, &z_, &weights_, eta_, true, false);
  return isNA(sum) ? NA : sum * work_.dispersionValue();
}

// Builds the information X'WX in row-major order. Augmented, it gains a leading row and column:
// for k = 2 it is 3 x 3 with the sample size at s[0], the gradient X'u in the rest of column 0 and
// the information from s[4] on. A missing score or weight returns false and leaves s partly
// summed.
bool GlmEstimator::hessian(int32_t type, std::vector<double>& s, const std::vector<double>* b, bool augmented,
                           std::vector<double>* gradientRows) {
  (void)logLikelihood(derivativeFlagsForInformation(type), b);
  if (threadErrorPending()) return false;
  const int32_t k = work_.coefficientCount();
  const int32_t lead = augmented ? 1 : 0;
  const int32_t m = k + lead;
  s.assign(static_cast<size_t>(m) * static_cast<size_t>(m), 0.0);
  const std::vector<const double*>& x = work_.regressors();
  const std::vector<int32_t>& rows = work_.rows();
  const int32_t n = work_.sampleCount();
  if (gradientRows != nullptr) gradientRows->assign(static_cast<size_t>(n) * static_cast<size_t>(m), 0.0);
  if (augmented) s[0] = work_.sampleSize();
  for (int32_t i = 0; i < n; ++i) {
    // The sample position i selects the weight, and the data row selects the score and the
    // regressors.
    const int32_t row = rows[static_cast<size_t>(i)];
    const double u = z_[static_cast<size_t>(row)];
    const double w = weights_[static_cast<size_t>(i)];
    if (isNA(u) || isNA(w)) return false;
    // Sums the lower triangle alone, roughly half the work; the loop after the observations
    // mirrors it into the upper one.
    for (int32_t a = 0; a < k; ++a) {
      const double xa = x[static_cast<size_t>(a)][row];
      if (augmented) s[static_cast<size_t>((a + 1) * m)] += xa * u;
      for (int32_t c = 0; c <= a; ++c)
        s[static_cast<size_t>((a + lead) * m + c + lead)] += xa * w * x[static_cast<size_t>(c)][row];
      if (gradientRows != nullptr) (*gradientRows)[static_cast<size_t>(i * m + a + lead)] = xa * u;
    }
    // Column 0 of the gradient rows is 1, so their cross product has a count and column sums in
    // its leading row, matching the augmented layout.
    if (gradientRows != nullptr && augmented) (*gradientRows)[static_cast<size_t>(i * m)] = 1.0;
  }
  for (int32_t a = 0; a < m; ++a)
    for (int32_t c = 0; c < a; ++c) s[static_cast<size_t>(c * m + a)] = s[static_cast<size_t>(a * m + c)];
  return true;
}

// Same layout as hessian, with working-regression contents: z'Wz at s[0], X'Wz down column 0 and
// X'WX in the trailing block. It is what a sum-of-squares minimiser expects.
bool GlmEstimator::irlsCrossProduct(std::vector<double>& s, const std::vector<double>* b, bool augmented) {
  (void)irlsTerms(kGlmIrlsTerms, b);
  if (threadErrorPending()) return false;
  const int32_t k = work_.coefficientCount();
  const int32_t lead = augmented ? 1 : 0;
  const int32_t m = k + lead;
  s.assign(static_cast<size_t>(m) * static_cast<size_t>(m), 0.0);
  const std::vector<const double*>& x = work_.regressors();
  const std::vector<int32_t>& rows = work_.rows();
  for (int32_t i = 0; i < work_.sampleCount(); ++i) {
    const int32_t row = rows[static_cast<size_t>(i)];
    const double zi = z_[static_cast<size_t>(row)];
    const double w = weights_[static_cast<size_t>(i)];
    if (isNA(zi) || isNA(w)) return false;
    // The weighted sum of squares of the working response, where hessian puts the sample size.
    if (augmented) s[0] += w * zi * zi;
    for (int32_t a = 0; a < k; ++a) {
      const double xa = x[static_cast<size_t>(a)][row];
      if (augmented) s[static_cast<size_t>((a + 1) * m)] += w * xa * zi;
      for (int32_t c = 0; c <= a; ++c)
        s[static_cast<size_t>((a + lead) * m + c + lead)] += w * xa * x[static_cast<size_t>(c)][row];
    }
  }
  for (int32_t a = 0; a < m; ++a)
    for (int32_t c = 0; c < a; ++c) s[static_cast<size_t>(c * m + a)] = s[static_cast<size_t>(a * m + c)];
  return true;
}

// One weighted least squares step from a given index: it solves X'WX b = X'Wz. The returned
// likelihood belongs to the index passed in, not to the new coefficients. On failure b is left as
// it was.
double GlmEstimator::irlsSolve(std::vector<double>& b, const std::vector<double>& eta) {
  if (threadErrorPending()) return NA;
  eta_ = eta;
  const double ll = work_.evaluateIrls(kGlmLogLikelihood | kGlmIrlsTerms, &z_, &weights_, eta_, true, true);
  if (threadErrorPending()) return NA;
  const int32_t k = work_.coefficientCount();
  const std::vector<const double*>& x = work_.regressors();
  const std::vector<int32_t>& rows = work_.rows();
  SymmMatrix a;
  a.allocate(k);
  if (threadErrorPending()) return NA;
  a.fill(0.0);
  std::vector<double> rhs(static_cast<size_t>(k), 0.0);
  for (int32_t i = 0; i < work_.sampleCount(); ++i) {
    const int32_t row = rows[static_cast<size_t>(i)];
    const double zi = z_[static_cast<size_t>(row)];
    const double w = weights_[static_cast<size_t>(i)];
    // This step produces the starting values, so a missing working term is reported as a failure
    // to evaluate there.
    if (isNA(zi) || isNA(w)) {
      threadErrorSet(kInvalidStartError);
      appendThreadErrorDetailChars("Unable to evaluate objective function at starting values.");
      return NA;
    }
    for (int32_t j = 0; j < k; ++j) {
      const double xj = x[static_cast<size_t>(j)][row];
      rhs[static_cast<size_t>(j)] += w * xj * zi;
      for (int32_t c = 0; c <= j; ++c) *a.elementAddress(j, c) += w * xj * x[static_cast<size_t>(c)][row];
    }
  }
  // The vector is a view over rhs, so the solution overwrites the right side in place and is then
  // copied to b.
  DblVector v = DblVector::overData(rhs.data(), k);
  DblVector scaling;
  scaling.allocate(k);
  if (threadErrorPending()) return NA;
  if (!SymmMatrix::solveAndInvertScaled(v, a, &scaling, kSmallestReciprocalCondition)) {
    threadErrorSet(errorcode::kNearSingular);
    return NA;
  }
  b = rhs;
  return isNA(ll) ? NA : ll * work_.dispersionValue();
}

// Lets a caller start from plausible means without having coefficients: the link turns them into
// an index, and one solve turns that into b.
double GlmEstimator::irlsFromMeans(std::vector<double>& b, const std::vector<double>& mu) {
  std::vector<double> eta;
  work_.indexFromMeans(eta, mu);
  if (threadErrorPending()) return NA;
  return irlsSolve(b, eta);
}

// Given values win over s and are padded with zeros or cut to length. Otherwise s = 0 means zeros,
// and s below 1 shrinks the one-step IRLS solution: with s = 0.8 a value of 1.5 becomes 1.2.
// Values of 1 and above use the solution as it is. If the solve fails the earlier coefficients
// remain.
void GlmEstimator::setStartingValues(double s, const std::vector<double>* given) {
  if (threadErrorPending()) return;
  if (given != nullptr) {
    coefficients = *given;
    coefficients.resize(static_cast<size_t>(work_.coefficientCount()), 0.0);
    return;
  }
  if (s == 0.0) {
    std::fill(coefficients.begin(), coefficients.end(), 0.0);
    return;
  }
  std::vector<double> mu;
  work_.startingMeans(mu);
  std::vector<double> b;
  (void)irlsFromMeans(b, mu);
  if (threadErrorPending()) return;
  if (s < 1.0)
    for (double& v : b) v *= s;
  coefficients = b;
}

// Returns the optimizer's status, or 3 when a thread error ends the run at some stage.
int32_t GlmEstimator::estimate() {
  if (threadErrorPending()) return 3;
  // Keeps the cause when an error is already pending and just adds the detail text; a plain
  // missing value has no error yet, so one is raised.
  auto invalidStart = [&] {
    if (threadErrorPending()) {
      appendThreadErrorDetailChars("Unable to evaluate objective function at starting values.");
    } else {
      threadErrorSetWithTexts(kInvalidStartError, vstring(),
                              vstring("Unable to evaluate objective function at starting values."));
    }
    return 3;
  };
  // Pre-iterations move the coefficients by the working regression before the likelihood takes
  // over. Method 2 skips them.
  if (method_ != 2 && preIterations_ > 0) {
    if (isNA(logLikelihood(kGlmLogLikelihood, nullptr))) return invalidStart();
    // The optimizer reports through message, so its lines for this phase are dropped. The flag
    // must be cleared again before the main iterations, or their lines would be lost too.
    suppress_ = true;
    ui::setStatusText("Pre-estimation iterations using IRLS...");
    MLOptimizer optimizer;
    optimizer.construct(*this, glmPreIterationObjective, glmIrlsCallback);
    (void)optimizer.minimizeSSR(1.0, 0.001, 0.001, preIterations_);
    optimizer.destroy();
    suppress_ = false;
    // A break or failure of the start ends the estimation; a pre-iteration
    // that merely failed to improve leaves the likelihood iterations to try.
    if (threadErrorPending()) return 3;
  }
  // Iterations that stopped short still leave their last point, its
  // dispersion and covariance, and the optimizer's closing lines.
  const int32_t status = maximizeLikelihood();
  if (threadErrorPending()) return 3;
  estimateDispersion();
  if (threadErrorPending()) return 3;
  // Needs phi_ from estimateDispersion to scale the matrix. The separation check follows because
  // it reads the variances, and it is skipped when they could not be computed.
  const int32_t covariance = computeCovariance(status);
  if (threadErrorPending()) return 3;
  if (covariance >= 0) checkSeparation();
  postMessages();
  return status;
}

// The start is evaluated again here because pre-iterations may have moved the coefficients since
// the earlier test.
int32_t GlmEstimator::maximizeLikelihood() {
  if (isNA(logLikelihood(kGlmLogLikelihood, nullptr))) {
    if (threadErrorPending()) {
      appendThreadErrorDetailChars("Unable to evaluate objective function at starting values.");
    } else {
      threadErrorSetWithTexts(kInvalidStartError, vstring(),
                              vstring("Unable to evaluate objective function at starting values."));
    }
    return 3;
  }
  MLOptimizer optimizer;
  optimizer.construct(*this, glmObjectiveCallback, glmHessianCallback);
  // The stepping matrix may be the expected information or the outer product, so the closing check
  // gets its own callback.
  optimizer.setHessianCallback(glmObservedHessianCallback);
  // The Marquardt factor shrinks without a floor: the matrix is the
  // information or minus the Hessian itself, and a floor would hold each
  // step along a direction the data hardly fix (a regressor beside its own
  // square) to a sliver of the scoring step.
  const int32_t status =
      method_ == 0 ? optimizer.iterateMarquardt(0.001, 0.0) : optimizer.iterateWithStepSearch(1.0);
  optimizer.destroy();
  ui::clearStatusText();
  // The optimizer's inverse of the final information, unpacked.
  const int32_t k = coefficientCount();
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = j; i < k; ++i) {
      // Position of (i, j) in a lower triangle packed by columns. For k = 3 the element i = 2, j =
      // 1 is 1*3 + 2 - 1 = 4, after the three of column 0 and the diagonal of column 1. Positions
      // beyond the stored vector become NA.
      const size_t packed = static_cast<size_t>(j * k + i - j * (j + 1) / 2);
      const double v = packed < coefCovariance.size() ? coefCovariance[packed] : NA;
      covariance_[static_cast<size_t>(i * k + j)] = v;
      covariance_[static_cast<size_t>(j * k + i)] = v;
    }
  }
  // The final index for what follows.
  work_.computeIndexWithOffset(eta_, coefficients);
  return status;
}

// Method 1 divides the Pearson sum by n - k, method 2 the deviance; a Pearson sum of 150 with n =
// 100 and k = 4 gives 1.5625. Without degrees of freedom the result is NA. Method 3 fixes 1, and
// method 4 keeps the user's value from storeSettings. The sums are taken at unit dispersion, since
// the dispersion is what is being estimated.
void GlmEstimator::estimateDispersion() {
  const double dof = work_.sampleSize() - coefficientCount();
  std::vector<double> mu;
  work_.meansFromIndex(mu, eta_);
  GlmFitSums sums{};
  switch (dispersionMethod_) {
    case 1:
      work_.accumulateFit(kGlmPearson, sums, eta_, mu, 1.0, 1.0);
      phi_ = dof > 0.0 && !isNA(sums.pearson) ? sums.pearson / dof : NA;
      break;
    case 2:
      work_.accumulateFit(work_.flags() != 0 ? kGlmExpectedWeight : kGlmOuterProductWeight, sums, eta_, mu, 1.0,
                          1.0);
      phi_ = dof > 0.0 && !isNA(sums.deviance) ? sums.deviance / dof : NA;
      break;
    case 3: phi_ = 1.0; break;
    default: break;
  }
}

// Returns 0, or -1 when the matrix had to be recomputed and could not be. The optimizer's inverse
// is kept when the chosen information is the one it stepped with.
int32_t GlmEstimator::computeCovariance(int32_t status) {
  const int32_t k = coefficientCount();
  int32_t result = 0;
  const bool recompute = informationMatchesEstimation(covarianceCode_, method_) == 0;
  auto inverse = [&](int32_t type, std::vector<double>& out) {
    std::vector<double> s;
    if (!hessian(type, s, nullptr, false, nullptr)) return false;
    SymmMatrix a;
    a.allocate(k);
    if (threadErrorPending()) return false;
    for (int32_t i = 0; i < k; ++i)
      for (int32_t j = 0; j <= i; ++j) *a.elementAddress(i, j) = s[static_cast<size_t>(i * k + j)];
    // A factorization that fails means the information is not positive definite, so there is no
    // usable inverse and the covariance becomes NA.
    if (a.choleskyFactor(0, false, 1e-12) != 0) return false;
    a.invertFromCholesky();
    out.assign(static_cast<size_t>(k) * static_cast<size_t>(k), 0.0);
    for (int32_t i = 0; i < k; ++i) {
      for (int32_t j = 0; j <= i; ++j) {
        out[static_cast<size_t>(i * k + j)] = *a.elementAddress(i, j);
        out[static_cast<size_t>(j * k + i)] = *a.elementAddress(i, j);
      }
    }
    return true;
  };
  if (recompute) {
    std::vector<double> v;
    bool ok = false;
    if (covarianceCode_ >= 1 && covarianceCode_ <= 3) {
      ok = inverse(covarianceCode_, v);
    } else if (covarianceCode_ == 4 || covarianceCode_ == 5) {
      std::vector<double> meat;
      std::vector<double> bread;
      // The meat is the outer product of the scores; the bread is the inverse observed information
      // for code 4 and the inverse expected one for code 5.
      ok = hessian(3, meat, nullptr, false, nullptr) && inverse(covarianceCode_ == 4 ? 1 : 2, bread);
      // The sandwich B M B; both are symmetric, so their layout does not matter.
      if (ok) v = denseProduct(denseProduct(bread, k, k, meat, k), k, k, bread, k);
    }
    // A covariance that cannot be computed should not discard good coefficients, so the error is
    // cleared and NA is reported. A break stays pending and ends the estimation.
    if (threadErrorPending() && !breakPending()) threadErrorClear();
    if (!ok) {
      std::fill(covariance_.begin(), covariance_.end(), NA);
      result = -1;
    } else {
      covariance_ = v;
    }
  }
  covarianceFailed_ = result < 0;
  // The matrices were formed at unit dispersion. The sandwich codes 4 and 5 are left alone because
  // the dispersion cancels between bread and meat.
  if (result == 0 && covarianceCode_ <= 3 && !isNA(phi_) && phi_ != 1.0) {
    // Estimated dispersions give back the degrees of freedom that the
    // d.f. adjustment adds; a fixed one (the user's) scales as it stands.
    const double n = work_.sampleSize();
    const double dof = n - coefficientCount();
    // With a dispersion of 2, n = 100 and k = 4 the factor is 2 * 96 / 100 = 1.92, and the
    // driver's 100/96 brings it back to 2.
    double factor = (dispersionMethod_ == 1 || dispersionMethod_ == 2) && dof > 0.0 ? phi_ * dof / n : phi_;
    // Scores scale with 1/phi, so their outer product scales with its square and the inverse needs
    // the factor twice.
    if (covarianceCode_ == 3) factor *= factor;
    for (double& c : covariance_) c *= factor;
  }
  // The last stored line was written before this recomputation. With status 1 it is withdrawn if
  // the new matrix succeeded and kept if it failed; with another status a failure adds its own
  // warning.
  if (recompute) {
    if (status == 1 && result == 0 && !stored_.empty()) {
      stored_.pop_back();
    } else if (status != 1 && result < 0) {
      message("WARNING: Unable to compute coefficient covariance");
    }
  }
  return result;
}

// The family classifies the fitted means against the data: 1 is complete separation, 2 a possible
// quasi-complete one that still needs support from the standard errors.
void GlmEstimator::checkSeparation() {
  std::vector<double> mu;
  work_.meansFromIndex(mu, eta_);
  std::vector<double> y;
  work_.dependentCopy(y);
  const std::vector<int32_t>& rows = work_.rows();
  const int32_t bits = work_.family()->checkSeparation(y, mu, &rows);
  if (bits == 1) {
    message("WARNING: Complete separation detected at estimated parameters (results may not be valid)");
    return;
  }
  if (bits != 2) return;
  const int32_t k = coefficientCount();
  bool quasi = false;
  for (int32_t j = 0; j < k; ++j) {
    const double v = covariance_[static_cast<size_t>(j * k + j)];
    const double b = coefficients[static_cast<size_t>(j)];
    // A standard error more than 1000 times its coefficient counts as support: 5000 beside a
    // coefficient of 2 gives 2500. A missing variance counts too.
    if (isNA(v) || std::sqrt(v) / std::fabs(b) > 1000.0) quasi = true;
  }
  if (quasi)
    message("WARNING: Quasi-complete separation detected at estimated parameters (results may not be valid)");
}

// The first stored line is extended, for example with (and 3 IRLS pre-iterations), under the same
// condition that ran them in estimate. Without an owner the lines stay in stored_ and go nowhere.
void GlmEstimator::postMessages() {
  if (method_ != 2 && preIterations_ > 0 && !stored_.empty()) {
    stored_.front() += " (and " + std::to_string(preIterations_) + " IRLS pre-iteration" +
                       (preIterations_ > 1 ? "s" : "") + ")";
  }
  if (owner_ == nullptr) return;
  for (const std::string& line : stored_) owner_->message(line);
  stored_.clear();
}

// Sets an estimator up without an options object. The iteration limit and tolerance are not the
// estimator's own: they overwrite the global settings and stay in force for later fits until
// something resets them.
void storeGlmSettings(GlmEstimator& estimator, int32_t method, int32_t dispersionMethod, int32_t covarianceCode,
                      double dispersionValue, int32_t iterationLimit, double tolerance, int32_t preIterations) {
  estimator.storeSettings(method, dispersionMethod, covarianceCode, dispersionValue, preIterations);
  estimationGlobals().maxIterations = iterationLimit;
  estimationGlobals().convergence = tolerance;
}

namespace {

// Supplies the augmented matrix at the current coefficients, so the optimizer gets the gradient
// and the curvature from one evaluation. A return of 1 reports a break or a missing term.
int32_t glmHessianCallback(BaseHandler& handler, SymmMatrix& matrix) {
  if (breakPending()) return 1;
  GlmEstimator& estimator = estimatorOf(handler);
  // Methods 0 and 1 use the observed information, 2 the expected, 3 the
  // outer product.
  const int32_t method = estimator.method();
  const int32_t type = method == 2 ? 2 : method == 3 ? 3 : 1;
  std::vector<double> s;
  if (!estimator.hessian(type, s, nullptr, true, nullptr)) return 1;
  copyInto(matrix, s);
  return 0;
}

}  // namespace

}  // namespace tamrix
