// Fonts of the drawing layer: stored face names resolved to the installed
// families that stand in for them, point sizes in pixels, and measurements
// checked against the fonts' published design widths.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/draw/font_cairo.h"
#include "platform/draw/font_metrics.h"
#include "platform/tests/fontconfig_match.h"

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

// The configuration the drawing layer reads for itself against the one
// Fontconfig's own start reads: the same fonts, and for each face, size,
// weight and slant the same match with every property the rules set; the
// current configuration, the window toolkit's, is left as it was.
std::string matchOf(FcConfig* config, const char* family, double pixels, int weight, int slant) {
  FcPattern* matched = fonttest::fontconfigMatch(config, family, pixels, weight, slant);
  if (matched == nullptr) return "no match";
  FcChar8* text = FcNameUnparse(matched);
  std::string described = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  std::free(text);
  FcPatternDestroy(matched);
  return described;
}

TEST(FontFaces, TheDrawingLayersConfigurationIsFontconfigsOwn) {
  FcConfig* const current = FcConfigReference(nullptr);
  ASSERT_FALSE(resolvedFamily("Arial").empty());
  FcConfig* ours = drawingFontConfiguration();
  FcConfig* own = FcInitLoadConfigAndFonts();
  ASSERT_NE(ours, nullptr);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(ours, own);
  FcConfig* const stillCurrent = FcConfigReference(nullptr);
  EXPECT_EQ(stillCurrent, current);
  EXPECT_NE(stillCurrent, ours);
  FcConfigDestroy(stillCurrent);
  FcConfigDestroy(current);
  const FcFontSet* ourFonts = FcConfigGetFonts(ours, FcSetSystem);
  const FcFontSet* ownFonts = FcConfigGetFonts(own, FcSetSystem);
  ASSERT_NE(ourFonts, nullptr);
  ASSERT_NE(ownFonts, nullptr);
  EXPECT_EQ(ourFonts->nfont, ownFonts->nfont);
  EXPECT_GT(ourFonts->nfont, 0);
  const char* families[] = {"Arial", "Times New Roman", "Courier New", "Helvetica", "Symbol", "Wingdings",
                            "DejaVu Sans", "serif", "sans-serif", "monospace", "No Such Face", nullptr};
  const int weights[] = {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD};
  const int slants[] = {FC_SLANT_ROMAN, FC_SLANT_ITALIC};
  for (const char* family : families) {
    for (const double pixels : {8.0, 13.0, 40.0}) {
      for (const int weight : weights) {
        for (const int slant : slants) {
          SCOPED_TRACE(std::string(family != nullptr ? family : "(none)") + " " + std::to_string(pixels) + " " +
                       std::to_string(weight) + " " + std::to_string(slant));
          EXPECT_EQ(matchOf(ours, family, pixels, weight, slant), matchOf(own, family, pixels, weight, slant));
        }
      }
    }
  }
  FcConfigDestroy(own);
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
