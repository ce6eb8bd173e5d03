#pragma once
// Record writers of the two Windows metafile formats that graphs are
// exported in: the 16-bit Windows metafile (WMF, with the placeable header
// that gives its size) and the enhanced metafile (EMF). They emit only the
// record kinds our drawing uses, little-endian, with their sizes and
// object tables kept as readers of these formats expect. Coordinates are
// logical units; the writers keep no drawing state beyond the objects.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::draw::metafile {

struct MetaPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// A logical font as both formats store it.
struct MetaFont {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::string faceName;  // Windows-1252, at most 31 bytes are kept
};

// Pen styles: 0 solid, 5 null; end caps 0x000 round, 0x100 square, 0x200 flat.
struct MetaPen {
  uint32_t style = 0;
  int32_t width = 1;
  uint32_t colour = 0;  // 0x00BBGGRR
};

// Brush styles: 0 solid, 1 hollow, 2 hatched (hatch 0-5).
struct MetaBrush {
  uint32_t style = 0;
  uint32_t colour = 0;
  int32_t hatch = 0;
};

// The 22-byte placeable header of a WMF file: key 0x9AC6CDD7, handle 0,
// the bounding box in logical units, the units per inch, reserved 0 and the
// XOR of the ten 16-bit words before it.
std::vector<uint8_t> placeableHeader(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t unitsPerInch);

class WmfWriter {
 public:
  WmfWriter();
  void setMapModeAnisotropic();
  void setWindowOrigin(int32_t x, int32_t y);
  void setWindowExtent(int32_t x, int32_t y);
  void setBackgroundMode(bool opaque);
  void setTextColour(uint32_t colour);
  void setTextAlignTopLeft();
  // Each makes a new object, selects it and deletes the one it replaces.
  void selectPen(const MetaPen& pen);
  void selectBrush(const MetaBrush& brush);
  void selectFont(const MetaFont& font);
  void moveTo(int32_t x, int32_t y);
  void lineTo(int32_t x, int32_t y);
  void polygon(std::span<const MetaPoint> points);
  void rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // The slice of the ellipse in the box running counter-clockwise (as seen)
  // from the first radial point to the second.
  void pie(int32_t left, int32_t top, int32_t right, int32_t bottom, MetaPoint start, MetaPoint end);
  // The text's single bytes with each character's advance.
  void textOut(int32_t x, int32_t y, std::string_view text, std::span<const int32_t> advances);
  // The whole metafile, header and end record included.
  std::vector<uint8_t> finish();

 private:
  void record(uint16_t function, std::span<const uint16_t> words);
  int32_t createObject(uint16_t function, std::span<const uint16_t> words);
  void replaceSelected(int32_t& slot, int32_t made);

  std::vector<uint16_t> words_;
  std::vector<bool> slots_;
  uint32_t maxRecord_ = 0;
  int32_t pen_ = -1;
  int32_t brush_ = -1;
  int32_t font_ = -1;
};

class EmfWriter {
 public:
  // A picture of width x height device pixels on a reference device of the
  // given pixels per inch (ten inches square), drawn in logical units.
  EmfWriter(int32_t frameWidth, int32_t frameHeight, int32_t devicePixelsPerInch);
  void setMapModeAnisotropic();
  void setWindowExtent(int32_t x, int32_t y);
  void setWindowOrigin(int32_t x, int32_t y);
  void setViewportExtent(int32_t x, int32_t y);
  void setBackgroundMode(bool opaque);
  void setTextColour(uint32_t colour);
  void setTextAlignTopLeft();
  void selectPen(const MetaPen& pen);
  void selectBrush(const MetaBrush& brush);
  void selectFont(const MetaFont& font);
  void moveTo(int32_t x, int32_t y);
  void lineTo(int32_t x, int32_t y);
  void polygon(std::span<const MetaPoint> points);
  void rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void pie(int32_t left, int32_t top, int32_t right, int32_t bottom, MetaPoint start, MetaPoint end);
  void gradientRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t from, uint32_t to,
                    bool horizontal);
  void intersectClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void resetClip();
  // The text as UTF-16 code units with each character's advance.
  void textOutW(int32_t x, int32_t y, std::u16string_view text, std::span<const int32_t> advances);
  std::vector<uint8_t> finish();

 private:
  void record(uint32_t type, std::span<const uint32_t> fields);
  uint32_t newHandle();
  void replaceSelected(uint32_t& current, uint32_t made);

  std::vector<uint8_t> bytes_;
  uint32_t records_ = 0;
  std::vector<bool> handles_;
  uint32_t maxHandles_ = 1;
  uint32_t pen_ = 0;
  uint32_t brush_ = 0;
  uint32_t font_ = 0;
  int32_t frameWidth_;
  int32_t frameHeight_;
  int32_t devicePixelsPerInch_;
};

// The Windows-1252 text as UTF-16 code units.
std::u16string utf16FromCp1252(std::string_view text);
// A program text (Windows-1252, or UTF-8 where the code page lacks a
// character) as UTF-16 code units.
std::u16string utf16FromProgramText(std::string_view text);

}  // namespace tamrix::draw::metafile
