#pragma once
// What the attribute controls of the graph option pages show and how
// their clicks are read, apart from the toolkit: each item is painted on a
// drawing context through the graph's own drawers, so a preview looks as
// the graph will; the toolkit's item delegates call these.

#include <cstdint>
#include <string_view>

#include "graph/device/draw_context.h"

namespace tamrix {

// The frame sides an item of the frame combo draws.
inline constexpr uint8_t kSideLeft = 0x01;
inline constexpr uint8_t kSideBottom = 0x02;
inline constexpr uint8_t kSideRight = 0x04;
inline constexpr uint8_t kSideTop = 0x08;
uint8_t frameComboSides(int32_t item);

// The item background: button face with the disabled look, the highlight
// lightened to luminance 220 when selected, else white.
void paintItemBackground(DrawContext& context, const DeviceRect& item, bool selected, bool disabledLook,
                         uint32_t highlight, uint32_t buttonFace);
// A width item: its name, then a black line of the width across the middle.
void paintWidthItem(DrawContext& context, const DeviceRect& item, int32_t code);
// A frame item: a pale box with the item's sides in black, or its text.
void paintFrameItem(DrawContext& context, const DeviceRect& item, int32_t code);

// Which element of a box plot a click on the preview selects: 4 far
// outliers, 3 near outliers, 2 mean, 1 median, 0 the box; -1 nothing.
struct BoxPlotPreviewShown {
  bool farOutliers = true;
  bool nearOutliers = true;
  bool staples = true;
  bool whiskers = true;
  bool mean = true;
  bool median = true;
};
int32_t boxPlotElementAtRow(int32_t row, int32_t clientHeight, const BoxPlotPreviewShown& shown);
// The device row k preview units below the top (u = client height / 228).
int32_t boxPlotPreviewRow(int32_t k, int32_t clientHeight);

}  // namespace tamrix
