/*
 * Measures, for each phase of the seasonal cycle, how far the values lie on average from a centred
 * moving average whose weights span one cycle. Each phase fills the slot of its calendar period,
 * and a last step normalises the slots. Input that is too short or, for ratios, a centre not above
 * zero ends the work with a status and no factors.
 */
#include "stats/filters/seasonal_factors.h"

#include <cassert>
#include <cmath>

namespace tamrix {

SeasonalFactorResult seasonalMovingAverageFactors(std::span<const double> values,
                                                  std::span<const int32_t> periods, int32_t cycle,
                                                  bool additive) {
  assert(values.size() == periods.size() && "a period for every value");
  assert(cycle >= 2 && "a seasonal cycle");
  SeasonalFactorResult result;
  const auto n = static_cast<int64_t>(values.size());
  if (n < 4 * static_cast<int64_t>(cycle)) {
    result.status = SeasonalFactorStatus::tooShort;
    return result;
  }
  const int64_t d = cycle / 2;
  std::vector<double> sums(static_cast<size_t>(cycle), 0.0);
  for (int64_t phase = 0; phase < cycle; ++phase) {
    // With cycle 4 and n = 16 the centres run from 2 to 13, three for each quarter.
    const int64_t firstCentre = d + phase;
    if (firstCentre > n - 1 - d) continue;
    const int32_t k = periods[static_cast<size_t>(firstCentre)];
    assert(k >= 1 && k <= cycle && "calendar period in the cycle");
    double sum = 0;
    int32_t count = 0;
    for (int64_t h = firstCentre; h <= n - 1 - d; h += cycle) {
      // The two end values fall in the same calendar period and count half each, so the weights
      // add up to cycle: for cycle 4 they are 0.5, 1, 1, 1, 0.5.
      double m = (values[h - d] + values[h + d]) / 2;
      for (int64_t j = h - d + 1; j <= h + d - 1; ++j) m += values[j];
      double r = 0;
      if (additive) {
        r = values[h] - m / cycle;
      } else {
        if (values[h] <= 0) {
          result.status = SeasonalFactorStatus::notPositive;
          return result;
        }
        r = values[h] * cycle / m;
      }
      sum += r;
      ++count;
    }
    sums[static_cast<size_t>(k - 1)] = sum / count;
  }
  if (additive) {
    double mean = 0;
    for (double s : sums) mean += s;
    mean /= cycle;
    for (double& s : sums) s -= mean;
  } else {
    // The geometric mean through logarithms, so a long cycle cannot overflow.
    double logSum = 0;
    for (double s : sums) logSum += std::log(s);
    const double scale = std::exp(logSum / cycle);
    for (double& s : sums) s /= scale;
  }
  result.factors = std::move(sums);
  return result;
}

}  // namespace tamrix
