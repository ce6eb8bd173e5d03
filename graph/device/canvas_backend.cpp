/*
 * Carries drawing calls in device units to a Cairo canvas. A selected pen reaches the canvas at
 * once, while the brush, the background mode and the current point are held here and read by the
 * shapes that need them. Polygons, rectangles and pies fill first through fillWithBrush and
 * outline afterwards, so the outline lies over the fill. Text is drawn and measured with the one
 * font spec that selectFont makes, so a font must be selected before either.
 */
#include "graph/device/canvas_backend.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "graph/device/face_table.h"
#include "platform/draw/colour.h"

namespace tamrix {

namespace {

// Only the two cap bits count: style 0x205 gives Flat. Both bits set together match no case and
// end as Round.
draw::LineCap capOf(uint32_t style) {
  switch (style & kPenEndCapMask) {
    case kPenEndCapSquare: return draw::LineCap::Square;
    case kPenEndCapFlat: return draw::LineCap::Flat;
    default: break;
  }
  return draw::LineCap::Round;
}

// Style 5 and any unlisted value give DiagonalCross, so solid and hollow brushes must be sorted
// out before the call.
draw::Hatch hatchOf(int32_t style) {
  switch (style) {
    case 0: return draw::Hatch::Horizontal;
    case 1: return draw::Hatch::Vertical;
    case 2: return draw::Hatch::ForwardDiagonal;
    case 3: return draw::Hatch::BackwardDiagonal;
    case 4: return draw::Hatch::Cross;
    default: break;
  }
  return draw::Hatch::DiagonalCross;
}

// Right and bottom are exclusive, so plain differences are the size: left 10 and right 15 make a
// width of 5.
draw::Box boxOf(const DeviceRect& r) {
  return {static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.right - r.left),
          static_cast<double>(r.bottom - r.top)};
}

}  // namespace

draw::FontSpec fontSpecOf(const LogFont& font) {
  draw::FontSpec spec;
  // The name may fill its array without a terminating zero, hence the bounded length. An empty
  // name leaves the spec's own default face.
  const size_t n = strnlen(font.faceName, LogFont::kFaceNameBytes);
  if (n > 0) spec.face.assign(font.faceName, n);
  // The sign of the height is dropped: -16 and 16 both give 16 pixels, and 0 gives 12.
  spec.pixelHeight = font.height != 0 ? std::abs(font.height) : 12;
  spec.weight = font.weight > 0 ? font.weight : 400;
  spec.italic = font.italic != 0;
  return spec;
}

CanvasBackend::CanvasBackend(draw::Canvas& canvas, int32_t unitsPerInch)
    : canvas_(canvas), unitsPerInch_(unitsPerInch > 0 ? unitsPerInch : 96) {
  // Brings the canvas in line with antialias_, which starts false.
  canvas_.setAntialias(false);
}

// A width below 1 draws as 1. The canvas is given a pen even for the null style, so the drawing
// methods test pen_ themselves.
void CanvasBackend::selectPen(const DevicePen& pen) {
  pen_ = pen;
  canvas_.setPen(draw::Pen{draw::rgbOfColourWord(pen.colour), static_cast<double>(std::max(pen.width, 1)),
                           capOf(pen.style)});
}

// Nothing reaches the canvas here; fillWithBrush reads the mode when it draws a hatch.
bool CanvasBackend::setBackgroundOpaque(bool opaque) {
  const bool was = opaque_;
  opaque_ = opaque;
  return was;
}

void CanvasBackend::setAntialias(bool on) {
  // Remembered so that smoothLine can return to it.
  antialias_ = on;
  canvas_.setAntialias(on);
}

void CanvasBackend::moveTo(int32_t x, int32_t y) {
  penX_ = x;
  penY_ = y;
}

void CanvasBackend::lineTo(int32_t x, int32_t y) {
  if (!pen_.isNull()) canvas_.drawLine(penX_, penY_, x, y);
  // The point moves on even under a null pen, so the next line starts where this one ended.
  penX_ = x;
  penY_ = y;
}

// Borrows the canvas for one line: its pen and smoothing are put back afterwards, and pen_ and the
// current point stay as they were.
void CanvasBackend::smoothLine(const DevicePen& pen, double x1, double y1, double x2, double y2) {
  const draw::Pen before = canvas_.pen();
  canvas_.setPen(draw::Pen{draw::rgbOfColourWord(pen.colour), static_cast<double>(std::max(pen.width, 1)),
                           capOf(pen.style)});
  canvas_.setAntialias(true);
  const draw::Point line[] = {{x1, y1}, {x2, y2}};
  canvas_.strokePolyline(line);
  canvas_.setAntialias(antialias_);
  canvas_.setPen(before);
}

void CanvasBackend::fillWithBrush(std::span<const draw::Point> points) {
  if (brush_.hatch == kBrushHollow) return;
  if (brush_.hatch == kBrushSolid) {
    canvas_.fillPolygon(points, draw::rgbOfColourWord(brush_.colour));
    return;
  }
  // A hatch paints only its lines, so in opaque mode white is laid under it first.
  if (opaque_) canvas_.fillPolygon(points, draw::Rgb{255, 255, 255});
  canvas_.hatchPolygon(points, hatchOf(brush_.hatch), draw::rgbOfColourWord(brush_.colour));
}

void CanvasBackend::polygon(std::span<const DevicePoint> points) {
  if (points.size() < 2) return;
  std::vector<draw::Point> area;
  std::vector<draw::Point> outline;
  area.reserve(points.size());
  outline.reserve(points.size());
  // The fill covers the pixels inside the corners; the outline lies
  // centred on its corners as a line of the same pen does.
  const double h = canvas_.pathOffset();
  for (const DevicePoint& p : points) {
    area.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    // With an offset of 0.5, corner (10, 20) is filled from (10, 20) but outlined through (10.5,
    // 20.5).
    outline.push_back({p.x + h, p.y + h});
  }
  fillWithBrush(area);
  if (!pen_.isNull()) canvas_.outlinePolygon(outline);
}

void CanvasBackend::rectangle(const DeviceRect& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const draw::Box box = boxOf(rect);
  const draw::Point corners[] = {{box.x, box.y},
                                 {box.x + box.width, box.y},
                                 {box.x + box.width, box.y + box.height},
                                 {box.x, box.y + box.height}};
  fillWithBrush(corners);
  if (!pen_.isNull()) canvas_.drawRect(box);
}

void CanvasBackend::ellipse(const DeviceRect& rect) {
  const draw::Box box = boxOf(rect);
  const draw::Rgb fill = draw::rgbOfColourWord(brush_.colour);
  canvas_.drawEllipse(box, brush_.hatch == kBrushSolid ? &fill : nullptr, !pen_.isNull());
}

void CanvasBackend::pie(int32_t cx, int32_t cy, int32_t r, double from, double to) {
  if (r <= 0) return;
  // The slice as a polygon of the centre and its arc in steps of at most a
  // degree, so that fills and hatches cover it as any area.
  const double sweep = from - to;
  // A sweep of 0.5 radians is about 28.6 degrees and takes 29 steps, hence 30 arc points. Even a
  // tiny sweep gets two.
  const int32_t steps = std::max(2, static_cast<int32_t>(std::ceil(std::fabs(sweep) * 180 / M_PI)));
  std::vector<draw::Point> area{{static_cast<double>(cx), static_cast<double>(cy)}};
  for (int32_t i = 0; i <= steps; ++i) {
    const double a = from - sweep * i / steps;
    // Device y grows downwards, so the sine is subtracted: centre (100, 100), radius 50 and a
    // quarter turn give the top point (100, 50).
    area.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
  }
  fillWithBrush(area);
  if (!pen_.isNull()) canvas_.outlinePolygon(area);
}

void CanvasBackend::fillRect(const DeviceRect& rect, uint32_t colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  canvas_.fillRect(boxOf(rect), draw::rgbOfColourWord(colour));
}

void CanvasBackend::gradientRect(const DeviceRect& rect, uint32_t from, uint32_t to, bool horizontal) {
  canvas_.fillGradient(boxOf(rect), draw::rgbOfColourWord(from), draw::rgbOfColourWord(to), horizontal);
}

void CanvasBackend::setClip(const DeviceRect& rect) {
  // A Cairo clip can only shrink, so the old one is dropped before the new one is set.
  canvas_.resetClip();
  canvas_.clip(boxOf(rect));
}

void CanvasBackend::resetClip() { canvas_.resetClip(); }

void CanvasBackend::selectFont(const LogFont& font) {
  font_ = fontSpecOf(font);
  // The font spec is not given the angle; textOut applies it.
  escapement_ = font.escapement;
  canvas_.setFont(font_);
}

void CanvasBackend::setTextColour(uint32_t colour) { canvas_.setTextColour(draw::rgbOfColourWord(colour)); }

DeviceTextMetrics CanvasBackend::textMetrics() { return textMetricsOf(font_); }

DeviceTextMetrics textMetricsOf(const draw::FontSpec& font) {
  const draw::FontMetrics m = draw::measureFontHeights(font);
  DeviceTextMetrics tm;
  tm.ascent = static_cast<int32_t>(std::lround(m.ascent));
  tm.descent = static_cast<int32_t>(std::lround(m.descent));
  // Summed from the rounded parts so that height equals ascent plus descent exactly: 11.5 and 3.5
  // become 12 and 4, height 16.
  tm.height = tm.ascent + tm.descent;
  // The part of the cell above the font's own height: a cell of 16 for a 13 pixel font leaves 3,
  // and never less than 0.
  tm.internalLeading = std::max(tm.height - static_cast<int32_t>(std::lround(font.pixelHeight)), 0);
  tm.externalLeading = 0;
  // A graph takes the letters' mean advance only for a font whose ten digits
  // measure under ten pixels (its digit width, DrawContext::loadTextMetrics):
  // elsewhere its 52 glyphs, which the picture may never draw, are not loaded.
  if (std::lround(draw::measureTextWidth(font, "0123456789")) < 10) {
    tm.averageCharWidth = static_cast<int32_t>(std::lround(draw::measureFontMetrics(font).averageCharWidth));
  }
  return tm;
}

int32_t CanvasBackend::textWidth(std::string_view text) {
  return static_cast<int32_t>(std::lround(draw::measureTextWidth(font_, text)));
}

void CanvasBackend::textOut(int32_t x, int32_t y, std::string_view text) {
  // The escapement counts tenths of a degree: 900 turns the text by 90 degrees.
  canvas_.drawTextRotated(x, y, text, escapement_ / 10.0);
}

}  // namespace tamrix
