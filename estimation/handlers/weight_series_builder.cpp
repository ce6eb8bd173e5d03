/*
 * Turns the weight, factor and frequency texts of an estimation into vectors of numbers indexed by
 * page observation, while narrowing the sample to where they can be used. One build call resets
 * the state, evaluates weights and factor, then applies frequency weights, scaling, factor and
 * folding, and last tests that the totals can be held. The order matters, since scaling reads the
 * observation count that the frequency step leaves. Steps report failure by returning false with
 * the thread's error pending. The square roots and the check of weighted squares read the vectors
 * kept by build, so they need the same sample after it.
 */
#include "estimation/handlers/weight_series_builder.h"

#include <cmath>
#include <limits>
#include <span>

#include "lang/rpn/rpn_compiler.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "lang/rpn/rpn_equation.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/descriptive/observation_weights.h"

namespace tamrix {
namespace {

// One past the last observation, so vectors can be indexed by t itself. A sample over observations
// 10 to 19 gives 20 elements, of which the first ten are unused.
size_t pageSize(const sample& s) { return static_cast<size_t>(s.lastObservation() + 1); }

// The weight text compiled; a text expression (an alpha series, a string)
// is refused, as its values would read as missing.
bool compileWeightText(RPNequation& expression, const std::string& text) {
  if (!compileExpression(expression, vstring(text.c_str()), rpncompile::kNamesMustExist | rpncompile::kResultSetsTarget))
    return false;
  if (!expression.yieldsText()) return true;
  threadErrorSetWithTexts(errorcode::kNumericOnString, vstring(), vstring(asciiUpperCopy(text).c_str()));
  return false;
}

// The text's values over the sample; the sample first loses the
// observations where the text has no value or its lags leave the page.
bool evaluateOverSample(sample& s, const std::string& text, std::vector<double>& out) {
  RPNequation expression;
  if (!compileWeightText(expression, text)) return false;
  // This can change the sample, so the output is sized and the loop bounds are read only
  // afterwards.
  s.adjustForExpression(expression, 0, 0);
  if (threadErrorPending()) return false;
  expression.bindData(false);
  out.assign(pageSize(s), NA);
  for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) {
    if (s.isIncluded(t)) out[static_cast<size_t>(t)] = expression.evaluateAt(t);
  }
  return !threadErrorPending();
}

// Drops the observations where the values are not positive.
void keepPositive(sample& s, const std::vector<double>& values) {
  // The flags are cleared in place, so callers must run refreshAndCheck before they rely on the
  // sample's count. The negated comparison also drops NaN, for which > is false.
  uint8_t* flags = s.flagBytes();
  for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) {
    if (flags[t] != 0 && !(values[static_cast<size_t>(t)] > 0.0)) flags[t] = 0;
  }
}

// Frequency weights sum to a count that a double holds exactly up to 2^53.
constexpr long double kExactCountLimit = 9007199254740992.0L;
// Infinity exceeds this limit too, so one > test catches both a finite total that is too large and
// an infinite term.
constexpr long double kLargestSum = std::numeric_limits<double>::max();

// Error 998: what the estimator cannot hold, at the observation's label.
bool refuseAt(const std::string& what, int32_t t) {
  // Without a page the observation is named by its number counted from 1, so t = 0 reads as 1.
  Page* page = currentPage();
  const std::string label = page != nullptr ? std::string(page->range().obsLabel(t).view()) : std::to_string(t + 1);
  threadErrorSetWithTexts(errorcode::kMessageText, vstring((what + " at observation " + label).c_str()), vstring());
  return false;
}

bool refreshAndCheck(sample& s) {
  s.recompute(true);
  if (s.includedCount() > 0) return true;
  threadErrorSet(errorcode::kInsufficientObservations);
  return false;
}

}  // namespace

// Every vector and flag is reset first, so nothing from an earlier call shows through. On failure
// the sample may already be narrowed and some vectors filled; the result is to be used only when
// this returns true.
bool WeightSeriesBuilder::build(sample& s, const std::string& frequencyText, const std::string& weightText,
                                double givenScale, int32_t code, int32_t methodFlags,
                                const std::string& factorText, bool narrowFrequency) {
  frequencyText_ = frequencyText;
  weightText_ = weightText;
  givenScale_ = givenScale;
  factorText_ = factorText;
  code_ = code;
  flags_ = 0;
  observations_ = s.includedCount();
  scale_ = NA;
  given_.clear();
  factor_.clear();
  variance_.clear();
  frequency_.clear();
  combined_.clear();
  if (threadErrorPending()) return false;
  if (!makeWeightSeries(s)) return false;
  if (!frequencyText_.empty() && !applyFrequencyWeights(s, narrowFrequency)) return false;
  // With a factor alone given_ is empty, so the unit weights stay as they are and the scale stays
  // NA. A code above 9 keeps the given values as the weights, unscaled.
  if (code_ >= 1 && code_ <= 9 && !given_.empty()) transformAndScale(s);
  if (!factorText_.empty()) multiplyByFactor(s);
  combineFrequencyWeights(s, methodFlags);
  return !threadErrorPending() && checkHoldable(s);
}

// Running totals are tested at each step, so the error names the first observation at which a
// limit is passed. The index tests cover vectors left empty because no such weights were asked
// for.
bool WeightSeriesBuilder::checkHoldable(const sample& s) const {
  long double count = 0.0L;
  long double sum = 0.0L;
  for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) {
    if (!s.isIncluded(t)) continue;
    const auto i = static_cast<size_t>(t);
    if (i < frequency_.size() && !isNA(frequency_[i])) {
      count += frequency_[i];
      if (count > kExactCountLimit)
        return refuseAt("Frequency weights " + asciiUpperCopy(frequencyText_) + " sum past 2^53 observations", t);
    }
    if (i >= combined_.size()) continue;
    const double w = combined_[i];
    const std::string& text = weightText_.empty() ? frequencyText_ : weightText_;
    // NaN where a scale passed the largest double (a weight of 0 times it).
    const bool frequencyMissing = i < frequency_.size() && isNA(frequency_[i]);
    // A missing frequency weight makes a folded product missing too, and that is accepted. A
    // missing weight is refused only where the frequency is present or there are no frequency
    // weights.
    if (isNA(w) && !frequencyMissing)
      return refuseAt("Weights " + asciiUpperCopy(text) + " pass the largest number the estimator can hold", t);
    // Magnitudes are summed so that weights of opposite sign cannot cancel and hide a total that
    // is too large.
    if (!isNA(w)) sum += std::fabs(w);
    if (sum > kLargestSum)
      return refuseAt("Weights " + asciiUpperCopy(text) + " sum past the largest number the estimator can hold", t);
  }
  return true;
}

// Without combined weights there is nothing to test. Null columns are passed over, and a column
// without a label is named by its position from 1.
bool WeightSeriesBuilder::checkWeightedSquares(const sample& s, std::span<const double* const> columns,
                                               const std::vector<std::string>& labels) const {
  if (combined_.empty()) return true;
  for (size_t j = 0; j < columns.size(); ++j) {
    const double* column = columns[j];
    if (column == nullptr) continue;
    long double sum = 0.0L;
    for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) {
      const auto i = static_cast<size_t>(t);
      if (!s.isIncluded(t) || i >= combined_.size() || isNA(combined_[i]) || isNA(column[t])) continue;
      // The weight is multiplied in first: 1e-100 x 1e200 x 1e200 goes through 1e100 to 1e300,
      // whereas squaring first would need 1e400, past a double's range.
      sum += static_cast<long double>(combined_[i]) * column[t] * column[t];
      if (sum > kLargestSum) {
        const std::string label = j < labels.size() ? labels[j] : std::to_string(j + 1);
        return refuseAt("Weighted squares of " + label + " pass the largest number the estimator can hold", t);
      }
    }
  }
  return true;
}

// The factor is evaluated over the sample already narrowed by the weights, so given_ may hold
// values at observations dropped later. With a factor and no weights each included observation
// starts at 1, for the factor to multiply.
bool WeightSeriesBuilder::makeWeightSeries(sample& s) {
  const bool weighted = code_ != 0 && !weightText_.empty();
  if (!weighted && factorText_.empty()) return true;
  if (weighted && !evaluateOverSample(s, weightText_, given_)) return false;
  if (!factorText_.empty() && !evaluateOverSample(s, factorText_, factor_)) return false;
  flags_ |= kWeightsPresent;
  // The default type squares any value; the others need it positive.
  if (code_ != 1) {
    if (weighted) keepPositive(s, given_);
    if (!factorText_.empty()) keepPositive(s, factor_);
  }
  if (!refreshAndCheck(s)) return false;
  variance_.assign(pageSize(s), NA);
  for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) {
    if (s.isIncluded(t)) variance_[static_cast<size_t>(t)] = weighted ? given_[static_cast<size_t>(t)] : 1.0;
  }
  observations_ = s.includedCount();
  return true;
}

// Narrowing drops observations without a positive frequency and refuses fractions such as 2.5.
// Otherwise the sample is left alone, and a missing frequency stays NA and adds nothing to the
// count.
bool WeightSeriesBuilder::applyFrequencyWeights(sample& s, bool narrow) {
  if (narrow) {
    if (!evaluateOverSample(s, frequencyText_, frequency_)) return false;
    keepPositive(s, frequency_);
    if (!refreshAndCheck(s)) return false;
  } else {
    // The values are read over the sample as it stands.
    RPNequation expression;
    if (!compileWeightText(expression, frequencyText_)) return false;
    expression.bindData(false);
    frequency_.assign(pageSize(s), NA);
    for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) {
      if (s.isIncluded(t)) frequency_[static_cast<size_t>(t)] = expression.evaluateAt(t);
    }
    if (threadErrorPending()) return false;
  }
  long double sum = 0.0L;
  for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) {
    if (!s.isIncluded(t)) continue;
    const double f = frequency_[static_cast<size_t>(t)];
    if (isNA(f)) continue;
    if (narrow && f != std::floor(f)) {
      threadErrorSetWithTexts(errorcode::kNotAllowed, vstring("Non-integer frequency weight values are"),
                              vstring());
      return false;
    }
    sum += f;
  }
  // The sum replaces the count of included observations: frequencies 2, 3 and 1 give 6
  // observations, not 3.
  observations_ = static_cast<double>(sum);
  return true;
}

// Must follow applyFrequencyWeights, as both frequency_ and observations_ go into the
// transformation. The sample's inclusion is copied to bytes indexed like the other vectors.
void WeightSeriesBuilder::transformAndScale(const sample& s) {
  const size_t size = pageSize(s);
  std::vector<uint8_t> included(size, 0);
  for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) included[static_cast<size_t>(t)] = s.isIncluded(t);
  scale_ = transformWeights(code_, given_, frequency_, included, observations_, givenScale_, variance_);
}

// Runs after the scaling, so the factor has no part in the scale that scale() reports.
void WeightSeriesBuilder::multiplyByFactor(const sample& s) {
  flags_ |= kFactorApplied;
  for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) {
    if (s.isIncluded(t)) variance_[static_cast<size_t>(t)] *= factor_[static_cast<size_t>(t)];
  }
}

// Folding multiplies the two weights: 0.5 with a frequency of 4 gives 2. Without variance weights
// the frequencies stand alone, and without folding the frequencies stay apart in frequency_.
void WeightSeriesBuilder::combineFrequencyWeights(const sample& s, int32_t methodFlags) {
  combined_ = variance_;
  if ((methodFlags & kCombineFrequency) == 0 || frequency_.empty()) return;
  flags_ |= kFrequencyFolded;
  if (variance_.empty()) {
    combined_ = frequency_;
    return;
  }
  for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) {
    const auto i = static_cast<size_t>(t);
    combined_[i] = s.isIncluded(t) ? variance_[i] * frequency_[i] : NA;
  }
}

// For code 1 the given value keeps its sign: -2 with a scale of 0.5 gives -1, where the root of
// the squared weight would be 1.
void WeightSeriesBuilder::squareRootWeights(std::vector<double>& out, const sample& s) const {
  out.assign(pageSize(s), NA);
  if ((flags_ & kWeightsPresent) == 0) return;
  const bool fromGiven = code_ == 1 && !given_.empty();
  const double factor = isNA(scale_) ? 1.0 : scale_;
  for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) {
    if (!s.isIncluded(t)) continue;
    const auto i = static_cast<size_t>(t);
    // The default weights are the squares of the scaled values.
    out[i] = fromGiven ? given_[i] * factor : std::sqrt(variance_[i]);
  }
}

}  // namespace tamrix
