#pragma once
// The state of the dynamic panel wizard without its windows: what it reads
// from the panel GMM page's texts and the panel option set, the regressor
// text it builds (the dependent, its lags, the other regressors), and what
// Finish writes back into the texts and the option set.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {

class EstimationDialogText;
class PanelEstTran;

struct DpdWizardState {
  static constexpr int32_t kFinished = 1, kCancelled = 2;
  static constexpr int32_t kOneStep = 0, kTwoStep = 1, kIterate = 2;
  static constexpr int32_t kFixedWeights = 0, kPeriodSur = 1, kWhitePeriod = 2;

  std::string dependent;
  int32_t lags = 1;
  int32_t periodDummies = 0;
  int32_t transformPeriodDummies = 0;
  std::string regressors;
  int32_t orthogonal = 0;
  std::string dynamicInstruments;
  std::string levelInstruments;
  std::string transformedInstruments;
  int32_t iterations = kTwoStep;
  int32_t weighting = kWhitePeriod;
  int32_t standardErrors = kWhitePeriod;
  int32_t undatedPanel = 0;
  int32_t result = kCancelled;

  // The state a run starts from.
  static DpdWizardState fromTransfer(const PanelEstTran& transfer, const EstimationDialogText& text);
  // The dependent, its lags 1 to `lags`, then the other regressors,
  // upper-cased and without repeated words.
  std::string regressorText() const;
  // The instrument text Finish writes.
  std::string instrumentText() const;
  // Whether the two texts Finish writes fit the text block.
  [[nodiscard]] bool fitsTextBlock() const;
  // Writes the specification, the instruments and the GMM settings; nothing
  // unless finished. False with error 1750 when the instruments do not fit
  // the text block (nothing is written then), or 500 for a choice out of
  // range.
  [[nodiscard]] bool applyToTransfer(PanelEstTran& transfer, EstimationDialogText& text) const;
};

// The words of a text upper-cased outside quotes (quoted and parenthesised
// parts kept whole, blanks outside quotes removed from each), the repeats
// of an earlier word dropped, joined by single blanks.
std::string removeDuplicateWords(std::string_view text);

// The text lagged by `lag` periods: NAME(-lag) for a name, (TEXT)(-lag)
// for an expression.
std::string laggedTerm(const std::string& text, int32_t lag);

}  // namespace tamrix
