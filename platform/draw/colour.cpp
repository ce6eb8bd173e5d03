/*
 * Converts colours between RGB and an integer hue, luminance and saturation model, and derives
 * lighter, darker and grey variants. The Rgb versions of lighten and darken go through rgbToHls,
 * change the luminance and return through hlsToRgb, so rounding can shift a channel slightly. The
 * functions on uint32_t work directly on packed channels, with red in the lowest byte.
 */
#include "platform/draw/colour.h"

#include <algorithm>
#include <cmath>

namespace tamrix::draw {
namespace {

constexpr int32_t kRgbMax = 255;

// One channel of the hue model's inverse, in units of kHlsMax.
int32_t hueToChannel(int32_t n1, int32_t n2, int32_t hue) {
  // Callers shift the hue by a third of the range at most, so one correction brings it back.
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  // Over the hue circle a channel climbs from n1 to n2 in the first sixth, stays until the half
  // and falls back by two thirds. Adding kHlsMax / 12, half the divisor, rounds.
  if (hue < kHlsMax / 6) return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
  if (hue < kHlsMax / 2) return n2;
  if (hue < kHlsMax * 2 / 3) return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  return n1;
}

uint8_t channel(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, kRgbMax)); }

}  // namespace

Hls rgbToHls(Rgb colour) {
  const int32_t r = colour.r, g = colour.g, b = colour.b;
  const int32_t high = std::max({r, g, b});
  const int32_t low = std::min({r, g, b});
  Hls out;
  out.luminance = ((high + low) * kHlsMax + kRgbMax) / (2 * kRgbMax);
  // Greys have no hue, and the spread of zero would be a divisor below.
  if (high == low) {
    out.hue = kUndefinedHue;
    return out;
  }
  const int32_t sum = high + low;
  const int32_t spread = high - low;
  out.saturation = out.luminance <= kHlsMax / 2
                       ? (spread * kHlsMax + sum / 2) / sum
                       : (spread * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
  const int32_t dr = ((high - r) * (kHlsMax / 6) + spread / 2) / spread;
  const int32_t dg = ((high - g) * (kHlsMax / 6) + spread / 2) / spread;
  const int32_t db = ((high - b) * (kHlsMax / 6) + spread / 2) / spread;
  int32_t hue = 0;
  if (r == high) {
    // Red sits at 0, green at a third and blue at two thirds, moved by up to a sixth towards a
    // neighbour. Magenta gives minus a sixth here and wraps to five sixths.
    hue = db - dg;
  } else if (g == high) {
    hue = kHlsMax / 3 + dr - db;
  } else {
    hue = kHlsMax * 2 / 3 + dg - dr;
  }
  if (hue < 0) hue += kHlsMax;
  if (hue >= kHlsMax) hue -= kHlsMax;
  out.hue = hue;
  return out;
}

Rgb hlsToRgb(Hls colour) {
  const int32_t l = colour.luminance;
  const int32_t s = colour.saturation;
  if (s == 0) {
    const uint8_t grey = channel((l * kRgbMax + kHlsMax / 2) / kHlsMax);
    return {grey, grey, grey};
  }
  const int32_t n2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                      : l + s - (l * s + kHlsMax / 2) / kHlsMax;
  // Keeps the mean of n1 and n2 at the luminance.
  const int32_t n1 = 2 * l - n2;
  const auto toRgb = [](int32_t v) { return channel((v * kRgbMax + kHlsMax / 2) / kHlsMax); };
  return {toRgb(hueToChannel(n1, n2, colour.hue + kHlsMax / 3)), toRgb(hueToChannel(n1, n2, colour.hue)),
          toRgb(hueToChannel(n1, n2, colour.hue - kHlsMax / 3))};
}

// The fraction is the share of the distance to white that remains: 1.0 leaves the luminance alone,
// 0 gives white. The uint32_t overload counts the other way.
Rgb lightenColour(Rgb colour, double fraction) {
  Hls hls = rgbToHls(colour);
  hls.luminance = static_cast<int32_t>(hls.luminance + (kHlsMax - hls.luminance) * (1.0 - fraction));
  hls.luminance = std::clamp(hls.luminance, 0, kHlsMax);
  return hlsToRgb(hls);
}

Rgb darkenColour(Rgb colour, double factor) {
  Hls hls = rgbToHls(colour);
  hls.luminance = std::clamp(static_cast<int32_t>(hls.luminance * factor), 0, kHlsMax);
  return hlsToRgb(hls);
}

int32_t colorGreyLevel(uint32_t colour) {
  const int32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  return (r + g + b) / 3;
}

uint32_t colourToGrey(uint32_t colour) {
  const int32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  // Pure red gives 765 / 10 = 76 with two channels near zero, so 128 + (-52 * 11) / 9 = 65 and the
  // result is 0x414141.
  const int32_t luminance = (3 * r + 5 * g + 2 * b) / 10;
  const int32_t nearZero = (r < 5 ? 1 : 0) + (g < 5 ? 1 : 0) + (b < 5 ? 1 : 0);
  // C++ division truncates towards zero, as the rule asks.
  const int32_t v = std::clamp(128 + ((luminance - 128) * (9 + nearZero)) / 9, 0, kRgbMax);
  return static_cast<uint32_t>(v) * 0x010101u;
}

uint32_t lightenColour(uint32_t colour, double fraction) {
  uint32_t out = 0;
  for (int32_t shift = 0; shift <= 16; shift += 8) {
    const int32_t c = static_cast<int32_t>((colour >> shift) & 0xFF);
    // Here 0 keeps the channel and 1 gives 255: at 0.5, 128 becomes 191 and 0 becomes 127.
    const int32_t lifted = std::clamp(static_cast<int32_t>(c + fraction * (kRgbMax - c)), 0, kRgbMax);
    out |= static_cast<uint32_t>(lifted) << shift;
  }
  return out;
}

}  // namespace tamrix::draw
