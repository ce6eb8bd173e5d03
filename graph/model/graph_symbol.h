#pragma once
// The symbol drawer: the fourteen marker shapes of series, legends and
// previews (shape codes repeat every 14), sized from the symbol size and
// line width in points, at the graph's scale when drawn for a graph and at
// the device's resolution otherwise.

#include <cstdint>
#include <string_view>

#include "graph/device/draw_context.h"

namespace tamrix {

class Graph;

class GraphSymbol {
 public:
  // A symbol drawn on the context without a graph (scale 1): colour, line
  // width in points, shape code and size.
  GraphSymbol(DrawContext& context, uint32_t colour, double lineWidthPoints, int32_t shape, int32_t size);
  // A symbol of a graph: sized at the graph's pixels per point and scaled
  // with its frame height; hollow shapes take its background colour.
  GraphSymbol(DrawContext& context, const Graph* graph, uint32_t colour, double lineWidthPoints, int32_t shape,
              int32_t size);

  void setShape(int32_t shape, int32_t size);
  void setSwapAxes(bool swap) { swapAxes_ = swap; }
  // The outline pen's width in pixels (1 unless the line drawer sets it).
  void setPenWidth(int32_t pixels) { penWidth_ = pixels; }
  // Opaque hollow shapes are filled with the background so that they hide
  // the line under them.
  void draw(int32_t x, int32_t y, bool opaque, std::string_view label);
  // Only the label of the label shapes (12 and 13), placed as `draw`
  // places it, without the dot; nothing for other shapes. Reads the
  // context's text metrics, which the caller loads.
  void drawLabel(int32_t x, int32_t y, std::string_view label);

  int32_t shape() const { return shape_; }
  int32_t halfWidth() const { return halfWidth_; }
  int32_t halfHeight() const { return halfHeight_; }
  int32_t penWidth() const { return penWidth_; }
  uint32_t colour() const { return colour_; }
  uint32_t backgroundColour() const { return background_; }

 private:
  void placeLabel(int32_t x, int32_t y, std::string_view label);
  DrawContext& context_;
  const Graph* graph_ = nullptr;
  uint32_t colour_;
  uint32_t background_ = 0xFFFFFF;
  int32_t penWidth_ = 1;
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

// The size factor of a graph's symbols: 1 for a 3-inch frame (sqrt of the
// frame height in inches over 1.73, or over 2 for a member graph), never
// under 0.5; 1 without a graph.
double symbolScaleOf(const Graph* graph);

}  // namespace tamrix
