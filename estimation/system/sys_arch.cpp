// Multivariate ARCH estimation of a System: the backcast presample
// covariance, the log likelihood over the sample through the variance
// specification's recursion, the observation scores and their outer
// product for the shared optimizer, the starting values and the
// Bollerslev-Wooldridge sandwich covariance.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/ml_optimizer.h"
#include "estimation/system/arch/arch_coefficient_row.h"
#include "estimation/system/sys_arch_work.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/sys_ml_scope.h"
#include "estimation/system/sys_small_linear.h"
#include "estimation/system/sys_variance_spec.h"
#include "estimation/system/system.h"
#include "matrix/factorisations/small_factorisations.h"
#include "matrix/products/small_products.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/page.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/progress_report.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/distributions/log_gamma_rational.h"

namespace tamrix {
namespace {

// The most negative finite double: archObjective puts it in place of a result that is not finite,
// so the optimizer still has a number to compare.
constexpr double kArchFailedLikelihood = -1.7976931348623157e308;
// Marks an evaluation that was given up. archContributions tests for it by exact equality, so it
// has to be returned unchanged and not added to a partial sum.
constexpr double kRefusedLikelihood = -1e100;
constexpr double kArchLogPi = 1.1447298858494002;
constexpr double kEpsilon = 2.220446049250313e-16;
constexpr int32_t kRobustWithTError = 1425;

// Position of element (i, j) in a lower triangle stored column after column; the swap makes the
// order of the indices irrelevant. For n = 3, (0,0), (1,0), (2,0), (1,1), (2,1), (2,2) map to 0,
// 1, 2, 3, 4, 5: (2,1) is 1*3 + 2 - 1 = 4.
int32_t packedIndex(int32_t i, int32_t j, int32_t n) {
  if (i < j) std::swap(i, j);
  return j * n + i - j * (j + 1) / 2;
}

// The Cholesky factor (by rows) of the packed covariance h; a pivot must be
// above `tolerance` times its own diagonal element. ln det h on success.
bool factorPacked(const double* h, int32_t n, double tolerance, std::vector<double>& l, double& logDet) {
  l.resize(static_cast<size_t>(n) * n);
  logDet = 0.0;
  if (!choleskyOfPacked(h, n, tolerance, l.data())) return false;
  // The determinant of L L' is the squared product of L's diagonal. For the packed covariance {4,
  // 2, 5} the diagonal of L is 2, 2, which gives 2(ln 2 + ln 2) = ln 16, and 4*5 - 2*2 is 16.
  for (int32_t j = 0; j < n; ++j) logDet += 2.0 * std::log(l[static_cast<size_t>(j * n + j)]);
  return true;
}

// z = L^-1 e.
void forwardSolve(const std::vector<double>& l, int32_t n, const double* e, std::vector<double>& z) {
  // e is read as n adjacent values, so a strided vector must be gathered first. The solve runs in
  // place on this copy and leaves e as it was; the sum of squares of z is then e' H^-1 e.
  z.assign(e, e + n);
  solveLower(l.data(), n, z.data(), 1, 1);
}

// An unchecked downcast: it holds because estimateArch constructs the optimizer on the SysHandler
// itself.
SysHandler& archHandlerOf(BaseHandler& base) { return static_cast<SysHandler&>(base); }

// The optimizer moves the handler's coefficients vector, whereas the likelihood reads
// coefficientValue. Without this copy before an evaluation, the value would belong to an earlier
// point.
void loadArchCoefficients(SysHandler& handler) {
  for (int32_t i = 0; i < handler.parameterCount(); ++i)
    handler.setCoefficientValue(i, handler.coefficients[static_cast<size_t>(i)]);
}

double archObjectiveCallback(BaseHandler& base, double* value) {
  SysHandler& handler = archHandlerOf(base);
  loadArchCoefficients(handler);
  const double l = handler.archObjective();
  *value = l;
  return l;
}

int32_t archGradientCallback(BaseHandler& base, SymmMatrix& matrix) {
  SysHandler& handler = archHandlerOf(base);
  loadArchCoefficients(handler);
  return handler.archGradientAndOpg(matrix);
}

bool optionPresent(const System& system, const char* word) {
  return std::any_of(system.options.begin(), system.options.end(),
                     [word](const std::string& o) { return asciiEqualsNoCase(o, word); });
}

// The sample must be one run of observations with (T - 12) n at least the
// number of coefficients: refused before the start values, whose
// single-equation fits would otherwise run on a sample that cannot be used.
bool archSampleAdmits(const SysHandler& handler) {
  const int32_t T = handler.observationCount();
  // The emptiness test must come first, since front and back need an element. With ascending
  // observations 5 to 104, 104 - 5 + 1 equals T = 100; one gap inside makes the span 101 and the
  // sample is rejected.
  if (T == 0 || handler.systemObservations.back() - handler.systemObservations.front() + 1 != T) {
    threadErrorSet(errorcode::kContinuousSample);
    return false;
  }
  // The arithmetic is signed, so fewer than 12 observations give a negative left side and are
  // rejected whatever the number of coefficients. With T = 60 and two equations, up to 96
  // coefficients are admitted.
  if ((T - 12) * handler.equationCount() < handler.parameterCount()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  return true;
}

// Starting values come first because estimateArch takes its first point from the coefficient
// values they set. Success is judged by the absence of a thread error, as estimateArch returns
// nothing.
bool runArchEngine(SysHandler& handler) {
  if (threadErrorPending()) return false;
  if (!handler.archStartingValues()) return false;
  handler.writeSettingsText();
  handler.estimateArch();
  return !threadErrorPending();
}

}  // namespace

// Can be called repeatedly: a buffer is allocated anew only when its size differs. It
// distinguishes the free parameters, which the optimizer moves, from the longer or equal full
// vector they are expanded into. The density settings go back to the normal case, and
// prepareArchEvaluation replaces them for t errors.
void SysHandler::allocateArchWork() {
  if (threadErrorPending() || varianceSpec == nullptr) return;
  if (archWork == nullptr) archWork = std::make_unique<ArchWork>();
  ArchWork& w = *archWork;
  const int32_t n = equationCount();
  w.parameterCount = varspec::freeParameterCount(*varianceSpec);
  w.fullCount = varspec::fullCoefficientCount(*varianceSpec);
  if (w.fullCoefficients.length != w.fullCount) w.fullCoefficients.allocate(w.fullCount);
  if (w.parameters.length != w.parameterCount) w.parameters.allocate(w.parameterCount);
  if (w.residual.length != n) w.residual.allocate(n);
  if (w.sampleCov.order != n) w.sampleCov.allocate(n);
  if (w.presampleCov.order != n) w.presampleCov.allocate(n);
  w.densityConstant = n * kLogTwoPi;
  w.degreesOfFreedom = 0.0;
}

// Fills s with the average outer product of the residuals and p with the backcast (1 - lambda) *
// sum of lambda^k e_k e_k' + lambda^T s. The weights sum to one and are largest at the first
// observation, next to the presample that p stands for. One equation with residuals 1 and 2 and
// lambda 0.7 gives s = 2.5 and p = 0.3 * 3.8 + 0.49 * 2.5 = 2.365.
void SysHandler::backcastCovariances(SymmMatrix& s, SymmMatrix& p, double lambda, std::vector<double>* mean) {
  if (threadErrorPending()) return;
  const int32_t n = equationCount();
  const int32_t m = n * (n + 1) / 2;
  if (s.order != n) s.allocate(n);
  if (p.order != n) p.allocate(n);
  std::fill(s.data, s.data + m, 0.0);
  std::fill(p.data, p.data + m, 0.0);
  std::vector<double> r(static_cast<size_t>(n), 0.0);
  if (mean != nullptr) mean->assign(static_cast<size_t>(n), 0.0);
  double w = 1.0;
  int32_t count = 0;
  std::vector<double> e;
  for (int32_t k = 0; k < observationCount(); ++k) {
    if (threadErrorPending() || breakPending.load() != 0) return;
    residualsAt(e, k);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = j; i < n; ++i) {
        const double x = e[static_cast<size_t>(i)] * e[static_cast<size_t>(j)];
        s.data[packedIndex(i, j, n)] += x;
        // Once the weight is this small a product no longer matters to the sum. With lambda 0.7
        // that happens from k = 207 on, while s goes on collecting the whole sample.
        if (w > 1e-32) p.data[packedIndex(i, j, n)] += w * x;
      }
    for (int32_t i = 0; i < n; ++i) {
      r[static_cast<size_t>(i)] += e[static_cast<size_t>(i)];
      if (mean != nullptr) (*mean)[static_cast<size_t>(i)] += w * e[static_cast<size_t>(i)];
    }
    ++count;
    w *= lambda;
  }
  // Without observations both matrices stay zero, and the divisions by count below are not
  // reached.
  if (count == 0) return;
  // The smoothed mean uses the same weights as p: r still holds the plain sum of residuals, so it
  // is divided by count here, and w has become lambda^T.
  if (mean != nullptr)
    for (int32_t i = 0; i < n; ++i)
      (*mean)[static_cast<size_t>(i)] =
          (1.0 - lambda) * (*mean)[static_cast<size_t>(i)] + w * r[static_cast<size_t>(i)] / count;
  for (int32_t x = 0; x < m; ++x) {
    // s has to be averaged before the next line, which uses the average as the tail of the
    // backcast. With lambda = 1 the first part vanishes and p equals s.
    s.data[x] /= count;
    p.data[x] = (1.0 - lambda) * p.data[x] + w * s.data[x];
  }
}

// Brings the work area in line with the present coefficient values: residuals, then the two
// covariances built from them, then the full coefficient vector. Each likelihood, score and path
// routine goes through here first, so changing a coefficient needs no other notification.
bool SysHandler::prepareArchEvaluation() {
  if (threadErrorPending() || varianceSpec == nullptr) return false;
  if (archWork == nullptr) allocateArchWork();
  ArchWork& w = *archWork;
  // While archScoreMatrix steps the variance coefficients the residuals do not change, so
  // recomputing them and their backcast is skipped. The flag is valid only as long as no mean
  // coefficient moves.
  if (!w.residualsHeld) {
    computeResiduals(false, false);
    if (threadErrorPending()) return false;
    backcastCovariances(w.sampleCov, w.presampleCov, varspec::backcastParameter(*varianceSpec), nullptr);
    if (threadErrorPending()) return false;
  }
  varspec::setCovariancePair(*varianceSpec, w.sampleCov, w.presampleCov);
  // The variance parameters occupy the end of the coefficient vector and the mean coefficients its
  // start. With 10 coefficients of which 7 belong to the variance, first is 3.
  const int32_t first = parameterCount() - w.parameterCount;
  for (int32_t i = 0; i < w.parameterCount; ++i) w.parameters[i] = coefficientValue(first + i);
  varspec::expandParameters(*varianceSpec, w.fullCoefficients, w.parameters);
  if (varspec::isStudentT(*varianceSpec)) {
    const int32_t n = equationCount();
    // The degrees of freedom are the last full coefficient. The constant below is that of the log
    // density itself; the c in archLogLikelihood is minus twice this value.
    const double nu = w.fullCoefficients[w.fullCount - 1];
    w.degreesOfFreedom = nu;
    w.densityConstant =
        logGammaRational((nu + n) / 2.0) - logGammaRational(nu / 2.0) - n / 2.0 * std::log(M_PI * (nu - 2.0));
  }
  return !threadErrorPending();
}

// Runs the variance recursion over the sample and sums the log densities. The outputs choose
// extras or another job entirely: key -1 copies the presample covariance, a key equal to an
// observation copies that covariance and stops, and weights collect quadratic forms instead of
// densities. Those jobs return 0, which is then not a likelihood; failures inside the pass return
// kRefusedLikelihood.
double SysHandler::archLogLikelihood(ArchLikelihoodOutputs* outputs) {
  if (threadErrorPending()) return 0.0;
  if (!prepareArchEvaluation()) return 0.0;
  ArchWork& w = *archWork;
  const int32_t n = equationCount();
  const int32_t m = n * (n + 1) / 2;
  if (outputs != nullptr && outputs->covarianceOut != nullptr && outputs->key == -1) {
    outputs->covarianceOut->assign(w.presampleCov.data, w.presampleCov.data + m);
    return 0.0;
  }
  double c = n * kLogTwoPi;
  double nu = 0.0;
  const bool student = varspec::isStudentT(*varianceSpec);
  if (student) {
    nu = w.fullCoefficients[w.fullCount - 1];
    // Written as a negation so that a NaN is turned down too. At 2 or below the variance of the t
    // distribution is not finite, and ln(nu - 2) could not be taken.
    if (!(nu > 2.0)) return kRefusedLikelihood;
    // c is minus twice the log of the density's constant, because the contribution below
    // multiplies the whole bracket by -0.5.
    c = n * (std::log(nu - 2.0) + kArchLogPi) +
        2.0 * (logGammaRational(nu / 2.0) - logGammaRational((nu + n) / 2.0));
  }
  varspec::initPresample(*varianceSpec, w.varianceLags, w.residualLags, w.tarchLags, w.presampleCov);
  if (threadErrorPending()) return kRefusedLikelihood;
  std::vector<double> sigma(static_cast<size_t>(m));
  std::vector<double> l;
  std::vector<double> z;
  double sum = 0.0;
  for (int32_t k = 0; k < observationCount(); ++k) {
    if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak || threadErrorPending()) return kRefusedLikelihood;
    const int32_t t = systemObservations[static_cast<size_t>(k)];
    residualsAtStrided(w.residual.data, w.residual.stride, k);
    // The lags move before the variance is computed, so that column 0 afterwards holds the
    // covariance of this observation. Reversing the two calls would push the new result out of
    // that column.
    varspec::shiftLags(*varianceSpec, w.varianceLags, w.residualLags, w.residual, w.tarchLags);
    varspec::computeVariance(*varianceSpec, w.varianceLags, w.residualLags, w.tarchLags, w.fullCoefficients, t);
    if (threadErrorPending()) return kRefusedLikelihood;
    const DblVector h = w.varianceLags.column(0);
    for (int32_t x = 0; x < m; ++x) sigma[static_cast<size_t>(x)] = h[x];
    // The variance of the weighted combination, w' H w. With weights {1, 1} and packed covariance
    // {4, 3, 9} it is 4 + 3 + 3 + 9 = 19. The density is skipped, so a covariance that cannot be
    // factored does not end the pass here.
    if (outputs != nullptr && outputs->weights != nullptr) {
      double q = 0.0;
      for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
          q += (*outputs->weights)[static_cast<size_t>(i)] * sigma[static_cast<size_t>(packedIndex(i, j, n))] *
               (*outputs->weights)[static_cast<size_t>(j)];
      if (outputs->contributions != nullptr) outputs->contributions->push_back(q);
      continue;
    }
    if (outputs != nullptr && outputs->covarianceElements != nullptr) {
      std::vector<double> cell = sigma;
      if (outputs->correlation) {
        // The divisors come from sigma and not from cell, and the diagonal of cell becomes 1 only
        // after the loop. The packed covariance {4, 3, 9} turns into {1, 0.5, 1}, as 3 / sqrt(4 *
        // 9) = 0.5.
        for (int32_t j = 0; j < n; ++j)
          for (int32_t i = j + 1; i < n; ++i)
            cell[static_cast<size_t>(packedIndex(i, j, n))] /=
                std::sqrt(sigma[static_cast<size_t>(packedIndex(i, i, n))] *
                          sigma[static_cast<size_t>(packedIndex(j, j, n))]);
        for (int32_t i = 0; i < n; ++i) cell[static_cast<size_t>(packedIndex(i, i, n))] = 1.0;
      }
      // Adds n diagonal values per observation, otherwise all m packed elements, so a reader of
      // the vector must know which form was asked for.
      if (outputs->variance) {
        for (int32_t i = 0; i < n; ++i)
          outputs->covarianceElements->push_back(cell[static_cast<size_t>(packedIndex(i, i, n))]);
      } else {
        outputs->covarianceElements->insert(outputs->covarianceElements->end(), cell.begin(), cell.end());
      }
    }
    if (outputs != nullptr && outputs->covarianceOut != nullptr && t == outputs->key) {
      *outputs->covarianceOut = sigma;
      return 0.0;
    }
    double logDet = 0.0;
    // One covariance that is not positive definite within the tolerance gives up the whole sample,
    // as a sum over the remaining observations could not be compared with that of another
    // coefficient vector.
    if (!factorPacked(sigma.data(), n, 1e-13, l, logDet)) return kRefusedLikelihood;
    forwardSolve(l, n, w.residual.data, z);
    // With a stride the residuals are not adjacent, so they are gathered and solved again, and the
    // new z replaces the first.
    if (w.residual.stride != 1) {
      std::vector<double> e(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) e[static_cast<size_t>(i)] = w.residual[i];
      forwardSolve(l, n, e.data(), z);
    }
    double q = 0.0;
    for (const double v : z) q += v * v;
    if (outputs != nullptr && outputs->standardized != nullptr)
      outputs->standardized->insert(outputs->standardized->end(), z.begin(), z.end());
    // q is e' H^-1 e. For t errors it is divided by nu - 2 and not nu, which makes H the
    // covariance of the errors and not just their scale matrix. In the normal case with n = 1, H =
    // 1 and e = 1 the contribution is -0.5 * (1.8379 + 0 + 1) = -1.4189.
    const double contribution =
        student ? -0.5 * (c + logDet + (n + nu) * std::log(1.0 + q / (nu - 2.0))) : -0.5 * (c + logDet + q);
    if (outputs != nullptr && outputs->contributions != nullptr) outputs->contributions->push_back(contribution);
    sum += contribution;
  }
  return sum;
}

// The same sum through the specification's one-observation evaluator. The reset has to precede the
// pass, since the evaluator carries its lags from one observation to the next and would otherwise
// start from the end of the previous pass. archContributions picks this route only without
// asymmetric or exogenous terms.
double SysHandler::archLogLikelihoodFast(std::vector<double>* out) {
  if (threadErrorPending()) return 0.0;
  if (!prepareArchEvaluation()) return kRefusedLikelihood;
  ArchWork& w = *archWork;
  varspec::resetEvaluator(*varianceSpec, w.presampleCov);
  if (out != nullptr) out->assign(static_cast<size_t>(observationCount()), 0.0);
  double sum = 0.0;
  for (int32_t k = 0; k < observationCount(); ++k) {
    if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak || threadErrorPending()) return kRefusedLikelihood;
    residualsAtStrided(w.residual.data, w.residual.stride, k);
    const double l = varspec::observationLogDensity(*varianceSpec, w.residual, w.fullCoefficients);
    if (out != nullptr) (*out)[static_cast<size_t>(k)] = l;
    sum += l;
  }
  return threadErrorPending() ? kRefusedLikelihood : sum;
}

double SysHandler::archObjective() {
  if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak) return NA;
  const double r = archLogLikelihood(nullptr);
  // An error at a trial point is dropped, and only its very low value reaches the optimizer, which
  // can then turn to another point instead of ending the run.
  if (threadErrorPending()) threadErrorClear();
  return std::isfinite(r) ? r : kArchFailedLikelihood;
}

bool SysHandler::archContributions(std::vector<double>& out) {
  out.clear();
  if (varspec::hasAsymmetricOrExogenous(*varianceSpec)) {
    ArchLikelihoodOutputs outputs;
    outputs.contributions = &out;
    const double sum = archLogLikelihood(&outputs);
    // The count matters because archLogLikelihood returns 0, not the refused value, when its
    // preparation fails; out is then empty and must not pass for a full set of contributions.
    return sum != kRefusedLikelihood && static_cast<int32_t>(out.size()) == observationCount();
  }
  return archLogLikelihoodFast(&out) != kRefusedLikelihood;
}

// Writes the scores of the variance parameters into the columns from firstColumn on. The evaluator
// differentiates by the full coefficients, and contractGradient takes that result to the free
// parameters at their present values. A single log density that is not finite fails the whole
// matrix.
bool SysHandler::archAnalyticVarianceScores(Matrix& scores, int32_t firstColumn) {
  if (!prepareArchEvaluation()) return false;
  ArchWork& w = *archWork;
  varspec::resetEvaluator(*varianceSpec, w.presampleCov);
  DblVector fullGradient;
  fullGradient.allocate(w.fullCount);
  DblVector freeGradient;
  freeGradient.allocate(w.parameterCount);
  for (int32_t k = 0; k < observationCount(); ++k) {
    if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak || threadErrorPending()) return false;
    residualsAtStrided(w.residual.data, w.residual.stride, k);
    const double l =
        varspec::observationLogDensityWithDerivatives(*varianceSpec, w.residual, w.fullCoefficients, fullGradient);
    if (!std::isfinite(l)) return false;
    varspec::contractGradient(*varianceSpec, freeGradient, fullGradient, w.parameters);
    for (int32_t i = 0; i < w.parameterCount; ++i) *scores.elementAddress(firstColumn + i, k) = freeGradient[i];
  }
  return !threadErrorPending();
}

bool SysHandler::archScoreMatrix(bool fast, bool analytic) {
  if (threadErrorPending() || varianceSpec == nullptr) return false;
  if (archWork == nullptr) allocateArchWork();
  const int32_t K = parameterCount();
  const int32_t T = observationCount();
  if (rawRegressors == nullptr) rawRegressors = std::make_unique<Matrix>(K, T, false);
  (void)rawRegressors->resizeFill(K, T, 0.0, false);
  const int32_t variance = archWork->parameterCount;
  const int32_t mean = K - variance;
  const bool plain = !varspec::hasAsymmetricOrExogenous(*varianceSpec);
  int32_t numericColumns = K;
  // Analytic derivatives cover the variance parameters alone, so the mean columns are differenced
  // numerically in either case. Asymmetric or exogenous terms leave all K columns to the
  // differences.
  if (analytic && plain) {
    if (!archAnalyticVarianceScores(*rawRegressors, mean)) return false;
    numericColumns = mean;
  }
  // The step relative to the coefficient: about 6.1e-6 for the plain central difference and 1.2e-4
  // for the extrapolated one. The latter has a smaller truncation error, so it can take a wider
  // step and lose less to rounding.
  const double h0 = std::pow(kEpsilon, fast ? 1.0 / 3.0 : 0.25);
  std::vector<double> up;
  std::vector<double> down;
  std::vector<double> column(static_cast<size_t>(T));
  // The variance columns move no mean coefficient: their steps share the
  // residuals of the estimates, prepared once before the first of them.
  struct HeldResiduals {
    // The destructor clears the flag on the early returns as well. Left set, it would make later
    // evaluations use residuals of other coefficients.
    ArchWork& work;
    ~HeldResiduals() { work.residualsHeld = false; }
  } held{*archWork};
  double* scores = rawRegressors->elementAddress(0, 0);
  for (int32_t i = 0; i < numericColumns; ++i) {
    if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak) return false;
    // The first variance column: the mean coefficients are back at their estimates by now, so this
    // preparation yields the residuals that the remaining columns share. With analytic variance
    // scores the loop ends before it gets here.
    if (i == mean) {
      if (!prepareArchEvaluation()) return false;
      held.work.residualsHeld = true;
    }
    const double b = coefficientValue(i);
    // The step scales with the coefficient, and a zero coefficient takes the bare step, since a
    // step of zero would divide by zero.
    const double h = b != 0.0 ? std::fabs(b) * h0 : h0;
    auto difference = [&](double step, std::vector<double>& d) {
      setCoefficientValue(i, b + step);
      const bool a = archContributions(up);
      setCoefficientValue(i, b - step);
      const bool c = archContributions(down);
      // Put back before the results are examined, so a failed side does not leave the coefficient
      // displaced. Assigning the saved b also avoids the rounding left by adding and subtracting
      // the step.
      setCoefficientValue(i, b);
      if (!a || !c) return false;
      for (int32_t t = 0; t < T; ++t)
        d[static_cast<size_t>(t)] = (up[static_cast<size_t>(t)] - down[static_cast<size_t>(t)]) / (2.0 * step);
      return true;
    };
    if (!difference(h, column)) return false;
    // Combining the differences at h and h/2 cancels the error term in h squared. For x^3 at 1
    // with h = 0.2 they are 3.04 and 3.01, and 4/3 * 3.01 - 3.04/3 is exactly 3.
    if (!fast) {
      std::vector<double> half(static_cast<size_t>(T));
      if (!difference(h / 2.0, half)) return false;
      for (int32_t t = 0; t < T; ++t)
        column[static_cast<size_t>(t)] = 4.0 / 3.0 * half[static_cast<size_t>(t)] - column[static_cast<size_t>(t)] / 3.0;
    }
    std::copy(column.begin(), column.end(), scores + static_cast<ptrdiff_t>(i) * T);
  }
  held.work.residualsHeld = false;
  // The evaluations above leave the residuals of the last step.
  computeResiduals(false, false);
  return !threadErrorPending();
}

// Hands the optimizer one matrix with the gradient and the outer product of the scores; 0 means
// success and 1 failure. An ordinary error is cleared because the return value reports it, but a
// user break stays pending.
int32_t SysHandler::archGradientAndOpg(SymmMatrix& out) {
  if (threadErrorPending() || pumpMessagesAndCheckBreak() == errorcode::kUserBreak) return 1;
  if (!archScoreMatrix(fastDerivatives != 0, analyticDerivatives != 0)) {
    if (threadErrorPending() && currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
    return 1;
  }
  const int32_t K = parameterCount();
  const int32_t T = observationCount();
  // The extra first row and column make room for the border: T at the corner, the summed score of
  // coefficient i in row i + 1, and the cross products below and to the right. Three coefficients
  // need order 4.
  if (out.order != K + 1) out.setOrder(K + 1);
  *out.elementAddress(0, 0) = T;
  // Coefficient i's scores are column i of the matrix, T contiguous values.
  const double* scores = rawRegressors->elementAddress(0, 0);
  for (int32_t i = 0; i < K; ++i) {
    const double* si = scores + static_cast<ptrdiff_t>(i) * T;
    double g = 0.0;
    for (int32_t t = 0; t < T; ++t) g += si[t];
    *out.elementAddress(i + 1, 0) = g;
    for (int32_t j = 0; j <= i; ++j) {
      const double* sj = scores + static_cast<ptrdiff_t>(j) * T;
      double c = 0.0;
      for (int32_t t = 0; t < T; ++t) c += si[t] * sj[t];
      *out.elementAddress(i + 1, j + 1) = c;
    }
  }
  return 0;
}

// Sets the coefficient values from which the optimizer starts. Least squares gives the mean
// coefficients, their residuals feed the single-equation and pairwise fits, and the specification
// turns those results into its own parameters. The checks run first so that an unusable request
// costs no fitting.
bool SysHandler::archStartingValues() {
  if (threadErrorPending() || varianceSpec == nullptr) return false;
  varspec::validate(*varianceSpec);
  if (threadErrorPending() || !archSampleAdmits(*this)) return false;
  // Robust errors are built from the score and information of the normal likelihood, so their
  // combination with t errors is turned down before any estimation.
  if (varspec::isStudentT(*varianceSpec) && optionPresent(system, "H")) {
    threadErrorSet(kRobustWithTError);
    return false;
  }
  if (systemSample != nullptr) varspec::setSample(*varianceSpec, *systemSample);
  // Option S starts from the present values of the coefficient objects.
  if (optionPresent(system, "S")) return true;
  ui::setStatusText("Estimation Setup ... ", false);
  // The mean coefficients from least squares on a copy of the System; a
  // linear System, or one with AR terms, starts it from zeros.
  const bool arTerms = std::any_of(equations.begin(), equations.end(),
                                   [](const SysEquation& e) { return !e.arCoefficients.empty(); });
  if (linear != 0 || arTerms) {
    for (int32_t i = 0; i < parameterCount() - varianceCoefficientCount; ++i) setCoefficientValue(i, 0.0);
  }
  {
    std::unique_ptr<nobject> made(system.copy(vstring()));
    auto* auxiliary = dynamic_cast<System*>(made.get());
    if (auxiliary == nullptr || threadErrorPending()) return false;
    // The copy is switched to least squares with no options, which leaves this System's own method
    // and options untouched. The estimates arrive through the coefficient objects, where the
    // preparation after this block reads them.
    auxiliary->method = sysmethod::kLS;
    auxiliary->options = {};
    auxiliary->estimate(std::string(), {});
    if (threadErrorPending()) return false;
  }
  if (!prepareArchEvaluation()) return false;
  // FLEXM: bivariate fits of every pair of equations, when there is more
  // than one pair and the specification reads them.
  const bool flexible =
      optionPresent(system, "FLEXM") && equationCount() > 2 && varspec::takesPairwiseStarts(*varianceSpec);
  // The single-equation and pairwise fits estimate through the coefficient
  // objects; the mean coefficients of least squares go back after them.
  std::vector<double> mean(static_cast<size_t>(parameterCount()));
  // The whole vector is saved, variance part included. The nested fits write to coefficient
  // objects too, for example C(1) and C(2) in pairwiseGarchStart.
  for (int32_t i = 0; i < parameterCount(); ++i) mean[static_cast<size_t>(i)] = coefficientValue(i);
  DblMatrix preliminary;
  DblMatrix extra;
  DblMatrix pairwise;
  const bool univariate = univariateGarchStarts(preliminary, extra, flexible ? &pairwise : nullptr);
  for (int32_t i = 0; i < parameterCount(); ++i) setCoefficientValue(i, mean[static_cast<size_t>(i)]);
  // The backcast and the expansion again at the mean coefficients.
  if (!prepareArchEvaluation()) return false;
  DblVector start;
  start.allocate(archWork->parameterCount);
  // A null pointer tells the specification that no such fits are available. If one equation
  // failed, all three are null, so a partly filled preliminary matrix is not used.
  varspec::startingValues(*varianceSpec, start, univariate ? &preliminary : nullptr,
                          univariate && extra.cols > 0 ? &extra : nullptr,
                          univariate && flexible ? &pairwise : nullptr);
  if (threadErrorPending()) return false;
  // Only the tail of the vector is overwritten; the mean coefficients restored above stay.
  const int32_t first = parameterCount() - archWork->parameterCount;
  for (int32_t i = 0; i < archWork->parameterCount; ++i) setCoefficientValue(first + i, start[i]);
  ui::clearStatusText();
  return true;
}

// Fits a single-equation model to each equation's residuals. Row i of out holds square roots of
// the magnitudes of its variance coefficients, and extra holds its exogenous coefficients as
// estimated. The residuals have to be those of the present mean coefficients when this is called.
// It returns false if any fit fails.
bool SysHandler::univariateGarchStarts(DblMatrix& out, DblMatrix& extra, DblMatrix* pairwise) {
  if (threadErrorPending()) return false;
  Page* page = currentPage();
  if (page == nullptr) return false;
  const int32_t n = equationCount();
  out.allocate(n, 3);
  out.fill(0.0);
  std::string exog;
  int32_t exogCount = 0;
  // The individual exogenous names go first and the common ones after them, each list ending at an
  // empty name. This order also fixes the columns of extra, so it has to match the order in which
  // the specification reads them.
  for (const bool common : {false, true}) {
    for (int32_t k = 0;; ++k) {
      const vstring word = common ? varspec::commonExogName(*varianceSpec, k) : varspec::exogName(*varianceSpec, k);
      const std::string name(word.view());
      if (name.empty()) break;
      exog += (exog.empty() ? "" : " ") + name;
      ++exogCount;
    }
  }
  extra.allocate(n, exogCount);
  extra.fill(0.0);
  const bool target = varspec::isVarianceTargeted(*varianceSpec);
  EquationOptions words{};
  int32_t w = 0;
  if (target) words[static_cast<size_t>(w++)] = "VT";
  words[static_cast<size_t>(w)] = "DERIV=FN";
  const std::string sampleText = sampleTextOf();
  // Each equation's residuals as a series of the page for the time of the
  // fits.
  std::vector<std::string> names;
  auto dropSeries = [&] {
    // Clearing would also erase a user break, so it is remembered and set again after the series
    // have been deleted; other errors of the fits end here.
    const bool broken = currentThreadErrorCode() == errorcode::kUserBreak;
    for (const std::string& name : names) (void)page->deleteObjectByName(vstring(name.c_str()), 0, false);
    threadErrorClear();
    if (broken) threadErrorSet(errorcode::kUserBreak);
  };
  for (int32_t i = 0; i < n; ++i) {
    const std::string name(page->uniqueNameFor(vstring("SYSRESID_START"), true).view());
    series* made = series::constructNamed(vstring(name.c_str()), true, true, 0);
    if (made == nullptr || threadErrorPending()) {
      threadErrorClear();
      dropSeries();
      return false;
    }
    names.push_back(name);
    for (int32_t t = 0; t < made->obsCount(); ++t) {
      // Page observations outside the system's sample have position -1, or lie beyond the map, and
      // become NA. The residuals are stored equation after equation, so observation k of equation
      // i is at i * T + k.
      const int32_t k = t < static_cast<int32_t>(positionOf.size()) ? positionOf[static_cast<size_t>(t)] : -1;
      made->elements()[t] = k < 0 ? NA : residuals[static_cast<size_t>(i) * observationCount() + k];
    }
  }
  bool all = true;
  for (int32_t i = 0; i < n && all; ++i) {
    Equation fit;
    // The single-equation ARCH mean needs a coefficient: a constant,
    // whose estimate comes first and is not used.
    const int32_t failed = fit.specifyAndEstimate(38, names[static_cast<size_t>(i)] + " C", &words,
                                                  exog.empty() ? nullptr : &exog, &sampleText, nullptr, 0);
    const EqEstimates* e = fit.estimates();
    const int32_t wanted = target ? 2 : 3;
    // The coefficients are read by position, so the count is checked first: one for the mean, two
    // or three for the variance, then the exogenous ones. Anything less counts as a failed fit and
    // ends the loop.
    if (failed != 0 || threadErrorPending() || e == nullptr || e->coefficientCount() < 1 + wanted + exogCount) {
      all = false;
    } else {
      const std::vector<double>& c = e->values();
      // With variance targeting two coefficients are read and column 0 keeps its zero. Without it,
      // values {0.01, 0.04, 0.09, 0.81} skip the mean and store 0.2, 0.3 and 0.9; fabs keeps a
      // slightly negative estimate from giving NaN.
      const int32_t column = target ? 1 : 0;
      for (int32_t j = 0; j < wanted; ++j) out.at(i, column + j) = std::sqrt(std::fabs(c[static_cast<size_t>(1 + j)]));
      for (int32_t j = 0; j < exogCount; ++j) extra.at(i, j) = c[static_cast<size_t>(1 + wanted + j)];
    }
    // A fit that fails leaves the defaults of the specification.
    if (threadErrorPending() && currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
  }
  if (all && pairwise != nullptr && !threadErrorPending()) {
    const int32_t m = n * (n + 1) / 2;
    pairwise->allocate(m, 3);
    // Rows are packed positions. For three equations the pairs fill rows 1, 2 and 4, while the
    // diagonal rows 0, 3 and 5 stay NA, as does the row of a pair whose fit fails.
    pairwise->fill(NA);
    for (int32_t k = 0; k < n && !threadErrorPending(); ++k)
      for (int32_t l = k + 1; l < n && !threadErrorPending(); ++l)
        pairwiseGarchStart(names[static_cast<size_t>(k)], names[static_cast<size_t>(l)], packedIndex(l, k, n), *pairwise);
  }
  // The series are removed only after the pairwise fits, which refer to them by name.
  dropSeries();
  readOptions();
  return all && !threadErrorPending();
}

// Estimates a two-equation ARCH system on two residual series and stores its off-diagonal
// coefficients in row e of pairwise. Nothing is returned: a failure leaves the row at NA, and
// apart from a user break the error is cleared so that the next pair can go on.
void SysHandler::pairwiseGarchStart(const std::string& first, const std::string& second, int32_t e,
                                    DblMatrix& pairwise) {
  std::unique_ptr<nobject> made(system.copy(vstring()));
  auto* pair = dynamic_cast<System*>(made.get());
  if (pair == nullptr || threadErrorPending()) {
    threadErrorClear();
    return;
  }
  pair->method = sysmethod::kARCH;
  // Of the option words with "=", only the convergence and backcast ones.
  std::array<std::string, kCommandOptionSlots> words{};
  size_t w = 0;
  // Words without a setting are passed on, FLEXM among them. That does not lead to further
  // pairwise fits, because the pair has two equations and archStartingValues asks for more than
  // two.
  for (const std::string& word : system.options) {
    if (word.empty()) break;
    const OptionParts parts = optionParts(word);
    if (parts.isSetting && !isSameOptionName(parts.name, "C") && !isSameOptionName(parts.name, "BACKCAST"))
      continue;
    // Stops one short of the end, which keeps a slot for the derivative option added after the
    // loop.
    if (w + 1 < words.size()) words[w++] = word;
  }
  words[w] = "DERIV=FN";
  pair->options = words;
  pair->clearText();
  pair->appendLine(vstring((first + " = C(1)").c_str()), true, false);
  pair->appendLine(vstring((second + " = C(2)").c_str()), true, false);
  pair->estimate(std::string(), {});
  std::vector<ArchCoefficientRow> rows;
  std::vector<std::string> labels;
  if (!threadErrorPending() && pair->isEstimated()) {
    // The specification is built just for reading the transformed coefficients and released
    // straight afterwards; rows and labels are filled in between.
    pair->buildArchSpec();
    pair->transformedArchCoefficients(rows, labels);
    pair->releaseArchSpec();
  }
  if (threadErrorPending()) {
    if (currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
    return;
  }
  // The off-diagonal elements of the pair's constant, first ARCH and first
  // GARCH matrices.
  const char* wanted[3] = {"M(1,2)", "A1(1,2)", "B1(1,2)"};
  // Elements are found by label and not by position, since the number of rows depends on the
  // specification. A label that does not occur leaves its column at NA.
  for (int32_t col = 0; col < 3; ++col) {
    for (size_t r = 0; r < labels.size() && r < rows.size(); ++r)
      if (labels[r] == wanted[col]) pairwise.at(e, col) = rows[r].value;
  }
}

// Runs the optimizer from the present coefficient values and stores the results in the System:
// coefficients, their covariance, the log likelihood and two residual covariances. The starting
// values must already be set.
void SysHandler::estimateArch() {
  if (threadErrorPending() || varianceSpec == nullptr) return;
  projectedRegressors.reset();
  rawRegressors.reset();
  allocateArchWork();
  const int32_t K = parameterCount();
  const int32_t n = equationCount();
  system.coefCovariance = std::make_unique<TriangularMatrix>(K);
  system.coefCovariance->resize(K, 0.0, false);
  // The optimizer works on this vector, while the objects keep the values until a callback copies
  // it back.
  coefficients.assign(static_cast<size_t>(K), 0.0);
  for (int32_t i = 0; i < K; ++i) coefficients[static_cast<size_t>(i)] = coefficientValue(i);
  MLOptimizer optimizer;
  optimizer.construct(*this, archObjectiveCallback, archGradientCallback);
  {
    // The run's tolerance is a little finer than the setting.
    SystemIterationScope scope(convergence, maxIterations, 1.0 / 1.2);
    // The option chooses the step search; otherwise Marquardt iterations are used. The result of
    // either is not examined, so what follows depends on the thread error alone.
    if (optionPresent(system, "B"))
      (void)optimizer.iterateWithStepSearch(0.1);
    else
      (void)optimizer.iterateMarquardt(1.0, 0.001);
  }
  if (threadErrorPending()) return;
  // The last evaluation may have been at a trial point that was not accepted, so the final vector
  // is written to the coefficient objects before anything is computed from them.
  loadArchCoefficients(*this);
  if (coefCovariance.size() >= static_cast<size_t>(K) * (K + 1) / 2) {
    const SymmMatrix packed = SymmMatrix::overData(coefCovariance.data(), K);
    // The lower element (i, j) is addressed as (j, i) in the System's triangular matrix; the index
    // order differs between the two types.
    for (int32_t i = 0; i < K; ++i)
      for (int32_t j = 0; j <= i; ++j) *system.coefCovariance->elementAddress(j, i) = *packed.elementAddress(i, j);
  }
  // Evaluating once more gives the likelihood at the final coefficients and also hands the
  // specification their covariance pair, which the two copies below are meant to hold.
  system.logLikelihood = archObjective();
  auto stored = [n](const SymmMatrix& from) {
    auto to = std::make_unique<TriangularMatrix>(n);
    to->resize(n, 0.0, false);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j <= i; ++j) *to->elementAddress(j, i) = from.data[packedIndex(i, j, n)];
    return to;
  };
  system.archPresampleCov = stored(varspec::presampleCov(*varianceSpec));
  system.archResidualCov = stored(varspec::residualCov(*varianceSpec));
  // The robust covariance replaces the optimizer's. A failure clears the error and leaves the
  // estimation itself standing; the status text is what reports it.
  if (optionPresent(system, "H")) {
    ui::setStatusText("Calculating Bollerslev-Wooldridge SE ...", false);
    if (!robustStandardErrors(fastDerivatives != 0) || threadErrorPending()) {
      threadErrorClear();
      ui::setStatusText("Unable to compute robust standard errors", false);
    }
  }
  optimizer.destroy();
}

// The recursion of archLogLikelihood without the density. Observation k takes n values from k * n
// on in the residual path and m packed values from k * m on in the covariance path. A covariance
// that is not positive definite is recorded like any other, and the caller has to deal with it.
bool SysHandler::archPath(std::vector<double>& residualPath, std::vector<double>& covariancePath) {
  residualPath.clear();
  covariancePath.clear();
  if (!prepareArchEvaluation()) return false;
  ArchWork& w = *archWork;
  const int32_t n = equationCount();
  const int32_t m = n * (n + 1) / 2;
  varspec::initPresample(*varianceSpec, w.varianceLags, w.residualLags, w.tarchLags, w.presampleCov);
  for (int32_t k = 0; k < observationCount(); ++k) {
    if (threadErrorPending()) return false;
    residualsAtStrided(w.residual.data, w.residual.stride, k);
    varspec::shiftLags(*varianceSpec, w.varianceLags, w.residualLags, w.residual, w.tarchLags);
    varspec::computeVariance(*varianceSpec, w.varianceLags, w.residualLags, w.tarchLags, w.fullCoefficients,
                                  systemObservations[static_cast<size_t>(k)]);
    const DblVector h = w.varianceLags.column(0);
    for (int32_t i = 0; i < n; ++i) residualPath.push_back(w.residual[i]);
    for (int32_t x = 0; x < m; ++x) covariancePath.push_back(h[x]);
  }
  return !threadErrorPending();
}

// Returns T * n values, observation after observation. Kind 3 multiplies e by the symmetric
// inverse root of the covariance, kind 2 works through the correlation, and other kinds solve with
// the Cholesky factor, whose results depend on the order of the equations.
bool SysHandler::archStandardizedResiduals(int32_t kind, std::vector<double>& out) {
  out.clear();
  if (!prepareArchViews()) return false;
  std::vector<double> residualPath;
  std::vector<double> covariancePath;
  if (!archPath(residualPath, covariancePath)) return false;
  const int32_t n = equationCount();
  const int32_t m = n * (n + 1) / 2;
  const int32_t T = observationCount();
  out.assign(static_cast<size_t>(T) * n, NA);
  std::vector<double> h(static_cast<size_t>(n) * n);
  std::vector<double> q;
  std::vector<double> l;
  std::vector<double> z;
  for (int32_t k = 0; k < T; ++k) {
    const double* e = &residualPath[static_cast<size_t>(k) * n];
    const double* packed = &covariancePath[static_cast<size_t>(k) * m];
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) h[static_cast<size_t>(i * n + j)] = packed[packedIndex(i, j, n)];
    bool ok = true;
    if (kind == 2 || kind == 3) {
      std::vector<double> target = h;
      std::vector<double> d(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) d[static_cast<size_t>(i)] = h[static_cast<size_t>(i * n + i)];
      if (kind == 2) {
        // The correlation's inverse square root, scaled back by the
        // variances to the power -1/4 on both sides.
        for (int32_t i = 0; i < n; ++i)
          for (int32_t j = 0; j < n; ++j)
            target[static_cast<size_t>(i * n + j)] /= std::sqrt(d[static_cast<size_t>(i)] * d[static_cast<size_t>(j)]);
      }
      ok = syslinear::symmetricPower(target, n, -0.5, q);
      // For one equation with variance 4 the correlation root is 1 and the factor is (4 * 4)^-0.25
      // = 0.5, so a residual of 3 becomes 1.5, just as when dividing by the standard deviation.
      if (ok && kind == 2)
        for (int32_t i = 0; i < n; ++i)
          for (int32_t j = 0; j < n; ++j)
            q[static_cast<size_t>(i * n + j)] *= std::pow(d[static_cast<size_t>(i)] * d[static_cast<size_t>(j)], -0.25);
      if (ok) {
        z.assign(static_cast<size_t>(n), 0.0);
        for (int32_t i = 0; i < n; ++i)
          for (int32_t j = 0; j < n; ++j) z[static_cast<size_t>(i)] += q[static_cast<size_t>(i * n + j)] * e[j];
      }
    } else {
      double logDet = 0.0;
      ok = factorPacked(packed, n, 1e-13, l, logDet);
      if (ok) forwardSolve(l, n, e, z);
    }
    // An observation whose covariance cannot be factored gives no output.
    if (!ok) continue;
    for (int32_t i = 0; i < n; ++i) out[static_cast<size_t>(k) * n + i] = z[static_cast<size_t>(i)];
  }
  return !threadErrorPending();
}

// Prepares the specification and work area for views without starting an estimation. The
// coefficients are left alone, so the views show the model at their present values.
bool SysHandler::prepareArchViews() {
  if (threadErrorPending() || varianceSpec == nullptr) return false;
  varspec::validate(*varianceSpec);
  if (systemSample != nullptr) varspec::setSample(*varianceSpec, *systemSample);
  allocateArchWork();
  return !threadErrorPending();
}

// Copies what the last evaluation left and computes nothing, so an evaluation has to come first.
// Without a work area it returns false with out empty.
bool SysHandler::archPresample(std::vector<double>& out) const {
  out.clear();
  if (threadErrorPending() || archWork == nullptr) return false;
  const int32_t m = equationCount() * (equationCount() + 1) / 2;
  out.assign(archWork->presampleCov.data, archWork->presampleCov.data + m);
  return true;
}

// Replaces the coefficient covariance by A^-1 G A^-1 / T, where A is the average information of
// the normal likelihood and G the average outer product of its scores. Both need just first
// derivatives of the residuals and covariances, which come from differences of whole paths.
bool SysHandler::robustStandardErrors(bool fast) {
  if (threadErrorPending()) return false;
  const int32_t K = parameterCount();
  const int32_t T = observationCount();
  const int32_t n = equationCount();
  const int32_t m = n * (n + 1) / 2;
  const int32_t meanCount = K - archWork->parameterCount;
  const double h0 = std::pow(kEpsilon, fast ? 1.0 / 3.0 : 0.25);
  const int32_t perturbations = fast ? 2 : 4;
  // The residual and covariance paths of every perturbed coefficient vector,
  // computed once before the walk.
  std::vector<std::vector<double>> residualPaths(static_cast<size_t>(K * perturbations));
  // These paths are the main memory cost. With 10 coefficients, 4 perturbations, 1000 observations
  // and 2 equations they take 40 * 1000 * (2 + 3) = 200,000 doubles.
  std::vector<std::vector<double>> covariancePaths(static_cast<size_t>(K * perturbations));
  std::vector<double> steps(static_cast<size_t>(K));
  for (int32_t i = 0; i < K; ++i) {
    const double b = coefficientValue(i);
    const double h = b != 0.0 ? std::fabs(b) * h0 : h0;
    steps[static_cast<size_t>(i)] = h;
    // The order is a contract with the derivative function below, which reads positions 0 and 1 as
    // the full steps and 2 and 3 as the half steps. The fast form stops after the first two.
    const double offsets[4] = {h, -h, h / 2.0, -h / 2.0};
    for (int32_t p = 0; p < perturbations; ++p) {
      setCoefficientValue(i, b + offsets[p]);
      const bool ok = archPath(residualPaths[static_cast<size_t>(i * perturbations + p)],
                               covariancePaths[static_cast<size_t>(i * perturbations + p)]);
      setCoefficientValue(i, b);
      if (!ok) return false;
    }
  }
  std::vector<double> baseResiduals;
  std::vector<double> baseCovariances;
  // Computed after the last perturbation has been undone, so it belongs to the estimates
  // themselves.
  if (!archPath(baseResiduals, baseCovariances)) return false;
  // The derivative of element x of a path at observation t by coefficient i.
  auto derivative = [&](const std::vector<std::vector<double>>& paths, int32_t i, size_t at) {
    const double h = steps[static_cast<size_t>(i)];
    const auto& plus = paths[static_cast<size_t>(i * perturbations)];
    const auto& minus = paths[static_cast<size_t>(i * perturbations + 1)];
    const double wide = (plus[at] - minus[at]) / (2.0 * h);
    if (fast) return wide;
    const auto& halfPlus = paths[static_cast<size_t>(i * perturbations + 2)];
    const auto& halfMinus = paths[static_cast<size_t>(i * perturbations + 3)];
    // The half steps lie h apart, hence the division by h and not 2h. The 4/3 and 1/3 weights are
    // the same extrapolation as in archScoreMatrix.
    return 4.0 / 3.0 * (halfPlus[at] - halfMinus[at]) / h - wide / 3.0;
  };
  std::vector<double> a(static_cast<size_t>(K) * K, 0.0);
  std::vector<double> g(static_cast<size_t>(K) * K, 0.0);
  std::vector<double> x(static_cast<size_t>(n) * K);
  std::vector<double> s(static_cast<size_t>(n) * n * K);
  std::vector<double> sigma(static_cast<size_t>(n) * n);
  std::vector<double> inverse;
  std::vector<double> score(static_cast<size_t>(K));
  std::vector<double> ix(static_cast<size_t>(n) * K);
  std::vector<double> xix(static_cast<size_t>(K) * K);
  std::vector<double> ks(static_cast<size_t>(n) * n * K);
  std::vector<double> sks(static_cast<size_t>(K) * K);
  int32_t counted = 0;
  ProgressClock clock;
  for (int32_t t = 0; t < T; ++t) {
    reportProgress(t + 1, T, clock, "Calculating Bollerslev-Wooldridge SE: ", "", true);
    if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak || threadErrorPending()) return false;
    for (int32_t i = 0; i < K; ++i) {
      for (int32_t r = 0; r < n; ++r) {
        // A fitted value moves opposite to its residual.
        x[static_cast<size_t>(r * K + i)] =
            i < meanCount ? -derivative(residualPaths, i, static_cast<size_t>(t) * n + r) : 0.0;
        // Covariance derivatives are taken for the mean coefficients as well, since these move the
        // residuals that drive the recursion. Each symmetric element appears twice in s, at (r, c)
        // and (c, r), which the factor 1/2 in the score and the information allows for.
        for (int32_t c = 0; c < n; ++c)
          s[static_cast<size_t>((r * n + c) * K + i)] =
              derivative(covariancePaths, i, static_cast<size_t>(t) * m + packedIndex(r, c, n));
      }
    }
    const double* e = &baseResiduals[static_cast<size_t>(t) * n];
    for (int32_t r = 0; r < n; ++r)
      for (int32_t c = 0; c < n; ++c)
        sigma[static_cast<size_t>(r * n + c)] = baseCovariances[static_cast<size_t>(t) * m + packedIndex(r, c, n)];
    double logDet = 0.0;
    // One singular covariance fails the whole calculation; an observation is not skipped.
    if (!syslinear::inverseAndLogDet(sigma, n, inverse, logDet)) return false;
    // S^-1 e and S^-1 (e e' - S) S^-1.
    std::vector<double> we(static_cast<size_t>(n), 0.0);
    for (int32_t r = 0; r < n; ++r)
      for (int32_t c = 0; c < n; ++c) we[static_cast<size_t>(r)] += inverse[static_cast<size_t>(r * n + c)] * e[c];
    std::vector<double> middle(static_cast<size_t>(n) * n);
    for (int32_t r = 0; r < n; ++r)
      for (int32_t c = 0; c < n; ++c)
        middle[static_cast<size_t>(r * n + c)] = we[static_cast<size_t>(r)] * we[static_cast<size_t>(c)] -
                                                 inverse[static_cast<size_t>(r * n + c)];
    // The score of the normal log density: the residual part x' S^-1 e plus half the covariance
    // derivative weighted by the middle matrix. That matrix is S^-1 e e' S^-1 - S^-1, so the
    // second part averages out when e e' matches S.
    for (int32_t i = 0; i < K; ++i) {
      double v = 0.0;
      for (int32_t r = 0; r < n; ++r) v += x[static_cast<size_t>(r * K + i)] * we[static_cast<size_t>(r)];
      for (int32_t q = 0; q < n * n; ++q) v += 0.5 * s[static_cast<size_t>(q * K + i)] * middle[static_cast<size_t>(q)];
      score[static_cast<size_t>(i)] = v;
    }
    // X' S^-1 X + 1/2 S' (S^-1 kron S^-1) S, x and s held row after row
    // (n x K and n^2 x K). The Kronecker product is formed by columns from
    // the inverse read by columns, which read row after row is the product
    // of the inverse as it is held.
    smallProduct(ix.data(), inverse.data(), x.data(), n, n, K);
    smallProductTransposedLeft(xix.data(), x.data(), ix.data(), K, n, K);
    const DblMatrix inverseView = DblMatrix::overData(inverse.data(), n, n, n);
    const DblMatrix kron = kroneckerProduct(inverseView, inverseView);
    if (threadErrorPending()) return false;
    smallProduct(ks.data(), kron.data, s.data(), n * n, n * n, K);
    smallProductTransposedLeft(sks.data(), s.data(), ks.data(), K, n * n, K);
    // Only the lower triangles are accumulated; the averaging loop after the walk mirrors them,
    // and the inversion and products need the full matrices.
    for (int32_t i = 0; i < K; ++i)
      for (int32_t j = 0; j <= i; ++j) {
        a[static_cast<size_t>(i * K + j)] +=
            xix[static_cast<size_t>(i * K + j)] + 0.5 * sks[static_cast<size_t>(i * K + j)];
        g[static_cast<size_t>(i * K + j)] += score[static_cast<size_t>(i)] * score[static_cast<size_t>(j)];
      }
    ++counted;
  }
  if (counted == 0) return false;
  for (int32_t i = 0; i < K; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      a[static_cast<size_t>(i * K + j)] /= counted;
      a[static_cast<size_t>(j * K + i)] = a[static_cast<size_t>(i * K + j)];
      g[static_cast<size_t>(i * K + j)] /= counted;
      g[static_cast<size_t>(j * K + i)] = g[static_cast<size_t>(i * K + j)];
    }
  std::vector<double> aInverse;
  const bool invertible = syslinear::generalInverse(a, K, aInverse);
  // A failed inverse leaves every element NA, as the engine's does.
  std::vector<double> c(static_cast<size_t>(K) * K, NA);
  if (invertible) {
    std::vector<double> ag(static_cast<size_t>(K) * K);
    smallProduct(ag.data(), aInverse.data(), g.data(), K, K, K);
    smallProduct(c.data(), ag.data(), aInverse.data(), K, K, K);
    // A and G are averages, so one more division by the count is needed. With one coefficient,
    // four observations and sums of 8 and 12, A = 2 and G = 3 give 3/4, then 0.1875, the same as
    // 12 / 8^2.
    for (double& v : c) v /= counted;
  }
  for (int32_t i = 0; i < K; ++i)
    for (int32_t j = 0; j <= i; ++j) *system.coefCovariance->elementAddress(j, i) = c[static_cast<size_t>(i * K + j)];
  // The handler's packed copy is rewritten along with the System's matrix so that the two agree.
  // This also happens when the inverse failed, and both then hold NA.
  coefCovariance.assign(static_cast<size_t>(K) * (K + 1) / 2, NA);
  const SymmMatrix packed = SymmMatrix::overData(coefCovariance.data(), K);
  for (int32_t i = 0; i < K; ++i)
    for (int32_t j = 0; j <= i; ++j) *packed.elementAddress(i, j) = c[static_cast<size_t>(i * K + j)];
  return invertible;
}

// runArchEngine is local to its namespace block, so this registration is what makes it reachable
// from outside; it has to be called before a system can be estimated through it.
void installArchEngine() { (void)installSystemEngine(2, runArchEngine); }

}  // namespace tamrix
