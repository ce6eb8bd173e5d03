/*
 * Turns the drawing context's calls into metafile records through a record writer, and keeps
 * copies of the selected pen, brush and font. Fills and smooth lines switch objects for a moment
 * and then select the kept ones again, and text is measured from the kept font rather than by the
 * writer. A font must therefore be selected before text is measured, or its width comes out as 0.
 * Both metafile kinds share the template's methods; gradients, clipping and text output are where
 * they differ.
 */
#include "graph/device/metafile_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graph/device/canvas_backend.h"
#include "graph/device/face_table.h"
#include "platform/draw/font_metrics.h"
#include "platform/text/code_page.h"

namespace tamrix {

namespace {

using draw::metafile::MetaPoint;

std::vector<MetaPoint> metaPoints(std::span<const DevicePoint> points) {
  std::vector<MetaPoint> out;
  out.reserve(points.size());
  for (const DevicePoint& p : points) out.push_back({p.x, p.y});
  return out;
}

}  // namespace

DeviceTextMetrics MetafileBackendBase::textMetrics() {
  if (font_ == nullptr) return {};
  return textMetricsOf(fontSpecOf(*font_));
}

int32_t MetafileBackendBase::textWidth(std::string_view text) {
  if (font_ == nullptr) return 0;
  return static_cast<int32_t>(std::lround(draw::measureTextWidth(fontSpecOf(*font_), text)));
}

draw::metafile::MetaPen MetafileBackendBase::metaPen(const DevicePen& pen) {
  return {pen.style, pen.width, pen.colour};
}

draw::metafile::MetaBrush MetafileBackendBase::metaBrush(const DeviceBrush& brush) {
  // Hollow and solid are special values of the hatch field, so they are tested before the field is
  // passed on as a real hatch pattern.
  if (brush.hatch == kBrushHollow) return {1, brush.colour, 0};
  if (brush.hatch == kBrushSolid) return {0, brush.colour, 0};
  return {2, brush.colour, brush.hatch};
}

draw::metafile::MetaFont MetafileBackendBase::metaFont(const LogFont& f) {
  draw::metafile::MetaFont m;
  m.height = f.height;
  m.width = f.width;
  m.escapement = f.escapement;
  m.orientation = f.orientation;
  m.weight = f.weight;
  m.italic = f.italic;
  m.underline = f.underline;
  m.strikeOut = f.strikeOut;
  m.charSet = f.charSet;
  m.outPrecision = f.outPrecision;
  m.clipPrecision = f.clipPrecision;
  m.quality = f.quality;
  m.pitchAndFamily = f.pitchAndFamily;
  // The length is bounded because a name that fills the whole array may have no terminator.
  m.faceName.assign(f.faceName, strnlen(f.faceName, LogFont::kFaceNameBytes));
  return m;
}

std::vector<int32_t> MetafileBackendBase::advances(std::string_view text, bool utf16) {
  std::vector<int32_t> out;
  out.reserve(text.size());
  int32_t before = 0;
  size_t start = 0;
  for (const size_t end : platform::programTextCharacterEnds(text)) {
    // Each prefix is measured whole and rounded once, so rounding errors do not add up. Three
    // characters of 3.4 units give prefixes of 3, 7 and 10 and advances of 3, 4 and 3; rounding
    // each one alone would sum to 9.
    const int32_t upTo = textWidth(text.substr(0, end));
    out.push_back(upTo - before);
    // A character beyond the basic plane takes two code units.
    if (utf16 && end - start == 4) out.push_back(0);
    before = upTo;
    start = end;
  }
  return out;
}

void MetafileBackendBase::radials(int32_t cx, int32_t cy, int32_t r, double from, double to,
                                  draw::metafile::MetaPoint& first, draw::metafile::MetaPoint& second) {
  // The points lie at least two radii out. A radius of 100 gives the factor 25 and a distance of
  // 2500; a radius of 2000 gets the minimum factor 2 and a distance of 4000. The inner max keeps a
  // zero radius from dividing by zero.
  const double far = r * std::max(2, 2500 / std::max(r, 1));
  first = {cx + static_cast<int32_t>(std::lround(far * std::cos(to))),
           cy - static_cast<int32_t>(std::lround(far * std::sin(to)))};
  second = {cx + static_cast<int32_t>(std::lround(far * std::cos(from))),
            cy - static_cast<int32_t>(std::lround(far * std::sin(from)))};
}

void MetafileBackendBase::rememberFont(const LogFont& font) { font_ = std::make_unique<LogFont>(font); }

template <class Writer>
void MetafileBackendOf<Writer>::selectPen(const DevicePen& pen) {
  pen_ = pen;
  writer_.selectPen(metaPen(pen));
}

template <class Writer>
void MetafileBackendOf<Writer>::selectBrush(const DeviceBrush& brush) {
  brush_ = brush;
  writer_.selectBrush(metaBrush(brush));
}

template <class Writer>
bool MetafileBackendOf<Writer>::setBackgroundOpaque(bool opaque) {
  const bool was = opaque_;
  opaque_ = opaque;
  writer_.setBackgroundMode(opaque);
  return was;
}

template <class Writer>
void MetafileBackendOf<Writer>::smoothLine(const DevicePen& pen, double x1, double y1, double x2, double y2) {
  // Copied before selectPen overwrites pen_, so that the caller's pen can be selected again after
  // the line.
  const DevicePen kept = pen_;
  selectPen(pen);
  writer_.moveTo(static_cast<int32_t>(std::lround(x1)), static_cast<int32_t>(std::lround(y1)));
  writer_.lineTo(static_cast<int32_t>(std::lround(x2)), static_cast<int32_t>(std::lround(y2)));
  selectPen(kept);
}

template <class Writer>
void MetafileBackendOf<Writer>::polygon(std::span<const DevicePoint> points) {
  writer_.polygon(metaPoints(points));
}

template <class Writer>
void MetafileBackendOf<Writer>::pie(int32_t cx, int32_t cy, int32_t r, double from, double to) {
  draw::metafile::MetaPoint a;
  draw::metafile::MetaPoint b;
  radials(cx, cy, r, from, to, a, b);
  writer_.pie(cx - r, cy - r, cx + r, cy + r, a, b);
}

template <class Writer>
void MetafileBackendOf<Writer>::fillRect(const DeviceRect& rect, uint32_t colour) {
  // An empty or inverted rectangle writes no records at all.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const DevicePen pen = pen_;
  const DeviceBrush brush = brush_;
  writer_.selectPen({kPenNull, 0, 0});
  writer_.selectBrush({0, colour, 0});
  // Without an outline a rectangle stops one unit short of its edges.
  writer_.rectangle(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
  selectPen(pen);
  selectBrush(brush);
}

template <class Writer>
void MetafileBackendOf<Writer>::selectFont(const LogFont& font) {
  rememberFont(font);
  writer_.selectFont(metaFont(font));
}

// The template's longer members are defined only in this source, so a writer type needs its
// instantiation here or its users will not link.
template class MetafileBackendOf<draw::metafile::WmfWriter>;
template class MetafileBackendOf<draw::metafile::EmfWriter>;

// No gradient is written for this kind: the whole rectangle takes the first colour.
void WmfBackend::gradientRect(const DeviceRect& rect, uint32_t from, uint32_t, bool) { fillRect(rect, from); }

void WmfBackend::textOut(int32_t x, int32_t y, std::string_view text) {
  // The older format holds bytes of the code page only.
  const std::string bytes = platform::cp1252OfUtf8Text(text);
  writer_.textOut(x, y, bytes, advances(bytes));
}

void EmfBackend::gradientRect(const DeviceRect& rect, uint32_t from, uint32_t to, bool horizontal) {
  writer_.gradientRect(rect.left, rect.top, rect.right, rect.bottom, from, to, horizontal);
}

void EmfBackend::setClip(const DeviceRect& r) {
  // Intersecting can only shrink the clip region, so the previous clip is dropped first; otherwise
  // successive clips would pile up.
  writer_.resetClip();
  writer_.intersectClip(r.left, r.top, r.right, r.bottom);
}

void EmfBackend::textOut(int32_t x, int32_t y, std::string_view text) {
  // The advances must match the UTF-16 units one for one: a character outside the basic plane that
  // is 12 units wide gives 12 and 0.
  writer_.textOutW(x, y, draw::metafile::utf16FromProgramText(text), advances(text, true));
}

}  // namespace tamrix
