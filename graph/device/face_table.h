#pragma once
// Graph fonts: a small reference (face, angle, height) into one process-wide
// table of faces. Attribute sets stay fixed-size values that copy by plain
// assignment; only the table keeps whole logical font records. A face is
// interned once and never removed, so its index stays valid for the run.

#include <cstdint>

namespace tamrix {

// A logical font as the drawing devices take it: heights in graph units,
// negative for a character height (-1000 is 10 points).
struct LogFont {
  static constexpr int32_t kFaceNameBytes = 32;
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
  char faceName[kFaceNameBytes] = {};

  void setFaceName(const char* name);
};

// A font of an attribute set or graph object. faceIndex 0 means the
// reference has no face of its own: the face the caller starts from stays.
struct GrFontRef {
  uint16_t faceIndex = 0;
  int16_t escapement = 0;  // tenths of a degree
  int32_t height = 0;
  friend bool operator==(const GrFontRef&, const GrFontRef&) = default;
};

// A font height (hundredths of a point, negative) from points strictly
// between 0.5 and 100; other sizes and NA leave it as it is.
void setFontHeightFromPoints(int32_t& height, double points);
void setPointSize(GrFontRef& font, double points);

// Arial, 10 points, regular.
const LogFont& graphDefaultFont();

// Takes the font's height and escapement into the reference and finds (or
// appends) its face: the reference's own entry when it still matches, else
// the first matching entry, else a new one. Faces match on italic, weight,
// underline, pitch and family, strike-out and face name.
void internFont(GrFontRef& ref, const LogFont& font);
// The reference's face into the font (nothing for index 0), then its
// height and escapement.
void resolveFont(const GrFontRef& ref, LogFont& font);
// The entries of the face table, the unused entry 0 included.
int32_t faceTableCount();

}  // namespace tamrix
