/*
 * Paints the line and bar rows of the element lists and the box plot preview, and formats two
 * kinds of row text. A row painter first lays down the background and number, then draws the style
 * twice, in colour and in grey. Horizontal positions in the samples are units scaled to the row's
 * width, while the left inset stays a fixed number of pixels. The preview scales its vertical
 * positions to the client height instead and paints from back to front, so the order of its steps
 * decides what stays visible.
 */
#include "graph/controls/display_items.h"

#include <array>
#include <cstdio>

#include "graph/controls/attribute_swatches.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph_line.h"
#include "graph/model/graph_symbol.h"
#include "graph/objects/graph_bar.h"
#include "platform/draw/colour.h"

namespace tamrix {

namespace {

// Flag bit tested in both the line pattern and the symbol of a style; the number itself is read
// through the mask 0x7F.
constexpr uint8_t kHidden = GrLineStyle::kHidden;
constexpr std::string_view kLabelStandIn = "abc";

// The row's background and its series number.
void paintDisplayRow(DrawContext& context, const DeviceRect& item, int32_t index, bool selected) {
  context.fillRect(item, selected ? kDisplayRowSelected : 0xFFFFFF);
  context.setBackgroundOpaque(false);
  context.setTextColor(0);
  context.textOut(item.left + 5, item.top + 5, std::to_string(index + 1));
}

bool isLabelSymbol(int32_t symbol) {
  // The mask drops the flag bit, so the comparison sees the shape number alone.
  const int32_t shape = symbol & 0x7F;
  return shape == kSymbolItemLabel || shape == kSymbolItemSymbolAndLabel;
}

// One sample of a line row: the line from `left` across 56 units, then
// the symbols at 10, 28 and 46 units over it.
void paintLineSample(DrawContext& context, const GrLineStyle& style, uint32_t colour, bool withPattern,
                     int32_t left, int32_t y, double u) {
  const double width = widthPointsOfCode(style.lineWidth);
  const auto at = [&](double units) { return left + static_cast<int32_t>(units * u); };
  if ((style.linePattern & kHidden) == 0) {
    // Without the pattern the line is drawn with pattern 0, whatever the style holds.
    const int32_t pattern = withPattern ? style.linePattern & 0x7F : 0;
    GraphLine line = GraphLine::forContext(context, colour, width, pattern, kHidden, 0, kPenEndCapFlat, 2);
    line.moveTo(left, y);
    line.lineTo(at(56), y);
  }
  // Line and symbols are hidden independently: a style with a hidden line can still show its
  // symbols, and the reverse.
  if ((style.symbol & kHidden) != 0) return;
  GraphSymbol symbol(context, colour, width, style.symbol & 0x7F, style.symbolSize);
  const bool labels = isLabelSymbol(style.symbol);
  // The label shapes show "abc" where their labels would stand, placed as
  // the symbol drawer places them, which needs the font's height.
  if (labels) context.loadTextMetrics();
  context.setTextColor(colour);
  for (const double units : {10.0, 28.0, 46.0}) {
    if (labels) {
      symbol.drawLabel(at(units), y, kLabelStandIn);
    } else {
      symbol.draw(at(units), y, true, {});
    }
  }
  context.setTextColor(0);
}

}  // namespace

void paintLineDisplayItem(DrawContext& context, const DeviceRect& item, int32_t index,
                          const GrLineStyle& style, bool selected, const LineSamplePatterns& patterns) {
  if (index < 0) return;
  paintDisplayRow(context, item, index, selected);
  const double u = (item.right - item.left) / 150.0;
  const int32_t y = (item.top + item.bottom) / 2;
  // In a row 300 pixels wide u is 2, so the colour line runs from 22 to 134 pixels and the grey
  // one, 130 pixels further on, from 152 to 264.
  const int32_t first = item.left + 22;
  paintLineSample(context, style, style.lineColour, patterns.colourSample, first, y, u);
  paintLineSample(context, style, draw::colourToGrey(style.lineColour), patterns.greySample,
                  first + static_cast<int32_t>(65 * u), y, u);
}

void paintBarDisplayItem(DrawContext& context, const DeviceRect& item, int32_t index,
                         const GrLineStyle& style, bool selected) {
  if (index < 0) return;
  paintDisplayRow(context, item, index, selected);
  const double u = (item.right - item.left) / 138.0;
  const int32_t left = item.left + 22;
  const auto at = [&](double units) { return left + static_cast<int32_t>(units * u); };
  const int32_t top = item.top + 4;
  const int32_t bottom = item.top + 28;
  // Three bars 12 units wide, 18 units apart, in colour and then in grey.
  for (const bool colourMode : {true, false}) {
    const double from = colourMode ? 0 : 64;
    // One bar drawer serves three fills; the mode flag picks fill colour or grey shade, and the
    // hatch is passed in both. At width 276, u is 2, so the colour bars start 0, 36 and 72 pixels
    // after the inset and the grey ones 128, 164 and 200.
    GraphBar bar =
        GraphBar::fromValues(context, style.fillColour, style.fillGray, style.fillHatch, colourMode);
    for (int32_t k = 0; k < 3; ++k) bar.fillRect(at(from + 18 * k), top, at(from + 18 * k + 12), bottom);
  }
}

void paintBoxPlotPreview(DrawContext& context, const DeviceRect& client, const GrAttributes& a,
                         bool outliers) {
  context.fillRect(client, 0xFFFFFF);
  // For a height of 412, u is 2 and the base lies 22 pixels down, so the far outliers at 0 and 185
  // units fall 22 and 392 pixels below the top.
  const double u = (client.bottom - client.top) / 206.0;
  const int32_t cx = (client.left + client.right) / 2;
  const int32_t base = client.top + static_cast<int32_t>(11 * u);
  const auto y = [&](double units) { return base + static_cast<int32_t>(units * u); };
  const auto symbolAt = [&](int32_t element, std::initializer_list<double> rows) {
    if (!a.isBoxShown(element)) return;
    GraphSymbol symbol(context, a.boxColour(element), widthPointsOfCode(a.boxWidth(element)),
                       a.boxSymbol(element), a.boxSize(element));
    for (const double k : rows) symbol.draw(cx, y(k), true, {});
  };
  // For elements drawn as lines the stored symbol value is passed as the line pattern.
  const auto lineOf = [&](int32_t element) {
    return GraphLine::forContext(context, a.boxColour(element), widthPointsOfCode(a.boxWidth(element)),
                                 a.boxSymbol(element), kHidden, 0, kPenEndCapFlat, 2);
  };
  const auto segment = [](GraphLine line, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    line.moveTo(x1, y1);
    line.lineTo(x2, y2);
  };
  // 1, 2: the outliers.
  if (outliers) {
    symbolAt(kBoxFar, {0, 185});
    symbolAt(kBoxNear, {10, 175});
  }
  // 3, 4: whiskers and staples.
  if (a.isBoxShown(kBoxWhiskers)) {
    segment(lineOf(kBoxBox), cx, y(20), cx, y(55));
    segment(lineOf(kBoxBox), cx, y(130), cx, y(165));
  }
  if (a.isBoxShown(kBoxStaples)) {
    segment(lineOf(kBoxBox), cx - 4, y(20), cx + 5, y(20));
    segment(lineOf(kBoxBox), cx - 4, y(165), cx + 5, y(165));
  }
  // 5: the shaded confidence band of the median.
  constexpr int32_t kHalfBox = 16;
  // The confidence value selects one of two displays: 1 shades a band, 2 notches the box, and
  // other values give a plain box. The band is filled before the mean, median and box so that it
  // doesn't cover them.
  if (a.boxConfidence == 1) {
    context.fillRect(DeviceRect{cx - kHalfBox, y(82), cx + kHalfBox + 1, y(103)},
                     draw::lightenColour(a.boxColour(kBoxBox), 0.75));
  }
  // 6, 7: the mean and the median.
  symbolAt(kBoxMean, {87});
  const bool notched = a.boxConfidence == 2;
  if (a.isBoxShown(kBoxMedian)) {
    // The notched half width of 10 is the half box of 16 less the notch depth of 6 used below, so
    // the median ends at the notch tips; change these together.
    const int32_t half = notched ? 10 : kHalfBox;
    segment(lineOf(kBoxMedian), cx - half, y(92), cx + half + 1, y(92));
  }
  // 8: the box, its sides notched in to the median.
  segment(lineOf(kBoxBox), cx - kHalfBox, y(55), cx + kHalfBox + 1, y(55));
  segment(lineOf(kBoxBox), cx - kHalfBox, y(130), cx + kHalfBox + 1, y(130));
  for (const int32_t side : {-1, 1}) {
    const int32_t x = cx + side * kHalfBox;
    GraphLine line = lineOf(kBoxBox);
    line.moveTo(x, y(55));
    if (notched) {
      // Moves towards the centre on either side: for side -1, x is cx - 16 and the tip cx - 10;
      // for side 1 they are cx + 16 and cx + 10.
      const int32_t in = x - side * 6;
      line.lineTo(x, y(83));
      line.lineTo(in, y(92));
      line.lineTo(x, y(101));
    }
    line.lineTo(x, y(130));
  }
}

std::string legendRowNumber(int32_t series) {
  // The number is shown as passed, without adding 1: 7 becomes " 7" and 12 stays "12", which lines
  // up one and two digits in a fixed-width font.
  const std::string n = std::to_string(series);
  return n.size() == 1 ? " " + n : n;
}

std::string groupRowRange(int32_t previousEnd, int32_t end) {
  // Both ends are 0-based and inclusive. With -1 and 4 the text is "1-5", the next group with 4
  // and 9 gives "6-10", and a group of one observation repeats its number, as in "6-6".
  return std::to_string(previousEnd + 2) + "-" + std::to_string(end + 1);
}

}  // namespace tamrix
