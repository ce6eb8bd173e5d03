#pragma once
// Categorical graphs: the observations of a group split by the values of
// factors (series, expressions, or the group's own series as "@SERIES").
// The across factors give one member graph per combination of their
// categories; the within factors give the elements (legend entries) and the
// positions along the observation axis. A contracted graph draws one
// statistic per combination and series; raw graphs give each combination's
// observations to box plots, layers or statistical layers.

#include <cstdint>
#include <vector>

namespace tamrix {

inline constexpr int32_t kTooManyCategoricalGraphs = 1776;
inline constexpr int32_t kTooManyCategoriesWithin = 1777;
inline constexpr int32_t kTooManyGraphElements = 2134;
inline constexpr int32_t kMaxCategoricalGraphs = 200;
inline constexpr int32_t kMaxCategoriesWithin = 1000;
inline constexpr int32_t kMaxCategoricalLayers = 300;

// The gaps a line or dot graph leaves between groups of rows: with g the
// categories of the first axis factor, N / g groups separated by
// max(1, g / 10) empty positions. gap 0 without groups.
struct CategoryGaps {
  int32_t groupRows = 0;
  int32_t gap = 0;
  int32_t rows = 0;  // the rows with the gaps
};
CategoryGaps categoryGaps(int32_t axisRows, int32_t firstAxisSize, int32_t axisDimensions);

// The row-label and group-label split of a contracted graph's dimensions.
// inRowMask: per within dimension, whether its labels name the rows;
// elementDims: per dimension, whether it is an element dimension. On
// return inRowMask keeps the dimensions that label rows and groupMask
// holds those that label groups; the answer is the number of steps (rows
// times element combinations) one group label covers.
int32_t splitGroupLabels(const std::vector<int32_t>& sizes, const std::vector<uint8_t>& elementDims,
                         std::vector<uint8_t>& inRowMask, std::vector<uint8_t>& groupMask, int32_t elements,
                         int32_t rows);

}  // namespace tamrix
