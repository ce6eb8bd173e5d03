#pragma once
// The symbol drawer: the fourteen marker shapes of series, legends and
// previews (shape codes repeat every 14), sized from the symbol size and
// line width in points at the device's resolution.

#include <cstdint>
#include <string_view>

#include "graph/device/draw_context.h"

namespace tamrix {

class GraphSymbol {
 public:
  // A symbol drawn on the context without a graph (scale 1): colour, line
  // width in points, shape code and size.
  GraphSymbol(DrawContext& context, uint32_t colour, double lineWidthPoints, int32_t shape, int32_t size);

  void setShape(int32_t shape, int32_t size);
  void setSwapAxes(bool swap) { swapAxes_ = swap; }
  // Opaque hollow shapes are filled with the background (white) so that
  // they hide the line under them.
  void draw(int32_t x, int32_t y, bool opaque, std::string_view label);

  int32_t shape() const { return shape_; }
  int32_t halfWidth() const { return halfWidth_; }
  int32_t halfHeight() const { return halfHeight_; }

 private:
  DrawContext& context_;
  uint32_t colour_;
  double lineWidthPoints_;
  int32_t shape_ = 0;
  int32_t size_ = 0;
  int32_t halfWidth_ = 1;
  int32_t halfHeight_ = 1;
  bool swapAxes_ = false;
};

// Half the extent in pixels of a symbol of size z drawn with a line of lw
// points at s pixels per point.
int32_t symbolHalfExtent(double pixelsPerPoint, double lineWidthPoints, double size);

}  // namespace tamrix
