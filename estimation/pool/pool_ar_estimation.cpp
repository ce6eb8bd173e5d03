// Pool specifications with AR terms: the driver, its start values, and the
// handler's side of the Gauss-Newton estimator (structural residuals over
// the rows and their AR presample, the AR filter inside each member and the
// derivative columns) together with the estimator itself.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/panel/panel_estimator.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_ar_estimator.h"
#include "estimation/pool/pool_handler.h"
#include "estimation/pool/pool_list.h"
#include "estimation/pool/pool_sample_index.h"
#include "estimation/tscx/panel_work_record.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {

namespace {

// Returned by updateFixedEffects as its measure of change when the effects can't be updated. It is
// so large that a test of the change against a small tolerance doesn't pass.
constexpr double kNoConvergence = 1e100;

// The START option: "U" keeps the coefficient list's values (-1 here);
// otherwise a share of the preliminary estimate, 1 when absent, not a
// number, negative or above 1.
double startShare(const std::string& text) {
  const std::string word = asciiUpperCopy(trimmedText(text, BlankSet::kSpaceTabLine));
  if (word == "U") return -1.0;
  if (word.empty()) return 1.0;
  const char* end = nullptr;
  const double s = scanCNumber(word.c_str(), &end);
  // The whole word must be a number, so "0.5x" stops at the x and gives 1. "0" and "1" are both
  // accepted.
  if (end == word.c_str() || *end != '\0' || !std::isfinite(s) || s < 0.0 || s > 1.0) return 1.0;
  return s;
}

}  // namespace

// Returns 0 on success and 1 with an error pending or without usable data. Three coefficient
// orders meet here: the estimation order of the start values and coefficient list, the column
// order of the expanded design, and the stored order, which differs from the first only in the
// member-specific AR block. A mix-up would assign estimates to the wrong coefficients without
// raising an error.
int32_t PoolHandler::runArEstimator(std::vector<int32_t>* keepList) {
  if (threadErrorPending()) return 1;
  pool_.applyIterationDefaults();
  const int32_t k = coefficientCount();
  Vector start(k, true, true);
  const double share = startShare(pool_.optionValue("START"_option));
  // U takes the first k values of the coefficient list as they stand. A share of 0 enters neither
  // branch, so no preliminary estimation is run for it.
  if (share < 0.0) {
    Vector current(coefficientList_->count(), true, true);
    coefficientList_->copyValuesToVector(current);
    for (int32_t j = 0; j < k && j < current.elementCount(); ++j) start.elements()[j] = current.elements()[j];
  } else if (share > 0.0) {
    if (!preliminaryEstimate(start)) return 1;
    for (int32_t j = 0; j < k; ++j) start.elements()[j] *= share;
  }
  // The coefficient objects hold the starting values from here on; only a
  // successful estimate replaces them.
  {
    // The whole list is read first and only its first k values are replaced, so that storing the
    // full vector leaves the values beyond k as they were.
    Vector all(coefficientList_->count(), true, true);
    coefficientList_->copyValuesToVector(all);
    for (int32_t j = 0; j < k && j < all.elementCount(); ++j) all.elements()[j] = start.elements()[j];
    coefficientList_->storeVectorValues(all, true, nullptr);
  }
  // Must follow the store above, because the message takes the initial values from the coefficient
  // list and not from start.
  writeArSettings(true);
  // The preliminary run drops its own stacked data when it ends, so the AR run builds its data
  // here in every case.
  buildStackedData(true);
  TsCxEqEstimates* panel = pool_.panelEstimates();
  if (threadErrorPending() || panel == nullptr || data_ == nullptr) return 1;
  // The estimator takes this matrix by reference, so one has to exist even if nothing has created
  // it so far.
  if (panel->instrumentWeighting == nullptr) panel->instrumentWeighting = std::make_unique<TriangularMatrix>(1);

  // The start and the stored coefficients share the estimation order; the
  // design orders its expanded columns by kind.
  const std::vector<int32_t> order = specificationOrder(*data_->regressors);
  // order[p] is the design column of the coefficient at estimation position p. With order = {2, 0,
  // 1}, start[0] goes to design[2]. arStoreDesignCoefficients makes the reverse move with the same
  // order.
  Vector design(k, true, true);
  for (int32_t p = 0; p < k && p < static_cast<int32_t>(order.size()); ++p)
    design.elements()[order[size_t(p)]] = start.elements()[p];
  // Set before the estimator runs: the structural residuals are stored with this many slots per
  // member, and arStructuralAt treats observations outside the range as NA.
  arPageObs_ = currentPage() != nullptr ? currentPage()->obsCount() : 0;
  PanelEstimationResults results;
  auto estimator = std::make_unique<PoolEstimatorAR>(*this, *data_, settings, results, panel->glsWeights,
                                                     *panel->instrumentWeighting);
  estimator->estimate(&design, keepList);
  PanelEstimationResults unweighted;
  // With GLS weights, a second set of statistics is computed without weights at the same
  // coefficients. The estimated member effects are copied into a fresh holder first, because
  // computeStatistics recomputes the residuals and subtracts the effects it finds there.
  if (!threadErrorPending() && settings.glsVariant != 0) {
    unweighted.obsCount = results.obsCount;
    unweighted.paramCount = estimator->parameterCount();
    PanelLsResids holder(*stackedIndex_, settings);
    holder.effects.allocate(settings.fixedEffects, sectionCount, periodCount, 1);
    if (holder.effects.sectionMeans != nullptr)
      for (int32_t i = 0; i < sectionCount && i < results.effects.elementCount(); ++i)
        *holder.effects.sectionMeans->elementAddress(0, i) = results.effects.elements()[i];
    estimator->computeStatistics(settings, results.coefficients, holder, results.crossProductInverse, unweighted,
                                 false, keepList);
  }
  estimator.reset();
  showStatusMessage(vstring(""));
  if (threadErrorPending()) return 1;

  // Block 5 leaves the estimation term by term and is stored member by
  // member: all AR terms of the first member, then of the second.
  std::vector<int32_t> positions(order.begin(), order.begin() + std::min<size_t>(order.size(), size_t(k)));
  // First position of the member-specific AR coefficients; everything before it has the same place
  // in both orders. With block = 3, two members and two terms, member 0's second term is stored at
  // 3 + 0*2 + 1 = 4 but estimated at 3 + 1*2 + 0 = 5, and member 1's first term is the other way
  // round.
  const int32_t block = meanCoefficientCount() + commonArCount;
  const int32_t m = crossArCount;
  for (int32_t i = 0; i < sectionCount; ++i)
    for (int32_t t = 0; t < m; ++t) {
      const size_t to = size_t(block + i * m + t);
      const size_t from = size_t(block + t * sectionCount + i);
      if (to < positions.size() && from < order.size()) positions[to] = order[from];
    }
  storeEstimatorResults(results, unweighted, positions);
  return threadErrorPending() ? 1 : 0;
}

// Fills start, in estimation order, from a linear panel regression on data stacked without the AR
// setting. It leaves data_ empty on success, so the caller has to build the stacked data again.
bool PoolHandler::preliminaryEstimate(Vector& start) {
  if (threadErrorPending()) return false;
  buildStackedData(false);
  TsCxEqEstimates* panel = pool_.panelEstimates();
  if (threadErrorPending() || data_ == nullptr || panel == nullptr) return false;
  // The weights of the preliminary run only with ITER=NONE.
  const bool keepWeights = asciiUpperCopy(trimmedText(pool_.optionValue("ITER"_option), BlankSet::kSpaceTabLine)) == "NONE";
  TsCxEqSettings plain;
  plain.reset();
  plain.setEffectsFrom(settings, settings.effectsKind, keepWeights ? settings.glsVariant : 0, 0);
  PanelEstimationResults results;
  TriangularMatrix w(1);
  {
    // The inner scope ends the estimator before the weights it refers to are released below.
    PanelEstimatorLS estimator(*data_, plain, results, panel->glsWeights, w, true);
    estimator.estimate(nullptr, nullptr);
  }
  // The panel's weights object is shared with the AR estimator. It is emptied before the error
  // check, so weights of the preliminary run don't stay behind after a failure either.
  panel->glsWeights.release();
  panel->glsWeights.init();
  if (threadErrorPending()) return false;
  const std::vector<int32_t> order = specificationOrder(*data_->regressors);
  // Coefficients that have no column in the preliminary design keep the starting value 0.
  start.fill(0.0);
  for (int32_t p = 0; p < static_cast<int32_t>(order.size()) && p < start.elementCount(); ++p)
    start.elements()[p] = results.coefficients.elements()[order[size_t(p)]];
  data_.reset();
  return true;
}

// Adds the initial values to the messages, only when there are AR terms and the option SHOWOPTS is
// among the pool's options, in upper or lower case.
void PoolHandler::writeArSettings(bool flag) {
  if (!flag || commonArCount + crossArCount == 0 || coefficientList_ == nullptr) return;
  bool shown = false;
  for (const std::string& option : pool_.options()) shown = shown || asciiUpperCopy(option) == "SHOWOPTS";
  if (!shown) return;
  Vector values(coefficientList_->count(), true, true);
  coefficientList_->copyValuesToVector(values);
  std::string text = "Initial Values: ";
  for (int32_t j = 0; j < coefficientCount() && j < values.elementCount(); ++j) {
    if (j > 0) text += ", ";
    text += std::string(coefficientList_->memberText(j).view()) + "=" + significantDigits(values.elements()[j]);
  }
  message(text);
}

// Brings the estimator's coefficients from design order into estimation order, the layout that
// arTerms and arStructuralResiduals index. It has to run again after each change of coefficients,
// as the residual methods read only arCoefficients_.
void PoolHandler::arStoreDesignCoefficients(const Vector& design) {
  if (data_ == nullptr) return;
  const std::vector<int32_t> order = specificationOrder(*data_->regressors);
  arCoefficients_.assign(order.size(), 0.0);
  for (size_t p = 0; p < order.size(); ++p) arCoefficients_[p] = design.elements()[order[p]];
}

// Lists the lags and coefficients that apply to one member, the common ones first. A lag found in
// both lists is kept twice, so its two coefficients add up in the filter.
void PoolHandler::arTerms(int32_t member, std::vector<int32_t>& lags, std::vector<double>& rho) const {
  lags.clear();
  rho.clear();
  const int32_t start = meanCoefficientCount();
  const std::vector<int32_t>& common = lists_[0]->arOrders();
  const std::vector<int32_t>& cross = lists_[1]->arOrders();
  for (size_t j = 0; j < common.size(); ++j) {
    lags.push_back(common[j]);
    rho.push_back(arCoefficients_[size_t(start) + j]);
  }
  // Member-specific coefficients lie term by term, one per member within each term. With own = 4
  // and three members, the second term of member 2 is at 4 + 1*3 + 2 = 9.
  const size_t own = size_t(start) + common.size();
  for (size_t t = 0; t < cross.size(); ++t) {
    lags.push_back(cross[t]);
    rho.push_back(arCoefficients_[own + t * size_t(sectionCount) + size_t(member)]);
  }
}

// The share of a constant shift in a member's structural residuals that reaches its innovations
// when all lags are present: coefficients 0.5 and 0.2 leave 0.3. updateFixedEffects divides by it.
double PoolHandler::arOneMinusSum(int32_t member) const {
  std::vector<int32_t> lags;
  std::vector<double> rho;
  arTerms(member, lags, rho);
  double sum = 0.0;
  for (const double r : rho) sum += r;
  return 1.0 - sum;
}

// Lags that reach back before the first page observation come out as NA here, so callers need no
// bounds check of their own. The member index is not checked.
double PoolHandler::arStructuralAt(int32_t member, int32_t observation) const {
  if (observation < 0 || observation >= arPageObs_) return NA;
  return arStructural_[size_t(member) * size_t(arPageObs_) + size_t(observation)];
}

// Computes the dependent value less the regressors' contributions and, when given, the member
// effect, before any AR filtering. Results go to arStructural_, one run of page observations per
// member; observations that no row or lag needs stay NA, as do those with a missing value in the
// equation.
void PoolHandler::arStructuralResiduals(const Matrix* sectionEffects) {
  if (threadErrorPending()) return;
  const int32_t n = sectionCount;
  const int32_t c = commonCount;
  const int32_t b = crossCount;
  arStructural_.assign(size_t(n) * size_t(std::max(arPageObs_, 0)), NA);
  // The longest lag of either list sets how far before each row residuals are needed. With a
  // longest lag of 2, a row at observation 5 needs 3, 4 and 5.
  int32_t reach = 0;
  for (int32_t l = 0; l < 2; ++l)
    for (const int32_t lag : lists_[l]->arOrders()) reach = std::max(reach, lag);
  std::vector<bool> wanted(size_t(std::max(arPageObs_, 0)), false);
  for (size_t r = 0; r < rowMember_.size(); ++r) {
    // The marks belong to one member and are cleared when the member changes. Within a member they
    // keep overlapping lag windows from being computed twice.
    if (r == 0 || rowMember_[r] != rowMember_[r - 1]) std::fill(wanted.begin(), wanted.end(), false);
    const int32_t i = rowMember_[r];
    const int32_t o = index_->periodObservation(rowPeriod_[r]);
    for (int32_t at = std::max(o - reach, 0); at <= o && at < arPageObs_; ++at) {
      if (wanted[size_t(at)]) continue;
      wanted[size_t(at)] = true;
      // Column 0 of the common list is the dependent variable, so the common regressors start at
      // column 1 and their coefficients at index 0.
      double u = lists_[0]->valueAt(i, 0, at);
      for (int32_t j = 1; j < c && !isNA(u); ++j) {
        const double x = lists_[0]->valueAt(i, j, at);
        u = isNA(x) ? NA : u - arCoefficients_[size_t(j - 1)] * x;
      }
      for (int32_t j = 0; j < b && !isNA(u); ++j) {
        const double x = lists_[1]->valueAt(i, j, at);
        // Each cross-section specific regressor has one coefficient per member, placed after the c
        // - 1 common ones.
        u = isNA(x) ? NA : u - arCoefficients_[size_t(c - 1 + j * n + i)] * x;
      }
      if (!isNA(u) && sectionEffects != nullptr && i < sectionEffects->rowCount())
        u -= *sectionEffects->elementAddress(0, i);
      arStructural_[size_t(i) * size_t(arPageObs_) + size_t(at)] = u;
    }
  }
}

// Applies the AR filter to the structural residuals, which must already have been computed for the
// current coefficients. With a residual of 1.0, a previous one of 0.4 and a coefficient of 0.5,
// the innovation is 1.0 - 0.5*0.4 = 0.8.
void PoolHandler::arInnovations(Matrix& target) const {
  std::vector<int32_t> lags;
  std::vector<double> rho;
  for (size_t r = 0; r < rowMember_.size(); ++r) {
    const int32_t i = rowMember_[r];
    if (r == 0 || rowMember_[r] != rowMember_[r - 1]) arTerms(i, lags, rho);
    const int32_t o = index_->periodObservation(rowPeriod_[r]);
    double e = arStructuralAt(i, o);
    for (size_t j = 0; j < lags.size() && !isNA(e); ++j) {
      // A lagged residual the member does not have counts as 0.
      const double lagged = arStructuralAt(i, o - lags[j]);
      if (!isNA(lagged)) e -= rho[j] * lagged;
    }
    *target.elementAddress(0, int32_t(r)) = e;
  }
}

// Sets up the linearised regression of one step: the innovations become the dependent column, and
// the regressor columns hold how much each innovation falls per unit of a coefficient. The
// structural residuals must be current, since both the innovations and the AR columns are taken
// from them.
void PoolHandler::arDerivatives() {
  if (threadErrorPending()) return;
  if (dependentSource_ == nullptr || regressorSource_ == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  const int32_t c = commonCount;
  const int32_t b = crossCount;
  arInnovations(*dependentSource_);
  std::vector<int32_t> lags;
  std::vector<double> rho;
  // Filters a regressor with the same lags as the residuals. Here a missing lag makes the result
  // NA, whereas arInnovations lets a missing lagged residual drop out.
  const auto filtered = [&](const PoolList& list, int32_t i, int32_t column, int32_t o) {
    double v = list.valueAt(i, column, o);
    for (size_t j = 0; j < lags.size() && !isNA(v); ++j) {
      const double lagged = list.valueAt(i, column, o - lags[j]);
      v = isNA(lagged) ? NA : v - rho[j] * lagged;
    }
    return v;
  };
  for (size_t r = 0; r < rowMember_.size(); ++r) {
    const int32_t i = rowMember_[r];
    if (r == 0 || rowMember_[r] != rowMember_[r - 1]) arTerms(i, lags, rho);
    const int32_t o = index_->periodObservation(rowPeriod_[r]);
    const auto row = int32_t(r);
    // Columns run common regressors, cross-section specific regressors, then AR terms. With c = 3,
    // b = 1 and one AR term they are columns 0 and 1, column 2 and column 3.
    for (int32_t j = 1; j < c; ++j) *regressorSource_->elementAddress(j - 1, row) = filtered(*lists_[0], i, j, o);
    for (int32_t j = 0; j < b; ++j) *regressorSource_->elementAddress(c - 1 + j, row) = filtered(*lists_[1], i, j, o);
    // The innovation moves with each AR coefficient by the lagged residual.
    for (size_t t = 0; t < lags.size(); ++t) {
      // A missing lagged residual adds nothing to the innovation, so its derivative is 0 too.
      const double lagged = arStructuralAt(i, o - lags[t]);
      *regressorSource_->elementAddress(c - 1 + b + int32_t(t), row) = isNA(lagged) ? 0.0 : lagged;
    }
  }
}

// Recomputes the innovations from a stored coefficient vector, overwriting the handler's working
// coefficients and structural residuals. The output has periodCount slots per member; those
// without a row, or with a result that isn't finite, hold NA.
bool PoolHandler::arFinalResiduals(const Vector& b, std::vector<double>& out) {
  if (threadErrorPending()) return false;
  // The stored order back to the estimation's: the member-specific AR
  // coefficients term by term.
  const int32_t k = coefficientCount();
  const int32_t block = meanCoefficientCount() + commonArCount;
  const int32_t m = crossArCount;
  arCoefficients_.assign(size_t(k), 0.0);
  for (int32_t j = 0; j < k && j < b.elementCount(); ++j) arCoefficients_[size_t(j)] = b.elements()[j];
  // Reads from b, not from the copy just made, because the reordering would otherwise pick up
  // entries it had already replaced.
  for (int32_t i = 0; i < sectionCount; ++i)
    for (int32_t t = 0; t < m; ++t)
      if (block + i * m + t < b.elementCount())
        arCoefficients_[size_t(block + t * sectionCount + i)] = b.elements()[block + i * m + t];
  arPageObs_ = currentPage() != nullptr ? currentPage()->obsCount() : 0;
  std::unique_ptr<Matrix> effects;
  // The fixed effects follow the k coefficients in b, one per member; an effect beyond the end of
  // b counts as 0.
  if ((settings.fixedEffects & tscx::kCrossSectionBit) != 0) {
    effects = std::make_unique<Matrix>(1, std::max(sectionCount, 1), true);
    for (int32_t i = 0; i < sectionCount; ++i)
      *effects->elementAddress(0, i) = k + i < b.elementCount() ? b.elements()[k + i] : 0.0;
  }
  arStructuralResiduals(effects.get());
  Matrix innovations(1, std::max(static_cast<int32_t>(rowMember_.size()), 1), true);
  arInnovations(innovations);
  if (threadErrorPending()) return false;
  out.assign(size_t(sectionCount) * size_t(periodCount), NA);
  for (size_t r = 0; r < rowMember_.size(); ++r) {
    const double e = *innovations.elementAddress(0, int32_t(r));
    out[size_t(rowMember_[r]) * size_t(periodCount) + size_t(rowPeriod_[r])] = std::isfinite(e) ? e : NA;
  }
  return true;
}

// Gives the dependent variable as observed, without the AR filter, so that the statistics refer to
// the variable itself and not to its filtered form.
void PoolHandler::arDependentValues(Matrix& target) const {
  for (size_t r = 0; r < rowMember_.size(); ++r)
    *target.elementAddress(0, int32_t(r)) =
        lists_[0]->valueAt(rowMember_[r], 0, index_->periodObservation(rowPeriod_[r]));
}

PoolEstimatorAR::PoolEstimatorAR(PoolHandler& handler, PanelEstData& data, const TsCxEqSettings& settings,
                                 PanelEstimationResults& results, PanelGlsWeights& weights,
                                 TriangularMatrix& instrumentWeights)
    : PanelEstimatorBaseNLS(data, settings, results, weights, instrumentWeights, true), handler_(handler) {}

void PoolEstimatorAR::estimate(const Vector* start, std::vector<int32_t>* /*keepList*/) {
  if (threadErrorPending()) return;
  const PanelIndex* index = handler_.stackedIndex();
  if (index == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  // Only cross-section fixed effects occur with AR terms.
  PanelLsResids holder(*index, settings_);
  estimateWith(start, holder);
}

void PoolEstimatorAR::storeCoefficients(const Vector& b) { handler_.arStoreDesignCoefficients(b); }

// Leaves its result in the handler's structural residuals and doesn't fill holder.values;
// finishResiduals does that.
void PoolEstimatorAR::evaluateResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) {
  if (threadErrorPending()) return;
  const bool fixed = (settings.fixedEffects & tscx::kCrossSectionBit) != 0;
  handler_.arStructuralResiduals(fixed ? holder.effects.sectionMeans.get() : nullptr);
}

// Recomputes the structural residuals first, so that the innovations reflect the coefficients and
// effects in force now.
void PoolEstimatorAR::finishResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) {
  evaluateResiduals(settings, holder);
  if (threadErrorPending()) return;
  handler_.arInnovations(holder.values);
}

// Moves each member's effect by a correction and returns the largest relative change over the
// members, or 0 when there are no effects to update.
double PoolEstimatorAR::updateFixedEffects(const TsCxEqSettings& settings, PanelWorkRecord& /*residuals*/,
                                           PanelGroupMeans& effects) {
  if (threadErrorPending()) return kNoConvergence;
  if (settings.effectsKind != 1 || effects.sectionMeans == nullptr) return 0.0;
  // The innovations' member means, as the data set's dependent column
  // holds them.
  const Matrix* means = data_.dependent->means.sectionMeans.get();
  const Vector* overall = data_.dependent->means.overallMeans.get();
  if (means == nullptr || overall == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return kNoConvergence;
  }
  const double mean = overall->elements()[0];
  double change = 0.0;
  for (int32_t i = 0; i < effects.sectionMeans->rowCount() && i < means->rowCount(); ++i) {
    // A change d in an effect shifts the member's innovations by d times this factor, so the mean
    // innovation is divided by it. With a member mean of 0.3, an overall mean of 0.1 and a
    // coefficient of 0.5, the correction is 0.2 / 0.5 = 0.4. AR coefficients that sum to exactly 1
    // leave the effect undetermined.
    const double o = handler_.arOneMinusSum(i);
    if (o == 0.0) return kNoConvergence;
    const double u = (*means->elementAddress(0, i) - mean) / o;
    double& effect = *effects.sectionMeans->elementAddress(0, i);
    effect += u;
    change = std::max(change, 2.0 * std::fabs(u) / std::max(std::fabs(effect) + std::fabs(effect + u), 0.1));
  }
  return change;
}

void PoolEstimatorAR::computeDerivatives(PanelLsResids& /*holder*/) { handler_.arDerivatives(); }

void PoolEstimatorAR::computeStatistics(const TsCxEqSettings& settings, const Vector& coefficients,
                                        PanelLsResids& holder, const TriangularMatrix& crossProductInverse,
                                        PanelEstimationResults& results, bool weighted,
                                        const std::vector<int32_t>* keepList) {
  if (threadErrorPending()) return;
  const PanelIndex* index = handler_.stackedIndex();
  if (index == nullptr) return;
  // The coefficients have to be stored before the residuals are finished, since the handler
  // computes them from its own copy. The effects come from the holder the caller prepared.
  storeCoefficients(coefficients);
  finishResiduals(settings, holder);
  Matrix values(1, index->pageRows(), true);
  handler_.arDependentValues(values);
  statisticsOnDependent(settings, coefficients, holder, values, *index, crossProductInverse, results, weighted,
                        keepList);
}

// Leaves the output untouched when an error is pending or the handler has no stacked index. The
// holder is a scratch one for this call.
void PoolEstimatorAR::computeGradients(Matrix& output, bool keptWeights) {
  if (threadErrorPending() || handler_.stackedIndex() == nullptr) return;
  PanelLsResids holder(*handler_.stackedIndex(), settings_);
  gradientsAt(*handler_.stackedIndex(), holder, output, keptWeights);
}

}  // namespace tamrix
