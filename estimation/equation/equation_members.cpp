#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/equation/base_handler.h"
#include "estimation/equation/coefficient_results.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "lang/keywords/summary_stats.h"
#include "objects/keywords/equation_member_codes.h"
#include "objects/keywords/estimation_member_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

inline constexpr int32_t kNoEstimatesError = errorcode::kNoEstimates;
inline constexpr int32_t kEarlierVersionError = 1921;
// Estimations before this version kept no instrument weighting matrix.
inline constexpr int16_t kWeightingMatrixVersion = 7;

std::string normalizedReference(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    if (!std::isspace(static_cast<unsigned char>(ch)))
      out += textchars::asciiUpper(ch);
  }
  return out;
}

void setVector(MemberValue& result, std::unique_ptr<object> value) {
  result.reset();
  result.value = std::move(value);
  result.valid = true;
}

bool isCoefficientLookup(const vstring& word, int32_t code) {
  // A word no member table has (the lookup answers the invalid-option error).
  if (code == errorcode::kInvalidOption) return true;
  if (code == summarystat::kRSquared) return normalizedReference(word.view()) != "@R2";
  // A word no member table lists and that is no @-member: a coefficient name.
  return code < 0 && !word.isEmpty() && word.view().front() != '@';
}

// C(1) .. C(k) for the labels of a list's coefficients, else the labels.
std::vector<std::string> referencesOf(const std::vector<std::string>& labels, bool list) {
  std::vector<std::string> names;
  for (size_t i = 0; i < labels.size(); ++i) {
    names.push_back(list ? "C(" + std::to_string(i + 1) + ")" : normalizedReference(labels[i]));
  }
  return names;
}

// The statistic of a member's key: the entry kept under it, else one kept
// under another key that the output labels with it (the quasi-likelihood
// ratio of a quantile regression stands in the likelihood ratio's place).
double memberStatistic(const SummaryStatList& stats, int32_t key) {
  const double value = stats.getValue(key);
  if (!isNA(value)) return value;
  for (int32_t i = 0; i < stats.count(); ++i) {
    const SummaryStat& entry = stats.at(i);
    if (entry.catalogueKey == key && entry.slotKey != key) return entry.value;
  }
  return NA;
}

}  // namespace

std::string Equation::variableListText() const {
  if (regressorLabels_) return dependentText_.value_or("") + " " + *regressorLabels_;
  return specification_;
}

std::vector<std::string> Equation::coefficientNames() const {
  if (!coefficientLabels_) return {};
  // A list specification estimates C(1) .. C(k) in regressor order; so does
  // a cointegrating regression, whose estimation equation adds the
  // deterministic terms to its list.
  return referencesOf(estimatedCoefficientLabels(), estimationIsSpecification_ || mainMethod_ == method::kCointreg);
}

std::vector<std::string> Equation::coefficientReferences() const {
  if (!coefficientLabels_) return {};
  const std::vector<std::string> labels = estimatedCoefficientLabels();
  return referencesOf(labels, estimatesListCoefficients(labels));
}

void Equation::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                                  int32_t code) {
  result.reset();
  if (threadErrorPending()) return;
  const bool hasResults = estimated_ && estimates_ != nullptr;

  if (isCoefficientLookup(word, code)) {
    if (hasResults && coefficientLabels_ && !arguments.isEmpty()) {
      const std::string wanted =
          normalizedReference(std::string(word.view()) + "(" + std::string(arguments.view()) + ")");
      // The estimates' references as restrictions read them (C(2) of a
      // binary equation whose labels name its regressors).
      const std::vector<std::string> names = coefficientReferences();
      for (size_t i = 0; i < names.size() && i < estimates_->values().size(); ++i) {
        if (names[i] == wanted) {
          result.setNumber(estimates_->values()[i]);
          return;
        }
      }
    }
    failNotAMember(word);
    return;
  }
  switch (code) {
    case estmember::kCommand: result.setText(vstring(estimationCommandText().c_str())); return;
    // The sample the estimation used, adjusted for lags and missing values;
    // the sample as typed until there are estimates.
    case estmember::kSample:
      result.setText(vstring(hasResults ? estimates_->sampleText.c_str() : sampleText_.c_str()));
      return;
    case estmember::kOptions: result.setText(vstring(optionText().c_str())); return;
    case estmember::kMethod: result.setText(vstring(methodKeyword().c_str())); return;
    case estmember::kSpecification: result.setText(vstring(specificationText().c_str())); return;
    case estmember::kSubstitutedSpecification:
      result.setText(vstring(substitutedModelText().c_str()));
      return;
    case eqmember::kVariables: {
      if (vstring(specification_.c_str()).topLevelEqualsPosition() <= 0) {
        result.setText(vstring(variableListText().c_str()));
        return;
      }
      // An explicit equation lists the series its handler reads.
      BaseHandler* handler = handlerOfEstimates();
      const EquationHandlerHooks& hooks = equationHandlerHooks();
      std::string text;
      const bool ready = handler != nullptr && hooks.seriesText != nullptr && hooks.seriesText(handler, text);
      discardEstimationState();
      if (ready && !threadErrorPending()) result.setText(vstring(text.c_str()));
      return;
    }
    case eqmember::kInstruments: result.setText(vstring(instrumentSpec_.value_or("").c_str())); return;
    case eqmember::kCoefficientLabels:
      result.setText(vstring(coefficientLabels_.value_or("").c_str()));
      return;
    // The labels after the regressors': the ARMA terms, then the method's
    // own (variance or limit terms).
    case eqmember::kTrailingLabels:
    case eqmember::kArmaTerms: {
      std::string text;
      if (isSpecified()) {
        BaseHandler* handler = handlerOfSpecification();
        if (handler != nullptr) text = handler->armaTermText();
        discardEstimationState();
      }
      if (threadErrorPending()) return;
      if (code == eqmember::kTrailingLabels && trailingLabels_ && !trailingLabels_->empty())
        text += (text.empty() ? "" : " ") + *trailingLabels_;
      result.setText(vstring(text.c_str()));
      return;
    }
    case eqmember::kByList: {
      BaseHandler* handler = handlerOfSpecification();
      const int32_t count = handler != nullptr ? handler->byListCount() : 0;
      discardEstimationState();
      if (handler != nullptr && !threadErrorPending()) result.setNumber(count);
      return;
    }
    default: break;
  }
  const bool statistic = (code >= 1 && code < 200 && findSummaryStatInfo(code) != nullptr) ||
                         code == summarystat::kRSquared || code == estmember::kDegreesOfFreedom;
  const bool resultsMember = code >= estmember::kCoefficients && code <= eqmember::kInstrumentWeights;
  if (!statistic && !resultsMember) {
    nobject::evaluateDataMember(result, word, arguments, code);
    return;
  }
  if (!hasResults) {
    threadErrorSet(kNoEstimatesError);
    return;
  }
  const SummaryStatList& stats = estimates_->statistics();
  if (code == estmember::kDegreesOfFreedom) {
    result.setNumber(stats.getValue(summarystat::kObservations) -
                     stats.getValue(summarystat::kCoefficientCount));
    return;
  }
  // The rank of the regressors: a method that tells none has refused a
  // singular design, so its rank is the number of coefficients.
  if (code == summarystat::kModelRank && isNA(stats.getValue(code))) {
    result.setNumber(stats.getValue(summarystat::kCoefficientCount));
    return;
  }
  if (statistic) {
    result.setNumber(memberStatistic(stats, code));
    return;
  }
  const int32_t k = estimates_->coefficientCount();
  switch (code) {
    // A panel estimation counts its cross-sections and periods; any other
    // is one cross-section over its observations.
    case panelmember::kCrossSectionCount:
      result.setNumber(panelEstimates_ != nullptr ? panelEstimates_->crossSectionCount : 1.0);
      return;
    case panelmember::kPeriodCount:
      result.setNumber(panelEstimates_ != nullptr ? panelEstimates_->periodCount
                                                  : stats.getValue(summarystat::kObservations));
      return;
    case panelmember::kEffects:
      threadErrorSetWithTexts(errorcode::kNoEffects, vstring("Equation"), vstring());
      return;
    case eqmember::kInstrumentWeights:
      if (estimateVersion_ >= kWeightingMatrixVersion && estimates_->weightingOrder > 0) {
        setVector(result, estimates_->makeWeightingMatrix());
      } else if (estimateVersion_ < kWeightingMatrixVersion) {
        threadErrorSetWithTexts(kEarlierVersionError, vstring(),
                                vstring("before retrieving the instrument weighting matrix."));
      } else {
        // The methods that keep a weighting matrix lack it only through an internal fault.
        threadErrorSet(mainMethod_ == method::kTsls || mainMethod_ == method::kGmm
                           ? errorcode::kInternal
                           : errorcode::kNotForMethod);
      }
      return;
    default: break;
  }
  const bool coefficientMember = evaluateCoefficientMember(
      result, code, word, arguments, nameTempString(), k,
      [&](int32_t i) { return estimates_->values()[static_cast<size_t>(i)]; },
      [&](int32_t i, int32_t j) { return estimates_->covariance(i, j); });
  if (!coefficientMember) nobject::evaluateDataMember(result, word, arguments, code);
}

}  // namespace tamrix
