/*
 * Draws one pie per observation, laid out in rows over the plot, with an optional label under
 * each. pieGrid turns the pie count and the plot size into radius, gaps and offsets, and drawPies
 * then walks the observations through that grid. The label setting goes into the grid first,
 * because the vertical gap that results decides whether a label font is chosen at all. Slice fills
 * are built once before the walk and shared by the pies.
 */
#include "graph/layers/pie_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/graph_bar.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"

namespace tamrix {

namespace {

constexpr int32_t kMaxPieFills = 400;

}  // namespace

// Traced for n = 5 on 600 x 400 without labels: sqrt(3.75) rounds to 2 rows, so 3 columns; the
// width limits the diameter to 183, giving radius 91; the gaps of 27 and 36 both become 27, and
// the last row of 2 pies moves right by 104.5. An empty plot or count returns the defaults.
PieGrid pieGrid(int32_t n, int32_t left, int32_t top, double W, double H, bool labels) {
  PieGrid g;
  if (n <= 0 || W <= 0 || H <= 0) return g;
  // Half a vertical gap is kept free below the last row for its labels; it also makes the divisor
  // 0.5 instead of 0 when a labelled grid has one row.
  const double l = labels ? 0.5 : 0;
  g.rows = std::max(1, static_cast<int32_t>(std::floor(std::sqrt(n * 1.5 * H / (W + 0.5 * H)) + 0.5)));
  g.columns = std::max(1, static_cast<int32_t>(std::ceil(static_cast<double>(n) / g.rows)));
  double gap = 0;
  if (n > 1) {
    gap = 0.135;
    if (labels) gap += std::min(0.25, 0.025 * std::sqrt(static_cast<double>(n)) + 0.09);
  }
  const double d = std::min(H / (gap * (g.rows - 1 + l) + g.rows), W / (gap * (g.columns - 1) + g.columns));
  g.radius = std::max(1, static_cast<int32_t>(std::floor(d)) / 2);
  const double size = 2.0 * g.radius;
  g.horizontalGap = g.columns >= 2 ? (W - size * g.columns) / (g.columns - 1) : 0;
  g.verticalGap = g.rows > 1 || labels ? (H - size * g.rows) / (g.rows - 1 + l) : 0;
  // A gap of 0, as with a single column, must not pull the other one down to 0.
  if (g.horizontalGap != 0 && g.verticalGap != 0) {
    g.horizontalGap = g.verticalGap = std::min(g.horizontalGap, g.verticalGap);
  }
  g.x0 = left + static_cast<int32_t>((W - size * g.columns - g.horizontalGap * (g.columns - 1)) / 2);
  g.y0 = top + static_cast<int32_t>((H - size * g.rows - g.verticalGap * (g.rows - 1 + l)) / 2);
  if (n % g.columns != 0) g.lastRowShift = (g.horizontalGap + size) * (g.columns - n % g.columns) / 2;
  return g;
}

void GraphLayer::drawPies() {
  Graph* graphOwner = graph();
  DrawContext* dc = graphOwner != nullptr ? graphOwner->drawContext() : nullptr;
  if (dc == nullptr || !dc->drawingEnabled() || obsCount <= 0) return;
  dc->resetClip();
  const GrRect& plot = graphOwner->plotRect;
  const bool labels = graphOwner->attributes() != nullptr && (graphOwner->attributes()->displayFlags & 0x400) != 0;
  const PieGrid grid = pieGrid(obsCount, plot.left, plot.top, plot.right - plot.left, plot.bottom - plot.top, labels);
  const int32_t r = grid.radius;
  // A quarter of a point in pixels, rounded up: 1 at 96 pixels per inch, 3 at 600.
  const int32_t penWidth = std::max(1, static_cast<int32_t>(std::ceil(0.25 * dc->pixelsPerInchX() / 72.0)));
  // Labels under the pies need room: a gap of more than 6 pixels and a
  // text of at least 3.
  std::optional<GraphFont> labelFont;
  int32_t textHeight = 0;
  if (labels && grid.verticalGap > 6) {
    int32_t largest = 1;
    for (int32_t a = 0; a < 4; ++a) {
      const GrAxisRecord* record = graphOwner->axisRecord(a);
      if (record != nullptr) largest = std::max(largest, std::abs(record->labelFont.height));
    }
    const double base =
        std::max(std::floor(largest * graphOwner->unitsY + 0.5), 1.0) * graphOwner->unitScale() / 72.0;
    // The text takes 60% of the gap, 16 for a gap of 27, unless the largest axis label is smaller;
    // that height is stored negative, hence the abs in the tests below.
    int32_t h = static_cast<int32_t>(std::floor(0.6 * grid.verticalGap));
    if (base < h) h = -static_cast<int32_t>(base);
    if (std::abs(h) == 2) h = h < 0 ? -3 : 3;
    if (std::abs(h) >= 3) {
      GraphFont f;
      f.font = graphDefaultFont();
      if (graphOwner->attributes() != nullptr) resolveFont(graphOwner->attributes()->textFont, f.font);
      f.font.height = h;
      f.font.width = 0;
      dc->selectFont(f);
      dc->loadTextMetrics();
      textHeight = dc->textMetrics().lineHeight - dc->textMetrics().internalLeading;
      if (textHeight > 0) labelFont = f;
    }
  }
  const int32_t labelWidth = static_cast<int32_t>(std::floor(0.95 * grid.horizontalGap + 2 * grid.radius));
  GraphPen outline(kPenSolid, penWidth, 0, dc, false);
  const int32_t fills = std::min(drawnCount, kMaxPieFills);
  std::vector<GraphBar> bars;
  bars.reserve(static_cast<size_t>(fills));
  for (int32_t j = 0; j < fills; ++j) {
    const GrLineStyle* st = elementLineStyle(j);
    bars.push_back(GraphBar::fromStyle(*graphOwner, st));
  }
  double x = grid.x0;
  double y = grid.y0;
  const int32_t lastRowStart = (obsCount - 1) / grid.columns * grid.columns;
  for (int32_t obs = 0; obs < obsCount; ++obs) {
    if (obs > 0 && obs % Graph::kObservationsPerPump == 0 && graphOwner->pumpDuringDraw()) return;
    if (obs > 0 && obs % grid.columns == 0) {
      x = grid.x0 + (obs == lastRowStart ? grid.lastRowShift : 0);
      y += 2 * r + grid.verticalGap;
    } else if (obs == 0 && lastRowStart == 0) {
      x += grid.lastRowShift;
    }
    // Missing, zero and negative values get no slice. With a total of 0 the slices are skipped,
    // but the label is still drawn.
    double total = 0;
    for (int32_t j = 0; j < drawnCount; ++j) {
      const double v = element(j) != nullptr ? element(j)->valueAt(obs) : NA;
      if (!isNA(v) && v > 0) total += v;
    }
    const int32_t cx = static_cast<int32_t>(x) + r;
    const int32_t cy = static_cast<int32_t>(y) + r;
    double start = kPi;
    double sum = 0;
    for (int32_t j = 0; j < drawnCount && total > 0; ++j) {
      const double v = element(j) != nullptr ? element(j)->valueAt(obs) : NA;
      if (isNA(v) || v <= 0) continue;
      sum += v;
      // Slices run down from pi: values 1 and 3 end at pi/2 and -pi. sum adds up in the same order
      // as total, so the last slice closes the circle.
      const double end = kPi - sum / total * 2 * kPi;
      outline.select(*dc);
      bars[static_cast<size_t>(j % kMaxPieFills)].fillPie(cx, cy, r, start, end);
      // The next slice starts slightly inside this one, so that rounding leaves no gap between
      // them.
      start = std::min(end + 0.0005, kPi);
    }
    if (labelFont.has_value()) {
      // Two indexes of -1 ask for the bare label; it is copied out of a temporary string because
      // it is shortened here to fit.
      std::string text(pointTipText(obs, -1, -1).view());
      dc->selectFont(*labelFont);
      while (!text.empty() && dc->measureText(text) > labelWidth) text.pop_back();
      dc->setTextColor(0);
      dc->drawTextAligned(text, cx, cy + r + static_cast<int32_t>((grid.verticalGap - textHeight) / 3), 2, 0, 1.0);
    }
    x += 2 * r + grid.horizontalGap;
  }
}

}  // namespace tamrix
