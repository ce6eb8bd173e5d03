#include "graph/objects/graph_symbol.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tamrix {
namespace {

// Writes each drawing call and its coordinates into one signature.
class SignatureBackend final : public DrawBackend {
 public:
  std::string calls;
  int32_t ppi = 96;

  int32_t pixelsPerInchX() const override { return ppi; }
  int32_t pixelsPerInchY() const override { return ppi; }
  void selectPen(const DevicePen&) override {}
  void selectBrush(const DeviceBrush& b) override { calls += "B" + std::to_string(b.hatch) + " "; }
  bool setBackgroundOpaque(bool) override { return true; }
  void setAntialias(bool) override {}
  void moveTo(int32_t x, int32_t y) override { add("M", x, y); }
  void lineTo(int32_t x, int32_t y) override { add("L", x, y); }
  void smoothLine(const DevicePen&, double, double, double, double) override {}
  void polygon(std::span<const DevicePoint> p) override {
    calls += "P";
    for (const DevicePoint& q : p) add("", q.x, q.y);
  }
  void rectangle(const DeviceRect& r) override { add("R", r.left, r.top); }
  void ellipse(const DeviceRect& r) override { add("E", r.right, r.bottom); }
  void pie(int32_t, int32_t, int32_t, double, double) override {}
  void fillRect(const DeviceRect&, uint32_t) override {}
  void gradientRect(const DeviceRect&, uint32_t, uint32_t, bool) override {}
  void setClip(const DeviceRect&) override {}
  void resetClip() override {}
  void selectFont(const LogFont&) override {}
  void setTextColour(uint32_t) override {}
  DeviceTextMetrics textMetrics() override { return {10, 8, 2, 0, 0, 5}; }
  int32_t textWidth(std::string_view t) override { return 5 * static_cast<int32_t>(t.size()); }
  void textOut(int32_t x, int32_t y, std::string_view t) override {
    add(std::string("T") + std::string(t), x, y);
  }

 private:
  void add(const std::string& what, int32_t x, int32_t y) {
    calls += what + std::to_string(x) + "," + std::to_string(y) + " ";
  }
};

std::string signatureOf(int32_t shape, bool opaque) {
  SignatureBackend device;
  DrawContext context;
  context.attach(&device, 100, 100);
  context.loadTextMetrics();
  GraphSymbol symbol(context, 0x0000FF, 1.0, shape, 5);
  symbol.draw(50, 50, opaque, "A");
  return device.calls;
}

TEST(GraphSymbolShapes, FourteenDistinctShapesRepeatingEveryFourteen) {
  std::set<std::string> seen;
  for (int32_t shape = 0; shape < 14; ++shape) {
    SCOPED_TRACE(shape);
    const std::string calls = signatureOf(shape, false);
    EXPECT_FALSE(calls.empty());
    EXPECT_TRUE(seen.insert(calls).second) << calls;
    EXPECT_EQ(signatureOf(shape + 14, false), calls);
  }
  // Opaque hollow shapes get the background brush; the others do not change.
  EXPECT_NE(signatureOf(0, true), signatureOf(0, false));
  EXPECT_EQ(signatureOf(1, true), signatureOf(1, false));
  // A transparent circle has a bar through it unless opaque.
  EXPECT_NE(signatureOf(2, true).find('E'), std::string::npos);
  EXPECT_EQ(signatureOf(2, true).find('L'), std::string::npos);
}

TEST(GraphSymbolShapes, HalfExtentsWorkedByHand) {
  // Size 5, 1 point: q = 6, 6^0.35 = 1.8722, line term 0.95:
  // 7.6 x 3.8222 / 10 + 0.5 = 3.40 at a pixel a point, 9.21 at three.
  // Size 10: q = 12.25, 12.25^0.35 = 2.4035: 13.85 x 4.3535 / 10 + 0.5 = 6.53.
  EXPECT_EQ(symbolHalfExtent(1, 1, 5), 3);
  EXPECT_EQ(symbolHalfExtent(3, 1, 5), 9);
  EXPECT_EQ(symbolHalfExtent(1, 1, 10), 6);
  // Tiny devices still get a pixel.
  EXPECT_EQ(symbolHalfExtent(0.01, 0.25, 0), 1);
}

}  // namespace
}  // namespace tamrix
