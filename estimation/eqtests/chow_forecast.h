#pragma once
// The F form of the Chow forecast test: whether the observations after a
// first block fit the regression of that block. With the sum of squared
// residuals of the regression over all the observations and that of the
// first block alone, m forecast observations and df the degrees of freedom
// of the first block's regression,
//   F = ((ssrAll - ssrFirst) / m) / (ssrFirst / df),  F(m, df) under the null.

#include <cstdint>

namespace tamrix {

// The statistic; NA without a forecast observation, without degrees of
// freedom or with a first block that fits exactly.
double chowForecastF(double ssrAll, double ssrFirst, int32_t forecastCount, int32_t firstDf);
// Its upper-tail probability; NA where the statistic is.
double chowForecastProbability(double ssrAll, double ssrFirst, int32_t forecastCount, int32_t firstDf);

}  // namespace tamrix
