/*
 * Draws the items of the pattern, colour, grey shade, hatch and symbol combos and the rows of the
 * scale list. The painters turn an item code into arguments for the graph's line, bar and symbol
 * drawers, and leave early on a negative code where they take one. The filled swatches share a
 * rectangle inset by one pixel. Text painters set a transparent background and black text
 * themselves, so they don't depend on what was drawn before.
 */
#include "graph/controls/attribute_swatches.h"

#include <algorithm>
#include <array>
#include <string>

#include "graph/controls/display_items.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph_line.h"
#include "graph/model/graph_symbol.h"
#include "graph/objects/graph_bar.h"

namespace tamrix {

namespace {

constexpr uint32_t kSwatchOutline = 0xB4B4B4;
// An x coordinate on the device, not a length: it caps the right end of the line in wide items.
constexpr int32_t kLineEnd = 500;
constexpr double kSampleLineWidth = 0.75;
constexpr int32_t kSampleSymbolSize = 3;
constexpr std::string_view kSymbolLabelText = "Obs. Label";

DeviceRect insideByOne(const DeviceRect& r) { return {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; }

void fillSwatch(const DeviceRect& item, GraphBar bar) {
  const DeviceRect r = insideByOne(item);
  bar.fillRect(r.left, r.top, r.right, r.bottom);
}

}  // namespace

void paintPatternItem(DrawContext& context, const DeviceRect& item, int32_t code, bool textOnly) {
  if (code < 0) return;
  // Tested before the text-only flag, so that "None" still appears when the line samples are
  // suppressed.
  if (code == kPatternItemNone) {
    context.setBackgroundOpaque(false);
    context.setTextColor(0);
    context.textOut(item.left + 2, item.top, "None");
    return;
  }
  if (textOnly) return;
  const int32_t middle = (item.top + item.bottom) / 2;
  GraphLine line = GraphLine::forContext(context, 0, 0.75, code, GrLineStyle::kHidden, 0, kPenEndCapFlat, 2);
  line.moveTo(item.left + 1, middle);
  line.lineTo(std::min(item.right, kLineEnd), middle);
}

void paintColourItem(DrawContext& context, const DeviceRect& item, uint32_t colour) {
  const DeviceRect r = insideByOne(item);
  GraphPen outline(kPenSolid, 1, kSwatchOutline, &context, false);
  GraphBrush fill;
  fill.createSolid(colour, &context);
  // The rectangle call takes no colours, so the brush must be selected before it, and both pen and
  // brush must outlive it.
  fill.select(context);
  context.rectangle(r.left, r.top, r.right, r.bottom);
}

void paintGreyShadeItem(DrawContext& context, const DeviceRect& item, int32_t code, bool inverted) {
  if (code < 0) return;
  // The sign carries the inversion: code 5 is passed as -5 when inverted, while code 0 is the same
  // either way. The final false makes the bar use the grey index rather than the colour.
  fillSwatch(item, GraphBar::fromValues(context, 0, inverted ? -code : code, 0, false));
}

void paintHatchItem(DrawContext& context, const DeviceRect& item, int32_t code) {
  if (code < 0) return;
  // Here the bar is in colour mode, so white is the ground and the grey argument stays 0.
  fillSwatch(item, GraphBar::fromValues(context, 0xFFFFFF, 0, code, true));
}

void paintSymbolItem(DrawContext& context, const DeviceRect& item, int32_t code, uint32_t colour,
                     bool textOnly) {
  if (code < 0 || textOnly) return;
  // Positions scale with the item but are truncated to whole pixels: at width 150, u is 2, the
  // sample starts 18 pixels in and 33 units lie 66 pixels further right.
  const double u = (item.right - item.left) / 75.0;
  const int32_t left = item.left + static_cast<int32_t>(9 * u);
  auto at = [&](double units) { return left + static_cast<int32_t>(units * u); };
  const int32_t middle = (item.top + item.bottom) / 2;
  const int32_t textTop = item.top;
  context.setBackgroundOpaque(false);
  context.setTextColor(0);
  // The two label codes are handled before the general sample because they aren't symbol shapes to
  // be drawn twice; they ignore the colour argument and come out in black.
  if (code == kSymbolItemLabel) {
    context.textOut(left, textTop, kSymbolLabelText);
    return;
  }
  if (code == kSymbolItemSymbolAndLabel) {
    GraphSymbol symbol(context, 0, kSampleLineWidth, 1, kSampleSymbolSize);
    symbol.draw(left, middle, true, {});
    // The text offset follows the symbol's size: a half width of 4 puts it 11 pixels right of the
    // symbol's position.
    context.textOut(left + 2 * symbol.halfWidth() + 3, textTop, kSymbolLabelText);
    return;
  }
  // The same symbol twice: in the line's colour, then in black.
  struct Sample {
    uint32_t colour;
    double firstSymbol, secondSymbol, lineFrom, lineTo;
  };
  // The two samples interleave along one row. The coloured one goes first, so black lies on top
  // where the lines meet between 41 and 42 units, and within a sample the symbols go over their
  // line.
  for (const Sample& s : {Sample{colour, 0, 33, 24, 42}, Sample{0, 15, 48, 41, 58}}) {
    GraphLine line = GraphLine::forContext(context, s.colour, kSampleLineWidth, 0, GrLineStyle::kHidden, 0,
                                           kPenEndCapFlat, 2);
    line.moveTo(at(s.lineFrom), middle);
    line.lineTo(at(s.lineTo), middle);
    GraphSymbol symbol(context, s.colour, kSampleLineWidth, code, kSampleSymbolSize);
    symbol.draw(at(s.firstSymbol), middle, true, {});
    symbol.draw(at(s.secondSymbol), middle, true, {});
  }
}

std::string_view scaleAxisName(int32_t axis) {
  static constexpr std::array<std::string_view, 4> kNames = {"Left", "Right", "Bottom", "Top"};
  if (axis < 0 || axis >= static_cast<int32_t>(kNames.size())) return {};
  return kNames[static_cast<size_t>(axis)];
}

void paintScaleItem(DrawContext& context, const DeviceRect& item, int32_t series, int32_t axis, bool selected,
                    bool disabledLook, uint32_t buttonFace) {
  if (series < 0) return;
  // The disabled look wins over selection, so a selected row in a disabled list shows the button
  // face.
  const uint32_t background = disabledLook ? buttonFace : selected ? kDisplayRowSelected : 0xFFFFFF;
  context.fillRect(DeviceRect{item.left, item.top, item.right, item.bottom + (disabledLook ? 100 : 0)},
                   background);
  if (disabledLook) return;
  context.setBackgroundOpaque(false);
  context.setTextColor(0);
  // Series are counted from 0 here and shown from 1, so series 0 reads "1".
  context.textOut(item.left + 3, item.top + 2, std::to_string(series + 1));
  context.textOut(item.left + 19, item.top + 2, scaleAxisName(axis));
}

}  // namespace tamrix
