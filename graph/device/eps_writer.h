#pragma once
// The writer of one-page Encapsulated PostScript (EPSF 3.0) files. It keeps
// the current stroke, fill, text and font state as ready PostScript texts
// and writes each primitive with the state it needs through a 1000-byte
// buffer. Other programs read these files, so the text is fixed byte for
// byte. Coordinates are device units of 1/720 inch, y downwards.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <set>
#include <string>
#include <string_view>

#include "graph/device/draw_backend.h"
#include "graph/device/face_table.h"

namespace tamrix {

// The number texts of the file: the value rounded to n significant digits,
// plain while its decimal exponent e is -1 <= e <= n - 1, else in exponent
// form with three exponent digits; trailing zeros go, the point stays
// ("792.", "0.1", "5.e-002").
std::string epsGeneral(double value, int32_t digits);
// The colour command of a colour 0x00BBGGRR: "r g b setrgbcolor\n".
std::string epsColorText(uint32_t colour);
// The text with a backslash before every "(", ")" and "\", so that it
// stands as one PostScript string.
std::string escapePostScriptParens(std::string_view text);

// The picture an EPS file is made for.
struct EpsPicture {
  double widthInches = 0;
  double heightInches = 0;
  double xUserScale = 1.0;
  double yUserScale = 1.0;
  bool landscape = false;
  bool boundingBox = true;
};

class EpsWriter {
 public:
  static constexpr int32_t kBufferBytes = 1000;

  explicit EpsWriter(const EpsPicture& picture);
  ~EpsWriter();
  EpsWriter(const EpsWriter&) = delete;
  EpsWriter& operator=(const EpsWriter&) = delete;

  // Document, in the order a whole file is made: open, allocateBuffer,
  // setPageGeometry, writeBoundingBox (with the flag), writeProlog,
  // writePageSetup, writeScale, the drawing, finish.
  [[nodiscard]] bool open(const std::string& path);
  // Writes to an open stream that the caller keeps and closes.
  void useFile(std::FILE* file);
  [[nodiscard]] bool allocateBuffer();
  void setPageGeometry();
  void writeBoundingBox();
  void writeProlog();
  void writePageSetup();
  void writeScale();
  // Ends the file and closes it (a borrowed stream is only flushed);
  // false when any write to it failed.
  [[nodiscard]] bool finish();
  // Appends to the buffer; false (the text dropped) without a file or buffer.
  bool write(std::string_view text);
  void gsave();
  void grestore();
  // Whether a write to the file has failed so far.
  bool hasFailed() const { return failed_; }
  const EpsPicture& picture() const { return picture_; }

  // State.
  void setPen(const DevicePen& pen);
  void selectGreyPen();
  void selectDefaultPen();
  void selectWhiteBrush();
  void selectHollowBrush();
  void setFill(uint32_t colour, int32_t hatchStyle);
  void setTextColor(uint32_t colour);
  void selectFont(const LogFont& font);
  void writeFont();
  void writeHatchPattern(int32_t style);
  const LogFont& font() const { return font_; }

  // Primitives.
  void moveTo(int32_t x, int32_t y);
  void lineTo(int32_t x, int32_t y);
  void rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void polygon(std::span<const DevicePoint> points);
  void fillRect(const DeviceRect& rect, uint32_t colour);
  void fillRectWhite(const DeviceRect& rect);
  void pie(double radius, double centreX, double centreY, double startAngle, double endAngle);
  void setClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void resetClip();
  void ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void textOut(int32_t x, int32_t y, std::string_view text);
  void showText(int32_t x, int32_t y, std::string_view text);

 private:
  void flush();
  void writeToFile(std::string_view bytes);
  // The fill of a closed path named by the procedure, as the brush asks.
  void fillPath(const char* fillWord);
  void strokeState();
  // Draws a character the code page lacks by its glyph name in a font of
  // its own that carries the glyph's outline (made once per face and
  // character), then selects the font again.
  void showGlyph(char32_t code);

  EpsPicture picture_;
  // The fonts given the code page's encoding so far, by their new names.
  std::set<std::string> encodedFonts_;
  std::FILE* file_ = nullptr;
  bool ownsFile_ = true;
  std::string pageHeightText_;
  double pageHeight_ = 792;
  std::string devicePageHeightText_;
  double devicePageHeight_ = 7920;
  std::string xScaleText_;
  std::string yScaleText_;
  double xScale_ = 0.1;
  double yScale_ = 0.1;
  std::string strokeColour_;
  std::string strokeWidthCap_;
  bool nullPen_ = false;
  std::string fillColour_;
  int32_t hatch_ = -1;
  bool hollow_ = false;
  std::string textColour_;
  LogFont font_;
  // The font's name without its encoding, and the command that selects it.
  std::string fontName_;
  std::string fontSelect_;
  std::unique_ptr<char[]> buffer_;
  int32_t fill_ = 0;
  bool writeThrough_ = false;
  bool failed_ = false;
};

// The drawing backend of the EPS kind: every call of the drawing context
// goes to the writer; text is measured with the fonts the screen uses.
class EpsBackend final : public DrawBackend {
 public:
  explicit EpsBackend(EpsWriter& writer) : writer_(writer) {}

  int32_t pixelsPerInchX() const override { return 720; }
  int32_t pixelsPerInchY() const override { return 720; }
  void selectPen(const DevicePen& pen) override;
  void selectBrush(const DeviceBrush& brush) override;
  bool setBackgroundOpaque(bool opaque) override;
  void setAntialias(bool) override {}
  void moveTo(int32_t x, int32_t y) override { writer_.moveTo(x, y); }
  void lineTo(int32_t x, int32_t y) override { writer_.lineTo(x, y); }
  void smoothLine(const DevicePen& pen, double x1, double y1, double x2, double y2) override;
  void polygon(std::span<const DevicePoint> points) override { writer_.polygon(points); }
  void rectangle(const DeviceRect& r) override { writer_.rectangle(r.left, r.top, r.right, r.bottom); }
  void ellipse(const DeviceRect& r) override { writer_.ellipse(r.left, r.top, r.right, r.bottom); }
  // The writer's arc runs from its end angle: the slice's own end goes first.
  void pie(int32_t cx, int32_t cy, int32_t r, double from, double to) override { writer_.pie(r, cx, cy, to, from); }
  void fillRect(const DeviceRect& rect, uint32_t colour) override;
  void gradientRect(const DeviceRect& rect, uint32_t from, uint32_t to, bool horizontal) override;
  void setClip(const DeviceRect& r) override { writer_.setClipRect(r.left, r.top, r.right, r.bottom); }
  void resetClip() override { writer_.resetClip(); }
  void selectFont(const LogFont& font) override { writer_.selectFont(font); }
  void setTextColour(uint32_t colour) override { writer_.setTextColor(colour); }
  DeviceTextMetrics textMetrics() override;
  int32_t textWidth(std::string_view text) override;
  void textOut(int32_t x, int32_t y, std::string_view text) override { writer_.textOut(x, y, text); }

 private:
  EpsWriter& writer_;
  bool opaque_ = true;
};

}  // namespace tamrix
