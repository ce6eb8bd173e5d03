#pragma once
// The arithmetic of the histogram view of a series: the choice of round bin
// edges, the counting of observations into bins, and the statistics text
// shown beside the bars. Kept apart from the graph so that the rules can be
// checked without one.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

struct DescStats;

// Bin k covers [start + k width, start + (k + 1) width).
struct HistogramBins {
  double start = 0;
  double width = 1;
  int32_t count = 0;
};

// Round bins for n observations (or the sum of their weights) between the
// minimum and the maximum, which differ.
HistogramBins chooseHistogramBins(double n, double minimum, double maximum);
// The layout of the bins that aim at `intervals` intervals.
HistogramBins histogramBinsFor(int32_t intervals, double minimum, double maximum);

// The count (or the sum of the weights, when given: one per value) of each
// bin. A value on an edge counts in the bin above it; NA values and NA
// weights count nowhere.
std::vector<double> countHistogram(std::span<const double> values, std::span<const double> weights,
                                   const HistogramBins& bins);

// The sample line "Sample " + text wrapped as the statistics box shows it,
// the lines joined by "\r\n", for a box whose series line is seriesLength
// characters long.
std::string wrapHistogramSample(std::string_view sampleText, int32_t seriesLength);

// The statistics text beside the bars; `observations` is the count or the
// sum of the weights. The moments and the Jarque-Bera lines are left out
// when the standard deviation is NA.
std::string histogramStatisticsText(std::string_view name, std::string_view sampleText, double observations,
                                    const DescStats& stats);

}  // namespace tamrix
