// Page tabs' hit test worked out by hand for a thumb height of 16: the row
// starts at 16 x 7 / 5 - 1 = 21, the margin is (16 + 5) / 2 x 2 = 20, tabs
// overlap by 5 and give up 3 pixels at each end; a short label still gets
// 50 pixels.

#include <gtest/gtest.h>

#include <vector>

#include "gui/layout/tab_strip.h"

namespace tamrix::gui {
namespace {

TEST(TabStrip, HitsAsWorkedOutByHand) {
  const TabStripGeometry geometry{{0, 200, 400, 17}, 16};
  // Widths: 10 + 20 -> 50 (the minimum), 60 + 20 = 80, 30 + 20 = 50.
  const std::vector<int32_t> labels{10, 60, 30};
  EXPECT_EQ(tabRowStart(16), 21);
  EXPECT_EQ(tabMargin(16), 20);
  EXPECT_EQ(tabWidth(10, 16), kMinTabWidth);
  struct Case {
    int32_t x, y, first, expected;
  };
  // Tab 0 starts at 21 and is 50 wide: hit strictly between 24 and 68; tab
  // 1 starts 45 later at 66: between 69 and 143; tab 2 at 141: between 144
  // and 188.
  const Case cases[] = {
      {24, 205, 0, kTabOnStripOnly},
      {25, 205, 0, 0},
      {67, 205, 0, 0},
      {68, 205, 0, kTabOnStripOnly},
      {70, 205, 0, 1},
      {142, 205, 0, 1},
      {145, 205, 0, 2},
      {300, 205, 0, kTabOnStripOnly},
      {30, 199, 0, kTabOffStrip},
      {30, 217, 0, kTabOffStrip},
      {30, 216, 0, 0},
      // With the first tab scrolled away tab 1 starts the row.
      {30, 205, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tabHitTest(geometry, labels, c.first, {c.x, c.y}), c.expected)
        << c.x << "," << c.y << " from " << c.first;
  EXPECT_EQ(tabHitTest(geometry, {}, 0, {30, 205}), kTabOnStripOnly);
}

}  // namespace
}  // namespace tamrix::gui
