// The panel estimation driver: runs the linear estimator over the handler's
// data set and moves its results into the equation, and the residuals of
// an estimated panel equation.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "estimation/equation/option_list_texts.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/information_criteria.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/panel/panel_estimator.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/panel/panel_spec_words.h"
#include "estimation/equation/fixed_effect_spec.h"
#include "estimation/tscx/panel_work_record.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "lang/keywords/summary_stats.h"
#include "matrix/factorisations/small_factorisations.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/status_message.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "stats/distributions/sampling_distributions.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

namespace {

// Goes into the estimates' header as a plain line when isReducedRank reports a failed
// factorisation. It is a warning only: the coefficients, covariance and statistics are still
// stored.
constexpr const char* kReducedRank = "WARNING: estimated coefficient covariance matrix is of reduced rank";

void clearStatus() { showStatusMessage(vstring("")); }

// The residuals as a panel vector over the index with the group means the
// settings' effects and weights read.
std::unique_ptr<PanelEstVector> residualVector(Matrix& m, const PanelIndex& index, const TsCxEqSettings& s) {
  // The steps run in a fixed order: the group means need their storage before they can be filled.
  // Bit 1 is always added to the mask, so the cross-section means exist even for period effects
  // alone; settings with only period effects give 2 | 0 | 1 = 3, both dimensions.
  auto v = std::make_unique<PanelEstVector>(m, index);
  v->prepare(0);
  v->allocateGroupMeans(s.fixedEffects | s.randomEffects | 1);
  v->updateGroupMeans(s);
  return v;
}

// Adapts the handler's method to the plain function form that the driver hook takes. The result is
// runEstimator's: 0 on success, 1 once an error is pending.
int32_t runPanelEstimation(PanelHandler& handler, std::vector<int32_t>* keepList) {
  return handler.runEstimator(keepList);
}

}  // namespace

// The expanded columns in specification order: position j of the
// specification is expanded column order[j].
std::vector<int32_t> specificationOrder(const PanelDataMatrix& x) {
  std::vector<int32_t> order;
  // The matrix is asked for an ordering only when it holds cross-section, period or dynamic
  // columns. In the other cases order stays empty and falls through to the identity below.
  if (x.kindCounts[panelcol::kCrossSection] + x.kindCounts[panelcol::kPeriod] + x.kindCounts[panelcol::kDynamic] > 0)
    x.columnsByVariable(order);
  // Guarantees one entry per expanded column, because callers index the result without checking
  // its length. An empty or incomplete order is replaced by the identity, so three plain columns
  // give {0, 1, 2}.
  if (int32_t(order.size()) != x.expandedCount()) {
    order.resize(size_t(x.expandedCount()));
    for (size_t j = 0; j < order.size(); ++j) order[j] = int32_t(j);
  }
  return order;
}

bool isReducedRank(const TriangularMatrix& covariance) {
  // The factor of a covariance with an NA row (a dropped regressor) fails
  // as well; both are reported as reduced rank.
  const int32_t k = covariance.order();
  // Packs the lower triangle column by column, diagonal first. For k = 3 the sequence is (0,0),
  // (1,0), (2,0), (1,1), (2,1), (2,2), which is 3 * 4 / 2 = 6 values.
  std::vector<double> packed;
  packed.reserve(size_t(k) * size_t(k + 1) / 2);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i) packed.push_back(*covariance.packedElementAt(i, j));
  std::vector<double> factor(size_t(k) * size_t(k));
  // Only the success of the factorisation matters here; the factor itself is thrown away. The
  // 1e-12 is the tolerance handed to the routine.
  return !choleskyOfPacked(packed.data(), k, 1e-12, factor.data());
}

// Registers the adapter as the driver. The installer's return value is discarded, so the caller
// gets no sign of whether the registration was accepted.
void installPanelEstimationDriverOnce() { (void)installPanelEstimationDriver(runPanelEstimation); }

// Turns the raw estimator results into summary statistics. With weighted set they go to the main
// list, which is also the one used when the equation has no GLS weights; otherwise a separate
// unweighted list is made. The F, J and instrument rank entries belong to the main list alone.
void TsCxEqHandler::storeStatistics(const PanelEstimationResults& results, EqEstimates& estimates, bool weighted) {
  if (threadErrorPending()) return;
  SummaryStatList& list = weighted ? estimates.statistics() : estimates.makeUnweightedStatistics();
  list.setValue(double(sampleObservationCount()), summarystat::kCaseCount);
  double keys[kDirectSummaryStatKeys];
  // NA marks a statistic as not computed. Every slot starts that way, and the loop at the end
  // skips such slots, so a statistic that does not apply is absent from the list instead of
  // showing as zero.
  std::fill(std::begin(keys), std::end(keys), NA);
  const double* s = results.statistics;
  const double k = results.paramCount;
  const double n = results.obsCount;
  const double logL = s[panelstat::kLogLikelihood];
  keys[summarystat::kCoefficientCount] = k;
  keys[summarystat::kObservations] = n;
  keys[summarystat::kSsr] = s[panelstat::kSsr];
  keys[summarystat::kSecondStageSsr] = s[panelstat::kSecondStageSsr];
  keys[summarystat::kStandardError] = results.regressionStandardError();
  keys[summarystat::kMeanDependent] = s[panelstat::kDependentMean];
  keys[summarystat::kSdDependent] = results.dependentStandardDeviation();
  keys[summarystat::kRSquared] = results.rSquared();
  keys[summarystat::kAdjustedRSquared] = results.adjustedRSquared();
  keys[summarystat::kLogLikelihood] = logL;
  keys[summarystat::kAic] = results.akaikeCriterion();
  // Both criteria use the logarithm of n, so they need a positive observation count as well as a
  // likelihood. Without these they stay NA and are left out.
  if (!isNA(logL) && n > 0) {
    keys[summarystat::kSchwarz] = schwarzCriterion(logL, k, n);
    keys[summarystat::kHannanQuinn] = hannanQuinnCriterion(logL, k, n);
  }
  keys[summarystat::kDurbinWatson] = s[panelstat::kDurbinWatson];
  const int32_t method = equation().mainMethod();
  if (weighted) {
    // This F tests all slopes jointly against a model with only a constant, so it needs a constant
    // in the equation, and p = k - 1 leaves that constant out of the numerator degrees of freedom.
    if ((method == method::kLeastSquares || method == method::kTsls) && hasConstant[0] != 0) {
      const double p = k - 1.0;
      const double q = n - k;
      const double tss = s[panelstat::kTotalSumOfSquares];
      const double ssr2 = s[panelstat::kSecondStageSsr];
      // Requires at least one slope, spare degrees of freedom and a non-zero residual sum, which
      // is a divisor below. With k = 3, n = 23, tss = 100 and ssr2 = 50, p is 2 and q is 20, so F
      // = 50 * 20 / (50 * 2) = 10.
      if (!isNA(tss) && !isNA(ssr2) && p > 0 && q > 0 && ssr2 > 0.0) {
        keys[summarystat::kFStatistic] = (tss - ssr2) * q / (ssr2 * p);
        keys[summarystat::kFProbability] = fDistUpperTail(keys[summarystat::kFStatistic], p, q);
      }
    } else if (method == method::kGmm) {
      keys[summarystat::kJStatistic] = s[panelstat::kJStatistic];
    }
  }
  // Infinite or undefined results are dropped along with NA, so a ratio that broke down
  // numerically never reaches the output.
  for (int32_t key = 0; key < kDirectSummaryStatKeys; ++key)
    if (!isNA(keys[key]) && std::isfinite(keys[key])) list.setValue(keys[key], key);
  if (weighted && (method == method::kTsls || method == method::kGmm))
    list.setValue(double(results.instrumentRank), summarystat::kInstrumentRank);
  list.normalizeOrder();
}

// Supplies the case count that storeStatistics records apart from the estimator's own observation
// count.
int32_t PanelHandler::sampleObservationCount() const { return observations_; }

// Runs one estimation from start to finish: picks the estimator, runs it, and only if no error is
// pending copies coefficients, covariance, effects and statistics into the equation. Returns 0 on
// success and 1 on failure, with the cause in the thread error.
int32_t PanelHandler::runEstimator(std::vector<int32_t>* keepList) {
  if (threadErrorPending()) return 1;
  equation().applyIterationDefaults();
  writeEstimationHeader();
  if (threadErrorPending()) return 1;
  TsCxEqEstimates* panel = equation().panelEstimates();
  EqEstimates* estimates = equation().estimates();
  if (panel == nullptr || estimates == nullptr || data_ == nullptr || data_->dependent == nullptr) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return 1;
  }
  // ITER=NONE takes the weights kept with the estimation this one replaces,
  // which the re-estimation moved aside before the handler ran.
  if (settings.usePreSpecified != 0 && panel->glsWeights.state == glsstate::kEmpty) {
    // Weights already present in the current estimates win over the previous ones, since this is
    // reached only in the empty state. It must happen before any estimator is built, and before
    // applyStartOption, whose preliminary fit may use the same weights.
    const Equation* previous = equation().previousEstimation();
    if (previous != nullptr && previous->panelEstimates() != nullptr)
      panel->glsWeights.copyFrom(previous->panelEstimates()->glsWeights);
  }
  // Each estimator constructor takes this matrix by reference, so one must exist even for methods
  // without instruments. A 1 by 1 matrix fills the place and is dropped near the end unless the
  // method is TSLS or GMM.
  if (panel->instrumentWeighting == nullptr) panel->instrumentWeighting = std::make_unique<TriangularMatrix>(1);
  if (tscxsettings::iteratesWeights(settings)) writeEstimationSettings(false, 0);

  // These three outlive the branches below. Each branch fills estimator and holder, because the
  // unweighted statistics are computed afterwards through both, whichever estimator was chosen.
  PanelEstimationResults results;
  std::unique_ptr<PanelEstimatorBase> estimator;
  std::unique_ptr<PanelLsResids> holder;
  if (isExpression_) {
    // The header names the left side as the dependent variable.
    const int32_t equals = vstring(evaluationText().c_str()).topLevelEqualsPosition();
    // The position counts from one, so equals - 1 characters precede the sign. For "y = c(1)" the
    // position is 3, the left side is "y " and the stored name is "Y". A sign in the first place
    // leaves no left side and changes nothing.
    if (equals > 1) {
      std::string left = evaluationText().substr(0, size_t(equals - 1));
      left.erase(0, left.find_first_not_of(" \t"));
      left.erase(left.find_last_not_of(" \t") + 1);
      equation().setDependentText(panelwords::upper(left));
    }
  }
  // Four cases are told apart: an expression without AR terms uses NLS, an expression with them
  // uses the AR estimator, a linear list with ARMA terms uses the AR estimator from START values,
  // and the rest goes to linear least squares.
  if (isExpression_ && armaStructure_ == nullptr) {
    Vector start(coefficientCount_, true, true);
    expressionStartValues(start);
    auto nls = std::make_unique<PanelEstimatorNLS>(*this, *data_, settings, results, panel->glsWeights,
                                                   *panel->instrumentWeighting);
    holder = std::make_unique<PanelLsResids>(*index_, settings);
    nls->estimate(&start, nullptr);
    estimator = std::move(nls);
  } else if (isExpression_) {
    // An explicit equation with AR terms: its coefficients, then the
    // bracket's, from their present values.
    Vector start(coefficientCount_, true, true);
    expressionArStartValues(start);
    auto ar = std::make_unique<PanelEstimatorAR>(*this, *data_, settings, results, panel->glsWeights,
                                                 *panel->instrumentWeighting);
    holder = ar->makeHolder();
    ar->estimate(&start, nullptr);
    estimator = std::move(ar);
  } else if (armaStructure_ != nullptr) {
    // The Gauss-Newton steps start from the START option's values, held in
    // the design's column order.
    Vector start(coefficientCount_, true, true);
    // This may run a complete preliminary estimation, which can fail, so the error is checked
    // before its values are used.
    applyStartOption(start);
    if (threadErrorPending()) return 1;
    const std::vector<int32_t> order = specificationOrder(*data_->regressors);
    Vector design(coefficientCount_, true, true);
    // Scatters from specification order into design order, the reverse of the gathering done after
    // estimation. With order {2, 0, 1} the first start value lands in design column 2.
    for (int32_t p = 0; p < coefficientCount_ && p < int32_t(order.size()); ++p)
      design.elements()[order[size_t(p)]] = start.elements()[p];
    auto ar = std::make_unique<PanelEstimatorAR>(*this, *data_, settings, results, panel->glsWeights,
                                                 *panel->instrumentWeighting);
    holder = ar->makeHolder();
    ar->estimate(&design, nullptr);
    estimator = std::move(ar);
  } else {
    estimator = std::make_unique<PanelEstimatorLS>(*data_, settings, results, panel->glsWeights,
                                                   *panel->instrumentWeighting, true);
    // The linear branch is the only one that passes keepList to estimate; the iterative ones pass
    // a null pointer there.
    estimator->estimate(nullptr, keepList);
    holder = std::make_unique<PanelLsResids>(*index_, settings);
  }
  clearStatus();

  // The unweighted statistics at the same coefficients.
  PanelEstimationResults unweighted;
  // With GLS weights the main results describe the weighted data. A second pass evaluates the same
  // coefficients without re-estimating, and the counts are set by hand because this results object
  // starts out fresh.
  if (!threadErrorPending() && settings.glsVariant != 0) {
    unweighted.obsCount = results.obsCount;
    unweighted.paramCount = estimator->parameterCount();
    estimator->computeStatistics(settings, results.coefficients, *holder, results.crossProductInverse, unweighted,
                                 false, keepList);
  }
  // The estimator was built on the GLS weights and the instrument matrix held in the panel
  // estimates, so it is destroyed before the failure path below releases them.
  estimator.reset();
  clearStatus();
  if (threadErrorPending()) {
    // Nothing of the failed estimation is kept: the coefficients were not
    // written, and the weights it made are dropped.
    panel->glsWeights.release();
    panel->glsWeights.init();
    panel->instrumentWeighting.reset();
    return 1;
  }

  const int32_t k = results.coefficients.elementCount();
  const std::vector<int32_t> order = specificationOrder(*data_->regressors);
  Vector b(k, true, true);
  TriangularMatrix covariance(k);
  // Gathers the results back into specification order. With order {2, 0, 1}, b[0] is result 2 and
  // covariance (1,0) is result element (0,2), so the packed accessor is asked for elements on
  // either side of the diagonal.
  for (int32_t j = 0; j < k; ++j) {
    b.elements()[j] = results.coefficients.elements()[order[size_t(j)]];
    for (int32_t i = j; i < k; ++i)
      *covariance.packedElementAt(i, j) = *results.covariance.packedElementAt(order[size_t(i)], order[size_t(j)]);
  }
  if (!results.convergenceText.empty()) estimates->addHeaderLine(results.convergenceText);
  panel->crossSectionCount = sectionCount;
  panel->periodCount = periodCount;

  if (coefficientList_ != nullptr) coefficientList_->storeVectorValues(b, true, nullptr);
  // The equation's arrays may be sized for a different number of coefficients than the estimator
  // returned, so copying stops at the shorter of the two.
  const int32_t stored = std::min<int32_t>(k, estimates->coefficientCount());
  for (int32_t j = 0; j < stored; ++j) {
    estimates->values()[size_t(j)] = b.elements()[j];
    for (int32_t i = 0; i < stored; ++i) estimates->covariance(i, j) = *covariance.packedElementAt(i, j);
  }
  if (isReducedRank(covariance)) estimates->addHeaderLine(kReducedRank);

  const int32_t effectCount = results.effects.elementCount();
  // Counts one value per group in each dimension that has effects, fixed or random. Ten
  // cross-sections and five periods with effects in both give 15; with period effects alone, 5.
  const int32_t nfixedOrRandom = (((settings.fixedEffects | settings.randomEffects) & tscx::kCrossSectionBit) != 0
                                      ? index_->groupCount(1)
                                      : 0) +
                                 (((settings.fixedEffects | settings.randomEffects) & tscx::kPeriodBit) != 0
                                      ? index_->groupCount(2)
                                      : 0);
  // An effects vector shorter than the expected count is not stored at all, since its values could
  // not be assigned to groups reliably.
  if (nfixedOrRandom > 0 && effectCount >= nfixedOrRandom) {
    std::vector<double> values(results.effects.elements(), results.effects.elements() + nfixedOrRandom);
    panel->setEffects(values);
    storeEffectTables(results.effects);
  }

  // The main list is filled on every success. Its standard error is what residuals later divides
  // by for standardised residuals in most weighting variants.
  storeStatistics(results, *estimates, true);
  addEffectsToRepresentation();
  if (settings.glsVariant != 0) storeStatistics(unweighted, *estimates, false);

  const int32_t method = equation().mainMethod();
  if (method != method::kTsls && method != method::kGmm) panel->instrumentWeighting.reset();
  // Either spelling of the option keeps the stored record at full size. Weighted residuals
  // requested later need the GLS weights and end in kGlsWeightsNotSaved if those are empty.
  if (!equation().hasOption("KEEPWGTS"_option) && !equation().hasOption("KEEPWGT"_option)) panel->limitStoredSize();
  return threadErrorPending() ? 1 : 0;
}

// Builds one table per dimension with effects, pairing each group's value with its identifier. The
// effects vector is one run of values, so the work lies in finding where each dimension's block
// starts.
void PanelHandler::storeEffectTables(const Vector& effects) {
  if (threadErrorPending()) return;
  TsCxEqEstimates* panel = equation().panelEstimates();
  workfile* page = activePage();
  if (panel == nullptr || page == nullptr) return;
  const WFStructure& structure = page->structure();
  const int32_t sections = index_->groupCount(1);
  const int32_t periods = index_->groupCount(2);
  const bool sectionFixed = (settings.fixedEffects & tscx::kCrossSectionBit) != 0;
  const bool periodFixed = (settings.fixedEffects & tscx::kPeriodBit) != 0;
  const bool sectionAny = ((settings.fixedEffects | settings.randomEffects) & tscx::kCrossSectionBit) != 0;
  const bool periodAny = ((settings.fixedEffects | settings.randomEffects) & tscx::kPeriodBit) != 0;
  const auto table = [&](int32_t identifier, int32_t dimension, int32_t count, int32_t start, bool random) {
    const vstring& name = structure.identifierName(identifier);
    const series* key = nullptr;
    // The key stays null when the page has no name for this identifier, or when the name does not
    // belong to a series. The table is built either way.
    if (!name.view().empty()) key = dynamic_cast<const series*>(page->findObject(name, 0, false));
    const series* keys[1] = {key};
    auto spec = std::make_unique<FixedEffectSpec>(random, std::span<const series* const>(keys, 1), count);
    for (int32_t g = 0; g < count && start + g < effects.elementCount(); ++g) {
      // A group without observations has no row to read an identifier from, so it is skipped. For
      // the others the first row is enough, as the identifier is the same throughout a group.
      const int32_t* rows = nullptr;
      if (index_->groupRun(dimension, g, &rows, nullptr, nullptr) < 1) continue;
      spec->setRow(g, std::span<const series* const>(keys, 1), rows[0], effects.elements()[start + g]);
    }
    return spec;
  };
  if (sectionAny) {
    // Random cross-section effects follow fixed period effects.
    const int32_t start = periodFixed && !sectionFixed ? periods : 0;
    panel->crossSectionEffects =
        table(1, 1, sections, start, (settings.randomEffects & tscx::kCrossSectionBit) != 0);
  }
  if (periodAny) {
    const bool sectionRandom = (settings.randomEffects & tscx::kCrossSectionBit) != 0;
    // Fixed blocks come before random ones, and cross-sections come first when both are of the
    // same kind. With 10 random cross-sections and 5 fixed periods, periods start at 0 and
    // cross-sections at 5; with both random, cross-sections start at 0 and periods at 10.
    const int32_t start = sectionFixed || (!periodFixed && sectionRandom) ? sections : 0;
    panel->periodEffects = table(0, 2, periods, start, (settings.randomEffects & tscx::kPeriodBit) != 0);
  }
}

// Writes the residuals of the present coefficient values into target. Kind 3 asks for standardised
// residuals and kind 1 for GLS-weighted ones; another kind gets neither weights nor scaling.
// Returns false with the thread error set on failure.
bool PanelHandler::residuals(series& target, int32_t kind) {
  if (threadErrorPending()) return false;
  double* out = target.elements();
  const int32_t rows = index_ != nullptr ? index_->pageRows() : 0;
  if (out == nullptr || data_ == nullptr || data_->regressors == nullptr ||
      (coefficientList_ == nullptr && !isExpression_)) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  // Rows outside the estimation index are never written later, so this fill is what leaves them as
  // NA.
  std::fill_n(out, std::min(rows, target.obsCount()), NA);
  if (armaStructure_ != nullptr || isExpression_) {
    // Their fixed effects are estimated values of their own, stored with
    // the estimates, not group means of these residuals.
    Matrix values(1, rows, true);
    estimatedNonlinearResiduals(values);
    if (threadErrorPending()) return false;
    return weightedResiduals(target, values, kind);
  }
  // The coefficients in the design's column order.
  const int32_t k = data_->regressors->expandedCount();
  Vector current(coefficientList_->count(), true, true);
  coefficientList_->copyValuesToVector(current);
  const std::vector<int32_t> order = specificationOrder(*data_->regressors);
  std::vector<double> negated(static_cast<size_t>(k), 0.0);
  // Coefficients are negated so that adding the dependent variable gives residuals directly: y =
  // 10, x = 3 and b = 2 yield 10 - 6 = 4. Despite its name, fitted therefore holds residuals.
  // Design columns without a coefficient keep a zero.
  for (int32_t j = 0; j < k && j < current.elementCount(); ++j) negated[size_t(order[size_t(j)])] = -current.elements()[j];
  Vector fitted(rows, true, true);
  {
    PanelWorkRecord rx;
    PanelWorkRecord ry;
    data_->regressors->fittedByObservation(negated, *data_->dependent, fitted, rx, ry);
  }
  if (threadErrorPending()) return false;
  Matrix values(1, rows, true);
  std::copy_n(fitted.elements(), size_t(rows), values.elements());
  // Transformed equations leave here, before any effects or GLS weights are applied to the values.
  if (tscxsettings::isDifferenced(settings)) return differencedResiduals(target, values, kind);
  const auto wrap = [&](Matrix& m, const TsCxEqSettings& s) { return residualVector(m, *index_, s); };

  // Effects: fixed ones always, random ones for standardised residuals.
  int32_t bits = settings.fixedEffects;
  // Random effects are part of the error term, so ordinary residuals still contain them; only the
  // standardised kind removes them too.
  if (kind == 3) bits |= settings.randomEffects;
  if (bits != 0) {
    TsCxEqSettings effects;
    // The effect bits are translated into the code that setEffectsFrom takes: cross-section 1
    // stays 1, period 2 becomes 3, and both, 3, becomes 5. The GLS argument is 0, so this pass
    // removes effects only and weighting follows separately.
    effects.setEffectsFrom(settings, bits == 3 ? 5 : bits == 1 ? 1 : 3, 0, 0);
    auto v = wrap(values, effects);
    PanelWorkRecord record;
    // The record is built from the group means that wrap has just computed, so the order matters.
    // The output goes to a separate matrix because v is still wrapped around values.
    record.setUpFixedEffects(effects, v->means, false);
    Matrix demeaned(1, rows, true);
    v->writeAdjusted(demeaned, record);
    if (threadErrorPending()) return false;
    std::copy_n(demeaned.elements(), size_t(rows), values.elements());
  }
  return weightedResiduals(target, values, kind);
}

// Last step for undifferenced and nonlinear residuals: applies GLS weights for kinds 1 and 3,
// divides by a scale for kind 3, and writes the indexed rows. The weighted numbers replace the
// contents of values.
bool PanelHandler::weightedResiduals(series& target, Matrix& values, int32_t kind) {
  if (threadErrorPending()) return false;
  double* out = target.elements();
  const auto wrap = [&](Matrix& m, const TsCxEqSettings& s) { return residualVector(m, *index_, s); };
  const int32_t rows = index_->pageRows();
  TsCxEqEstimates* panel = equation().panelEstimates();
  if (settings.glsVariant != 0 && (kind == 1 || kind == 3)) {
    if (panel == nullptr || panel->glsWeights.state == glsstate::kEmpty) {
      threadErrorSet(errorcode::kGlsWeightsNotSaved);
      return false;
    }
    TsCxEqSettings weighting;
    // The mirror of the effects pass: the effect code is 0 and only the GLS variant is carried
    // over, so effects are not removed a second time.
    weighting.setEffectsFrom(settings, 0, settings.glsVariant, 0);
    auto v = wrap(values, weighting);
    PanelWorkRecord record;
    record.setUpGlsWeights(weighting, v->means, panel->glsWeights);
    Matrix weighted(1, rows, true);
    v->writeAdjusted(weighted, record);
    if (threadErrorPending()) return false;
    std::copy_n(weighted.elements(), size_t(rows), values.elements());
  }
  double scale = 1.0;
  // Variants 2 and 4 keep a scale of 1. From 5 upwards the square root of the third variance
  // component is used, so a component of 4 divides by 2; the remaining variants divide by the
  // regression standard error.
  if (kind == 3 && settings.glsVariant != 2 && settings.glsVariant != 4) {
    EqEstimates* estimates = equation().estimates();
    if (settings.glsVariant >= 5) {
      const PanelGlsWeights* w = panel != nullptr ? &panel->glsWeights : nullptr;
      scale = w != nullptr && w->components != nullptr && w->components->elements()[2] >= 0.0
                  ? std::sqrt(w->components->elements()[2])
                  : NA;
    } else {
      scale = estimates != nullptr ? estimates->statistics().getValue(summarystat::kStandardError) : NA;
    }
    // An unavailable scale is an error, so the caller does not receive a series filled with
    // meaningless quotients.
    if (isNA(scale)) {
      threadErrorSet(errorcode::kInvalidEstimates);
      return false;
    }
  }
  for (int32_t i = 0; i < index_->groupCount(1); ++i) {
    const int32_t* runRows = nullptr;
    const int32_t n = index_->sectionRun(i, &runRows, nullptr, nullptr);
    for (int32_t r = 0; r < n; ++r)
      if (runRows[r] < target.obsCount()) out[runRows[r]] = values.elements()[runRows[r]] / scale;
  }
  return true;
}

bool PanelHandler::differencedResiduals(series& target, const Matrix& values, int32_t kind) {
  if (threadErrorPending()) return false;
  // The values are the transformed residuals, the ones the estimate
  // minimised; the index holds no observation that the transform consumed,
  // so the page has none there.
  double scale = 1.0;
  // Only the standardised kind is scaled here, and no GLS weights come into play, so kind 1
  // returns the same values as the ordinary residuals.
  if (kind == 3) {
    const EqEstimates* estimates = equation().estimates();
    scale = estimates != nullptr ? estimates->statistics().getValue(summarystat::kStandardError) : NA;
    if (isNA(scale)) {
      threadErrorSet(errorcode::kInvalidEstimates);
      return false;
    }
  }
  double* out = target.elements();
  for (int32_t i = 0; i < index_->groupCount(1); ++i) {
    const int32_t* runRows = nullptr;
    const int32_t n = index_->sectionRun(i, &runRows, nullptr, nullptr);
    for (int32_t r = 0; r < n; ++r)
      if (runRows[r] < target.obsCount()) out[runRows[r]] = values.elements()[runRows[r]] / scale;
  }
  return true;
}

// Fits the equation's linear part without its ARMA terms and returns the coefficients, in
// specification order, as starting values for the iterations.
void PanelHandler::preliminaryEstimate(Vector& start) {
  if (threadErrorPending()) return;
  // Positions the linear fit does not cover stay zero. With three regressors and two AR terms, the
  // first three entries are filled and the last two start at 0.
  start.fill(0.0);
  if (armaDependentSource_ == nullptr || armaRegressorSource_ == nullptr || index_ == nullptr) {
    threadErrorSet(errorcode::kIncompleteEquation);
    return;
  }
  PanelEstData set;
  set.createDependentAndRegressors(*armaDependentSource_, *armaRegressorSource_, *index_);
  applyTermTransforms(set);
  if (threadErrorPending()) return;
  const std::string iter = panelwords::upper(optiontexts::valueOf(equation().options(), "ITER"_option));
  const bool none = iter == "NONE";
  TsCxEqSettings preliminary;
  preliminary.reset();
  // GLS weighting takes part only under ITER=NONE, where the weights are given. Otherwise the
  // start values come from an unweighted fit.
  preliminary.readPanelOptions(*index_, settings.effectsKind, none ? settings.glsVariant : 0, 0, nullptr);
  // With ITER=NONE the weights kept with the equation are the ones to use:
  // the preliminary fit must not release and re-estimate them.
  preliminary.usePreSpecified = none ? settings.usePreSpecified : 0;
  TsCxEqEstimates* panel = equation().panelEstimates();
  // Stands in for the equation's weights when there are no panel estimates; when there are, the
  // fit works on the equation's own record.
  PanelGlsWeights local;
  local.init();
  PanelGlsWeights& weights = panel != nullptr ? panel->glsWeights : local;
  PanelEstimationResults results;
  TriangularMatrix w(1);
  PanelEstimatorLS estimator(set, preliminary, results, weights, w, true);
  estimator.estimate(nullptr, nullptr);
  if (threadErrorPending()) return;
  const std::vector<int32_t> order = specificationOrder(*set.regressors);
  const int32_t k = std::min(results.coefficients.elementCount(), start.elementCount());
  for (int32_t j = 0; j < k; ++j) start.elements()[j] = results.coefficients.elements()[order[size_t(j)]];
}

// Produces the start values that the START option asks for and, except for U, also writes them to
// the coefficient list, replacing its present values.
void PanelHandler::applyStartOption(Vector& start) {
  if (threadErrorPending() || coefficientList_ == nullptr) return;
  const std::string text = panelwords::upper(optiontexts::valueOf(equation().options(), "START"_option));
  // U uses the list's present values as they are, so nothing has to be written back.
  if (text == "U") {
    coefficientList_->copyValuesToVector(start);
    return;
  }
  double s = 1.0;
  if (!text.empty()) {
    vstring number;
    number.assignView(text);
    s = number.parseNumberLenient();
  }
  // A missing, unreadable or out-of-range number counts as 1, the full preliminary estimate.
  // START=0.5 halves those coefficients, while START=2 is treated as 1.
  if (isNA(s) || s < 0.0 || s > 1.0) s = 1.0;
  const bool structural = coefficientCount_ > armaCoefficients_;
  // With only ARMA coefficients there is no linear part to fit, so the start is zero as it is for
  // an explicit START=0.
  if (s == 0.0 || !structural) {
    start.fill(0.0);
  } else if (!isExpression_) {
    preliminaryEstimate(start);
    if (threadErrorPending()) return;
    if (s != 1.0)
      for (int32_t i = 0; i < start.elementCount(); ++i) start.elements()[i] *= s;
  } else {
    coefficientList_->copyValuesToVector(start);
  }
  coefficientList_->storeVectorValues(start, true, nullptr);
}

}  // namespace tamrix
