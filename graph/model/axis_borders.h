#pragma once
// The size rule of axis border strips (graph/model/axis_borders.cpp).

#include <cstdint>

namespace tamrix {

// The thickness in hundredths of an inch of a strip beside an owner whose
// frame is h inches high: trunc((m + 0.001) x 100) with m = 0.3 g (0.34 g
// for box plots) and g = 0.2 h + 0.4.
int32_t borderStripHundredths(double ownerHeightInches, bool boxPlot);

}  // namespace tamrix
