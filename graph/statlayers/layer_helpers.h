#pragma once
// Helpers that the layer computations share: the layer flag word a record
// derives from its list's request and its own legend mode, the style
// hand-off record between consecutive layers, the angle of an ellipse's main
// axis and two column views of a layer's data. The entry points through
// which distribution and quantile-quantile graphs get their layers are the
// graph's (buildDistributionLayers, buildQuantileLayers).

#include <cstdint>

#include "matrix/views/column_list.h"

namespace tamrix {

class DblVector;
class Graph;
class GraphLayer;
class StatGraphLayerList;
class object;
class vsample;
struct GrLineStyle;

// The layer flag word from the caller's flags, whether the graph is a
// member of a multiple graph, the number of columns (or pairs), the axis
// argument, the record's legend mode and the two label flags; 0 while an
// error is pending.
uint32_t deriveLayerFlags(uint32_t callerFlags, int32_t member, int32_t n, int32_t axisArgument,
                          int32_t legendMode, int32_t pairLabels, int32_t yLabel);

// The element style one layer hands to the next. A colour of 0xff000000 and
// a byte of 0x80 mark a field that is not set.
struct LayerStyle {
  static constexpr uint32_t kUnsetColour = 0xff000000u;
  static constexpr uint8_t kUnsetByte = 0x80;

  uint32_t lineColour = kUnsetColour;
  uint32_t fillColour = kUnsetColour;
  uint8_t pattern = kUnsetByte;
  uint8_t symbol = kUnsetByte;
  uint8_t flag = kUnsetByte;
  uint8_t width = kUnsetByte;
  uint8_t fillGray = kUnsetByte;
  uint8_t fillHatch = kUnsetByte;

  void fromLineStyle(const GrLineStyle& style);
  void lineToStyle(GrLineStyle& style) const;
  void fillToStyle(GrLineStyle& style) const;
  void copyLinePart(const LayerStyle& other);
  void copyFillPart(const LayerStyle& other);
};

// Minus the angle, in radians, of the eigenvector of the larger eigenvalue
// of [[a, b], [b, c]]; NA when that eigenvalue is NA or not positive.
double principalAxisAngle(double a, double b, double c);

// Columns i and j of the source, each from observation k on, with a
// pointer array of its own; the data are shared.
ColumnList pairView(const ColumnList& source, int32_t i, int32_t j, int32_t k);
// One column over the vector's data from its observation k on.
ColumnList offsetView(const DblVector& v, int32_t k);

}  // namespace tamrix
