#pragma once
// The number of lags of a correlogram: the default for a sample size and the
// bound on a requested count, as plain counts so that the sample-level entry
// points above this floor only supply the sizes and raise the error.

#include <cstdint>

namespace tamrix {

// The default lag count for N observations (the largest cross-section on a
// panel page): 4k + 12 with k = (N - 20) / 10 when k > 0, else 12; at most
// N - 1 and at most 36.
int32_t correlogramDefaultLagsForCount(int32_t maxObsPerCrossSection);

// The lag count to compute and whether the sample is too short for any lag.
struct CorrelogramLags {
  int32_t lags = 1;
  bool insufficient = false;  // fewer than two observations: error 29
};

// The count for `requested` lags (0 for the default) on a sample of
// `observations` observations whose largest cross-section has
// `maxObsPerCrossSection`: the default is bounded by the observation count,
// a request by the cross-section size, each to at most one less than it.
CorrelogramLags correlogramLagCountFor(int32_t requested, int32_t observations,
                                       int32_t maxObsPerCrossSection);

}  // namespace tamrix
