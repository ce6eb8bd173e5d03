#pragma once
// Fonts as the drawing layer makes and measures them: a face name as the
// program stores it (Windows-1252, possibly a face this system does not
// install), resolved through Fontconfig's substitutes to an installed family,
// and measured with Cairo over FreeType. Windows and tables measure text
// through this one layer, so what a table lays out is what a pane draws.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::draw {

// A font to draw with: the stored face name, its height in device pixels,
// its weight (400 normal, 700 bold) and slant.
struct FontSpec {
  std::string face = "Arial";
  double pixelHeight = 12;
  int32_t weight = 400;
  bool italic = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Measurements of a font in device pixels. height is ascent + descent, the
// distance between the baselines of two lines set solid; averageCharWidth is
// the mean advance of the 52 Latin letters.
struct FontMetrics {
  double ascent = 0;
  double descent = 0;
  double height = 0;
  double averageCharWidth = 0;
};

// Pixels of a height in points at a resolution in pixels per inch, rounded
// half away from zero as the system's scaled integer product does.
int32_t pointsToPixels(int32_t points, int32_t pixelsPerInch);

// The installed family Fontconfig gives for a stored face name. Dialog faces
// that no free system installs are first given the family that stands in for
// them.
std::string resolvedFamily(std::string_view face);

// Whether the system has the face (or the family that stands in for it),
// rather than only a fallback that Fontconfig would give for any name.
bool isFaceInstalled(std::string_view face);

// The font families Fontconfig has, each once, sorted, in Windows-1252
// (families whose names do not fit the code page are left out).
std::vector<std::string> installedFontFamilies();

// The metrics of a font, measured once per distinct font and kept.
FontMetrics measureFontMetrics(const FontSpec& font);
// The ascent, descent and height of measureFontMetrics alone, with
// averageCharWidth left 0: without the glyphs of the 52 letters, which a
// picture that measures its own text may never draw.
FontMetrics measureFontHeights(const FontSpec& font);

// The advance width in pixels of a program text set in the font. Text is
// measured and drawn a character at a time in the font, or, for a character
// the font lacks, in the installed font Fontconfig gives for the font and
// that character.
double measureTextWidth(const FontSpec& font, std::string_view text);

// The outline of a character as text in the font draws it (in the font, or
// in the font that stands in for the character), in pixels from its origin
// on the baseline, y downwards, and its advance. For pictures that carry the
// shapes of characters their readers' fonts may lack.
struct GlyphOutline {
  enum class Step { Move, Line, Curve, Close };
  struct Segment {
    Step step;
    double x[3];  // a curve's two control points, then its end
    double y[3];
  };
  std::vector<Segment> segments;
  double advance = 0;
  bool found = false;  // false: no installed font has the character
};
GlyphOutline characterOutline(const FontSpec& font, char32_t code);

}  // namespace tamrix::draw
