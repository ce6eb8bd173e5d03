#pragma once
// The numbers of a box plot: quartiles, median, mean, notches, adjacent
// values, extents and the near and far outliers of a set of observations,
// one box for the observations of a category or one per column of a group
// or matrix. The graph layers draw these records.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

// What the box-plot options of a graph ask of the statistics: the quantile
// method of the quartiles (0 to 5) and whether outliers are kept.
struct BoxPlotOptions {
  int32_t quantileMethod = 0;
  bool keepOutliers = true;
};

// The numbers of one box plot.
struct BPStruct {
  // Every value NA, no count, no name, no outliers.
  void reset();

  // The statistics of column[indices] (which hold no NA); with no index
  // only the name is set.
  void compute(std::span<const double> column, std::span<const int32_t> indices, const BoxPlotOptions& options,
               const std::string& boxName);
  // As compute, over the indices at which the column is not NA.
  void computeSkipNA(std::span<const double> column, std::span<const int32_t> indices,
                     const BoxPlotOptions& options, const std::string& boxName);

  double mean;
  double median;
  double lowerQuartile;
  double upperQuartile;
  double upperAdjacent;
  double lowerAdjacent;
  int32_t count = 0;
  double upperNotch;
  double lowerNotch;
  double maximum;
  double minimum;
  double lowerExtent;
  double upperExtent;
  std::string name;
  std::vector<double> nearOutliers;
  std::vector<double> farOutliers;

  BPStruct() { reset(); }
};

// One box per column, in order, named from names (empty where none); an
// error in one column is cleared and the next is computed. Nothing while
// an error is pending.
void boxPlotsOfColumns(std::vector<BPStruct>& boxes, std::span<const std::span<const double>> columns,
                       std::span<const int32_t> indices, const BoxPlotOptions& options,
                       std::span<const std::string> names);

}  // namespace tamrix
