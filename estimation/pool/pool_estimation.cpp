// The pool estimation driver: the stacked data of the pool's lists as a
// panel data set over the stacked rows, the linear panel estimator run on
// it, and the results moved into the pool; and the residual products of an
// estimated pool.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/panel/panel_estimator.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_handler.h"
#include "estimation/pool/pool_list.h"
#include "estimation/pool/pool_sample_index.h"
#include "estimation/pool/stacked_pool_matrix.h"
#include "estimation/tscx/panel_work_record.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "platform/ui/busy_cursor.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/break_check.h"
#include "runtime/text/text_helpers.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {

namespace {

constexpr const char* kReducedRank = "WARNING: estimated coefficient covariance matrix is of reduced rank";

void clearStatus() { showStatusMessage(vstring("")); }

}  // namespace

void PoolHandler::buildStackedData(bool arColumns) {
  if (threadErrorPending()) return;
  data_.reset();
  const int32_t n = static_cast<int32_t>(rowMember_.size());
  const int32_t c = commonCount;
  const int32_t b = crossCount;
  const int32_t d = periodRegCount;
  const int32_t a = arColumns ? commonArCount : 0;
  const int32_t m = arColumns ? crossArCount : 0;
  const auto value = [&](const PoolList& list, int32_t r, int32_t column) {
    return list.valueAt(rowMember_[size_t(r)], column, index_->periodObservation(rowPeriod_[size_t(r)]));
  };
  dependentSource_ = std::make_unique<Matrix>(1, n, true);
  regressorSource_ = std::make_unique<Matrix>(std::max(1, c - 1 + b + d + a + m), n, true);
  for (int32_t r = 0; r < n; ++r) {
    *dependentSource_->elementAddress(0, r) = value(*lists_[0], r, 0);
    for (int32_t j = 1; j < c; ++j) *regressorSource_->elementAddress(j - 1, r) = value(*lists_[0], r, j);
    for (int32_t j = 0; j < b; ++j) *regressorSource_->elementAddress(c - 1 + j, r) = value(*lists_[1], r, j);
    for (int32_t j = 0; j < d; ++j) *regressorSource_->elementAddress(c - 1 + b + j, r) = value(*lists_[2], r, j);
  }
  data_ = std::make_unique<PanelEstData>();
  data_->createDependentAndRegressors(*dependentSource_, *regressorSource_, *stackedIndex_);
  if (threadErrorPending()) return;
  for (int32_t j = 0; j < b; ++j) data_->regressors->setColumnKind(c - 1 + j, panelcol::kCrossSection, 0, 0);
  for (int32_t j = 0; j < d; ++j) data_->regressors->setColumnKind(c - 1 + b + j, panelcol::kPeriod, 0, 0);
  for (int32_t j = 0; j < m; ++j) data_->regressors->setColumnKind(c - 1 + b + d + a + j, panelcol::kCrossSection, 0, 0);
  const int32_t zc = commonInstCount;
  const int32_t zb = crossInstCount;
  const int32_t zd = periodInstCount;
  if (zc + zb + zd > 0) {
    instrumentSource_ = std::make_unique<Matrix>(zc + zb + zd, n, true);
    for (int32_t r = 0; r < n; ++r) {
      for (int32_t j = 0; j < zc; ++j) *instrumentSource_->elementAddress(j, r) = value(*lists_[3], r, j);
      for (int32_t j = 0; j < zb; ++j) *instrumentSource_->elementAddress(zc + j, r) = value(*lists_[4], r, j);
      for (int32_t j = 0; j < zd; ++j)
        *instrumentSource_->elementAddress(zc + zb + j, r) = value(*lists_[5], r, j);
    }
    data_->createInstruments(*instrumentSource_, *stackedIndex_);
    if (threadErrorPending()) return;
    for (int32_t j = 0; j < zb; ++j) data_->instruments->setColumnKind(zc + j, panelcol::kCrossSection, 0, 0);
    for (int32_t j = 0; j < zd; ++j) data_->instruments->setColumnKind(zc + zb + j, panelcol::kPeriod, 0, 0);
  }
  data_->setTransform(0);
}

int32_t PoolHandler::estimate(sample* /*base*/) { return run(nullptr, false); }

int32_t PoolHandler::estimateForTest(std::vector<int32_t>& keepList) { return run(&keepList, true); }

int32_t PoolHandler::run(std::vector<int32_t>* keepList, bool forTest) {
  if (threadErrorPending()) return 1;
  if (storedMode_ || index_ == nullptr || coefficientList_ == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return 1;
  }
  if (checkOptions(true) == 0) return 1;
  if (coefficientCount() < 1) {
    threadErrorSet(poolerror::kNoCoefficients);
    return 1;
  }
  if (coefficientCount() > observations_) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return 1;
  }
  pool_.setEstimated(false);
  pool_.setEstimates(std::make_unique<EqEstimates>(&pool_, coefficientCount(), vectorLength_));
  writeCoefficientLabels();
  writeEstimationHeader();
  if (threadErrorPending()) return 1;
  ui::BusyCursor::push();
  if (commonArCount + crossArCount >= 1)
    (void)runArEstimator(keepList);
  else
    (void)runLinearEstimator(keepList);
  ui::BusyCursor::pop();
  TsCxEqEstimates* panel = pool_.panelEstimates();
  EqEstimates* estimates = pool_.estimates();
  if (threadErrorPending() || panel == nullptr || estimates == nullptr) {
    if (panel != nullptr) {
      panel->glsWeights.release();
      panel->glsWeights.init();
      panel->instrumentWeighting.reset();
    }
    if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    return 1;
  }
  const int32_t k = coefficientCount();
  if (!forTest) {
    TriangularMatrix covariance(k);
    for (int32_t j = 0; j < k; ++j)
      for (int32_t i = j; i < k; ++i) *covariance.packedElementAt(i, j) = estimates->covariance(i, j);
    if (isReducedRank(covariance)) estimates->addHeaderLine(kReducedRank);
  }
  estimates->sampleText = std::string(index_->sharedSample()->text(true).view());
  Vector values(vectorLength_, true, true);
  for (int32_t j = 0; j < vectorLength_; ++j) values.elements()[j] = estimates->values()[size_t(j)];
  coefficientList_->storeVectorValues(values, true, nullptr);
  coefficientList_->applyToMembers(0);
  pool_.setEstimated(true);
  if (forTest || (pool_.method() != 2 && pool_.method() != 6)) panel->instrumentWeighting.reset();
  if (!pool_.hasOption("KEEPWGTS"_option) && !pool_.hasOption("KEEPWGT"_option)) {
    if (forTest)
      panel->glsWeights.dropGroupBlocks();
    else
      panel->limitStoredSize();
  }
  return threadErrorPending() ? 1 : 0;
}

int32_t PoolHandler::runLinearEstimator(std::vector<int32_t>* keepList) {
  if (threadErrorPending()) return 1;
  pool_.applyIterationDefaults();
  if (tscxsettings::iteratesWeights(settings)) writeEstimationSettings(false, 0);
  buildStackedData();
  TsCxEqEstimates* panel = pool_.panelEstimates();
  EqEstimates* estimates = pool_.estimates();
  if (threadErrorPending() || panel == nullptr || estimates == nullptr || data_ == nullptr) return 1;
  if (panel->instrumentWeighting == nullptr) panel->instrumentWeighting = std::make_unique<TriangularMatrix>(1);

  PanelEstimationResults results;
  auto estimator = std::make_unique<PanelEstimatorLS>(*data_, settings, results, panel->glsWeights,
                                                      *panel->instrumentWeighting, true);
  estimator->estimate(nullptr, keepList);
  PanelEstimationResults unweighted;
  if (!threadErrorPending() && settings.glsVariant != 0) {
    unweighted.obsCount = results.obsCount;
    unweighted.paramCount = estimator->parameterCount();
    PanelLsResids holder(*stackedIndex_, settings);
    estimator->computeStatistics(settings, results.coefficients, holder, results.crossProductInverse, unweighted,
                                 false, keepList);
  }
  estimator.reset();
  clearStatus();
  if (threadErrorPending()) return 1;

  // The panel design orders its expanded columns by kind; the pool's layout
  // is the specification's: common, then each cross-section specific
  // column by member, then each period specific column by period.
  storeEstimatorResults(results, unweighted, specificationOrder(*data_->regressors));
  return threadErrorPending() ? 1 : 0;
}

void PoolHandler::storeEstimatorResults(const PanelEstimationResults& results,
                                        const PanelEstimationResults& unweighted,
                                        const std::vector<int32_t>& positions) {
  if (threadErrorPending()) return;
  TsCxEqEstimates* panel = pool_.panelEstimates();
  EqEstimates* estimates = pool_.estimates();
  if (panel == nullptr || estimates == nullptr) return;
  const int32_t k = results.coefficients.elementCount();
  const int32_t stored = std::min({k, estimates->coefficientCount(), static_cast<int32_t>(positions.size())});
  for (int32_t j = 0; j < stored; ++j) {
    estimates->values()[size_t(j)] = results.coefficients.elements()[positions[size_t(j)]];
    for (int32_t i = 0; i < stored; ++i)
      estimates->covariance(i, j) =
          *results.covariance.packedElementAt(positions[size_t(i)], positions[size_t(j)]);
  }
  // The effects follow the coefficients.
  const int32_t effects = std::min(results.effects.elementCount(), vectorLength_ - coefficientCount());
  std::vector<double> effectValues;
  for (int32_t e = 0; e < effects; ++e) {
    estimates->values()[size_t(coefficientCount() + e)] = results.effects.elements()[e];
    effectValues.push_back(results.effects.elements()[e]);
  }
  if (!effectValues.empty()) panel->setEffects(effectValues);
  movePendingMessages(*estimates);
  if (!results.convergenceText.empty()) estimates->addHeaderLine(results.convergenceText);
  storeStatistics(results, *estimates, true);
  if (settings.glsVariant != 0) storeStatistics(unweighted, *estimates, false);
  clearStatus();
}

bool PoolHandler::finalResiduals(std::vector<double>& out) {
  if (threadErrorPending()) return false;
  if (index_ == nullptr || coefficientList_ == nullptr || lists_[0] == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  Vector b(coefficientList_->count(), true, true);
  coefficientList_->copyValuesToVector(b);
  if (commonArCount + crossArCount > 0) return arFinalResiduals(b, out);
  const int32_t n = sectionCount;
  const int32_t t = periodCount;
  const int32_t c = commonCount;
  const int32_t k = meanCoefficientCount();
  // The dependent column with coefficient 1 and the regressors with the
  // negated estimates: the design's product is y - Xb.
  StackedPoolMatrix data(*index_, c + crossCount + periodRegCount, 1);
  data.fillByMember(*lists_[0], 0, 0.0);
  if (crossCount > 0) data.fillByMember(*lists_[1], c, 0.0);
  if (periodRegCount > 0) data.fillByMember(*lists_[2], c + crossCount, 0.0);
  std::vector<int32_t> kinds(size_t(c), 0);
  kinds.insert(kinds.end(), size_t(crossCount), 1);
  kinds.insert(kinds.end(), size_t(periodRegCount), 2);
  const StackedPoolDesign design(data, kinds);
  if (threadErrorPending()) return false;
  Matrix weights(1, design.coefficientCount(), true);
  *weights.elementAt(0, 0) = 1.0;
  for (int32_t q = 1; q < design.coefficientCount() && q - 1 < b.elementCount(); ++q)
    *weights.elementAt(q, 0) = -b.elements()[q - 1];
  StackedPoolMatrix residuals(*index_, 1, 1);
  PanelWorkRecord plain;
  plain.reset();
  design.multiply(weights, residuals, plain);
  if (threadErrorPending()) return false;
  // Fixed effects enter the residuals; random ones stay in them.
  const bool crossFixed = (settings.fixedEffects & tscx::kCrossSectionBit) != 0;
  const bool periodFixed = (settings.fixedEffects & tscx::kPeriodBit) != 0;
  const int32_t crossStart = k;
  const int32_t periodStart = k + (crossFixed ? n : 0);
  out.assign(size_t(n) * size_t(t), NA);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t p = 0; p < t; ++p) {
      if (!data.isObserved(i, p)) continue;
      double e = *residuals.elementAddress(i, p, 0);
      if (crossFixed && crossStart + i < b.elementCount()) e -= b.elements()[crossStart + i];
      if (periodFixed && periodStart + p < b.elementCount()) e -= b.elements()[periodStart + p];
      out[size_t(i) * size_t(t) + size_t(p)] = isNA(e) || !std::isfinite(e) ? NA : e;
    }
  }
  return true;
}

std::unique_ptr<TriangularMatrix> PoolHandler::residualCovariance(bool correlation) {
  if (threadErrorPending()) return nullptr;
  if (!pool_.estimated()) {
    threadErrorSetWithTexts(errorcode::kNotEstimated, vstring("Pool"), vstring());
    return nullptr;
  }
  std::vector<double> e;
  if (!finalResiduals(e)) return nullptr;
  const int32_t n = sectionCount;
  const int32_t t = periodCount;
  StackedPoolMatrix stacked(*index_, 1, 1);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t p = 0; p < t; ++p) {
      const double v = e[size_t(i) * size_t(t) + size_t(p)];
      *stacked.elementAddress(i, p, 0) = isNA(v) ? 0.0 : v;
    }
  auto s = std::make_unique<TriangularMatrix>(n);
  PanelWorkRecord plain;
  plain.reset();
  stacked.groupOuterProducts(2, *s, plain);
  if (threadErrorPending()) return nullptr;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      // Divided by the larger member count, as the SUR weights are.
      const int32_t divisor = std::max(index_->memberObservationCount(i), index_->memberObservationCount(j));
      *s->packedElementAt(i, j) = divisor > 0 ? *s->packedElementAt(i, j) / double(divisor) : NA;
    }
  }
  if (!correlation) return s;
  auto r = std::make_unique<TriangularMatrix>(n);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      const double product = *s->packedElementAt(i, i) * *s->packedElementAt(j, j);
      *r->packedElementAt(i, j) =
          isNA(product) || !(product > 0.0) ? NA : *s->packedElementAt(i, j) / std::sqrt(product);
    }
  }
  return r;
}

series_list* PoolHandler::makeResidualGroup(std::unique_ptr<sample>* sampleOut, std::string* names,
                                            bool temporary) {
  if (threadErrorPending()) return nullptr;
  if (!pool_.estimated()) {
    threadErrorSetWithTexts(errorcode::kNotEstimated, vstring("Pool"), vstring());
    return nullptr;
  }
  std::vector<double> e;
  if (!finalResiduals(e)) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return nullptr;
  }
  const bool named = names != nullptr && !names->empty();
  std::string pattern = "RESID?";
  if (named && names->find('?') != std::string::npos) pattern = asciiUpperCopy(*names);
  if (temporary && named) {
    pattern = asciiUpperCopy(pool_.findFreeBasename(*names));
    if (threadErrorPending()) return nullptr;
    *names = pattern;
  }
  auto group = std::make_unique<series_list>(std::max(1, sectionCount));
  const std::vector<std::string> ids = poolTokens(pool_.crossSectionIds_);
  std::vector<series*> members;
  for (const std::string& id : ids) {
    if (!temporary) {
      std::string name = pattern;
      if (!pool_.substituteId(name, id, true, false)) return nullptr;
      const int32_t at = group->addSpecItem(vstring(name.c_str()), true, true, -1, true, 1, false, false, true, false);
      if (threadErrorPending() || at < 0) return nullptr;
      members.push_back(dynamic_cast<series*>(group->memberAt(at)));
    } else {
      // Series that live in the group only, labelled by member.
      const int32_t before = group->count();
      group->addEmptySeries(1);
      if (group->count() == before) {
        if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
        return nullptr;
      }
      // Named after the free base and the member, or after the label made
      // unique in the page.
      const std::string label = named ? id : "Res-" + id;
      const std::string name =
          named ? pattern + id : std::string(page->uniqueNameFor(vstring(("RES" + id).c_str()), false).view());
      group->setMemberText(before, vstring(name.c_str()));
      group->setMemberLabel(before, vstring(label.c_str()));
      members.push_back(dynamic_cast<series*>(group->memberAt(before)));
    }
  }
  const int32_t t = periodCount;
  for (int32_t i = 0; i < sectionCount && i < static_cast<int32_t>(members.size()); ++i) {
    if (pumpMessagesAndCheckBreak() != 0) return nullptr;
    series* s = members[size_t(i)];
    if (s == nullptr) continue;
    double* out = s->elements();
    std::fill_n(out, s->obsCount(), NA);
    for (int32_t p = 0; p < t; ++p) {
      const int32_t obs = index_->periodObservation(p);
      if (obs < s->obsCount() && index_->memberValidity(i)->isIncluded(obs))
        out[obs] = e[size_t(i) * size_t(t) + size_t(p)];
    }
    if (!temporary) s->notifyDependents(kUpdateValuesChanged, true);
  }
  if (sampleOut != nullptr) *sampleOut = std::make_unique<sample>(*index_->sharedSample());
  return group.release();
}

}  // namespace tamrix
