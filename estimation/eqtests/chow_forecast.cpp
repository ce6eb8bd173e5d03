#include "estimation/eqtests/chow_forecast.h"

#include <cmath>

#include "runtime/missing_value.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {

ChowForecastStatistics chowForecastStatistics(double ssrFirst, int32_t n1, double ssrAll, int32_t n, int32_t k) {
  ChowForecastStatistics out;
  const int32_t n2 = n - n1;
  out.fNumeratorDf = n2;
  out.fDenominatorDf = n1 - k;
  if (n2 < 1 || n1 <= k || isNA(ssrFirst) || isNA(ssrAll) || !(ssrFirst > 0.0) || ssrAll < 0.0) {
    out.f = out.fProbability = out.lr = out.lrProbability = NA;
    return out;
  }
  out.f = ((ssrAll - ssrFirst) / n2) / (ssrFirst / (n1 - k));
  out.fProbability = fDistUpperTail(out.f, n2, n1 - k);
  out.lr = n * std::log(ssrAll / ssrFirst);
  out.lrProbability = chiSquareUpperTail(out.lr, n2);
  return out;
}

}  // namespace tamrix
