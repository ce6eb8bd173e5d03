/*
 * Lays out and draws a graph's legend with one routine, layoutOrDraw, run once to measure and once
 * to paint. Layout chooses the grid and stores rows, columns, key width, column widths and row
 * height in the object; drawing reads these back, so a layout must come first. Entries are
 * collected afresh in both passes, and texts are measured again when drawing, because their widths
 * may differ from those laid out. Sizes are kept in units of 1/7200 inch and turned into pixels
 * only for painting.
 */
#include "graph/objects/legend.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_line.h"
#include "graph/objects/graph_bar.h"

namespace tamrix {

namespace {

constexpr int32_t kUnitsPerInch = 7200;
// 7200 units per inch over 72 points per inch.
constexpr int32_t kPoint = 100;

}  // namespace

Legend::Legend(Graph* parent) : GraphObject(parent) {
  if (parent != nullptr && parent->attributes() != nullptr) setOwnFont(parent->attributes()->legendFont);
}

uint32_t Legend::objectTextColour() const {
  const Graph* g = parentGraph();
  return g != nullptr && g->attributes() != nullptr ? g->attributes()->legendTextColour : 0;
}

std::vector<LegendEntry> Legend::collectEntries(bool& anyLine) const {
  std::vector<LegendEntry> entries;
  anyLine = false;
  const Graph* owner = parentGraph();
  // A member graph lists the entries of its parent's layers rather than its own, so one legend can
  // cover all of them.
  if (owner != nullptr && owner->memberIndex >= 0 && owner->parentGraph() != nullptr) owner = owner->parentGraph();
  if (owner == nullptr) return entries;
  for (int32_t i = 0; i < owner->layerCount(); ++i) owner->layer(i)->legendEntries(entries, anyLine);
  // A plain band graph lists its lines before its filled bands.
  const GrTypePair t = owner->typeWords(0);
  // The partition is stable, so lines and bands each keep their layer order.
  if ((t.type & 0xF0F000FFu) == grtype::kBand && (t.subKind & grsubkind::kVariant) == 0)
    std::stable_partition(entries.begin(), entries.end(), [](const LegendEntry& e) { return e.line; });
  return entries;
}

void Legend::layout() { layoutOrDraw(false); }

void Legend::draw() { layoutOrDraw(true); }

void Legend::layoutOrDraw(bool drawing) {
  Graph* g = parentGraph();
  DrawContext* dc = drawContext();
  GrAttributes* a = g != nullptr ? g->attributes() : nullptr;
  if (g == nullptr || dc == nullptr || a == nullptr) return;
  if (drawing && !dc->drawingEnabled()) return;
  setOwnFont(a->legendFont);
  bool anyLine = false;
  const std::vector<LegendEntry> entries = collectEntries(anyLine);
  // The font must be realised before the metrics are loaded and texts measured. Without one the
  // pass ends and the stored layout stays as it was.
  if (!realiseFont(0).has_value()) return;
  dc->loadTextMetrics();
  const int32_t lineHeight = dc->textMetrics().lineHeight;
  double h = 0;
  double v = 0;
  topGraphFrameSize(h, v);
  // h and v serve as pixels per unit across and down, and are divided by below, so neither may be
  // 0. At 96 pixels per inch they are 1/75, and a text 20 pixels wide takes 1500 units.
  if (h <= 0 || v <= 0) return;
  const double b = legendBaseSample(lineHeight / v);
  const int32_t n = static_cast<int32_t>(entries.size());

  if (!drawing) {
    if (a->legendPosition == 5) {
      // A user position beyond 50 inches either way is not taken.
      const int32_t ux = a->legendX * kUnitsPerInch / 100;
      const int32_t uy = a->legendY * kUnitsPerInch / 100;
      if (std::abs(ux) < 50 * kUnitsPerInch && std::abs(uy) < 50 * kUnitsPerInch) {
        x = ux;
        y = uy;
      }
    }
    std::vector<int32_t> lengths;
    for (const LegendEntry& e : entries) lengths.push_back(static_cast<int32_t>(e.text.size()));
    if (a->legendOption > kMaxLegendColumns) a->legendOption = 0;
    // For a user position y was just set above; for the others it is still the value held from
    // before, as the new one is worked out only after the grid is known.
    const bool beside = y > -216 * n && y < g->height;
    const LegendGrid grid = legendGrid({lengths, a->legendPosition, a->legendOption, beside, anyLine, b});
    rows = grid.rows;
    columns = grid.columns;
    keyWidth = grid.keyWidth;
  }
  // The widest text of each column, entries filling rows left to right.
  int32_t measured[kMaxLegendColumns] = {0, 0, 0, 0, 0};
  for (int32_t i = 0; i < n; ++i) {
    // With 3 columns and 5 entries, column 0 holds entries 0 and 3, and column 2 only entry 2. The
    // arrays have kMaxLegendColumns places, so columns must not exceed that.
    const int32_t c = i % std::max(columns, 1);
    measured[c] = std::max(measured[c], static_cast<int32_t>(dc->measureText(entries[static_cast<size_t>(i)].text) / h));
  }
  double gap = 0.6 * b;
  double squeeze[kMaxLegendColumns] = {1, 1, 1, 1, 1};
  if (drawing) {
    // A column may move from its laid-out width by a fifth of the gap; the
    // rest of a wider text is squeezed, and the gap gives up the change.
    double change = 0;
    for (int32_t c = 0; c < columns; ++c) {
      const double limit = 0.2 * gap;
      const double wanted = measured[c] - columnWidths[c];
      // With a gap of 600 the limit is 120. A column laid out at 1000 whose text now measures 1300
      // grows to 1120 and its text is squeezed to 1120/1300, about 0.86.
      const double moved = std::clamp(wanted, -limit, limit);
      if (measured[c] > columnWidths[c] + moved && measured[c] > 0)
        squeeze[c] = (columnWidths[c] + moved) / measured[c];
      columnWidths[c] = static_cast<int32_t>(columnWidths[c] + moved);
      change += moved;
    }
    // Spreading the change over the gaps keeps the total width: 120 more over 2 columns takes 60
    // from each gap.
    gap -= change / std::max(columns, 1);
  } else {
    std::copy(measured, measured + kMaxLegendColumns, columnWidths);
    rowHeight = static_cast<int32_t>(lineHeight / v);
  }
  int32_t widthSum = 0;
  for (int32_t c = 0; c < columns; ++c) widthSum += columnWidths[c];
  height = rows * rowHeight + 600;
  width = static_cast<int32_t>(columns * (gap + keyWidth)) + widthSum;

  if (a->legendPosition != 5) {
    // The graph's own box, not its extent: that is in its parent's units
    // and holds this legend's last position.
    if (a->legendPosition == 3 || a->legendPosition == 4) {
      y = (g->height - height) / 2 + static_cast<int32_t>(0.35 * rowHeight);
      // The right edge ends 18 points left of the axes and vertical title, or of the frame if
      // nothing reaches beyond it.
      x = a->legendPosition == 3 ? std::min(g->outerBoxWithTitles(0), 0) - 18 * kPoint - width
                                 : std::max(g->outerBox(1), g->width) + 18 * kPoint;
    } else {
      // Starts 18 points below whichever is lower, 14 points under the frame or the outer box. A
      // height of 30000 and a box at 31000 give 31400 + 1800 = 33200.
      y = std::max(g->height + 14 * kPoint, g->outerBoxWithTitles(2)) + 18 * kPoint;
      x = a->legendPosition == 1 ? 0 : (a->legendPosition == 2 ? g->width - width : (g->width - width) / 2);
    }
  }
  if (!drawing) return;

  int32_t ax = 0;
  int32_t ay = 0;
  absolutePosition(ax, ay);
  const int32_t left = static_cast<int32_t>(ax * h);
  const int32_t top = static_cast<int32_t>(ay * v);
  const double perPoint = kPoint * v;
  const int32_t pad = static_cast<int32_t>(2 * perPoint) + 1;
  // Painted before the entries so that they lie on top of it. The box is 2 points wider than the
  // legend on both sides.
  if (a->legendBox != 0) {
    GraphBrush brush;
    brush.createSolid(a->legendFillColour, dc);
    brush.select(*dc);
    GraphPen pen(kPenSolid, std::max<int32_t>(1, a->frameLineWidth), a->legendFrameColour, dc, false);
    const int32_t side = static_cast<int32_t>(2 * kPoint * h);
    dc->rectangle(left - side, top, left + static_cast<int32_t>(width * h) + side, top + static_cast<int32_t>(height * v));
  }
  const int32_t rowPixels = static_cast<int32_t>(rowHeight * v);
  int32_t px = left;
  int32_t py = top + pad;
  for (int32_t i = 0; i < n; ++i) {
    const LegendEntry& e = entries[static_cast<size_t>(i)];
    const int32_t c = i % columns;
    // Across a column the gap is split 0.3 before the sample, 0.4 between sample and text, and 0.3
    // after the text. With a gap of 600 and a key of 2000 the sample runs from 180 to 2180 and the
    // text starts at 2420.
    const int32_t sampleStart = px + static_cast<int32_t>(0.3 * gap * h);
    const int32_t sampleEnd = sampleStart + static_cast<int32_t>(keyWidth * h);
    const int32_t textStart = std::max(px + static_cast<int32_t>((keyWidth + 0.7 * gap) * h), sampleStart);
    const GrLineStyle* st = e.style;
    if (e.line) {
      // Square ends, but round ones on a line wider than 2 points and 4.5
      // pixels; the sample draws like the series, never smoothed.
      const double points = st != nullptr ? widthPointsOfCode(st->lineWidth) : 1;
      // At 96 pixels per inch a 3 point line is 4 pixels wide and keeps square ends, while a 4
      // point line, at 5.3 pixels, gets round ones.
      const uint32_t ends = points > 2 && points * perPoint > 4.5 ? 0 : kPenEndCapSquare;
      GrLineStyle sample;
      if (st != nullptr) sample.assignFields(*st, false);
      // Bit 7 means no symbol. Without it the line would carry a marker at both ends, whereas the
      // legend shows a single one, drawn separately at the middle.
      sample.symbol |= 0x80;
      GraphLine line = GraphLine::fromStyle(*g, sample, ends, 2);
      const int32_t mid = py + rowPixels * 21 / 40;
      if (st == nullptr || (st->linePattern & 0x80) == 0) {
        line.moveTo(sampleStart, mid);
        line.lineTo(sampleEnd, mid);
      }
      if (st != nullptr && (st->symbol & 0x80) == 0) {
        GrLineStyle symbolOnly;
        symbolOnly.assignFields(*st, false);
        // The reverse of the sample above: pattern off, symbol kept. Both work on copies, so the
        // series' own style is unchanged.
        symbolOnly.linePattern |= 0x80;
        GraphLine marker = GraphLine::fromStyle(*g, symbolOnly, kPenEndCapSquare, 2);
        marker.drawSymbolAt((sampleStart + sampleEnd) / 2, mid, {});
      }
    } else {
      GraphBar bar = GraphBar::fromStyle(*g, st);
      const int32_t charHeight = dc->textMetrics().lineHeight - dc->textMetrics().internalLeading;
      // The fill is as high as a character and centred in the row: 14 pixels in a row of 20 leave
      // 3 above and below.
      bar.fillRect(sampleStart, py + (rowPixels - charHeight) / 2, sampleEnd, py + (rowPixels + charHeight) / 2);
    }
    // The squeeze fits the column's widest text. With several rows, a text under 80 percent of the
    // column width fits anyway and keeps its normal spacing.
    const double spacing = rows > 1 && dc->measureText(e.text) < 0.8 * columnWidths[c] * h ? 1.0 : squeeze[c];
    realiseFont(0);
    dc->drawKernedText(textStart, py, e.text, 10, 0, spacing);
    px += static_cast<int32_t>((keyWidth + gap + columnWidths[c]) * h);
    if (c == columns - 1) {
      px = left;
      py += rowPixels;
    }
  }
  // Where it was drawn, in hundredths of an inch, for a user position.
  a->legendX = static_cast<int16_t>(x * 100 / kUnitsPerInch);
  a->legendY = static_cast<int16_t>(y * 100 / kUnitsPerInch);
}

}  // namespace tamrix
