// Dialog units in pixels: the base units of a font and the rounding of the
// conversion, then the base units of the dialog font as the drawing layer
// measures it.

#include "gui/layout/dialog_units.h"

#include <gtest/gtest.h>

#include "gui/dialogs/template_controls.h"

namespace tamrix::gui {
namespace {

TEST(DialogUnits, ConversionRoundsHalfAwayFromZero) {
  // A font whose 52 letters are 286 pixels wide and 13 high: (286 + 26) / 52 = 6.
  const DialogBaseUnits base = dialogBaseUnits(286, 13);
  EXPECT_EQ(base.x, 6);
  EXPECT_EQ(base.y, 13);
  const struct {
    int32_t units, across, down;
  } cases[] = {{4, 6, 7}, {50, 75, 81}, {7, 11, 11}, {14, 21, 23}, {-3, -5, -5}, {0, 0, 0}, {1, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    EXPECT_EQ(horizontalPixels(c.units, base), c.across);
    EXPECT_EQ(verticalPixels(c.units, base), c.down);
  }
  // (7, 7, 50, 14): left 10.5 -> 11, top 11.375 -> 11, right 85.5 -> 86, bottom 34.125 -> 34.
  EXPECT_EQ(dialogRectToPixels({7, 7, 50, 14}, base), (Rect{11, 11, 75, 23}));
}

// The dialog face stands in as DejaVu Sans at 11 pixels (8 points at 96 dots
// per inch): its letters' advances make the base units.
TEST(DialogUnits, DialogFontIsMeasuredByTheDrawingLayer) {
  const DialogTemplate shell{"", "", {10, 10}, "MS Shell Dlg", 8, {}};
  const draw::FontSpec font = templateFont(shell);
  EXPECT_EQ(font.pixelHeight, 11);
  const DialogBaseUnits base = measureBaseUnits(font);
  const double alphabet =
      draw::measureTextWidth(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(base.x, (static_cast<int32_t>(alphabet + 0.5) + 26) / 52);
  EXPECT_GE(base.x, 5);
  EXPECT_LE(base.x, 8);
  EXPECT_GE(base.y, 11);
  EXPECT_LE(base.y, 15);
}

}  // namespace
}  // namespace tamrix::gui
