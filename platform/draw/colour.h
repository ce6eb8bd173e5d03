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

}  // namespace tamrix::draw
