/*
 * Builds the two columns of points for quantile plots and, on request, an intercept and slope.
 * Both quantile-quantile functions reduce their data to sorted values without NA and hand them to
 * fillQuantilePairs, which brings the two sides to one length and fits the line; the theoretical
 * one first fits a distribution to get its second side. The symmetry plot works from the order
 * statistics and the median, with a fixed line. Failures are left as the thread's error, and a
 * call made while one is pending does nothing.
 */
#include "graph/smoothing/quantile_plots.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/dist_factory.h"
#include "graph/smoothing/layer_options.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/quantiles.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/fitting/basic_dist.h"

namespace tamrix {

namespace {


// Rows outside the column are skipped like NA values, and a row listed twice contributes twice.
std::vector<double> sortedPresent(std::span<const double> column, std::span<const int32_t> observations) {
  std::vector<double> v;
  for (int32_t row : observations) {
    if (row >= 0 && static_cast<size_t>(row) < column.size() && !isNA(column[static_cast<size_t>(row)]))
      v.push_back(column[static_cast<size_t>(row)]);
  }
  std::sort(v.begin(), v.end());
  return v;
}

// The k quantiles of sorted values at the method's plotting positions for k.
std::vector<double> quantilesAtPositions(std::span<const double> sorted, int32_t k, int32_t method) {
  std::vector<double> work(sorted.begin(), sorted.end());
  const auto n = static_cast<int32_t>(work.size());
  double a = NA;
  double b = NA;
  plottingPositionConstants(method, k, a, b);
  std::vector<double> q(static_cast<size_t>(k));
  // Positions count from 1, hence i + 1. If a were 0.5 and b 4, k = 4 would give 0.125, 0.375,
  // 0.625 and 0.875.
  for (int32_t i = 0; i < k; ++i) q[static_cast<size_t>(i)] = quantileOfValues(n, work.data(), (i + 1 - a) / b, method, true);
  return q;
}

}  // namespace

void fillQuantilePairs(CurveTable& points, std::array<double, 2>* coefficients, std::span<const double> a,
                       std::span<const double> b, int32_t method, bool lineFlag) {
  // The shorter side sets the row count: with 5 and 3 values, both sides are reduced to 3
  // quantiles at the same positions, so each row compares like with like.
  const auto k = static_cast<int32_t>(std::min(a.size(), b.size()));
  points.reset(k, 2, NA);
  points.columns[0] = quantilesAtPositions(a, k, method);
  points.columns[1] = quantilesAtPositions(b, k, method);
  if (!lineFlag || coefficients == nullptr) return;
  if (k < 2) {
    *coefficients = {NA, NA};
    return;
  }
  // Least squares of the second column on the first, through the means. For (1, 3), (2, 5), (3, 7)
  // the means are 2 and 5, saa is 2 and sab is 4, giving slope 2 and intercept 1.
  const std::vector<double>& qa = points.columns[0];
  const std::vector<double>& qb = points.columns[1];
  double ma = 0.0, mb = 0.0;
  for (int32_t i = 0; i < k; ++i) ma += qa[static_cast<size_t>(i)], mb += qb[static_cast<size_t>(i)];
  ma /= k;
  mb /= k;
  double saa = 0.0, sab = 0.0;
  for (int32_t i = 0; i < k; ++i) {
    saa += (qa[static_cast<size_t>(i)] - ma) * (qa[static_cast<size_t>(i)] - ma);
    sab += (qa[static_cast<size_t>(i)] - ma) * (qb[static_cast<size_t>(i)] - mb);
  }
  // Without spread in the first column the slope would divide by zero, so the caller's
  // coefficients stay as they were.
  if (isNA(saa) || isNA(sab) || saa == 0.0) return;
  const double slope = sab / saa;
  *coefficients = {mb - slope * ma, slope};
}

void computeEmpiricalQQ(CurveTable& points, std::array<double, 2>& coefficients, std::span<const double> x,
                        std::span<const double> y, std::span<const int32_t> observations,
                        const QuantileEmpiricalOptions& options) {
  if (threadErrorPending()) return;
  // Each column is filtered on its own, so a row with NA in y still contributes its x. Points pair
  // values by rank, not by row, and the two counts may differ.
  const std::vector<double> a = sortedPresent(x, observations);
  const std::vector<double> b = sortedPresent(y, observations);
  if (a.empty() || b.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  fillQuantilePairs(points, &coefficients, a, b, options.quantileMethod, options.referenceLine != 0);
}

void computeTheoreticalQQ(CurveTable& points, std::array<double, 2>& coefficients,
                          std::vector<double>& parameterValues, std::vector<std::string>& parameterNames,
                          std::span<const double> column, std::vector<int32_t>& observations,
                          const QuantileTheoryOptions& options) {
  if (threadErrorPending()) return;
  // The caller's list is narrowed in place and afterwards holds exactly the rows used for the fit.
  std::erase_if(observations, [&](int32_t row) {
    return row < 0 || static_cast<size_t>(row) >= column.size() || isNA(column[static_cast<size_t>(row)]);
  });
  if (observations.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  std::vector<double> x = sortedPresent(column, observations);
  const TheoryDistOptions& dist = options.distribution;
  std::unique_ptr<basic_dist> d =
      makeTheoreticalDistribution(dist.distribution, dist.parameters[0], dist.parameters[1], dist.parameters[2]);
  if (d == nullptr) return;
  // The estimation options have to be in the distribution before fitData runs.
  writeFitOptions(*d, dist.estimation);
  // x is already compacted and sorted, so the distribution gets the indices 0 to n-1 into x rather
  // than the original row numbers.
  std::vector<int32_t> positions(x.size());
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int32_t>(i);
  d->fitData(DblVector::overData(x.data(), static_cast<int32_t>(x.size())),
             IntVector::overData(positions.data(), static_cast<int32_t>(positions.size())));
  // Error code 1 is kept as it is instead of being replaced by the estimation error; the second
  // branch then skips the points because an error is pending.
  if (currentThreadErrorCode() != 1 && (threadErrorPending() || d->parametersValidFlag != 1)) {
    threadErrorSetWithTexts(errorcode::kUnableToEstimate, vstring(), d->displayName());
  } else if (!threadErrorPending()) {
    const auto n = static_cast<double>(x.size());
    double a = NA;
    double b = NA;
    // The positions are based on all n values, including those whose theoretical quantile is
    // dropped below.
    plottingPositionConstants(options.quantileMethod, n, a, b);
    std::vector<double> kept;
    std::vector<double> theoretical;
    for (size_t i = 0; i < x.size(); ++i) {
      const double p = (static_cast<double>(i + 1) - a) / b;
      const double t = p > 0.0 && p < 1.0 ? d->quantile(p) : NA;
      // Skipping the observation together with its quantile keeps both vectors the same length,
      // which becomes the row count in fillQuantilePairs.
      if (isNA(t)) continue;
      kept.push_back(x[i]);
      theoretical.push_back(t);
    }
    // fillQuantilePairs expects both inputs in ascending order; kept already is, as it follows x.
    std::sort(theoretical.begin(), theoretical.end());
    fillQuantilePairs(points, &coefficients, kept, theoretical, options.quantileMethod, options.referenceLine != 0);
  }
  // This part also runs after a failed fit: the outputs then get their full size, with NA values
  // and empty names, and the loop is not entered.
  const int32_t k = d->parameterCount();
  parameterValues.assign(static_cast<size_t>(k), NA);
  parameterNames.assign(static_cast<size_t>(k), std::string());
  for (int32_t i = 0; i < k && !threadErrorPending(); ++i) {
    parameterValues[static_cast<size_t>(i)] = d->parameterValue(i);
    parameterNames[static_cast<size_t>(i)] = std::string(d->parameterName(i, 0).view());
  }
}

void computeSymmetryPlot(CurveTable& points, std::array<double, 2>& coefficients, std::span<const double> column,
                         std::span<const int32_t> observations, bool lineFlag) {
  if (threadErrorPending()) return;
  std::vector<double> x = sortedPresent(column, observations);
  if (x.empty()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  const auto n = static_cast<int32_t>(x.size());
  // For n = 5 this gives 3 rows, the last pairing the middle value with itself; for n = 4 it gives
  // 2.
  const auto k = static_cast<int32_t>(std::floor(n / 2.0 + 0.5));
  // The median gets a copy because it takes a writable buffer, while x must stay sorted for the
  // loop below.
  std::vector<double> work = x;
  const double median = medianOfValues(n, work.data(), true);
  points.reset(k, 2, NA);
  // Rows run from the extremes inwards. For 1, 2, 3, 4, 10 the median is 3 and the rows are (2,
  // 7), (1, 1) and (0, 0).
  for (int32_t i = 0; i < k; ++i) {
    points.columns[0][static_cast<size_t>(i)] = median - x[static_cast<size_t>(i)];
    points.columns[1][static_cast<size_t>(i)] = x[static_cast<size_t>(n - 1 - i)] - median;
  }
  // The line is not fitted: equal distances on both sides of the median fall on intercept 0 and
  // slope 1.
  if (lineFlag) coefficients = k < 2 ? std::array<double, 2>{NA, NA} : std::array<double, 2>{0.0, 1.0};
}

}  // namespace tamrix
