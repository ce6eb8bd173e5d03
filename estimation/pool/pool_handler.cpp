// The pool handler's construction, its checks and the texts it writes
// before an estimation runs: coefficient labels, the estimates record and
// the header lines.

#include "estimation/pool/pool_handler.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "estimation/equation/option_list_texts.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_eq_tran.h"
#include "estimation/pool/pool_list.h"
#include "estimation/pool/pool_sample_index.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

namespace {

bool isConstantWord(const std::string& w) { return asciiUpperCopy(w) == "C"; }

bool holdsConstant(const std::string& text) {
  const std::vector<std::string> words = poolTokens(text);
  return std::any_of(words.begin(), words.end(), isConstantWord);
}

// Every whole word C removed, the other words each followed by a blank.
std::string withoutConstant(const std::string& text) {
  std::string out;
  for (const std::string& w : poolTokens(text))
    if (!isConstantWord(w)) out += w + " ";
  return out;
}

// C inserted as the n-th word (1-based), the words each followed by a blank.
std::string withConstantAt(const std::string& text, size_t n) {
  std::vector<std::string> words = poolTokens(text);
  words.insert(words.begin() + static_cast<std::ptrdiff_t>(std::min(n - 1, words.size())), "C");
  std::string out;
  for (const std::string& w : words) out += w + " ";
  return out;
}

bool isArWord(const std::string& w) {
  const std::string upper = asciiUpperCopy(w);
  return upper.rfind("AR(", 0) == 0 || upper == "AR";
}

void setErrorTexts(int32_t code, const std::string& first, const std::string& second) {
  threadErrorSetWithTexts(code, vstring(first.c_str()), vstring(second.c_str()));
}

bool isRandomKind(int32_t kind, int32_t randomBits) {
  return kind == 2 || kind == 4 || kind == 7 || kind == 8 || randomBits == 3;
}

std::string arText(const std::vector<int32_t>& lags) {
  std::string out;
  for (const int32_t lag : lags) out += " AR(" + std::to_string(lag) + ")";
  return out;
}

}  // namespace

PoolHandler::PoolHandler(Pool& pool, int32_t estimating, int32_t rebuildTexts, int32_t useEstimationIds,
                         int32_t saveCoefficients)
    : TsCxEqHandler(pool, saveCoefficients), pool_(pool) {
  if (threadErrorPending()) return;
  pool_.syncIdView();
  savedIds = pool_.crossSectionIds_;
  if (useEstimationIds != 0 && !poolTokens(pool_.estimatedIds_).empty())
    pool_.crossSectionIds_ = pool_.estimatedIds_;
  if (estimating != 0 || rebuildTexts != 0) {
    splitSpecification(pool_.specification());
    buildRegressorLists();
    sectionCount = static_cast<int32_t>(poolTokens(pool_.crossSectionIds_).size());
    periodCount = 0;
    if (estimating != 0) {
      buildInstrumentLists();
      prepareSamples();
      readSettings();
      setUpCoefficients();
    } else {
      // Texts only: the effects come from the pool's codes, and an estimated
      // pool counts the periods it was estimated on.
      settings.setEffects(pool_.effectsKind(), pool_.glsVariant(), 0);
      if (const TsCxEqEstimates* panel = pool_.panelEstimates()) periodCount = panel->periodCount;
    }
  } else {
    storedMode_ = true;
    if (pool_.estimateVersion() < Pool::kLegacyBelow && pool_.panelEstimates() == nullptr) {
      // An estimation of the older form kept no estimates record: the
      // lists and samples of its specification make one.
      splitSpecification(pool_.specification());
      buildRegressorLists();
      sectionCount = static_cast<int32_t>(poolTokens(pool_.crossSectionIds_).size());
      buildInstrumentLists();
      prepareSamples();
      readSettings();
      buildEstimatesRecord();
    }
    const TsCxEqEstimates* panel = pool_.panelEstimates();
    if (threadErrorPending()) {
      // The refusal of the steps above stands.
    } else if (panel == nullptr || !panel->termList) {
      // A stored pool without its estimates record counts as unestimated.
      setErrorTexts(errorcode::kNotEstimated, "Pool", "");
    } else {
      splitSpecification(*panel->termList);
      sectionCount = panel->crossSectionCount;
      periodCount = panel->periodCount;
      if (const EqEstimates* e = pool_.estimates()) {
        regressionCount_ = e->coefficientCount();
        observations_ = static_cast<int32_t>(e->statistics().getValue(summarystat::kObservations));
      }
    }
  }
  if (threadErrorPending()) {
    restoreIds();
    return;
  }
  if (sectionCount == 0) threadErrorSet(errorcode::kNoIdentifiers);
}

PoolHandler::~PoolHandler() {
  data_.reset();
  for (auto& list : lists_) list.reset();
  index_.reset();
  restoreIds();
}

void PoolHandler::restoreIds() { pool_.crossSectionIds_ = savedIds; }

bool PoolHandler::specHasConstant() const {
  return holdsConstant(commonText) || holdsConstant(crossText) || holdsConstant(periodText);
}

int32_t PoolHandler::meanCoefficientCount() const {
  return (commonCount - 1) + sectionCount * crossCount + periodCount * periodRegCount;
}

int32_t PoolHandler::coefficientCount() const {
  return meanCoefficientCount() + commonArCount + sectionCount * crossArCount;
}

int32_t PoolHandler::instrumentCount() const {
  return commonInstCount + sectionCount * crossInstCount + periodCount * periodInstCount;
}

int32_t PoolHandler::sampleObservationCount() const { return observations_; }

void PoolHandler::splitSpecification(const std::string& text) {
  if (threadErrorPending()) return;
  if (poolTokens(text).empty()) {
    threadErrorSet(poolerror::kIncompleteSpecification);
    return;
  }
  PoolSpecParts parts;
  parts.parse(text, true, false);
  const auto upper = [](const std::string& s) { return optiontexts::upperOutsideQuotes(s); };
  dependentText = upper(parts.dependent);
  commonText = upper(parts.dependent + " " + parts.lists[0]);
  crossText = upper(parts.lists[1]);
  periodText = upper(parts.lists[2]);
  const int32_t kind = pool_.method();
  if (kind == 2 || kind == 41) {
    commonInstText = upper(parts.lists[3]);
    crossInstText = upper(parts.lists[4]);
    periodInstText = upper(parts.lists[5]);
  }
  if (kind == 41)
    normalizeSystemConstants();
  else
    normalizeConstants();
  if (threadErrorPending()) return;
  const auto walk = [](const std::string& part, std::string& arTextOut, int32_t& arCount, int32_t& count) {
    arTextOut.clear();
    arCount = 0;
    count = 0;
    for (const std::string& w : poolTokens(part)) {
      if (isArWord(w)) {
        arTextOut += " " + w;
        ++arCount;
      } else {
        ++count;
      }
    }
  };
  walk(commonText, commonArText, commonArCount, commonCount);
  walk(crossText, crossArText, crossArCount, crossCount);
  periodRegCount = static_cast<int32_t>(poolTokens(periodText).size());
  commonInstCount = static_cast<int32_t>(poolTokens(commonInstText).size());
  crossInstCount = static_cast<int32_t>(poolTokens(crossInstText).size());
  periodInstCount = static_cast<int32_t>(poolTokens(periodInstText).size());
}

void PoolHandler::normalizeConstants() {
  const int32_t code = pool_.effectsKind();
  const bool crossEffects = code == 1 || code == 2 || (code >= 5 && code <= 8);
  const bool periodEffects = code == 3 || code == 4 || (code >= 5 && code <= 8);
  if (crossEffects) crossText = withoutConstant(crossText);
  if (periodEffects) periodText = withoutConstant(periodText);
  if (code >= 1 && code <= 8 && !specHasConstant()) commonText = withConstantAt(commonText, 2);
  if (code == 1 && pool_.estimateVersion() < Pool::kLegacyBelow) {
    // The older form: fixed effects stand in for the constant.
    commonText = withoutConstant(commonText);
    crossText = withoutConstant(crossText);
  }
  if (pool_.method() == 2) {
    if (poolTokens(commonInstText).empty() && poolTokens(crossInstText).empty() &&
        poolTokens(periodInstText).empty()) {
      threadErrorSet(errorcode::kNoInstruments);
      return;
    }
    if (!holdsConstant(commonInstText) && !holdsConstant(crossInstText) && !holdsConstant(periodInstText))
      commonInstText = withConstantAt(commonInstText, 1);
  }
}

void PoolHandler::normalizeSystemConstants() {
  const int32_t code = pool_.effectsKind();
  if (code == 1) {
    commonText = withoutConstant(commonText);
    crossText = withoutConstant(crossText);
  }
  if (poolTokens(commonInstText).empty() && poolTokens(crossInstText).empty() && poolTokens(periodInstText).empty())
    return;
  if (!holdsConstant(commonInstText) && !holdsConstant(crossInstText) && !holdsConstant(periodInstText)) {
    if (holdsConstant(commonText)) commonInstText = withConstantAt(commonInstText, 1);
    if (holdsConstant(crossText)) crossInstText = withConstantAt(crossInstText, 1);
  }
  if (code == 1) commonInstText = withoutConstant(commonInstText);
}

void PoolHandler::buildRegressorLists() {
  if (threadErrorPending()) return;
  for (auto& list : lists_) {
    list = std::make_unique<PoolList>(pool_);
    list->setHandler(this);
  }
  if (!lists_[0]->fill(commonText, false, false)) return;
  if (!poolTokens(crossText).empty() && !lists_[1]->fill(crossText, false, false)) return;
  if (!poolTokens(periodText).empty() && !lists_[2]->fill(periodText, false, false)) return;
  if (!lists_[2]->arOrders().empty()) {
    setErrorTexts(errorcode::kIllegalSpecification, "", ". Period-specific AR terms are not allowed");
    return;
  }
  commonCount = lists_[0]->columnCount();
  crossCount = lists_[1]->columnCount();
  periodRegCount = lists_[2]->columnCount();
  commonArCount = static_cast<int32_t>(lists_[0]->arOrders().size());
  crossArCount = static_cast<int32_t>(lists_[1]->arOrders().size());
  hasConstant[0] = hasConstant[1] = specHasConstant() ? 1 : 0;
}

void PoolHandler::buildInstrumentLists() {
  if (threadErrorPending()) return;
  const std::array<const std::string*, 3> texts = {&commonInstText, &crossInstText, &periodInstText};
  for (size_t i = 0; i < texts.size(); ++i) {
    if (poolTokens(*texts[i]).empty()) continue;
    if (!lists_[3 + i]->fill(*texts[i], false, false)) return;
    if (!lists_[3 + i]->arOrders().empty()) {
      setErrorTexts(errorcode::kArmaNotAllowed, "", "in instrument lists");
      return;
    }
  }
  commonInstCount = lists_[3]->columnCount();
  crossInstCount = lists_[4]->columnCount();
  periodInstCount = lists_[5]->columnCount();
}

void PoolHandler::prepareSamples() {
  if (threadErrorPending()) return;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(poolerror::kIncompleteSpecification);
    return;
  }
  sample_ = std::make_unique<sample>(page, -1, nullptr);
  sample_->setFromText(vstring(pool_.sampleText().c_str()), 0, false);
  if (threadErrorPending()) return;
  int32_t extraLag = 0;
  for (int32_t l = 0; l < 2; ++l)
    for (const int32_t lag : lists_[l]->arOrders()) extraLag = std::max(extraLag, lag);
  const auto narrow = [&](sample& s, int32_t member) {
    for (int32_t l = 0; l < 6 && s.includedCount() > 0 && !threadErrorPending(); ++l) {
      if (lists_[l]->columnCount() == 0) continue;
      s.adjustForLags(lists_[l]->memberGroup(member), nullptr, l < 3 ? extraLag : 0);
    }
  };
  const bool balancedOption = pool_.hasOption("B"_option);
  if (balancedOption) {
    for (int32_t i = 0; i < sectionCount && sample_->includedCount() > 0; ++i) narrow(*sample_, i);
    if (threadErrorPending()) return;
    if (sample_->includedCount() == 0) {
      setErrorTexts(errorcode::kNoValidObservations, "", "in balanced sample");
      return;
    }
  }
  index_ = std::make_unique<PoolSampleIndex>(sample_.get(), sectionCount);
  if (threadErrorPending()) return;
  if (!balancedOption) {
    index_->makeMemberSamples();
    const std::vector<std::string> ids = poolTokens(pool_.crossSectionIds_);
    std::string kept;
    bool dropped = false;
    for (int32_t i = 0; i < sectionCount && !threadErrorPending(); ++i) {
      sample& own = *index_->memberValidity(i);
      narrow(own, i);
      if (own.includedCount() > 0)
        kept += ids[size_t(i)] + " ";
      else
        dropped = true;
    }
    if (threadErrorPending()) return;
    if (dropped) {
      // The pool estimates once more with the members that have data.
      pool_.estimatedIds_ = kept;
      threadErrorSet(errorcode::kNoValidObservations);
      return;
    }
  }
  index_->finish();
  if (threadErrorPending()) return;
  observations_ = index_->observationCount();
  periodCount = index_->periodCount();

  // The observed pairs in member-major order are the rows of the stacked
  // data; a panel index over them gives the panel algebra its groups.
  rowMember_.clear();
  rowPeriod_.clear();
  for (int32_t i = 0; i < sectionCount; ++i) {
    for (int32_t t = 0; t < periodCount; ++t) {
      if (!index_->memberValidity(i)->isIncluded(index_->periodObservation(t))) continue;
      rowMember_.push_back(i);
      rowPeriod_.push_back(t);
    }
  }
  stackedIndex_ = std::make_unique<PanelIndex>();
  stackedIndex_->buildStacked(rowMember_, rowPeriod_, sectionCount, periodCount);
}

void PoolHandler::readSettings() {
  if (threadErrorPending() || stackedIndex_ == nullptr) return;
  PoolEqTran tran(pool_);
  tran.readFromPool(pool_);
  tran.readOptions(&pool_.options());
  if (threadErrorPending()) return;
  const PanelIndexGroups groups(*stackedIndex_);
  settings.readPoolOptions(groups, pool_.effectsKind(), pool_.glsVariant(), tran.gmmWeighting, &pool_.options());
}

void PoolHandler::setUpCoefficients() {
  if (threadErrorPending()) return;
  regressionCount_ = periodCount * periodRegCount + commonCount + sectionCount * crossCount - 1;
  const int32_t c = regressionCount_ + sectionCount * crossArCount + commonArCount;
  int32_t m = c;
  if ((settings.fixedEffects & tscx::kCrossSectionBit) != 0) m += sectionCount;
  if ((settings.fixedEffects & tscx::kPeriodBit) != 0) m += periodCount;
  if ((settings.randomEffects & tscx::kCrossSectionBit) != 0) m += sectionCount;
  if ((settings.randomEffects & tscx::kPeriodBit) != 0) m += periodCount;
  vectorLength_ = m;
  if (m <= 0) {
    threadErrorSet(poolerror::kNoCoefficients);
    return;
  }
  std::string name = asciiUpperCopy(trimmedText(pool_.optionValue("COEF"_option), BlankSet::kSpaceTabLine));
  if (name.empty()) name = "C";
  coefficientList_ = std::make_unique<var_list>(kCoefficientElementKind, m + 1);
  (void)bindCoefficientVector(*coefficientList_, name, m);
}

int32_t PoolHandler::checkOptions(bool report) {
  if (threadErrorPending()) return 0;
  const auto refuse = [report](int32_t code, const std::string& first, const std::string& detail) {
    setErrorTexts(code, first, detail);
    if (!report) threadErrorClear();
    return 0;
  };
  if (!settings.checkCompatibility(report)) return 0;
  const bool ar = commonArCount + crossArCount > 0;
  const bool random = isRandomKind(settings.effectsKind, settings.randomEffects);
  if (random && ar) return refuse(errorcode::kRandomEffects, "", "with specifications containing AR terms");
  if (settings.glsVariant == 2 && periodCount < sectionCount)
    return refuse(errorcode::kInsufficientObservations, "",
                  "for cross-section SUR estimation (number of periods must equal or exceed number of Pool "
                  "cross-section members)");
  if (settings.glsVariant == 4 && sectionCount < periodCount)
    return refuse(errorcode::kInsufficientObservations, "",
                  "for period SUR estimation (number of Pool cross-section members must equal or exceed number "
                  "of periods)");
  if (instrumentCount() > 0 && instrumentCount() < coefficientCount())
    return refuse(errorcode::kOrderCondition, "", "");
  if (!ar) return 1;
  std::string detail;
  if (settings.glsVariant == 3 || settings.glsVariant == 4 || settings.glsVariant == 6) detail = "period weights";
  if ((settings.fixedEffects & tscx::kPeriodBit) != 0) detail = "period fixed effects";
  if (random) detail = "random effects";
  if (periodRegCount > 0) detail = "period specific regressors";
  if (!detail.empty()) return refuse(poolerror::kNotAllowed, "AR terms", "with " + detail + ".");
  return 1;
}

std::vector<std::string> PoolHandler::periodLabels() const {
  std::vector<std::string> labels;
  const Page* page = currentPage();
  if (index_ == nullptr) {
    // Stored mode: the labels kept with the estimates.
    if (const TsCxEqEstimates* panel = pool_.panelEstimates(); panel != nullptr && panel->periodList)
      labels = poolTokens(*panel->periodList);
    return labels;
  }
  for (int32_t t = 0; t < index_->periodCount(); ++t) {
    const int32_t obs = index_->periodObservation(t);
    labels.push_back(page != nullptr ? std::string(page->structure().obsDateText(obs).view()) : std::to_string(t + 1));
  }
  return labels;
}

void PoolHandler::writeCoefficientLabels() {
  if (threadErrorPending()) return;
  const std::vector<std::string> ids = poolTokens(pool_.crossSectionIds_);
  const std::vector<std::string> periods = periodLabels();
  const std::vector<std::string> common = poolTokens(lists_[0]->labels());
  pool_.setDependentText(common.empty() ? std::string() : common.front());
  std::string labels;
  const auto add = [&labels](const std::string& w) { labels += w + " "; };
  for (size_t j = 1; j < common.size(); ++j) add(common[j]);
  for (const std::string& w : poolTokens(lists_[1]->labels())) {
    for (const std::string& id : ids) {
      std::string substituted = w;
      for (size_t at = substituted.find('?'); at != std::string::npos; at = substituted.find('?', at + id.size()))
        substituted.replace(at, 1, id);
      add(id + "--" + substituted);
    }
  }
  for (const std::string& w : poolTokens(lists_[2]->labels()))
    for (const std::string& p : periods) add(w + "--" + p);
  for (const int32_t lag : lists_[0]->arOrders()) add("AR(" + std::to_string(lag) + ")");
  for (const std::string& id : ids)
    for (const int32_t lag : lists_[1]->arOrders()) add(id + "--AR(" + std::to_string(lag) + ")");
  const int32_t bits = settings.fixedEffects | settings.randomEffects;
  if (pool_.effectsKind() >= 1 && pool_.effectsKind() <= 8) {
    labels += "@ ";
    if ((bits & tscx::kCrossSectionBit) != 0) {
      for (const std::string& id : ids) add(id + "--C");
      labels += "@ ";
    }
    if ((bits & tscx::kPeriodBit) != 0)
      for (const std::string& p : periods) add(p + "--C");
  }
  pool_.setCoefficientLabels(labels);
}

void PoolHandler::buildEstimatesRecord() {
  if (threadErrorPending()) return;
  auto fresh = std::make_unique<TsCxEqEstimates>(&pool_, 0);
  if (const TsCxEqEstimates* old = pool_.panelEstimates();
      old != nullptr && settings.usePreSpecified != 0 && old->glsWeights.state != glsstate::kEmpty)
    fresh->glsWeights.copyFrom(old->glsWeights);
  const auto names = [this](int32_t l) { return trimmedText(lists_[l]->names(), BlankSet::kSpaceTabLine); };
  std::string spec = names(0) + arText(lists_[0]->arOrders());
  if (crossCount != 0 || crossArCount != 0) {
    spec += " @CXREG";
    if (crossCount != 0) spec += " " + names(1);
    spec += arText(lists_[1]->arOrders());
  }
  if (periodRegCount != 0) spec += " @PERREG " + names(2);
  if (commonInstCount > 0) spec += " @INST " + names(3);
  if (crossInstCount > 0) spec += " @CXINST " + names(4);
  if (periodInstCount > 0) spec += " @PERINST " + names(5);
  fresh->termList = trimmedText(spec, BlankSet::kSpaceTabLine);
  if ((settings.fixedEffects & tscx::kPeriodBit) != 0 || settings.glsVariant == 3 || settings.glsVariant == 4 ||
      settings.glsVariant == 6 || lists_[2]->columnCount() > 0) {
    std::string periods;
    for (const std::string& p : periodLabels()) periods += p + " ";
    fresh->periodList = trimmedText(periods, BlankSet::kSpaceTabLine);
  }
  fresh->crossSectionCount = sectionCount;
  fresh->periodCount = periodCount;
  pool_.setPanelEstimates(std::move(fresh));
}

void PoolHandler::writeEstimationHeader() {
  if (threadErrorPending()) return;
  pool_.applyIterationDefaults();
  for (int32_t i = 0; i < sectionCount; ++i)
    for (int32_t l = 0; l < 6; ++l)
      if ((l == 0 || lists_[l]->columnCount() > 0) && lists_[l]->memberGroup(i).containsResid(true)) return;
  buildEstimatesRecord();
  if (threadErrorPending()) return;
  pool_.periodsIncluded_ = periodCount;
  pool_.balancedSample_ = index_->balanced() ? 1 : 0;
  EqEstimates* results = pool_.estimates();
  if (results == nullptr) return;
  // The sample the estimates used: the periods some member takes after its
  // lags, not the one the estimation was given.
  sample& used = index_ != nullptr && index_->sharedSample() != nullptr ? *index_->sharedSample() : *sample_;
  std::array<vstring, 2> sampleLines;
  (void)used.reportAdjustedSample(sampleLines.data(), false);
  results->sampleText = std::string(used.text(true).view());
  results->setReservedLine(0, std::string(sampleLines[0].view()));
  results->setReservedLine(1, std::string(sampleLines[1].view()));
  results->setReservedLine(2, "Cross-sections included: " + std::to_string(sectionCount));
  results->addHeaderLine(std::string("Total pool (") + (index_->balanced() ? "balanced" : "unbalanced") +
                         ") observations: " + std::to_string(observations_));
  const int32_t variant = settings.glsVariant;
  if (variant >= 1 && variant <= 4 && settings.usePreSpecified == 0) {
    const bool plain = commonArCount + crossArCount == 0;
    switch (settings.iterationMode) {
      case 0:
        results->addHeaderLine(plain ? "Linear estimation after one-step weighting matrix"
                                     : "Iterate coefficients after one-step weighting matrix");
        break;
      case 1:
        results->addHeaderLine(plain ? "Iterate weights to convergence"
                                     : "Simultaneous weighting matrix & coefficient iteration");
        break;
      case 2:
        results->addHeaderLine(plain ? "Iterate weights to convergence"
                                     : "Sequential weighting matrix & coefficient iteration");
        break;
      case 3:
        results->addHeaderLine(plain ? "Linear estimation after one-step weighting matrix"
                                     : "One-step final coefficients after one-step weighting matrix");
        break;
      default: break;
    }
  }
  const bool random = isRandomKind(pool_.effectsKind(), settings.randomEffects);
  if (settings.usePreSpecified != 0) {
    results->addHeaderLine(std::string("Use pre-specified") +
                           (random                            ? " random component estimates"
                            : variant >= 1 && variant <= 4 ? " GLS weights"
                                                              : ""));
  }
  if (instrumentCount() > 0) {
    const auto trimmed = [](const std::string& s) { return trimmedText(s, BlankSet::kSpaceTabLine); };
    std::string text;
    if (commonInstCount > 0) text += trimmed(lists_[3]->names());
    if (crossInstCount > 0) text += " @CXINST " + trimmed(lists_[4]->names());
    if (periodInstCount > 0) text += " @PERINST " + trimmed(lists_[5]->names());
    results->addHeaderLine("Instrument specification: " +
                           asciiUpperCopy(trimmedText(text, BlankSet::kSpaceTabLine)));
    if (commonArCount + crossArCount > 0)
      results->addHeaderLine(std::string("Lagged dependent variable & regressors ") +
                             (pool_.hasOption("NOEXINST"_option) ? "not " : "") + "added to instrument list");
  }
  if (random)
    results->addHeaderLine(TsCxEqSettings::componentMethodName(settings.componentMethod) +
                           " estimator of component variances");
  if (settings.coefCovariance != 0)
    results->addHeaderLine(TsCxEqSettings::coefCovarianceName(settings.coefCovariance) +
                           " standard errors & covariance" +
                           (settings.dfCorrection != 0 ? " (d.f. corrected)" : " (no d.f. correction)"));
}

std::string poolMethodText(int32_t methodKind, int32_t glsVariant) {
  std::string text = methodKind == 2 ? "Pooled IV/Two-stage" : "Pooled";
  switch (glsVariant) {
    case 1: return text + " EGLS (Cross-section weights)";
    case 2: return text + " EGLS (Cross-section SUR)";
    case 3: return text + " EGLS (Period weights)";
    case 4: return text + " EGLS (Period SUR)";
    case 5: return text + " EGLS (Cross-section random effects)";
    case 6: return text + " EGLS (Period random effects)";
    case 7: return text + " EGLS (Two-way random effects)";
    default: return text + " Least Squares";
  }
}

}  // namespace tamrix
