/*
 * Draws the layers that take both coordinates from data: curves against an x element, curves from
 * pairs of elements, and bars over intervals. drawXY and drawXYPairs feed one PointWalk per curve,
 * with the observations in order, because the walk remembers the pen's last place between calls.
 * drawXYBars instead remembers where the previous interval ended, to join bars that meet. A
 * missing coordinate resets that memory in both cases, and a true answer from pumpDuringDraw
 * abandons the whole drawing.
 */
#include <algorithm>
#include <cmath>

#include "graph/model/gr_attributes.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/graph_line.h"
#include "graph/objects/graph_bar.h"
#include "runtime/missing_value.h"

namespace tamrix {

namespace {

constexpr uint32_t kStepLines = 0x4000;

// Points on the edges count as inside.
bool inside(const GrRect& r, int32_t x, int32_t y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// One series of points: segments end at a missing point; with step lines
// the pen runs across then up (kind 1) or up then across (kinds 2, 3); a
// point standing alone between missing ones is drawn as a dot.
class PointWalk {
 public:
  // Without a style the walk draws a plain line with no symbols. dot_ takes its colour from line_,
  // so line_ has to stay declared ahead of it: members are initialised in the order of their
  // declaration.
  PointWalk(Graph& graph, const GrLineStyle* style, bool steps, bool loneDots, bool smooth = false)
      : graph_(graph),
        line_(GraphLine::fromStyleOrPlain(graph, style, 0)),
        dot_(GraphLine::fromValues(graph, line_.colour(),
                                   style != nullptr ? widthPointsOfCode(style->lineWidth) : 1,
                                   GrLineStyle::kHidden, 1, 0, false, 0, 0)),
        symbols_(style != nullptr && (style->symbol & GrLineStyle::kHidden) == 0),
        steps_(steps),
        stepKind_(style != nullptr ? style->stepMode & 0x0F : 1),
        loneDots_(loneDots),
        smooth_(smooth) {}

  // False when the drawing is to stop. A smoothed line bends towards the
  // next point (none when it is missing).
  bool point(int32_t obs, int32_t x, int32_t y, bool nextMissing, DevicePoint next = {0, 0}) {
    if (obs > 0 && obs % Graph::kObservationsPerPump == 0 && graph_.pumpDuringDraw()) return false;
    if (isMissingCoordinate(x) || isMissingCoordinate(y)) {
      // The next point present then starts a new segment instead of being joined across the gap.
      previous_ = false;
      return true;
    }
    // This has to be read before before_ is overwritten. In an unbroken run A, B, C the pen stands
    // at B when C arrives: before is A, and before_ becomes B for the point after C.
    const DevicePoint before = previous_ ? before_ : DevicePoint{0, 0};
    before_ = {px_, py_};
    const bool visible = inside(graph_.plotRect, x, y);
    if (previous_) {
      if (steps_) {
        // The corner comes first and the shared lineTo below finishes the step. From (10, 50) to
        // (30, 20), kind 1 turns at (30, 50) and the other kinds at (10, 20).
        line_.moveTo(px_, py_);
        if (stepKind_ == 1) {
          line_.lineTo(x, py_);
        } else {
          line_.lineTo(px_, y);
        }
      }
      if (smooth_) {
        line_.curveTo(x, y, before, nextMissing ? DevicePoint{0, 0} : next, false);
      } else {
        line_.lineTo(x, y);
      }
    } else {
      line_.moveTo(x, y);
      // No line leads to the first point of a segment, so its symbol is drawn here. Without
      // symbols, a point whose next one is missing would leave no mark at all, hence the dot.
      if (symbols_ && visible) {
        line_.drawSymbolAt(x, y, {});
      } else if (loneDots_ && visible && nextMissing) {
        dot_.drawSymbolAt(x, y, {});
      }
    }
    px_ = x;
    py_ = y;
    previous_ = true;
    return true;
  }

 private:
  Graph& graph_;
  GraphLine line_;
  GraphLine dot_;
  bool symbols_;
  bool steps_;
  int32_t stepKind_;
  bool loneDots_;
  bool smooth_;
  bool previous_ = false;
  DevicePoint before_{0, 0};
  int32_t px_ = 0;
  int32_t py_ = 0;
};

}  // namespace

void GraphLayer::drawXY() {
  Graph* g = graph();
  if (g == nullptr || g->drawContext() == nullptr || !g->drawContext()->drawingEnabled()) return;
  const int32_t xe = xElementIndex();
  if (xe < 0) return;
  const bool steps = (typeWordsOfLayer().type & kStepLines) != 0;
  // Interpolated lines bend through their points, over samples short
  // enough for the curves to be worth their cost.
  const GrAttributes* a = g->attributes();
  // The level sits in bits 4 to 7; without attributes it is 0.
  const int32_t level = a != nullptr ? (a->seriesGroupMode >> 4) & 0x0F : 0;
  const bool smooth = curveTensionOfLevel(level) > 0 && !steps && obsCount <= 299;
  for (int32_t j = 0; j < drawnCount; ++j) {
    if (j == xe || element(j) == nullptr) continue;
    // A new walk for each element, so that no line runs from the end of one series to the start of
    // the next.
    PointWalk walk(*g, elementLineStyle(j), steps, true, smooth);
    for (int32_t obs = 0; obs < obsCount; ++obs) {
      // The last observation counts as followed by a missing one, so a lone point at the very end
      // still gets its dot.
      const bool nextMissing = obs + 1 >= obsCount || isMissingCoordinate(pixelAt(xe, obs + 1)) ||
                               isMissingCoordinate(pixelAt(j, obs + 1));
      const DevicePoint next = nextMissing ? DevicePoint{0, 0} : DevicePoint{pixelAt(xe, obs + 1), pixelAt(j, obs + 1)};
      if (!walk.point(obs, pixelAt(xe, obs), pixelAt(j, obs), nextMissing, next)) return;
    }
  }
}

void GraphLayer::drawXYPairs() {
  Graph* g = graph();
  if (g == nullptr || g->drawContext() == nullptr || !g->drawContext()->drawingEnabled()) return;
  const int32_t x = xElementIndex();
  if (x != 0 && x != 1) return;
  // Both members of a pair must exist: with 5 elements and x = 0 the pairs are (0, 1) and (2, 3),
  // and the fifth element is not drawn.
  for (int32_t i = 0; x + 2 * i < drawnCount && (1 - x) + 2 * i < drawnCount; ++i) {
    const int32_t ex = x + 2 * i;
    const int32_t ey = (1 - x) + 2 * i;
    // The pair is styled by its x element. Lone dots are off here, so an isolated point without a
    // symbol leaves no mark.
    PointWalk walk(*g, elementLineStyle(ex), false, false);
    for (int32_t obs = 0; obs < obsCount; ++obs) {
      const bool nextMissing = obs + 1 >= obsCount || isMissingCoordinate(pixelAt(ex, obs + 1)) ||
                               isMissingCoordinate(pixelAt(ey, obs + 1));
      if (!walk.point(obs, pixelAt(ex, obs), pixelAt(ey, obs), nextMissing)) return;
    }
  }
}

// Elements go in threes: the two ends of the interval, then the height; with 7 elements the
// seventh is not drawn. left and right run along the interval axis, top and base along the height
// axis, and this holds for horizontal bars too, which are turned only when drawn.
void GraphLayer::drawXYBars() {
  Graph* g = graph();
  DrawContext& dc = *g->drawContext();
  const GrAttributes* a = g->attributes();
  const GrRect& plot = g->plotRect;
  const bool outline = a != nullptr && (a->displayFlags & 0x800) != 0;
  const int32_t outlineWidth = std::max(1, static_cast<int32_t>(std::ceil(0.25 * dc.pixelsPerInchX() / 72.0)));
  const int32_t triples = drawnCount / 3;
  for (int32_t i = 0; i < triples; ++i) {
    if (g->pumpDuringDraw()) return;
    const int32_t from = 3 * i;
    const int32_t to = from + 1;
    const int32_t height = from + 2;
    const GrAxisRecord* heightAxis = elementAxis(height);
    const GrAxisRecord* intervalAxis = elementAxis(from);
    if (heightAxis == nullptr || !heightAxis->range || intervalAxis == nullptr || !intervalAxis->range) continue;
    const AxisScale& hs = *heightAxis->range;
    const AxisScale& is = *intervalAxis->range;
    // Heights on a horizontal axis make horizontal bars.
    const bool sideways = heightAxis->scaleOption == 2 || heightAxis->scaleOption == 3 ||
                          (elementLineStyle(height) != nullptr &&
                           (elementLineStyle(height)->axisCode == 2 || elementLineStyle(height)->axisCode == 3));
    const int32_t edgeLow = sideways ? plot.left : plot.top;
    const int32_t edgeHigh = sideways ? plot.right : plot.bottom;
    // Bars stand on the plot's left or bottom edge unless the scale is linear and its zero falls
    // inside the plot.
    int32_t base = sideways ? plot.left : plot.bottom;
    if (hs.logarithmic == 0) {
      const int32_t zero = hs.toCoordinate(0);
      if (zero != kNoCoordinate && zero >= edgeLow && zero <= edgeHigh) base = zero;
    }
    // Triple i is filled by the style of its first element, the one its
    // legend key shows.
    const GrLineStyle* st = elementLineStyle(from);
    GraphBar bar = GraphBar::fromStyle(*g, st);
    bar.setSwapAxes(sideways);
    // Without an outline the edge takes the bar's own fill colour, so it does not show as a frame.
    const uint32_t penColour = outline && a != nullptr ? a->frameColour : bar.fillColour();
    // This is 0.3 of a pixel in units of the interval axis: 100 units over 500 pixels give 0.06,
    // so an interval from 20.05 joins one that ended at 20. The max prevents a division by zero
    // when the plot has no extent.
    const double abutting =
        0.3 * std::fabs(is.highEnd - is.lowEnd) / std::max(1, sideways ? plot.bottom - plot.top : plot.right - plot.left);
    const double flat = 0.00001 * std::fabs(hs.highEnd - hs.lowEnd);
    GrSeries* fromSeries = element(from);
    GrSeries* toSeries = element(to);
    GrSeries* heightSeries = element(height);
    double previousTo = NA;
    int32_t previousRight = 0;
    for (int32_t obs = 0; obs < obsCount; ++obs) {
      if (obs > 0 && obs % Graph::kObservationsPerPump == 0 && g->pumpDuringDraw()) return;
      const int32_t pa = pixelAt(from, obs);
      const int32_t pb = pixelAt(to, obs);
      const int32_t top = pixelAt(height, obs);
      if (isMissingCoordinate(pa) || isMissingCoordinate(pb) || isMissingCoordinate(top)) {
        // Forgetting the last end keeps the next bar from being joined to an interval before the
        // gap.
        previousTo = NA;
        continue;
      }
      int32_t left = std::min(pa, pb);
      int32_t right = std::max(pa, pb);
      const double x0 = fromSeries != nullptr ? fromSeries->valueAt(obs) : NA;
      // Intervals that meet share their edge.
      if (!isNA(previousTo) && !isNA(x0) && std::fabs(x0 - previousTo) < abutting) left = previousRight;
      // Stored after the comparison above, which still needs the end of the previous interval.
      previousTo = toSeries != nullptr ? toSeries->valueAt(obs) : NA;
      previousRight = right;
      GraphPen pen(kPenSolid, outline ? outlineWidth : 1, penColour, &dc, false);
      // A bar with no height in pixels becomes a line along the base, so its interval still shows.
      if (top == base) {
        const double h = heightSeries != nullptr ? heightSeries->valueAt(obs) : 0;
        const int32_t at = std::fabs(h) > flat ? top : base;
        dc.moveToSwapped(left, at, sideways);
        dc.lineToSwapped(right + 1, at, sideways);
        continue;
      }
      const int32_t low = std::min(top, base);
      const int32_t high = std::max(top, base);
      // The bar knows about the swap from setSwapAxes and takes its coordinates unturned, while
      // dc.rectangle below needs them exchanged by hand.
      bar.fillRect(left, low, right + 1, high + 1);
      // A hatched bar gets an edge only when outlines are on; a bar without hatching gets one
      // either way.
      if (outline || !bar.isHatched()) {
        GraphPen edge(kPenSolid, outline ? outlineWidth : 1, penColour, &dc, false);
        dc.selectHollowBrush();
        if (sideways) {
          dc.rectangle(low, left, high + 1, right + 1);
        } else {
          dc.rectangle(left, low, right + 1, high + 1);
        }
      }
    }
  }
}

}  // namespace tamrix
