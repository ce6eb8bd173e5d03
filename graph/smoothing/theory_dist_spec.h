#pragma once
// The text form of a theoretical distribution: which distribution, the
// parameters the user fixes (an empty text is estimated), and the options
// of the maximum-likelihood fit; with the fill and legend of a density
// layer, or with the options of a theoretical quantile-quantile plot.

#include <cstdint>
#include <string>

#include "graph/smoothing/choice_records.h"
#include "graph/smoothing/interval_specs.h"
#include "runtime/text/number_evaluation.h"

namespace tamrix {

// The estimation options in binary form, inside a theoretical density record.
struct DistEstimationSetting {
  double convergence = 0;
  int32_t maxIterations = 0;
  uint8_t bhhh = 0;
  uint8_t sSwitch = 0;
  uint8_t showOptions = 0;

  // The global estimation defaults of the settings, flags 0.
  static DistEstimationSetting globalDefaults();
  bool equals(const DistEstimationSetting& other) const;
};

class DistEstimationSpec {
 public:
  explicit DistEstimationSpec(OptionList list = nullptr);
  void readOptions(OptionList list);
  std::string optionText() const;
  void summarize(SummaryLines& lines) const;
  double convergence() const;
  int32_t maxIterations() const;

  void fromSetting(const DistEstimationSetting& setting);
  void toSetting(DistEstimationSetting& setting) const;

  std::string convergenceText;
  std::string iterationsText;
  int32_t bhhh = 0;
  int32_t sFlag = 0;
  int32_t showOptions = 0;
};

class TheoryDistSpecTransfer {
 public:
  static constexpr int32_t kDistributionCount = 11;
  static constexpr const char* kNames[kDistributionCount] = {
      "Normal",     "Exponential", "Logistic", "Uniform", "Extreme-Max", "Extreme-Min",
      "Chi-Square", "Pareto",      "Weibull",  "Gamma",   "Student's t"};
  static constexpr const char* kKeys[kDistributionCount] = {
      "normal", "exp", "logit", "uniform", "xman", "xmin", "chisq", "pareto", "weibull", "gamma", "tdist"};

  explicit TheoryDistSpecTransfer(OptionList list = nullptr) { TheoryDistSpecTransfer::readOptions(list); }
  virtual ~TheoryDistSpecTransfer() = default;
  TheoryDistSpecTransfer(const TheoryDistSpecTransfer&) = default;
  TheoryDistSpecTransfer& operator=(const TheoryDistSpecTransfer&) = default;

  virtual void readOptions(OptionList list);
  [[nodiscard]] virtual int32_t validate(int32_t commandMode) const;
  virtual std::string optionText() const;
  virtual void summarize(SummaryLines& lines) const;
  // Parameter i (0 to 2): NA for an empty text, which is estimated.
  double parameter(int32_t i) const;
  // The distributions whose parameters the iterative fit estimates.
  static bool isIterativelyFitted(int32_t index);

  int32_t index = 0;
  // Each evaluated once for the text as set; an empty one is estimated.
  TextNumber parameterTexts[3]{TextNumber(spectext::numberReading), TextNumber(spectext::numberReading),
                               TextNumber(spectext::numberReading)};
  DistEstimationSpec estimation;
};

class TheoryDistTransfer : public TheoryDistSpecTransfer {
 public:
  explicit TheoryDistTransfer(OptionList list = nullptr) { TheoryDistTransfer::readOptions(list); }
  void readOptions(OptionList list) override;
  std::string optionText() const override;

  int32_t fill = 0;
  LegendChoice legend;
};

class QuantileTheoryTransfer : public QuantileBaseTransfer {
 public:
  explicit QuantileTheoryTransfer(OptionList list = nullptr);
  void readOptions(OptionList list) override;
  [[nodiscard]] int32_t validate(int32_t commandMode) const override {
    return distribution.validate(commandMode);
  }
  std::string optionText() const override;

  TheoryDistTransfer distribution;
};

}  // namespace tamrix
