/*
 * Paints the width and frame items of combos and turns a row of the box plot preview into the
 * element selected there. A caller fills the background first, which also sets the black text
 * colour that the item painters rely on, then calls the painter with the item's code. Negative
 * codes paint nothing. Nothing is kept between calls apart from the state left on the drawing
 * context.
 */
#include "graph/controls/attribute_items.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph_line.h"

namespace tamrix {

namespace {

// Indexed by item code: entries 1 to 15 are the fifteen non-empty combinations of the four sides,
// so the order must match the combo's items.
constexpr std::array<uint8_t, 16> kFrameSides = {
    0,
    kSideLeft | kSideBottom | kSideRight | kSideTop,
    kSideLeft,
    kSideBottom,
    kSideRight,
    kSideTop,
    kSideLeft | kSideBottom,
    kSideBottom | kSideRight,
    kSideRight | kSideTop,
    kSideLeft | kSideTop,
    kSideLeft | kSideRight,
    kSideBottom | kSideTop,
    kSideLeft | kSideBottom | kSideRight,
    kSideBottom | kSideRight | kSideTop,
    kSideLeft | kSideRight | kSideTop,
    kSideLeft | kSideBottom | kSideTop,
};

constexpr uint32_t kFrameFill = 0xC0F0F6;

int32_t middleOf(const DeviceRect& r) { return (r.top + r.bottom) / 2; }

}  // namespace

uint8_t frameComboSides(int32_t item) {
  if (item < 0 || item >= static_cast<int32_t>(kFrameSides.size())) return 0;
  return kFrameSides[static_cast<size_t>(item)];
}

void paintItemBackground(DrawContext& context, const DeviceRect& item, bool selected, bool disabledLook,
                         uint32_t highlight, uint32_t buttonFace) {
  uint32_t colour = 0xFFFFFF;
  if (disabledLook) {
    colour = buttonFace;
  } else if (selected) {
    uint16_t h = 0;
    uint16_t l = 0;
    uint16_t s = 0;
    colorRGBToHLS(highlight, h, l, s);
    colour = colorHLSToRGB(h, 220, s);
  }
  // The fill reaches one pixel above and three below the item, so it has to come before anything
  // drawn there.
  context.fillRect(DeviceRect{item.left, item.top - 1, item.right, item.bottom + 3}, colour);
  context.setTextColor(0);
}

void paintWidthItem(DrawContext& context, const DeviceRect& item, int32_t code) {
  if (code < 0) return;
  context.setBackgroundOpaque(false);
  context.textOut(item.left + 1, item.top, lineWidthName(code));
  // Measuring one fixed text, not the item's own name, starts the sample lines of different widths
  // at the same x.
  const int32_t start = item.left + 1 + context.measureText("1/4 pt ");
  GraphLine line = GraphLine::forContext(context, 0, widthPointsOfCode(code), 0, GrLineStyle::kHidden, 0,
                                         kPenEndCapFlat, 2);
  line.moveTo(start, middleOf(item));
  line.lineTo(std::min(item.right, 500), middleOf(item));
}

void paintFrameItem(DrawContext& context, const DeviceRect& item, int32_t code) {
  if (code < 0) return;
  if (code == 0 || code >= 16) {
    context.setBackgroundOpaque(false);
    const int32_t in = code == 0 ? 1 : (item.right - item.left) / 4;
    context.textOut(item.left + in, item.top, code == 0 ? "Labeled Axes" : "none");
    return;
  }
  const int32_t width = item.right - item.left;
  const int32_t height = item.bottom - item.top;
  const int32_t dx = width / 6;
  // A height of 18 gives a margin of 2; a height of 12 would give 0 and is raised to 1.
  const int32_t dy = std::max(height / 3 - 4, 1);
  const DeviceRect box{item.left + dx, item.top + dy, item.right - dx, item.bottom - dy};
  context.fillRect(box, kFrameFill);
  const uint8_t sides = frameComboSides(code);
  // Converts 1.25 points to pixels: at 96 pixels per inch 1.67 rounds to 2.
  const auto width125 = static_cast<int32_t>(std::lround(1.25 * context.pixelsPerInchY() / 72.0));
  GraphPen pen(kPenSolid | kPenEndCapSquare, std::max(width125, 1), 0, &context, false);
  auto side = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    context.moveTo(x1, y1);
    context.lineTo(x2, y2);
  };
  if (sides & kSideLeft) side(box.left, box.top, box.left, box.bottom);
  if (sides & kSideBottom) side(box.left, box.bottom, box.right, box.bottom);
  if (sides & kSideRight) side(box.right, box.top, box.right, box.bottom);
  if (sides & kSideTop) side(box.left, box.top, box.right, box.top);
}

int32_t boxPlotPreviewRow(int32_t k, int32_t clientHeight) {
  const double u = clientHeight / 228.0;
  // The two terms are truncated separately: for height 200 and k 18 this is 9 + 15 = 24, where
  // truncating the sum would give 25.
  return static_cast<int32_t>(11 * u) + static_cast<int32_t>(k * u);
}

int32_t boxPlotElementAtRow(int32_t r, int32_t clientHeight, const BoxPlotPreviewShown& shown) {
  auto b = [clientHeight](int32_t k) { return boxPlotPreviewRow(k, clientHeight); };
  // The tests run from the outer rows inwards, so a later one can assume the earlier ranges are
  // excluded. At height 228, b(k) is 11 + k: row 12 gives 4, row 20 gives 3 and row 105 gives 2. A
  // hidden outlier, mean or median falls back to 0.
  if (r < b(6) || r > b(200)) return shown.farOutliers ? 4 : 0;
  if (r < b(18) || r > b(188)) return shown.nearOutliers ? 3 : 0;
  if (r < b(36) || r > b(182)) return shown.staples ? 0 : -1;
  if ((r < b(56) || r > b(148)) && !shown.whiskers) return -1;
  if (r > b(92) && r < b(100)) return shown.mean ? 2 : 0;
  if (r >= b(100) && r < b(107)) return shown.median ? 1 : 0;
  return 0;
}

}  // namespace tamrix
