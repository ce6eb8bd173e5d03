#pragma once
// The drawing backends of the two metafile kinds: each call of the drawing
// context becomes records of a Windows metafile or an enhanced metafile.
// Text is measured with the fonts the screen uses, so that a replayed
// layout keeps its places; each character's advance goes with the text.

#include <cstdint>
#include <memory>
#include <vector>

#include "graph/device/draw_backend.h"
#include "platform/draw/metafile/metafile_records.h"

namespace tamrix {

namespace draw {
struct FontSpec;
}

// What the two backends share: the selected objects and the measurement.
class MetafileBackendBase : public DrawBackend {
 public:
  int32_t pixelsPerInchX() const override { return 720; }
  int32_t pixelsPerInchY() const override { return 720; }
  void setAntialias(bool) override {}
  DeviceTextMetrics textMetrics() override;
  int32_t textWidth(std::string_view text) override;

 protected:
  static draw::metafile::MetaPen metaPen(const DevicePen& pen);
  static draw::metafile::MetaBrush metaBrush(const DeviceBrush& brush);
  static draw::metafile::MetaFont metaFont(const LogFont& font);
  // Each character's advance in device units, from the widths of the
  // growing prefixes, so that their sum is the text's measured width; with
  // utf16, one for each UTF-16 code unit (0 for a pair's second).
  std::vector<int32_t> advances(std::string_view text, bool utf16 = false);
  // The radial points of a slice far out on its two angles, so that their
  // directions stay exact in whole units: the seen counter-clockwise run
  // goes from the slice's end to its start.
  static void radials(int32_t cx, int32_t cy, int32_t r, double from, double to, draw::metafile::MetaPoint& first,
                      draw::metafile::MetaPoint& second);
  void rememberFont(const LogFont& font);

  DevicePen pen_;
  DeviceBrush brush_;
  std::unique_ptr<LogFont> font_;
  bool opaque_ = true;
};

// The calls both metafile kinds write alike, over either record writer
// (instantiated for the two writers in the source file).
template <class Writer>
class MetafileBackendOf : public MetafileBackendBase {
 public:
  explicit MetafileBackendOf(Writer& writer) : writer_(writer) {}
  void selectPen(const DevicePen& pen) override;
  void selectBrush(const DeviceBrush& brush) override;
  bool setBackgroundOpaque(bool opaque) override;
  void moveTo(int32_t x, int32_t y) override { writer_.moveTo(x, y); }
  void lineTo(int32_t x, int32_t y) override { writer_.lineTo(x, y); }
  void smoothLine(const DevicePen& pen, double x1, double y1, double x2, double y2) override;
  void polygon(std::span<const DevicePoint> points) override;
  void rectangle(const DeviceRect& r) override { writer_.rectangle(r.left, r.top, r.right, r.bottom); }
  void ellipse(const DeviceRect& r) override { writer_.ellipse(r.left, r.top, r.right, r.bottom); }
  void pie(int32_t cx, int32_t cy, int32_t r, double from, double to) override;
  void fillRect(const DeviceRect& rect, uint32_t colour) override;
  void selectFont(const LogFont& font) override;
  void setTextColour(uint32_t colour) override { writer_.setTextColour(colour); }

 protected:
  Writer& writer_;
};

class WmfBackend final : public MetafileBackendOf<draw::metafile::WmfWriter> {
 public:
  using MetafileBackendOf::MetafileBackendOf;
  void gradientRect(const DeviceRect& rect, uint32_t from, uint32_t to, bool horizontal) override;
  // A 16-bit metafile replays clips in the reader's units: none are kept.
  void setClip(const DeviceRect&) override {}
  void resetClip() override {}
  void textOut(int32_t x, int32_t y, std::string_view text) override;
};

class EmfBackend final : public MetafileBackendOf<draw::metafile::EmfWriter> {
 public:
  using MetafileBackendOf::MetafileBackendOf;
  void gradientRect(const DeviceRect& rect, uint32_t from, uint32_t to, bool horizontal) override;
  void setClip(const DeviceRect& r) override;
  void resetClip() override { writer_.resetClip(); }
  void textOut(int32_t x, int32_t y, std::string_view text) override;
};

}  // namespace tamrix
