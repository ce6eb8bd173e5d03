#pragma once
// The line drawer: solid or dashed polylines with a marker at each point.
// Dashes are walked pixel by pixel here rather than left to the device, so
// that they look the same on every device and flow on across the vertices
// of a polyline instead of starting afresh at each one.

#include <cstdint>
#include <optional>
#include <string_view>

#include "graph/device/draw_context.h"
#include "graph/model/graph_symbol.h"

namespace tamrix {

class Graph;
class GrAttributes;
struct GrLineStyle;

// The pattern a series line of a colour graph is drawn with (0 solid):
// none in the solid-lines mode (LINESOLID), its style's own where patterns
// are always drawn (LINEPAT). In the automatic mode a line is solid unless
// the user chose its pattern (setelem, the options sheet), which is drawn,
// or its default colour alone cannot tell it apart (an earlier series has
// the same colour, as past the palette): the k-th line of one colour is
// then drawn with dash pattern k (counting round the ten), so that no two
// look alike. A colour given on purpose is drawn solid as given.
int32_t colourLinePattern(const GrAttributes* attributes, const GrLineStyle& style);

class GraphLine {
 public:
  GraphLine(const GraphLine&) = default;
  GraphLine(GraphLine&& other) noexcept;
  GraphLine& operator=(const GraphLine&) = delete;
  // Draws what the last column of a solid path still holds.
  ~GraphLine();

  // A series line of a graph from its style: widths at the graph's pixels
  // per point, the curve tension of the attribute set's interpolation, and
  // the line pattern mode's choice of solid or dashed, coloured or black
  // and white. The graph must have a drawing context.
  static GraphLine fromStyle(Graph& graph, const GrLineStyle& style, uint32_t flags, int32_t antialiasMode);
  // The style's line, or without a style a plain black solid line of one
  // point and no symbol.
  static GraphLine fromStyleOrPlain(Graph& graph, const GrLineStyle* style, uint32_t flags);
  // The same from separate values; the line is solid for pattern 0. With
  // greyThin a thin (at most half a point) black line of pattern 1 is drawn
  // grey, lighter on the screen.
  static GraphLine fromValues(Graph& graph, uint32_t colour, double widthPoints, int32_t pattern, int32_t symbol,
                              int32_t symbolSize, bool greyThin, uint32_t flags, int32_t antialiasMode);
  // A line drawn on a context without a graph: the aspect ratio is 1 and
  // a point is the device's vertical dots per inch / 72 pixels. Pattern
  // and symbol bytes carry "none" in bit 7; flags are the pen-end bits.
  static GraphLine forContext(DrawContext& context, uint32_t colour, double widthPoints, int32_t pattern,
                              int32_t symbol, int32_t symbolSize, uint32_t flags, int32_t antialiasMode);

  void moveTo(int32_t x, int32_t y);
  void lineTo(int32_t x, int32_t y, std::string_view label = {});
  void drawSymbolAt(int32_t x, int32_t y, std::string_view label);
  // A smooth segment from the current point to (x2, y2): a cardinal spline
  // whose ends bend towards the previous and next points (a neighbour with
  // a coordinate below 1 stands for none). It walks a pixel at a time on
  // the axis the curve runs along (x only with stepByX) and ends with
  // lineTo, which draws the end's symbol.
  void curveTo(int32_t x2, int32_t y2, DevicePoint previous, DevicePoint next, bool stepByX,
               std::string_view label = {});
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
  double tension() const { return tension_; }
  void setTension(double tension) { tension_ = tension; }
  uint32_t colour() const { return pen_.colour(); }
  double aspect() const { return aspect_; }
  const GraphSymbol* symbol() const { return symbol_ ? &*symbol_ : nullptr; }

 private:
  explicit GraphLine(DrawContext& context);
  static GraphLine ofGraph(Graph& graph, uint32_t colour, uint32_t symbolColour, double widthPoints,
                           int32_t pattern, int32_t symbol, int32_t symbolSize, bool solid, uint32_t flags,
                           int32_t antialiasMode);
  void setup(uint32_t colour, int32_t pattern, int32_t symbol, uint32_t flags, double pixelsPerPoint,
             double devicePixelsPerPoint);
  void stroke(double x1, double y1, double x2, double y2);
  double squaredFrom(double x, double y) const;
  double measuredFrom(double x, double y) const;
  int32_t nextDashLength();
  void dashTo(int32_t x, int32_t y);
  // The segment to the point; with thin, on a device other than the
  // screen, points within the column of the current one draw only what they
  // add (see columnDrawn_). A curve's walk draws every step.
  void segmentTo(int32_t x, int32_t y, bool thin = true);
  // Draws what the points of the current column reached beyond what is
  // drawn there.
  void finishColumn();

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
  // What is left of the open dash or gap: squared, in the walk's measure
  // from the start point; after a vertex, as a length (`carried_`) until
  // the next segment gives it a direction.
  double remaining_ = 0;
  bool carried_ = false;
  double carriedLength_ = 0;
  int32_t curX_ = 0;
  int32_t curY_ = 0;
  // The extent a solid line has drawn at the current point's x since it
  // came to that x, and the extent its later points there reach: one
  // vertical stroke covers that when the path leaves the column, so that a
  // path of many points to a device pixel (a million observations) writes
  // a stroke or two a column rather than one a point into a file (the
  // screen, which keeps nothing, draws every segment).
  bool columnDrawn_ = false;
  int32_t columnLow_ = 0;
  int32_t columnHigh_ = 0;
  int32_t reachedLow_ = 0;
  int32_t reachedHigh_ = 0;
  double tension_ = 0;
};

// The curve tension of an interpolation level (the high nibble of the
// attribute set's series mode): 1 mild, 2 medium, 3 full; 0 draws straight.
double curveTensionOfLevel(int32_t level);

}  // namespace tamrix
