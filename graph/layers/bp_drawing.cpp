// The drawing of box plots: per box its interior (notched or plain), the
// confidence shading, median, mean, whiskers, staples, outline and the near
// and far outliers, side by side in the category slots, with the widths of
// the box width rule. Coordinates are worked out along the category and the
// value directions and swapped onto the device when the graph is rotated.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "graph/device/draw_context.h"
#include "graph/model/bp_data.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/graph_line.h"
#include "graph/objects/graph_bar.h"

namespace tamrix {
namespace {


// A statistic or outlier without a device position carries kNoCoordinate, and each part of a box
// tests its own coordinates, so one missing value drops only the parts that need it.
bool has(int32_t c) { return c != kNoCoordinate; }

// A colour blended 75% towards white.
uint32_t shadeOf(uint32_t colour) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    // Each channel moves three quarters of its distance to 255, so black gives 191 (191.25
    // rounded) in all three and 255 stays put. The result never exceeds 255, so it cannot spill
    // into the next channel.
    const double c = (colour >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(c + 0.75 * (255 - c))) << shift;
  }
  return out;
}

// The drawer of one box element of the graph's styles: a line in the
// element's pattern, or its symbol (one size smaller with many boxes).
GraphLine elementLine(Graph& g, const GrAttributes& a, int32_t element, bool symbol, bool crowded, bool swap) {
  // One code serves both uses: it goes in as the line pattern or as the symbol, and the other slot
  // is set to hidden. The size reduction stops at 0.
  const int32_t code = a.boxSymbol(element);
  const int32_t size = symbol ? std::max(0, a.boxSize(element) - (crowded ? 1 : 0)) : 0;
  GraphLine line = GraphLine::fromValues(g, a.boxColour(element), widthPointsOfCode(a.boxWidth(element)),
                                         symbol ? GrLineStyle::kHidden : code,
                                         symbol ? code : GrLineStyle::kHidden, size, false, 0, 0);
  line.setSwapAxes(swap);
  return line;
}

}  // namespace

bool Graph::isRotated() const {
  // Types with any of the low four bits set, such as the XY kinds and pies, never count as
  // rotated. For the rest, the axis of the first layer's first element decides.
  if (layerCount() == 0 || (typeWords(0).type & 0x0F) != 0) return false;
  const GraphLayer* first = layer(0);
  if (first == nullptr || first->elementCount < 1) return false;
  const GrLineStyle* st = const_cast<GraphLayer*>(first)->elementLineStyle(0);
  return st != nullptr && (st->axisCode == 2 || st->axisCode == 3);
}

bool BPGraphLayer::hasData() { return data_.count() > 0; }

// All boxes share one range, so the element index plays no part here or in the upper bound.
double BPGraphLayer::elementLowerBound(int32_t /*i*/) { return data_.lowerBound(); }

double BPGraphLayer::elementUpperBound(int32_t /*i*/) { return data_.upperBound(); }

void BPGraphLayer::updateTransform() {
  Graph* g = graph();
  if (g == nullptr || g->layerCount() == 0) return;
  // The axis comes from the graph's first layer, which need not be this one; without a style, axis
  // record 0 is used.
  const GrLineStyle* st = g->layer(0)->elementLineStyle(0);
  GrAxisRecord* axis = g->axisRecord(st != nullptr ? st->axisCode : 0);
  data_.codeOffset = data_.overallMin;
  data_.codeStep = (data_.overallMax - data_.overallMin) / 61439;
  if (axis == nullptr || !axis->range) return;
  const AxisScale& scale = *axis->range;
  // Substituting value = codeOffset + code * codeStep into value * factor + offset gives one
  // linear map from code to pixel. With codeOffset 10, codeStep 0.5, factor -2 and offset 400, the
  // scale is -1 and the offset 380, so code 20 (value 20) lands on 360.
  double pixelScale = data_.codeStep * scale.factor;
  const double pixelOffset = scale.factor * data_.codeOffset + scale.offset;
  // A zero factor keeps the scale and offset stored earlier. A scale that is still 0, as when all
  // values are equal and codeStep is 0, becomes -1 so that the map is never flat.
  if (scale.factor == 0) pixelScale = data_.pixelScale;
  if (pixelScale == 0) pixelScale = -1;
  data_.setTransform(pixelScale, scale.factor != 0 ? pixelOffset : data_.pixelOffset, axis);
}

void BPGraphLayer::draw() {
  Graph* g = graph();
  if (g == nullptr || g->drawContext() == nullptr || !g->drawContext()->drawingEnabled()) return;
  if (g->attributes() == nullptr || data_.count() == 0) return;
  // This must precede every coordinate lookup below, because the axis may have been rescaled since
  // the last drawing.
  updateTransform();
  DrawContext& dc = *g->drawContext();
  const GrAttributes& a = *g->attributes();
  const bool rotated = g->isRotated();
  const int32_t boxes = data_.count();
  const bool crowded = boxes > 10;
  const ObsAxisLayout& layout = g->obsAxis;
  const double slot = layout.slotWidth;
  const GrRect& plot = g->plotRect;
  // The old mode is put back after the loop. The early returns all come before this point, and the
  // loop skips boxes with continue, so the restore is always reached.
  const bool wasOpaque = dc.setBackgroundOpaque(true);

  // Bits 2 and 3 hold the width rule: 1 makes widths proportional to the observation count, 2 to
  // its square root, and other values give every box the full slot.
  const int32_t rule = (a.boxFlags >> 2) & 3;
  const int32_t confidence = a.boxConfidence;
  const bool notched = confidence == 2;
  const bool shaded = confidence == 1;

  GraphLine boxLine = elementLine(*g, a, kBoxBox, false, crowded, rotated);
  GraphLine solidBox = GraphLine::fromValues(*g, a.boxColour(kBoxBox), widthPointsOfCode(a.boxWidth(kBoxBox)),
                                             0, GrLineStyle::kHidden, 0, false, 0, 0);
  solidBox.setSwapAxes(rotated);
  GraphLine median = elementLine(*g, a, kBoxMedian, false, crowded, rotated);
  GraphLine mean = elementLine(*g, a, kBoxMean, true, crowded, rotated);
  GraphLine nearOut = elementLine(*g, a, kBoxNear, true, crowded, rotated);
  GraphLine farOut = elementLine(*g, a, kBoxFar, true, crowded, rotated);
  const bool colour = g->drawsInColour();
  GraphBar white = GraphBar::fromValues(dc, 0xFFFFFF, 0, 0, true);
  white.setSwapAxes(rotated);
  std::optional<GraphBar> shade;
  if (shaded) {
    // Without colour the shade is derived from black, which gives a light grey.
    shade = GraphBar::fromValues(dc, shadeOf(colour ? a.boxColour(kBoxBox) : 0), 0, 0, true);
    shade->setSwapAxes(rotated);
  }

  // Widths by the rule, and the notch indentation.
  std::vector<double> widths(static_cast<size_t>(boxes), slot);
  double indent = slot / 4;
  if (rule == 1 || rule == 2) {
    int32_t most = 0;
    int32_t least = 0;
    for (int32_t b = 0; b < boxes; ++b) {
      const int32_t n = data_.element(b)->count;
      // Empty boxes are left out so that they do not set the smallest count; least == 0 means none
      // has been found yet.
      if (n == 0) continue;
      most = std::max(most, n);
      least = least == 0 ? n : std::min(least, n);
    }
    for (int32_t b = 0; b < boxes; ++b) {
      const double share = most > 0 ? static_cast<double>(data_.element(b)->count) / most : 0;
      // With counts 25 and 100 in a slot of 40, rule 1 gives widths 10 and 40, rule 2 gives 20 and
      // 40.
      widths[static_cast<size_t>(b)] = rule == 1 ? slot * share : slot * std::sqrt(share);
    }
    const double smallest = most > 0 ? static_cast<double>(least) / most : 0;
    // The indent is a quarter of the narrowest non-empty box and is shared by all, so the two
    // indents together take at most half of any such box. In the rule 2 example it is 5, leaving
    // median widths of 10 and 30.
    indent = (rule == 1 ? slot * smallest : slot * std::sqrt(smallest)) / 4;
  }

  const bool showMedian = a.isBoxShown(kBoxMedian);
  const bool showMean = a.isBoxShown(kBoxMean);
  const bool showWhiskers = a.isBoxShown(kBoxWhiskers);
  const bool showStaples = a.isBoxShown(kBoxStaples);
  const bool showNear = a.isBoxShown(kBoxNear);
  const bool showFar = a.isBoxShown(kBoxFar);
  const int32_t lineWidth = boxLine.penWidth();

  double p = (rotated ? plot.top : plot.left) + layout.inset;
  for (int32_t b = 0; b < boxes; ++b) {
    p += layout.groupGap;
    // Only the centre is rounded; p keeps its fraction, so rounding does not build up across
    // slots. A slot of 40 starting at 100 has its centre at 119.
    const auto c = static_cast<int32_t>(std::floor(p + (slot - 1) / 2));
    p += slot;
    // p has already moved on, so a skipped box still keeps its place and later boxes do not shift.
    if (g->pumpDuringDraw()) continue;
    const double w = widths[static_cast<size_t>(b)];
    int32_t q1 = 0, lowAdj = 0, q3 = 0, highAdj = 0, upNotch = 0, lowNotch = 0;
    data_.statPairCoordinates(b, bpcolumn::kLowerQuartile, q1, lowAdj);
    data_.statPairCoordinates(b, bpcolumn::kUpperQuartile, q3, highAdj);
    data_.statPairCoordinates(b, bpcolumn::kUpperNotch, upNotch, lowNotch);
    const int32_t med = data_.statCoordinate(b, bpcolumn::kMedian);
    const int32_t avg = data_.statCoordinate(b, bpcolumn::kMean);

    // A staple is a third of the box width, but at least three pen widths and never wider than the
    // box: width 30 with a pen of 1 gives 10, width 2 gives 2.
    const auto staple = static_cast<int32_t>(std::min(std::max(3.0 * lineWidth, w / 3), w));
    const int32_t half = staple / 2;
    const auto left = static_cast<int32_t>(c - w / 2);
    const auto right = static_cast<int32_t>(c + w / 2);
    const bool notches = notched && has(med) && (has(upNotch) || has(lowNotch));
    const double medianWidth = notches ? w - 2 * indent : w;
    const auto medLeft = static_cast<int32_t>(c - medianWidth / 2);
    const auto medRight = static_cast<int32_t>(c + medianWidth / 2);

    // Interior.
    if (notches) {
      // Fills one half of a notched box, from the narrowed median edge out to the notch and on to
      // the quartile. The upper and lower halves meet at the median.
      const auto half6 = [&](int32_t end, int32_t notch) {
        if (!has(end) || !has(notch) || !has(med)) return;
        const DevicePoint pts[6] = {{medLeft, med}, {left, notch},  {left, end},
                                    {right, end},   {right, notch}, {medRight, med}};
        white.fillPolygon(pts);
      };
      half6(q3, upNotch);
      half6(q1, lowNotch);
    } else if (has(q1) && has(q3)) {
      // The upper quartile may have the smaller or the larger coordinate, depending on which way
      // the value axis runs, hence min and max.
      white.fillRect(left, std::min(q1, q3), right + 1, std::max(q1, q3));
    }
    // Confidence shading between the notches.
    if (shade) {
      // A missing notch falls back on the median, so only the other side is shaded. This comes
      // after the white interior, which would cover it, and before the median line.
      const int32_t from = has(upNotch) ? upNotch : med;
      const int32_t to = has(lowNotch) ? lowNotch : med;
      if (has(from) && has(to) && to >= 0)
        shade->fillRect(medLeft, std::min(from, to), medRight + 1, std::max(from, to));
    }
    // From here a missing notch stands at its quartile, so the outline's straight side shrinks to
    // nothing and the slant runs to the corner. It has to follow the fill and the shading, which
    // still test for missing notches.
    if (!notches || !has(upNotch)) upNotch = q3;
    if (!notches || !has(lowNotch)) lowNotch = q1;
    if (has(med) && showMedian) {
      median.resetDashPhase();
      median.moveTo(medLeft, med);
      median.lineTo(medRight + 1, med);
    }
    if (has(avg) && showMean) mean.drawSymbolAt(c, avg, {});
    // Whiskers and staples.
    const auto whisker = [&](int32_t quartile, int32_t adjacent) {
      // The staple needs only the adjacent value, while the whisker also needs the quartile it
      // starts from.
      if (!has(adjacent)) return;
      if (has(quartile) && showWhiskers) {
        boxLine.moveTo(c, quartile);
        boxLine.lineTo(c, adjacent);
      }
      if (showStaples) {
        boxLine.moveTo(c - half, adjacent);
        boxLine.lineTo(c + half + 1, adjacent);
      }
    };
    whisker(q3, highAdj);
    whisker(q1, lowAdj);
    // Outline.
    if (has(q1) && has(q3)) {
      if (notches) {
        solidBox.resetDashPhase();
        for (int32_t x : {left, right}) {
          solidBox.moveTo(x, upNotch);
          solidBox.lineTo(x, q3);
          solidBox.moveTo(x, lowNotch);
          solidBox.lineTo(x, q1);
        }
        solidBox.moveTo(left, q3);
        solidBox.lineTo(right, q3);
        solidBox.moveTo(left, q1);
        solidBox.lineTo(right, q1);
        if (has(med)) {
          // Each side is one path from the lower notch in to the median and out to the upper
          // notch.
          solidBox.moveTo(left, lowNotch);
          solidBox.lineTo(medLeft, med);
          solidBox.lineTo(left, upNotch);
          solidBox.moveTo(right, lowNotch);
          solidBox.lineTo(medRight, med);
          solidBox.lineTo(right, upNotch);
        }
      } else {
        boxLine.resetDashPhase();
        // Sorting the two ends makes the + 1 below lengthen the sides in either direction of the
        // value axis.
        const int32_t low = std::min(q1, q3);
        const int32_t high = std::max(q1, q3);
        boxLine.moveTo(left, low);
        boxLine.lineTo(right + 1, low);
        boxLine.moveTo(left, high);
        boxLine.lineTo(right + 1, high);
        boxLine.moveTo(left, low);
        boxLine.lineTo(left, high + 1);
        boxLine.moveTo(right, low);
        boxLine.lineTo(right, high + 1);
      }
    }
    // Outliers.
    const BPelement* e = data_.element(b);
    if (showNear) {
      for (size_t i = 0; i < e->nearOutliers.size(); ++i) {
        const int32_t at = data_.nearOutlierCoordinate(b, static_cast<int32_t>(i));
        if (has(at)) nearOut.drawSymbolAt(c, at, {});
      }
    }
    if (showFar) {
      for (size_t i = 0; i < e->farOutliers.size(); ++i) {
        const int32_t at = data_.farOutlierCoordinate(b, static_cast<int32_t>(i));
        if (has(at)) farOut.drawSymbolAt(c, at, {});
      }
    }
  }
  (void)dc.setBackgroundOpaque(wasOpaque);
}

}  // namespace tamrix
