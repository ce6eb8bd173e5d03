#pragma once
// The swatch items of the attribute combos and the rows of the scale list:
// a line pattern, a colour, a grey shade or a hatch drawn in the item's
// rectangle through the graph's own drawers, so that a choice looks as it
// will in the graph.

#include <cstdint>
#include <string_view>

#include "graph/device/draw_context.h"

namespace tamrix {

// The pattern item that stands for "no line".
inline constexpr int32_t kPatternItemNone = 11;
// A pattern item: "None" for item 11, else a black line 0.75 points wide
// in the pattern across the middle (nothing with the text-only flag).
void paintPatternItem(DrawContext& context, const DeviceRect& item, int32_t code, bool textOnly);
// A colour item: the rectangle 1 pixel inside, outlined in light grey and
// filled with the colour.
void paintColourItem(DrawContext& context, const DeviceRect& item, uint32_t colour);
// A grey shade item: the rectangle 1 pixel inside in grey index i, or -i
// when the combo is inverted.
void paintGreyShadeItem(DrawContext& context, const DeviceRect& item, int32_t code, bool inverted);
// A hatch item: the rectangle 1 pixel inside with hatch i over white.
void paintHatchItem(DrawContext& context, const DeviceRect& item, int32_t code);

// The symbol items that stand for observation labels: the text alone, and
// symbol 1 followed by the text.
inline constexpr int32_t kSymbolItemLabel = 12;
inline constexpr int32_t kSymbolItemSymbolAndLabel = 13;
// A symbol item (unit u = item width / 75, from 9 units in): symbol i at
// 0 and 33 units with a line from 24 to 42 in the line's colour, then in
// black at 15 and 48 units with a line from 41 to 58; nothing with the
// text-only flag.
void paintSymbolItem(DrawContext& context, const DeviceRect& item, int32_t code, uint32_t colour,
                     bool textOnly);

// The name of an axis 0 to 3 as the scale list shows it; empty beyond.
std::string_view scaleAxisName(int32_t axis);
// A row of the scale list: the series number and its axis name, or the
// disabled look alone (button face, 100 pixels taller).
void paintScaleItem(DrawContext& context, const DeviceRect& item, int32_t series, int32_t axis, bool selected,
                    bool disabledLook, uint32_t buttonFace);

}  // namespace tamrix
