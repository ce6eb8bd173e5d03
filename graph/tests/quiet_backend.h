#pragma once
// A drawing backend that draws nothing, at 96 units an inch, measuring
// every text as 0 wide on a font without metrics. Tests override what
// they record or measure.

#include <string_view>

#include "graph/device/draw_backend.h"

namespace tamrix::testing {

class QuietBackend : public DrawBackend {
 public:
  int32_t pixelsPerInchX() const override { return 96; }
  int32_t pixelsPerInchY() const override { return 96; }
  void selectPen(const DevicePen&) override {}
  void selectBrush(const DeviceBrush&) override {}
  bool setBackgroundOpaque(bool) override { return true; }
  void setAntialias(bool) override {}
  void moveTo(int32_t, int32_t) override {}
  void lineTo(int32_t, int32_t) override {}
  void smoothLine(const DevicePen&, double, double, double, double) override {}
  void polygon(std::span<const DevicePoint>) override {}
  void rectangle(const DeviceRect&) override {}
  void ellipse(const DeviceRect&) override {}
  void pie(int32_t, int32_t, int32_t, double, double) override {}
  void fillRect(const DeviceRect&, uint32_t) override {}
  void gradientRect(const DeviceRect&, uint32_t, uint32_t, bool) override {}
  void setClip(const DeviceRect&) override {}
  void resetClip() override {}
  void selectFont(const LogFont&) override {}
  void setTextColour(uint32_t) override {}
  DeviceTextMetrics textMetrics() override { return {}; }
  int32_t textWidth(std::string_view) override { return 0; }
  void textOut(int32_t, int32_t, std::string_view) override {}
};

}  // namespace tamrix::testing
