#pragma once
// The kernels of binned samples that read order statistics or shift a
// histogram: evenly spaced quantiles of a sorted sample and the average
// shifted histogram, over the grids of stats/classify.

#include <cstdint>
#include <span>

#include "stats/descriptive/bin_widths.h"

namespace tamrix {

class EqualSpacedGrid;
struct SortedSampleView;

// count evenly spaced quantiles by the quantile method (the plotting
// positions for a sample of size 0 spread over the view's N values,
// frequency weights counted), into out[0 .. count). Error 29 when no
// position exists, 703 when the adjusted count is not positive.
void evenQuantiles(const SortedSampleView& view, std::span<double> out, int32_t count, int32_t method);

// The average shifted histogram of the view over the grid's bins, with m
// shifts: the values are counted into m fine bins per bin (one bin's worth
// of empty fine bins in front) and averaged into out, one slot per bin.
// Returns the number of values counted; NA after an error (a fine step not
// above 2^-52 is error 713).
double ashFineCounts(const SortedSampleView& view, std::span<double> out, const EqualSpacedGrid& grid,
                     int32_t m);

// Average shifted histogram rows: midpoint and the averaged count with m
// shifts, over the equal grid (start, step, end = maximum) fitted to
// [minimum, maximum] and widened by a step at the start and two at the end
// unless keepGrid is set. Empty after an error.
BinTable ashBins(std::span<const double> values, double start, double step, double minimum, double maximum,
                 int32_t m, bool rightClosed, bool keepGrid);

}  // namespace tamrix
