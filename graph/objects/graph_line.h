#pragma once
// The line drawer: solid or dashed polylines with a marker at each point.
// Dashes are walked pixel by pixel here rather than left to the device, so
// that they look the same on every device and flow on across the vertices
// of a polyline instead of starting afresh at each one.

#include <cstdint>
#include <optional>
#include <string_view>

#include "graph/device/draw_context.h"
#include "graph/objects/graph_symbol.h"

namespace tamrix {

class GraphLine {
 public:
  // A line drawn on a context without a graph: the aspect ratio is 1 and
  // a point is the device's vertical dots per inch / 72 pixels. Pattern
  // and symbol bytes carry "none" in bit 7; flags are the pen-end bits.
  static GraphLine forContext(DrawContext& context, uint32_t colour, double widthPoints, int32_t pattern,
                              int32_t symbol, int32_t symbolSize, uint32_t flags, int32_t antialiasMode);

  void moveTo(int32_t x, int32_t y);
  void lineTo(int32_t x, int32_t y, std::string_view label = {});
  void drawSymbolAt(int32_t x, int32_t y, std::string_view label);
  // A new series or sample starts its pattern with a fresh dash.
  void resetDashPhase();
  void setSwapAxes(bool swap);

  bool isSolid() const { return solid_; }
  bool isAntialiased() const { return antialiased_; }
  int32_t penWidth() const { return penWidth_; }
  // Squared pixel lengths of the long dash, the short dash and the gap.
  int32_t longDash() const { return longDash_; }
  int32_t shortDash() const { return shortDash_; }
  int32_t gap() const { return gap_; }
  int32_t dashMode() const { return dashMode_; }

 private:
  explicit GraphLine(DrawContext& context);
  void setup(uint32_t colour, int32_t pattern, int32_t symbol, uint32_t flags, double pixelsPerPoint,
             double devicePixelsPerPoint);
  void stroke(double x1, double y1, double x2, double y2);
  double squaredFrom(double x, double y) const;
  int32_t nextDashLength();
  void dashTo(int32_t x, int32_t y);

  DrawContext& context_;
  GraphPen pen_;
  std::optional<GraphSymbol> symbol_;
  bool drawLine_ = true;
  bool drawSymbols_ = false;
  bool solid_ = true;
  bool antialiased_ = false;
  bool swapAxes_ = false;
  double aspect_ = 1;
  double widthPoints_ = 1;
  double widthPixels_ = 1;
  int32_t penWidth_ = 1;
  int32_t longDash_ = 0;
  int32_t shortDash_ = 0;
  int32_t gap_ = 0;
  int32_t dashMode_ = 0;
  int32_t dashCounter_ = 0;
  bool penDown_ = true;
  double startX_ = 0;
  double startY_ = 0;
  double remaining_ = 0;
  int32_t curX_ = 0;
  int32_t curY_ = 0;
};

}  // namespace tamrix
