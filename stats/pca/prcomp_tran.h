#pragma once
// The specification of a principal components analysis: the covariance
// part (method, statistic, weights, conditioning, sample), the display, the
// rule that selects the retained components, the loading weight of the
// scalings and the names of the objects to save.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "stats/covariance/covar_spec.h"
#include "stats/pca/component_plot.h"

namespace tamrix {

class PrCompTran : public CovarSpecTran {
 public:
  // The number a matrix's output text stands for: evaluateInteger's, 0 when
  // it does not evaluate.
  static double outputCountReading(const vstring& text);

  // analysisKind: 0 group view, 1 group procedure, 2 matrix view, 3 matrix
  // procedure, 4 the eigen view of a symmetric matrix.
  PrCompTran(int32_t variableCount, int32_t analysisKind, const std::string& arguments,
             std::span<const vstring> options, std::string sampleText);

  void readOptions(const std::string& arguments, std::span<const vstring> options) override;
  [[nodiscard]] bool validate(bool commandMode) override;
  [[nodiscard]] uint32_t statisticFlags() override;

  [[nodiscard]] int32_t displayChoiceCount() const;
  [[nodiscard]] bool isProcedure() const { return analysisKind == 1 || analysisKind == 3; }
  [[nodiscard]] bool usesKendall() const { return method >= 3 && method <= 5; }
  [[nodiscard]] int32_t eigenGraphFlags() const;
  [[nodiscard]] int32_t maxComponents() const;
  [[nodiscard]] double minEigenvalue() const;
  [[nodiscard]] double targetProportion() const;
  [[nodiscard]] int32_t outputCount() const;
  [[nodiscard]] double loadingWeight() const { return plotOptions.loadingWeight(); }

  int32_t display = 0;  // 0 table, 1 eigenvalue graphs, 2 loadings, 3 scores, 4 biplot
  // Each evaluated once (evaluateNumberQuietly): the check, the table and the
  // retained components see one value.
  TextNumber maxComponentsText{evaluateNumberQuietly}, minEigenvalueText{evaluateNumberQuietly, "0"},
      targetProportionText{evaluateNumberQuietly, "1.0"};
  bool screeGraph = true, differenceGraph = false, cumulativeGraph = false;
  ComponentPlotOptions plotOptions;
  std::string eigenvaluesName, eigenvectorsName, loadingsName, scoresName;
  // The names of the saved series, or for a matrix the number of columns
  // to save, which is evaluated once (outputCount).
  TextNumber outputNames{outputCountReading};
  int32_t variableCount = 0;
  int32_t analysisKind = 0;
  std::array<std::string, 5> displayKeywords{"table", "graph", "loadings", "scores", "biplot"};
};

}  // namespace tamrix
