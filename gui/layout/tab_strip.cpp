/*
 * Works out where page tabs fall in a pane's bottom strip; the hit test walks them left to right
 * using the same start and width functions offered to callers.
 */
#include "gui/layout/tab_strip.h"

#include <algorithm>

namespace tamrix::gui {

int32_t tabRowStart(int32_t thumbHeight) { return thumbHeight * 7 / 5 - 1; }

// Adds 5 and rounds down to an even number: a thumb height of 16 gives 20.
int32_t tabMargin(int32_t thumbHeight) { return (thumbHeight + 5) / 2 * 2; }

int32_t tabWidth(int32_t textWidth, int32_t thumbHeight) {
  return std::max(textWidth + tabMargin(thumbHeight), kMinTabWidth);
}

int32_t tabHitTest(const TabStripGeometry& geometry, std::span<const int32_t> textWidths, int32_t firstShown,
                   Point at) {
  const Rect& strip = geometry.strip;
  const int32_t thumb = geometry.thumbHeight;
  if (at.y < strip.top() || at.y > strip.top() + thumb) return kTabOffStrip;
  if (textWidths.empty()) return kTabOnStripOnly;
  int32_t x0 = tabRowStart(thumb);
  const int32_t overlap = thumb / 3;
  // With thumb height 16, a 50-pixel first tab takes x 25 to 67 and the next begins at 70.
  const int32_t margin = (thumb / 3 + 1) / 2;
  const int32_t count = std::min(static_cast<int32_t>(textWidths.size()), kMaxTabs);
  for (int32_t i = std::max(firstShown, 0); i < count; ++i) {
    const int32_t w = tabWidth(textWidths[static_cast<size_t>(i)], thumb);
    if (at.x > x0 + margin && at.x < x0 + w - margin) return i;
    x0 += w - overlap;
  }
  return kTabOnStripOnly;
}

}  // namespace tamrix::gui
