#pragma once
// A drawing backend that records what an attribute item paints: texts and
// where they start, line segments, pens, brushes, rectangles, ellipses and
// fills.

#include <string>
#include <vector>

#include "graph/device/draw_context.h"
#include "graph/tests/quiet_backend.h"

namespace tamrix::testing {

// Records texts, segments, pens and fills of an item's painting.
class ItemBackend final : public testing::QuietBackend {
 public:
  struct Segment {
    int32_t x1, y1, x2, y2;
  };
  int32_t ppi = 288;
  std::vector<std::string> texts;
  std::vector<Segment> segments;
  std::vector<int32_t> penWidths;
  std::vector<uint32_t> fills;
  std::vector<DevicePen> pens;
  std::vector<DeviceBrush> brushes;
  std::vector<DeviceRect> rectangles;
  std::vector<DeviceRect> ellipses;
  std::vector<DevicePoint> textAt;
  DeviceTextMetrics metrics;

  int32_t pixelsPerInchX() const override { return ppi; }
  int32_t pixelsPerInchY() const override { return ppi; }
  void selectPen(const DevicePen& pen) override {
    penWidths.push_back(pen.width);
    pens.push_back(pen);
  }
  void selectBrush(const DeviceBrush& brush) override { brushes.push_back(brush); }
  void moveTo(int32_t x, int32_t y) override {
    x_ = x;
    y_ = y;
  }
  void lineTo(int32_t x, int32_t y) override { segments.push_back({x_, y_, x, y}); }
  void rectangle(const DeviceRect& r) override { rectangles.push_back(r); }
  void ellipse(const DeviceRect& r) override { ellipses.push_back(r); }
  void fillRect(const DeviceRect&, uint32_t c) override { fills.push_back(c); }
  DeviceTextMetrics textMetrics() override { return metrics; }
  int32_t textWidth(std::string_view t) override { return 6 * static_cast<int32_t>(t.size()); }
  void textOut(int32_t x, int32_t y, std::string_view t) override {
    texts.emplace_back(t);
    textAt.push_back({x, y});
  }

 private:
  int32_t x_ = 0;
  int32_t y_ = 0;
};

// An item of 120 x 24 pixels on the recording backend.
struct Item {
  ItemBackend device;
  DrawContext context;
  DeviceRect rect{0, 0, 120, 24};
  Item() { context.attach(&device, 120, 24); }
};

}  // namespace tamrix::testing
