#pragma once
// How the pie layer lays its pies out.

#include <cstdint>

namespace tamrix {

// The grid pies are laid out in over a plot of W x H pixels: rows and
// columns, the radius, the gaps and the top left corner of the first pie;
// the last row moves right by lastRowShift when it is not full.
struct PieGrid {
  int32_t rows = 1;
  int32_t columns = 1;
  int32_t radius = 1;
  double horizontalGap = 0;
  double verticalGap = 0;
  int32_t x0 = 0;
  int32_t y0 = 0;
  double lastRowShift = 0;
};
PieGrid pieGrid(int32_t n, int32_t left, int32_t top, double width, double height, bool labels);

}  // namespace tamrix
