/*
 * Measures how far a forecast lies from the actual series over a list of observation numbers and
 * lays the result out as a two-column text table. The table builder runs the evaluation first and
 * stops with a null pointer if that yields nothing. The evaluation makes one pass for weighted
 * sums and, when the total weight exceeds one, a second for deviations from the means that splits
 * the mean squared error into three shares. A separate helper lists the observation numbers that a
 * sample includes.
 */
#include "estimation/handlers/forecast_evaluation.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "output/table/dense_table.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

constexpr int32_t kStatisticJustification = 2;
constexpr double kStatisticFormat = -9.0;
constexpr double kProportionFormat = 9.6;
constexpr int32_t kValueColumnWidth = 110;

// An empty span means unweighted, so each observation counts once. An index past the end gives NA,
// which isUsable rejects, so a short weight series drops the tail. The caller must rule out
// negative t first.
double weightAt(std::span<const double> weights, int32_t t) {
  if (weights.empty()) return 1.0;
  return static_cast<size_t>(t) < weights.size() ? weights[static_cast<size_t>(t)] : NA;
}

// Frequency weights only: a fractional, missing or non-positive weight
// drops the observation rather than scaling it.
bool isUsable(double a, double f, double w) {
  // Floor and ceiling agree only for whole numbers: 2.0 passes, while 2.5 gives 2 and 3 and fails.
  return !isNA(a) && !isNA(f) && !isNA(w) && w > 0.0 && std::floor(w) == std::ceil(w);
}

void addRule(DenseTable& table, int32_t row) {
  // The call is made for its effect on the table and its result is ignored; it has to come before
  // showRow.
  table.isValidCell(0, row, false);  // a dense table grows to the row
  table.showRow(row);
}

void addText(DenseTable& table, int32_t row, const std::string& text) {
  table.setText(0, row, vstring(text.c_str()), 0);
}

void addStatistic(DenseTable& table, int32_t row, const char* label, double value, double format) {
  table.setText(0, row, vstring(label), 0);
  table.setNumberJustified(1, row, value, format, kStatisticJustification);
}

}  // namespace

// Returns no value when an error is pending, no observation is usable or the forecast has no error
// at all. A number repeated in observations is counted each time.
std::optional<ForecastEvaluation> evaluateForecast(std::span<const int32_t> observations,
                                                   std::span<const double> actual,
                                                   std::span<const double> forecast,
                                                   std::span<const double> weights) {
  if (threadErrorPending()) return std::nullopt;
  // The weighted cross products of z = (1, a, f, e, |e|), long double so
  // that long samples keep their digits.
  long double m[5][5] = {};
  long double percentSum = 0.0L;
  int32_t cases = 0;
  std::vector<int32_t> used;
  for (const int32_t t : observations) {
    // This check must precede the indexing below and weightAt, which does not test for negative
    // numbers.
    if (t < 0 || static_cast<size_t>(t) >= actual.size() || static_cast<size_t>(t) >= forecast.size()) continue;
    const double a = actual[static_cast<size_t>(t)];
    const double f = forecast[static_cast<size_t>(t)];
    const double w = weightAt(weights, t);
    if (!isUsable(a, f, w)) continue;
    const double e = a - f;
    const long double z[5] = {1.0L, a, f, e, std::fabs(e)};
    for (int i = 0; i < 5; ++i) {
      // Only the upper triangle is filled, so read m[i][j] with i <= j. Row 0 holds the weighted
      // sums, with the total weight in m[0][0]; the diagonal holds the sums of squares.
      for (int j = i; j < 5; ++j) m[i][j] += w * z[i] * z[j];
    }
    // A zero actual has no percentage error and adds nothing here, yet its weight stays in the
    // divisor. Actuals 0 and 4 with forecasts 1 and 5 give 100 * 0.25 / 2 = 12.5.
    if (a != 0.0) percentSum += w * std::fabs(e / a);
    ++cases;
    used.push_back(t);
  }
  const long double total = m[0][0];
  // Both sums are divisors later: the total for the means, the squared errors for the proportions.
  if (total == 0.0L || m[3][3] == 0.0L) return std::nullopt;

  const long double meanA = m[0][1] / total;
  const long double meanF = m[0][2] / total;
  const long double meanE2 = m[3][3] / total;
  ForecastEvaluation r;
  r.totalWeight = static_cast<double>(total);
  r.includedCases = cases;
  r.rootMeanSquaredError = static_cast<double>(std::sqrt(meanE2));
  r.meanAbsoluteError = static_cast<double>(m[0][4] / total);
  r.meanAbsolutePercentageError = static_cast<double>(100.0L * percentSum / total);
  // Usable weights are positive whole numbers, so a total of one is a single case without spread,
  // and the result returns before the Theil fields are set.
  if (total <= 1.0L) return r;

  // Deviations from the means in a second pass; the deviation sums correct
  // the rounding of the first.
  long double saa = 0.0L, sff = 0.0L, saf = 0.0L, da = 0.0L, df = 0.0L;
  for (const int32_t t : used) {
    const long double w = weightAt(weights, t);
    const long double xa = actual[static_cast<size_t>(t)] - meanA;
    const long double xf = forecast[static_cast<size_t>(t)] - meanF;
    saa += w * xa * xa;
    sff += w * xf * xf;
    saf += w * xa * xf;
    da += w * xa;
    df += w * xf;
  }
  // In exact arithmetic da is zero; what is left is the rounding error of the mean, and this term
  // removes it. Dividing by the total, not the total less one, is what lets the three proportions
  // add up to one.
  const long double varA = (saa - da * da / total) / total;
  const long double varF = (sff - df * df / total) / total;
  const long double cov = (saf - da * df / total) / total;
  const double sa = varA > 0.0L ? static_cast<double>(std::sqrt(varA)) : NA;
  const double sf = varF > 0.0L ? static_cast<double>(std::sqrt(varF)) : NA;
  const double mse = static_cast<double>(meanE2);

  r.hasTheilBlock = true;
  // The divisor cannot vanish through zero series, since those have no errors and returned
  // earlier.
  r.theilInequality = r.rootMeanSquaredError / static_cast<double>(std::sqrt(m[1][1] / total) + std::sqrt(m[2][2] / total));
  // For actuals 1, 3 and forecasts 2, 6 the mean squared error is 5, the means are 2 and 4 and the
  // deviations 1 and 2. The bias share is 4/5, the variance share 1/5 and the covariance share 2 *
  // (2 - 2) / 5 = 0.
  r.biasProportion = static_cast<double>((meanA - meanF) * (meanA - meanF)) / mse;
  const bool bothPositive = !isNA(sa) && !isNA(sf);
  // A constant series has no positive variance, so this share and the next become NA while the
  // bias share stands.
  r.varianceProportion = bothPositive ? (sa - sf) * (sa - sf) / mse : NA;
  r.covarianceProportion = bothPositive ? 2.0 * (sa * sf - static_cast<double>(cov)) / mse : NA;
  return r;
}

std::unique_ptr<DenseTable> forecastEvaluationTable(const ForecastEvaluationLabels& labels,
                                                    std::span<const int32_t> observations,
                                                    std::span<const double> actual,
                                                    std::span<const double> forecast,
                                                    std::span<const double> weights) {
  const std::optional<ForecastEvaluation> r = evaluateForecast(observations, actual, forecast, weights);
  if (!r) return nullptr;
  auto table = std::make_unique<DenseTable>();
  // The value column takes the width of the estimation output's columns:
  // without one it has none and the window shows no numbers.
  table->constructSized(2, 15, kValueColumnWidth, false);
  table->setColumnWidth(0, 280);
  table->setTitle(vstring("Forecast Evaluation"));

  // The next free row. The longest layout, with the adjusted sample, weights and Theil lines,
  // fills exactly the 15 rows requested above; a new line needs that number raised.
  int32_t row = 0;
  addText(*table, row++, "Forecast: " + std::string(labels.forecastName.view()));
  addText(*table, row++, "Actual: " + std::string(labels.actualName.view()));
  addText(*table, row++, "Forecast sample: " + std::string(labels.forecastSampleText.view()));
  // The sizes decide, not the texts: two different samples of equal size show no adjusted line.
  if (labels.forecastSampleSize != labels.adjustedSampleSize) {
    addText(*table, row++, "Adjusted sample: " + std::string(labels.adjustedSampleText.view()));
  }
  if (!weights.empty()) {
    char total[64];
    formatCNumber(total, sizeof total, cformat::kTwelveDigits, r->totalWeight);
    addText(*table, row++, "Included cases: " + std::to_string(r->includedCases));
    addText(*table, row++, std::string("Total observations: ") + total);
  } else {
    // Without weights each case weighs one, so the total is the number of cases and the cast loses
    // nothing.
    addText(*table, row++, "Included observations: " + std::to_string(static_cast<int64_t>(r->totalWeight)));
  }
  addRule(*table, row++);

  addStatistic(*table, row++, "Root Mean Squared Error", r->rootMeanSquaredError, kStatisticFormat);
  addStatistic(*table, row++, "Mean Absolute Error     ", r->meanAbsoluteError, kStatisticFormat);
  addStatistic(*table, row++, "Mean Absolute Percentage Error", r->meanAbsolutePercentageError, kStatisticFormat);
  if (r->hasTheilBlock) {
    addStatistic(*table, row++, "Theil Inequality Coefficient ", r->theilInequality, kStatisticFormat);
    addStatistic(*table, row++, "     Bias Proportion        ", r->biasProportion, kProportionFormat);
    addStatistic(*table, row++, "     Variance Proportion ", r->varianceProportion, kProportionFormat);
    addStatistic(*table, row++, "     Covariance Proportion ", r->covarianceProportion, kProportionFormat);
  }
  addRule(*table, row);
  return table;
}

std::vector<int32_t> includedObservations(const sample& smpl) {
  std::vector<int32_t> result;
  // Both ends are inclusive, and the result is ascending. It is empty if the first observation
  // lies after the last or none is included.
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t) {
    if (smpl.isIncluded(t)) result.push_back(t);
  }
  return result;
}

}  // namespace tamrix
