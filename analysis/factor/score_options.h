#pragma once
// One factor-score request: the coefficients (type, method, coarse rule
// and cutoff), the data they score (observables, sample, moments) and what
// is produced (a table, a sheet, graphs, or series saved to the page).

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "runtime/text/number_evaluation.h"
#include "stats/pca/component_plot.h"

namespace tamrix {

class vstring;

inline constexpr int32_t kScoreSaveOutput = 5;

class ScoreOptions {
 public:
  static constexpr std::array<const char*, 4> kTypeKeywords{"exact", "coefs", "loadings", "struct"};
  static constexpr std::array<const char*, 3> kCoarseKeywords{"unrestrict", "recode", "drop"};
  static constexpr std::array<const char*, 5> kMethodKeywords{"reg", "ideal", "bartlett", "anderson", "green"};
  static constexpr std::array<const char*, 2> kMomentsKeywords{"est", "obs"};
  static constexpr std::array<const char*, 5> kMethodNames{"Regression", "Ideal variables", "Bartlett WLS",
                                                           "Anderson-Rubin", "Green"};

  // flags: bit 0 a rotated solution exists, bit 1 it is oblique, bit 2 the
  // estimation's moments can be used.
  ScoreOptions(int32_t factorCount, int32_t flags, const std::string& argumentText, const std::string& observables,
               const std::string& sampleText, std::span<const vstring> options, int32_t output);

  void parse(const std::string& argumentText, std::span<const vstring> options);
  // True when the request may run; as a command errors 1912 and 41,
  // otherwise the status texts.
  [[nodiscard]] bool validate(bool asCommand) const;
  [[nodiscard]] int32_t coefficientTypeCount() const { return rotatedAvailable && obliqueRotation ? 4 : 3; }
  [[nodiscard]] bool usesRotated() const { return rotatedAvailable && useUnrotated == 0; }
  [[nodiscard]] bool isGraphOutput() const { return output >= 2 && output <= 4; }
  // The cutoff's value; NA when it does not evaluate. The text is evaluated
  // once: the check, the coefficients and the summary see one value.
  [[nodiscard]] double cutoff() const;
  // The cutoff text upper-cased and evaluated; NA, with the error cleared,
  // when it fails.
  static double cutoffReading(const vstring& text);
  [[nodiscard]] std::string coefficientText() const;

  int32_t factorCount = 0;
  bool rotatedAvailable = false, obliqueRotation = false, momentsChoice = false;
  int32_t coefficientType = 0;
  int32_t useUnrotated = 0;
  int32_t dfCorrected = 0;
  int32_t coarseMethod = 0;
  TextNumber cutoffText{cutoffReading, ".3"};
  int32_t coefMethod = 0;
  std::string observablesText;
  std::string sampleText;
  int32_t momentsSource = 1;
  int32_t output = 0;
  std::string factorListText;
  std::string appendText;
  std::string coefMatrixName;
  // The factors and the look of the score and loadings graphs.
  ComponentPlotOptions graphOptions;
};

}  // namespace tamrix
