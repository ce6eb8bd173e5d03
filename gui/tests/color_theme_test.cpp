// The colour theme: which basic theme, caption style, background and
// repaint a value selects, the slot colours of the table's HLS values
// (checked against Python's colorsys conversion, make_theme_colours.py),
// and the setting it is written back to.

#include "gui/look/color_theme.h"
#include "gui/look/colour_scheme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell/frame_commands.h"
#include "runtime/settings/settings.h"

namespace tamrix::gui {
namespace {

using draw::Rgb;

// Within one step per channel: the program's 0-240 scale and colorsys's
// exact arithmetic round a channel differently at most by one; the derived
// second colour of Teal halves a saturation read back from a rounded colour
// and may differ by two.
void expectNear(Rgb actual, Rgb expected, int tolerance = 1) {
  EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << int(actual.r) << " vs " << int(expected.r);
  EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << int(actual.g) << " vs " << int(expected.g);
  EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << int(actual.b) << " vs " << int(expected.b);
}

TEST(ColorTheme, TheValueSelectsThemeCaptionBackgroundAndRepaint) {
  struct Case {
    int32_t value;
    bool custom;
    int32_t theme, caption, background;
    bool vista, osDrawn, repaint;
    int32_t look;
  };
  const Case cases[] = {
      {15, true, 0, 0, 0, false, false, true, kFullLook},  // the default: theme field 15 is out of range
      {15, false, 7, 0, 0, false, true, true, kMinimalLook},
      {1029, true, 5, 0, 4, false, false, true, kFullLook},   // 0x405: Brown on Black
      {0x10123, true, 0, 2, 1, true, false, true, kFullLook},  // bit 16: the default theme, fields kept
      {0x31, true, 1, 3, 0, false, true, true, kFullLook},
      {7, true, 7, 0, 0, false, true, true, kMinimalLook},  // Classic always takes the minimal look
      {static_cast<int32_t>(0x80000105u), true, 0, 0, 1, false, false, false, kFullLook},  // bit 31
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ThemeConditions conditions;
    conditions.gradients = c.custom;
    ThemeColors colors;
    buildThemeColors(colors, c.value, conditions);
    EXPECT_EQ(colors.basicTheme, c.theme);
    EXPECT_EQ(colors.captionField, c.caption);
    EXPECT_EQ(colors.backgroundField, c.background);
    EXPECT_EQ(colors.vistaCaptions, c.vista);
    EXPECT_EQ(colors.osDrawnCaptions, c.osDrawn);
    EXPECT_EQ(colors.repaint, c.repaint);
    EXPECT_EQ(colors.look, c.look);
    EXPECT_EQ(colors.customLook, c.custom);
  }
  EXPECT_EQ(basicThemeOf(-3, true), 0);
  EXPECT_EQ(basicThemeOf(-3, false), 7);
  EXPECT_EQ(basicThemeOf(8, true), 0);
}

TEST(ColorTheme, SlotColoursFollowTheHlsTable) {
  ThemeConditions custom;
  ThemeColors c;
  buildThemeColors(c, 0, custom);
  expectNear(c.base, {219, 232, 248});
  expectNear(c.second, {206, 221, 240});
  EXPECT_EQ(c.baseHls.hue, 143) << "the base colour keeps the table's hue";
  expectNear(c.activeCaption, {178, 202, 235});
  expectNear(c.inactiveCaption, {209, 222, 239});
  EXPECT_TRUE(c.contrast);
  EXPECT_EQ(c.textSlots[0], (Rgb{0, 0, 0})) << "a contrasting theme writes black";

  buildThemeColors(c, 1029, custom);
  expectNear(c.base, {236, 230, 216});
  expectNear(c.second, {223, 213, 191});
  EXPECT_EQ(c.backgroundFrom, (Rgb{0, 0, 0}));
  EXPECT_EQ(c.backgroundTo, (Rgb{0x41, 0x41, 0x41}));
  EXPECT_EQ(c.statusFrom, (Rgb{0, 0, 0}));
  EXPECT_EQ(c.statusTo, (Rgb{0x87, 0x87, 0x87}));
  EXPECT_EQ(c.statusText, (Rgb{255, 255, 255}));

  buildThemeColors(c, 0x500, custom);  // Light Blue background
  expectNear(c.backgroundFrom, {143, 179, 229});
  expectNear(c.backgroundTo, {195, 214, 241});
  // The status pair's second colour is derived: 0.65 lighter, the first 0.85 darker.
  const Rgb statusBase = draw::hlsToRgb({143, 198, 160});
  expectNear(statusBase, {181, 206, 240});
  EXPECT_EQ(c.statusTo, draw::lightenColour(statusBase, 0.65));
  EXPECT_EQ(c.statusFrom, draw::darkenColour(statusBase, 0.85));

  buildThemeColors(c, 0x802, custom);  // Teal on Teal
  expectNear(c.base, {219, 240, 248});
  expectNear(c.second, {220, 232, 237}, 2);
  expectNear(c.statusFrom, {189, 214, 225});
  expectNear(c.statusTo, {220, 233, 239});

  buildThemeColors(c, 0x701, custom);  // Medium Blue on Dark Blue: its own caption gradient
  expectNear(c.captionGradientActive, {65, 136, 233});
  expectNear(c.captionGradientInactive, {122, 172, 240});

  buildThemeColors(c, 0x100, custom);  // Light Gray: fixed colours
  EXPECT_EQ(c.backgroundFrom, (Rgb{0xD2, 0xD2, 0xD2}));
  EXPECT_EQ(c.statusTo, (Rgb{0xFF, 0xFF, 0xFF}));
}

TEST(ColorTheme, WithoutTheCustomLookPairsBecomeOneColour) {
  ThemeConditions plain;
  plain.bitsPerPixel = 8;
  EXPECT_FALSE(plain.customLookAvailable());
  SystemColors system;
  ThemeColors c;
  buildThemeColors(c, 0x501, plain, system);
  EXPECT_EQ(c.basicTheme, 1);
  EXPECT_EQ(c.backgroundFrom, c.backgroundTo);
  EXPECT_EQ(c.statusFrom, system.buttonFace);
  EXPECT_EQ(c.statusTo, system.buttonFace);
  ThemeConditions highContrast;
  highContrast.highContrast = true;
  EXPECT_FALSE(highContrast.customLookAvailable());
}

// The setting keeps the last value applied; the read start (-1) writes nothing.
TEST(ColorTheme, ApplyingWritesTheValueBackAndRepaintsUnlessAskedNot) {
  SettingsScope settings;
  // The settings file of this test, in the run's own temporary folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "color_theme_settings";
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  static int32_t repaints = 0;
  static bool lastRepaint = false;
  repaints = 0;
  const ThemeRepaint previous = installThemeRepaint([](const ThemeColors& colors) {
    ++repaints;
    lastRepaint = colors.repaint;
  });
  // The options the program installs at start.
  const ColorThemeStore previousStore = installColorThemeStore({storedColorTheme, storeColorTheme});
  EXPECT_EQ(applyColorTheme(-1).value, storedColorTheme());
  EXPECT_EQ(applyColorTheme(1029).basicTheme, 5);
  EXPECT_EQ(storedColorTheme(), 1029);
  // The dialogs, tab rows and menus take the scheme of the basic theme.
  EXPECT_EQ(guiColourScheme().schemeNumber, 5);
  GuiColourScheme expected;
  buildColourScheme(expected, 5, 96);
  EXPECT_EQ(guiColourScheme().dialogFace, expected.dialogFace);
  EXPECT_EQ(guiColourScheme().sheet, expected.sheet);
  EXPECT_TRUE(lastRepaint);
  ASSERT_TRUE(storeColorTheme(static_cast<int32_t>(0x80000105u)));
  const ThemeColors& quiet = applyColorTheme(-1);
  EXPECT_FALSE(quiet.repaint);
  EXPECT_FALSE(lastRepaint);
  EXPECT_EQ(storedColorTheme(), static_cast<int32_t>(0x80000105u)) << "a value read is not written back";
  EXPECT_EQ(repaints, 3);
  (void)installThemeRepaint(previous);
  (void)installColorThemeStore(previousStore);
  EXPECT_TRUE(storeColorTheme(kDefaultColorTheme));
}

}  // namespace
}  // namespace tamrix::gui
