#pragma once
// The grid a graph's legend lays its entries out in: how many columns (at
// most 5) and rows the entries take, and how long each entry's sample of
// line, symbol or fill is. The column count follows the entries' text
// lengths and where the legend sits.

#include <cstdint>
#include <span>

namespace tamrix {

inline constexpr int32_t kMaxLegendEntries = 128;
inline constexpr int32_t kMaxLegendColumns = 5;

struct LegendGridRequest {
  std::span<const int32_t> textLengths;  // characters of each entry's text
  int32_t position = 0;  // 0-2 below, 3 left, 4 right, 5 user position
  int32_t columnSetting = 0;  // 0 automatic, 1-5 fixed
  // For a user position: whether the legend's top lies beside the graph.
  bool besideGraph = false;
  bool anyLineEntry = true;
  double baseSample = 0;  // units
};

struct LegendGrid {
  int32_t columns = 1;
  int32_t rows = 0;
  int32_t keyWidth = 0;  // units
};

LegendGrid legendGrid(const LegendGridRequest& request);

// The base sample length of a legend whose font has the line height (units).
inline double legendBaseSample(double lineHeightUnits) { return 0.75 * lineHeightUnits + 1080; }

}  // namespace tamrix
