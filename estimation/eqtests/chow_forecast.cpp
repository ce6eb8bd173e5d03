/*
 * Turns the two sums of squared residuals into the statistic, which the probability function then
 * passes to the F upper tail.
 */
#include "estimation/eqtests/chow_forecast.h"

#include "runtime/missing_value.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {

double chowForecastF(double ssrAll, double ssrFirst, int32_t forecastCount, int32_t firstDf) {
  if (forecastCount < 1 || firstDf < 1 || isNA(ssrAll) || isNA(ssrFirst) || !(ssrFirst > 0.0)) return NA;
  const double gain = ssrAll - ssrFirst;
  // A negative gain counts as zero. With 12, 10, 2 and 5 the result is (2 / 2) / (10 / 5) = 0.5.
  return (gain > 0.0 ? gain : 0.0) / forecastCount / (ssrFirst / firstDf);
}

double chowForecastProbability(double ssrAll, double ssrFirst, int32_t forecastCount, int32_t firstDf) {
  const double f = chowForecastF(ssrAll, ssrFirst, forecastCount, firstDf);
  return isNA(f) ? NA : fDistUpperTail(f, forecastCount, firstDf);
}

}  // namespace tamrix
