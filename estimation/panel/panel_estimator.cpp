/*
 * Estimates panel equations by least squares or two-stage least squares, directly for linear
 * equations and by Gauss-Newton steps for nonlinear ones, and fills one results record. A solve
 * gives coefficients, the coefficients give residuals, the residuals give group, component or
 * instrument weights, and the next solve uses those until the coefficients settle. Work records
 * tell the data set which effects to sweep and which weights to apply, so they are set up again
 * when means or weights change. Data, results, weights and instrument weighting are passed in by
 * reference. Failures travel as the thread's pending error, which the steps test before going on.
 */
#include "estimation/panel/panel_estimator.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "data/matrix/normal_equations.h"
#include "estimation/equation/equation.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/tscx/panel_work_record.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "objects/nv_matrix.h"
#include "objects/status_message.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Raised by scoresFrom when the instrument weighting came from residuals of the estimation and was
// not kept, so that it cannot be rebuilt from the instruments alone.
constexpr int32_t kInstrumentWeightsNotSaved = 1762;
// The constant per observation of a Gaussian log likelihood whose variance has been concentrated
// out; logLikelihood multiplies it by n and adds the log variance term.
constexpr double kOnePlusLogTwoPi = 2.8378770664093453;
// A grouped moment variance below this share of its observation-by-
// observation variance is rounding noise: the sums cancelled exactly.
constexpr double kVanishingMoment = 1e-20;

// Dense k x k row-major helpers over packed symmetric matrices; the
// matrices here are as small as the coefficient or instrument count.
std::vector<double> unpack(const TriangularMatrix& s) {
  const int32_t k = s.order();
  std::vector<double> out(size_t(k) * size_t(k));
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) out[size_t(i) * size_t(k) + size_t(j)] = *s.packedElementAt(i, j);
  return out;
}

// Averages each mirrored pair, because a product of three matrices can leave small rounding
// differences between (i, j) and (j, i). A pair of 2.0 and 2.2 is stored as 2.1.
void pack(const std::vector<double>& full, int32_t k, TriangularMatrix& out) {
  (void)out.resize(k, 0.0, false);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i)
      *out.packedElementAt(i, j) =
          0.5 * (full[size_t(i) * size_t(k) + size_t(j)] + full[size_t(j) * size_t(k) + size_t(i)]);
}

// c (r x m) = a (r x q) b (q x m), row-major: the column-major product of
// the same buffers taken in the other order.
std::vector<double> multiply(const std::vector<double>& a, const std::vector<double>& b, int32_t r, int32_t q,
                             int32_t m) {
  // Read by columns, the buffer of b is b' (m x q) and that of a is a' (q x r). Their product b'a'
  // = (ab)' by columns is ab by rows, which is why operands and sizes are passed in reverse.
  std::vector<double> c(size_t(r) * size_t(m), 0.0);
  multiplyDense(c.data(), b.data(), false, a.data(), false, m, q, r);
  return c;
}

// The row-major transpose of the row-major a (r x c).
std::vector<double> transpose(const std::vector<double>& a, int32_t r, int32_t c) {
  return denseTranspose(a, c, r);
}

// Reads one triangle only, with the column as the first argument of elementAddress, so the dense
// matrix has to be symmetric.
void copyDenseToPacked(const Matrix& dense, int32_t k, TriangularMatrix& out) {
  (void)out.resize(k, 0.0, false);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i) *out.packedElementAt(i, j) = *dense.elementAddress(j, i);
}

// Turns down NA and infinity as well as zero and negative values, so the logarithm of an accepted
// value is finite.
bool isPositive(double x) { return !isNA(x) && std::isfinite(x) && x > 0.0; }

void reportPositive(const char* detail) {
  threadErrorSetWithTexts(errorcode::kPositiveArgument, vstring(), vstring(detail));
}

// The log determinant of a packed symmetric matrix through its Cholesky
// factor; NA when it is not positive definite.
double logDeterminant(const TriangularMatrix& s) {
  const int32_t k = s.order();
  std::vector<double> a = unpack(s);
  if (!choleskyLower(a.data(), k)) return NA;
  double sum = 0.0;
  // The determinant is the squared product of the factor's diagonal. For diag(4, 9) the factor has
  // 2 and 3, and 2 log 2 + 2 log 3 = log 36. Summing logs keeps a large matrix from overflowing
  // the product.
  for (int32_t j = 0; j < k; ++j) sum += 2.0 * std::log(a[size_t(j) * size_t(k) + size_t(j)]);
  return sum;
}

bool randomEffectsChosen(const TsCxEqSettings& s) { return s.randomEffects != 0; }

int32_t pageRowsOf(const PanelEstData& data) { return data.dependent->panelIndex().pageRows(); }

}  // namespace

// The largest relative move of a coefficient, measured against the average of its old and new
// size: 1.0 to 1.1 gives 2 * 0.1 / 2.1 = 0.095. The floor of 0.1 keeps coefficients near zero from
// holding up convergence: 0 to 0.001 gives 0.02 and not 2. Elements beyond the shorter vector are
// not compared.
double weightChange(const Vector& previous, const Vector& current) {
  double change = 0.0;
  const int32_t k = std::min(previous.elementCount(), current.elementCount());
  for (int32_t i = 0; i < k; ++i) {
    const double a = previous.elements()[i];
    const double b = current.elements()[i];
    change = std::max(change, 2.0 * std::fabs(b - a) / std::max(std::fabs(a) + std::fabs(b), 0.1));
  }
  return change;
}

// Results.

PanelEstimationResults::PanelEstimationResults() : coefficients(1, true, true), effects(1, true, true), effectsAux(1, true, true) {
  reset();
}

// Statistics start as NA, so one that an estimator does not compute reads as missing and not as
// zero. Coefficients, covariances and effects are left as they are; allocateResults sizes them.
void PanelEstimationResults::reset() {
  iterated = coefIterations = weightIterations = estimated = converged = 0;
  convergenceText.clear();
  paramCount = obsCount = 0;
  std::fill(std::begin(statistics), std::end(statistics), NA);
  instrumentRank = 0;
}

// The parameter count includes the fixed effects, so an SSR of 40 with 30 observations and 10
// parameters gives 40 / 20 = 2. With no degrees of freedom left the answer is NA, which carries on
// into the standard error and the adjusted R-squared.
double PanelEstimationResults::residualVariance() const {
  const double ssr = statistics[panelstat::kSsr];
  if (isNA(ssr) || obsCount - paramCount <= 0) return NA;
  return ssr / double(obsCount - paramCount);
}

double PanelEstimationResults::regressionStandardError() const {
  const double s2 = residualVariance();
  return isNA(s2) || s2 < 0.0 ? NA : std::sqrt(s2);
}

double PanelEstimationResults::dependentVariance() const {
  const double d = statistics[panelstat::kDependentDeviations];
  if (isNA(d) || obsCount < 2) return NA;
  return d / double(obsCount - 1);
}

double PanelEstimationResults::dependentStandardDeviation() const {
  const double v = dependentVariance();
  return isNA(v) || v < 0.0 ? NA : std::sqrt(v);
}

// The total sum of squares is taken without sweeping the fixed effects, so what they explain
// counts towards the fit. It is NA for a differenced equation, which therefore has no R-squared.
double PanelEstimationResults::rSquared() const {
  const double tss = statistics[panelstat::kTotalSumOfSquares];
  const double ssr = statistics[panelstat::kSsr];
  if (isNA(tss) || tss < 0.0 || isNA(ssr) || !(ssr > 0.0)) return NA;
  return (tss - ssr) / tss;
}

// One minus the ratio of two variances that are each corrected for degrees of freedom: v = 4 and
// s2 = 1 give 0.75.
double PanelEstimationResults::adjustedRSquared() const {
  const double tss = statistics[panelstat::kTotalSumOfSquares];
  if (isNA(tss) || obsCount < 2) return NA;
  const double v = tss / double(obsCount - 1);
  const double s2 = residualVariance();
  if (v < 0.0 || isNA(s2) || !(s2 > 0.0)) return NA;
  return (v - s2) / v;
}

// Stated per observation: a log likelihood of -107.2 with 4 parameters and 100 observations gives
// (8 + 214.4) / 100 = 2.224.
double PanelEstimationResults::akaikeCriterion() const {
  const double logL = statistics[panelstat::kLogLikelihood];
  if (isNA(logL) || obsCount <= 0) return NA;
  return (2.0 * paramCount - 2.0 * logL) / double(obsCount);
}

// Residual holder.

PanelLsResids::PanelLsResids(const PanelIndex& index, const TsCxEqSettings& settings)
    : values(1, index.pageRows(), true) {
  // The vector is made over values, and later writes to values have to show through it: callers
  // copy new residuals in and then call updateGroupMeans. The means are only allocated here and
  // mean nothing until that call.
  residuals = std::make_unique<PanelEstVector>(values, index);
  residuals->prepare(settings.differencingKind());
  residuals->allocateGroupMeans(settings.fixedEffects | settings.randomEffects | 1);
}

PanelLsResids::~PanelLsResids() = default;

// Estimator base.

PanelEstimatorBase::PanelEstimatorBase(PanelEstData& data, const TsCxEqSettings& settings,
                                       PanelEstimationResults& results, PanelGlsWeights& weights,
                                       TriangularMatrix& instrumentWeights, bool allocate)
    : data_(data), settings_(settings), results_(results), weights_(weights), w_(instrumentWeights) {
  const PanelIndex& index = data.dependent->panelIndex();
  const int32_t sections = index.groupCount(1);
  const int32_t periods = index.groupCount(2);
  k_ = data.regressors->expandedCount();
  const auto count = [&](int32_t bits) {
    return ((bits & tscx::kCrossSectionBit) != 0 ? sections : 0) + ((bits & tscx::kPeriodBit) != 0 ? periods : 0);
  };
  nfixed_ = count(settings.fixedEffects);
  nrandom_ = count(settings.randomEffects);
  // Parameters net of one lost degree of freedom for each fixed dimension, as its effects are
  // measured around a common level. With 3 regressors, 10 sections and 5 periods, both fixed, this
  // is 3 + 15 - 2 = 16, while nfixed_ stays 15 because each effect is still reported.
  kPrime_ = k_ + nfixed_ - ((settings.fixedEffects & tscx::kCrossSectionBit) != 0 ? 1 : 0) -
            ((settings.fixedEffects & tscx::kPeriodBit) != 0 ? 1 : 0);
  ktotal_ = k_ + nfixed_ + nrandom_;
  // A transformed dependent variable loses one observation in each cross-section: 10 sections of 8
  // observations leave 70. This becomes obsCount, the divisor of the variances and criteria.
  n_ = index.observationCount() - (data.dependent->transformed != 0 ? sections : 0);
  if (hasInstruments()) {
    const int32_t kz = data.instruments->expandedCount();
    // Without allocate the caller's results, weights and instrument weighting stay as an earlier
    // estimation left them, so that methods such as computeGradients can work from them. The cross
    // matrix is sized in both cases, as it is working space for the solves.
    if (allocate) (void)w_.resize(kz, 0.0, false);
    (void)instrumentCross_.resizeFill(k_, kz, 0.0, false);
  }
  if (allocate) allocateResults();
}

PanelEstimatorBase::~PanelEstimatorBase() = default;

bool PanelEstimatorBase::hasInstruments() const { return data_.instruments != nullptr; }

// The effects have one place for each fixed and each random group, in the order in which
// collectEffects fills them. The weights come before the coefficient arrays, so missing saved
// weights end the set-up early.
void PanelEstimatorBase::allocateResults() {
  if (threadErrorPending()) return;
  if (nfixed_ + nrandom_ > 0) {
    (void)results_.effects.resizeFill(1, nfixed_ + nrandom_, 0.0, false);
    (void)results_.effectsAux.resizeFill(1, nfixed_ + nrandom_, 0.0, false);
  }
  prepareWeights();
  if (threadErrorPending()) return;
  (void)results_.coefficients.resizeFill(1, k_, 0.0, false);
  (void)results_.covariance.resize(k_, 0.0, false);
  (void)results_.crossProductInverse.resize(k_, 0.0, false);
  results_.obsCount = n_;
  results_.paramCount = kPrime_;
}

// Freshly estimated weights start from a released and initialised record, so nothing of an earlier
// run is left in them. Pre-specified weights are kept untouched, and an empty record is then an
// error. The last argument of allocate says whether the panel is balanced: 10 sections by 5
// periods need exactly 50 observations.
void PanelEstimatorBase::prepareWeights() {
  if (threadErrorPending()) return;
  const PanelIndex& index = data_.dependent->panelIndex();
  data_.allocateGroupMeans(settings_.fixedEffects | settings_.randomEffects | 1);
  if (settings_.usePreSpecified == 0) {
    weights_.release();
    weights_.init();
    if (settings_.glsVariant != 0)
      weights_.allocate(settings_.glsVariant, index.groupCount(1), index.groupCount(2),
                        index.groupCount(1) * index.groupCount(2) == index.observationCount());
  } else if (weights_.state == glsstate::kEmpty) {
    threadErrorSet(errorcode::kGlsWeightsNotSaved);
  }
}

// The records live across iterations, so they are reset before the effects and then the weights
// are put in. With weights false, or with an empty weight record, the solve that follows is
// unweighted.
void PanelEstimatorBase::setUpRecords(PanelWorkRecord& ry, PanelWorkRecord& rx, PanelWorkRecord& rz,
                                      bool weights) const {
  ry.reset();
  rx.reset();
  rz.reset();
  ry.setUpFixedEffects(settings_, data_.dependent->means, true);
  rx.setUpFixedEffects(settings_, data_.regressors->means, true);
  if (hasInstruments()) rz.setUpFixedEffects(settings_, data_.instruments->means, true);
  if (!weights || weights_.state == glsstate::kEmpty) return;
  ry.setUpGlsWeights(settings_, data_.dependent->means, weights_);
  rx.setUpGlsWeights(settings_, data_.regressors->means, weights_);
  if (hasInstruments()) rz.setUpGlsWeights(settings_, data_.instruments->means, weights_);
}

// Overwrites the coefficients, so a caller that measures their change has to copy the old ones
// first. The inverse is stored without a variance scale; computeCovariance applies that later. For
// two-stage problems instrumentCross_ is refreshed as well, and w_ has to be ready.
bool PanelEstimatorBase::solve(PanelWorkRecord& ry, PanelWorkRecord& rx, PanelWorkRecord& rz, bool dropCollinear,
                               std::vector<int32_t>* keepList) {
  if (threadErrorPending()) return false;
  Matrix inverse(k_, k_, true);
  if (hasInstruments()) {
    (void)data_.solveTwoStage(results_.coefficients, inverse, instrumentCross_, w_, ry, rx, rz, dropCollinear,
                              keepList);
  } else {
    (void)data_.solveLeastSquares(results_.coefficients, inverse, ry, rx, dropCollinear, keepList);
  }
  if (threadErrorPending()) return false;
  copyDenseToPacked(inverse, k_, results_.crossProductInverse);
  return true;
}

// Solves once, then alternates between weights and solves until the coefficients settle or the
// limit is reached. The data means, and with instruments the first weighting in w_, must be ready
// before the call. False means an error, a break or no convergence, so the caller tests the
// pending error to tell them apart.
bool PanelEstimatorBase::iterateWeights(bool dropCollinear, std::vector<int32_t>* keepList) {
  if (threadErrorPending()) return false;
  results_.coefficients.fill(0.0);
  results_.crossProductInverse.fill(0.0);
  results_.weightIterations = 0;
  PanelWorkRecord ry;
  PanelWorkRecord rx;
  PanelWorkRecord rz;
  setUpRecords(ry, rx, rz, false);
  if (pumpMessagesAndCheckBreak() != 0) return false;
  // With kept weights from an earlier estimation the first solve is
  // already the weighted one.
  const bool preSpecified = settings_.usePreSpecified != 0 && weights_.state != glsstate::kEmpty;
  if (preSpecified && settings_.glsVariant != 0) setUpRecords(ry, rx, rz, true);
  if (!solve(ry, rx, rz, dropCollinear, keepList)) return false;
  const int32_t gls = settings_.glsVariant;
  const int32_t gmm = settings_.gmmWeighting;
  // Codes 0 and 8 build the weighting from the instruments without using residuals, so they give
  // no reason of their own for another solve.
  const bool residualGmm = hasInstruments() && gmm != 0 && gmm != 8 && gmm != 9;
  const bool loops = (gls >= 1 && gls <= 4) || randomEffectsChosen(settings_) || residualGmm;
  if (!loops) return true;
  // With a limit of 1 this is a two-step estimate: one solve, weights from its residuals, and one
  // more solve.
  const int32_t limit = tscxsettings::iteratesWeights(settings_) ? estimationGlobals().maxIterations : 1;
  PanelLsResids holder(data_.dependent->panelIndex(), settings_);
  Vector previous(k_, true, true);
  bool converged = false;
  while (!converged && results_.weightIterations < limit) {
    if (pumpMessagesAndCheckBreak() != 0 || threadErrorPending()) return false;
    if (settings_.glsVariant != 0 && weights_.state == glsstate::kEmpty) break;
    std::copy_n(results_.coefficients.elements(), k_, previous.elements());
    // The order in the loop matters: the residuals need the last coefficients, their means need
    // the new residuals, the weights need those means, and the records need the finished weights.
    // Changing it would weight a solve with values from the pass before.
    computeResiduals(*holder.residuals, results_.coefficients);
    holder.residuals->updateGroupMeans(settings_);
    if (settings_.usePreSpecified == 0 && settings_.glsVariant != 0) estimateWeights(*holder.residuals);
    if (threadErrorPending()) return false;
    setUpRecords(ry, rx, rz, settings_.glsVariant != 0);
    // The weighting follows the weighted instruments (and the auxiliary
    // regressions of the component estimators have replaced it).
    if (hasInstruments() && (residualGmm || settings_.glsVariant != 0) && gmm != 9)
      (void)instrumentWeighting(gmm, w_, settings_, *holder.residuals);
    if (!solve(ry, rx, rz, dropCollinear, keepList)) return false;
    ++results_.weightIterations;
    if (limit > 1) showStatusMessage(vstring((" Weight iteration " + std::to_string(results_.weightIterations)).c_str()));
    // Compares with the copy taken at the top of this pass, since solve has replaced the
    // coefficients by now.
    converged = weightChange(previous, results_.coefficients) < estimationGlobals().convergence;
  }
  return converged;
}

// The fit of the coefficients passed in is added to the dependent variable, so negated ones give y
// - Xb. The records are empty, which leaves the effects and weights in the residuals for later
// steps to sweep. The values are written straight into the vector's matrix, so its group means are
// stale until the caller updates them.
void PanelEstimatorBase::computeResiduals(PanelEstVector& residuals, const Vector& coefficients) {
  if (threadErrorPending()) return;
  std::vector<double> negated(static_cast<size_t>(k_), 0.0);
  for (int32_t i = 0; i < k_; ++i) negated[size_t(i)] = -coefficients.elements()[i];
  PanelWorkRecord rx;
  PanelWorkRecord ry;
  Vector out(pageRowsOf(data_), true, true);
  data_.regressors->fittedByObservation(negated, *data_.dependent, out, rx, ry);
  if (threadErrorPending()) return;
  const Matrix& target = residuals.values();
  std::copy_n(out.elements(), size_t(pageRowsOf(data_)), target.elements());
}

// GLS weights.

void PanelEstimatorBase::estimateWeights(PanelEstVector& e) {
  if (threadErrorPending()) return;
  // The effects kind is tested first: kinds 2, 4, 7 and 8 use the one-way components, random
  // effects in both dimensions the two-way ones, and what remains with variants 1 to 4 uses plain
  // group weights.
  const int32_t kind = settings_.effectsKind;
  if (kind == 2 || kind == 4 || kind == 7 || kind == 8) {
    estimateComponentsOneWay(e);
  } else if (settings_.randomEffects == 3) {
    estimateComponentsTwoWay(e);
  } else if (settings_.glsVariant >= 1 && settings_.glsVariant <= 4) {
    estimateGroupWeights(e);
  }
  // A failed computation may have filled the weights in part, so they are marked empty, and later
  // steps that test the state will not apply them.
  if (threadErrorPending()) weights_.state = glsstate::kEmpty;
}

// A caller whose residuals have their fixed effects removed already passes its own sweep settings,
// so that they are not removed a second time. The variant and the pair count rule still come from
// settings_.
void PanelEstimatorBase::estimateGroupWeights(PanelEstVector& e, const TsCxEqSettings* sweep) {
  if (threadErrorPending()) return;
  PanelWorkRecord record;
  record.setUpFixedEffects(sweep != nullptr ? *sweep : settings_, e.means, false);
  const int32_t variant = settings_.glsVariant;
  // Variants 1 and 2 group by cross-section, 3 and 4 by period. The odd ones need one variance for
  // each group, the even ones the full covariance between groups.
  const int32_t dimension = variant <= 2 ? 1 : 2;
  weights_.dimension = int16_t(dimension);
  if (variant == 2 || variant == 4) {
    if (weights_.groupCovariance == nullptr) {
      threadErrorSet(errorcode::kInternal);
      return;
    }
    groupSystemCovariance(*weights_.groupCovariance, dimension, e, record, settings_.maxPairCount != 0);
    if (!threadErrorPending()) weights_.state = glsstate::kFilled;
    return;
  }
  if (weights_.groupVariances == nullptr || weights_.groupWeights == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  Vector& variances = *weights_.groupVariances;
  groupVariances(variances, dimension, e, record);
  if (threadErrorPending()) return;
  const PanelIndex& index = e.panelIndex();
  double total = 0.0;
  for (int32_t g = 0; g < index.groupCount(dimension); ++g) {
    const int32_t ng = index.groupRun(dimension, g, nullptr, nullptr, nullptr);
    total += variances.elements()[g] * ng;
  }
  // The pooled variance is the group variances averaged by group size. It keeps the weights near
  // one: two groups of 10 with variances 1 and 4 pool to 2.5 and get the weights sqrt(2.5) = 1.58
  // and sqrt(0.625) = 0.79, so the noisier group counts for less.
  const double s2 = total / double(index.observationCount());
  for (int32_t g = 0; g < index.groupCount(dimension) && !threadErrorPending(); ++g) {
    const double v = variances.elements()[g];
    // An NA variance would leave the weight unset and the estimate going
    // on with garbage; it stops the estimation like a non-positive one.
    if (!isPositive(v)) {
      reportPositive("in computation of group weight (variance)");
      return;
    }
    weights_.groupWeights->elements()[g] = std::sqrt(s2 / v);
  }
  weights_.state = glsstate::kFilled;
}

// Each element is a sum of residual products over the other dimension, divided by a count of
// observations. The counts are kept apart because an unbalanced panel can have a different one for
// each pair.
void PanelEstimatorBase::groupSystemCovariance(TriangularMatrix& sigma, int32_t dimension, PanelEstVector& e,
                                               PanelWorkRecord& record, bool maxPairCount) {
  if (threadErrorPending()) return;
  const PanelIndex& index = e.panelIndex();
  const int32_t other = dimension == 1 ? 2 : 1;
  const int32_t f = index.groupCount(dimension);
  (void)sigma.resize(f, 0.0, false);
  e.groupCovariance(other, sigma, record);
  if (threadErrorPending()) return;
  // The size in bytes of the packed 4-byte counts, worked out in 64 bits. 32767 groups just fit
  // below INT32_MAX, and 32768 are refused before the vector is made.
  const int64_t bytes = 2LL * f * (int64_t(f) + 1);
  if (bytes > INT32_MAX) {
    threadErrorSet(kMatrixDimensionsTooLarge);
    return;
  }
  std::vector<int32_t> counts(size_t(f) * size_t(f + 1) / 2, 0);
  // The place of a pair in a lower triangle packed by columns, in either order of its arguments.
  // With f = 3 the pairs (0,0), (1,0), (2,0), (1,1), (2,1), (2,2) get the places 0 to 5.
  const auto at = [f](int32_t i, int32_t j) {
    if (i < j) std::swap(i, j);
    return size_t(j) * size_t(f) - size_t(j) * size_t(j - 1) / 2 + size_t(i - j);
  };
  for (int32_t g = 0; g < index.groupCount(other); ++g) {
    const int32_t* members = nullptr;
    const int32_t n = index.groupRun(other, g, nullptr, &members, nullptr);
    // Counts the pairs that occur together, each group with itself included. A period that holds
    // only sections 0 and 2 raises (0,0), (2,0) and (2,2).
    for (int32_t a = 0; a < n; ++a)
      for (int32_t b = a; b < n; ++b) ++counts[at(members[a], members[b])];
  }
  bool failed = false;
  for (int32_t j = 0; j < f; ++j)
    for (int32_t i = j; i < f; ++i) {
      int32_t& c = counts[at(i, j)];
      // Under this setting a pair is divided by the larger of its two groups' own counts. Sections
      // seen 10 and 8 times but only 6 times together use 10. The diagonal keeps its own count.
      if (maxPairCount && i != j) c = std::max(counts[at(i, i)], counts[at(j, j)]);
      // Two groups that never occur together would mean a division by zero, so one such pair stops
      // the whole computation.
      if (c == 0) failed = true;
    }
  if (failed) {
    reportPositive("in computation of group system weights");
    return;
  }
  for (int32_t j = 0; j < f; ++j)
    for (int32_t i = j; i < f; ++i) *sigma.packedElementAt(i, j) /= double(counts[at(i, j)]);
}

// A group's sum of squares over its number of observations, with no correction for degrees of
// freedom: 12 over 4 observations gives 3. A group without observations gets NA, which isPositive
// turns down in the callers.
void PanelEstimatorBase::groupVariances(Vector& out, int32_t dimension, PanelEstVector& e, PanelWorkRecord& record) {
  if (threadErrorPending()) return;
  const PanelIndex& index = e.panelIndex();
  const int32_t groups = index.groupCount(dimension);
  (void)out.resizeFill(1, groups, 0.0, false);
  // The sums are laid out by the members of the other dimension's groups.
  e.groupSumsOfSquares(dimension == 1 ? 2 : 1, out, record);
  if (threadErrorPending()) return;
  for (int32_t g = 0; g < groups; ++g) {
    const int32_t ng = index.groupRun(dimension, g, nullptr, nullptr, nullptr);
    out.elements()[g] = ng > 0 ? out.elements()[g] / double(ng) : NA;
  }
}

// Statistics.

void PanelEstimatorBase::computeSummaryStatistics(const TsCxEqSettings& settings, const Vector& b, PanelEstVector& e,
                                                  PanelEstVector& y, const TriangularMatrix& v0,
                                                  PanelEstimationResults& results, bool weighted,
                                                  const std::vector<int32_t>* keepList) {
  (void)v0;
  if (threadErrorPending()) return;
  // Regressors dropped as collinear are no parameters: with 5 columns and 3 kept the count falls
  // by 2. It has to happen before the J statistic below, which reads the residual variance. It
  // also changes the results record, so this is to run once for each estimation.
  if (keepList != nullptr) results.paramCount -= k_ - int32_t(keepList->size());
  double* stats = results.statistics;
  const bool withWeights = weighted && settings.glsVariant != 0 && weights_.state != glsstate::kEmpty;
  const PanelGlsWeights* w = withWeights ? &weights_ : nullptr;
  TriangularMatrix one(1);
  // The SSR is that of the transformed equation: fixed effects are swept, and weights are applied
  // when they exist and are wanted. It is not centred, so a non-zero residual mean counts as
  // error.
  e.adjustedSumOfSquares(settings, w, true, withWeights, false, nullptr, one);
  if (threadErrorPending()) return;
  stats[panelstat::kSsr] = *one.packedElementAt(0, 0);
  if (!hasInstruments()) {
    stats[panelstat::kSecondStageSsr] = stats[panelstat::kSsr];
  } else if (settings.gmmWeighting == 0) {
    // The second stage: u = y - Z (W Z'X b), untransformed and unweighted.
    const int32_t kz = data_.instruments->expandedCount();
    // Uses the Z'X and W of the last solve, so this has to run before either is rebuilt. c gets
    // the negated first-stage fit, because the fitted values are added to the dependent variable.
    std::vector<double> zxb(size_t(kz), 0.0);
    for (int32_t i = 0; i < kz; ++i)
      for (int32_t p = 0; p < k_; ++p) zxb[size_t(i)] += *instrumentCross_.elementAddress(p, i) * b.elements()[p];
    std::vector<double> c(size_t(kz), 0.0);
    for (int32_t i = 0; i < kz; ++i)
      for (int32_t j = 0; j < kz; ++j) c[size_t(i)] -= *w_.packedElementAt(i, j) * zxb[size_t(j)];
    PanelWorkRecord rz;
    PanelWorkRecord ry;
    Vector out(pageRowsOf(data_), true, true);
    data_.instruments->fittedByObservation(c, *data_.dependent, out, rz, ry);
    PanelLsResids u(e.panelIndex(), settings);
    std::copy_n(out.elements(), size_t(pageRowsOf(data_)), u.values.elements());
    u.residuals->updateGroupMeans(settings);
    u.residuals->adjustedSumOfSquares(settings, w, true, withWeights, false, nullptr, one);
    if (threadErrorPending()) return;
    stats[panelstat::kSecondStageSsr] = *one.packedElementAt(0, 0);
  }
  if (!hasInstruments() && weighted)
    stats[panelstat::kLogLikelihood] = logLikelihood(settings, e, stats[panelstat::kSsr], results.obsCount);
  if (hasInstruments() && weighted) stats[panelstat::kJStatistic] = instrumentJStatistic(settings, e, results.residualVariance());
  if (threadErrorPending()) return;
  // The sums of squares, likelihood and J above hold for a differenced equation too. Only the
  // statistics of the dependent variable take another path.
  if (settings.differencingKind() != 0) {
    differencedDependentStatistics(y, results);
    return;
  }
  Vector mean(1, true, true);
  // Fixed effects are not swept here, so the deviations contain the variation between groups. They
  // serve as the total sum of squares unless the weighted branch below replaces it.
  y.adjustedSumOfSquares(settings, w, false, withWeights, true, &mean, one);
  if (threadErrorPending()) return;
  stats[panelstat::kDependentMean] = mean.elements()[0];
  stats[panelstat::kDependentDeviations] = *one.packedElementAt(0, 0);
  stats[panelstat::kTotalSumOfSquares] = stats[panelstat::kDependentDeviations];
  const bool gls = settings.glsVariant >= 1 && settings.glsVariant <= 4;
  if (weighted && withWeights && (gls || randomEffectsChosen(settings))) {
    // The weighted mean is the coefficient of the weighted constant.
    const PanelIndex& index = y.panelIndex();
    Matrix onesValues(1, index.pageRows(), true);
    onesValues.fill(1.0);
    PanelEstVector ones(onesValues, index);
    ones.prepare(settings.differencingKind());
    ones.allocateGroupMeans(settings.fixedEffects | settings.randomEffects | 1);
    ones.updateGroupMeans(settings);
    PanelWorkRecord rc;
    PanelWorkRecord ry;
    rc.setUpGlsWeights(settings, ones.means, weights_);
    ry.setUpGlsWeights(settings, y.means, weights_);
    TriangularMatrix cc(1);
    ones.crossProduct(cc, rc);
    Matrix cy(1, 1, true);
    ones.crossProductWith(y, cy, rc, ry);
    if (threadErrorPending()) return;
    const double ccv = *cc.packedElementAt(0, 0);
    const double cyv = cy.elements()[0];
    // The least squares coefficient of weighted y on the weighted constant. With weights 2 and 1
    // on the values 3 and 6, the constant becomes 2 and 1 and y becomes 6 and 6, so m = (12 + 6) /
    // (4 + 1) = 3.6.
    const double m = !isNA(ccv) && !isNA(cyv) && ccv > 0.0 ? cyv / ccv : NA;
    stats[panelstat::kDependentMean] = m;
    if (!isNA(m)) {
      Matrix centred(1, index.pageRows(), true);
      const Matrix& yv = y.values();
      // The mean comes off the raw values and the weights are applied afterwards. A weighted
      // constant differs from group to group, so subtracting one number from the weighted values
      // would not give the same sum.
      for (int32_t r = 0; r < index.pageRows(); ++r) centred.elements()[r] = yv.elements()[r] - m;
      PanelEstVector yc(centred, index);
      yc.prepare(settings.differencingKind());
      yc.allocateGroupMeans(settings.fixedEffects | settings.randomEffects | 1);
      yc.updateGroupMeans(settings);
      yc.adjustedSumOfSquares(settings, &weights_, false, true, false, nullptr, one);
      if (threadErrorPending()) return;
      stats[panelstat::kTotalSumOfSquares] = *one.packedElementAt(0, 0);
    } else {
      stats[panelstat::kTotalSumOfSquares] = NA;
    }
  }
  stats[panelstat::kUnused] = NA;
  stats[panelstat::kDurbinWatson] = durbinWatson(settings, e, weighted && withWeights);
}

// Takes the mean and deviations over the transformed values themselves and sets the total sum of
// squares and Durbin-Watson to NA, so R-squared is NA as well.
void PanelEstimatorBase::differencedDependentStatistics(const PanelEstVector& y, PanelEstimationResults& results) const {
  double* stats = results.statistics;
  stats[panelstat::kTotalSumOfSquares] = NA;
  stats[panelstat::kUnused] = NA;
  stats[panelstat::kDurbinWatson] = NA;
  // Each cross-section gives its own nj - 1 transformed values, the places
  // after its first sample observation; a period layout would put empty
  // places in their stead when sections start at different periods.
  const PanelIndex& index = y.panelIndex();
  PanelScratch scratch;
  const PanelBlock work = scratch.take(std::max(index.groupCount(2), 1) + 1, y.expandedCount());
  std::vector<double> values;
  values.reserve(size_t(index.observationCount()));
  for (int32_t i = 0; i < index.groupCount(1); ++i) {
    const int32_t nj = index.sectionRun(i, nullptr, nullptr, nullptr);
    // A section with a single observation has no transformed value. One with 5 gives 4, the places
    // 1 to 4 of its block.
    if (nj < 2) continue;
    (void)y.buildCrossSectionBlock(work, i);
    if (threadErrorPending()) return;
    const double* column = work.column(0);
    for (int32_t k = 1; k < nj; ++k) values.push_back(column[k]);
  }
  // With no values, the mean and deviations keep what they had, which is NA after a reset.
  if (values.empty()) return;
  double sum = 0.0;
  for (const double v : values) sum += v;
  const double mean = sum / double(values.size());
  double deviations = 0.0;
  for (const double v : values) deviations += (v - mean) * (v - mean);
  stats[panelstat::kDependentMean] = mean;
  stats[panelstat::kDependentDeviations] = deviations;
}

// Each variant supplies s, the sum of the log variances or log determinants over the observations
// or groups, and the last line adds the shared constant. NA comes back for variants without a
// case, for a variance that is not positive and for a covariance that is not positive definite.
double PanelEstimatorBase::logLikelihood(const TsCxEqSettings& settings, PanelEstVector& e, double ssr, int32_t n) {
  if (threadErrorPending()) return NA;
  // Weights from a single step do not maximise the likelihood together with the coefficients, so a
  // value is given only for iterated weights.
  if (settings.glsVariant != 0 && !tscxsettings::iteratesWeights(settings)) return NA;
  double s = NA;
  switch (settings.glsVariant) {
    case 0:
      // For n = 100 and ssr = 50 this is 100 log 0.5 = -69.3, and the result is -0.5 * (283.8 -
      // 69.3) = -107.2.
      s = isPositive(ssr) && n > 0 ? n * std::log(ssr / n) : NA;
      break;
    case 1:
    case 3: {
      const int32_t dimension = settings.glsVariant == 1 ? 1 : 2;
      PanelWorkRecord record;
      record.setUpFixedEffects(settings, e.means, false);
      Vector variances(1, true, true);
      groupVariances(variances, dimension, e, record);
      if (threadErrorPending()) return NA;
      const PanelIndex& index = e.panelIndex();
      s = 0.0;
      for (int32_t g = 0; g < index.groupCount(dimension); ++g) {
        const double v = variances.elements()[g];
        if (!isPositive(v)) return NA;
        s += index.groupRun(dimension, g, nullptr, nullptr, nullptr) * std::log(v);
      }
      break;
    }
    case 2:
    case 4: {
      const int32_t dimension = settings.glsVariant == 2 ? 1 : 2;
      const int32_t other = dimension == 1 ? 2 : 1;
      PanelWorkRecord record;
      record.setUpFixedEffects(settings, e.means, false);
      TriangularMatrix sigma(1);
      groupSystemCovariance(sigma, dimension, e, record, settings.maxPairCount != 0);
      if (threadErrorPending()) return NA;
      const double d = logDeterminant(sigma);
      if (isNA(d)) return NA;
      const PanelIndex& index = e.panelIndex();
      const int32_t groups = index.groupCount(other);
      // When each group is taken as complete, they all share one determinant, so one factorisation
      // serves them all. Otherwise each group needs the determinant of the members it has.
      if (settings.unbalancedSur == 0 || settings.balanced != 0) {
        s = groups * d;
        break;
      }
      // covarianceSubset works on a weight record, so sigma goes into a temporary one. Writing it
      // to weights_ would replace the covariance the estimate was made with.
      PanelGlsWeights copy;
      copy.init();
      copy.groupCovariance = std::make_unique<TriangularMatrix>(sigma.order());
      std::copy_n(sigma.elements(), sigma.elementCount(), copy.groupCovariance->elements());
      s = 0.0;
      for (int32_t g = 0; g < groups; ++g) {
        const int32_t* members = nullptr;
        const int32_t count = index.groupRun(other, g, nullptr, &members, nullptr);
        if (count == sigma.order()) {
          s += d;
          continue;
        }
        // Marks the members this group has; the subset keeps their rows and columns of sigma. With
        // members 0 and 2 of three, the determinant is that of a 2 x 2 matrix.
        std::vector<uint8_t> present(size_t(sigma.order()), 0);
        for (int32_t m = 0; m < count; ++m) present[size_t(members[m])] = 1;
        TriangularMatrix subset(1);
        if (!copy.covarianceSubset(subset, present)) return NA;
        const double ds = logDeterminant(subset);
        if (isNA(ds)) return NA;
        s += ds;
      }
      break;
    }
    default: return NA;
  }
  if (isNA(s)) return NA;
  return -0.5 * (n * kOnePlusLogTwoPi + s);
}

// Works on the residuals with effects swept and, when asked, weights applied. The squares run over
// all observations of the sections, the differences only over neighbours in time.
double PanelEstimatorBase::durbinWatson(const TsCxEqSettings& settings, PanelEstVector& e, bool weighted) {
  if (threadErrorPending()) return NA;
  PanelWorkRecord record;
  record.setUpFixedEffects(settings, e.means, false);
  if (weighted && weights_.state != glsstate::kEmpty) record.setUpGlsWeights(settings, e.means, weights_);
  const PanelIndex& index = e.panelIndex();
  Matrix adjusted(1, index.pageRows(), true);
  e.writeAdjusted(adjusted, record);
  if (threadErrorPending()) return NA;
  double s = 0.0;
  double d = 0.0;
  int32_t pairs = 1;
  int32_t walked = 0;
  // Pairs are formed inside a cross-section only: two sections whose time
  // indexes happen to run on are not neighbours.
  for (int32_t i = 0; i < index.groupCount(1); ++i) {
    const int32_t* rows = nullptr;
    const int32_t* times = nullptr;
    const int32_t n = index.sectionRun(i, &rows, nullptr, &times);
    for (int32_t k = 0; k < n; ++k) {
      const double v = adjusted.elements()[rows[k]];
      s += v * v;
      ++walked;
      // A gap in time breaks the chain: times 3, 4, 6 give one difference, 4 against 3, and none
      // for 6.
      if (k > 0 && times[k] == times[k - 1] + 1) {
        const double step = v - adjusted.elements()[rows[k - 1]];
        d += step * step;
        ++pairs;
      }
    }
  }
  if (isNA(s) || !std::isfinite(s) || s < 0.0) return NA;
  // The scale makes up for differences lost at section starts and gaps. One unbroken series of 10
  // rows has 9 pairs, which with the starting 1 make 10, so the factor is 1. Two sections of 5
  // give 10 / 9.
  return (d / s) * double(walked) / double(pairs);
}

// Forms g = Z'e with the same effects and weights as the estimate and takes g'Wg, using the
// weighting now in w_.
double PanelEstimatorBase::instrumentJStatistic(const TsCxEqSettings& settings, PanelEstVector& e, double s2) {
  if (threadErrorPending() || !hasInstruments()) return NA;
  PanelWorkRecord rz;
  PanelWorkRecord re;
  rz.setUpFixedEffects(settings, data_.instruments->means, true);
  re.setUpFixedEffects(settings, e.means, false);
  if (settings.glsVariant != 0 && weights_.state != glsstate::kEmpty) {
    rz.setUpGlsWeights(settings, data_.instruments->means, weights_);
    re.setUpGlsWeights(settings, e.means, weights_);
  }
  const int32_t kz = data_.instruments->expandedCount();
  Matrix g(1, kz, true);
  data_.instruments->crossProductWith(e, g, rz, re);
  if (threadErrorPending()) return NA;
  double j = 0.0;
  for (int32_t a = 0; a < kz; ++a)
    for (int32_t b = 0; b < kz; ++b) j += g.elements()[a] * *w_.packedElementAt(a, b) * g.elements()[b];
  const int32_t gmm = settings.gmmWeighting;
  // Codes 0 and 8 build W from the instruments without the error variance, so the form is divided
  // by it here. A weighting made from residuals contains that variance already.
  if ((gmm == 0 || gmm == 8 || gmm == 9) && isPositive(s2)) j /= s2;
  return j;
}

// Covariances.

void PanelEstimatorBase::computeCovariance(TriangularMatrix& out, const TriangularMatrix& v0,
                                           const TsCxEqSettings& settings, PanelEstVector& e) {
  if (threadErrorPending()) return;
  (void)out.resize(v0.order(), 0.0, false);
  // Starts from the unscaled inverse, so the early returns below leave it as the covariance.
  std::copy_n(v0.elements(), v0.elementCount(), out.elements());
  const int32_t code = settings.coefCovariance;
  const int32_t gmm = settings.gmmWeighting;
  if (code == 0) {
    double scale = 1.0;
    switch (settings.glsVariant) {
      case 2:
      // These variants weight by the full covariance between groups, which carries the error
      // variance already, so the inverse needs no scale.
      case 4: return;
      case 5:
      case 6:
        scale = weights_.components != nullptr ? weights_.components->elements()[2] : NA;
        break;
      default:
        // The same holds for a GMM weighting built from residuals. Otherwise the residual variance
        // is the scale, and an NA there turns the whole covariance into NA.
        if (hasInstruments() && !(gmm == 0 || gmm == 8 || gmm == 9)) return;
        scale = results_.residualVariance();
        break;
    }
    for (int32_t i = 0; i < out.elementCount(); ++i) out.elements()[i] = isNA(scale) ? NA : out.elements()[i] * scale;
    return;
  }
  const int32_t k = v0.order();
  const std::vector<double> v = unpack(v0);
  std::vector<double> result;
  if (!hasInstruments()) {
    TriangularMatrix m(k);
    robustMiddleMatrix(code, m, settings, *data_.regressors, e);
    if (threadErrorPending()) return;
    // The sandwich V M V: the middle matrix takes the place of the assumption that the errors have
    // one variance and are uncorrelated.
    result = multiply(multiply(v, unpack(m), k, k, k), v, k, k, k);
  } else {
    // A = V0 (X'Z W), the projection of the instruments onto the
    // coefficients.
    const int32_t kz = data_.instruments->expandedCount();
    std::vector<double> xz(size_t(k) * size_t(kz));
    for (int32_t p = 0; p < k; ++p)
      for (int32_t i = 0; i < kz; ++i) xz[size_t(p) * size_t(kz) + size_t(i)] = *instrumentCross_.elementAddress(p, i);
    // a is k x kz and takes instrument moments to coefficients. The sandwich is then A M A', with
    // the middle matrix built on the instruments and not on the regressors.
    const std::vector<double> a = multiply(v, multiply(xz, unpack(w_), k, kz, kz), k, k, kz);
    TriangularMatrix m(kz);
    robustMiddleMatrix(code, m, settings, *data_.instruments, e);
    if (threadErrorPending()) return;
    result = multiply(multiply(a, unpack(m), k, kz, kz), transpose(a, k, kz), k, kz, k);
  }
  if (settings.dfCorrection != 0) {
    const int32_t n = e.panelIndex().observationCount();
    // With 100 observations and 10 parameters the covariance grows by 100 / 90 = 1.11. With no
    // degrees of freedom left it becomes NA.
    const double f = n - kPrime_ > 0 ? double(n) / double(n - kPrime_) : NA;
    for (double& x : result) x = isNA(f) ? NA : x * f;
  }
  pack(result, k, out);
}

// One set of codes serves two uses: d is the regressors for a coefficient covariance, and the
// instruments for a covariance or a weighting with instruments. Effects are swept from both d and
// e, and the GLS weights are applied to both when there are any, so the products match the
// equation that was solved.
void PanelEstimatorBase::robustMiddleMatrix(int32_t code, TriangularMatrix& out, const TsCxEqSettings& settings,
                                            const PanelEstMatrix& d, PanelEstVector& e) {
  if (threadErrorPending()) return;
  PanelWorkRecord rd;
  PanelWorkRecord re;
  rd.setUpFixedEffects(settings, d.means, true);
  re.setUpFixedEffects(settings, e.means, false);
  if (settings.glsVariant != 0 && weights_.state != glsstate::kEmpty) {
    rd.setUpGlsWeights(settings, d.means, weights_);
    re.setUpGlsWeights(settings, e.means, weights_);
  }
  (void)out.resize(d.expandedCount(), 0.0, false);
  const PanelIndex& index = e.panelIndex();
  switch (code) {
    case 0: d.crossProduct(out, rd); break;
    case 1: d.scoreOuterProduct(out, 1, e, rd, re); break;
    case 2: d.scoreOuterProduct(out, 2, e, rd, re); break;
    case 3: d.residualWeightedCrossProduct(out, e, rd, re, true); break;
    case 4:
    case 6: {
      // Codes 4 and 6 use the covariance between sections and between periods, 5 and 7 below only
      // one variance for each section or period.
      const int32_t dimension = code == 4 ? 1 : 2;
      TriangularMatrix sigma(1);
      groupSystemCovariance(sigma, dimension, e, re, settings.maxPairCount != 0);
      d.sandwichProduct(out, dimension, sigma, rd);
      break;
    }
    case 5:
    case 7: {
      const int32_t dimension = code == 5 ? 1 : 2;
      Vector variances(1, true, true);
      groupVariances(variances, dimension, e, re);
      if (threadErrorPending()) return;
      d.weightedCrossProduct(out, dimension,
                             std::span<const double>(variances.elements(), size_t(variances.elementCount())), rd);
      break;
    }
    case 8: {
      const int32_t t = index.groupCount(2);
      TriangularMatrix h(t);
      // The correlation pattern of first differences of independent errors: neighbouring periods
      // share one error with opposite signs, which gives -0.5. For three periods the rows are (1,
      // -0.5, 0), (-0.5, 1, -0.5) and (0, -0.5, 1). The residuals are not used.
      for (int32_t i = 0; i < t; ++i) {
        *h.packedElementAt(i, i) = 1.0;
        if (i + 1 < t) *h.packedElementAt(i + 1, i) = -0.5;
      }
      d.sandwichProduct(out, 2, h, rd);
      break;
    }
    default: threadErrorSet(errorcode::kInternal); break;
  }
}

// Builds the moment covariance in w and replaces it by its generalised inverse, so redundant
// instruments lower the rank and do not stop the estimation. The residual means must be current
// for the codes that use residuals.
int32_t PanelEstimatorBase::instrumentWeighting(int32_t code, TriangularMatrix& w, const TsCxEqSettings& settings,
                                                PanelEstVector& e) {
  if (threadErrorPending() || !hasInstruments()) return 0;
  robustMiddleMatrix(code, w, settings, *data_.instruments, e);
  if (threadErrorPending()) return 0;
  // Only codes that sum residual products within groups can show a moment that cancels. Code 3
  // works observation by observation and is itself the yardstick used by dropVanishingMoments.
  if (code >= 1 && code <= 7 && code != 3) dropVanishingMoments(w, settings, e);
  if (threadErrorPending()) return 0;
  const int32_t rank = w.generalizedInverse(1e-9);
  if (threadErrorPending()) return 0;
  const PanelIndex& index = e.panelIndex();
  // Swept fixed effects stand for dummy instruments that are not in Z, so they are added to the
  // rank. A rank of 4 with 10 fixed sections gives 4 + 9 = 13; the answer of the method stays 4.
  results_.instrumentRank = rank + ((settings.fixedEffects & tscx::kCrossSectionBit) != 0 ? index.groupCount(1) - 1 : 0) +
                            ((settings.fixedEffects & tscx::kPeriodBit) != 0 ? index.groupCount(2) - 1 : 0);
  return rank;
}

void PanelEstimatorBase::dropVanishingMoments(TriangularMatrix& w, const TsCxEqSettings& settings,
                                              PanelEstVector& e) {
  // A moment can vanish in every group the weighting sums over: with fixed
  // effects of a dimension the residuals sum to zero in each of its groups,
  // so a constant instrument's moment is zero there. Its variance is then
  // rounding noise, which the generalised inverse would keep (its test is
  // relative to each column's own diagonal) and invert into a huge weight.
  // Such a moment is measured against its variance observation by
  // observation and, when nothing of it is left, given no weight.
  const int32_t kz = w.order();
  TriangularMatrix diagonal(kz);
  robustMiddleMatrix(3, diagonal, settings, *data_.instruments, e);
  if (threadErrorPending()) return;
  for (int32_t j = 0; j < kz; ++j) {
    const double own = *diagonal.packedElementAt(j, j);
    const double grouped = *w.packedElementAt(j, j);
    // A moment with no variance of its own is left alone. Against an own variance of 1, a grouped
    // one of 1e-22 is below the limit of 1e-20 and is cleared, one of 1e-10 stays.
    if (!(own > 0.0) || grouped > kVanishingMoment * own) continue;
    // Clears the row and the column together, as a packed element stands for both (i, j) and (j,
    // i).
    for (int32_t i = 0; i < kz; ++i) *w.packedElementAt(i, j) = 0.0;
  }
}

// Effects.

void PanelEstimatorBase::collectEffects(Vector& effects, const TsCxEqSettings& settings, PanelEstVector& e) {
  if (threadErrorPending() || nfixed_ + nrandom_ == 0) return;
  PanelWorkRecord record;
  record.setUpFixedEffects(settings, e.means, false);
  const PanelIndex& index = e.panelIndex();
  const int32_t sections = index.groupCount(1);
  const int32_t periods = index.groupCount(2);
  // One running position through the effects vector: fixed sections, fixed periods, random
  // sections, random periods, each block present only if its bit is set. Readers of the vector
  // depend on this order.
  int32_t at = 0;
  const auto put = [&](const Matrix* means, int32_t count, const Matrix* correction) {
    for (int32_t g = 0; g < count; ++g) {
      double v = means != nullptr ? *means->elementAddress(0, g) : NA;
      if (correction != nullptr && !isNA(v)) v -= *correction->elementAddress(0, g);
      effects.elements()[at++] = v;
    }
  };
  // In a balanced panel the plain group means give the two fixed effects. Unbalanced, the two
  // dimensions overlap unevenly, so the means come from the record, which solved for them jointly,
  // and one dimension, chosen by longDimension, also gives up the overall row.
  const bool twoWayUnbalanced = settings.fixedEffects == 3 && settings.balanced == 0;
  if ((settings.fixedEffects & tscx::kCrossSectionBit) != 0) {
    const Matrix* corr = twoWayUnbalanced && settings.longDimension == 2 ? e.means.twoWayOverallRows.get() : nullptr;
    put(twoWayUnbalanced ? record.sectionMeansToSubtract() : e.means.sectionMeans.get(), sections, corr);
  }
  if ((settings.fixedEffects & tscx::kPeriodBit) != 0) {
    const Matrix* corr = twoWayUnbalanced && settings.longDimension != 2 ? e.means.twoWayOverallRows.get() : nullptr;
    put(twoWayUnbalanced ? record.periodMeansToSubtract() : e.means.periodMeans.get(), periods, corr);
  }
  if (nrandom_ == 0) return;
  const double overall = e.means.overallMeans != nullptr ? e.means.overallMeans->elements()[0] : 0.0;
  const bool mixed = settings.effectsKind == 7 || settings.effectsKind == 8;
  PanelWorkRecord weighted;
  weighted.setUpGlsWeights(settings, e.means, weights_);
  const auto predict = [&](int32_t dimension, int32_t count) {
    const Matrix* means = e.means.meansOf(dimension);
    for (int32_t g = 0; g < count; ++g) {
      const double theta = dimension == 1 ? weighted.sectionTheta(g) : weighted.periodTheta(g);
      double m = means != nullptr ? *means->elementAddress(0, g) : NA;
      // For these kinds the overall mean is taken off first, so that the prediction is a deviation
      // from it.
      if (mixed && !isNA(m)) m -= overall;
      // The share of a group's mean residual that is credited to its random effect. A theta of 0.5
      // gives 1 - 0.25 = 0.75, so a mean of 2 predicts an effect of 1.5; a theta of 0 predicts
      // none.
      const double f = 1.0 - (1.0 - theta) * (1.0 - theta);
      effects.elements()[at++] = isNA(m) ? NA : f * m;
    }
  };
  if ((settings.randomEffects & tscx::kCrossSectionBit) != 0) predict(1, sections);
  if ((settings.randomEffects & tscx::kPeriodBit) != 0) predict(2, periods);
}

// The linear estimator.

void PanelEstimatorLS::estimate(const Vector* /*start*/, std::vector<int32_t>* keepList) {
  if (threadErrorPending()) return;
  const PanelIndex& index = data_.dependent->panelIndex();
  PanelLsResids holder(index, settings_);
  if (hasInstruments()) {
    const int32_t gmm = settings_.gmmWeighting;
    // The difference weighting starts only a first-difference model:
    // orthogonal deviations leave the errors uncorrelated, so 2SLS does.
    const bool firstDifferences = data_.dependent->columnTransform[0] == panelcol::kFirstDifference;
    const int32_t code = gmm == 9 ? 9 : (firstDifferences && (gmm == 8 || gmm == 2)) ? 8 : 0;
    // The means of the instruments are needed for the weighting just below, ahead of updateMeans,
    // which does not cover them.
    data_.instruments->updateGroupMeans(settings_);
    TsCxEqSettings residualSettings;
    residualSettings.reset();
    // The first weighting has to exist before there are coefficients, so it uses settings of its
    // own with no GLS variant. Codes 0 and 8 do not use the residuals, so a holder without
    // estimated residuals will do.
    residualSettings.setEffectsFrom(settings_, settings_.effectsKind, 0, code);
    holder.residuals->updateGroupMeans(residualSettings);
    (void)instrumentWeighting(code, w_, residualSettings, *holder.residuals);
  }
  data_.updateMeans(settings_);
  // Passing a keep list is what switches on the dropping of collinear regressors.
  const bool converged = iterateWeights(keepList != nullptr, keepList);
  if (threadErrorPending()) return;
  results_.iterated = tscxsettings::iteratesWeights(settings_) ? 1 : 0;
  results_.estimated = 1;
  results_.converged = converged ? 1 : 0;
  if (results_.iterated != 0)
    results_.convergenceText = std::string("Convergence ") + (converged ? "" : "not ") + "achieved after " +
                               std::to_string(results_.weightIterations) + " weight iterations";
  // This comes first because it refills the holder with the final residuals and their means and
  // corrects the parameter count. The covariance and the effects below read all of these.
  computeStatistics(settings_, results_.coefficients, holder, results_.crossProductInverse, results_, true, keepList);
  computeCovariance(results_.covariance, results_.crossProductInverse, settings_, *holder.residuals);
  collectEffects(results_.effects, settings_, *holder.residuals);
  if (threadErrorPending() || keepList == nullptr || int32_t(keepList->size()) >= k_) return;
  std::vector<uint8_t> kept(size_t(k_), 0);
  for (const int32_t p : *keepList)
    if (p >= 0 && p < k_) kept[size_t(p)] = 1;
  // A dropped regressor gets NA for its coefficient and for its row and column of the covariance,
  // so it cannot be taken for an estimate of zero. This waits until the end because the residuals
  // were computed from the numeric coefficients.
  for (int32_t i = 0; i < k_; ++i) {
    if (kept[size_t(i)] != 0) continue;
    results_.coefficients.elements()[i] = NA;
    for (int32_t j = 0; j < k_; ++j) *results_.covariance.packedElementAt(i, j) = NA;
  }
}

void PanelEstimatorLS::computeStatistics(const TsCxEqSettings& settings, const Vector& coefficients,
                                         PanelLsResids& holder, const TriangularMatrix& crossProductInverse,
                                         PanelEstimationResults& results, bool weighted,
                                         const std::vector<int32_t>* keepList) {
  if (threadErrorPending()) return;
  computeResiduals(*holder.residuals, coefficients);
  holder.residuals->updateGroupMeans(settings);
  computeSummaryStatistics(settings, coefficients, *holder.residuals, *data_.dependent, crossProductInverse, results,
                           weighted, keepList);
}

// Recomputes the residuals from the stored coefficients and refreshes all means, so it needs
// finished results but no other state of the estimation loop. Rows for which no score is written
// stay NA.
void PanelEstimatorLS::computeGradients(Matrix& output, bool keptWeights) {
  if (threadErrorPending()) return;
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t rows = index.pageRows();
  (void)output.resizeFill(k_, rows, NA, false);
  if (threadErrorPending()) return;
  PanelLsResids holder(index, settings_);
  computeResiduals(*holder.residuals, results_.coefficients);
  holder.residuals->updateGroupMeans(settings_);
  data_.allocateGroupMeans(settings_.fixedEffects | settings_.randomEffects | 1);
  data_.updateAllMeans(settings_);
  PanelWorkRecord rx;
  PanelWorkRecord re;
  rx.setUpFixedEffects(settings_, data_.regressors->means, true);
  re.setUpFixedEffects(settings_, holder.residuals->means, false);
  const bool weighted = settings_.glsVariant != 0 && weights_.state != glsstate::kEmpty;
  if (weighted) {
    rx.setUpGlsWeights(settings_, data_.regressors->means, weights_);
    re.setUpGlsWeights(settings_, holder.residuals->means, weights_);
  }
  scoresFrom(*holder.residuals, re, rx, weighted, keptWeights, output);
}

// Without instruments a row's score is -2 e x, the derivative of its squared residual: e = 0.5 and
// x = 3 give -3. With instruments x is replaced by its fitted value from the first stage. With
// derivativesOnly_ the factor is 1 and the plain or fitted regressors come out.
void PanelEstimatorBase::scoresFrom(PanelEstVector& residual, PanelWorkRecord& re, PanelWorkRecord& rx,
                                    bool weighted, bool keptWeights, Matrix& output) {
  if (threadErrorPending()) return;
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t rows = index.pageRows();
  if (!hasInstruments()) {
    data_.regressors->writeAdjusted(output, rx);
    Matrix e(1, rows, true);
    e.fill(NA);
    residual.writeAdjusted(e, re);
    if (threadErrorPending()) return;
    // Goes over the sample rows only, so page rows outside the sample get no residual factor.
    for (const int32_t row : index.crossSectionOrder()) {
      const double f = derivativesOnly_ ? 1.0 : -2.0 * e.elements()[row];
      for (int32_t c = 0; c < k_; ++c) {
        double* x = output.elementAddress(c, row);
        *x = isNA(*x) || isNA(f) ? NA : *x * f;
      }
    }
    return;
  }
  const int32_t gmm = settings_.gmmWeighting;
  // A weighting that was not kept can be rebuilt only if it did not depend on the residuals of an
  // earlier step; codes that do depend on them end in an error.
  if (!keptWeights) {
    if (gmm != 0 && gmm != 8 && gmm != 9) {
      threadErrorSet(kInstrumentWeightsNotSaved);
      return;
    }
    (void)instrumentWeighting(gmm, w_, settings_, residual);
    if (threadErrorPending()) return;
  }
  PanelWorkRecord rz;
  rz.setUpFixedEffects(settings_, data_.instruments->means, true);
  if (weighted) rz.setUpGlsWeights(settings_, data_.instruments->means, weights_);
  const int32_t kz = data_.instruments->expandedCount();
  Matrix zx(k_, kz, true);
  data_.instruments->crossProductWith(*data_.regressors, zx, rz, rx);
  if (threadErrorPending()) return;
  // P = W Z'X, kz x k: each instrument row becomes its fitted regressors.
  std::vector<double> p(size_t(kz) * size_t(k_), 0.0);
  for (int32_t i = 0; i < kz; ++i)
    for (int32_t l = 0; l < kz; ++l) {
      const double wil = *w_.packedElementAt(i, l);
      if (wil == 0.0) continue;
      for (int32_t c = 0; c < k_; ++c) p[size_t(i) * size_t(k_) + size_t(c)] += wil * *zx.elementAddress(c, l);
    }
  // The record says in which dimension the groups have to be taken, so that weights linking the
  // members of a group see them all in one block.
  const int32_t d = rz.surBlockDimension(1);
  PanelScratch scratchZ;
  PanelScratch scratchE;
  const int32_t span = index.otherGroupCount(d);
  const PanelBlock workZ = scratchZ.take(span, kz);
  const PanelBlock workE = scratchE.take(span, 1);
  for (int32_t g = 0; g < index.groupCount(d); ++g) {
    const PanelBlock zg = data_.instruments->adjustedGroupBlock(d, g, workZ, rz);
    const PanelBlock eg = residual.adjustedGroupBlock(d, g, workE, re);
    if (threadErrorPending()) return;
    const int32_t* groupRows = nullptr;
    const int32_t* partners = nullptr;
    const int32_t n = index.groupRun(d, g, &groupRows, &partners, nullptr);
    for (int32_t m = 0; m < n; ++m) {
      // Block rows are placed by the member's index in the other dimension, not by its place in
      // the run. A section seen in periods 0 and 2 uses block rows 0 and 2, while m runs 0 and 1.
      const int32_t at = partners[m];
      const double f = derivativesOnly_ ? 1.0 : -2.0 * eg.at(at, 0);
      for (int32_t c = 0; c < k_; ++c) {
        double fitted = 0.0;
        for (int32_t i = 0; i < kz; ++i) fitted += zg.at(at, i) * p[size_t(i) * size_t(k_) + size_t(c)];
        *output.elementAddress(c, groupRows[m]) = f * fitted;
      }
    }
  }
}

// The Gauss-Newton estimators.

std::string nonlinearConvergenceText(bool converged, int32_t iterationMode, int32_t glsVariant,
                                     int32_t coefIterations, int32_t weightIterations, bool iterate) {
  // For a converged run with mode 0, variant 1, 12 coefficient and 3 weight iterations and iterate
  // set, this builds "Convergence achieved after 12 total coef iterations and 3 weight
  // iterations".
  std::string text = iterationMode == 3 ? "First-stage convergence " : "Convergence ";
  if (!converged) text += "not ";
  text += "achieved after " + std::to_string(coefIterations);
  if (glsVariant >= 1 && glsVariant <= 4) {
    if (iterationMode == 3) text += " coef";
    if (iterationMode == 0 || iterationMode == 2) text += " total coef";
  }
  text += " iteration";
  if (coefIterations > 1) text += "s";
  if (iterate && iterationMode != 1)
    text += " and " + std::to_string(weightIterations) + " weight iterations";
  return text;
}

// One run of Gauss-Newton steps under fixed weights. Each step regresses the current residuals on
// the derivatives and adds the result to the coefficients. The records come from the caller and
// are not reset here. Without iterate a single step is taken, and the answer then says only
// whether that step was small.
bool PanelEstimatorBaseNLS::iterateCoefficients(const TsCxEqSettings& settings, PanelWorkRecord& ry,
                                                PanelWorkRecord& rx, PanelWorkRecord& rz, PanelLsResids& holder,
                                                bool iterate, int32_t& counter, const std::string& prefix) {
  if (threadErrorPending()) return false;
  const int32_t limit = iterate ? estimationGlobals().maxIterations : 1;
  const double tolerance = estimationGlobals().convergence;
  Vector& b = results_.coefficients;
  std::vector<double> previous(size_t(k_), 0.0);
  Vector step(k_, true, true);
  Matrix inverse(k_, k_, true);
  int32_t local = 0;
  bool converged = false;
  while (!converged && local < limit) {
    // A break stays pending as the error: the estimate ends there.
    if (pumpMessagesAndCheckBreak() != 0) return false;
    // The coefficients are stored first because the evaluations below work at the stored values.
    // Residuals, derivatives and then means have to follow in this order, since each is worked out
    // from the one before it or at the same point.
    storeCoefficients(b);
    std::copy_n(b.elements(), size_t(k_), previous.begin());
    evaluateResiduals(settings, holder);
    computeDerivatives(holder);
    data_.updateAllMeans(settings);
    if (threadErrorPending()) return false;
    ry.setUpFixedEffects(settings, data_.dependent->means, true);
    rx.setUpFixedEffects(settings, data_.regressors->means, true);
    if (hasInstruments()) {
      rz.setUpFixedEffects(settings, data_.instruments->means, true);
      (void)data_.solveTwoStage(step, inverse, instrumentCross_, w_, ry, rx, rz, false, nullptr);
    } else {
      (void)data_.solveLeastSquares(step, inverse, ry, rx, false, nullptr);
    }
    if (threadErrorPending()) return false;
    copyDenseToPacked(inverse, k_, results_.crossProductInverse);
    double change = 0.0;
    for (int32_t i = 0; i < k_; ++i) {
      const double before = previous[size_t(i)];
      const double after = before + step.elements()[i];
      b.elements()[i] = after;
      // Each step is measured against the sizes before and after it: from 2 to 2.1 gives 0.1 / 4.1
      // = 0.024. The floor of 0.1 keeps coefficients near zero from blowing the ratio up.
      change = std::max(change, std::fabs(step.elements()[i]) / std::max(std::fabs(before) + std::fabs(after), 0.1));
    }
    storeCoefficients(b);
    // The fixed effects have to settle too, so their largest change can keep the loop going after
    // the coefficients have stopped.
    change = std::max(change, updateFixedEffects(settings, ry, holder.effects));
    if (threadErrorPending()) return false;
    ++local;
    if (limit > 1) showStatusMessage(vstring((prefix + " Coef Iteration " + std::to_string(local)).c_str()));
    converged = change < tolerance;
  }
  // A linear equation without AR terms is solved by its first step, and later passes only confirm
  // it, so one iteration is counted.
  if (isLinearWithoutAr()) local = 1;
  counter += local;
  storeCoefficients(b);
  // The last step moved the coefficients after the residuals were evaluated, so the residuals are
  // finished at the final values for the weights and statistics that follow.
  finishResiduals(settings, holder);
  return converged && !threadErrorPending();
}

// In the nonlinear estimators data_.dependent holds residuals, so statistics such as the mean and
// the total sum of squares need the real dependent variable, which is wrapped here in a vector of
// its own with the same transformation.
void PanelEstimatorBaseNLS::statisticsOnDependent(const TsCxEqSettings& settings, const Vector& coefficients,
                                                  PanelLsResids& holder, const Matrix& dependent,
                                                  const PanelIndex& index,
                                                  const TriangularMatrix& crossProductInverse,
                                                  PanelEstimationResults& results, bool weighted,
                                                  const std::vector<int32_t>* keepList) {
  if (threadErrorPending()) return;
  holder.residuals->updateGroupMeans(settings);
  PanelEstVector y(dependent, index);
  y.prepare(settings.differencingKind());
  y.allocateGroupMeans(settings.fixedEffects | settings.randomEffects | 1);
  y.updateGroupMeans(settings);
  if (threadErrorPending()) return;
  computeSummaryStatistics(settings, coefficients, *holder.residuals, y, crossProductInverse, results, weighted,
                           keepList);
}

void PanelEstimatorBaseNLS::gradientsAt(const PanelIndex& index, PanelLsResids& holder, Matrix& output,
                                        bool keptWeights) {
  if (threadErrorPending()) return;
  const int32_t rows = index.pageRows();
  (void)output.resizeFill(k_, rows, NA, false);
  if (threadErrorPending()) return;
  // Residuals and derivatives are evaluated again at the final coefficients, as the data set may
  // still hold those from before the last step.
  storeCoefficients(results_.coefficients);
  evaluateResiduals(settings_, holder);
  computeDerivatives(holder);
  data_.allocateGroupMeans(settings_.fixedEffects | settings_.randomEffects | 1);
  data_.updateAllMeans(settings_);
  if (threadErrorPending()) return;
  // The data set holds the residuals as its dependent variable and the
  // derivatives as its regressors.
  PanelWorkRecord rx;
  PanelWorkRecord ry;
  rx.setUpFixedEffects(settings_, data_.regressors->means, true);
  ry.setUpFixedEffects(settings_, data_.dependent->means, false);
  const bool weighted = settings_.glsVariant != 0 && weights_.state != glsstate::kEmpty;
  if (weighted) {
    rx.setUpGlsWeights(settings_, data_.regressors->means, weights_);
    ry.setUpGlsWeights(settings_, data_.dependent->means, weights_);
  }
  scoresFrom(*data_.dependent, ry, rx, weighted, keptWeights, output);
}

void PanelEstimatorBaseNLS::estimateWith(const Vector* start, PanelLsResids& holder) {
  if (threadErrorPending()) return;
  Vector zeros(k_, true, true);
  iterateEstimate(start != nullptr ? *start : zeros, holder);
  if (threadErrorPending()) return;
  computeStatistics(settings_, results_.coefficients, holder, results_.crossProductInverse, results_, true, nullptr);
  computeCovariance(results_.covariance, results_.crossProductInverse, settings_, *holder.residuals);
  if (threadErrorPending()) return;
  // The effects come from the holder, where they were built up over the iterations, and not from
  // collectEffects. Sections come first and periods follow; room keeps the copy inside the results
  // vector.
  const PanelGroupMeans& effects = holder.effects;
  const int32_t sections = effects.sectionMeans != nullptr ? effects.sectionMeans->rowCount() : 0;
  const int32_t periods = effects.periodMeans != nullptr ? effects.periodMeans->rowCount() : 0;
  const int32_t room = results_.effects.elementCount();
  for (int32_t i = 0; i < sections && i < room; ++i)
    results_.effects.elements()[i] = *effects.sectionMeans->elementAddress(0, i);
  for (int32_t t = 0; t < periods && sections + t < room; ++t)
    results_.effects.elements()[sections + t] = *effects.periodMeans->elementAddress(0, t);
}

// Runs the coefficient iterations unweighted and then, for variants 1 to 4, alternates group
// weights with further steps. How many steps each stage takes depends on the iteration mode; the
// weights are re-estimated more than once only when iteratesWeights allows it.
void PanelEstimatorBaseNLS::iterateEstimate(const Vector& start, PanelLsResids& holder) {
  if (threadErrorPending()) return;
  // A start vector shorter than the coefficients fills only the first ones, and extra elements are
  // ignored.
  std::copy_n(start.elements(), size_t(std::min(k_, start.elementCount())), results_.coefficients.elements());
  if (hasInstruments()) {
    data_.instruments->updateGroupMeans(settings_);
    (void)instrumentWeighting(0, w_, settings_, *holder.residuals);
  }
  holder.effects.allocate(settings_.fixedEffects, data_.dependent->panelIndex().groupCount(1),
                          data_.dependent->panelIndex().groupCount(2), 1);
  const int32_t gls = settings_.glsVariant;
  const int32_t mode = settings_.iterationMode;
  const bool weighted = gls >= 1 && gls <= 4;
  const bool iterate = tscxsettings::iteratesWeights(settings_);
  PanelWorkRecord ry;
  PanelWorkRecord rx;
  PanelWorkRecord rz;
  // Mode 1 updates weights and coefficients together, so it takes one step before the first
  // weights. The other modes run the unweighted stage to convergence first.
  const bool firstIterates = !(weighted && mode == 1);
  const bool first = iterateCoefficients(settings_, ry, rx, rz, holder, firstIterates, results_.coefIterations, "");
  if (threadErrorPending()) return;
  bool converged = first;
  if (weighted) {
    // Modes 0 and 2 iterate the coefficients to convergence under each set of weights. Modes 1 and
    // 3 take one step for each set.
    const bool inner = mode == 2 || mode == 0;
    const int32_t limit = iterate ? estimationGlobals().maxIterations : 1;
    // The residuals have their fixed effects swept already.
    TsCxEqSettings sweep;
    sweep.reset();
    sweep.setEffectsFrom(settings_, 0, gls, settings_.gmmWeighting);
    results_.weightIterations = 0;
    bool loop = false;
    bool innerConverged = true;
    Vector previous(k_, true, true);
    while (results_.weightIterations < limit && !loop) {
      if (pumpMessagesAndCheckBreak() != 0) return;
      std::copy_n(results_.coefficients.elements(), size_t(k_), previous.elements());
      if (settings_.usePreSpecified == 0) {
        holder.residuals->updateGroupMeans(sweep);
        estimateGroupWeights(*holder.residuals, &sweep);
      }
      if (threadErrorPending()) return;
      // The weights are put into the records before the instrument weighting and the next steps,
      // so both belong to the same weighted equation.
      ry.setUpGlsWeights(settings_, data_.dependent->means, weights_);
      rx.setUpGlsWeights(settings_, data_.regressors->means, weights_);
      if (hasInstruments()) rz.setUpGlsWeights(settings_, data_.instruments->means, weights_);
      ++results_.weightIterations;
      std::string prefix;
      if (inner) {
        prefix = "Weight Iteration " + std::to_string(results_.weightIterations) + ", ";
      } else {
        showStatusMessage(vstring(("Coef Iteration " + std::to_string(results_.weightIterations)).c_str()));
      }
      if (hasInstruments()) (void)instrumentWeighting(0, w_, settings_, *holder.residuals);
      innerConverged =
          iterateCoefficients(settings_, ry, rx, rz, holder, inner, results_.coefIterations, prefix);
      if (threadErrorPending()) return;
      // loop turns true once a whole pass of new weights leaves the coefficients nearly unchanged.
      loop = weightChange(previous, results_.coefficients) < estimationGlobals().convergence;
    }
    // With iterated weights the outer loop has to settle, and so does the first stage if it was
    // iterated. With one weight step the result of the first stage stands, joined below by that of
    // the inner iterations when they ran.
    if (iterate) converged = firstIterates ? first && loop : loop;
    if (inner) converged = converged && innerConverged;
  }
  results_.iterated = !isLinearWithoutAr() ? 1 : (iterate ? 1 : 0);
  results_.estimated = 1;
  results_.converged = converged ? 1 : 0;
  if (results_.iterated != 0)
    results_.convergenceText = nonlinearConvergenceText(converged, mode, gls, results_.coefIterations,
                                                        results_.weightIterations, iterate);
}

}  // namespace tamrix
