#pragma once
// The centring and prewhitening choice of a long-run covariance: the option
// record of the long-run variance view, the whitening procedure, the HAC
// dialogs and the estimators that prewhiten, read from and written back to
// option words.

#include <cstdint>
#include <span>

#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class ColumnList;
class DblVector;
class IntVector;

// Bits of LRCovOptions::mode.
inline constexpr int32_t kLRCovModeFixedLag = 1;       // the default lag method is fixed
inline constexpr int32_t kLRCovModeNoConstant = 2;     // constant off and not offered
inline constexpr int32_t kLRCovModeNoRowWeights = 4;   // no row-weights option
inline constexpr int32_t kLRCovModeNoDiagonal = 8;     // no diagonal option

// Lag methods.
inline constexpr int32_t kLagMethodNone = 0;
inline constexpr int32_t kLagMethodFixed = 1;
inline constexpr int32_t kLagMethodAIC = 2;
inline constexpr int32_t kLagMethodSchwarz = 3;
inline constexpr int32_t kLagMethodHannanQuinn = 4;

inline constexpr int32_t kLRCovWeightsTextLength = 4095;
inline constexpr int32_t kLRCovLagTextLength = 1023;

// What the lag selection can hand back besides the lag.
struct LagSelectionOutputs {
  int32_t* effectiveCount = nullptr;  // the observations every fit used
  DblVector* logDeterminants = nullptr;
  DblVector* criteria = nullptr;
};

// The centring and prewhitening choice of a long-run covariance.
class LRCovOptions {
 public:
  int32_t constant = 1;
  int32_t diagonal = 0;
  vstring rowWeightsText;
  // Evaluated once each (upper-cased; no value, with the error cleared
  // unless it is a break, when they do not evaluate).
  TextNumber lagText;
  TextNumber maxLagText;
  int32_t lagMethod = kLagMethodNone;
  int32_t mode = 0;
  int32_t sampleSize = -1;  // for the "*" rule of the largest lag
  int32_t chosenLag = -1;

  LRCovOptions();

  void initFromOptions(std::span<const vstring> options, const vstring& prefix, int32_t modeBits,
                       int32_t sampleCount);
  void setDefaults();
  // Reads prefix+"noc", "diag", "lag" (or "lags"), "info", "maxlag" (or
  // "maxlags") and "rwgt" as the mode allows; nothing while an error is
  // pending or without options.
  void parse(std::span<const vstring> options, const vstring& prefix);
  // Writes the options that reproduce the settings from slots[start] on and
  // returns the next free slot; words that do not fit are dropped.
  int32_t writeOptions(std::span<vstring> slots, int32_t start, const vstring& prefix, bool upperCase) const;
  void assign(const LRCovOptions& other);
  // 1 when usable; else 0 with the thread's error (reportAsError) or a message box.
  [[nodiscard]] int32_t validate(bool reportAsError) const;
  // The output header of the prewhitening, a temporary.
  vstring& describePrewhitening() const;

  [[nodiscard]] bool isFixedOrNone() const { return lagMethod == kLagMethodNone || lagMethod == kLagMethodFixed; }
  // The fixed lag count: 0 without prewhitening, the lag text's value for
  // the fixed method (-2 when it has none), -1 for the selected methods,
  // -2 while an error is pending. Evaluation errors but a break are cleared.
  [[nodiscard]] int32_t fixedLag() const;
  [[nodiscard]] bool maxLagIsAuto() const { return maxLagText.text().equalsChars("*"); }
  // The max lag text's value (-2 when it has none); -1 for methods 0 and 1.
  [[nodiscard]] int32_t maxLagValue() const;
  // The largest lag searched for T observations; -2 while an error is pending.
  [[nodiscard]] int32_t maxLag(int32_t t) const;
  [[nodiscard]] int32_t maxLagForSample() const { return maxLag(sampleSize); }
  // The whitening lag count for T observations of the data: the fixed lag,
  // or the lag the information criterion picks up to maxLag(T). -1 while an
  // error is pending or when the selection fails (its error set).
  [[nodiscard]] int32_t selectLag(int32_t t, const ColumnList& data, const IntVector* idx,
                                  const DblVector* rowWeights, const IntVector* positions,
                                  const LagSelectionOutputs& outputs = {}) const;
};

// floor(T^(1/3)) for T >= 0 (the power in double precision); -1 below.
int32_t defaultMaxLag(int32_t t);

// The lag method of an information-criterion word, case aside: "none" 0,
// "fixed" 1, "aic" 2, "sic", "sc" and "bic" 3, "hqc" and "hq" 4; any other 2.
int32_t infoCriterionCode(const vstring& word);
int32_t infoCriterionFromText(const vstring& text);

}  // namespace tamrix
