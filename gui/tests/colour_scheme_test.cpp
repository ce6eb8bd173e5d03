// The look's arithmetic: colours in the hue, luminance and saturation model
// (reference values from Python's colorsys scaled to 240), the scheme's
// fonts and metrics, and when skinned drawing applies.

#include "gui/look/colour_scheme.h"

#include <gtest/gtest.h>

namespace tamrix::gui {
namespace {

using draw::Hls;
using draw::Rgb;

// The way back starts from the measured value, not the table's, so the rounding of both
// conversions adds up: 1 step is allowed going and 3 per channel returning. For {212, 208, 200}
// the luminance is (212 + 200) / 510 * 240 = 193.9, so 194.
TEST(SchemeColours, HueLuminanceAndSaturationOnTheScaleOf240) {
  // colorsys.rgb_to_hls of each colour, each part times 240, rounded.
  const struct {
    Rgb rgb;
    Hls hls;
  } cases[] = {
      {{255, 0, 0}, {0, 120, 240}},     {{0, 255, 0}, {80, 120, 240}},    {{0, 0, 255}, {160, 120, 240}},
      {{0, 128, 255}, {140, 120, 240}}, {{212, 208, 200}, {27, 194, 29}}, {{70, 130, 180}, {138, 118, 106}},
      {{10, 20, 30}, {140, 19, 120}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b));
    const Hls hls = draw::rgbToHls(c.rgb);
    EXPECT_NEAR(hls.hue, c.hls.hue, 1);
    EXPECT_NEAR(hls.luminance, c.hls.luminance, 1);
    EXPECT_NEAR(hls.saturation, c.hls.saturation, 1);
    const Rgb back = draw::hlsToRgb(hls);
    EXPECT_NEAR(back.r, c.rgb.r, 3);
    EXPECT_NEAR(back.g, c.rgb.g, 3);
    EXPECT_NEAR(back.b, c.rgb.b, 3);
  }
  // Equal channels give no hue, so a marker stands in its place, and hlsToRgb must accept that
  // marker when the saturation is 0.
  EXPECT_EQ(draw::rgbToHls({128, 128, 128}), (Hls{draw::kUndefinedHue, 120, 0})) << "greys have no hue";
  EXPECT_EQ(draw::hlsToRgb({draw::kUndefinedHue, 240, 0}), (Rgb{255, 255, 255}));
}

// The fraction is the share kept: of the distance to white when lightening, of the luminance
// itself when darkening. So 0.0 gives pure white or black, and darkening steel by 0.5 takes 118 to
// 59.
TEST(SchemeColours, LightenAndDarkenMoveTheLuminance) {
  const Rgb steel{70, 130, 180};
  EXPECT_EQ(draw::lightenColour(steel, 0.0), (Rgb{255, 255, 255}));
  EXPECT_NEAR(draw::lightenColour(steel, 1.0).b, steel.b, 2);
  // Fraction 0.8: 118 + (240 - 118) * 0.2 = 142.4, so the luminance rises by 24.
  EXPECT_NEAR(draw::rgbToHls(draw::lightenColour(steel, 0.8)).luminance, 142, 1);
  EXPECT_EQ(draw::darkenColour(steel, 0.0), (Rgb{0, 0, 0}));
  EXPECT_NEAR(draw::rgbToHls(draw::darkenColour(steel, 0.5)).luminance, 59, 1);
}

// One scheme object goes through every build and the release, so the order matters: later checks
// rely on the dialog font made by the first build at 96.
TEST(SchemeFonts, MetricsFollowTheEightPointFont) {
  GuiColourScheme scheme;
  buildColourScheme(scheme, 0, 96);
  // 8 points at 96 dots per inch are 11 pixels: h8 = -11.
  EXPECT_EQ(scheme.toolbarRowHeight, 18);
  EXPECT_EQ(scheme.menuBarRowHeight, 19);
  EXPECT_EQ(scheme.frameMetric, 21);
  EXPECT_EQ(scheme.regularFont.face, "Segoe UI") << "the first face of the list that can be shown";
  EXPECT_EQ(scheme.regularFont.pixelHeight, 11);
  EXPECT_EQ(scheme.messageFont.weight, 700);
  EXPECT_EQ(scheme.dialogFont.face, "MS SHELL DLG 2");
  EXPECT_EQ(scheme.tabBoldFont.weight, 700);

  // 8 points at 120 dots per inch are 13 pixels, which makes the row 20 high.
  buildColourScheme(scheme, 0, 120);
  EXPECT_EQ(scheme.toolbarRowHeight, 2 * ((7 + 13) / 2));
  EXPECT_EQ(scheme.dialogFont.pixelHeight, 11) << "the dialog font is made once and kept";

  buildColourScheme(scheme, kPlainFramesScheme, 96);
  EXPECT_TRUE(scheme.plainFrames);
  EXPECT_EQ(scheme.tabFont.face, "Arial");
  EXPECT_EQ(scheme.tabFont.weight, 100);
  releaseColourScheme(scheme);
  EXPECT_EQ(scheme.toolbarRowHeight, 0);
  EXPECT_EQ(scheme.dialogFont.face, "MS SHELL DLG 2") << "dialog and combo fonts survive a release";
  EXPECT_EQ(scheme.comboFont.face, "MS SHELL DLG 2");
}

TEST(SchemeLook, SkinnedDrawingAndCaptionIcons) {
  GuiColourScheme scheme;
  buildColourScheme(scheme, 0, 96);
  EXPECT_TRUE(skinnedDrawingPossible(scheme, 32, false));
  EXPECT_FALSE(skinnedDrawingPossible(scheme, 8, false)) << "256 colours";
  EXPECT_FALSE(skinnedDrawingPossible(scheme, 32, true)) << "high contrast";
  // Depth and contrast match the passing call above, so the scheme alone rules skinned drawing
  // out.
  buildColourScheme(scheme, kPlainFramesScheme, 96);
  EXPECT_FALSE(skinnedDrawingPossible(scheme, 32, false));

  // The heights sit on both sides of each step: 28, 24, 20 and 16 are the lowest that still get
  // 24, 20, 18 and 16.
  const struct {
    int32_t caption, icon;
  } cases[] = {{30, 24}, {28, 24}, {27, 20}, {24, 20}, {23, 18},
               {20, 18}, {19, 16}, {18, 16}, {16, 16}, {15, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(captionIconSize(c.caption), c.icon);
  }
}

}  // namespace
}  // namespace tamrix::gui
