/*
 * Writes a graph picture as an Encapsulated PostScript file through a backend of the drawing
 * context. The calls build on one another: a file is opened or handed in, the buffer allocated,
 * the page geometry set, then come the header, page setup and scale, the drawing and at last
 * finish(). Pens, brushes and text colours are kept as ready PostScript text and written with the
 * shapes that use them, while fonts and hatch patterns are defined in the file on selection.
 * Output gathers in a fixed buffer, and a failed file write sets a flag that finish() reports.
 */
#include "graph/device/eps_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <new>
#include <string_view>

#include "graph/device/canvas_backend.h"
#include "platform/draw/font_metrics.h"
#include "platform/sys/file_access.h"
#include "platform/text/code_page.h"
#include "runtime/number_format.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"

namespace tamrix {

namespace {

constexpr double kRadiansToNegativeDegrees = -57.29577951308232;
constexpr const char* kDefaultColour = "0. 0. 0. setrgbcolor\n";
constexpr const char* kDefaultWidthCap = "1. setlinewidth\n1 setlinecap\n";

std::string integerText(int64_t v) { return std::to_string(v); }

std::string general10(double v) { return epsGeneral(v, 10); }

// Leaves the decimal point in place, and adds one where there is none, so the number reads as a
// real: "0.1000" becomes "0.1", "792.000" becomes "792." and "12" becomes "12.".
void stripTrailingZeros(std::string& digits) {
  const size_t point = digits.find('.');
  if (point == std::string::npos) {
    digits += '.';
    return;
  }
  size_t end = digits.size();
  while (end > point + 1 && digits[end - 1] == '0') --end;
  digits.resize(end);
}

// Blanks, control characters and the PostScript delimiters would end the
// name token early and let the rest of the face name run as code.
bool keepsInFontName(unsigned char c) {
  // The zero byte is turned away here too; strchr below would otherwise match it against the
  // terminator of its list.
  if (c <= ' ' || c == 0x7F) return false;
  return std::strchr("()<>[]{}/%", c) == nullptr;
}

}  // namespace

// Formats to the given number of significant digits, plainly where the exponent lies between -1
// and digits - 1, else with an exponent of at least three digits. With 2 digits, 0.333 gives
// "0.33", 12 gives "12." and 0.05 gives "5.e-002". Infinities and NaN, which PostScript cannot
// read as numbers, become 0.
std::string epsGeneral(double value, int32_t digits) {
  if (!std::isfinite(value)) value = 0;
  char text[64];
  // The exponent is read back from the rounded text, not from the value, so a carry counts: 9.96
  // at 2 digits prints as 1.0e+01, has exponent 1 and comes out as "10.".
  formatCNumber(text, sizeof text, "%.*e", digits - 1, value);
  const char* e = std::strchr(text, 'e');
  const int32_t exponent = e != nullptr ? std::atoi(e + 1) : 0;
  if (exponent >= -1 && exponent <= digits - 1) {
    formatCNumber(text, sizeof text, "%.*f", digits - 1 - exponent, value);
    std::string plain(text);
    stripTrailingZeros(plain);
    return plain;
  }
  // The mantissa is copied out before the same buffer is reused for the exponent. A text without
  // an "e" counts as exponent 0 and has already left through the plain branch, so the pointer is
  // set here.
  std::string mantissa(text, static_cast<size_t>(e - text));
  stripTrailingZeros(mantissa);
  std::snprintf(text, sizeof text, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return mantissa + text;
}

// The colour is 0x00BBGGRR, so red is the lowest byte; PostScript wants the three parts from 0 to
// 1, so 0x0000FF becomes red 1, green 0, blue 0.
std::string epsColorText(uint32_t colour) {
  const double r = (colour & 0xFF) / 255.0;
  const double g = ((colour >> 8) & 0xFF) / 255.0;
  const double b = ((colour >> 16) & 0xFF) / 255.0;
  return g12Text(r) + " " + g12Text(g) + " " + g12Text(b) + " setrgbcolor\n";
}

// The glyph names of the code page's characters 32 to 255, in the order
// of their bytes: the encoding the writer gives the standard fonts, so
// that a viewer draws a byte of the program's text as that character.
constexpr std::array<std::string_view, 224> kWinAnsiGlyphs = {
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
    "zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    "at", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
    "grave", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde", ".notdef",
    "Euro", ".notdef", "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", ".notdef", "Zcaron", ".notdef",
    ".notdef", "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", ".notdef", "zcaron", "Ydieresis",
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
    "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters", "questiondown",
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis",
};

// The PostScript array of that encoding, for the prolog.
std::string winAnsiEncodingText() {
  std::string out = "/TxWinAnsi [\n";
  // An encoding array needs 256 entries: these 32 for the control characters plus the 224 names of
  // the table. Without them each name would sit 32 bytes too low.
  for (int32_t i = 0; i < 32; ++i) out += "/.notdef\n";
  for (const std::string_view name : kWinAnsiGlyphs) out += "/" + std::string(name) + "\n";
  return out + "] def\n";
}

// The character's byte in the code page, or -1 for one it lacks.
int32_t winAnsiByte(char32_t code) {
  if (code < 0x80) return static_cast<int32_t>(code);
  // The upper half differs from Unicode in places, so it is searched: the euro sign U+20AC is
  // found at byte 0x80, entry 96 of the table. Bytes whose entry is .notdef are passed over, so
  // such a character counts as lacking and is drawn by name.
  for (int32_t b = 0x80; b < 0x100; ++b) {
    if (platform::cp1252CodePoint(static_cast<unsigned char>(b)) == code &&
        kWinAnsiGlyphs[static_cast<size_t>(b - 32)] != ".notdef")
      return b;
  }
  return -1;
}

std::string escapePostScriptParens(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    // The backslash is escaped along with the parentheses, since it starts an escape inside a
    // PostScript string.
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

EpsWriter::EpsWriter(const EpsPicture& picture)
    : picture_(picture),
      strokeColour_(kDefaultColour),
      strokeWidthCap_(kDefaultWidthCap),
      fillColour_(kDefaultColour),
      textColour_(kDefaultColour) {
  font_.height = 9;
  font_.setFaceName("Helvetica");
}

// Closes an owned file that finish() has not closed already. Text still waiting in the buffer is
// not written here, so a complete file needs finish().
EpsWriter::~EpsWriter() {
  if (file_ != nullptr && ownsFile_) std::fclose(file_);
}

// The caller keeps ownership: finish() flushes this file but does not close it. The header line
// goes straight to the file, as the buffer need not exist yet.
void EpsWriter::useFile(std::FILE* file) {
  file_ = file;
  ownsFile_ = false;
  writeToFile("%!PS-Adobe-3.0 EPSF-3.0\n");
}

bool EpsWriter::open(const std::string& path) {
  file_ = platform::openFile(path, "wb");
  if (file_ == nullptr) return false;
  writeToFile("%!PS-Adobe-3.0 EPSF-3.0\n");
  return true;
}

// Needs a file first, and has to succeed before write() accepts anything. The position moves to
// the end so that buffered output follows the header already written.
bool EpsWriter::allocateBuffer() {
  if (file_ == nullptr) return false;
  std::fseek(file_, 0, SEEK_END);
  buffer_.reset(new (std::nothrow) char[kBufferBytes]);
  if (buffer_ == nullptr) return false;
  std::memset(buffer_.get(), 0, kBufferBytes);
  fill_ = 0;
  return true;
}

void EpsWriter::writeToFile(std::string_view bytes) {
  if (file_ == nullptr || bytes.empty()) return;
  // A short write is remembered for good, and the writing goes on; callers learn of it from the
  // result of finish().
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
}

void EpsWriter::flush() {
  if (fill_ > 0) writeToFile(std::string_view(buffer_.get(), static_cast<size_t>(fill_)));
  fill_ = 0;
}

// Returns false only when there is no file or no buffer; a disk error does not show here. The test
// with >= keeps the fill level below the buffer size, and flushing before a long text is written
// directly keeps the output in order.
bool EpsWriter::write(std::string_view text) {
  if (file_ == nullptr || buffer_ == nullptr) return false;
  if (fill_ + static_cast<int64_t>(text.size()) >= kBufferBytes) {
    flush();
    // A text as long as the buffer cannot wait in it.
    if (static_cast<int64_t>(text.size()) >= kBufferBytes) {
      writeToFile(text);
      return true;
    }
  }
  std::memcpy(buffer_.get() + fill_, text.data(), text.size());
  fill_ += static_cast<int32_t>(text.size());
  if (writeThrough_) flush();
  return true;
}

// Has to run before the page setup, the scale and any text, which use these strings. The page is
// 792 points high, 11 inches at 72 to the inch, and a drawing unit is a tenth of a point, so the
// same height is 7920 units.
void EpsWriter::setPageGeometry() {
  pageHeight_ = 792;
  xScale_ = 72.0 / 720.0;
  yScale_ = 72.0 / 720.0;
  devicePageHeight_ = pageHeight_ / xScale_;
  pageHeightText_ = general10(pageHeight_);
  devicePageHeightText_ = general10(devicePageHeight_);
  xScaleText_ = general10(xScale_);
  yScaleText_ = general10(yScale_);
}

// In portrait the picture hangs from the top of the page, in landscape it starts at the origin
// with its sides exchanged. A picture 5 by 4 inches gives 0 504 360 792 in portrait and 0 0 288
// 360 in landscape.
void EpsWriter::writeBoundingBox() {
  const float w = static_cast<float>(picture_.widthInches);
  const float h = static_cast<float>(picture_.heightInches);
  double box[4];
  if (picture_.landscape) {
    box[0] = 0;
    box[1] = 0;
    box[2] = 72.0f * h;
    box[3] = 72.0f * w;
  } else {
    box[0] = 0;
    box[1] = 792.0f - 72.0f * h;
    box[2] = 72.0f * w;
    box[3] = 792;
  }
  std::string line = "%%BoundingBox:";
  for (double v : box) line += " " + integerText(static_cast<int64_t>(std::ceil(v)));
  line += "\n";
  write(line);
  line = "%%HiResBoundingBox:";
  for (double v : box) line += " " + epsGeneral(v, 6);
  line += "\n";
  write(line);
}

void EpsWriter::writeProlog() {
  write("%%Pages: 1\n");
  write("%%Creator: Tamrix 5.0\n");
  write("%%EndComments\n");
  write("%%EndProlog\n");
  write("%%Page: 1 1\n");
  // The mark and the dictionary opened next are undone by finish(): "end" closes the dictionary,
  // and "counttomark" with "{pop} repeat" drops operands left above the mark. Definitions made
  // while drawing land in this dictionary.
  write("mark\n");
  write("50 dict begin\n");
  write(winAnsiEncodingText());
}

// Turns the y axis to run downwards from the top of the page, as the drawing calls count it. In
// landscape the three steps together send a drawing point (x, y) to (y, x) on the page, which is
// why the bounding box starts at 0 0 there.
void EpsWriter::writePageSetup() {
  if (picture_.landscape) {
    write("90 rotate\n");
    write("0 -" + pageHeightText_ + " translate\n");
  }
  write("[1 0 0 -1 0 " + pageHeightText_ + "] concat\n");
}

// Comes after the page setup, whose heights are in points. From here on coordinates are drawing
// units, and the text code relies on that when it flips by the height in units. The user scale
// keeps two significant digits.
void EpsWriter::writeScale() {
  write(epsGeneral(picture_.xUserScale, 2) + " " + epsGeneral(picture_.yUserScale, 2) + " scale\n");
  write(xScaleText_ + " " + yScaleText_ + " scale\n\n");
}

bool EpsWriter::finish() {
  write("end\n");
  write("counttomark\n");
  write("{pop} repeat\n");
  // Makes the next write() flush, which carries everything still buffered to the file.
  writeThrough_ = true;
  write("%%EOF\n");
  if (file_ == nullptr) return false;
  if (buffer_ == nullptr) failed_ = true;
  // Errors can surface as late as the flush or the close, so both count towards the result. The
  // file pointer is cleared afterwards, so the destructor does not close it again and a second
  // call returns false.
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) failed_ = true;
  if (ownsFile_ && std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

void EpsWriter::gsave() { write("gsave\n"); }

void EpsWriter::grestore() { write("grestore\n\n"); }

// Writes nothing yet: the strings go out with the next stroke. PostScript caps are 0 butt, 1 round
// and 2 square, and a style with neither the square nor the flat bits gets round.
void EpsWriter::setPen(const DevicePen& pen) {
  strokeColour_ = epsColorText(pen.colour);
  int32_t cap = 1;
  if ((pen.style & kPenEndCapMask) == kPenEndCapSquare) cap = 2;
  if ((pen.style & kPenEndCapMask) == kPenEndCapFlat) cap = 0;
  strokeWidthCap_ = integerText(pen.width) + " setlinewidth\n" + integerText(cap) + " setlinecap\n";
  nullPen_ = pen.isNull();
}

void EpsWriter::selectGreyPen() {
  strokeColour_ = ".5 .5 .5 setrgbcolor\n";
  strokeWidthCap_ = kDefaultWidthCap;
}

void EpsWriter::selectDefaultPen() {
  strokeColour_ = kDefaultColour;
  strokeWidthCap_ = kDefaultWidthCap;
}

void EpsWriter::selectWhiteBrush() {
  fillColour_ = "1. 1. 1. setrgbcolor\n";
  hatch_ = -1;
  hollow_ = false;
}

// The fill colour stays as it was; the hollow flag alone makes rectangle() and fillPath() leave
// out the fill.
void EpsWriter::selectHollowBrush() {
  hatch_ = -1;
  hollow_ = true;
}

void EpsWriter::setFill(uint32_t colour, int32_t hatchStyle) {
  // The colour has to be set before the pattern is written, because the pattern carries it in its
  // text. A hatch of -1 means a solid fill.
  fillColour_ = epsColorText(colour);
  hatch_ = hatchStyle;
  if (hatch_ != -1) writeHatchPattern(hatch_);
  hollow_ = false;
}

void EpsWriter::setTextColor(uint32_t colour) { textColour_ = epsColorText(colour); }

// Writes to the file at once, so the buffer has to be ready, and what is shown next uses this
// font.
void EpsWriter::selectFont(const LogFont& font) {
  font_ = font;
  writeFont();
}

void EpsWriter::writeFont() {
  std::string name;
  // The length is bounded because a face name that fills its field has no terminator.
  const size_t n = strnlen(font_.faceName, LogFont::kFaceNameBytes);
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(font_.faceName[i]);
    if (keepsInFontName(c)) name += static_cast<char>(c);
  }
  // The style is joined to the cleaned name: "Times New Roman" at weight 700 and italic becomes
  // "TimesNewRoman-BoldItalic".
  const bool bold = font_.weight > 699;
  if (bold || font_.italic != 0) name += "-";
  if (bold) name += "Bold";
  if (font_.italic != 0) name += "Italic";
  // The font under the code page's encoding, made once.
  const std::string encoded = name + "-TxWinAnsi";
  if (encodedFonts_.insert(encoded).second) {
    // Copies the font's dictionary without its FID entry, which belongs to the original font, and
    // then replaces the encoding. Redefining the font is needed because a font found by name is
    // read-only.
    write("/" + encoded + " /" + name + " findfont dup length dict begin\n" +
          "{1 index /FID ne {def} {pop pop} ifelse} forall\n/Encoding TxWinAnsi def\ncurrentdict end definefont pop\n");
  }
  fontName_ = name;
  // Kept as a string so that showGlyph() can return to this font after drawing from another. The
  // height may be negative, hence the absolute value.
  fontSelect_ = "/" + encoded + " " + general10(std::abs(static_cast<double>(font_.height))) + " selectfont\n";
  write(fontSelect_);
  // Both are procedures, so they work on the font current when they run. FontHeight is the top of
  // the font's bounding box scaled to the selected size, and showText() uses it to get from the
  // top of the text to its baseline.
  write("/FontScaleY {currentfont /FontMatrix get\n3 get} def\n");
  write("/FontHeight {currentfont /FontBBox get\n3 get\nFontScaleY mul} def\n\n");
}

// Defines /Hatch as a coloured tile of 50 by 50 units, so shapes need only "Hatch setpattern". The
// colour is fixed when the tile is defined, and a later call replaces the definition. Style 4
// draws the lines of 0 and 1, style 5 those of 2 and 3.
void EpsWriter::writeHatchPattern(int32_t style) {
  write(std::string("<<\n/PatternType 1\n/PaintType 1\n/TilingType 1\n") +
        "/BBox [0 0 50 50]\n/XStep 50\n/YStep 50\n" + "/PaintProc{gsave\n" + fillColour_ +
        "0.5 setlinewidth\n1 setlinecap\n");
  if (style == 0 || style == 4) write("0 10 moveto\n50 10 lineto stroke\n");
  if (style == 1 || style == 4) write("10 0 moveto\n10 50 lineto stroke\n");
  if (style == 2 || style == 5) write("0 0 moveto\n50 50 lineto stroke\n");
  if (style == 3 || style == 5) write("0 50 moveto\n50 0 lineto stroke\n");
  write("grestore\n} bind\n>>\nmatrix\nmakepattern\n/Hatch exch def\n");
}

void EpsWriter::moveTo(int32_t x, int32_t y) { write(integerText(x) + " " + integerText(y) + " moveto\n"); }

void EpsWriter::lineTo(int32_t x, int32_t y) {
  const std::string point = integerText(x) + " " + integerText(y);
  if (!nullPen_) write(strokeColour_ + strokeWidthCap_ + point + " lineto stroke\n");
  // Stroking uses up the path and with it the current point, so the end is set again for the next
  // line to join. With a null pen this moves on without drawing.
  write(point + " moveto\n");
}

void EpsWriter::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const std::string x = integerText(left);
  const std::string y = integerText(bottom);
  const std::string w = integerText(static_cast<int64_t>(right) - left);
  // The corner is the bottom left one and y runs downwards, so the height is normally negative:
  // top 20 and bottom 70 give -50. The difference is taken in 64 bits so that far-apart edges do
  // not overflow.
  const std::string h = integerText(static_cast<int64_t>(top) - bottom);
  if (!hollow_) {
    write("/RectforFill {gsave newpath\n" + x + " " + y + " moveto\n" + w + " 0 rlineto\n0 " + h +
          " rlineto\n" + w + " neg 0 rlineto\n" + "closepath\nfill\ngrestore} def\n");
    if (hatch_ == -1) {
      write(fillColour_ + "RectforFill\n");
    } else {
      // The graphics state is saved so that the pattern does not stay on as the current colour.
      gsave();
      write("Hatch setpattern\nRectforFill\n");
      grestore();
    }
  }
  if (!nullPen_) write(strokeColour_ + strokeWidthCap_ + x + " " + y + " " + w + " " + h + " rectstroke\n\n");
}

void EpsWriter::polygon(std::span<const DevicePoint> points) {
  if (points.empty()) return;
  // The outline is a procedure because fill uses up the path; the stroke calls it again to rebuild
  // it.
  std::string path = "/PolyforFill {newpath\n" + general10(points[0].x) + " " + general10(points[0].y) + " moveto\n";
  for (size_t i = 1; i < points.size(); ++i)
    path += general10(points[i].x) + " " + general10(points[i].y) + " lineto\n";
  path += "closepath} def\n";
  write(path);
  gsave();
  write(hatch_ == -1 ? fillColour_ + "PolyforFill fill\n" : std::string("Hatch setpattern\nPolyforFill fill\n"));
  grestore();
  gsave();
  write(strokeColour_ + strokeWidthCap_ + "PolyforFill stroke\n\n");
  grestore();
}

void EpsWriter::fillRect(const DeviceRect& rect, uint32_t colour) {
  // The colour is left set in the file, which is harmless to later lines, fills and texts, as they
  // set their own before painting. The brush remembered for other shapes is unchanged.
  write("\n" + epsColorText(colour) + general10(rect.left) + " " + general10(rect.bottom) + " " +
        general10(static_cast<double>(rect.right) - rect.left) + " " +
        general10(static_cast<double>(rect.top) - rect.bottom) + " rectfill\n\n");
}

void EpsWriter::fillRectWhite(const DeviceRect& rect) {
  write("\n1 1 1 setrgbcolor " + general10(rect.left) + " " + general10(rect.bottom) + " " +
        general10(static_cast<double>(rect.right) - rect.left) + " " +
        general10(static_cast<double>(rect.top) - rect.bottom) + " rectfill\n\n");
}

// The word names a path procedure the caller has just defined; it runs once for the fill and again
// for the stroke, and the outline lies on top. The caller wraps the call in gsave and grestore, so
// colours and widths end with the shape.
void EpsWriter::fillPath(const char* fillWord) {
  if (!hollow_) {
    write(hatch_ == -1 ? fillColour_ + fillWord + " fill\n" : std::string("Hatch setpattern\n") + fillWord + " fill\n");
  }
  if (!nullPen_) write(strokeColour_ + strokeWidthCap_ + fillWord + " stroke\n");
}

// Angles come in radians, counter-clockwise as seen, but the y axis points down, so they are
// negated and their ends exchanged. From 0 to half pi becomes an arc from -90 to 0 degrees, the
// quarter between straight up and right. Starting at the centre makes arc add the first straight
// side, and closepath the second.
void EpsWriter::pie(double radius, double centreX, double centreY, double startAngle, double endAngle) {
  write("\n/pie {newpath\n" + general10(centreX) + " " + general10(centreY) + " moveto\n" + general10(centreX) + " " +
        general10(centreY) + " " + general10(radius) + " " + general10(endAngle * kRadiansToNegativeDegrees) + " " +
        general10(startAngle * kRadiansToNegativeDegrees) + " arc\n" + "closepath} def\n");
  gsave();
  fillPath("pie");
  grestore();
}

void EpsWriter::setClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // PostScript intersects this with the clip in force, so a larger rectangle does not widen it
  // without resetClip(). It also empties the current path, so a moveTo() has to come before the
  // next lineTo().
  write(general10(left) + " " + general10(bottom) + " " + general10(static_cast<double>(right) - left) + " " +
        general10(static_cast<double>(top) - bottom) + " rectclip\n\n");
}

void EpsWriter::resetClip() { write("\ninitclip\n\n"); }

void EpsWriter::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t rx = (right - left) / 2;
  const int32_t ry = (bottom - top) / 2;
  // The centre is measured back from the right and bottom edges, so an odd extent puts the spare
  // unit on the left: 0 to 101 has half-width 50 and centre 51.
  const int32_t cx = right - rx;
  const int32_t cy = bottom - ry;
  write("/ellipse {newpath\n" + general10(cx) + " " + general10(cy) + " " + general10(rx + 7) +
        " 0 360 arc\nclosepath} def\n");
  gsave();
  fillPath("ellipse");
  grestore();
}

void EpsWriter::textOut(int32_t x, int32_t y, std::string_view text) {
  write("\ngsave\n");
  // The page's downward y axis would draw letters upside down, so it is flipped back for the text
  // alone, by the page height in drawing units. The closing grestore also drops the shift and
  // rotation showText() makes.
  write("[1 0 0 -1 0 " + devicePageHeightText_ + "] concat\n");
  write(textColour_);
  showText(x, y, text);
  write("grestore\n\n");
}

void EpsWriter::showText(int32_t x, int32_t y, std::string_view text) {
  const std::string xs = integerText(x);
  const std::string ys = integerText(y);
  const int32_t e = font_.escapement;
  if (e != 0) {
    // The escapement is in tenths of a degree and is cut to whole degrees. The point given is the
    // top left corner of the text in its own direction, so the baseline start lies one FontHeight
    // from it, at right angles to the text. At 90 degrees that is FontHeight to the right of x.
    const int32_t d = e / 10;
    const double radians = d * M_PI / 180.0;
    write("/TransX {FontHeight " + g12Text(std::sin(radians)) + " mul " + xs + " add} def\n");
    write("/TransY {FontHeight " + g12Text(std::cos(radians)) + " mul neg " + devicePageHeightText_ +
          " add " + ys + " sub} def\n");
    write("TransX TransY translate\n");
    write(g12Text(d) + " rotate\n");
    write("0 0 moveto\n");
  } else {
    // With y 100 and a FontHeight of 150 the baseline lies at 7920 - 150 - 100 = 7670, counted up
    // from the bottom.
    write("/ty {" + devicePageHeightText_ + " FontHeight sub " + ys + " sub} def\n");
    write(xs + " ty moveto\n");
  }
  // Characters of the code page go in strings, the bytes above 127 as
  // octal escapes; any other by its glyph name, which fonts that have it
  // draw.
  std::string run;
  const auto showRun = [&] {
    if (!run.empty()) write("(" + run + ") show\n");
    run.clear();
  };
  for (const char32_t code : platform::programTextCodePoints(text)) {
    const int32_t b = winAnsiByte(code);
    if (b < 0) {
      // The characters gathered so far are shown first, as the glyph is placed where the last show
      // left the current point.
      showRun();
      showGlyph(code);
      continue;
    }
    if (b == '(' || b == ')' || b == '\\') {
      run += '\\';
      run += static_cast<char>(b);
    } else if (b < 32 || b > 126) {
      char octal[16];
      // Three digits are always written, so a digit that follows in the text cannot be read as
      // part of the escape: byte 0xE9 becomes \351.
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(b));
      run += octal;
    } else {
      run += static_cast<char>(b);
    }
  }
  showRun();
}

void EpsWriter::showGlyph(char32_t code) {
  char glyph[16];
  // Names follow the usual glyph naming, four digits after "uni" or the longer form after "u":
  // U+03B1 is uni03B1 and U+1F600 is u1F600.
  std::snprintf(glyph, sizeof glyph, code < 0x10000 ? "uni%04X" : "u%X", static_cast<unsigned>(code));
  const std::string font = "TxGlyph-" + fontName_ + "-" + glyph;
  // One small font holds one character of one face and style. The size is not part of the name,
  // because the outline is scaled on selection, so one definition serves every height.
  if (encodedFonts_.insert(font).second) {
    // The outline in a thousand units to the font's size, y upwards.
    draw::FontSpec spec = fontSpecOf(font_);
    spec.pixelHeight = 1000;
    const draw::GlyphOutline outline = draw::characterOutline(spec, code);
    std::string path;
    double left = 0, bottom = 0, right = 0, top = 0;
    bool first = true;
    // Turns y upwards, rounds to whole units and widens the box. The control points of curves
    // count too; a curve stays within them, so the box may be too large but does not cut it. With
    // no points the box stays 0 0 0 0 and the glyph just advances.
    const auto point = [&](double x, double y) {
      const long px = std::lround(x);
      const long py = -std::lround(y);
      if (first || px < left) left = static_cast<double>(px);
      if (first || px > right) right = static_cast<double>(px);
      if (first || py < bottom) bottom = static_cast<double>(py);
      if (first || py > top) top = static_cast<double>(py);
      first = false;
      path += std::to_string(px) + " " + std::to_string(py) + " ";
    };
    for (const draw::GlyphOutline::Segment& s : outline.segments) {
      switch (s.step) {
        case draw::GlyphOutline::Step::Move: point(s.x[2], s.y[2]); path += "moveto\n"; break;
        case draw::GlyphOutline::Step::Line: point(s.x[2], s.y[2]); path += "lineto\n"; break;
        case draw::GlyphOutline::Step::Curve:
          for (int k = 0; k < 3; ++k) point(s.x[k], s.y[k]);
          path += "curveto\n";
          break;
        case draw::GlyphOutline::Step::Close: path += "closepath\n"; break;
      }
    }
    const std::string advance = std::to_string(std::lround(outline.advance));
    // The encoding holds nothing but .notdef, so the character is reached by name through
    // glyphshow. BuildGlyph falls back to .notdef for a name the font does not hold.
    write("/" + font + " <<\n/FontType 3\n/FontMatrix [0.001 0 0 0.001 0 0]\n/FontBBox [" +
          general10(left) + " " + general10(bottom) + " " + general10(right) + " " + general10(top) + "]\n" +
          "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n" +
          "/CharProcs <<\n/.notdef {0 0 setcharwidth}\n/" + glyph + " {" + advance + " 0 setcharwidth\nnewpath\n" +
          path + "fill}\n>>\n" +
          "/BuildGlyph {exch /CharProcs get exch 2 copy known not {pop /.notdef} if get exec} bind\n" +
          "/BuildChar {1 index /Encoding get exch get 1 index /BuildGlyph get exec} bind\n" +
          ">> definefont pop\n");
  }
  // Going back to the text font is essential: the next run of the string is shown with whatever
  // font is current.
  write("/" + font + " " + general10(std::abs(static_cast<double>(font_.height))) + " selectfont\n/" + glyph +
        " glyphshow\n" + fontSelect_);
}

void EpsBackend::selectPen(const DevicePen& pen) { writer_.setPen(pen); }

void EpsBackend::selectBrush(const DeviceBrush& brush) {
  if (brush.hatch == kBrushHollow) {
    writer_.selectHollowBrush();
    return;
  }
  // The writer marks a solid fill with -1, so the backend's own value is translated; hatch styles
  // pass unchanged.
  writer_.setFill(brush.colour, brush.hatch == kBrushSolid ? -1 : brush.hatch);
}

bool EpsBackend::setBackgroundOpaque(bool opaque) {
  const bool was = opaque_;
  opaque_ = opaque;
  return was;
}

void EpsBackend::smoothLine(const DevicePen& pen, double x1, double y1, double x2, double y2) {
  // The pen given here stays selected in the writer after the line. The ends are rounded to whole
  // drawing units.
  writer_.setPen(pen);
  writer_.moveTo(static_cast<int32_t>(std::lround(x1)), static_cast<int32_t>(std::lround(y1)));
  writer_.lineTo(static_cast<int32_t>(std::lround(x2)), static_cast<int32_t>(std::lround(y2)));
}

void EpsBackend::fillRect(const DeviceRect& rect, uint32_t colour) { writer_.fillRect(rect, colour); }

void EpsBackend::gradientRect(const DeviceRect& rect, uint32_t from, uint32_t, bool) {
  // A gradient comes out as a plain fill in its first colour; the second colour and the direction
  // are ignored.
  writer_.fillRect(rect, from);
}

DeviceTextMetrics EpsBackend::textMetrics() { return textMetricsOf(fontSpecOf(writer_.font())); }

int32_t EpsBackend::textWidth(std::string_view text) {
  // Measured with the program's own font metrics for the writer's current font, so a font has to
  // be selected before its text is measured.
  return static_cast<int32_t>(std::lround(draw::measureTextWidth(fontSpecOf(writer_.font()), text)));
}

}  // namespace tamrix
