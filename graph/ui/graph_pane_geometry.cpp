/*
 * Holds stateless functions that work in pixels and convert to graph units only for key moves;
 * callers keep the press and tip positions.
 */
#include "graph/ui/graph_pane_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tamrix::graphpane {

ResizeMode resizeModeAt(const PixelRect& frame, int32_t x, int32_t y) {
  const bool nearRight = x >= frame.right && x <= frame.right + 4;
  const bool nearBottom = y >= frame.bottom && y <= frame.bottom + 4;
  const bool besideBottom = y >= frame.bottom - 4 && y <= frame.bottom + 4;
  // The right edge is tested first, so a point near both edges gives Corner, never Bottom.
  if (nearRight) return besideBottom ? ResizeMode::Corner : ResizeMode::Right;
  if (nearBottom) return ResizeMode::Bottom;
  return ResizeMode::None;
}

PixelSize resizeDragSize(ResizeMode mode, const PixelRect& frame, int32_t mouseX, int32_t mouseY) {
  PixelSize s{frame.width() + 1, frame.height() + 1};
  switch (mode) {
    case ResizeMode::Corner: {
      const double ratio = frame.height() > 0 ? double(frame.width()) / frame.height() : 1.0;
      const int32_t dx = mouseX - frame.left;
      const int32_t dy = mouseY - frame.top;
      // The mouse direction that asks for the larger frame leads. For a 200 by 100 frame and
      // offsets 150 and 90, 150 is below 180, so the size becomes 180 by 90.
      if (dx < ratio * dy) {
        s.height = std::max(10, dy);
        s.width = static_cast<int32_t>(ratio * s.height);
      } else {
        s.width = std::max(10, dx);
        s.height = static_cast<int32_t>(s.width / ratio);
      }
      break;
    }
    case ResizeMode::Bottom: s.height = std::max(10, mouseY - frame.top); break;
    case ResizeMode::Right: s.width = std::max(10, mouseX - frame.left); break;
    case ResizeMode::None: break;
  }
  return s;
}

int32_t unitsPerPixel(double pixelsPerUnit) {
  // Written as a negation so that NaN also gives 0.
  if (!(pixelsPerUnit > 0)) return 0;
  // Truncates: 0.3 pixels per unit gives 3 units, 2.0 gives 0.
  return static_cast<int32_t>(1.0 / pixelsPerUnit);
}

bool tipStillWanted(int32_t setX, int32_t setY, int32_t nowX, int32_t nowY) {
  // Adds both offsets, so one pixel diagonally counts as 2 and fails.
  return std::abs(nowX - setX) + std::abs(nowY - setY) <= 1;
}

bool moveDragStarts(int32_t pressX, int32_t pressY, int32_t x, int32_t y, bool firstMove) {
  return std::abs(x - pressX) + std::abs(y - pressY) >= (firstMove ? 2 : 1);
}

}  // namespace tamrix::graphpane
