#pragma once
// The arithmetic of a pane's row of page tabs, written without widgets: the
// tabs' widths (at least 50 pixels), their overlap, and which tab a point of
// the pane's bottom strip is on.

#include <cstdint>
#include <span>

#include "gui/layout/geometry.h"

namespace tamrix::gui {

inline constexpr int32_t kMaxTabs = 64;
inline constexpr int32_t kMinTabWidth = 50;
// Answers of the hit test besides a tab's index.
inline constexpr int32_t kTabOffStrip = -1;
inline constexpr int32_t kTabOnStripOnly = -9;

struct TabStripGeometry {
  // The pane's bottom strip.
  Rect strip;
  // The horizontal scroll bar's thumb height.
  int32_t thumbHeight = 16;
};

// Where the first tab begins: thumb height x 7 / 5 - 1.
int32_t tabRowStart(int32_t thumbHeight);
// The margin added to a label's width, made even.
int32_t tabMargin(int32_t thumbHeight);
int32_t tabWidth(int32_t textWidth, int32_t thumbHeight);

// The tab under the point (from the first shown tab on), kTabOnStripOnly
// on the strip but on no tab, kTabOffStrip off the strip.
int32_t tabHitTest(const TabStripGeometry& geometry, std::span<const int32_t> textWidths, int32_t firstShown,
                   Point at);

}  // namespace tamrix::gui
