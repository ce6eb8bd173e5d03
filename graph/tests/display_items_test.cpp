#include "graph/controls/display_items.h"

#include <gtest/gtest.h>

#include <algorithm>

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
  const uint8_t hidden = GrLineStyle::kHidden;
  const Case cases[] = {
      {"solid line and circles", 0, 0, {false, true}, 1, 1, 6, 0},
      {"dashes only on the grey sample", 2, 0, {false, true}, 1, -1, 6, 0},
      {"pattern always: both dashed", 2, 0, {true, true}, -1, -1, 6, 0},
      {"solid always: neither dashed", 2, 0, {false, false}, 1, 1, 6, 0},
      {"line off: symbols only", static_cast<uint8_t>(2 | hidden), 0, {true, true}, 0, 0, 6, 0},
      {"symbol off: lines only", 0, static_cast<uint8_t>(hidden), {false, true}, 1, 1, 0, 0},
      {"label symbols stand as abc", 0, 12, {false, true}, 1, 1, 0, 6},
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
    EXPECT_EQ(row.device.texts[0], "3");
    EXPECT_EQ(row.device.textAt[0], (DevicePoint{5, 5}));
    EXPECT_EQ(row.device.fills.front(), 0xFFFFFFu);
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
        EXPECT_EQ((e.left + e.right - 1) / 2, centres[k]) << k;
      }
    }
    EXPECT_EQ(static_cast<size_t>(std::count(row.device.texts.begin(), row.device.texts.end(), "abc")),
              c.labels);
  }
}

TEST(LineDisplayItem, SecondSampleIsInTheStylesGreyAndSelectionIsLightGrey) {
  GrLineStyle style;
  style.lineColour = 0x2080F0;
  style.symbol = GrLineStyle::kHidden;
  LineRow row;
  paintLineDisplayItem(row.context, row.rect, 0, style, true, {});
  EXPECT_EQ(row.device.fills.front(), 0xE0E0E0u);
  std::vector<uint32_t> colours;
  for (const DevicePen& p : row.device.pens) colours.push_back(p.colour);
  EXPECT_NE(std::find(colours.begin(), colours.end(), 0x2080F0u), colours.end());
  EXPECT_NE(std::find(colours.begin(), colours.end(), draw::colourToGrey(0x2080F0)), colours.end());
}

TEST(LabelListTexts, LegendNumbersAndGroupRanges) {
  EXPECT_EQ(legendRowNumber(1), " 1");
  EXPECT_EQ(legendRowNumber(9), " 9");
  EXPECT_EQ(legendRowNumber(10), "10");
  // Groups ending at observations 1 and 4 (0-based) cover 1-2 and 3-5.
  EXPECT_EQ(groupRowRange(-1, 1), "1-2");
  EXPECT_EQ(groupRowRange(1, 4), "3-5");
}

}  // namespace
}  // namespace tamrix
