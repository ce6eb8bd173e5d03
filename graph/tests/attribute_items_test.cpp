/*
 * Checks how the line width, frame and background items are painted, and which box plot element a
 * click on the preview picks. The painting tests draw into an Item, whose device records texts,
 * segments, pens and fills for the test to read back. The click test needs no device: it turns a
 * position into a pixel row and asks for the element there.
 */
#include "graph/controls/attribute_items.h"

#include <gtest/gtest.h>

#include "graph/model/gr_attributes.h"
#include "graph/tests/item_backend.h"

namespace tamrix {
namespace {

using testing::Item;
using testing::ItemBackend;

TEST(AttributeItems, WidthItemShowsItsNameAndLine) {
  EXPECT_EQ(lineWidthName(0), "1/4 pt");
  EXPECT_EQ(lineWidthName(12), "7.0 pt");
  // Index 12 is the last width; one past it gives an empty name.
  EXPECT_EQ(lineWidthName(13), "");
  // Item 4 at 288 dpi: "1.0 pt" and a line of 1 point = 4 pixels, from
  // after "1/4 pt " (7 x 6 + 1) across the middle.
  Item item;
  paintWidthItem(item.context, item.rect, 4);
  ASSERT_EQ(item.device.texts.size(), 1u);
  EXPECT_EQ(item.device.texts[0], "1.0 pt");
  ASSERT_EQ(item.device.segments.size(), 1u);
  EXPECT_EQ(item.device.segments[0].x1, 43);
  EXPECT_EQ(item.device.segments[0].x2, 120);
  EXPECT_EQ(item.device.segments[0].y1, 12);
  EXPECT_EQ(item.device.penWidths.back(), 4);
}

TEST(AttributeItems, FrameItemsDrawTheirSides) {
  struct Case {
    int32_t item;
    uint8_t sides;
  } cases[] = {
      {1, 15}, {2, kSideLeft}, {7, kSideBottom | kSideRight}, {15, kSideLeft | kSideBottom | kSideTop}};
  // The mask 15 of item 1 has all four side bits set; item 15 leaves out only the right.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(frameComboSides(c.item), c.sides);
  }
  // Item 7: the box from 20 to 100 across and 4 to 20 down; its bottom and
  // right sides only.
  Item seven;
  paintFrameItem(seven.context, seven.rect, 7);
  ASSERT_EQ(seven.device.segments.size(), 2u);
  EXPECT_EQ(seven.device.segments[0].y1, 20);
  EXPECT_EQ(seven.device.segments[0].y2, 20);
  EXPECT_EQ(seven.device.segments[1].x1, 100);
  EXPECT_EQ(seven.device.segments[1].x2, 100);
  Item none;
  // Item 16 comes after the side combinations and is drawn as text alone.
  paintFrameItem(none.context, none.rect, 16);
  EXPECT_EQ(none.device.texts, (std::vector<std::string>{"none"}));
  EXPECT_TRUE(none.device.segments.empty());
}

TEST(AttributeItems, SelectedItemsTakeAPaleHighlight) {
  Item item;
  paintItemBackground(item.context, item.rect, true, false, 0xD77800, 0xF0F0F0);
  paintItemBackground(item.context, item.rect, false, false, 0xD77800, 0xF0F0F0);
  paintItemBackground(item.context, item.rect, false, true, 0xD77800, 0xF0F0F0);
  ASSERT_EQ(item.device.fills.size(), 3u);
  uint16_t h = 0, l = 0, s = 0;
  colorRGBToHLS(item.device.fills[0], h, l, s);
  // Only the lightness is checked, within 1, since conversion to whole RGB values and back can
  // round.
  EXPECT_NEAR(l, 220, 1);
  EXPECT_EQ(item.device.fills[1], 0xFFFFFFu);
  EXPECT_EQ(item.device.fills[2], 0xF0F0F0u);
}

TEST(AttributeItems, BoxPlotPreviewClicksSelectByRow) {
  // A client 228 high: one unit a pixel, B(k) = 11 + k.
  const int32_t height = 228;
  auto at = [&](int32_t k, BoxPlotPreviewShown shown) {
    return boxPlotElementAtRow(boxPlotPreviewRow(k, height), height, shown);
  };
  BoxPlotPreviewShown all;
  BoxPlotPreviewShown noMean;
  noMean.mean = false;
  BoxPlotPreviewShown noWhiskers;
  noWhiskers.whiskers = false;
  BoxPlotPreviewShown noStaples;
  noStaples.staples = false;
  BoxPlotPreviewShown noFar;
  noFar.farOutliers = false;
  EXPECT_EQ(boxPlotPreviewRow(95, height), 106);
  EXPECT_EQ(at(95, all), 2);
  EXPECT_EQ(at(95, noMean), 0);
  // Hiding an element gives its row to whatever else covers it (95 goes from 2 to 0), or to -1
  // when nothing does.
  EXPECT_EQ(at(40, noWhiskers), -1);
  EXPECT_EQ(at(40, all), 0);
  EXPECT_EQ(at(3, all), 4);
  EXPECT_EQ(at(3, noFar), 0);
  EXPECT_EQ(at(12, all), 3);
  EXPECT_EQ(at(30, noStaples), -1);
  EXPECT_EQ(at(103, all), 1);
  EXPECT_EQ(at(120, all), 0);
  EXPECT_EQ(at(195, all), 3);
}

}  // namespace
}  // namespace tamrix
