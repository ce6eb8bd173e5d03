/*
 * Paints rows of the line style list onto a recording device and checks the texts, fills,
 * segments, ellipses and pens that come out. Each case fills in a GrLineStyle, paints it into a
 * fresh LineRow with paintLineDisplayItem, then looks for the marks by position, since the colour
 * and grey samples share one middle line. The last test covers the short texts that number legend
 * rows and group ranges.
 */
#include "graph/controls/display_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/tests/item_backend.h"
#include "platform/draw/colour.h"

namespace tamrix {
namespace {

// A row 150 pixels wide: one unit a pixel, the colour sample from 22 to
// 78, the grey one from 87 to 143, the middle row 12.
struct LineRow : testing::Item {
  LineRow() {
    rect = DeviceRect{0, 0, 150, 24};
    context.attach(&device, 150, 24);
    context.setDrawingRect(rect);
    context.setDrawingEnabled(true);
  }
  // Counts segments lying exactly on the middle row with both ends inside the range, limits
  // included. It takes x1 as the left end. Marks on other rows are left out, so a solid line
  // counts as 1 and a dashed one as several.
  int32_t segmentsWithin(int32_t from, int32_t to) const {
    return static_cast<int32_t>(
        std::count_if(device.segments.begin(), device.segments.end(),
                      [&](const auto& s) { return s.y1 == 12 && s.y2 == 12 && s.x1 >= from && s.x2 <= to; }));
  }
};

TEST(LineDisplayItem, SamplesFollowTheStyleAndThePatternBoxes) {
  struct Case {
    const char* what;
    uint8_t pattern;
    uint8_t symbol;
    LineSamplePatterns patterns;
    int32_t colourSegments;  // -1: more than one (dashed)
    int32_t greySegments;
    size_t ellipses;
    size_t labels;
  };
  // The hidden flag is combined with a pattern or symbol code, so 2 | hidden still carries pattern
  // 2 while the line is off.
  const uint8_t hidden = GrLineStyle::kHidden;
  const Case cases[] = {
      {"solid line and circles", 0, 0, {false, true}, 1, 1, 6, 0},
      {"dashes only on the grey sample", 2, 0, {false, true}, 1, -1, 6, 0},
      {"pattern always: both dashed", 2, 0, {true, true}, -1, -1, 6, 0},
      {"solid always: neither dashed", 2, 0, {false, false}, 1, 1, 6, 0},
      {"line off: symbols only", static_cast<uint8_t>(2 | hidden), 0, {true, true}, 0, 0, 6, 0},
      {"symbol off: lines only", 0, static_cast<uint8_t>(hidden), {false, true}, 1, 1, 0, 0},
      {"label symbols stand as abc", 0, 12, {false, true}, 1, 1, 0, 6},
      {"abc stands for the dot and label too", 0, 13, {false, true}, 1, 1, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GrLineStyle style;
    style.lineColour = 0x0000FF;
    style.linePattern = c.pattern;
    style.symbol = c.symbol;
    style.lineWidth = 4;
    LineRow row;
    paintLineDisplayItem(row.context, row.rect, 2, style, false, c.patterns);
    ASSERT_FALSE(row.device.texts.empty());
    // The row index counts from 0 and the number shown from 1, so index 2 reads "3". It is the
    // first text drawn, ahead of any "abc".
    EXPECT_EQ(row.device.texts[0], "3");
    EXPECT_EQ(row.device.textAt[0], (DevicePoint{5, 5}));
    EXPECT_EQ(row.device.fills.front(), 0xFFFFFFu);
    // A dashed line's segment count depends on the dash lengths, so a negative expectation asks
    // for two or more instead of an exact number.
    const auto expectSegments = [](int32_t seen, int32_t expected) {
      if (expected < 0) {
        EXPECT_GE(seen, 2);
      } else {
        EXPECT_EQ(seen, expected);
      }
    };
    expectSegments(row.segmentsWithin(22, 78), c.colourSegments);
    expectSegments(row.segmentsWithin(87, 143), c.greySegments);
    EXPECT_EQ(row.device.ellipses.size(), c.ellipses);
    if (c.ellipses == 6) {
      // Symbols at 10, 28 and 46 units of each sample.
      const int32_t centres[] = {32, 50, 68, 97, 115, 133};
      for (size_t k = 0; k < 6; ++k) {
        const DeviceRect& e = row.device.ellipses[k];
        // The right edge is exclusive, hence the -1: an ellipse from 28 to 37 covers pixels 28 to
        // 36 and is centred on 32. The order of the centres shows the colour sample's symbols are
        // drawn before the grey one's.
        EXPECT_EQ((e.left + e.right - 1) / 2, centres[k]) << k;
      }
    }
    EXPECT_EQ(static_cast<size_t>(std::count(row.device.texts.begin(), row.device.texts.end(), "abc")),
              c.labels);
  }
}

TEST(LineDisplayItem, LabelSymbolsShowAbcWhereTheLabelsStand) {
  // A font 10 pixels high with 2 of external leading: a text height of 12.
  // Code 12 centres "abc" (18 wide here) half a text height above the row's
  // middle line; code 13 starts it 0.4 of a text height right of the point
  // (size 2 adds nothing) and 0.45 of it above, and draws no dot.
  struct Case {
    uint8_t symbol;
    int32_t dx, dy;
  } cases[] = {{12, -9, -6}, {13, 4, -5}};
  // With a text height of 12, code 12 moves by 18 / 2 = 9 and 12 / 2 = 6. For code 13, 0.4 * 12 =
  // 4.8 and 0.45 * 12 = 5.4 lose their fractions and give 4 and 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.symbol));
    GrLineStyle style;
    style.linePattern = 0;
    style.symbol = c.symbol;
    style.symbolSize = 2;
    style.lineWidth = 4;
    LineRow row;
    // The metrics have to be set before painting, because the text positions are worked out from
    // them.
    row.device.metrics.height = 10;
    row.device.metrics.externalLeading = 2;
    paintLineDisplayItem(row.context, row.rect, 0, style, false, {});
    EXPECT_TRUE(row.device.ellipses.empty());
    std::vector<DevicePoint> at;
    // The row number is among the texts too, so the positions are picked by content.
    for (size_t k = 0; k < row.device.texts.size(); ++k)
      if (row.device.texts[k] == "abc") at.push_back(row.device.textAt[k]);
    const int32_t points[] = {32, 50, 68, 97, 115, 133};
    ASSERT_EQ(at.size(), 6u);
    // The first label thus starts at (23, 6) for code 12 and at (36, 7) for code 13.
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(at[k], (DevicePoint{points[k] + c.dx, 12 + c.dy})) << k;
  }
}

TEST(LineDisplayItem, SecondSampleIsInTheStylesGreyAndSelectionIsLightGrey) {
  GrLineStyle style;
  style.lineColour = 0x2080F0;
  // With the symbol off, the pens checked below have to come from the two line samples.
  style.symbol = GrLineStyle::kHidden;
  LineRow row;
  paintLineDisplayItem(row.context, row.rect, 0, style, true, {});
  EXPECT_EQ(row.device.fills.front(), 0xE0E0E0u);
  std::vector<uint32_t> colours;
  for (const DevicePen& p : row.device.pens) colours.push_back(p.colour);
  // The colours are searched for anywhere in the list, so the test doesn't depend on how many pens
  // are selected or in what order.
  EXPECT_NE(std::find(colours.begin(), colours.end(), 0x2080F0u), colours.end());
  EXPECT_NE(std::find(colours.begin(), colours.end(), draw::colourToGrey(0x2080F0)), colours.end());
}

TEST(LabelListTexts, LegendNumbersAndGroupRanges) {
  EXPECT_EQ(legendRowNumber(1), " 1");
  EXPECT_EQ(legendRowNumber(9), " 9");
  EXPECT_EQ(legendRowNumber(10), "10");
  // Groups ending at observations 1 and 4 (0-based) cover 1-2 and 3-5.
  EXPECT_EQ(groupRowRange(-1, 1), "1-2");
  // The first argument is the last observation of the group before, -1 when there is none. The
  // range starts two past it, as 1 + 2 = 3 here, and ends at 4 + 1 = 5.
  EXPECT_EQ(groupRowRange(1, 4), "3-5");
}

}  // namespace
}  // namespace tamrix
