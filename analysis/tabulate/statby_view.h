#pragma once
// Statistics of a series by classification ("STATBY"): descriptive
// statistics of the series for each category of one or more classifier
// series, with margins that pool the categories they cover.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/text/number_evaluation.h"

namespace tamrix {

class DenseTable;
class series;
class vstring;

struct ByStatOptions {
  // The defaults, the classifier text and the words: the classification
  // and layout words first, then the statistics.
  ByStatOptions(const std::string& classifiers, std::span<const vstring> options);

  // The checks in order, each a sentence in `message`; the limits and the
  // quantile probability are reset to their defaults when they fail.
  [[nodiscard]] bool validate(std::string& message);
  int32_t statisticCount() const;
  bool showsMargins() const;
  double maxDistinctValues() const;
  double minAverageCount() const;
  double binCount() const;
  double quantileProbability() const;

  std::string classifierText;
  bool mean = true, sum = false, median = false, maximum = false, minimum = false, stdDev = true;
  bool quantile = false;
  // The number texts, each evaluated once (evaluateOptionNumber): the
  // check and the statistics see one value.
  TextNumber quantileText{evaluateOptionNumber, "0.5"};
  bool skewness = false, kurtosis = false, naCount = false, observations = true;
  bool keepNA = false;
  bool distinctCheck = true;
  TextNumber maxDistinctText{evaluateOptionNumber, "100"};
  bool averageCheck = true;
  TextNumber minAverageText{evaluateOptionNumber, "2"};
  TextNumber binCountText{evaluateOptionNumber, "5"};
  bool tableLayout = true, listLayout = false;
  bool rowMargins = true, columnMargins = true, tableMargins = true, subMargins = true;
  bool sparseLabels = false;
  int32_t quantileMethod = 0;
  bool prompt = false;
};

// The statistics of the values over groups of observations, one result per
// group: for the statistic named by its header.
struct PooledStatistics {
  std::vector<double> mean, sum, median, maximum, minimum, quantile, stdDev, skewness, kurtosis, naCount, count;
};
[[nodiscard]] PooledStatistics pooledStatistics(std::span<const double> values,
                                                const std::vector<std::vector<int32_t>>& groups,
                                                double probability, int32_t quantileMethod);

// The table, or null with the error pending.
DenseTable* statsByClassification(series& s, const vstring& classifiers, std::span<const vstring> options);

// Installs the series entry of the view.
void registerStatsByClassificationEntry();

}  // namespace tamrix
