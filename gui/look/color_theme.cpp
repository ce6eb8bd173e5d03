/*
 * Turns one packed theme number into the full set of colours the GUI draws with, and keeps the
 * current set for the process. Building picks a base colour, fills optional slots from the theme,
 * lets the background field override some of them, and derives the remaining colours from the
 * slots. Applying a theme resolves and stores the number, rebuilds the set and the matching colour
 * scheme, and calls the repaint hook last. Where conditions come from, where the number is stored
 * and who repaints are installed by the caller.
 */
#include "gui/look/color_theme.h"

#include <algorithm>
#include <optional>

#include "gui/look/colour_scheme.h"
#include "platform/draw/colour.h"
#include "runtime/thread_error.h"

namespace tamrix::gui {
namespace {

using draw::Hls;
using draw::Rgb;
using draw::rgbOfColourWord;
using Slot = std::optional<Rgb>;

// The order is hue, luminance, saturation; swapping the last two compiles but gives another
// colour.
Rgb hls(int32_t hue, int32_t luminance, int32_t saturation) {
  return draw::hlsToRgb(Hls{hue, luminance, saturation});
}

// The slots while a set is built; unset slots take the fallbacks.
struct Building {
  // The captions, highlight, background pair and statusFrom must be set by every theme, as they
  // are read without a check; the other slots may stay empty.
  Slot activeCaption, inactiveCaption;
  Slot captionGradientActive, captionGradientInactive;
  Slot highlight;
  Slot backgroundFrom, backgroundTo;
  // Without a statusTo, statusFrom is not an end of the gradient but the middle tone from which
  // both ends are derived.
  Slot statusFrom, statusTo;
  Slot statusText;
};

// Luminance and saturation of a theme's own captions, background and
// status line; the hue is the base colour's.
struct ThemeShades {
  // The table below fills these by position, so the field order and the columns of every row must
  // change together.
  int32_t activeL, activeS, inactiveL, inactiveS;
  // Replace activeL and inactiveL when the vista captions are on; the saturations are shared by
  // both.
  int32_t vistaActiveL, vistaInactiveL;
  int32_t backgroundL1, backgroundL2, backgroundS;
  int32_t statusL, statusS;
  int32_t highlightL, highlightS;
};

// Themes 0, 1, 2 and 5; theme 3 keeps the base saturation throughout.
constexpr ThemeShades kShades[] = {
    {194, 140, 211, 115, 170, 200, 190, 215, 110, 200, 130, 180, 200},  // 0 Light Blue
    {170, 150, 200, 110, 150, 185, 160, 200, 120, 175, 140, 170, 210},  // 1 Medium Blue
    {180, 120, 205, 90, 160, 195, 180, 210, 80, 195, 90, 170, 150},     // 2 Teal
    {190, 0, 215, 0, 170, 205, 200, 225, 0, 205, 0, 180, 0},            // 3 Silver
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},                            // 4 fixed greys
    {170, 90, 200, 70, 150, 190, 180, 210, 60, 190, 80, 175, 100},      // 5 Brown
};

// Takes only the hue from the base, plus its saturation when keepSaturation is set, which ignores
// the table's saturations. The caption gradients, statusTo and the status text stay unset for the
// fallbacks.
void fillShadedTheme(Building& b, const Hls& base, const ThemeShades& t, bool keepSaturation, bool vista) {
  const auto sat = [&](int32_t s) { return keepSaturation ? base.saturation : s; };
  b.activeCaption = hls(base.hue, vista ? t.vistaActiveL : t.activeL, sat(t.activeS));
  b.inactiveCaption = hls(base.hue, vista ? t.vistaInactiveL : t.inactiveL, sat(t.inactiveS));
  b.highlight = hls(base.hue, t.highlightL, sat(t.highlightS));
  b.backgroundFrom = hls(base.hue, t.backgroundL1, sat(t.backgroundS));
  b.backgroundTo = hls(base.hue, t.backgroundL2, sat(t.backgroundS));
  b.statusFrom = hls(base.hue, t.statusL, sat(t.statusS));
}

// The channels are added as int, so the sum does not wrap in a byte: 200 and 100 give 150.
Rgb mean(Rgb a, Rgb b) {
  return {static_cast<uint8_t>((a.r + b.r) / 2), static_cast<uint8_t>((a.g + b.g) / 2),
          static_cast<uint8_t>((a.b + b.b) / 2)};
}

// The background field's pairs (fields 1 to 8); false for field 0 or an
// unknown field, which keep the theme's own colours.
bool fillBackgroundField(Building& b, int32_t field) {
  // Overrides the background and status slots only; captions and highlight stay the theme's.
  switch (field) {
    case 1:
      b.backgroundFrom = rgbOfColourWord(0xD2D2D2), b.backgroundTo = rgbOfColourWord(0xEBEBEB);
      b.statusFrom = rgbOfColourWord(0xC8C8C8), b.statusTo = rgbOfColourWord(0xFFFFFF),
      b.statusText = rgbOfColourWord(0);
      return true;
    case 2:
      b.backgroundFrom = rgbOfColourWord(0xA0A0A0), b.backgroundTo = rgbOfColourWord(0xCDCDCD);
      b.statusFrom = rgbOfColourWord(0xA5A5A5), b.statusTo = rgbOfColourWord(0xDCDCDC),
      b.statusText = rgbOfColourWord(0);
      return true;
    case 3:
      b.backgroundFrom = rgbOfColourWord(0x3C3C3C), b.backgroundTo = rgbOfColourWord(0x696969);
      b.statusFrom = rgbOfColourWord(0x464646), b.statusTo = rgbOfColourWord(0x828282);
      b.statusText = rgbOfColourWord(0xFFFFFF);
      return true;
    case 4:
      b.backgroundFrom = rgbOfColourWord(0), b.backgroundTo = rgbOfColourWord(0x414141);
      b.statusFrom = rgbOfColourWord(0), b.statusTo = rgbOfColourWord(0x878787),
      b.statusText = rgbOfColourWord(0xFFFFFF);
      return true;
    case 5:
      b.backgroundFrom = hls(143, 175, 150), b.backgroundTo = hls(143, 205, 150);
      // The reset drops any statusTo the theme has set, the classic one for example, so that both
      // ends are derived from the new statusFrom. Left in place, it would pair this colour with
      // the old end.
      b.statusFrom = hls(143, 198, 160), b.statusTo.reset(), b.statusText = rgbOfColourWord(0);
      return true;
    case 6:
      b.backgroundFrom = hls(143, 110, 140), b.backgroundTo = hls(143, 165, 140);
      b.statusFrom = hls(143, 100, 200), b.statusTo.reset(), b.statusText = rgbOfColourWord(0xFFFFFF);
      return true;
    case 7:
      b.backgroundFrom = hls(142, 70, 180), b.backgroundTo = hls(143, 105, 165);
      b.statusFrom = hls(143, 75, 200), b.statusTo.reset(), b.statusText = rgbOfColourWord(0xFFFFFF);
      return true;
    case 8:
      b.backgroundFrom = hls(132, 155, 85), b.backgroundTo = hls(132, 190, 85);
      b.statusFrom = hls(132, 195, 90), b.statusTo = hls(132, 216, 90), b.statusText = rgbOfColourWord(0);
      return true;
    default:
      return false;
  }
}

// The one current set: applyColorTheme rewrites it in place, and themeColors hands out a reference
// to it.
ThemeColors theSet;
ColorThemeStore theStore;

// Stands in until a source is installed, and again when a null one is, so conditionSource can be
// called without a check.
ThemeConditions customLookConditions() { return {}; }
ThemeConditionSource conditionSource = customLookConditions;
ThemeRepaint repaintHook = nullptr;

}  // namespace

int32_t basicThemeOf(int32_t value, bool customLookAvailable) {
  // Masks out bits 4 to 15, which hold the caption and background fields: 0x0723 is theme 3 with
  // caption field 2 and background field 7. The upper 16 bits are kept on purpose of the range
  // test, so a value with any of them set is out of range and falls back.
  const auto theme = static_cast<int32_t>(static_cast<uint32_t>(value) & 0xffff000fu);
  if (theme < 0 || theme > kClassicTheme) return customLookAvailable ? 0 : kClassicTheme;
  return theme;
}

// Depends only on its arguments, so a set can be built without touching the current one. The steps
// build on each other: base colour, slots, background field, derived colours, and last the
// reduction for a missing custom look.
void buildThemeColors(ThemeColors& c, int32_t value, const ThemeConditions& conditions,
                      const SystemColors& system) {
  const bool custom = conditions.customLookAvailable();
  // Starts from defaults, so flags such as contrast do not carry over from the theme built before.
  c = ThemeColors{};
  c.value = value;
  c.basicTheme = basicThemeOf(value, custom);
  c.captionField = (value >> 4) & 0xF;
  c.backgroundField = (value >> 8) & 0xFF;
  c.repaint = (static_cast<uint32_t>(value) & kNoRepaintBit) == 0;
  c.composition = conditions.composition;

  c.vistaCaptions = conditions.composition;
  // Caption fields 1 and 2 force the vista captions off or on, 3 hands the captions to the system,
  // and any other value leaves the choice to composition.
  if (c.captionField == 1) c.vistaCaptions = false;
  if (c.captionField == 2) c.vistaCaptions = true;
  if (c.captionField == 3) c.osDrawnCaptions = true;
  c.customLook = custom;
  c.look = custom ? kFullLook : kMinimalLook;
  c.face = system.buttonFace;

  Building b;
  Rgb base;
  Rgb second;
  switch (c.basicTheme) {
    case 0:
    case 1:
      base = hls(143, 220, 165);
      second = hls(143, 210, 130);
      // Themes 0 and 1 share their base colours and part here: only theme 0 gets dark text slots.
      c.contrast = c.basicTheme == 0;
      break;
    case 2:
      base = hls(132, 220, 165);
      break;
    case 3:
      base = rgbOfColourWord(0xB5AEAA);
      second = rgbOfColourWord(0xF0E6D2);
      c.contrast = true;
      break;
    case 4:
      base = rgbOfColourWord(0xB4B4B4);
      second = rgbOfColourWord(0xE6E6E6);
      break;
    case 5:
      base = hls(27, 213, 83);
      second = hls(27, 195, 80);
      c.contrast = true;
      break;
    case 6:
      base = conditions.composition ? rgbOfColourWord(0xE35400) : system.themeColour;
      second = system.buttonFace;
      break;
    // The classic theme takes the minimal look even where the custom look is available; customLook
    // itself stays as it was set.
    default:
      base = system.buttonFace;
      second = system.buttonFace;
      c.osDrawnCaptions = true;
      c.look = kMinimalLook;
      break;
  }
  // Must follow the switch, because the classic theme turns on osDrawnCaptions there.
  if (c.composition && c.osDrawnCaptions) c.contrast = true;
  c.baseHls = draw::rgbToHls(base);
  // Theme 2 sets no second colour in the switch, since it is derived from the base's hue and
  // saturation. Half the saturation is taken, at most 80: 165 would give 82 and is held at 80. A
  // grey base stays grey.
  if (c.basicTheme == 2) {
    second = c.baseHls.saturation != 0
                 ? hls(c.baseHls.hue, 215, std::min(c.baseHls.saturation / 2, 80))
                 : hls(c.baseHls.hue, 210, 0);
  }
  c.base = base;
  c.second = second;

  switch (c.basicTheme) {
    case 4:
      b.activeCaption = rgbOfColourWord(c.vistaCaptions ? 0x404040 : 0x505050);
      b.inactiveCaption = rgbOfColourWord(c.vistaCaptions ? 0x707070 : 0x808080);
      b.highlight = rgbOfColourWord(0xA0A0A0);
      b.backgroundFrom = rgbOfColourWord(0x606060);
      b.backgroundTo = rgbOfColourWord(0x909090);
      b.statusFrom = rgbOfColourWord(0x404040);
      break;
    case 6:
      b.activeCaption = system.activeCaption;
      b.inactiveCaption = system.inactiveCaption;
      b.highlight = system.highlight;
      b.backgroundFrom = draw::darkenColour(system.buttonFace, 0.8);
      b.backgroundTo = draw::darkenColour(system.buttonFace, 0.9);
      b.statusFrom = draw::lightenColour(base, 0.5);
      break;
    case kClassicTheme:
      b.activeCaption = system.activeCaption;
      b.inactiveCaption = system.inactiveCaption;
      b.captionGradientActive = system.activeCaption;
      b.captionGradientInactive = system.inactiveCaption;
      b.highlight = system.highlight;
      b.backgroundFrom = system.workspace;
      b.backgroundTo = system.workspace;
      b.statusFrom = system.buttonFace;
      b.statusTo = system.buttonFace;
      b.statusText = rgbOfColourWord(0);
      break;
    default:
      // Themes 0, 1, 2, 3 and 5 arrive here. The index stays inside the table because basicThemeOf
      // limits the theme and the larger ones have cases of their own; a new theme needs a row or a
      // case.
      fillShadedTheme(b, c.baseHls, kShades[c.basicTheme], c.basicTheme == 3, c.vistaCaptions);
      break;
  }

  (void)fillBackgroundField(b, c.backgroundField);
  // This one combination sets its own caption gradient, which then wins over the composition
  // fallback below.
  if (c.backgroundField == 7 && c.basicTheme == 1) {
    b.captionGradientActive = hls(c.baseHls.hue, 140, 190);
    b.captionGradientInactive = hls(c.baseHls.hue, 170, 190);
  }

  // The text and shade slots of a contrasting theme are dark on light.
  if (c.contrast) {
    c.textSlots = {rgbOfColourWord(0),        hls(c.baseHls.hue, 85, 40), hls(c.baseHls.hue, 95, 40),
                   rgbOfColourWord(0x808080), rgbOfColourWord(0),         rgbOfColourWord(0)};
  } else {
    c.textSlots = {rgbOfColourWord(0xFFFFFF), rgbOfColourWord(0xEBEBEB), rgbOfColourWord(0xFAFAFA),
                   rgbOfColourWord(0xEBEBEB), rgbOfColourWord(0xFFFFFF), rgbOfColourWord(0xFFFFFF)};
  }
  // Reading an empty optional this way is undefined behaviour. It holds because each branch of the
  // switch above fills these slots and the background field never clears them.
  c.activeCaption = *b.activeCaption;
  c.inactiveCaption = *b.inactiveCaption;
  c.activeCaptionLight = draw::lightenColour(c.activeCaption, 0.6);
  c.inactiveCaptionLight = draw::lightenColour(c.inactiveCaption, 0.7);
  // Without a gradient colour of its own, a caption runs to its lightened shade under composition
  // and otherwise stays one colour.
  c.captionGradientActive =
      b.captionGradientActive.value_or(c.composition ? c.activeCaptionLight : c.activeCaption);
  c.captionGradientInactive =
      b.captionGradientInactive.value_or(c.composition ? c.inactiveCaptionLight : c.inactiveCaption);
  c.highlight = *b.highlight;
  c.highlightLight = draw::lightenColour(c.highlight, 0.45);
  c.highlightDark = draw::darkenColour(c.highlight, 0.93);
  c.backgroundFrom = *b.backgroundFrom;
  c.backgroundTo = *b.backgroundTo;
  // With both ends given they are used as they are; otherwise the single tone is lightened for one
  // end and darkened for the other.
  if (b.statusTo.has_value()) {
    c.statusFrom = *b.statusFrom;
    c.statusTo = *b.statusTo;
  } else {
    c.statusTo = draw::lightenColour(*b.statusFrom, 0.65);
    c.statusFrom = draw::darkenColour(*b.statusFrom, 0.85);
  }
  // A colour set by the background field or the theme wins; the fallback is black on contrasting
  // themes and white on the others.
  c.statusText = b.statusText.value_or(
      c.contrast || c.basicTheme == kClassicTheme ? rgbOfColourWord(0) : rgbOfColourWord(0xFFFFFF));

  if (!c.customLook) {
    // Without gradient drawing each pair shows as one colour.
    const Rgb background = mean(c.backgroundFrom, c.backgroundTo);
    c.backgroundFrom = c.backgroundTo = background;
    c.statusFrom = c.statusTo = c.face;
    // Assigned from right to left, so the caption and its gradient end become the same lightened
    // colour. The light shades computed earlier are not recomputed from it.
    c.captionGradientActive = c.activeCaption = draw::lightenColour(c.activeCaption, 0.6);
    c.captionGradientInactive = c.inactiveCaption = draw::lightenColour(c.inactiveCaption, 0.7);
  }
}

// The reference stays valid for the whole run, but its contents change with the next
// applyColorTheme; copy a colour that must outlast that.
ThemeColors& themeColors() { return theSet; }

// Returns the source in force before, so a caller can put it back later; null brings back the
// default conditions.
ThemeConditionSource installThemeConditionSource(ThemeConditionSource source) {
  const ThemeConditionSource previous = conditionSource;
  conditionSource = source != nullptr ? source : customLookConditions;
  return previous;
}

ColorThemeStore installColorThemeStore(ColorThemeStore store) {
  const ColorThemeStore previous = theStore;
  theStore = store;
  return previous;
}

// Null turns repainting off; the previous hook is returned for restoring.
ThemeRepaint installThemeRepaint(ThemeRepaint repaint) {
  const ThemeRepaint previous = repaintHook;
  repaintHook = repaint;
  return previous;
}

const ThemeColors& applyColorTheme(int32_t value) {
  // A negative value asks for the stored theme, or the default without a reader. The number is
  // then written back, unless it is still negative or an error is already pending. That second
  // test also means the clearing below can only remove an error raised by this write, not one from
  // before.
  if (value < 0) value = theStore.read != nullptr ? theStore.read() : kDefaultColorTheme;
  // The theme reports nothing: a settings file that cannot be written
  // leaves the colours applied and no error behind.
  if (value >= 0 && !threadErrorPending() && theStore.write != nullptr && !theStore.write(value))
    threadErrorClear();
  // Fetched once, so the colours and the scheme are built from the same conditions.
  const ThemeConditions conditions = conditionSource();
  buildThemeColors(theSet, value, conditions);
  // The dialogs, tab rows and menus draw in the scheme of the basic theme.
  buildColourScheme(guiColourScheme(), theSet.basicTheme, conditions.dotsPerInch);
  // Called last, so the hook sees the finished set and scheme. It runs even when the value asks
  // for no repaint; that wish is in the set's repaint flag.
  if (repaintHook != nullptr) repaintHook(theSet);
  return theSet;
}

}  // namespace tamrix::gui
