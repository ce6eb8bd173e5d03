#pragma once
// Statistics of a data vector (one double per observation of the map's page)
// by the categories of a cross-classification, for every cell and for every
// margin: each dimension alone, each pair, and so on up to the grand total.
// Every margin value is computed from the observations themselves (a margin
// mean is the margin sum over the margin count, never a mean of means).
//
// Two shapes of result:
// - per margin cell of one mask (tabulation_margins.h): one value per cell of
//   the table over the masked dimensions (maskedCellCount values);
// - the layout with margins: map.marginCells() values.
// Observations excluded from the map are left out; NA values (exponent bits
// all set) are left out of every statistic, except that medians and
// quantiles leave out NaN only and order infinities.

#include <cstdint>
#include <span>

#include "tabulation/tabulation_margins.h"

namespace tamrix {

class MultiKeySort;
class ObsIndexMap;

// Cell statistics spread into the layout with margins.
void validCountsWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<int32_t> out);
void naCountsWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<int32_t> out);
void sumsWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out);
void meansWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out);
void minimaWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out);
void maximaWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out);

// Per margin cell of one mask.
void marginValidCounts(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask,
                       std::span<int32_t> out);
void marginSums(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask, std::span<double> out);
void marginMeans(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask, std::span<double> out);
// Divisor n - 1 with sampleDivisor, else n (NA below 1); the standard
// deviation with squareRoot.
void marginVariances(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask,
                     std::span<double> out, bool sampleDivisor, bool squareRoot);
void marginMedians(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask,
                   std::span<double> out);
// Quantile at probability p by a quantile method of quantiles.h.
void marginQuantiles(std::span<const double> data, const ObsIndexMap& map, DimensionMask mask,
                     std::span<double> out, double p, int32_t method);

// Layouts with margins from every mask.
void variancesWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out,
                          bool sampleDivisor, bool squareRoot);
void mediansWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out);
void quantilesWithMargins(std::span<const double> data, const ObsIndexMap& map, std::span<double> out, double p,
                          int32_t method);
// The statistic of every non-empty cell at its position with margins; every
// other position NA.
void cellMedians(std::span<const double> data, const ObsIndexMap& map, std::span<double> out);
void cellQuantiles(std::span<const double> data, const ObsIndexMap& map, std::span<double> out, double p,
                   int32_t method);

// For the i-th tie run of a sort of the map's observations, runValues[i] to
// out at the margin cell of the run's last observation.
void scatterRunValues(const ObsIndexMap& map, DimensionMask mask, const MultiKeySort& sort, std::span<double> out,
                      std::span<const double> runValues);

}  // namespace tamrix
