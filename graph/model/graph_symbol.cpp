/*
 * Turns a shape code, a point size and a line width into pixel half extents, then draws the marker
 * around a device point. setShape computes the extents and draw merely uses them, so after the
 * graph's scale or the device's resolution changes, setShape has to run again before the symbol
 * follows. The context is held by reference and the graph by pointer, and neither is owned, so
 * both must outlive the symbol. Labels for shapes 12 and 13 go through placeLabel whether draw or
 * drawLabel is called, which keeps their positions the same.
 */
#include "graph/model/graph_symbol.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "platform/draw/colour.h"

namespace tamrix {

namespace {

constexpr int32_t kShapeCount = 14;
constexpr uint32_t kColourBits = 0xFFFFFF;

bool isHollow(int32_t shape) { return shape == 0 || shape == 7 || shape == 9 || shape == 11; }

}  // namespace

// Above size 5 the symbol grows a quarter faster, so size 9 gives q = 11. Size 5 with a 1 point
// line at 2 pixels per point gives q = 6, k2 about 1.87 and l = 0.95, hence about 6.3, cut to 6.
// The result is at least 1, even at scale zero.
int32_t symbolHalfExtent(double pixelsPerPoint, double lineWidthPoints, double size) {
  const double e = std::max(size - 5, 0.0);
  const double q = size + 1 + 0.25 * e;
  const double k2 = std::pow(q, 0.35);
  const double l = std::max(lineWidthPoints / k2, 0.95);
  // Small devices (under a pixel a point) shrink symbols less than lines.
  const double s = pixelsPerPoint > 0 && pixelsPerPoint < 1 ? std::sqrt(pixelsPerPoint) : pixelsPerPoint;
  return static_cast<int32_t>(std::max(s * (q + 1.6) * (k2 + l + 1) / 10 + 0.5, 1.0));
}

double symbolScaleOf(const Graph* graph) {
  if (graph == nullptr) return 1;
  // The frame height comes from the style owner when there is one, but the divisor below depends
  // on whether the graph itself sits in another graph.
  const Graph* owner = graph->styleOwner() != nullptr ? graph->styleOwner() : graph;
  const GrAttributes* a = owner->attributes();
  if (a == nullptr) return 1;
  // A negative height is raised to zero so that the square root stays defined. A frameHeight of
  // 300 is 3 inches and gives a factor of about 1; for a member graph 400 does.
  const double inches = std::max(a->frameHeight / 100.0, 0.0);
  const double k = graph->parentGraph() != nullptr ? 2 : 1.73;
  return std::max(std::sqrt(inches) / k, 0.5);
}

GraphSymbol::GraphSymbol(DrawContext& context, uint32_t colour, double lineWidthPoints, int32_t shape,
                         int32_t size)
    : GraphSymbol(context, nullptr, colour, lineWidthPoints, shape, size) {}

GraphSymbol::GraphSymbol(DrawContext& context, const Graph* graph, uint32_t colour, double lineWidthPoints,
                         int32_t shape, int32_t size)
    : context_(context), graph_(graph), colour_(colour), lineWidthPoints_(lineWidthPoints) {
  if (graph != nullptr && graph->attributes() != nullptr) {
    background_ = graph->attributes()->backgroundColour & kColourBits;
    if (!graph->drawsInColour()) background_ = draw::colourToGrey(background_);
  }
  // Runs last because it reads the context, graph and line width set above.
  setShape(shape, size);
}

void GraphSymbol::setShape(int32_t shape, int32_t size) {
  // The remainder of a negative number is negative in C++, hence the second step: -1 becomes 13,
  // 14 becomes 0 and 16 becomes 2.
  shape_ = ((shape % kShapeCount) + kShapeCount) % kShapeCount;
  size_ = size;
  double perPointX = context_.pixelsPerInchX() / 72.0;
  double perPointY = context_.pixelsPerInchY() / 72.0;
  // A graph whose units are not yet positive has no usable scale, so the device's resolution
  // stands.
  if (graph_ != nullptr && graph_->unitsX > 0 && graph_->unitsY > 0) {
    perPointX = graph_->pixelsPerPointX();
    perPointY = graph_->pixelsPerPointY();
  }
  const double scaled = symbolScaleOf(graph_) * size;
  halfWidth_ = symbolHalfExtent(perPointX, lineWidthPoints_, scaled);
  halfHeight_ = symbolHalfExtent(perPointY, lineWidthPoints_, scaled);
}

void GraphSymbol::draw(int32_t x, int32_t y, bool opaque, std::string_view label) {
  if (!context_.drawingEnabled() || !context_.hasDevice()) return;
  if (swapAxes_) std::swap(x, y);
  const int32_t l = x - halfWidth_;
  const int32_t t = y - halfHeight_;
  // The extra pixel makes the span odd and centres it on the point: x 10 with half width 3 gives 7
  // and 14, seven columns from 7 to 13.
  const int32_t r = x + halfWidth_ + 1;
  const int32_t b = y + halfHeight_ + 1;
  const int32_t shape = shape_;
  // Diagonal and upright crosses draw with the pen the caller selected.
  if (shape != 4 && shape != 5 && shape != 12) GraphPen(kPenSolid, penWidth_, colour_, &context_, false);
  // Declared outside the branches so that a brush selected in one of them still exists while the
  // shape is drawn.
  GraphBrush brush;
  if (isHollow(shape) && opaque) {
    brush.createSolid(background_, &context_);
    brush.select(context_);
  } else if (isHollow(shape) || shape == 2) {
    context_.selectHollowBrush();
  } else {
    brush.createSolid(colour_, &context_);
    brush.select(context_);
  }
  auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    context_.moveTo(x1, y1);
    context_.lineTo(x2, y2);
  };
  switch (shape) {
    case 0:
    case 1: context_.ellipse(l, t, r, b); break;
    case 2:
      context_.ellipse(l, t, r, b);
      // The upright bar through the circle is left out when the symbol is opaque.
      if (!opaque) line(x, t, x, b);
      break;
    case 3: {
      // The upright arms reach past the diagonals: a half width of 6 gives arms of 7 pixels.
      const auto w = static_cast<int32_t>(halfWidth_ * 1.3);
      const auto h = static_cast<int32_t>(halfHeight_ * 1.3);
      line(l, t, r, b);
      line(l, b - 1, r, t - 1);
      line(x - w, y, x + w + 1, y);
      line(x, y - h, x, y + h + 1);
      break;
    }
    case 4:
      line(l, t, r, b);
      line(l, b - 1, r, t - 1);
      break;
    case 5:
      line(l, y, r, y);
      line(x, t, x, b);
      break;
    case 6:
    case 7: context_.rectangle(l, t, r, b); break;
    case 8:
    case 9: {
      // The apex lies further from the point than the half height: with a half height of 6 it is 8
      // pixels above, and the base 7 below.
      const DevicePoint up[] = {{x, y - static_cast<int32_t>(1.4 * halfHeight_)}, {r, b}, {l, b}};
      context_.polygon(up);
      break;
    }
    case 10:
    case 11: {
      const DevicePoint down[] = {{l, t}, {r, t}, {x, y + static_cast<int32_t>(1.4 * halfHeight_)}};
      context_.polygon(down);
      break;
    }
    case 12: placeLabel(x, y, label); break;
    case 13:
      placeLabel(x, y, label);
      context_.ellipse(l, t, r, b);
      break;
    default: break;
  }
}

void GraphSymbol::drawLabel(int32_t x, int32_t y, std::string_view label) {
  if (!context_.drawingEnabled() || !context_.hasDevice()) return;
  // Swaps as draw does, because placeLabel expects final device coordinates.
  if (swapAxes_) std::swap(x, y);
  placeLabel(x, y, label);
}

void GraphSymbol::placeLabel(int32_t x, int32_t y, std::string_view label) {
  const int32_t height = context_.textMetrics().lineHeight;
  if (shape_ == 12) {
    // Centred half a text height above the point.
    context_.drawTextAligned(label, x, y - height / 2, 2, 0, 1.0);
  } else if (shape_ == 13) {
    // To the right of the dot, 0.45 of a text height above the point.
    const auto tx = static_cast<int32_t>(x + 0.2 * halfWidth_ * (size_ - 2) + 0.4 * height);
    context_.drawTextAligned(label, tx, y - static_cast<int32_t>(0.45 * height), 0, 0, 1.0);
  }
}

}  // namespace tamrix
