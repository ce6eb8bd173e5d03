#pragma once
// The drawing context a tree of graph objects shares. It hides where the
// output goes (screen pane, printer, metafile, EPS or bitmap) behind a
// backend, maps colours to grey for black-and-white output, keeps the
// current font's metrics and a log of measurements that a later pass can
// replay exactly, and places text: aligned, rotated, with tab stops and
// with letter spacing spread over the characters.

#include <cstdint>
#include <string_view>
#include <vector>

#include "graph/device/draw_backend.h"
#include "graph/device/face_table.h"

namespace tamrix {

class DrawContext;

enum class DrawContextKind : int32_t {
  Printer = 0,
  Screen = 1,
  EnhancedMetafile = 2,
  Metafile = 3,
  Eps = 4,
  BitmapBmp = 5,
  BitmapGif = 6,
  BitmapJpeg = 7,
  BitmapPng = 8,
};

enum class MeasureMode : int32_t { Off = 0, Record = 1, Replay = 2 };

// A graph pen: the colour as mapped by its context, its width in device
// units and the pen style with its end-cap bits.
class GraphPen {
 public:
  GraphPen() = default;
  GraphPen(uint32_t style, int32_t width, uint32_t colour, DrawContext* context, bool useSmoothing);
  void create(uint32_t style, int32_t width, uint32_t colour, DrawContext* context, bool useSmoothing);
  void select(DrawContext& context) const;

  uint32_t colour() const { return colour_; }
  int32_t width() const { return width_; }
  bool isNull() const { return null_; }
  bool isSmooth() const { return smooth_; }
  // The pen the device gets: on some kinds it differs from the stored one.
  const DevicePen& devicePen() const { return device_; }

 private:
  DevicePen device_;
  uint32_t colour_ = 0;
  int32_t width_ = 0;
  bool null_ = false;
  bool smooth_ = false;
};

class GraphBrush {
 public:
  void createSolid(uint32_t colour, DrawContext* context);
  // Hatch styles 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward
  // diagonal, 4 cross, 5 diagonal cross.
  void createHatched(int32_t style, uint32_t colour, DrawContext* context);
  void select(DrawContext& context) const;
  uint32_t colour() const { return colour_; }
  int32_t hatchStyle() const { return hatch_; }

 private:
  uint32_t colour_ = 0;
  int32_t hatch_ = kBrushSolid;
};

// A font made for one rendering: a logical font in device pixels and the
// colour its text is drawn in.
struct GraphFont {
  LogFont font;
  uint32_t colour = 0;

  // Takes the font and the colour as the context maps it, and selects it
  // into the context when there is one.
  void create(const LogFont& logFont, uint32_t textColour, DrawContext* context);
  void select(DrawContext& context) const;
};

// The six metrics of the current font, in device units.
struct TextMetrics {
  int32_t lineHeight = 0;
  int32_t digitWidth = 0;
  int32_t averageCharWidth = 0;
  int32_t externalLeading = 0;
  int32_t internalLeading = 0;
  int32_t descent = 0;
};

class DrawContext {
 public:
  DrawContext() = default;
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;
  virtual ~DrawContext() = default;

  // Binds the context to a surface (not owned) of the given drawing size;
  // null detaches it, after which every primitive is skipped.
  void attach(DrawBackend* backend, int32_t width, int32_t height);
  void detach();
  DrawBackend* backend() const { return backend_; }
  bool hasDevice() const { return backend_ != nullptr; }

  DrawContextKind kind() const { return kind_; }
  void setKind(DrawContextKind kind) { kind_ = kind; }
  bool isBitmap() const { return kind_ >= DrawContextKind::BitmapBmp; }
  int32_t colourFlag() const { return colourFlag_; }
  void setColourFlag(int32_t flag) { colourFlag_ = flag; }
  const DeviceRect& drawingRect() const { return drawingRect_; }
  void setDrawingRect(const DeviceRect& rect) { drawingRect_ = rect; }
  bool drawingEnabled() const { return drawingEnabled_; }
  void setDrawingEnabled(bool on) { drawingEnabled_ = on; }
  // The "Metafile Kern" export setting: whether exported labels are placed
  // character by character.
  bool kernText() const { return kernText_; }
  void setKernText(bool on) { kernText_ = on; }

  // The colour as drawn: itself in colour mode, its grey otherwise.
  uint32_t mapColor(uint32_t colour) const;

  int32_t pixelsPerInchX();
  int32_t pixelsPerInchY();

  // The stock objects: grey pen (solid, 1, 0x808080), default pen (solid,
  // 1, black), white and hollow brushes.
  void selectGreyPen();
  void selectDefaultPen();
  void selectWhiteBrush();
  void selectHollowBrush();
  void setTextColor(uint32_t colour);
  // Whether hatches fill their gaps; returns the previous mode.
  bool setBackgroundOpaque(bool opaque);

  void moveTo(int32_t x, int32_t y);
  void lineTo(int32_t x, int32_t y);
  void moveToSwapped(int32_t a, int32_t b, bool swap) { swap ? moveTo(b, a) : moveTo(a, b); }
  void lineToSwapped(int32_t a, int32_t b, bool swap) { swap ? lineTo(b, a) : lineTo(a, b); }
  void drawLineSmooth(const GraphPen& pen, double x1, double y1, double x2, double y2);
  void polygon(std::span<const DevicePoint> points);
  void rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // A slice of the circle of radius r about (cx, cy) from angle `from`
  // clockwise (as seen) to `to`, in radians.
  void pie(int32_t cx, int32_t cy, int32_t r, double from, double to);
  void fillRect(const DeviceRect& rect, uint32_t colour);
  void fillRectWhite(const DeviceRect& rect);
  // Two bands: from a darker shade to the (lightened) colour over most of
  // the extent, then to a lighter shade; reverse swaps the outer shades.
  void gradientFillRect(const DeviceRect& rect, uint32_t colour, bool reverse, bool horizontal);
  // The background: a vertical gradient for fill modes from 0x4000 up
  // (reversed with bit 14), else plain, with the inner rectangle white.
  void fillBackground(uint32_t colour, uint16_t fillMode, const DeviceRect* inner);
  // Clips to the rectangle with its right and bottom edges included.
  void setClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void clipToRect(const DeviceRect& rect, int32_t widen);
  void resetClip();

  // The font, selected into the device, its colour made the text colour.
  virtual void selectFont(const GraphFont& font);
  bool hasSelectedFont() const { return hasFont_; }
  const GraphFont& selectedFont() const { return selectedFont_; }

  // Text (see the text drawing file for the placement rules).
  void loadTextMetrics();
  const TextMetrics& textMetrics() const { return metrics_; }
  int32_t measureText(std::string_view text);
  int32_t textOut(int32_t x, int32_t y, std::string_view text);
  int32_t drawTextAligned(std::string_view text, int32_t x, int32_t y, int32_t alignment, int32_t angle,
                          double spacing);
  int32_t drawTabbedText(int32_t x, int32_t y, std::string_view text, int32_t tabUnits, bool draw,
                         int32_t escapement, int32_t extraPerTab);
  int32_t measureTabbedText(std::string_view text, int32_t tabUnits) {
    return drawTabbedText(0, 0, text, tabUnits, false, 0, 0);
  }
  int32_t drawKernedText(int32_t x, int32_t y, std::string_view text, int32_t tabUnits, int32_t escapement,
                         double spacing);

  // The measurement log: a measuring pass records every value it measures,
  // a later pass replays them in the same order.
  void startRecording();
  void startReplay();
  void stopMeasureLog();
  MeasureMode measureMode() const { return mode_; }
  const std::vector<int32_t>& measureLog() const { return log_; }

 private:
  void logPush(int32_t value);
  // The next logged value; false once a replay has run past the log, when
  // the caller measures instead.
  bool logNext(int32_t& value);
  int32_t logged(int32_t measured);

  DrawBackend* backend_ = nullptr;
  DrawContextKind kind_ = DrawContextKind::Screen;
  int32_t colourFlag_ = 1;
  DeviceRect drawingRect_;
  TextMetrics metrics_;
  MeasureMode mode_ = MeasureMode::Off;
  std::vector<int32_t> log_;
  size_t cursor_ = 0;
  bool drawingEnabled_ = true;
  bool kernText_ = true;
  GraphFont selectedFont_;
  bool hasFont_ = false;
};

// The hue, luminance and saturation (each 0-240) of a colour 0x00BBGGRR,
// and back, in the integer steps the graph's shading is worked in.
void colorRGBToHLS(uint32_t rgb, uint16_t& hue, uint16_t& luminance, uint16_t& saturation);
uint32_t colorHLSToRGB(uint16_t hue, uint16_t luminance, uint16_t saturation);

// The next piece of text up to a tab or the end, from the position; the
// position moves past the tab and more says whether one ended the piece.
std::string_view nextTabSegment(std::string_view text, size_t& position, bool& more);

}  // namespace tamrix
