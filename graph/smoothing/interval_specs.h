#pragma once
// Three small text forms: the confidence band of the empirical distribution
// layers, the sizes of the confidence ellipses of a scatter plot, and the
// options of the empirical and symmetry quantile-quantile plots.

#include <cstdint>
#include <string>
#include <vector>

#include "graph/smoothing/choice_records.h"

namespace tamrix {

class ConfidenceIntervalSpec {
 public:
  static constexpr const char* kKindNames[4] = {"Empirical CDF", "Empirical Survivor",
                                                "Empirical Log-Survivor", "Empirical Quantiles"};

  explicit ConfidenceIntervalSpec(OptionList list = nullptr);
  void readOptions(OptionList list);
  // With the band on, the probability must lie strictly between 0 and 1.
  [[nodiscard]] int32_t validate(int32_t commandMode) const;
  std::string optionText() const;
  void summarize(SummaryLines& lines) const;
  double probability() const;

  int32_t band = 1;
  std::string probabilityText;
  QuantileMethodChoice method;
  int32_t fill = 0;
  LegendChoice legend;
};

class EllipseSpec {
 public:
  explicit EllipseSpec(OptionList list = nullptr) { readOptions(list); }
  void readOptions(OptionList list);
  // Every token a plain number in (0, 1]; names of objects are refused here.
  [[nodiscard]] int32_t validate(int32_t commandMode) const;
  // The sizes as numbers, vectors or scalars of the active page; the single
  // value NA when the text cannot be read.
  std::vector<double> sizes() const;
  void setSizes(const std::vector<double>& sizes);

  int32_t cFlag = 0;
  int32_t display = 1;
  std::string sizesText = ".95";
  LegendChoice legend;
};

// The options of the empirical and symmetry quantile-quantile plots; the
// theoretical kind adds a distribution.
class QuantileBaseTransfer {
 public:
  explicit QuantileBaseTransfer(OptionList list = nullptr) { QuantileBaseTransfer::readOptions(list); }
  virtual ~QuantileBaseTransfer() = default;
  QuantileBaseTransfer(const QuantileBaseTransfer&) = default;
  QuantileBaseTransfer& operator=(const QuantileBaseTransfer&) = default;

  virtual void readOptions(OptionList list);
  [[nodiscard]] virtual int32_t validate(int32_t /*commandMode*/) const { return 1; }
  virtual std::string optionText() const;
  void summarize(SummaryLines& lines) const { method.summarize(lines); }

  QuantileMethodChoice method;
  int32_t referenceLine = 1;
  LegendChoice legend;
};

class QuantileEmpiricalTransfer : public QuantileBaseTransfer {
 public:
  using QuantileBaseTransfer::QuantileBaseTransfer;
};

class QuantileSymmetryTransfer : public QuantileBaseTransfer {
 public:
  using QuantileBaseTransfer::QuantileBaseTransfer;
};

}  // namespace tamrix
