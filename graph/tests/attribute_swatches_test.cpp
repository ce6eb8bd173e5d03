#include "graph/controls/attribute_swatches.h"

#include <gtest/gtest.h>

#include "graph/tests/item_backend.h"

namespace tamrix {
namespace {

using testing::Item;

TEST(AttributeSwatches, PatternItemsDrawTheirLineOrNone) {
  // Item 11 is the text alone, 2 pixels in.
  Item none;
  paintPatternItem(none.context, none.rect, kPatternItemNone, false);
  ASSERT_EQ(none.device.texts.size(), 1u);
  EXPECT_EQ(none.device.texts[0], "None");
  EXPECT_EQ(none.device.textAt[0], (DevicePoint{2, 0}));
  EXPECT_TRUE(none.device.segments.empty());

  // Solid: one line 0.75 points wide (3 pixels at 288 dpi) across the
  // middle, from 1 pixel in to the item's end.
  Item solid;
  paintPatternItem(solid.context, solid.rect, 0, false);
  ASSERT_EQ(solid.device.segments.size(), 1u);
  EXPECT_EQ(solid.device.segments[0].x1, 1);
  EXPECT_EQ(solid.device.segments[0].x2, 120);
  EXPECT_EQ(solid.device.segments[0].y1, 12);
  EXPECT_EQ(solid.device.penWidths.back(), 3);

  // A dashed pattern breaks the same span into several dashes, all on the
  // middle row and inside it.
  Item dashed;
  paintPatternItem(dashed.context, dashed.rect, 2, false);
  ASSERT_GT(dashed.device.segments.size(), 1u);
  EXPECT_EQ(dashed.device.segments.front().x1, 1);
  for (const auto& s : dashed.device.segments) {
    EXPECT_EQ(s.y1, 12);
    EXPECT_EQ(s.y2, 12);
    EXPECT_LE(s.x2, 120);
  }

  // Text only: the pictures are left out, "None" is kept.
  Item textOnly;
  paintPatternItem(textOnly.context, textOnly.rect, 2, true);
  EXPECT_TRUE(textOnly.device.segments.empty());
  paintPatternItem(textOnly.context, textOnly.rect, kPatternItemNone, true);
  EXPECT_EQ(textOnly.device.texts.size(), 1u);
  paintPatternItem(textOnly.context, textOnly.rect, -1, false);
  EXPECT_TRUE(textOnly.device.segments.empty());
}

TEST(AttributeSwatches, ColourItemIsOutlinedInGreyOneInside) {
  Item item;
  paintColourItem(item.context, item.rect, 0x3366CC);
  ASSERT_FALSE(item.device.pens.empty());
  EXPECT_EQ(item.device.pens.back().colour, 0xB4B4B4u);
  ASSERT_FALSE(item.device.brushes.empty());
  EXPECT_EQ(item.device.brushes.back().colour, 0x3366CCu);
  ASSERT_EQ(item.device.rectangles.size(), 1u);
  const DeviceRect r = item.device.rectangles[0];
  EXPECT_EQ((DevicePoint{r.left, r.top}), (DevicePoint{1, 1}));
  EXPECT_EQ((DevicePoint{r.right, r.bottom}), (DevicePoint{119, 23}));
}

TEST(AttributeSwatches, GreyShadeAndHatchItemsFillOneInside) {
  // Grey index g is 255 - 16 g; inverted, -g is 255 - 8 g.
  struct Case {
    int32_t code;
    bool inverted;
    uint32_t grey;
  };
  for (const Case c : {Case{0, false, 255}, Case{3, false, 207}, Case{3, true, 231}, Case{15, false, 15},
                       Case{20, false, 0}}) {
    SCOPED_TRACE(c.code);
    Item item;
    paintGreyShadeItem(item.context, item.rect, c.code, c.inverted);
    ASSERT_EQ(item.device.brushes.size(), 1u);
    EXPECT_EQ(item.device.brushes[0].colour, c.grey | (c.grey << 8) | (c.grey << 16));
    EXPECT_EQ(item.device.brushes[0].hatch, kBrushSolid);
    ASSERT_EQ(item.device.rectangles.size(), 1u);
    EXPECT_EQ(item.device.rectangles[0].left, 1);
    EXPECT_EQ(item.device.rectangles[0].bottom, 23);
  }

  // Hatches repeat every 7: 7 is none (white alone), 8 the diagonal cross
  // drawn over the white.
  Item plain;
  paintHatchItem(plain.context, plain.rect, 7);
  ASSERT_EQ(plain.device.brushes.size(), 1u);
  EXPECT_EQ(plain.device.brushes[0].colour, 0xFFFFFFu);
  Item cross;
  paintHatchItem(cross.context, cross.rect, 8);
  ASSERT_EQ(cross.device.brushes.size(), 2u);
  EXPECT_EQ(cross.device.brushes[0].hatch, kBrushSolid);
  EXPECT_EQ(cross.device.brushes[1].hatch, 5);
  EXPECT_EQ(cross.device.rectangles.size(), 2u);
}

TEST(AttributeSwatches, SymbolItemsShowTwoSamples) {
  // 150 pixels wide: u = 2, the samples start 18 pixels in.
  Item item;
  item.rect = DeviceRect{0, 0, 150, 24};
  paintSymbolItem(item.context, item.rect, 1, 0x0000FF, false);
  // Lines from 24 to 42 units (66 to 102) and from 41 to 58 (100 to 134).
  ASSERT_EQ(item.device.segments.size(), 2u);
  EXPECT_EQ(item.device.segments[0].x1, 66);
  EXPECT_EQ(item.device.segments[0].x2, 102);
  EXPECT_EQ(item.device.segments[1].x1, 100);
  EXPECT_EQ(item.device.segments[1].x2, 134);
  // Symbols centred at 0, 33, 15 and 48 units.
  ASSERT_EQ(item.device.ellipses.size(), 4u);
  const int32_t centres[] = {18, 84, 48, 114};
  for (size_t k = 0; k < 4; ++k) {
    const DeviceRect& e = item.device.ellipses[k];
    EXPECT_EQ((e.left + e.right - 1) / 2, centres[k]) << k;
  }
  // The first sample in the line's colour, the second in black.
  bool red = false;
  for (const DevicePen& p : item.device.pens) red = red || p.colour == 0x0000FF;
  EXPECT_TRUE(red);
  EXPECT_EQ(item.device.pens.back().colour, 0u);

  // The label items are texts; text only draws nothing.
  Item label;
  paintSymbolItem(label.context, label.rect, kSymbolItemLabel, 0, false);
  ASSERT_EQ(label.device.texts.size(), 1u);
  EXPECT_EQ(label.device.texts[0], "Obs. Label");
  EXPECT_TRUE(label.device.ellipses.empty());
  Item both;
  paintSymbolItem(both.context, both.rect, kSymbolItemSymbolAndLabel, 0, false);
  EXPECT_EQ(both.device.ellipses.size(), 1u);
  ASSERT_EQ(both.device.texts.size(), 1u);
  EXPECT_GT(both.device.textAt[0].x, both.device.ellipses[0].right);
  Item none;
  paintSymbolItem(none.context, none.rect, 1, 0, true);
  EXPECT_TRUE(none.device.ellipses.empty());
  EXPECT_TRUE(none.device.segments.empty());
}

TEST(AttributeSwatches, ScaleRowsNameTheSeriesAxis) {
  EXPECT_EQ(scaleAxisName(0), "Left");
  EXPECT_EQ(scaleAxisName(3), "Top");
  EXPECT_EQ(scaleAxisName(4), "");

  Item row;
  paintScaleItem(row.context, row.rect, 2, 1, true, false, 0xF0F0F0);
  ASSERT_EQ(row.device.fills.size(), 1u);
  EXPECT_EQ(row.device.fills[0], 0xE0E0E0u);
  ASSERT_EQ(row.device.texts.size(), 2u);
  EXPECT_EQ(row.device.texts[0], "3");
  EXPECT_EQ(row.device.textAt[0], (DevicePoint{3, 2}));
  EXPECT_EQ(row.device.texts[1], "Right");
  EXPECT_EQ(row.device.textAt[1], (DevicePoint{19, 2}));

  // The disabled look is the button face alone.
  Item disabled;
  paintScaleItem(disabled.context, disabled.rect, 2, 1, false, true, 0xF0F0F0);
  ASSERT_EQ(disabled.device.fills.size(), 1u);
  EXPECT_EQ(disabled.device.fills[0], 0xF0F0F0u);
  EXPECT_TRUE(disabled.device.texts.empty());
}

}  // namespace
}  // namespace tamrix
