/*
 * Caps each window's size, then walks a shared x and y across the client area, one step per
 * window, so a place depends on the windows before it.
 */
#include "gui/layout/cascade.h"

#include <algorithm>

namespace tamrix::gui {

std::vector<Rect> cascadePlaces(const CascadeArea& area, std::span<const Size> windows,
                                std::optional<Size> current) {
  const int32_t W = area.clientWidth;
  const int32_t H = area.clientHeight;
  const int32_t cw = area.charWidth;
  // With a character width of 8 and a client width of 1000 this is min(720, 1000, max(528, 700)) =
  // 700.
  const int32_t maxW = std::min({90 * cw, W, std::max(66 * cw, 7 * W / 10)});
  const int32_t maxH = std::min({80 * cw, H, std::max(30 * cw, 7 * H / 10)});
  std::vector<Rect> places;
  int32_t x = 0;
  int32_t y = area.stripHeight;
  auto place = [&](Size size, bool extraSteps) {
    const int32_t w = std::min(size.width, maxW);
    const int32_t h = std::min(size.height, maxH);
    if (y + h > H) {
      y = area.stripHeight;
      x += area.step;
      // After a wrap the listed windows move two further steps right when there is room; the
      // current window does not.
      if (extraSteps && x + w + 3 * area.step < W) x += 2 * area.step;
    }
    if (x + w > W) x = 0;
    places.push_back(Rect{x, y, w, h});
    x += area.step;
    y += area.step;
  };
  for (const Size& size : windows) place(size, true);
  if (current) place(*current, false);
  return places;
}

}  // namespace tamrix::gui
