#pragma once
// The median routine the descriptive statistics of engine objects use: the
// indexed selection of quantiles.h over the listed values.

#include <cstdint>

#include "stats/descriptive/desc_stats.h"

namespace tamrix {

// The median of the values computeDescStats lists (NA skipped unless noNA);
// the values found NA, and the observations the lag rule refuses, are
// counted into *naFound.
double medianOfDescValues(const DescStatsValues& values, bool noNA, int32_t* naFound);

}  // namespace tamrix
