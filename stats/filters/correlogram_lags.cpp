/*
 * Chooses how many lags a correlogram gets, from a request or a default, kept below the size that
 * bounds it.
 */
#include "stats/filters/correlogram_lags.h"

#include <algorithm>

namespace tamrix {

int32_t correlogramDefaultLagsForCount(int32_t maxObsPerCrossSection) {
  const int32_t n = maxObsPerCrossSection;
  const int32_t k = (n - 20) / 10;  // truncates toward zero, as intended
  int32_t lags = k > 0 ? 4 * k + 12 : 12;
  // 40 observations give k = 2 and 20 lags; 10 give 12, cut here to 9.
  if (lags >= n - 1) lags = n - 1;
  return std::min(lags, 36);
}

CorrelogramLags correlogramLagCountFor(int32_t requested, int32_t observations,
                                       int32_t maxObsPerCrossSection) {
  int32_t bound = maxObsPerCrossSection;
  if (requested == 0) {
    requested = correlogramDefaultLagsForCount(maxObsPerCrossSection);
    bound = observations;
  }
  // Lifts a default of zero or less from a tiny sample to one.
  const int32_t r = std::max(requested, 1);
  if (bound - 1 >= r) return {r, false};
  if (bound >= 2) return {bound - 1, false};
  return {1, true};
}

}  // namespace tamrix
