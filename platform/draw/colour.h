#pragma once
// Colours as the program's schemes keep them, and the hue, luminance and
// saturation model (each 0 to 240) in which schemes lighten and darken them.

#include <cstdint>

namespace tamrix::draw {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Hls {
  int32_t hue = 0;         // 0 to 239; 160 (undefined) for greys
  int32_t luminance = 0;   // 0 to 240
  int32_t saturation = 0;  // 0 to 240
  friend bool operator==(const Hls&, const Hls&) = default;
};

inline constexpr int32_t kHlsMax = 240;
// The hue greys report, having none.
inline constexpr int32_t kUndefinedHue = kHlsMax * 2 / 3;

Hls rgbToHls(Rgb colour);
Rgb hlsToRgb(Hls colour);

// The luminance l becomes l + (240 - l)(1 - fraction): fraction 1 keeps the
// colour, 0 makes it white.
Rgb lightenColour(Rgb colour, double fraction);
// The luminance is multiplied by the factor (at most 240).
Rgb darkenColour(Rgb colour, double factor);

// Graph colours are 32-bit values 0x00BBGGRR (red in the low byte).
// The colour of such a colour word, as graphs, tables, object lists and the
// settings keep colours; the high byte is not read.
constexpr Rgb rgbOfColourWord(uint32_t colour) {
  return Rgb{static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
             static_cast<uint8_t>((colour >> 16) & 0xFF)};
}
// The plain mean of the three channels, integer division.
int32_t colorGreyLevel(uint32_t colour);
// The grey a colour takes in black-and-white output: the weighted luminance
// pushed away from middle grey the more channels are near zero, so that
// dark saturated colours stay apart from mid greys.
uint32_t colourToGrey(uint32_t colour);
// Each channel moved the fraction of its way to 255: 0 keeps the colour, 1
// gives white. Unlike the scheme form above it works on the channels.
uint32_t lightenColour(uint32_t colour, double fraction);

}  // namespace tamrix::draw
