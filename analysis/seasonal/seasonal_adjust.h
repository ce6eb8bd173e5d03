#pragma once
// Seasonal adjustment of series by constant factors from moving averages,
// and the installation of the seasonal-adjustment view entries.

#include <cstdint>
#include <string>

namespace tamrix {

class sample;
class series;
class Table;

// Adjusts `input` over the NA-free sample by the ratio to (multiplicative)
// or the difference from (additive) its centred moving average: the
// adjusted values go into `adjusted` over the sample, the factors into
// `factor` (when given) over the whole page. Answers the factor table, or
// null with error 405 (fewer than four years) or 404 (a centre value not
// above zero), in which case no series is written.
Table* seasonalMovingAverage(series& input, series& adjusted, series* factor, bool additive, sample& range);

// The series of that name in the active page; null for an empty name, and
// null with error 29 naming it when the page has no such series.
series* pageSeriesNamed(const std::string& name);

// Installs the moving-average and X11 entries.
void registerSeasonalAdjustEntries();

}  // namespace tamrix
