/*
 * Supplies what the layer computations need around their numbers: the flag word, the style record,
 * an axis angle and shifted views of the data. It also holds the two Graph entry points, which
 * differ only in the default list they create and share buildLayersFromList for the rest. There
 * the line and fill counters start at zero and are passed by reference, so that one numbering runs
 * through the whole list.
 */
#include "graph/statlayers/layer_helpers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/layer_lists.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

// Starts from the caller's bits, lets the legend mode d strip some and force others, then adds
// bits for the list, the column count and the axis. For f = 0x2, member 0, n = 1, axis -1, mode 0
// and no label flags, the list test adds 0x2000 and turns the short text into a legend, giving
// 0x2003; f = 0xC002 passes through unchanged.
uint32_t deriveLayerFlags(uint32_t f, int32_t member, int32_t n, int32_t axisArgument, int32_t d,
                          int32_t pairLabels, int32_t yLabel) {
  if (threadErrorPending()) return 0;
  // This bit lets the caller's request stand: the mode then neither strips nor forces anything.
  const bool override = (f & 0x1000000u) != 0;
  uint32_t r = f;
  if (!override) {
    switch (d) {
      case 1: r &= ~0x1u; break;
      case 2: r &= ~(0x2u | 0x8u); break;
      case 3: r &= ~(0x2u | 0x40u | 0x80u | 0x100u); break;
      case 4: r &= ~(0x1u | 0x8u); break;
      default: break;
    }
  }
  bool legend = (r & 0x1u) != 0;
  bool shortText = (r & 0x2u) != 0;
  // Tested on r, after the mode has stripped its bits, so a request for details can already be
  // gone here.
  bool detail = (r & 0x9u) == 0x9u && member == 0;
  if (!override) {
    if (d == 2 || d == 3) legend = true;
    if (d == 4) shortText = true;
    if (d == 3 && member == 0) detail = true;
  }
  const bool p = (r & 0x100u) != 0;
  bool s = (r & 0x40u) != 0;
  // Not alone in its list.
  if ((f & 0xC000u) != 0xC000u) {
    r |= 0x2000u;
    if (shortText) {
      legend = true;
      s = false;
    }
  }
  if (n > 1) {
    r |= 0x4u;
    if (pairLabels != 0) r |= 0x1000u;
    if (yLabel != 0) r |= 0x2004u;
    if (shortText && (pairLabels != 0 || yLabel != 0) && (f & 0x4000000u) == 0) {
      legend = true;
      s = false;
    } else if (!legend && !detail) {
      // With several columns and neither legend nor details, the label alone still tells the
      // layers apart.
      r |= 0x10u;
    }
  }
  if (axisArgument != -1) r |= 0x800000u;
  if (legend && (override || d != 1)) {
    r |= 0x1u;
    if (detail) {
      r |= 0x8u;
      // Details withdraw the 0x40 request, so it no longer adds the hand-off and shared band bits
      // below.
      s = false;
    }
  }
  if (s || (f & 0x4020u) == 0x4020u) r |= 0x100000u;
  if (p || s) r |= 0x400000u;
  return r;
}

void LayerStyle::fromLineStyle(const GrLineStyle& style) {
  lineColour = style.lineColour;
  fillColour = style.fillColour;
  pattern = style.linePattern;
  symbol = style.symbol;
  flag = style.symbolSize;
  width = style.lineWidth;
  fillGray = style.fillGray;
  fillHatch = style.fillHatch;
}

void LayerStyle::lineToStyle(GrLineStyle& style) const {
  style.lineColour = lineColour;
  style.linePattern = pattern;
  style.symbol = symbol;
  style.symbolSize = flag;
  style.lineWidth = width;
}

void LayerStyle::fillToStyle(GrLineStyle& style) const {
  style.fillColour = fillColour;
  style.fillGray = fillGray;
  style.fillHatch = fillHatch;
}

void LayerStyle::copyLinePart(const LayerStyle& o) {
  lineColour = o.lineColour;
  pattern = o.pattern;
  symbol = o.symbol;
  flag = o.flag;
  width = o.width;
}

void LayerStyle::copyFillPart(const LayerStyle& o) {
  fillColour = o.fillColour;
  fillGray = o.fillGray;
  fillHatch = o.fillHatch;
}

// Takes the larger root of the characteristic equation and builds its eigenvector from whichever
// matrix row is not degenerate. For a = c = 1 and b = 0.5 the eigenvalue is 1.5, the vector (0.5,
// 0.5) and the result minus pi/4.
double principalAxisAngle(double a, double b, double c) {
  const double root = std::sqrt(4 * b * b + (c - a) * (c - a));
  const double lambda = ((a + c) + root) / 2;
  // The negated comparison also rejects a NaN, which compares false with everything.
  if (isNA(lambda) || !(lambda > 0)) return NA;
  double x = 0;
  double y = 0;
  if (lambda != c) {
    x = lambda - c;
    // When both diagonal entries equal the eigenvalue, every direction is an eigenvector and the x
    // axis is chosen.
    y = b;
  } else if (lambda == a) {
    x = 1;
    y = 0;
  } else {
    x = b;
    y = lambda - a;
  }
  const double norm = std::hypot(x, y);
  if (!(norm > 0)) return NA;
  return -std::atan2(y / norm, x / norm);
}

ColumnList pairView(const ColumnList& source, int32_t i, int32_t j, int32_t k) {
  const int32_t rows = std::max(0, source.row - k);
  ColumnList view(rows, 2);
  // The pointer array may be missing, so it is checked before the two writes. The indices i and j
  // are not checked and must be valid columns of the source.
  if (view.columns == nullptr || view.count < 2) return view;
  view.columns[0] = source.columns[i] + k;
  view.columns[1] = source.columns[j] + k;
  return view;
}

ColumnList offsetView(const DblVector& v, int32_t k) {
  // The clamp keeps the tail inside the vector: with length 10, stride 2 and k = 3 it starts 6
  // elements on and has length 7, and k beyond the end gives length 0.
  const int32_t start = std::clamp(k, 0, v.length);
  const DblVector tail =
      DblVector::overData(v.data + static_cast<ptrdiff_t>(start) * v.stride, v.length - start, v.stride);
  ColumnList view;
  view.initFromVector(tail);
  return view;
}

namespace {

// The made list is owned by this call and destroyed on return, while a list passed by the caller
// is only borrowed. Errors are cleared at the end, so the caller learns of a failure only from the
// returned pointer.
GraphLayer* buildLayersFromList(Graph& graph, object* source, vsample* sample, StatGraphLayerList* layers,
                                int32_t a, std::unique_ptr<StatGraphLayerList> made) {
  StatGraphLayerList* list = layers != nullptr ? layers : made.get();
  int32_t lineCounter = 0;
  int32_t fillCounter = 0;
  const int32_t legendRequest = graph.parentGraph() != nullptr ? 2 : 3;
  GraphLayer* last =
      list->addToGraph(graph, lineCounter, fillCounter, source, sample, a, -1, legendRequest, 1, nullptr, 0);
  threadErrorClear();
  return last;
}

}  // namespace

GraphLayer* Graph::buildDistributionLayers(object* source, vsample* sample, StatGraphLayerList* layers,
                                           int32_t a) {
  return buildLayersFromList(*this, source, sample, layers, a,
                             layers != nullptr ? nullptr : std::make_unique<DistribLayerList>());
}

GraphLayer* Graph::buildQuantileLayers(object* source, vsample* sample, StatGraphLayerList* layers,
                                       int32_t a) {
  return buildLayersFromList(*this, source, sample, layers, a,
                             layers != nullptr ? nullptr : std::make_unique<QuantileLayerList>());
}

}  // namespace tamrix
