#pragma once
// Constant seasonal factors from a centred 2 x P moving average: the mean,
// over each calendar period, of the ratio of the values to the moving
// average (multiplicative) or of their difference from it (additive),
// normalised so that the factors multiply to one or sum to zero.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

enum class SeasonalFactorStatus {
  ok,
  tooShort,     // fewer than four full cycles
  notPositive,  // a centre value not above zero with the multiplicative method
};

struct SeasonalFactorResult {
  SeasonalFactorStatus status = SeasonalFactorStatus::ok;
  // factors[k - 1] is the factor of calendar period k (1..P).
  std::vector<double> factors;
};

// `values` are the observations of an NA-free stretch; `periods[t]` the
// calendar period (1..cycle) of values[t]; cycle is 4 or 12.
SeasonalFactorResult seasonalMovingAverageFactors(std::span<const double> values,
                                                  std::span<const int32_t> periods, int32_t cycle,
                                                  bool additive);

}  // namespace tamrix
