#pragma once
// Where the Window menu's "Cascade" puts each object window, written without
// widgets: windows step down and right from the top of the client area
// (below a fixed command window), never grow, are kept to 70 % of the
// client area within limits of the table font's character width, and wrap
// back to the top when they would leave it.

#include <optional>
#include <span>
#include <vector>

#include "gui/layout/geometry.h"

namespace tamrix::gui {

struct CascadeArea {
  // The height a fixed command window takes at the top; 0 when it floats.
  int32_t stripHeight = 0;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  // The frame and caption height plus 1.
  int32_t step = 0;
  // The table font's character width.
  int32_t charWidth = 0;
};

// The places of the windows in order, then of the current window, when one
// is given, last.
std::vector<Rect> cascadePlaces(const CascadeArea& area, std::span<const Size> windows,
                                std::optional<Size> current);

}  // namespace tamrix::gui
