// Fonts of the drawing layer: stored face names resolved to the installed
// families that stand in for them, point sizes in pixels, and measurements
// checked against the fonts' published design widths.

#include <gtest/gtest.h>

#include <string>

#include "platform/draw/font_metrics.h"

namespace tamrix::draw {
namespace {

TEST(FontFaces, StoredFacesResolveToTheirStandIns) {
  const struct {
    const char* stored;
    const char* family;
  } cases[] = {
      {"Arial", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
      {"Times New Roman", "Liberation Serif"},
      {"MS Shell Dlg", "DejaVu Sans"},
      {"ms sans serif", "DejaVu Sans"},
      {"Tahoma", "DejaVu Sans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(resolvedFamily(c.stored), c.family);
  }
}

TEST(FontFaces, PointsBecomePixelsRoundedAtTheResolution) {
  const struct {
    int32_t points, dpi, pixels;
  } cases[] = {{9, 96, 12}, {10, 96, 13}, {7, 96, 9}, {8, 120, 13}, {-9, 96, -12}, {0, 96, 0}, {9, 72, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    EXPECT_EQ(pointsToPixels(c.points, c.dpi), c.pixels);
  }
}

// Liberation Mono has the advance widths of the face it stands in for: 1229
// units of a 2048-unit em for every character.
TEST(FontMeasure, MonospacedAdvancesAreTheDesignWidth) {
  const FontSpec courier{"Courier New", 20, 400, false};
  const FontMetrics m = measureFontMetrics(courier);
  EXPECT_NEAR(m.averageCharWidth, 20.0 * 1229 / 2048, 1e-3);
  EXPECT_NEAR(measureTextWidth(courier, "iiii"), measureTextWidth(courier, "MMMM"), 1e-9);
  EXPECT_NEAR(measureTextWidth(courier, "0123456789"), 10 * m.averageCharWidth, 1e-3);
  EXPECT_GT(m.height, 20.0) << "ascent and descent together exceed the em";
  EXPECT_NEAR(m.ascent + m.descent, m.height, 1e-12);
}

TEST(FontMeasure, ProportionalTextWidthsFollowTheLetters) {
  const FontSpec arial{"Arial", 12, 400, false};
  EXPECT_GT(measureTextWidth(arial, "MMMM"), measureTextWidth(arial, "iiii"));
  // Arial's digits are all 1139 units wide.
  EXPECT_NEAR(measureTextWidth(arial, "0123456789"), 10 * 12.0 * 1139 / 2048, 1e-3);
  const FontSpec bold{"Arial", 12, 700, false};
  EXPECT_GT(measureFontMetrics(bold).averageCharWidth, measureFontMetrics(arial).averageCharWidth);
  // Windows-1252 text is converted before it is measured: the e-acute of
  // code page 1252 is as wide as the plain e.
  EXPECT_NEAR(measureTextWidth(arial, "\xE9"), measureTextWidth(arial, "e"), 1e-9);
}

}  // namespace
}  // namespace tamrix::draw
