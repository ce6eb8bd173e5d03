#pragma once
// The forecast evaluation table: error statistics of a forecast against the
// actual values over the adjusted forecast sample, with whole-number
// frequency weights.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

class DenseTable;
class sample;

// The statistics of the table. The Theil block is filled only when the
// weights total more than 1; a proportion is NA where a standard deviation
// is not positive.
struct ForecastEvaluation {
  double totalWeight = 0.0;    // W, the sum of the weights
  int32_t includedCases = 0;   // observations used, each counted once
  double rootMeanSquaredError = 0.0;
  double meanAbsoluteError = 0.0;
  double meanAbsolutePercentageError = 0.0;
  bool hasTheilBlock = false;
  double theilInequality = 0.0;
  double biasProportion = 0.0;
  double varianceProportion = 0.0;
  double covarianceProportion = 0.0;
};

// The statistics over the given observations: an observation counts where
// actual and forecast are not NA and its weight (1 without weights) is a
// whole number above 0. Nothing when the weights total 0 or every used
// error is 0.
std::optional<ForecastEvaluation> evaluateForecast(std::span<const int32_t> observations,
                                                   std::span<const double> actual,
                                                   std::span<const double> forecast,
                                                   std::span<const double> weights);

// The names and sample texts the table's header rows show.
struct ForecastEvaluationLabels {
  vstring forecastName;
  vstring actualName;
  vstring forecastSampleText;
  vstring adjustedSampleText;
  // The header shows the adjusted sample only when the sizes differ.
  int32_t forecastSampleSize = 0;
  int32_t adjustedSampleSize = 0;
};

// The 2-column table "Forecast Evaluation"; null when evaluateForecast gives
// nothing or an error is pending.
std::unique_ptr<DenseTable> forecastEvaluationTable(const ForecastEvaluationLabels& labels,
                                                    std::span<const int32_t> observations,
                                                    std::span<const double> actual,
                                                    std::span<const double> forecast,
                                                    std::span<const double> weights);

// The included observations of a sample, in order.
std::vector<int32_t> includedObservations(const sample& smpl);

}  // namespace tamrix
