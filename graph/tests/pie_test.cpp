#include <gtest/gtest.h>

#include "graph/device/canvas_backend.h"
#include "graph/layers/pie_drawing.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/graph_fixtures.h"
#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

TEST(PieGrid, RowsColumnsRadiusAndGaps) {
  struct Case {
    const char* name;
    int32_t n;
    double w, h;
    PieGrid want;
  } cases[] = {
      // One pie: no gap, as large as the smaller extent allows.
      {"one pie", 1, 400, 300, {1, 1, 150, 0, 0, 50, 0, 0}},
      // sqrt(7 x 150 / 1050) = 1: one row of seven, 50 apart.
      {"seven in a wide plot", 7, 1000, 100, {1, 7, 50, 50, 0, 0, 0, 0}},
      // 2 rows of 3; both gaps become the smaller, 15; the last row of two
      // moves right by half a pie and a gap.
      {"five in a square", 5, 300, 300, {2, 3, 45, 15, 15, 0, 52, 52.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PieGrid g = pieGrid(c.n, 0, 0, c.w, c.h, false);
    EXPECT_EQ(g.rows, c.want.rows);
    EXPECT_EQ(g.columns, c.want.columns);
    EXPECT_EQ(g.radius, c.want.radius);
    EXPECT_DOUBLE_EQ(g.horizontalGap, c.want.horizontalGap);
    EXPECT_DOUBLE_EQ(g.verticalGap, c.want.verticalGap);
    EXPECT_EQ(g.x0, c.want.x0);
    EXPECT_EQ(g.y0, c.want.y0);
    EXPECT_DOUBLE_EQ(g.lastRowShift, c.want.lastRowShift);
  }
  // Labels widen the gaps and leave half a row below.
  const PieGrid labelled = pieGrid(4, 0, 0, 400, 400, true);
  const PieGrid bare = pieGrid(4, 0, 0, 400, 400, false);
  EXPECT_LT(labelled.radius, bare.radius);
}

TEST(PieDrawing, SlicesRunClockwiseFromTheLeftAndSkipNonPositiveValues) {
  draw::ImageSurface surface(400, 200);
  draw::Canvas canvas(surface);
  canvas.fillRect(draw::Box{0, 0, 400, 200}, draw::Rgb{255, 255, 255});
  CanvasBackend backend(canvas, 96);
  Graph graph(grtype::kPie, 0, nullptr, nullptr);
  GraphLayer* layer = testing::addDataLayer(graph, grtype::kPie, {{1, NA}, {3, -1}});
  graph.countLayerElements();
  layer->elementLineStyle(0)->fillColour = 0x0000FF;  // red
  layer->elementLineStyle(1)->fillColour = 0xFF0000;  // blue
  layer->elementLineStyle(0)->fillHatch = 0;
  layer->elementLineStyle(1)->fillHatch = 0;
  graph.attributes()->displayFlags &= static_cast<uint16_t>(~0x400);
  graph.plotRect = GrRect{0, 0, 400, 200};
  graph.drawContext()->attach(&backend, 400, 200);
  layer->drawPies();
  // Two pies side by side: radius 92 (gap factor 0.135), centres near
  // (93, 100) and (307, 100).
  const PieGrid grid = pieGrid(2, 0, 0, 400, 200, false);
  const int32_t r = grid.radius;
  const int32_t cx = grid.x0 + r;
  const int32_t cy = grid.y0 + r;
  EXPECT_EQ(surface.pixel(cx - r / 2, cy - r / 2) & 0xFFFFFF, 0xFF0000u);  // the first quarter: red
  EXPECT_EQ(surface.pixel(cx + r / 2, cy - r / 2) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(surface.pixel(cx - r / 2, cy + r / 2) & 0xFFFFFF, 0x0000FFu);
  const int32_t second = cx + 2 * r + static_cast<int32_t>(grid.horizontalGap);
  EXPECT_EQ(surface.pixel(second, cy) & 0xFFFFFF, 0xFFFFFFu);  // NA and negative: no slices
}

}  // namespace
}  // namespace tamrix
