#pragma once
// Statistics of a data vector per cell of a cross-classification map: one
// result per cell (map.cells()) from the values of the included
// observations. NA is any value whose exponent bits are all set. A cell
// without a valid value has count 0 and NA for every other statistic.

#include <cstdint>
#include <span>

namespace tamrix {

class ObsIndexMap;

// `values` has one double per observation of the map; out has map.cells()
// elements.
void cellCountsOfValid(const ObsIndexMap& map, std::span<const double> values, std::span<int32_t> out);
void cellCountsOfNA(const ObsIndexMap& map, std::span<const double> values, std::span<int32_t> out);
void cellSums(const ObsIndexMap& map, std::span<const double> values, std::span<double> out);
// Two passes: the mean, then the mean of the deviations from it added back.
void cellMeans(const ObsIndexMap& map, std::span<const double> values, std::span<double> out);
// Divisor c - 1 with sampleForm, else c; with squareRoot the standard deviation.
void cellVariances(const ObsIndexMap& map, std::span<const double> values, std::span<double> out,
                   bool sampleForm, bool squareRoot);
void cellMinima(const ObsIndexMap& map, std::span<const double> values, std::span<double> out);
void cellMaxima(const ObsIndexMap& map, std::span<const double> values, std::span<double> out);

}  // namespace tamrix
