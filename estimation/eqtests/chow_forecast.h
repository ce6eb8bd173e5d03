#pragma once
// The Chow forecast test: whether the observations after a date follow the
// regression fitted to the ones before it. Shared by the equation's forecast
// test and the forecast evaluation that reports its probabilities.

#include <cstdint>

namespace tamrix {

struct ChowForecastStatistics {
  // F = ((SSR - SSR1) / n2) / (SSR1 / (n1 - k)) with (n2, n1 - k) degrees
  // of freedom.
  double f = 0.0;
  int32_t fNumeratorDf = 0;
  int32_t fDenominatorDf = 0;
  double fProbability = 0.0;
  // LR = n log(SSR / SSR1), chi-square with n2 degrees of freedom: the
  // full-sample regression against one with a dummy for each forecast
  // observation.
  double lr = 0.0;
  double lrProbability = 0.0;
};

// ssrFirst from the regression over the first n1 observations, ssrAll from
// the one over all n = n1 + n2, k coefficients. NA results when n2 < 1,
// n1 <= k or an SSR is NA or negative.
ChowForecastStatistics chowForecastStatistics(double ssrFirst, int32_t n1, double ssrAll, int32_t n, int32_t k);

}  // namespace tamrix
