/*
 * Draws the elements of one plain graph layer. draw() rejects layers that should not appear and
 * picks a drawing routine from the layer's type word. The routines defined here walk the
 * observations with a fractional x that advances by the spacings in the graph's obsAxis, take
 * pixel positions from pixelAt, pass over missing ones and ask the sample's gaps what to do where
 * observations are skipped. On rotated graphs they work in a turned frame and swap back while
 * drawing. Mixed layers draw element 0 in their own way and leave the rest to drawLines. A true
 * result from pumpDuringDraw cuts the drawing short.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/graph_bar.h"
#include "graph/model/graph_line.h"
#include "objects/sample_range.h"
#include "graph/layers/sample_gaps.h"
#include "runtime/missing_value.h"
#include "runtime/thread_number_text.h"

namespace tamrix {

namespace {

// Caps the pens, markers, bars and label colours built per layer. Elements past the cap reuse them
// by j % kMaxSpikePens, so element 400 draws with those of element 0.
constexpr int32_t kMaxSpikePens = 400;

// An element without a style has a line but no symbol, so it still shows as a plain line.
bool hasSymbol(const GrLineStyle* st) { return st != nullptr && (st->symbol & GrLineStyle::kHidden) == 0; }
bool hasLine(const GrLineStyle* st) { return st == nullptr || (st->linePattern & GrLineStyle::kHidden) == 0; }

// The separator of a join: a line over the whole plot with the context's
// default pen, across it on a rotated graph, whose observations run down.
void drawJoinMark(const Graph& g, DrawContext& dc, double position) {
  const GrRect& p = g.plotRect;
  const auto at = static_cast<int32_t>(position);
  dc.selectDefaultPen();
  if (g.isRotated()) {
    dc.moveTo(p.left, at);
    dc.lineTo(p.right, at);
  } else {
    dc.moveTo(at, p.top);
    dc.lineTo(at, p.bottom);
  }
}

// After the group of a place with bar slots (x at its end): pad mode keeps
// the places of the observations left out, join-marking marks the join in
// the middle of the gap before the next group.
void passGap(const Graph& g, DrawContext& dc, const SampleGaps& gaps, int32_t place, int32_t slots, double& x) {
  // Pad mode moves x first, so a mark drawn as well would stand after the padding. With 3 skipped
  // observations, 2 slots of 10 and a group gap of 4, x moves by 3 * (2 * 10 + 4) = 72. The gap
  // before the next group is not yet in x, because callers add it at the top of their loop; hence
  // the mark at x plus half of it.
  const int32_t skipped = gaps.after(place);
  if (skipped == 0) return;
  const ObsAxisLayout& axis = g.obsAxis;
  if (gaps.pad) x += skipped * (slots * axis.slotWidth + axis.groupGap);
  if (gaps.marks) drawJoinMark(g, dc, x + axis.groupGap / 2);
}

// The value axis of a rotated graph runs across: range routines work with
// observations along x and values mirrored onto y (y' = left + right - x,
// so larger values stay "up"), and the pen turns both back as it draws.

struct ValueMirror {
  // Mirroring is its own inverse, so the same operator turns values into the working frame and
  // back. With left 100 and right 500 the sum is 600: 450 becomes 150, and 150 becomes 450 again.
  // On an upright graph values pass through unchanged.
  bool rotated = false;
  int32_t sum = 0;
  explicit ValueMirror(const Graph& g) : rotated(g.isRotated()), sum(g.plotRect.left + g.plotRect.right) {}
  int32_t operator()(int32_t y) const { return rotated ? sum - y : y; }
  int32_t obsOrigin(const Graph& g) const { return rotated ? g.plotRect.top : g.plotRect.left; }
  // The plot as the routines read it, and a point of theirs on the device.
  GrRect plot(const Graph& g) const {
    // Mirroring maps the value range onto itself, so the device's left and right can serve as top
    // and bottom as they are, and top stays the smaller number. Code that clamps between top and
    // bottom relies on that.
    const GrRect& p = g.plotRect;
    return rotated ? GrRect{p.top, p.left, p.bottom, p.right} : p;
  }
  // Undoes both the mirror and the swap of axes: with a sum of 600 the working point (40, 150)
  // lands on the device at (450, 40).
  DevicePoint device(int32_t x, int32_t y) const { return rotated ? DevicePoint{sum - y, x} : DevicePoint{x, y}; }
};

}  // namespace

// Everything the drawing routines take for granted is checked here: a graph, a draw context with
// drawing enabled and at least one observation. They use the graph and context pointers without
// testing them again, so call them through here.
void GraphLayer::draw() {
  if (!isPlainLayer() || obsCount < 1) return;
  const GrTypePair t = typeWordsOfLayer();
  if ((t.subKind & grsubkind::kHiddenLayer) != 0 || (t.subKind & grsubkind::kVariant) != 0) return;
  Graph* g = graph();
  if (g == nullptr || g->drawContext() == nullptr || !g->drawContext()->drawingEnabled()) return;
  // The option bits are masked off so that the variants of a kind compare equal to it. The
  // routines read the full type word again for flags such as stacked and mixed.
  const uint32_t base = t.type & 0xF0F000FF;
  if (base == grtype::kXYPair) return drawXYPairs();
  if (base == grtype::kXYBar) return drawXYBars();
  if (base == grtype::kXYArea) return drawAreas();
  // This has to come after the tests for the special XY kinds: pairs and XY bars also end in the
  // digit 1 and would be drawn as ordinary XY lines.
  if ((base & 0x0F) == 1) return drawXY();
  if ((base & grtype::kBarKind) == grtype::kBarKind && (base & 0xFF) == 0) return drawBars();
  switch (base & 0xFF) {
    case 0x03:
      return drawPies();
    case 0x10:
      // Lines on a numeric observation scale need the observation scale.
      if (((t.type >> 20) & 0xFF) == 0x20) return;
      return drawLines();
    case 0x50:
      return drawLines();
    case 0x40:
      return drawSpikes();
    case 0x60:
      return drawHighLow();
    case 0x80:
      return drawErrorBars();
    case 0x20:
      return drawBars();
    case 0x30:
    case 0x70:
      return drawAreas();
    default:
      return;
  }
}

// Serves line and dot graphs directly and is also the second pass of spikes, areas and bars, which
// call it for the elements they leave undrawn.
void GraphLayer::drawLines() {
  Graph* g = graph();
  DrawContext& dc = *g->drawContext();
  const GrTypePair t = typeWordsOfLayer();
  int32_t first = 0;
  // Element 0 of a mixed layer has been drawn by the calling routine. In a band layer the filled
  // pairs come first, so with two of them the lines start at element 4; this test comes last and
  // overrides the mixed one.
  if ((t.type & grtype::kMixed) != 0) first = 1;
  if ((t.type & 0xF0) == 0x70) first = 2 * fillCount;
  const ObsAxisLayout& axis = g->obsAxis;
  const bool rotated = g->isRotated();
  // Unless NA-joining is on ("CONNECT"), a line ends at a missing value and
  // where the sample skips observations.
  const SampleGaps gaps = sampleGapsOf(*g, sample(), obsCount);
  const bool joining = gaps.joining;
  // Dot plots and the lines of a mixed graph keep the bar slots' places at
  // a join; a line's two segments meet at one place.
  const bool keepsPlaces = (t.type & 0xF0) == 0x50 || first == 1;
  const double origin = rotated ? g->plotRect.top : g->plotRect.left;
  const double end = rotated ? g->plotRect.bottom : g->plotRect.right;
  // Interpolated lines bend through their points once the points lie more
  // than 3 pixels apart.
  const GrAttributes* attributes = g->attributes();
  // The curve level sits in bits 4 to 7 of the mode, so a mode of 0x35 gives level 3. Without
  // attributes it is 0.
  const int32_t level = attributes != nullptr ? (attributes->seriesGroupMode >> 4) & 0x0F : 0;
  const bool smooth = curveTensionOfLevel(level) > 0 && axis.distance > 3;
  // The next point of the segment after the observation at x: none (0, 0)
  // when it is missing or the sample skips there.
  auto nextPoint = [&](int32_t i, int32_t obs, double x) {
    // Looks just one observation ahead. Before a skip the bend therefore gets no following point,
    // even when joining carries the line on across it.
    if (obs + 1 >= obsCount || gaps.after(obs) != 0) return DevicePoint{0, 0};
    const int32_t y = pixelAt(i, obs + 1);
    if (isMissingCoordinate(y)) return DevicePoint{0, 0};
    return DevicePoint{static_cast<int32_t>(x + axis.distance), y};
  };
  for (int32_t i = first; i < drawnCount; ++i) {
    if (g->pumpDuringDraw()) return;
    const GrLineStyle* st = elementLineStyle(i);
    GraphLine line = GraphLine::fromStyleOrPlain(*g, st, 0);
    // Lone points are filled circles in the line's own colour.
    GraphLine dot =
        GraphLine::fromValues(*g, line.colour(), st != nullptr ? widthPointsOfCode(st->lineWidth) : 1,
                              GrLineStyle::kHidden, 1, 0, false, 0, 0);
    line.resetDashPhase();
    // A rotated graph walks its observations down the plot: the drawers
    // swap x and y.
    line.setSwapAxes(rotated);
    dot.setSwapAxes(rotated);
    const bool symbols = hasSymbol(st);
    const bool lineAndMarker = symbols && hasLine(st);
    // previous says that (px, py) is a point the next one can be connected to. held says that this
    // point has left no ink yet: the pen was only moved there, and unless a line follows it must
    // be drawn as a dot.
    bool previous = false;
    bool held = false;
    int32_t px = 0;
    int32_t py = 0;
    // The point before the previous one, for the bend of a smoothed line
    // (0, 0: the segment starts at the previous point).
    DevicePoint before{0, 0};
    // Both flags are cleared, so the next value starts with moveTo rather than a connecting line.
    auto endSegment = [&] {
      // An isolated value stays visible on a line without symbols.
      if (held) dot.drawSymbolAt(px, py, {});
      previous = held = false;
    };
    // x stays fractional and is cut to whole pixels for each point, so rounding does not add up.
    // From 10 with a distance of 2.5 the points fall on 10, 12, 15 and 17.
    double x = origin + axis.firstOffset;
    for (int32_t obs = 0; obs < obsCount; ++obs) {
      if (obs > 0 && obs % Graph::kObservationsPerPump == 0 && g->pumpDuringDraw()) return;
      const int32_t y = pixelAt(i, obs);
      const auto xi = static_cast<int32_t>(x);
      if (isMissingCoordinate(y)) {
        // When joining, a missing value leaves the segment open and the next value is connected
        // straight across it.
        if (!joining) endSegment();
      } else {
        if (previous) {
          if (smooth) {
            line.curveTo(xi, y, before, nextPoint(i, obs, x), false);
          } else {
            line.lineTo(xi, y);
          }
          // The previous point's symbol is drawn after the line that leaves it, so that this
          // stretch does not run over the symbol.
          if (lineAndMarker) line.drawSymbolAt(px, py, {});
          held = false;
          before = {px, py};
        } else {
          line.moveTo(xi, y);
          before = {0, 0};
          // The first point of a segment shows its symbol at once. At the last observation no line
          // can follow, so the point is drawn now instead of being held.
          if (symbols || obs == obsCount - 1) {
            line.drawSymbolAt(xi, y, {});
          } else {
            held = true;
          }
        }
        previous = true;
        px = xi;
        py = y;
      }
      const int32_t skipped = gaps.after(obs);
      if (skipped == 0) {
        x += axis.distance;
        continue;
      }
      if (gaps.marks && !keepsPlaces) {
        // The next segment starts at this place, after a separator, unless
        // the place lies on the plot's first or last observation.
        if (xi > origin + axis.firstOffset && xi < end - axis.firstOffset) {
          // Each element passes the same gaps, so the separator is left to the first one drawn
          // here; otherwise it would be drawn again for every line.
          if (i == first) drawJoinMark(*g, dc, xi);
          endSegment();
        }
        // x is left where it is, so the observation after the skip is drawn at the same place as
        // this one. If the segment was not ended above, the line simply runs on to it.
        continue;
      }
      // The separator is placed before the padding is added, halfway along the ordinary step. From
      // 100 with a distance of 20 and 3 skipped observations, the mark falls on 110 and pad mode
      // then puts the next point at 180.
      x += axis.distance;
      if (gaps.marks && i == first) drawJoinMark(*g, dc, x - axis.distance / 2);
      if (gaps.pad) x += skipped * axis.distance;
      if (!joining) endSegment();
    }
    // Catches a lone value still waiting when the observations run out, which happens when joining
    // lets trailing missing values pass without ending the segment.
    if (held) dot.drawSymbolAt(px, py, {});
  }
}

// Draws one spike per element and observation from a base line to the value, with the symbol at
// its tip. In a mixed layer only element 0 gets spikes; the others are drawn as lines at the end.
void GraphLayer::drawSpikes() {
  Graph* g = graph();
  DrawContext& dc = *g->drawContext();
  const GrTypePair t = typeWordsOfLayer();
  const bool mixed = (t.type & grtype::kMixed) != 0;
  const int32_t elements = mixed ? std::min(drawnCount, 1) : drawnCount;
  // A pen draws the spike, a marker of the same style its symbol.
  std::vector<GraphLine> pens;
  std::vector<GraphLine> markers;
  for (int32_t j = 0; j < std::min(elements, kMaxSpikePens); ++j) {
    const GrLineStyle* st = elementLineStyle(j);
    // Two copies of the style are made, one with the symbol hidden and one with the line hidden,
    // so the element's own style is left unchanged. The loop below asks that original style which
    // of the two to draw.
    GrLineStyle lineOnly;
    GrLineStyle symbolOnly;
    if (st != nullptr) {
      lineOnly.assignFields(*st, false);
      symbolOnly.assignFields(*st, false);
    }
    lineOnly.symbol |= GrLineStyle::kHidden;
    symbolOnly.linePattern |= GrLineStyle::kHidden;
    pens.push_back(GraphLine::fromStyleOrPlain(*g, &lineOnly, kPenEndCapFlat));
    markers.push_back(GraphLine::fromStyleOrPlain(*g, &symbolOnly, kPenEndCapFlat));
  }
  const ObsAxisLayout& axis = g->obsAxis;
  // A rotated graph's spikes run across from the left edge or from zero,
  // their observations down the plot: the plot is read with x and y
  // swapped and the drawers swap them back.
  const bool rotated = g->isRotated();
  const GrRect& device = g->plotRect;
  // Unlike ValueMirror, this frame swaps the axes without mirroring the values: bottom is the
  // device's left edge and top its right edge. On a rotated graph top is therefore the larger
  // number, and code here must not assume top < bottom.
  const GrRect plot = rotated ? GrRect{device.top, device.right, device.bottom, device.left} : device;
  for (GraphLine& pen : pens) pen.setSwapAxes(rotated);
  for (GraphLine& marker : markers) marker.setSwapAxes(rotated);
  const bool singleScale = g->singleValueScale() || mixed;
  // x runs along the centres of the slots, not their left edges.
  double x = plot.left + axis.inset + axis.slotWidth / 2;
  const SampleGaps gaps = sampleGapsOf(*g, sample(), obsCount);
  GraphLine* last = nullptr;
  for (int32_t obs = 0; obs < obsCount; ++obs) {
    if (obs > 0 && obs % Graph::kObservationsPerPump == 0 && g->pumpDuringDraw()) return;
    x += axis.groupGap;
    // The slot is passed in the loop header, so a missing value that takes the continue still
    // keeps its place and the later spikes stay in their slots.
    for (int32_t j = 0; j < elements; ++j, x += axis.slotWidth) {
      const int32_t y = pixelAt(j, obs);
      if (isMissingCoordinate(y)) continue;
      const GrAxisRecord* record = elementAxis(j);
      const AxisScale* scale = record != nullptr && record->range ? record->range.get() : nullptr;
      // Spikes start from the edge where the scale begins, or from zero on a single linear scale;
      // a logarithmic scale has no zero to start from.
      int32_t base = (record != nullptr && (record->axisFlags & kAxisInverted) != 0) ? plot.top : plot.bottom;
      if (singleScale && scale != nullptr && scale->logarithmic == 0) base = scale->toCoordinate(0);
      // Zero can lie outside the scale's range. On an upright plot from 100 to 300 a zero at 500
      // is brought back to 300. std::clamp needs its bounds in order, hence the min and max for
      // the rotated frame.
      base = std::clamp(base, std::min(plot.top, plot.bottom), std::max(plot.top, plot.bottom));
      GraphLine& pen = pens[static_cast<size_t>(j % kMaxSpikePens)];
      // Remembers the pen for the zero line below, which is left out if no value was found at all.
      last = &pen;
      const GrLineStyle* st = elementLineStyle(j);
      const auto xi = static_cast<int32_t>(x);
      if (hasLine(st)) {
        const int32_t from = base;
        // The end goes one pixel past the value, away from the base: base 300 and y 120 give 119.
        // A value right on the base gives base + 1, so the spike never shrinks to zero length.
        const int32_t to = y >= base ? y + 1 : y - 1;
        pen.moveTo(xi, from);
        pen.lineTo(xi, to);
      }
      if (hasSymbol(st)) markers[static_cast<size_t>(j % kMaxSpikePens)].drawSymbolAt(xi, y, {});
    }
    if (const int32_t skipped = gaps.after(obs); skipped > 0) {
      if (gaps.pad) x += skipped * (elements * axis.slotWidth + axis.groupGap);
      // Half a slot is taken off because x stands at a slot's centre; the mark then falls on the
      // end of the group, after any padding.
      if (gaps.marks) drawJoinMark(*g, dc, x - axis.slotWidth / 2);
    }
  }
  const GrAxisRecord* record = elements > 0 ? elementAxis(0) : nullptr;
  const AxisScale* scale = record != nullptr && record->range ? record->range.get() : nullptr;
  // A negative product means that the scale runs across zero, as from -2 to 6. Only then does a
  // zero line fall inside the plot.
  if (last != nullptr && scale != nullptr && singleScale && scale->firstTick * scale->highEnd < 0) {
    const int32_t zero = scale->toCoordinate(0);
    last->moveTo(plot.left, zero);
    last->lineTo(plot.right, zero);
  }
  if (mixed && drawnCount > 1) drawLines();
}

// Draws a vertical bar from high to low for each observation, with the close as a tick to the
// right and the open as a tick to the left. Elements 0 and 1 are high and low. With three elements
// the third is the close; with four or more the third is the open and the fourth the close.
void GraphLayer::drawHighLow() {
  Graph* g = graph();
  DrawContext& dc = *g->drawContext();
  GraphLine line = GraphLine::fromStyleOrPlain(*g, elementLineStyle(0), kPenEndCapSquare);
  const ObsAxisLayout& axis = g->obsAxis;
  const int32_t slot = static_cast<int32_t>(axis.slotWidth);
  // h leads from the slot's left edge to its centre and t is the length of the ticks, at most half
  // a slot. A slot of 9 gives h = 5 and, if the tick length allows it, t = 4.
  const int32_t h = (slot + 1) / 2;
  const int32_t t = static_cast<int32_t>(std::floor(std::min(7.0 * g->tickLength, slot / 2.0)));
  const GrAxisRecord* record = elementAxis(0);
  const bool inverted = record != nullptr && (record->axisFlags & kAxisInverted) != 0;
  const ValueMirror turn(*g);
  line.setSwapAxes(turn.rotated);
  // In this routine 0 stands for no value, both for a missing coordinate and for an element the
  // layer does not have. The tests against 0 below depend on it.
  auto pixel = [&](int32_t e, int32_t obs) {
    if (e >= drawnCount) return 0;
    const int32_t c = pixelAt(e, obs);
    return isMissingCoordinate(c) ? 0 : turn(c);
  };
  // Takes mirrored values and turns them back, since the pen expects device values and does just
  // the swap of axes itself.
  auto segment = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    line.moveTo(x0, turn(y0));
    line.lineTo(x1, turn(y1));
  };
  double x = turn.obsOrigin(*g) + axis.inset;
  const SampleGaps gaps = sampleGapsOf(*g, sample(), obsCount);
  for (int32_t obs = 0; obs < obsCount; ++obs) {
    if (obs > 0 && obs % Graph::kObservationsPerPump == 0 && g->pumpDuringDraw()) return;
    x += axis.groupGap;
    const auto xs = static_cast<int32_t>(x);
    int32_t high = pixel(0, obs);
    int32_t low = pixel(1, obs);
    // On an inverted axis the high value lies further down. The swap makes high the upper end on
    // the screen again, as the comparisons below expect.
    if (inverted) std::swap(high, low);
    const int32_t close = drawnCount == 3 ? pixel(2, obs) : (drawnCount >= 4 ? pixel(3, obs) : 0);
    const int32_t open = drawnCount >= 4 ? pixel(2, obs) : 0;
    const int32_t mid = xs + h;
    if (high != 0) {
      // A missing low is 0 and so also counts as less than high, which leaves a short stub below
      // high. Ends that cross get one stub each: with high 120, low 80 and t 4 these run from 120
      // to 125 and from 80 to 75. Ends at most a pixel apart in the normal order draw no bar.
      if (low < high) {
        segment(mid, high, mid, high + t + 1);
      } else if (low - high > 1) {
        segment(mid, high, mid, low);
      }
    }
    if (low != 0 && (high == 0 || low < high)) segment(mid, low, mid, low - t - 1);
    if (close != 0) segment(mid, close, mid + t + 1, close);
    if (open != 0) segment(mid, open, mid - t - 1, open);
    x += axis.slotWidth;
    // passGap expects x at the end of the group, so the slot has to be added first.
    passGap(*g, dc, gaps, obs, 1, x);
  }
}

// Draws a capped bar between elements 0 and 1 for each observation, and a symbol for element 2
// when there are more than two elements.
void GraphLayer::drawErrorBars() {
  Graph* g = graph();
  DrawContext& dc = *g->drawContext();
  const GrLineStyle* st = elementLineStyle(0);
  GraphLine line = GraphLine::fromStyleOrPlain(*g, st, kPenEndCapFlat);
  std::optional<GraphLine> marker;
  if (drawnCount > 2) {
    marker.emplace(GraphLine::fromValues(*g, 0, st != nullptr ? widthPointsOfCode(st->lineWidth) : 1,
                                         GrLineStyle::kHidden, 0, st != nullptr ? st->symbolSize : 2, false,
                                         kPenEndCapFlat, 2));
  }
  const ObsAxisLayout& axis = g->obsAxis;
  const int32_t c = static_cast<int32_t>(std::floor(axis.slotWidth / 2));
  // Half the width of a cap, widened by half the pen. With a slot of 12, a tick length of 1 and a
  // pen of 2 it is min(6, 7) + 1 = 7.
  const int32_t w = static_cast<int32_t>(std::floor(std::min(axis.slotWidth / 2, 7.0 * g->tickLength) + line.penWidth() / 2.0));
  const GrAxisRecord* record = elementAxis(0);
  const bool inverted = record != nullptr && (record->axisFlags & kAxisInverted) != 0;
  const ValueMirror turn(*g);
  line.setSwapAxes(turn.rotated);
  if (marker.has_value()) marker->setSwapAxes(turn.rotated);
  // A missing coordinate is passed on unturned: mirrored, it would no longer be recognised as
  // missing and would be drawn as a value.
  auto value = [&](int32_t e, int32_t obs) {
    const int32_t v = pixelAt(e, obs);
    return isMissingCoordinate(v) ? v : turn(v);
  };
  auto segment = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    line.moveTo(x0, turn(y0));
    line.lineTo(x1, turn(y1));
  };
  double x = turn.obsOrigin(*g) + axis.inset;
  const SampleGaps gaps = sampleGapsOf(*g, sample(), obsCount);
  for (int32_t obs = 0; obs < obsCount; ++obs) {
    if (obs > 0 && obs % Graph::kObservationsPerPump == 0 && g->pumpDuringDraw()) return;
    x += axis.groupGap;
    const auto xs = static_cast<int32_t>(x);
    int32_t a = value(0, obs);
    int32_t b = drawnCount > 1 ? value(1, obs) : kNoCoordinate;
    if (inverted) std::swap(a, b);
    const int32_t mid = xs + c;
    for (int32_t end : {a, b}) {
      if (isMissingCoordinate(end)) continue;
      segment(mid - w, end, mid + w + 1, end);
    }
    // Ends in the wrong order, with b above a, also take the other branch: both get a stub, a's
    // running down and b's running up, instead of a bar between them.
    if (!isMissingCoordinate(a) && !isMissingCoordinate(b) && b >= a) {
      segment(mid, a, mid, b + 1);
    } else {
      // A bar with an end missing keeps a stub of the cap's half-width.
      if (!isMissingCoordinate(a)) segment(mid, a, mid, a + w);
      if (!isMissingCoordinate(b)) segment(mid, b, mid, b - w);
    }
    if (marker.has_value()) {
      // The raw coordinate is used here because it goes straight to a drawer that swaps the axes;
      // segment() is what turns values back for the line.
      const int32_t m = pixelAt(2, obs);
      if (!isMissingCoordinate(m)) marker->drawSymbolAt(mid, m, {});
    }
    x += axis.slotWidth;
    passGap(*g, dc, gaps, obs, 1, x);
  }
}

// Fills the space between an upper and a lower boundary, piece by piece from one observation to
// the next. The lower boundary is the baseline, the element below in a stack, or the partner in a
// band.
void GraphLayer::drawAreas() {
  Graph* g = graph();
  DrawContext& dc = *g->drawContext();
  const GrTypePair t = typeWordsOfLayer();
  const bool band = (t.type & 0xF0) == 0x70;
  const bool mixed = (t.type & grtype::kMixed) != 0;
  const bool stacked = (t.type & grtype::kStacked) != 0;
  // XY areas take their x from element 0 at each observation.
  const bool xyArea = (t.type & 0xF0F000FF) == grtype::kXYArea;
  constexpr int32_t kMaxAreas = 640;
  // A band fills pairs, so 5 elements give 2 fills and leave the last one to drawLines. XY areas
  // lose one element because element 0 holds the x values.
  int32_t filled = band ? drawnCount / 2 : (mixed ? std::min(drawnCount, 1) : drawnCount);
  if (xyArea) filled = std::max(drawnCount - 1, 0);
  filled = std::min(filled, kMaxAreas);
  const ObsAxisLayout& axis = g->obsAxis;
  // A rotated graph's areas are worked out with observations along x and
  // values mirrored onto y, and turned back onto the device point by point.
  const ValueMirror turn(*g);
  const GrRect plot = turn.plot(*g);
  auto value = [&](int32_t e, int32_t obs) {
    const int32_t v = pixelAt(e, obs);
    return isMissingCoordinate(v) ? v : turn(v);
  };
  // With more observations than pixels, several share a column. XY areas are left out, as their x
  // comes from the data and not from an even step.
  const bool collapse = !xyArea && plot.right - plot.left < obsCount;
  const SampleGaps gaps = sampleGapsOf(*g, sample(), obsCount);
  const bool wasOpaque = dc.setBackgroundOpaque(true);
  for (int32_t k = 0; k < filled; ++k) {
    // This leaves the loop rather than returning, so that the background mode is still reset
    // below.
    if (g->pumpDuringDraw()) break;
    const int32_t upper = band ? 2 * k + 1 : (xyArea ? k + 1 : k);
    const GrLineStyle* st = elementLineStyle(upper);
    GraphBar bar = GraphBar::fromStyle(*g, st);
    const bool hatchedFill = st != nullptr && st->fillHatch != 0;
    const GrAttributes* attributes = g->attributes();
    const uint16_t outlineFlag = band ? 0x8000 : 0x1000;
    // Bands and other areas have separate outline flags; a graph with a memberIndex of 0 or more
    // is outlined whatever the flags say.
    const bool outlined =
        (attributes != nullptr && (attributes->displayFlags & outlineFlag) != 0) || g->memberIndex >= 0;
    GraphLine edges = GraphLine::fromValues(*g, attributes != nullptr ? attributes->frameColour : 0, 0.25, 0,
                                            GrLineStyle::kHidden, 0, false, kPenEndCapFlat, 2);
    auto edge = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
      const DevicePoint a = turn.device(x0, y0);
      const DevicePoint b = turn.device(x1, y1);
      edges.moveTo(a.x, a.y);
      edges.lineTo(b.x, b.y);
    };
    // Lower edges touching the plot's top or bottom are not drawn, so the outline does not run
    // along the border where an area rests on it.
    auto lowerInside = [&](int32_t y0, int32_t y1) {
      return y0 > plot.top && y0 < plot.bottom && y1 > plot.top && y1 < plot.bottom;
    };
    // The last piece's edges: drawn again over the next piece's fill when
    // steep, so that the fill does not cut them.
    int32_t lastX0 = 0, lastX1 = 0, lastUpper0 = 0, lastUpper1 = 0, lastLower0 = 0, lastLower1 = 0;
    // The last piece's values hold good only while this is true; endRun clears it so that edges
    // from before a break are not drawn again.
    bool runStarted = false;
    const GrAxisRecord* record = elementAxis(upper);
    const AxisScale* scale = record != nullptr && record->range ? record->range.get() : nullptr;
    int32_t baseline = (record != nullptr && (record->axisFlags & kAxisInverted) != 0) ? plot.top : plot.bottom;
    if (g->singleValueScale() && scale != nullptr && scale->logarithmic == 0) baseline = turn(scale->toCoordinate(0));
    baseline = std::clamp(baseline, plot.top, plot.bottom);
    // The lower boundary: the nearest element below with a value.
    auto lowerAt = [&](int32_t obs) {
      if (!band && !stacked) return baseline;
      // A stack passes over elements without a value: if element 2 is missing, element 3 rests on
      // element 1, or on the baseline if none is left. A band looks at its own partner alone and
      // then falls back to the baseline. XY areas stop at 1, since element 0 is x.
      for (int32_t e = band ? 2 * k : upper - 1; e >= (xyArea ? 1 : 0); --e) {
        const int32_t c = value(e, obs);
        if (!isMissingCoordinate(c)) return c;
        if (band) break;
      }
      return baseline;
    };
    bool previous = false;
    int32_t px = 0, pl = 0, pu = 0;
    int32_t column = 0, spanLow = 0, spanHigh = 0;
    bool spanOpen = false;
    // Draws the collected column as one line and closes it. It must run when the column changes,
    // when a run ends and once after the last observation, or the final column would be lost.
    auto flushSpan = [&] {
      if (!spanOpen) return;
      GraphPen pen(kPenSolid, 1, bar.fillColour(), &dc, false);
      const DevicePoint a = turn.device(column, spanLow);
      const DevicePoint b = turn.device(column, spanHigh + 1);
      dc.moveTo(a.x, a.y);
      dc.lineTo(b.x, b.y);
      spanOpen = false;
    };
    auto endRun = [&] {
      previous = false;
      runStarted = false;
      flushSpan();
    };
    double x = plot.left + axis.firstOffset;
    for (int32_t obs = 0; obs < obsCount; ++obs) {
      if (obs > 0 && obs % Graph::kObservationsPerPump == 0 && g->pumpDuringDraw()) break;
      const int32_t u = value(upper, obs);
      const int32_t l = lowerAt(obs);
      const int32_t xi = xyArea ? pixelAt(0, obs) : static_cast<int32_t>(x);
      // Where the sample skips observations the area breaks, unless it
      // joins across them; its two runs meet at one place after a join
      // mark, or stand apart in pad mode.
      const int32_t skipped = gaps.after(obs);
      const bool meets = skipped > 0 && gaps.marks && !xyArea;
      // x moves on here, after xi was taken, so that none of the continues below can skip the
      // step. With a distance of 10 and 2 skipped observations in pad mode it moves by 30.
      if (!meets) x += axis.distance * (1 + (xyArea || !gaps.pad ? 0 : skipped));
      // Every way out of the loop body has to call this after handling its own point, because it
      // may end the run that the point still belongs to.
      auto passJoin = [&] {
        if (skipped == 0) return;
        if (meets) {
          // On the plot's first or last place the area goes on across.
          if (xi <= plot.left + axis.firstOffset || xi >= plot.right - axis.firstOffset) return;
          if (k == 0) drawJoinMark(*g, dc, xi);
          endRun();
          return;
        }
        if (!gaps.joining) endRun();
      };
      if (isMissingCoordinate(u) || isMissingCoordinate(l) || isMissingCoordinate(xi)) {
        if (!gaps.joining) endRun();
        passJoin();
        continue;
      }
      if (collapse) {
        // A long sample costs one vertical span per pixel column.
        if (!spanOpen || xi != column) {
          flushSpan();
          column = xi;
          spanLow = std::min(u, l);
          spanHigh = std::max(u, l);
          spanOpen = true;
        } else {
          // Widens the open span to take in this observation. With 5000 observations on 500
          // pixels, some ten of them merge into each column.
          spanLow = std::min({spanLow, u, l});
          spanHigh = std::max({spanHigh, u, l});
        }
        passJoin();
        continue;
      }
      if (previous) {
        // A hatched fill gets no seam around it below; its lower edge is moved by one pixel
        // instead.
        const int32_t widen = hatchedFill ? 1 : 0;
        const DevicePoint piece[] = {turn.device(px, pl + widen), turn.device(xi, l + widen), turn.device(xi, u),
                                     turn.device(px, pu)};
        bar.fillPolygon(piece);
        if (!hatchedFill) {
          // The edge in the fill colour joins neighbouring pieces seamlessly.
          GraphPen seam(kPenSolid, 1, bar.fillColour(), &dc, false);
          dc.selectHollowBrush();
          dc.polygon(piece);
        }
        if (outlined) {
          // The first piece of a run closes the area on its left side. Later pieces first redraw
          // the one before if it is steep, meaning it rises by more than it runs: from (100, 200)
          // to (104, 190) is 10 against 4. The width counts as at least 1.
          if (!runStarted) {
            edge(px, pu, px, pl);
          } else {
            const int32_t run = std::max(lastX1 - lastX0, 1);
            if (std::abs(lastUpper1 - lastUpper0) > run) edge(lastX0, lastUpper0, lastX1, lastUpper1);
            if (std::abs(lastLower1 - lastLower0) > run && lowerInside(lastLower0, lastLower1))
              edge(lastX0, lastLower0, lastX1, lastLower1);
          }
          edge(px, pu, xi, u);
          if (lowerInside(pl, l)) edge(px, pl, xi, l);
          runStarted = true;
          lastX0 = px;
          lastX1 = xi;
          lastUpper0 = pu;
          lastUpper1 = u;
          lastLower0 = pl;
          lastLower1 = l;
        }
      }
      previous = true;
      px = xi;
      pl = l;
      pu = u;
      passJoin();
    }
    flushSpan();
  }
  dc.setBackgroundOpaque(false);
  (void)wasOpaque;
  // Draws what the fills left over: the other elements of a mixed layer, or the unpaired last
  // element of a band.
  if ((mixed && drawnCount > 1) || (band && drawnCount % 2 == 1)) drawLines();
}

namespace {

// Bits of the attributes' displayFlags. Either one turns the labels on; if both are set, the
// labels are placed as for above.
constexpr uint16_t kBarLabelAbove = 0x100;
constexpr uint16_t kBarLabelInside = 0x200;

// Black on light colours, white on dark ones.
uint32_t contrastOf(uint32_t colour) {
  // The weights are those usual for luminance, with red in the lowest byte. The grey 0xC0C0C0
  // gives 192 and so black; pure red, 0x0000FF, gives about 76 and so white.
  const double grey = 0.299 * (colour & 0xFF) + 0.587 * ((colour >> 8) & 0xFF) + 0.114 * ((colour >> 16) & 0xFF);
  return grey < 129 ? 0xFFFFFF : 0;
}

}  // namespace

// The value labels of a bar layer: sized once from the slot width and the
// axis labels, then placed beyond or inside each bar's end.
struct GraphLayer::BarLabels {
  struct Label {
    std::string text;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t colour = 0;
  };
  // Stays false unless barLabelsFor gets through all its checks; drawBars and draw() then leave
  // the labels alone.
  bool on = false;
  GrRect plot;
  bool above = false;
  int32_t height = 0;  // the text height H of "1"
  GraphFont font;
  uint32_t background = 0;
  std::vector<uint32_t> contrast;
  double format = 0;
  double perPoint = 1;
  std::vector<Label> labels;

  // Places the label of one bar, given the bar's pixel range and the side it grows to. The text
  // comes from the series value itself, not from the pixel position. The result is stored, not
  // drawn.
  void add(GraphLayer& layer, int32_t element, int32_t obs, double centre, int32_t top, int32_t bottom, bool upward) {
    GrSeries* series = layer.element(element);
    const double v = series != nullptr ? series->valueAt(obs) : NA;
    if (isNA(v)) return;
    std::string text = formatNumber(v, static_cast<float>(format), 0);
    text.erase(0, text.find_first_not_of(' '));
    const int32_t height = this->height;
    // Margins in pixels. At 2 pixels per point and a text height of 12, minimum is 0, beyond is 3
    // and within is 5.
    const int32_t minimum = static_cast<int32_t>(0.25 * perPoint);
    const int32_t beyond = std::max(static_cast<int32_t>(std::floor(1.5 * perPoint)), minimum);
    const int32_t within = std::max(static_cast<int32_t>(std::floor(perPoint + height / 4.0)), minimum);
    const int32_t length = bottom - top;
    auto outsideFits = [&](int32_t m) {
      return upward ? top - m - height >= plot.top : bottom + m + height <= plot.bottom;
    };
    auto insideFits = [&](int32_t m) { return length >= height + 2 * m; };
    // Returns the widest margin from m down to minimum that fits, or -1. For an upward bar with
    // its top at 14, text of 12, a plot top of 0 and m = 3, it settles on 2. Minimum is not
    // negative, so -1 cannot be mistaken for a margin.
    auto fitted = [&](int32_t m, auto fits) {
      for (; m >= minimum; --m)
        if (fits(m)) return m;
      return -1;
    };
    Label l;
    l.text = std::move(text);
    l.x = static_cast<int32_t>(centre);
    auto placeBeyond = [&](int32_t m) {
      l.y = upward ? top - m - height : bottom + m;
      l.colour = background;
    };
    auto placeInside = [&](int32_t m) {
      // A bar too short for the full margin at both ends has its text centred. With a height of 12
      // and a margin of 5, a bar of 20 is below 22, so the text starts 4 pixels below its top.
      if (length < 2 * within + height) {
        l.y = top + (length - height) / 2;
      } else {
        l.y = upward ? top + m : bottom - m - height;
      }
      l.colour = contrast[static_cast<size_t>(element) % contrast.size()];
    };
    const int32_t out = fitted(beyond, outsideFits);
    const int32_t in = fitted(within, insideFits);
    // The preferred side is tried first, then the other. If neither fits, the label goes to the
    // preferred side with its full margin, so each value that reaches this point gets a label.
    if (above) {
      if (out >= 0) {
        placeBeyond(out);
      } else if (in >= 0) {
        placeInside(in);
      } else {
        placeBeyond(beyond);
      }
    } else if (in >= 0) {
      placeInside(in);
    } else if (out >= 0) {
      placeBeyond(out);
    } else {
      placeInside(within);
    }
    labels.push_back(std::move(l));
  }

  // Runs after the last bar, so that no later bar covers a label.
  void draw(GraphLayer& layer) {
    if (!on || labels.empty()) return;
    DrawContext& dc = *layer.graph()->drawContext();
    for (const Label& l : labels) {
      GraphFont f = font;
      f.colour = l.colour;
      dc.selectFont(f);
      dc.setTextColor(l.colour);
      dc.drawTextAligned(l.text, l.x, l.y, 2, 0, 1.0);
    }
  }
};

// Works out the font, colours and margins for a layer's labels. Each early return hands back a set
// with on still false, which means no labels.
GraphLayer::BarLabels GraphLayer::barLabelsFor(GraphLayer& layer, int32_t elements) {
  BarLabels out;
  Graph* g = layer.graph();
  const GrAttributes* a = g->attributes();
  DrawContext& dc = *g->drawContext();
  // Value labels stand above or inside upright bars only: a rotated graph
  // shows none.
  if (a == nullptr || (a->displayFlags & (kBarLabelAbove | kBarLabelInside)) == 0 || elements < 1 || g->isRotated())
    return out;
  const GrAxisRecord* record = layer.elementAxis(0);
  if (record == nullptr || !record->range || record->range->labelLength <= 0) return out;
  const AxisScale& scale = *record->range;
  const bool barKind = (layer.typeWordsOfLayer().type & grtype::kBarKind) != 0;
  double d = scale.labelLength + (barKind ? 0 : 1);
  const GrAxisRecord* other = g->axisRecord(record == g->axisRecord(0) ? 1 : 0);
  if (g->hasDualAxes() && other != nullptr && other->range) {
    // With two axes the longer labels decide, and equal lengths count one more: 4 and 4 give 5, 4
    // and 6 give 6.
    const double o = other->range->labelLength;
    d = std::max(d, o == d ? o + 1 : o);
  }
  out.above = (a->displayFlags & kBarLabelAbove) != 0;
  // Longer axis labels make the text smaller. A slot of 40 and a d of 5 give 18, or 20 for labels
  // above the bars.
  double h = (2.25 + 0.25 * (out.above ? 1 : 0)) * g->obsAxis.slotWidth / d;
  int32_t largest = 0;
  for (int32_t j = 0; j < elements; ++j) {
    const GrAxisRecord* r = layer.elementAxis(j);
    if (r != nullptr) largest = std::max(largest, std::abs(r->labelFont.height));
  }
  const double cap = std::max(std::floor(largest * g->unitsY + 0.5), 1.0) * g->unitScale() / 72.0;
  // The text may not outgrow the largest axis label font. The capped height is negative, which is
  // why the test below takes the absolute value.
  if (h > cap) h = -cap;
  const auto pixels = static_cast<int32_t>(h * 0.81);
  // Text of 3 pixels or less is not shown at all.
  if (std::abs(pixels) <= 3) return out;
  out.font.font = graphDefaultFont();
  resolveFont(record->labelFont, out.font.font);
  // Set after resolveFont, so that the size worked out here is the one that stands.
  out.font.font.height = pixels;
  out.font.font.width = 0;
  dc.selectFont(out.font);
  dc.loadTextMetrics();
  // Taken from the metrics of the font just selected, so the selection has to come first. Without
  // the internal leading this is nearer to the height of the digits.
  out.height = dc.textMetrics().lineHeight - dc.textMetrics().internalLeading;
  out.background = contrastOf(a->backgroundColour);
  for (int32_t j = 0; j < std::min(elements, kMaxSpikePens); ++j) {
    const GrLineStyle* st = layer.elementLineStyle(j);
    out.contrast.push_back(contrastOf(st != nullptr ? st->fillColour : 0xC0C0C0));
  }
  out.format = scale.labelFormat;
  out.perPoint = dc.pixelsPerInchY() / 72.0;
  out.on = true;
  return out;
}

// Draws the bars of each observation side by side or stacked, then the labels, the zero line and
// the lines of a mixed layer. An early return from pumping skips all of these later steps.
void GraphLayer::drawBars() {
  Graph* g = graph();
  DrawContext& dc = *g->drawContext();
  const GrAttributes* a = g->attributes();
  const GrTypePair t = typeWordsOfLayer();
  const bool mixed = (t.type & grtype::kMixed) != 0;
  const bool stacked = (t.type & grtype::kStacked) != 0;
  const bool apart = a != nullptr && (a->displayFlags & 0x4000) != 0;
  const int32_t elements = mixed ? std::min(drawnCount, 1) : drawnCount;
  const ObsAxisLayout& axis = g->obsAxis;
  // A rotated graph's observations run down the plot and its values across.
  // The bars are worked out as if observations ran along x, with the value
  // axis mirrored onto y (y' = left + right - x, so larger values stay
  // "up"), and turned back onto the device as they are drawn.
  const bool rotated = g->isRotated();
  const GrRect& device = g->plotRect;
  const int32_t mirror = device.left + device.right;
  const GrRect plot = rotated ? GrRect{device.top, device.left, device.bottom, device.right} : device;
  const auto valueAxis = [&](int32_t coordinate) { return rotated ? mirror - coordinate : coordinate; };
  // Mirroring reverses the order, so the bar's bottom becomes its left side: with a mirror of 600,
  // top 150 and bottom 500 become 100 to 450 across.
  const auto fillBar = [&](GraphBar& bar, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (rotated) {
      bar.fillRect(mirror - bottom, left, mirror - top, right);
    } else {
      bar.fillRect(left, top, right, bottom);
    }
  };
  const auto outlineBar = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (rotated) {
      dc.rectangle(mirror - bottom, left, mirror - top, right);
    } else {
      dc.rectangle(left, top, right, bottom);
    }
  };
  // Bars less than 2 pixels wide get no outline, as it would leave nothing of the fill.
  const bool outline = a != nullptr && (a->displayFlags & 0x800) != 0 &&
                       static_cast<int32_t>(std::floor(axis.slotWidth)) - 1 > 0;
  // A quarter of a point, rounded up and at least one pixel: 1 at 96 dots per inch, 3 at 600.
  const int32_t outlineWidth = std::max(1, static_cast<int32_t>(std::ceil(0.25 * dc.pixelsPerInchX() / 72.0)));
  const uint32_t frameColour = a != nullptr ? a->frameColour : 0;
  std::vector<GraphBar> bars;
  std::vector<bool> hatched;
  for (int32_t j = 0; j < std::min(elements, kMaxSpikePens); ++j) {
    const GrLineStyle* st = elementLineStyle(j);
    bars.push_back(GraphBar::fromStyle(*g, st));
    hatched.push_back(st != nullptr && st->fillHatch != 0);
  }
  const GrAxisRecord* firstAxis = elements > 0 ? elementAxis(0) : nullptr;
  const AxisScale* firstScale = firstAxis != nullptr && firstAxis->range ? firstAxis->range.get() : nullptr;
  const bool singleScale = g->singleValueScale() || mixed;
  auto baselineOf = [&](int32_t j) {
    const GrAxisRecord* record = elementAxis(j);
    const AxisScale* scale = record != nullptr && record->range ? record->range.get() : nullptr;
    int32_t base = (record != nullptr && (record->axisFlags & kAxisInverted) != 0) ? plot.top : plot.bottom;
    if (singleScale && scale != nullptr && scale->logarithmic == 0) base = valueAxis(scale->toCoordinate(0));
    return std::clamp(base, plot.top, plot.bottom);
  };
  // The origin of the stacks, taken from the first element's axis. It is not clamped and can lie
  // outside the plot; the bars' start is brought inside further down.
  const int32_t zero = firstScale != nullptr && firstScale->logarithmic == 0 ? valueAxis(firstScale->toCoordinate(0))
                                                                             : plot.bottom;
  BarLabels labels = barLabelsFor(*this, elements);
  labels.plot = plot;
  double x = plot.left + axis.inset;
  const SampleGaps gaps = sampleGapsOf(*g, sample(), obsCount);
  for (int32_t obs = 0; obs < obsCount; ++obs) {
    if (obs > 0 && obs % Graph::kObservationsPerPump == 0 && g->pumpDuringDraw()) return;
    x += axis.groupGap;
    // The ends of the stacks start again from zero at each observation.
    int32_t positiveTop = zero;
    int32_t negativeBottom = zero;
    int32_t previousEnd = zero;
    for (int32_t j = 0; j < elements; ++j) {
      const int32_t at = pixelAt(j, obs);
      if (!isMissingCoordinate(at)) {
        const int32_t y = valueAxis(at);
        int32_t f = baselineOf(j);
        if (stacked && apart) {
          // Positive and negative values stack away from zero on their own sides. With zero at
          // 300, ends at 250, 340 and 200 give bars from 300 to 250, 300 to 340 and 250 to 200. An
          // end is used as the position the stack has reached, not as a height.
          f = y < zero ? positiveTop : (y > zero ? negativeBottom : zero);
        } else if (stacked) {
          // previousEnd is that of the last element with a value, so a missing one leaves no hole
          // in the stack.
          f = j == 0 ? zero : previousEnd;
        }
        int32_t extraTop = 0;
        int32_t extraBottom = 0;
        // A start outside the plot is moved to its edge, and the bar then reaches a little past
        // that edge. This adjusts the start f, not the value's end y.
        if (f < plot.top) {
          f = plot.top;
          extraTop = 1;
        } else if (f > plot.bottom) {
          f = plot.bottom;
          extraBottom = outline ? 2 : 1;
        }
        const int32_t top = std::min(f, y) - extraTop;
        const int32_t bottom = std::max(f, y) + extraBottom;
        if (stacked && apart) {
          if (y < zero) positiveTop = y;
          if (y > zero) negativeBottom = y;
        }
        previousEnd = y;
        // Done before the height test, so a bar with no height still gets its label. Such a bar
        // counts as growing upward if it lies above zero.
        if (labels.on) labels.add(*this, j, obs, x + axis.slotWidth / 2 + 0.5, top, bottom, y < f || (y == f && y < zero));
        if (bottom > top) {
          const auto left = static_cast<int32_t>(x);
          // The extra pixel makes neighbours share a column: with x at 10 and a slot of 8 the bar
          // spans 10 to 19, and the next one starts at 18.
          const auto right = static_cast<int32_t>(x + axis.slotWidth) + 1;
          const size_t k = static_cast<size_t>(j % kMaxSpikePens);
          fillBar(bars[k], left, top, right, bottom);
          // A solid bar without an outline is framed in its own fill colour; a hatched one gets a
          // frame only when outlines are on.
          if (outline || !hatched[k]) {
            GraphPen pen(kPenSolid, outlineWidth, outline ? frameColour : bars[k].fillColour(), &dc, false);
            dc.selectHollowBrush();
            outlineBar(left, top, right, bottom);
          }
        }
      }
      // Outside the test for a missing value, so that an absent bar keeps its slot. Stacked
      // elements share one slot, which is added after the loop.
      if (!stacked) x += axis.slotWidth;
    }
    if (stacked) x += axis.slotWidth;
    passGap(*g, dc, gaps, obs, stacked ? 1 : elements, x);
  }
  labels.draw(*this);
  // The line is drawn only when the scale runs across zero and zero lies strictly inside the plot,
  // not on its border.
  if (firstScale != nullptr && singleScale && firstScale->firstTick * firstScale->highEnd < 0 && zero > plot.top &&
      zero < plot.bottom) {
    GraphPen pen(kPenSolid, 1, frameColour, &dc, false);
    // zero is in the mirrored frame and is turned back here, because these calls swap the axes but
    // do not mirror.
    dc.moveToSwapped(plot.left, rotated ? mirror - zero : zero, rotated);
    dc.lineToSwapped(plot.right + 1, rotated ? mirror - zero : zero, rotated);
  }
  if (mixed && drawnCount > 1) drawLines();
}

}  // namespace tamrix
