#include "graph/model/graph_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "platform/draw/colour.h"

namespace tamrix {

namespace {

constexpr uint32_t kBlack = 0;

// How the line pattern mode draws a series line: in colour with the
// pattern colourLinePattern gives; in black and white a patterned style is
// solid grey in the solid-lines mode and dashed black otherwise.
struct PatternChoice {
  bool solid;
  uint32_t colour;
  int32_t pattern;
};

PatternChoice choosePattern(const Graph& graph, const GrLineStyle& style) {
  const GrAttributes* a = graph.attributes();
  const bool patternsAlways = a != nullptr && a->axisPosB == 1;
  const bool solidLines = a != nullptr && a->axisPosA == 1;
  const bool dashed = (style.linePattern & 0x7F) != 0;
  if (graph.drawsInColour()) {
    const int32_t pattern = colourLinePattern(a, style);
    return {pattern == 0, style.lineColour, (style.linePattern & GrLineStyle::kHidden) | pattern};
  }
  if (solidLines && !(dashed && patternsAlways)) return {true, draw::colourToGrey(style.lineColour), style.linePattern};
  return {!dashed, kBlack, style.linePattern};
}

}  // namespace

int32_t colourLinePattern(const GrAttributes* a, const GrLineStyle& style) {
  const int32_t pattern = style.linePattern & 0x7F;
  if (a == nullptr || a->axisPosA == 1) return 0;
  if (a->axisPosB == 1) return pattern;
  const int32_t index = a->indexOfStyle(style);
  if (index < 0) return 0;
  if (style.patternChosen != 0) return pattern;
  // A colour given on purpose (two band lines alike) is drawn as given.
  if (style.lineColour != defaultStyleColour(index)) return 0;
  const int32_t earlier = a->earlierStylesOfColour(style);
  return earlier == 0 ? 0 : (earlier - 1) % (kLinePatternCount - 1) + 1;
}

double curveTensionOfLevel(int32_t level) {
  switch (level) {
    case 1: return 0.33;
    case 2: return 0.67;
    case 3: return 1.0;
    default: return 0;
  }
}

GraphLine::GraphLine(DrawContext& context) : context_(context) {}

GraphLine::GraphLine(GraphLine&& other) noexcept : GraphLine(static_cast<const GraphLine&>(other)) {
  // The moved-from line has nothing left to draw.
  other.columnDrawn_ = false;
}

GraphLine::~GraphLine() { finishColumn(); }

GraphLine GraphLine::ofGraph(Graph& graph, uint32_t colour, uint32_t symbolColour, double widthPoints,
                             int32_t pattern, int32_t symbol, int32_t symbolSize, bool solid, uint32_t flags,
                             int32_t antialiasMode) {
  DrawContext& context = *graph.drawContext();
  GraphLine line(context);
  const double device = context.pixelsPerInchY() / 72.0;
  // The graph's own scale, which follows its zoom and the size it is drawn
  // at; the device's before the graph is laid out.
  const double perPoint = graph.unitsY > 0 ? graph.pixelsPerPointY() : device;
  const Graph* top = graph.topGraph();
  line.aspect_ = top != nullptr && top->unitsX > 0 && top->unitsY > 0 ? top->unitsX / top->unitsY : 1;
  line.widthPoints_ = widthPoints;
  line.widthPixels_ = widthPoints * perPoint;
  line.solid_ = solid;
  line.antialiased_ = antialiasMode == 1 || (antialiasMode == 0 && line.widthPixels_ > 1.5);
  const GrAttributes* a = graph.attributes();
  line.tension_ = a != nullptr ? curveTensionOfLevel((a->seriesGroupMode >> 4) & 0x0F) : 0;
  line.symbol_.emplace(context, &graph, symbolColour, widthPoints, symbol & 0x7F, symbolSize);
  line.setup(colour, pattern, symbol, flags, perPoint, device);
  return line;
}

GraphLine GraphLine::fromStyle(Graph& graph, const GrLineStyle& style, uint32_t flags, int32_t antialiasMode) {
  const PatternChoice choice = choosePattern(graph, style);
  // Symbols keep the style's colour, as a grey in black and white, even
  // where the line itself is drawn black.
  const uint32_t symbolColour =
      graph.drawsInColour() ? style.lineColour : draw::colourToGrey(style.lineColour);
  return ofGraph(graph, choice.colour, symbolColour, widthPointsOfCode(style.lineWidth), choice.pattern,
                 style.symbol, style.symbolSize, choice.solid, flags, antialiasMode);
}

GraphLine GraphLine::fromStyleOrPlain(Graph& graph, const GrLineStyle* style, uint32_t flags) {
  if (style == nullptr) return fromValues(graph, 0, 1, 0, GrLineStyle::kHidden, 0, false, flags, 0);
  return fromStyle(graph, *style, flags, 0);
}

GraphLine GraphLine::fromValues(Graph& graph, uint32_t colour, double widthPoints, int32_t pattern, int32_t symbol,
                                int32_t symbolSize, bool greyThin, uint32_t flags, int32_t antialiasMode) {
  if (greyThin && colour == kBlack && widthPoints <= 0.5 && (pattern & 0x7F) == 1) {
    const bool screen = graph.drawContext()->kind() == DrawContextKind::Screen;
    colour = screen ? 0xC0C0C0 : 0x808080;
  }
  return ofGraph(graph, colour, colour, widthPoints, pattern, symbol, symbolSize, (pattern & 0x7F) == 0,
                 flags, antialiasMode);
}

GraphLine GraphLine::forContext(DrawContext& context, uint32_t colour, double widthPoints, int32_t pattern,
                                int32_t symbol, int32_t symbolSize, uint32_t flags, int32_t antialiasMode) {
  GraphLine line(context);
  const double perPoint = context.pixelsPerInchY() / 72.0;
  line.aspect_ = 1;
  line.widthPoints_ = widthPoints;
  line.widthPixels_ = widthPoints * perPoint;
  line.solid_ = (pattern & 0x7F) == 0;
  line.antialiased_ = antialiasMode == 1 || (antialiasMode == 0 && line.widthPixels_ > 1.5);
  line.symbol_.emplace(context, colour, widthPoints, symbol & 0x7F, symbolSize);
  line.setup(colour, pattern, symbol, flags, perPoint, perPoint);
  return line;
}

void GraphLine::setup(uint32_t colour, int32_t pattern, int32_t symbol, uint32_t flags, double pixelsPerPoint,
                      double devicePixelsPerPoint) {
  drawLine_ = (pattern & 0x80) == 0;
  drawSymbols_ = (symbol & 0x80) == 0;
  const double w = widthPixels_;
  const double p = widthPoints_;
  const double c = pixelsPerPoint;
  const double v = devicePixelsPerPoint;
  const double h = antialiased_ ? 1 : 0;

  int32_t m = (pattern & 0x7F) % 11;
  int32_t r = 0;
  if (m > 5) {
    m -= 5;
    r = 1;
  }
  dashMode_ = 0;
  if (m == 3) {
    dashMode_ = 1;
  } else if (m == 4) {
    dashMode_ = 2;
    m = 3;
  }

  const double f = std::floor(w + 0.5);
  double width = f;
  double perPoint = v;
  if (v > c) {
    // Drawn smaller than the device resolves: thin lines keep at least the
    // width that still shows on the device.
    const double x = 1.5 * c < v ? (p - 1) / 2 + 1 : p;
    const double s = std::max((2 * c + v) / 3, v / 2);
    width = std::max(f, x * s);
    perPoint = s;
  }
  penWidth_ = static_cast<int32_t>(std::max(width, 1.0));

  const double t = (c + perPoint + width + 2 * h) / 3;
  const double u = std::min(0.75 * perPoint, t);
  const double flat = (flags & kPenEndCapFlat) != 0 ? 1 : 0;
  const double y = (u + width * flat / 3) * t;
  shortDash_ = static_cast<int32_t>(14 * y);
  longDash_ = static_cast<int32_t>(y * ((4.25 - 0.25 * m) * m * m + 34 * m - 24));
  double capRoom = 1.5;
  if ((flags & kPenEndCapFlat) != 0) {
    capRoom = 4.75;
  } else if ((flags & kPenEndCapSquare) != 0) {
    capRoom = 0;
  }
  const double o = penWidth_;
  const double z = o + (o + 1 + t) * r / 3;
  gap_ = static_cast<int32_t>(z * t * (1 + 0.5 * r) * (5.5 - capRoom + 1.5 * r) + 2 * t + 2 * h);

  pen_.create(kPenSolid | (flags & kPenEndCapMask), penWidth_, colour, &context_, antialiased_);
  resetDashPhase();
  if (symbol_) {
    symbol_->setSwapAxes(swapAxes_);
    symbol_->setPenWidth(penWidth_ / 2 + 1);
  }
}

void GraphLine::setSwapAxes(bool swap) {
  swapAxes_ = swap;
  if (symbol_) symbol_->setSwapAxes(swap);
}

void GraphLine::resetDashPhase() {
  penDown_ = true;
  // The first dash is the long one; the counter goes on from it.
  dashCounter_ = 1;
  remaining_ = longDash_;
  carried_ = false;
  startX_ = curX_;
  startY_ = curY_;
}

void GraphLine::moveTo(int32_t x, int32_t y) {
  finishColumn();
  curX_ = x;
  curY_ = y;
  columnDrawn_ = false;
  startX_ = x;
  startY_ = y;
}

void GraphLine::stroke(double x1, double y1, double x2, double y2) {
  if (swapAxes_) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  if (antialiased_) {
    context_.drawLineSmooth(pen_, x1, y1, x2, y2);
    return;
  }
  pen_.select(context_);
  context_.moveTo(static_cast<int32_t>(std::lround(x1)), static_cast<int32_t>(std::lround(y1)));
  context_.lineTo(static_cast<int32_t>(std::lround(x2)), static_cast<int32_t>(std::lround(y2)));
}

double GraphLine::squaredFrom(double x, double y) const {
  const double dx = x - startX_;
  const double dy = (y - startY_) * aspect_;
  return dx * dx + dy * dy;
}

double GraphLine::measuredFrom(double x, double y) const {
  // Each part plus one, so that a pixel next to the start already counts.
  const double dx = std::abs(x - startX_) + 1;
  const double dy = std::abs(y - startY_) * aspect_ + 1;
  return dx * dx + dy * dy;
}

int32_t GraphLine::nextDashLength() {
  if (dashMode_ == 0) return longDash_;
  // Long, short (mode 1) or long, short, short (mode 2).
  const int32_t cycle = dashMode_ + 1;
  const int32_t position = dashCounter_++ % cycle;
  return position == 0 ? longDash_ : shortDash_;
}

void GraphLine::dashTo(int32_t x, int32_t y) {
  const int32_t dx = x - curX_;
  const int32_t dy = y - curY_;
  const int32_t steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) return;
  // The unit direction of the segment, the vertical part scaled: along it
  // a length l measures (l c + 1)^2 + (l s + 1)^2.
  const double length = std::hypot(static_cast<double>(dx), dy * aspect_);
  const double c = std::abs(dx) / length;
  const double s = std::abs(dy) * aspect_ / length;
  if (carried_) {
    const double l = carriedLength_;
    remaining_ = (l * c + 1) * (l * c + 1) + (l * s + 1) * (l * s + 1);
    carried_ = false;
  }
  // Ties at an exact boundary fall the same way whether or not a vertex
  // lies in between.
  constexpr double kTie = 1e-9;
  for (int32_t i = 1; i <= steps; ++i) {
    const double px = curX_ + static_cast<double>(dx) * i / steps;
    const double py = curY_ + static_cast<double>(dy) * i / steps;
    if (measuredFrom(px, py) <= remaining_ + kTie) continue;
    if (penDown_) {
      stroke(startX_, startY_, px, py);
      remaining_ = gap_;
    } else {
      remaining_ = nextDashLength();
    }
    penDown_ = !penDown_;
    startX_ = px;
    startY_ = py;
  }
  // The open dash or gap runs on to the vertex. What is left of it goes on
  // as a length: the length along this segment at which the measure
  // reaches the remaining, less the true distance covered. The next
  // segment measures from the vertex again, so the rhythm neither gains
  // nor loses at a vertex, however many there are.
  if (penDown_ && (startX_ != x || startY_ != y)) stroke(startX_, startY_, x, y);
  const double reach = -(c + s) + std::sqrt(std::max((c + s) * (c + s) + remaining_ - 2, 0.0));
  carriedLength_ = std::max(reach - std::sqrt(squaredFrom(x, y)), 0.0);
  carried_ = true;
  startX_ = x;
  startY_ = y;
}

void GraphLine::finishColumn() {
  if (!columnDrawn_ || (reachedLow_ >= columnLow_ && reachedHigh_ <= columnHigh_)) return;
  // A vertical stroke covers what the segments within the column would.
  // Reached on one side only, it goes from the drawn end outwards, as the
  // path went (a frame's edge keeps its direction).
  if (drawLine_ && context_.drawingEnabled()) {
    if (reachedHigh_ <= columnHigh_)
      stroke(curX_, columnLow_, curX_, reachedLow_);
    else if (reachedLow_ >= columnLow_)
      stroke(curX_, columnHigh_, curX_, reachedHigh_);
    else
      stroke(curX_, reachedLow_, curX_, reachedHigh_);
  }
  columnLow_ = reachedLow_;
  columnHigh_ = reachedHigh_;
}

void GraphLine::segmentTo(int32_t x, int32_t y, bool thin) {
  if (drawLine_ && context_.drawingEnabled()) {
    if (!solid_) {
      dashTo(x, y);
    } else if (!thin || context_.kind() == DrawContextKind::Screen) {
      finishColumn();
      stroke(curX_, curY_, x, y);
      columnDrawn_ = false;
    } else if (columnDrawn_ && x == curX_) {
      reachedLow_ = std::min(reachedLow_, y);
      reachedHigh_ = std::max(reachedHigh_, y);
    } else {
      finishColumn();
      stroke(curX_, curY_, x, y);
      columnDrawn_ = true;
      columnLow_ = x == curX_ ? std::min(curY_, y) : y;
      columnHigh_ = x == curX_ ? std::max(curY_, y) : y;
      reachedLow_ = columnLow_;
      reachedHigh_ = columnHigh_;
    }
  }
  curX_ = x;
  curY_ = y;
}

void GraphLine::lineTo(int32_t x, int32_t y, std::string_view label) {
  segmentTo(x, y);
  if (drawSymbols_) drawSymbolAt(x, y, label);
}

void GraphLine::curveTo(int32_t x2, int32_t y2, DevicePoint previous, DevicePoint next, bool stepByX,
                        std::string_view label) {
  const double x1 = curX_;
  const double y1 = curY_;
  // A missing neighbour stands half a segment beyond its end.
  double x0 = previous.x;
  double y0 = previous.y;
  if (previous.x < 1 || previous.y < 1) {
    x0 = x1 - (x2 - x1) / 2;
    y0 = y1 - (y2 - y1) / 2;
  }
  double x3 = next.x;
  double y3 = next.y;
  if (next.x < 1 || next.y < 1) {
    x3 = x2 + (x2 - x1) / 2;
    y3 = y2 + (y2 - y1) / 2;
  }
  // The cardinal basis: the point at u is ((a u + b) u + c) u + d.
  const double s = tension_ / 2;
  const auto cubic = [s](double p0, double p1, double p2, double p3) {
    return std::array<double, 4>{-s * p0 + (2 - s) * p1 + (s - 2) * p2 + s * p3,
                                 2 * s * p0 + (s - 3) * p1 + (3 - 2 * s) * p2 - s * p3, -s * p0 + s * p2, p1};
  };
  const std::array<double, 4> cx = cubic(x0, x1, x2, x3);
  const std::array<double, 4> cy = cubic(y0, y1, y2, y3);
  const auto at = [](const std::array<double, 4>& c, double u) { return ((c[0] * u + c[1]) * u + c[2]) * u + c[3]; };
  const auto slope = [](const std::array<double, 4>& c, double u) { return (3 * c[0] * u + 2 * c[1]) * u + c[2]; };

  constexpr double kEnd = 0.99;
  // Each step moves u at least this far, so that a flat stretch of the
  // stepping axis cannot hold the walk in place.
  constexpr double kLeast = 1e-4;
  double u = cx[2] != 0 ? std::max(std::abs(1 / cx[2]), 0.001) : kEnd;
  bool byY = false;
  while (u < kEnd) {
    const double px = at(cx, u);
    const double py = at(cy, u);
    const auto rx = static_cast<int32_t>(std::lround(px));
    const auto ry = static_cast<int32_t>(std::lround(py));
    if (rx != curX_ || ry != curY_) segmentTo(rx, ry, false);
    const double dx = slope(cx, u);
    const double dy = slope(cy, u);
    if (!stepByX) {
      if (!byY && std::abs(dy) > 3 * std::abs(dx)) byY = true;
      if (byY && std::abs(dy) < 0.33 * std::abs(dx)) byY = false;
    }
    // A Newton step to the next whole pixel along the stepping axis.
    const double v = byY ? py : px;
    const double dv = byY ? dy : dx;
    double step = kLeast;
    if (dv != 0) {
      const double target = dv > 0 ? std::floor(v) + 1 : std::ceil(v) - 1;
      step = std::max((target - v) / dv, kLeast);
    }
    u += step;
  }
  lineTo(x2, y2, label);
}

void GraphLine::drawSymbolAt(int32_t x, int32_t y, std::string_view label) {
  if (!symbol_) return;
  // A symbol over a line hides the line under it.
  symbol_->draw(x, y, drawLine_, label);
}

}  // namespace tamrix
