#pragma once
// The colour theme: one integer, stored as "Color Theme" in the settings'
// options, that picks the colours the frame, its status line, captions and
// backgrounds draw with. Bits 0-3 (with 16-31) are the basic theme, bits
// 4-7 the caption style, bits 8-15 the background and status bar, and bit
// 31 asks that the frame is not repainted. The colour rules are written
// without widgets; the conditions that decide whether the custom look can
// be drawn are asked of the display once by the caller.

#include <array>
#include <cstdint>

#include "platform/draw/colour.h"

namespace tamrix::gui {

inline constexpr int32_t kDefaultColorTheme = 15;
inline constexpr int32_t kClassicTheme = 7;
// The looks the frame can take: the full visual manager, or the minimal one.
inline constexpr int32_t kFullLook = 5226;
inline constexpr int32_t kMinimalLook = 5221;
inline constexpr int32_t kDefaultApplicationLook = 5214;
inline constexpr uint32_t kNoRepaintBit = 0x80000000u;

// What the display answers: gradient fills, colour depth, high contrast
// and a composited desktop.
struct ThemeConditions {
  bool gradients = true;
  int32_t bitsPerPixel = 32;
  bool highContrast = false;
  bool composition = false;
  // The screen's resolution, for the colour scheme's fonts.
  int32_t dotsPerInch = 96;
  bool customLookAvailable() const { return gradients && bitsPerPixel > 8 && !highContrast; }
};

// The one colour set of the program.
struct ThemeColors {
  int32_t value = kDefaultColorTheme;  // as applied
  int32_t basicTheme = 0;
  int32_t captionField = 0;
  int32_t backgroundField = 0;
  bool contrast = false;
  bool customLook = false;
  bool composition = false;
  bool osDrawnCaptions = false;
  bool vistaCaptions = false;
  int32_t look = kFullLook;
  bool repaint = true;
  draw::Hls baseHls;

  draw::Rgb face;
  draw::Rgb base;
  draw::Rgb second;
  draw::Rgb activeCaption, inactiveCaption;
  draw::Rgb activeCaptionLight, inactiveCaptionLight;
  draw::Rgb captionGradientActive, captionGradientInactive;
  draw::Rgb highlight, highlightLight, highlightDark;
  draw::Rgb backgroundFrom, backgroundTo;
  draw::Rgb statusFrom, statusTo;
  draw::Rgb statusText;
  // Text and shade slots of captions and menus.
  std::array<draw::Rgb, 6> textSlots{};
};

// The system colours the classic and derived themes take.
struct SystemColors {
  draw::Rgb buttonFace{240, 240, 240};
  draw::Rgb activeCaption{153, 180, 209};
  draw::Rgb inactiveCaption{191, 205, 219};
  draw::Rgb highlight{51, 153, 255};
  draw::Rgb highlightText{255, 255, 255};
  draw::Rgb workspace{171, 171, 171};
  draw::Rgb themeColour{0, 84, 227};
};

// The basic theme a value selects: value AND 0xffff000f, and 0 (custom look
// available) or 7 when that is negative or above 7.
int32_t basicThemeOf(int32_t value, bool customLookAvailable);

// Fills the set for a value (not negative) under the conditions.
void buildThemeColors(ThemeColors& colors, int32_t value, const ThemeConditions& conditions,
                      const SystemColors& system = {});

// The program's set, which the frame and its status line read.
ThemeColors& themeColors();

// Applies a value: a negative one is read from the settings (default 15);
// a non-negative one is written back to them. The conditions come from the
// installed source (the display's answers in the windowed program; the
// custom look available otherwise), and the installed repaint runs unless
// bit 31 is set. Returns the set.
const ThemeColors& applyColorTheme(int32_t value);

// Where the applied value is kept: the program's options, which the
// window foundation cannot reach itself, so the program installs them at
// start. Without a store the default theme is read and nothing is kept.
struct ColorThemeStore {
  int32_t (*read)() = nullptr;
  // False when the value could not be kept; the error it leaves is cleared.
  bool (*write)(int32_t value) = nullptr;
};
ColorThemeStore installColorThemeStore(ColorThemeStore store);

using ThemeConditionSource = ThemeConditions (*)();
ThemeConditionSource installThemeConditionSource(ThemeConditionSource source);
// What the frame does after a rebuild: its look and, unless told not to,
// its repaint.
using ThemeRepaint = void (*)(const ThemeColors& colors);
ThemeRepaint installThemeRepaint(ThemeRepaint repaint);

}  // namespace tamrix::gui
