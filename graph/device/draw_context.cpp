/*
 * Passes a graph's drawing calls to the attached backend, mapping colours to grey when colour is
 * off and adapting calls to what metafiles, EPS and bitmaps can show. Pens and brushes fix their
 * mapped colour when created and hand it over unchanged when selected. With no backend the drawing
 * calls do nothing, though a selected font is still remembered. Resolution queries can be recorded
 * in one pass and replayed in another; the log holds bare values, so both passes must ask in the
 * same order. Gradients are shaded through a hue, luminance and saturation form whose values run
 * from 0 to 240.
 */
#include "graph/device/draw_context.h"

#include <algorithm>

#include "platform/draw/colour.h"

namespace tamrix {

namespace {

constexpr uint32_t kGreyPenColour = 0x808080;
constexpr uint32_t kWhite = 0xFFFFFF;

// One channel at hue h: it climbs from m1 to m2 up to 40, stays at m2 until 120, falls back by 160
// and then rests at m1. With m1 0, m2 240 and h 20 the result is 120. The callers shift the hue by
// 80 either way, so it is first wrapped into range.
int32_t hueToRGBComponent(int32_t m1, int32_t m2, int32_t h) {
  if (h < 0) h += 240;
  if (h > 240) h -= 240;
  if (h < 40) return m1 + ((m2 - m1) * h + 20) / 40;
  if (h < 120) return m2;
  if (h < 160) return m1 + ((m2 - m1) * (160 - h) + 20) / 40;
  return m1;
}

// The darker shade of a gradient: every channel less one step, the step
// grown by what the dark channels lack of it so that dark colours still
// show a shade.
uint32_t darkerShade(uint32_t c) {
  const int32_t r = c & 0xFF;
  const int32_t g = (c >> 8) & 0xFF;
  const int32_t b = (c >> 16) & 0xFF;
  int32_t step = 25;
  // 50 - r is the base step of 25 plus what red lacks of 25. For channels 10, 200 and 0 the step
  // is 40 + 25 = 65, which leaves 0, 135 and 0.
  if (r < 25) step = 50 - r;
  if (g < 25) step += 25 - g;
  if (b < 25) step += 25 - b;
  // Stopped at 0 while still signed; a negative value would spill into the other channels once
  // cast and shifted.
  auto less = [step](int32_t v) { return static_cast<uint32_t>(std::max(v - step, 0)); };
  return less(r) | (less(g) << 8) | (less(b) << 16);
}

}  // namespace

// Whole-number conversion with rounding, red in the lowest byte. Pure red, 0x0000FF, gives hue 0,
// luminance 120 and saturation 240.
void colorRGBToHLS(uint32_t rgb, uint16_t& hue, uint16_t& luminance, uint16_t& saturation) {
  const int32_t r = rgb & 0xFF;
  const int32_t g = (rgb >> 8) & 0xFF;
  const int32_t b = (rgb >> 16) & 0xFF;
  const int32_t high = std::max({r, g, b});
  const int32_t low = std::min({r, g, b});
  const int32_t l = ((high + low) * 240 + 255) / 510;
  luminance = static_cast<uint16_t>(l);
  // A grey has no hue, so a fixed one is stored. Returning here also keeps diff, a divisor below,
  // from being zero.
  if (high == low) {
    saturation = 0;
    hue = 160;
    return;
  }
  const int32_t diff = high - low;
  // Never zero: high is above low here, so the sum lies strictly between 0 and 510.
  const int32_t d = l <= 120 ? high + low : 510 - high - low;
  saturation = static_cast<uint16_t>((diff * 240 + d / 2) / d);
  // How far a channel lies below the highest one, on a scale of 0 to 40.
  auto delta = [&](int32_t k) { return ((high - k) * 40 + diff / 2) / diff; };
  int32_t h = 0;
  // The highest channel picks the base hue: 0 for red, 80 for green, 160 for blue. A tie goes to
  // red, then to green.
  if (r == high) {
    h = delta(b) - delta(g);
  } else if (g == high) {
    h = 80 + delta(r) - delta(b);
  } else {
    h = 160 + delta(g) - delta(r);
  }
  // Happens when red is highest and blue exceeds green: 0xFF00FF gives -40, which wraps to 200.
  if (h < 0) h += 240;
  hue = static_cast<uint16_t>(h);
}

// The way back from colorRGBToHLS; inputs above 240 are taken as 240.
uint32_t colorHLSToRGB(uint16_t hue, uint16_t luminance, uint16_t saturation) {
  const int32_t h = std::min<int32_t>(hue, 240);
  const int32_t l = std::min<int32_t>(luminance, 240);
  const int32_t s = std::min<int32_t>(saturation, 240);
  if (s == 0) {
    // Stretches 0-240 to 0-255 by 17/16: 240 becomes 255 and 120 becomes 127.
    const auto grey = static_cast<uint32_t>((l * 17) >> 4);
    return grey | (grey << 8) | (grey << 16);
  }
  // m2 and m1 are the highest and lowest channel on the 0-240 scale, lying evenly about l.
  // Luminance 120 at saturation 240 gives 240 and 0.
  const int32_t m2 = l <= 120 ? (l * (240 + s) + 120) / 240 : l + s - (l * s + 120) / 240;
  const int32_t m1 = 2 * l - m2;
  auto scaled = [](int32_t v) { return static_cast<uint32_t>(std::clamp((v * 255 + 120) / 240, 0, 255)); };
  // Red reads the hue curve a third of the circle ahead and blue a third behind. Hue 0 reads it at
  // 80, 0 and 160, so only red gets m2.
  return scaled(hueToRGBComponent(m1, m2, h + 80)) | (scaled(hueToRGBComponent(m1, m2, h)) << 8) |
         (scaled(hueToRGBComponent(m1, m2, h - 80)) << 16);
}

GraphPen::GraphPen(uint32_t style, int32_t width, uint32_t colour, DrawContext* context, bool useSmoothing) {
  create(style, width, colour, context, useSmoothing);
}

// The colour is mapped once, here; a later change of the context's colour setting does not reach
// the pen. Without a context the colour is kept as given and nothing is selected.
void GraphPen::create(uint32_t style, int32_t width, uint32_t colour, DrawContext* context,
                      bool useSmoothing) {
  smooth_ = useSmoothing;
  colour_ = context != nullptr ? context->mapColor(colour) : colour;
  width_ = width;
  null_ = (style & 0xF) == kPenNull;
  // The changes below touch only this copy, so colour_ stays 0 when the device's pen becomes
  // near-black.
  device_ = DevicePen{colour_, width, style};
  if (context != nullptr) {
    // A pure black pen would be taken for the metafile's default pen by
    // other programs and lose its width; the near-black keeps it.
    if (context->kind() == DrawContextKind::EnhancedMetafile && colour_ == 0) device_.colour = 0x010101;
    // Windows metafiles know no end caps: their pens are plain, round-capped.
    if (context->kind() == DrawContextKind::Metafile) device_.style &= ~kPenEndCapMask;
    // Selected last, so that the backend receives the adjusted pen.
    select(*context);
  }
}

void GraphPen::select(DrawContext& context) const {
  // A smoothed pen draws only through the smoothed line; it is never the
  // device's pen.
  if (smooth_ || !context.hasDevice()) return;
  context.backend()->selectPen(device_);
}

void GraphBrush::createSolid(uint32_t colour, DrawContext* context) {
  colour_ = context != nullptr ? context->mapColor(colour) : colour;
  hatch_ = kBrushSolid;
}

void GraphBrush::createHatched(int32_t style, uint32_t colour, DrawContext* context) {
  colour_ = context != nullptr ? context->mapColor(colour) : colour;
  // Clamped so that a negative style cannot pass for the solid or hollow mark: -1 becomes hatch 0.
  hatch_ = std::clamp(style, 0, 5);
}

void GraphBrush::select(DrawContext& context) const {
  if (!context.hasDevice()) return;
  context.backend()->selectBrush(DeviceBrush{colour_, hatch_});
}

void GraphFont::create(const LogFont& logFont, uint32_t textColour, DrawContext* context) {
  font = logFont;
  colour = context != nullptr ? context->mapColor(textColour) : textColour;
  if (context != nullptr) context->selectFont(*this);
}

void GraphFont::select(DrawContext& context) const { context.selectFont(*this); }

// Nothing selected earlier is sent to the new backend, so pens, brushes and fonts must be selected
// after attaching. A null backend leaves the drawing rectangle as it was.
void DrawContext::attach(DrawBackend* backend, int32_t width, int32_t height) {
  detach();
  backend_ = backend;
  if (backend_ != nullptr) drawingRect_ = DeviceRect{0, 0, width, height};
}

// Only lets go of the pointer; the backend is not deleted here.
void DrawContext::detach() { backend_ = nullptr; }

uint32_t DrawContext::mapColor(uint32_t colour) const {
  return colourFlag_ != 0 ? colour : draw::colourToGrey(colour);
}

int32_t DrawContext::pixelsPerInchX() {
  if (kind_ == DrawContextKind::EnhancedMetafile || kind_ == DrawContextKind::Metafile ||
      kind_ == DrawContextKind::Eps) {
    return 720;
  }
  int32_t v = 0;
  if (mode_ == MeasureMode::Replay && logNext(v)) return v;
  if (backend_ == nullptr) return 1;
  return logged(backend_->pixelsPerInchX());
}

// Shares one log and cursor with pixelsPerInchX: if 300 was recorded for x and then 600 for y, a
// replay that asks for y first gets 300.
int32_t DrawContext::pixelsPerInchY() {
  if (kind_ == DrawContextKind::EnhancedMetafile || kind_ == DrawContextKind::Metafile ||
      kind_ == DrawContextKind::Eps) {
    return 720;
  }
  int32_t v = 0;
  if (mode_ == MeasureMode::Replay && logNext(v)) return v;
  if (backend_ == nullptr) return 1;
  return logged(backend_->pixelsPerInchY());
}

void DrawContext::selectGreyPen() {
  if (backend_ != nullptr) backend_->selectPen(DevicePen{kGreyPenColour, 1, kPenSolid});
}

void DrawContext::selectDefaultPen() {
  if (backend_ != nullptr) backend_->selectPen(DevicePen{0, 1, kPenSolid});
}

void DrawContext::selectWhiteBrush() {
  if (backend_ != nullptr) backend_->selectBrush(DeviceBrush{kWhite, kBrushSolid});
}

void DrawContext::selectHollowBrush() {
  if (backend_ != nullptr) backend_->selectBrush(DeviceBrush{0, kBrushHollow});
}

void DrawContext::setTextColor(uint32_t colour) {
  if (backend_ != nullptr) backend_->setTextColour(mapColor(colour));
}

// Without a backend the answer is false whatever was asked, not a mode that was in force.
bool DrawContext::setBackgroundOpaque(bool opaque) {
  return backend_ != nullptr ? backend_->setBackgroundOpaque(opaque) : false;
}

void DrawContext::moveTo(int32_t x, int32_t y) {
  if (backend_ != nullptr) backend_->moveTo(x, y);
}

void DrawContext::lineTo(int32_t x, int32_t y) {
  if (backend_ != nullptr) backend_->lineTo(x, y);
}

void DrawContext::drawLineSmooth(const GraphPen& pen, double x1, double y1, double x2, double y2) {
  // The pen travels with the call because a smoothed pen is never selected on the backend.
  if (backend_ != nullptr) backend_->smoothLine(pen.devicePen(), x1, y1, x2, y2);
}

void DrawContext::polygon(std::span<const DevicePoint> points) {
  if (backend_ != nullptr) backend_->polygon(points);
}

void DrawContext::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (backend_ == nullptr) return;
  if (kind_ == DrawContextKind::EnhancedMetafile || kind_ == DrawContextKind::Metafile || isBitmap()) {
    // As a polygon, so that every kind outlines the same pixels.
    const DevicePoint corners[] = {
        {left, top}, {left, bottom - 1}, {right - 1, bottom - 1}, {right - 1, top}};
    backend_->polygon(corners);
    return;
  }
  backend_->rectangle(DeviceRect{left, top, right, bottom});
}

void DrawContext::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (backend_ != nullptr) backend_->ellipse(DeviceRect{left, top, right, bottom});
}

void DrawContext::pie(int32_t cx, int32_t cy, int32_t r, double from, double to) {
  if (backend_ != nullptr) backend_->pie(cx, cy, r, from, to);
}

void DrawContext::fillRect(const DeviceRect& rect, uint32_t colour) {
  if (backend_ != nullptr) backend_->fillRect(rect, mapColor(colour));
}

// Covers one row more than the rectangle: with bottom 100, row 100 turns white too.
void DrawContext::fillRectWhite(const DeviceRect& rect) {
  if (backend_ != nullptr)
    backend_->fillRect(DeviceRect{rect.left, rect.top, rect.right, rect.bottom + 1}, kWhite);
}

// Two gradients joined at the colour itself: from a darker shade up to it, then on to a lighter
// one, or the other way round when reversed.
void DrawContext::gradientFillRect(const DeviceRect& rect, uint32_t colour, bool reverse, bool horizontal) {
  if (backend_ == nullptr) return;
  // EPS and Windows metafiles have no gradients: the plain colour stands in.
  if (kind_ == DrawContextKind::Metafile || kind_ == DrawContextKind::Eps) {
    fillRect(rect, colour);
    return;
  }
  uint32_t c = mapColor(colour);
  uint16_t hue = 0;
  uint16_t l = 0;
  uint16_t sat = 0;
  colorRGBToHLS(c, hue, l, sat);
  if (l < 120) {
    // Dark colours are lightened first, or the darker shade would be black.
    l = static_cast<uint16_t>((l + 120) / 2);
    c = colorHLSToRGB(hue, l, sat);
  }
  uint32_t dark = darkerShade(c);
  // Halfway from the luminance to white: 160 becomes 200.
  uint32_t light = colorHLSToRGB(hue, static_cast<uint16_t>(l + static_cast<int32_t>((240 - l) * 0.5)), sat);
  // The share of the part at the far end, turned round when not reversed so that the light part
  // keeps its size. At luminance 160 over 100 units, m is 60 for a light far end and 40 for a dark
  // one.
  double fraction = l <= 200 ? 0.4 : 0.5;
  if (reverse) {
    std::swap(dark, light);
  } else {
    fraction = 1 - fraction;
  }
  const int32_t extent = horizontal ? rect.right - rect.left : rect.bottom - rect.top;
  const int32_t m = static_cast<int32_t>(fraction * extent);
  if (horizontal) {
    // Both parts end in c at right - m, so no step shows where they meet.
    backend_->gradientRect(DeviceRect{rect.left, rect.top, rect.right - m, rect.bottom}, dark, c, true);
    backend_->gradientRect(DeviceRect{rect.right - m, rect.top, rect.right, rect.bottom}, c, light, true);
  } else {
    backend_->gradientRect(DeviceRect{rect.left, rect.top, rect.right, rect.bottom - m}, dark, c, false);
    backend_->gradientRect(DeviceRect{rect.left, rect.bottom - m, rect.right, rect.bottom}, c, light, false);
  }
}

void DrawContext::fillBackground(uint32_t colour, uint16_t fillMode, const DeviceRect* inner) {
  if (!drawingEnabled_ || backend_ == nullptr) return;
  // Modes from 0x4000 up ask for a vertical gradient over the whole area, and inner is then
  // ignored. 0x4000 runs it light to dark, 0x8000 dark to light.
  if (fillMode >= 0x4000) {
    gradientFillRect(drawingRect_, colour, (fillMode & 0x4000) != 0, false);
    return;
  }
  if (inner == nullptr) {
    fillRect(drawingRect_, colour);
    return;
  }
  const DeviceRect& d = drawingRect_;
  // Left and right strips take the full height, top and bottom only the width between them, so the
  // four do not overlap.
  fillRect({d.left, d.top, inner->left, d.bottom}, colour);
  fillRect({inner->right, d.top, d.right, d.bottom}, colour);
  fillRect({inner->left, d.top, inner->right, inner->top}, colour);
  fillRect({inner->left, inner->bottom, inner->right, d.bottom}, colour);
  // Comes last because its extra row reaches into the bottom strip.
  fillRectWhite(*inner);
}

void DrawContext::setClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // A Windows metafile replays its clip in the reader's own units; it is
  // left unclipped rather than clipped wrongly.
  if (kind_ == DrawContextKind::Metafile || backend_ == nullptr) return;
  // The arguments name the last unit inside, the device rectangle the first outside: 0 to 99
  // becomes 0 to 100.
  backend_->setClip(DeviceRect{left, top, right + 1, bottom + 1});
}

void DrawContext::clipToRect(const DeviceRect& rect, int32_t widen) {
  // widen acts as a switch, not an amount: 1 and 5 both add a single unit on each side.
  const int32_t g = widen > 0 ? 1 : 0;
  setClipRect(rect.left - g, rect.top - g, rect.right + g, rect.bottom + g);
}

void DrawContext::resetClip() {
  if (backend_ != nullptr) backend_->resetClip();
}

void DrawContext::selectFont(const GraphFont& font) {
  // Remembered before the backend is tested, so the font is known even when nothing is attached.
  selectedFont_ = font;
  hasFont_ = true;
  if (backend_ == nullptr) return;
  backend_->selectFont(font.font);
  backend_->setTextColour(mapColor(font.colour));
}

void DrawContext::startRecording() {
  log_.clear();
  mode_ = MeasureMode::Record;
  cursor_ = 0;
}

// Keeps the recorded values and only rewinds to the first.
void DrawContext::startReplay() {
  mode_ = MeasureMode::Replay;
  cursor_ = 0;
}

void DrawContext::stopMeasureLog() {
  mode_ = MeasureMode::Off;
  log_.clear();
  // Clearing alone would keep the memory; this asks for it to be released.
  log_.shrink_to_fit();
  cursor_ = 0;
}

void DrawContext::logPush(int32_t value) {
  // The log grows with the pass: a long graph records more than any fixed
  // capacity, and nothing may be written past it.
  if (cursor_ < log_.size()) {
    log_[cursor_] = value;
  } else {
    log_.push_back(value);
  }
  ++cursor_;
}

bool DrawContext::logNext(int32_t& value) {
  // At the end of the log value stays untouched, and false sends the caller on to a real
  // measurement.
  if (cursor_ >= log_.size()) return false;
  value = log_[cursor_++];
  return true;
}

// Hands the value through in every mode but stores it only while recording, so a measurement made
// after a replay has run out does not lengthen the log.
int32_t DrawContext::logged(int32_t measured) {
  if (mode_ == MeasureMode::Record) logPush(measured);
  return measured;
}

}  // namespace tamrix
