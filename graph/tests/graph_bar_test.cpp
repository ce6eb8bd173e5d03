#include "graph/objects/graph_bar.h"

#include <gtest/gtest.h>

#include "graph/device/canvas_backend.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"

namespace tamrix {
namespace {

TEST(GraphBarFill, GreyIndexesAndHatchCodes) {
  struct Case {
    int32_t grey;
    int32_t hatch;
    uint32_t colour;
    bool hatched;
  } cases[] = {
      {0, 0, 0xFFFFFF, false},  {15, 7, 0x0F0F0F, false}, {-8, 8, 0xBFBFBF, true},
      {-40, 3, 0x000000, true}, {20, 0, 0x000000, false},
  };
  DrawContext context;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grey * 100 + c.hatch);
    const GraphBar bar = GraphBar::fromValues(context, 0x123456, c.grey, c.hatch, false);
    EXPECT_EQ(bar.fillColour(), c.colour);
    EXPECT_EQ(bar.isHatched(), c.hatched);
  }
  EXPECT_EQ(GraphBar::fromValues(context, 0x123456, 3, 0, true).fillColour(), 0x123456u);
}

TEST(GraphBarFill, HatchIsDrawnOverTheSolidFill) {
  draw::ImageSurface surface(32, 32);
  draw::Canvas canvas(surface);
  CanvasBackend backend(canvas, 96);
  DrawContext context;
  context.attach(&backend, 32, 32);
  context.setKind(DrawContextKind::BitmapPng);
  // Code 8 is code 1, the diagonal cross, over white (grey index 0).
  GraphBar bar = GraphBar::fromValues(context, 0, 0, 8, false);
  bar.fillRect(8, 8, 24, 24);
  EXPECT_EQ(surface.pixel(8, 8), 0xFF101010u);   // on both diagonals' tile start
  EXPECT_EQ(surface.pixel(15, 8), 0xFF101010u);  // on the other diagonal
  EXPECT_EQ(surface.pixel(10, 8), 0xFFFFFFFFu);  // between them
  EXPECT_EQ(surface.pixel(4, 4), 0u);            // outside the bar
  EXPECT_EQ(surface.pixel(24, 24), 0u);          // right and bottom excluded
}

}  // namespace
}  // namespace tamrix
