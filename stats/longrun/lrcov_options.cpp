/*
 * Turns whitening options given as words into a lag method, lag texts and switches, and turns
 * those settings into a lag count when a covariance is estimated. The mode bits come first: they
 * shape the defaults and decide which words parse heeds and writeOptions writes back. Lags stay
 * text until fixedLag or maxLag evaluates them, so a bad lag text surfaces in validate or at
 * estimation, not in parse. selectLag returns the fixed lag or searches up to maxLag; the
 * estimators store the result in chosenLag, which describePrewhitening prints.
 */
#include "stats/longrun/lrcov_options.h"

#include <cmath>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_edit.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "stats/longrun/lag_selection.h"
#include "stats/longrun/option_words.h"

namespace tamrix {
namespace {

namespace words = longrun_words;

// The default branch means Hannan-Quinn only because writeOptions calls this after isSelected.
// Each word must be one that infoCriterionCode maps back to the same method, or written options
// would parse to another criterion.
const char* criterionWord(int32_t method) {
  switch (method) {
    case kLagMethodAIC: return "aic";
    case kLagMethodSchwarz: return "sic";
    default: return "hqc";
  }
}

const char* criterionLabel(int32_t method) {
  switch (method) {
    case kLagMethodAIC: return " from AIC maxlags = ";
    case kLagMethodSchwarz: return " from SIC maxlags = ";
    default: return " from HQ maxlags = ";
  }
}

// A range test, so the codes of the three criteria must stay adjacent, with no other method
// between them.
bool isSelected(int32_t method) { return method >= kLagMethodAIC && method <= kLagMethodHannanQuinn; }

}  // namespace

LRCovOptions::LRCovOptions() : lagText(evaluateOptionNumber), maxLagText(evaluateOptionNumber) { setDefaults(); }

void LRCovOptions::initFromOptions(std::span<const vstring> options, const vstring& prefix, int32_t modeBits,
                                   int32_t sampleCount) {
  mode = modeBits;
  sampleSize = sampleCount;
  // The mode must be stored before this call, which reads it, and parse must follow, since it
  // overrides only the settings that the words mention.
  setDefaults();
  parse(options, prefix);
}

void LRCovOptions::setDefaults() {
  lagText = "1";
  // Without the fixed-lag bit no lags are fitted, but a constant alone still sends the estimators
  // through the whitening regression, which then only centres the data.
  lagMethod = (mode & kLRCovModeFixedLag) != 0 ? kLagMethodFixed : kLagMethodNone;
  maxLagText = "*";
  rowWeightsText.clear();
  constant = (mode & kLRCovModeNoConstant) != 0 ? 0 : 1;
  diagonal = 0;
  chosenLag = -1;
}

void LRCovOptions::parse(std::span<const vstring> options, const vstring& prefix) {
  if (threadErrorPending() || options.empty()) return;
  if ((mode & kLRCovModeNoConstant) == 0 && words::present(options, prefix, "noc")) constant = 0;
  if ((mode & kLRCovModeNoDiagonal) == 0 && words::present(options, prefix, "diag")) diagonal = 1;
  vstring lag = words::value(options, prefix, "lag");
  if (lag.isEmpty()) lag = words::value(options, prefix, "lags");
  if (lag.equalsIgnoreCase("a")) {
    lagMethod = kLagMethodSchwarz;
    const vstring info = words::value(options, prefix, "info");
    // A lone lag=a keeps the Schwarz criterion. The info word may also name a method that searches
    // nothing: info=none ends with no lags, and info=fixed with the default lag text "1".
    if (!info.isEmpty()) {
      lagMethod = infoCriterionFromText(info);
      vstring most = words::value(options, prefix, "maxlag");
      if (most.isEmpty()) most = words::value(options, prefix, "maxlags");
      if (!most.isEmpty()) maxLagText = words::cut(most, kLRCovLagTextLength);
    }
  } else if (!lag.isEmpty()) {
    // Any text other than "a" counts as a fixed lag, so lag=3 stores "3" unevaluated.
    lagMethod = kLagMethodFixed;
    lagText = words::cut(lag, kLRCovLagTextLength);
  }
  if ((mode & kLRCovModeNoRowWeights) == 0) {
    const vstring weights = words::value(options, prefix, "rwgt");
    if (!weights.isEmpty()) rowWeightsText = words::cut(weights, kLRCovWeightsTextLength);
  }
}

int32_t LRCovOptions::writeOptions(std::span<vstring> slots, int32_t start, const vstring& prefix,
                                   bool upperCase) const {
  int32_t at = start;
  if (constant == 0 && (mode & kLRCovModeNoConstant) == 0) at = words::put(slots, at, prefix, "noc", upperCase);
  if (diagonal != 0 && (mode & kLRCovModeNoDiagonal) == 0) at = words::put(slots, at, prefix, "diag", upperCase);
  if (lagMethod == kLagMethodFixed) {
    at = words::putSetting(slots, at, prefix, "lag", lagText.text(), upperCase);
  } else if (isSelected(lagMethod)) {
    at = words::put(slots, at, prefix, "lag=a", upperCase);
    // The info word goes out even for the Schwarz default, because parse looks at maxlag only when
    // info has a value.
    at = words::put(slots, at, prefix, vstring("info=").concatChars(criterionWord(lagMethod)), upperCase);
    if (!maxLagIsAuto()) {
      at = words::putSetting(slots, at, prefix, "maxlag", trimmedCopy(maxLagText.text()), upperCase);
    }
  }
  if (!rowWeightsText.isEmpty() && (mode & kLRCovModeNoRowWeights) == 0) {
    at = words::putSetting(slots, at, prefix, "rwgt", rowWeightsText, upperCase);
  }
  return at;
}

void LRCovOptions::assign(const LRCovOptions& other) {
  constant = other.constant;
  diagonal = other.diagonal;
  rowWeightsText = other.rowWeightsText;
  lagText = other.lagText;
  maxLagText = other.maxLagText;
  lagMethod = other.lagMethod;
  mode = other.mode;
  sampleSize = other.sampleSize;
  // The chosen lag travels too, so the copy describes the same prewhitening as its source without
  // a new estimation.
  chosenLag = other.chosenLag;
}

int32_t LRCovOptions::validate(bool reportAsError) const {
  if (lagMethod == kLagMethodFixed) {
    // "*" passes although it has no value as a lag; the estimators refuse it later, when the lag
    // comes out negative.
    if (lagText.text().equalsChars("*") || fixedLag() >= 0) return 1;
    return words::refuse(reportAsError, errorcode::kIllegalSpecification,
                         "for the user-specified number of lags (must be greater than or equal to 0).",
                         "Illegal specification ");
  }
  if (isSelected(lagMethod)) {
    if (maxLagIsAuto() || maxLag(sampleSize) >= 0) return 1;
    return words::refuse(reportAsError, errorcode::kIllegalSpecification,
                         "for the maximum number of lags (must be greater than 0).",
                         "Illegal specification ");
  }
  if (lagMethod == kLagMethodNone) return 1;
  return words::refuse(reportAsError, errorcode::kInvalidSpecification, "for the whitening lag method.",
                       "Please enter a valid specification ");
}

vstring& LRCovOptions::describePrewhitening() const {
  vstring& out = nextTempString().assignChars(diagonal != 0 ? "Diagonal prewhitening with " : "Prewhitening with ");
  if (lagMethod == kLagMethodFixed) {
    out.appendChars("lags = ").append(formatFixed(fixedLag(), 0));
  } else if (isSelected(lagMethod)) {
    // The chosen lag is -1 until an estimation has stored one, so the description is meaningful
    // only afterwards, for example "lags = 2 from AIC maxlags = 4".
    out.appendChars("lags = ")
        .append(formatFixed(chosenLag, 0))
        .appendChars(criterionLabel(lagMethod))
        .append(formatFixed(maxLagForSample(), 0));
  }
  return out;
}

// Negative results are not lags: -2 means an error was already pending, -1 that a criterion
// chooses the lag. No whitening lags gives 0.
int32_t LRCovOptions::fixedLag() const {
  if (threadErrorPending()) return -2;
  if (lagMethod == kLagMethodNone) return 0;
  if (lagMethod != kLagMethodFixed) return -1;
  return words::integerOfText(lagText);
}

int32_t LRCovOptions::maxLagValue() const {
  if (isFixedOrNone()) return -1;
  return words::integerOfText(maxLagText);
}

int32_t LRCovOptions::maxLag(int32_t t) const {
  if (threadErrorPending()) return -2;
  return maxLagIsAuto() ? defaultMaxLag(t) : maxLagValue();
}

// A fixed lag returns without touching the data or the outputs. The method is const and leaves
// chosenLag alone, so the caller must record the result.
int32_t LRCovOptions::selectLag(int32_t t, const ColumnList& data, const IntVector* idx,
                                const DblVector* rowWeights, const IntVector* positions,
                                const LagSelectionOutputs& outputs) const {
  if (threadErrorPending()) return -1;
  if (isFixedOrNone()) return fixedLag();
  const int32_t flags = (constant != 0 ? kWhitenConstant : 0) | (diagonal != 0 ? kWhitenDiagonal : 0);
  return selectWhiteningLag(maxLag(t), lagMethod, data, idx, flags, rowWeights, positions, outputs);
}

int32_t defaultMaxLag(int32_t t) {
  // A negative count would give pow a NaN, whose conversion to an integer is undefined. Otherwise
  // the bound is the cube root rounded down: 100 observations give 4.64, hence 4.
  if (t < 0) return -1;
  return static_cast<int32_t>(std::floor(std::pow(static_cast<double>(t), 1.0 / 3.0)));
}

int32_t infoCriterionCode(const vstring& word) {
  if (word.equalsIgnoreCase("none")) return kLagMethodNone;
  if (word.equalsIgnoreCase("fixed")) return kLagMethodFixed;
  if (word.equalsIgnoreCase("sic") || word.equalsIgnoreCase("sc") || word.equalsIgnoreCase("bic")) {
    return kLagMethodSchwarz;
  }
  if (word.equalsIgnoreCase("hqc") || word.equalsIgnoreCase("hq")) return kLagMethodHannanQuinn;
  // Unrecognised words, like an empty one, fall through to AIC without an error.
  return kLagMethodAIC;
}

int32_t infoCriterionFromText(const vstring& text) {
  vstring lower(text);
  lower.lowerCaseAll();
  return infoCriterionCode(lower);
}

}  // namespace tamrix
