#pragma once
// The value axes as graph objects: the geometry of turned axis labels (the
// gap to the axis, a label's extent and rectangle and where its text is
// anchored), the label texts of tick values, the ticks of an axis, and the
// data scale object that lays out and draws one value axis (ticks, labels,
// grid lines and its zero line) from the graph's first child slots.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graph/model/graph_object.h"

namespace tamrix {

class Graph;
struct GrAxisRecord;

namespace axislabel {

// The angle in degrees of the axis record's label angle code in use:
// 105 - 15 c, code 0 horizontal.
int32_t angleDegrees(const GrAxisRecord& record);
int32_t angleOfCode(int32_t code);
// Realises an axis object's label font, turned by the angle (negated on
// the left and top axes), selects it and loads its metrics.
void selectLabelFont(GraphObject& object, int32_t angle, int32_t axis);
// The gap between an axis and its labels in device units: 3 points for
// horizontal and upright labels, else 1.5, halved on the top axis.
double labelGap(const Graph& graph, int32_t angle, int32_t axis);

// The measures of one label in device units. `along` and `across` are the
// sides of its turned rectangle along and across the axis, `spacing` the
// length that keeps neighbours apart and `anchor` where the tick point lies
// along the label.
struct Measure {
  double width = 0;
  double height = 0;
  double along = 0;
  double across = 0;
  double spacing = 0;
  double anchor = 0;
};
// The font metrics the measures come from (those of the selected font).
struct FontFacts {
  int32_t lineHeight = 0;
  int32_t digitWidth = 0;
  int32_t internalLeading = 0;
  int32_t externalLeading = 0;
  int32_t descent = 0;
};
// A label `textWidth` device units wide (before the scale factor); with
// `allowance` the spacing allowance is added.
Measure measure(const FontFacts& font, double textWidth, double scale, int32_t angle, int32_t axis,
                bool allowance);

// The frame edges the labels stand off (device units).
struct Edges {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
// The rectangle of a label at tick coordinate a, reaching out from the
// frame edge of the axis's side by its across size plus `distance` (the
// gap and the extra offset when asked).
GrRect box(const Measure& m, const Edges& frame, double a, int32_t angle, int32_t axis, double distance);
// The point the label's text starts at, corrected for the font's internal
// leading.
struct Point {
  int32_t x = 0;
  int32_t y = 0;
};
Point labelReferencePoint(const Measure& m, const FontFacts& font, const Edges& frame, double a, int32_t angle,
                     int32_t axis, double distance);

// Which labels of a row of ticks are drawn: the first always, each other
// one when the distance run since the last drawn label, less half that
// label's spacing extent, exceeds half its own.
std::vector<bool> spacedLabels(const std::vector<double>& at, const std::vector<double>& halfExtents);

// The same on a graph's drawing context with its selected font: measured,
// placed and drawn (turned, the angle negated on the left and top axes).
FontFacts fontFacts(const Graph& graph);
Measure labelExtent(Graph& graph, std::string_view text, double scale, int32_t angle, int32_t axis, bool allowance);
GrRect labelBox(Graph& graph, std::string_view text, double a, int32_t angle, int32_t axis, bool withGap,
                double extra);
void drawAxisLabel(Graph& graph, std::string_view text, double a, int32_t angle, int32_t axis, bool withGap,
          double extra, double scale);

}  // namespace axislabel

// The label text of a value on an axis: divided by the units divisor, in
// the scale's label format with the axis's separators, a leading zero
// dropped on small scales, with the prefix and suffix characters.
std::string formatAxisLabel(const GrAxisRecord& record, double value);
// The texts of the first and the last tick value (swapped when inverted).
void axisEndLabels(const GrAxisRecord& record, std::string& first, std::string& last);

// One tick of an axis: kind 1 a major tick, 2 a minor one, 3 a medium one.
// Nothing is drawn with tick style 3 (none).
class AxisTickPainter {
 public:
  AxisTickPainter(Graph& graph, int32_t axis, int32_t kind);
  void draw(int32_t coordinate) const;
  // How far the tick reaches beyond the frame edge (device units).
  int32_t outward() const { return outward_; }
  int32_t start() const { return start_; }
  int32_t length() const { return length_; }

 private:
  Graph& graph_;
  int32_t axis_ = 0;
  int32_t style_ = 0;
  int32_t start_ = 0;
  int32_t length_ = 0;
  int32_t second_ = 0;
  int32_t outward_ = 0;
  bool frameSides_[4] = {false, false, false, false};
  int32_t frameLow_ = 0;
  int32_t frameHigh_ = 0;
};

// The box of a value axis with its end labels, in graph units; the
// labelled form takes the record and the texts at the low and high ends.
GrRect axisBox(Graph& graph, int32_t axis);
GrRect labelledAxisBox(Graph& graph, int32_t axis, const GrAxisRecord& record, const std::string& lowText,
                       const std::string& highText);
// The same with labels at coordinates along the axis (device units from
// the frame's left or top), the depth across from the widest text; no
// labels (or no widest text) keep the box of hidden labels.
struct AxisBoxLabel {
  double at = 0;
  std::string text;
};
GrRect labelledAxisBox(Graph& graph, int32_t axis, const GrAxisRecord& record,
                       const std::vector<AxisBoxLabel>& labels, const std::string& widest);

class DataScaleObject : public GraphObject {
 public:
  DataScaleObject(Graph& graph, int32_t axis);
  // Hides the axis: labels off and no ticks; the object stays.
  void remove() override;
  int32_t kind() const override { return grobkind::kDataScale; }
  void layout() override;
  void draw() override;
  const GrFontRef* font() const override;
  uint32_t objectTextColour() const override;
  GraphObject* cloneInto(Graph* target) const override;
  int32_t axis() const { return axis_; }
  // The zero line in the behind-the-data pass (0) or the in-front pass (1).
  void drawZeroLineInPass(int32_t pass) override;
  // The axis record drawn: the partner's when this axis has no elements
  // and the axes are mirrored.
  GrAxisRecord* drawnRecord() const;

 private:
  Graph& graph_;
  int32_t axis_ = 0;
};

}  // namespace tamrix
