#pragma once
// The fill drawer of bars, areas, shades and fill samples: a solid fill in
// the series colour (or its grey shade) with an optional hatch over it.

#include <cstdint>
#include <span>

#include "graph/device/draw_context.h"

namespace tamrix {

class Graph;
struct GrLineStyle;

class GraphBar {
 public:
  // The fill of a colour, or in black-and-white drawing of the grey index
  // (0 white, each step 16 darker; negative indexes 8 lighter from white
  // downwards); hatch codes repeat every 7, 0 meaning none.
  static GraphBar fromValues(DrawContext& context, uint32_t colour, int32_t greyIndex, int32_t hatchCode,
                             bool colourMode);
  // The fill of a graph's element style (light grey without one), in
  // colour or grey as the graph draws.
  static GraphBar fromStyle(Graph& graph, const GrLineStyle* style);

  void setSwapAxes(bool swap) { swapAxes_ = swap; }
  void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void fillPolygon(std::span<const DevicePoint> points);
  // A pie slice, first with the fill and then with the hatch over it.
  void fillPie(int32_t cx, int32_t cy, int32_t r, double from, double to);

  uint32_t fillColour() const { return colour_; }
  bool isHatched() const { return hatched_; }
  // The device hatch style of the hatch brush (meaningful when hatched).
  int32_t hatchStyle() const { return hatch_.hatchStyle(); }

 private:
  explicit GraphBar(DrawContext& context) : context_(&context) {}
  template <typename Draw>
  void fill(Draw draw);

  DrawContext* context_;
  GraphBrush solid_;
  GraphBrush hatch_;
  uint32_t colour_ = 0;
  bool hatched_ = false;
  bool swapAxes_ = false;
};

// The grey level of a grey index: 255 - 16 g from g = 0 up, 255 + 8 g
// below, never under 0.
int32_t greyLevelOfIndex(int32_t greyIndex);

}  // namespace tamrix
