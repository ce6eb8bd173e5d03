/*
 * Computes the weights of symmetric frequency filters and applies them to a series. Periods become
 * cut-off frequencies, the ideal weights are truncated after `lags` lags, and one common shift
 * then fixes the window's sum. Weights are stored for lag zero and positive lags only, so whatever
 * sums or applies them counts every lag but zero twice.
 */
#include "stats/filters/bandpass_weights.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include "runtime/missing_value.h"

namespace tamrix {

double bandPassIdealWeight(int32_t j, double low, double high) {
  // The sine formula below is 0/0 at lag zero; this is its limit.
  if (j == 0) return (high - low) / std::numbers::pi;
  const double k = std::abs(j);
  return (std::sin(k * high) - std::sin(k * low)) / (k * std::numbers::pi);
}

double lowPassIdealWeight(int32_t j, double x) {
  if (j == 0) return x / std::numbers::pi;
  const double k = std::abs(j);
  return std::sin(k * x) / (k * std::numbers::pi);
}

// Periods of `high` and `low` observations pass the frequencies 2pi/high to 2pi/low.
double idealBandPassWeight(int32_t j, double high, double low) {
  return bandPassIdealWeight(j, 2.0 * std::numbers::pi / high, 2.0 * std::numbers::pi / low);
}

std::vector<double> fixedLengthWeights(BandPassMode mode, double high, double low, int32_t lags) {
  assert(lags >= 0 && "negative lag");
  std::vector<double> w(lags + 1);
  for (int32_t j = 0; j <= lags; ++j) {
    switch (mode) {
      case BandPassMode::band: w[j] = idealBandPassWeight(j, high, low); break;
      case BandPassMode::low: w[j] = lowPassIdealWeight(j, 2.0 * std::numbers::pi / low); break;
      case BandPassMode::high:
        w[j] = (j == 0 ? 1.0 : 0.0) - lowPassIdealWeight(j, 2.0 * std::numbers::pi / high);
        break;
    }
  }
  double windowSum = w[0];
  for (int32_t j = 1; j <= lags; ++j) windowSum += 2.0 * w[j];
  // The truncated window loses part of the ideal gain at frequency zero; the
  // same shift of every weight restores it.
  const double target = mode == BandPassMode::low ? 1.0 : 0.0;
  // The window holds 2 * lags + 1 weights. For a band filter with lags = 1 and w = {0.5, 0.2}, the
  // sum is 0.9 and the shift -0.3, giving {0.2, -0.1}, which sums to zero.
  const double shift = (target - windowSum) / (2.0 * lags + 1.0);
  for (double& v : w) v += shift;
  return w;
}

std::vector<double> applySymmetricWeights(std::span<const double> x, std::span<const double> w) {
  const int64_t n = static_cast<int64_t>(x.size());
  const int64_t k = static_cast<int64_t>(w.size()) - 1;
  assert(k >= 0 && "no weights");
  std::vector<double> y(x.size(), NA);
  // With fewer than 2k + 1 values the range is empty and y stays all NA.
  for (int64_t t = k; t < n - k; ++t) {
    double s = w[0] * x[t];
    for (int64_t j = 1; j <= k; ++j) s += w[j] * (x[t + j] + x[t - j]);
    y[t] = s;
  }
  return y;
}

}  // namespace tamrix
