#pragma once
// What a drawing context needs of the surface it draws on: pens, brushes,
// fonts and the primitives, in whole device units. The context keeps the
// graph's rules (colour mapping, measurement log, text placement); a backend
// only carries each call to its surface. The Cairo backend serves the
// screen, the printer and the bitmaps; metafile and EPS writers bring their
// own.

#include <cstdint>
#include <span>
#include <string_view>

namespace tamrix {

struct LogFont;

struct DevicePoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

// Right and bottom are exclusive, as a filled rectangle covers them.
struct DeviceRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

// Pen-style bits of the graph's pens.
inline constexpr uint32_t kPenSolid = 0;
inline constexpr uint32_t kPenNull = 5;
inline constexpr uint32_t kPenEndCapRound = 0;
inline constexpr uint32_t kPenEndCapSquare = 0x100;
inline constexpr uint32_t kPenEndCapFlat = 0x200;
inline constexpr uint32_t kPenEndCapMask = 0x300;

struct DevicePen {
  uint32_t colour = 0;  // 0x00BBGGRR
  int32_t width = 1;
  uint32_t style = kPenSolid;
  bool isNull() const { return (style & 0xF) == kPenNull; }
};

// A brush's hatch: one of the six hatch styles 0-5, or solid, or hollow.
inline constexpr int32_t kBrushSolid = -1;
inline constexpr int32_t kBrushHollow = -2;

struct DeviceBrush {
  uint32_t colour = 0xFFFFFF;
  int32_t hatch = kBrushSolid;
};

// The metrics of the selected font, in device units.
struct DeviceTextMetrics {
  int32_t height = 0;  // ascent + descent
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t internalLeading = 0;
  int32_t externalLeading = 0;
  // The mean advance of the 52 Latin letters, measured only where the ten
  // digits measure under ten units (a graph's digit width then); else 0.
  int32_t averageCharWidth = 0;
};

class DrawBackend {
 public:
  virtual ~DrawBackend() = default;

  virtual int32_t pixelsPerInchX() const = 0;
  virtual int32_t pixelsPerInchY() const = 0;

  virtual void selectPen(const DevicePen& pen) = 0;
  virtual void selectBrush(const DeviceBrush& brush) = 0;
  // Opaque (true) fills the gaps of hatches with the background; the
  // previous mode is returned.
  virtual bool setBackgroundOpaque(bool opaque) = 0;
  virtual void setAntialias(bool on) = 0;

  virtual void moveTo(int32_t x, int32_t y) = 0;
  virtual void lineTo(int32_t x, int32_t y) = 0;
  // A smoothed line of the pen between points in fractional units.
  virtual void smoothLine(const DevicePen& pen, double x1, double y1, double x2, double y2) = 0;
  // Filled with the brush and outlined with the pen.
  virtual void polygon(std::span<const DevicePoint> points) = 0;
  // The pen's outline inside the rectangle, the brush within it.
  virtual void rectangle(const DeviceRect& rect) = 0;
  virtual void ellipse(const DeviceRect& rect) = 0;
  // A slice of the circle of radius r about (cx, cy), filled with the brush
  // and outlined with the pen, running clockwise as seen from angle `from`
  // down to angle `to` (radians, counter-clockwise from the right).
  virtual void pie(int32_t cx, int32_t cy, int32_t r, double from, double to) = 0;
  virtual void fillRect(const DeviceRect& rect, uint32_t colour) = 0;
  // A linear gradient from one colour to the other across the rectangle.
  virtual void gradientRect(const DeviceRect& rect, uint32_t from, uint32_t to, bool horizontal) = 0;
  virtual void setClip(const DeviceRect& rect) = 0;
  virtual void resetClip() = 0;

  virtual void selectFont(const LogFont& font) = 0;
  virtual void setTextColour(uint32_t colour) = 0;
  virtual DeviceTextMetrics textMetrics() = 0;
  virtual int32_t textWidth(std::string_view text) = 0;
  // The text with the top left of its first cell at (x, y), turned by the
  // selected font's escapement.
  virtual void textOut(int32_t x, int32_t y, std::string_view text) = 0;
};

}  // namespace tamrix
