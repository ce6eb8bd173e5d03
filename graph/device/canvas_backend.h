#pragma once
// The drawing backend over the program's Cairo canvas: screen panes,
// printing to PDF and the bitmap exports all draw through it.

#include <cstdint>

#include "graph/device/draw_backend.h"
#include "platform/draw/canvas.h"

namespace tamrix {

class CanvasBackend final : public DrawBackend {
 public:
  // Draws on the canvas (not owned) at the given resolution in device
  // units per inch.
  CanvasBackend(draw::Canvas& canvas, int32_t unitsPerInch);

  int32_t pixelsPerInchX() const override { return unitsPerInch_; }
  int32_t pixelsPerInchY() const override { return unitsPerInch_; }
  void selectPen(const DevicePen& pen) override;
  void selectBrush(const DeviceBrush& brush) override { brush_ = brush; }
  bool setBackgroundOpaque(bool opaque) override;
  void setAntialias(bool on) override;
  void moveTo(int32_t x, int32_t y) override;
  void lineTo(int32_t x, int32_t y) override;
  void smoothLine(const DevicePen& pen, double x1, double y1, double x2, double y2) override;
  void polygon(std::span<const DevicePoint> points) override;
  void rectangle(const DeviceRect& rect) override;
  void ellipse(const DeviceRect& rect) override;
  void pie(int32_t cx, int32_t cy, int32_t r, double from, double to) override;
  void fillRect(const DeviceRect& rect, uint32_t colour) override;
  void gradientRect(const DeviceRect& rect, uint32_t from, uint32_t to, bool horizontal) override;
  void setClip(const DeviceRect& rect) override;
  void resetClip() override;
  void selectFont(const LogFont& font) override;
  void setTextColour(uint32_t colour) override;
  DeviceTextMetrics textMetrics() override;
  int32_t textWidth(std::string_view text) override;
  void textOut(int32_t x, int32_t y, std::string_view text) override;

  const draw::FontSpec& font() const { return font_; }

 private:
  void fillWithBrush(std::span<const draw::Point> points);

  draw::Canvas& canvas_;
  int32_t unitsPerInch_;
  DevicePen pen_;
  DeviceBrush brush_;
  draw::FontSpec font_;
  int32_t escapement_ = 0;
  bool opaque_ = true;
  bool antialias_ = false;
  int32_t penX_ = 0;
  int32_t penY_ = 0;
};

// The canvas font of a logical font: its face, its height in pixels (the
// cell height less internal leading, as a negative height asks), weight
// and slant.
draw::FontSpec fontSpecOf(const LogFont& font);
// The metrics of a canvas font in whole device units; every backend that
// measures with the screen's fonts answers these.
DeviceTextMetrics textMetricsOf(const draw::FontSpec& font);

}  // namespace tamrix
