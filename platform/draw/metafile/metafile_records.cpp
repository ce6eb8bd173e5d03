/*
 * Builds WMF and EMF pictures in memory, each drawing call appending a record to the writer's
 * buffer. Both constructors reserve zeroed header space that finish() fills once the end record is
 * in, because sizes, counts and the object table's size are known only then. Pens, brushes and
 * fonts go through a slot table: a select call takes a free slot, writes the create record,
 * selects the object and then frees the one it replaces. Readers play records in order, so the map
 * mode, extents, colours and objects must be set before the shapes and text that use them. The WMF
 * side counts in 16-bit words and clamps coordinates, while the EMF side works in 32-bit fields.
 */
#include "platform/draw/metafile/metafile_records.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/text/code_page.h"

namespace tamrix::draw::metafile {

namespace {

// WMF function numbers.
constexpr uint16_t kMetaEof = 0x0000;
constexpr uint16_t kMetaSetBkMode = 0x0102;
constexpr uint16_t kMetaSetMapMode = 0x0103;
constexpr uint16_t kMetaSetTextAlign = 0x012E;
constexpr uint16_t kMetaSelectObject = 0x012D;
constexpr uint16_t kMetaDeleteObject = 0x01F0;
constexpr uint16_t kMetaSetTextColor = 0x0209;
constexpr uint16_t kMetaSetWindowOrg = 0x020B;
constexpr uint16_t kMetaSetWindowExt = 0x020C;
constexpr uint16_t kMetaLineTo = 0x0213;
constexpr uint16_t kMetaMoveTo = 0x0214;
constexpr uint16_t kMetaCreatePenIndirect = 0x02FA;
constexpr uint16_t kMetaCreateFontIndirect = 0x02FB;
constexpr uint16_t kMetaCreateBrushIndirect = 0x02FC;
constexpr uint16_t kMetaPolygon = 0x0324;
constexpr uint16_t kMetaEllipse = 0x0418;
constexpr uint16_t kMetaRectangle = 0x041B;
constexpr uint16_t kMetaExtTextOut = 0x0A32;
constexpr uint16_t kMetaPie = 0x081A;

// EMF record types.
constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrPolygon = 3;
constexpr uint32_t kEmrSetWindowExtEx = 9;
constexpr uint32_t kEmrSetWindowOrgEx = 10;
constexpr uint32_t kEmrSetViewportExtEx = 11;
constexpr uint32_t kEmrEof = 14;
constexpr uint32_t kEmrSetMapMode = 17;
constexpr uint32_t kEmrSetBkMode = 18;
constexpr uint32_t kEmrSetTextAlign = 22;
constexpr uint32_t kEmrSetTextColor = 24;
constexpr uint32_t kEmrMoveToEx = 27;
constexpr uint32_t kEmrIntersectClipRect = 30;
constexpr uint32_t kEmrSelectObject = 37;
constexpr uint32_t kEmrCreatePen = 38;
constexpr uint32_t kEmrCreateBrushIndirect = 39;
constexpr uint32_t kEmrDeleteObject = 40;
constexpr uint32_t kEmrEllipse = 42;
constexpr uint32_t kEmrRectangle = 43;
constexpr uint32_t kEmrPie = 47;
constexpr uint32_t kEmrLineTo = 54;
constexpr uint32_t kEmrExtSelectClipRgn = 75;
constexpr uint32_t kEmrExtCreateFontIndirectW = 82;
constexpr uint32_t kEmrExtTextOutW = 84;
constexpr uint32_t kEmrExtCreatePen = 95;
constexpr uint32_t kEmrGradientFill = 118;

// Stock objects have the top bit set. They exist without a create record and take no slot in the
// handle table, so EmfWriter::replaceSelected must not delete them.
constexpr uint32_t kStockNullBrush = 0x80000005;
constexpr uint32_t kStockNullPen = 0x80000008;
constexpr uint32_t kEndCapMask = 0x300;
constexpr uint32_t kPenGeometric = 0x10000;
// In this map mode the x and y axes scale independently, and the window and viewport extents take
// effect; the fixed modes ignore extents, so set it before them.
constexpr uint32_t kAnisotropic = 8;

// Clamping has to come before the narrowing cast: 40000 becomes 32767 (0x7FFF), where a bare cast
// would give -25536. Negative values keep their two's complement bits, so -1 is stored as 0xFFFF.
uint16_t word(int32_t v) {
  // Logical coordinates of a 16-bit metafile: out-of-range values are held
  // at the edge rather than wrapped to the other side.
  return static_cast<uint16_t>(static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)));
}

// Appends a 32-bit value as two words, low word first, so 0x00012345 becomes 0x2345, 0x0001.
void putLow(std::vector<uint16_t>& w, uint32_t v) {
  w.push_back(static_cast<uint16_t>(v & 0xFFFF));
  w.push_back(static_cast<uint16_t>(v >> 16));
}

// Shifting the bytes out lowest first gives little-endian output whatever the byte order of the
// host.
void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes already in the buffer, for header fields known late. The caller must make
// sure that at + 4 does not pass the end, as nothing is checked here.
void set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Keeps the bit pattern of a signed value, so -1 goes into a record field as 0xFFFFFFFF and a
// reader gets -1 back.
uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }

// Copies the bits rather than converting the number: 1.0f gives 0x3F800000, not 1.
uint32_t floatBits(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// The face name as a fixed field of n characters, zero padded.
std::string faceField(const std::string& name, size_t n) {
  // Cutting at n - 1 leaves room for at least one terminating zero, so a name of 40 bytes in a
  // field of 32 keeps its first 31.
  std::string field = name.substr(0, n - 1);
  field.resize(n, '\0');
  return field;
}

}  // namespace

// The cast to unsigned char matters where char is signed: byte 0x80 would otherwise reach the
// lookup as a negative number. Each byte yields exactly one code unit, which EmfWriter::selectFont
// relies on for its length limit.
std::u16string utf16FromCp1252(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out += static_cast<char16_t>(platform::cp1252CodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::u16string utf16FromProgramText(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t code : platform::programTextCodePoints(text)) {
    if (code < 0x10000) {
      out += static_cast<char16_t>(code);
    } else {
      // Code points past 0xFFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper
      // bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
  }
  return out;
}

std::vector<uint8_t> placeableHeader(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t unitsPerInch) {
  // The key is stored low word first, and the fourth to seventh words are the bounding box.
  const uint16_t words[10] = {0xCDD7,
                              0x9AC6,
                              0,
                              static_cast<uint16_t>(left),
                              static_cast<uint16_t>(top),
                              static_cast<uint16_t>(right),
                              static_cast<uint16_t>(bottom),
                              unitsPerInch,
                              0,
                              0};
  // The checksum runs over the ten words as they are written and follows them as the eleventh,
  // which makes 22 bytes in all.
  uint16_t checksum = 0;
  std::vector<uint8_t> out;
  for (uint16_t w : words) {
    checksum ^= w;
    out.push_back(static_cast<uint8_t>(w));
    out.push_back(static_cast<uint8_t>(w >> 8));
  }
  out.push_back(static_cast<uint8_t>(checksum));
  out.push_back(static_cast<uint8_t>(checksum >> 8));
  return out;
}

// Nine words are held for the file header, so the first record starts at word 9 and finish() can
// fill the header in place.
WmfWriter::WmfWriter() { words_.assign(9, 0); }

// The size counts 16-bit words and includes the record's own three header words (two for the size,
// one for the function), so a record with one parameter has size 4. The largest size seen is kept
// because the file header must state it.
void WmfWriter::record(uint16_t function, std::span<const uint16_t> params) {
  const uint32_t size = 3 + static_cast<uint32_t>(params.size());
  putLow(words_, size);
  words_.push_back(function);
  words_.insert(words_.end(), params.begin(), params.end());
  maxRecord_ = std::max(maxRecord_, size);
}

// A create record does not carry its slot number; a reader works it out by the same lowest-free
// rule. The table here must therefore change in step with the create and delete records, or later
// selections would name the wrong object.
int32_t WmfWriter::createObject(uint16_t function, std::span<const uint16_t> params) {
  // A new object takes the lowest free slot of the table, as readers assume.
  auto free = std::find(slots_.begin(), slots_.end(), false);
  // The index is taken before push_back, which may invalidate the iterator.
  const auto slot = static_cast<int32_t>(free - slots_.begin());
  if (free == slots_.end()) {
    slots_.push_back(true);
  } else {
    *free = true;
  }
  record(function, params);
  return slot;
}

// Selects the new object before deleting the old one, so an object in use is never deleted. Both
// hold slots for a moment: with a pen in 0 and a brush in 1, a second pen takes 2 and frees 0, and
// a third pen takes 0 again. A slot of -1 means nothing was selected yet, so nothing is deleted.
void WmfWriter::replaceSelected(int32_t& slot, int32_t made) {
  const uint16_t select[] = {static_cast<uint16_t>(made)};
  record(kMetaSelectObject, select);
  if (slot >= 0) {
    const uint16_t old[] = {static_cast<uint16_t>(slot)};
    record(kMetaDeleteObject, old);
    slots_[static_cast<size_t>(slot)] = false;
  }
  slot = made;
}

void WmfWriter::setMapModeAnisotropic() {
  const uint16_t p[] = {kAnisotropic};
  record(kMetaSetMapMode, p);
}

// WMF parameters are stored last argument first, hence y before x here and bottom, right, top,
// left for boxes.
void WmfWriter::setWindowOrigin(int32_t x, int32_t y) {
  const uint16_t p[] = {word(y), word(x)};
  record(kMetaSetWindowOrg, p);
}

void WmfWriter::setWindowExtent(int32_t x, int32_t y) {
  const uint16_t p[] = {word(y), word(x)};
  record(kMetaSetWindowExt, p);
}

void WmfWriter::setBackgroundMode(bool opaque) {
  const uint16_t p[] = {static_cast<uint16_t>(opaque ? 2 : 1)};
  record(kMetaSetBkMode, p);
}

// The 0x00BBGGRR colour is split low word first: 0x00204080 becomes 0x4080 (green and red) and
// 0x0020 (blue).
void WmfWriter::setTextColour(uint32_t colour) {
  const uint16_t p[] = {static_cast<uint16_t>(colour & 0xFFFF), static_cast<uint16_t>(colour >> 16)};
  record(kMetaSetTextColor, p);
}

void WmfWriter::setTextAlignTopLeft() {
  const uint16_t p[] = {0};
  record(kMetaSetTextAlign, p);
}

void WmfWriter::selectPen(const MetaPen& pen) {
  // The 16-bit pen knows no end caps.
  const uint32_t style = pen.style & ~kEndCapMask & 0xFFFF;
  // The width is stored as a point of which only x counts, hence the zero after it.
  const uint16_t p[] = {static_cast<uint16_t>(style), word(pen.width), 0, static_cast<uint16_t>(pen.colour & 0xFFFF),
                        static_cast<uint16_t>(pen.colour >> 16)};
  replaceSelected(pen_, createObject(kMetaCreatePenIndirect, p));
}

void WmfWriter::selectBrush(const MetaBrush& brush) {
  const uint16_t p[] = {static_cast<uint16_t>(brush.style), static_cast<uint16_t>(brush.colour & 0xFFFF),
                        static_cast<uint16_t>(brush.colour >> 16), static_cast<uint16_t>(brush.hatch)};
  replaceSelected(brush_, createObject(kMetaCreateBrushIndirect, p));
}

// The record holds five words of metrics, four words made from the eight one-byte fields and
// sixteen words of face name. Bytes are paired with the first one in the low half, so that they
// come out in their original order when finish() writes the words little-endian.
void WmfWriter::selectFont(const MetaFont& font) {
  std::vector<uint16_t> p = {word(font.height), word(font.width), word(font.escapement), word(font.orientation),
                             word(font.weight)};
  const uint8_t bytes[] = {font.italic,       font.underline,     font.strikeOut, font.charSet,
                           font.outPrecision, font.clipPrecision, font.quality,   font.pitchAndFamily};
  for (int i = 0; i < 8; i += 2) p.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
  const std::string face = faceField(font.faceName, 32);
  for (size_t i = 0; i < face.size(); i += 2)
    p.push_back(static_cast<uint16_t>(static_cast<uint8_t>(face[i]) | (static_cast<uint8_t>(face[i + 1]) << 8)));
  replaceSelected(font_, createObject(kMetaCreateFontIndirect, p));
}

void WmfWriter::moveTo(int32_t x, int32_t y) {
  const uint16_t p[] = {word(y), word(x)};
  record(kMetaMoveTo, p);
}

void WmfWriter::lineTo(int32_t x, int32_t y) {
  const uint16_t p[] = {word(y), word(x)};
  record(kMetaLineTo, p);
}

void WmfWriter::polygon(std::span<const MetaPoint> points) {
  // The count is capped so that it fits a signed 16-bit field; points past 32000 are dropped.
  // Unlike the other coordinates, polygon points are stored x before y.
  std::vector<uint16_t> p = {static_cast<uint16_t>(std::min<size_t>(points.size(), 32000))};
  for (size_t i = 0; i < p[0]; ++i) {
    p.push_back(word(points[i].x));
    p.push_back(word(points[i].y));
  }
  record(kMetaPolygon, p);
}

void WmfWriter::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const uint16_t p[] = {word(bottom), word(right), word(top), word(left)};
  record(kMetaRectangle, p);
}

void WmfWriter::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const uint16_t p[] = {word(bottom), word(right), word(top), word(left)};
  record(kMetaEllipse, p);
}

// The two radial points come before the box because of the reversed parameter order, and the end
// point comes before the start point.
void WmfWriter::pie(int32_t left, int32_t top, int32_t right, int32_t bottom, MetaPoint start, MetaPoint end) {
  const uint16_t p[] = {word(end.y), word(end.x), word(start.y), word(start.x),
                        word(bottom), word(right), word(top), word(left)};
  record(kMetaPie, p);
}

// Text past 8000 bytes is dropped along with its advances. The zero after the count is the options
// word, and without options no clipping rectangle follows, so the string comes next.
void WmfWriter::textOut(int32_t x, int32_t y, std::string_view text, std::span<const int32_t> advances) {
  const size_t n = std::min<size_t>(text.size(), 8000);
  std::vector<uint16_t> p = {word(y), word(x), static_cast<uint16_t>(n), 0};
  for (size_t i = 0; i < n; i += 2) {
    const auto lo = static_cast<uint8_t>(text[i]);
    // An odd length is padded with a zero byte to fill the last word: "abc" becomes 0x6261,
    // 0x0063. The stored count stays 3.
    const auto hi = i + 1 < n ? static_cast<uint8_t>(text[i + 1]) : uint8_t{0};
    p.push_back(static_cast<uint16_t>(lo | (hi << 8)));
  }
  // Writes one advance for each character kept; characters beyond the end of the span get 0.
  for (size_t i = 0; i < n; ++i) p.push_back(word(i < advances.size() ? advances[i] : 0));
  record(kMetaExtTextOut, p);
}

// The end record goes in first so that the total size and the largest record include it. Every
// call appends another end record, so call this once, after all drawing. The sizes are in words
// and leave out the placeable header, which is built separately and goes in front of these bytes.
std::vector<uint8_t> WmfWriter::finish() {
  record(kMetaEof, {});
  words_[0] = 1;       // a memory metafile, as placeable files hold
  words_[1] = 9;       // header words
  words_[2] = 0x0300;  // version
  const auto total = static_cast<uint32_t>(words_.size());
  words_[3] = static_cast<uint16_t>(total & 0xFFFF);
  words_[4] = static_cast<uint16_t>(total >> 16);
  // Slots are reused but never removed from the table, so its length is the highest number of
  // objects alive at one time.
  words_[5] = static_cast<uint16_t>(slots_.size());
  words_[6] = static_cast<uint16_t>(maxRecord_ & 0xFFFF);
  words_[7] = static_cast<uint16_t>(maxRecord_ >> 16);
  words_[8] = 0;
  std::vector<uint8_t> out;
  out.reserve(words_.size() * 2);
  for (uint16_t w : words_) {
    out.push_back(static_cast<uint8_t>(w));
    out.push_back(static_cast<uint8_t>(w >> 8));
  }
  return out;
}

EmfWriter::EmfWriter(int32_t frameWidth, int32_t frameHeight, int32_t devicePixelsPerInch)
    : frameWidth_(frameWidth), frameHeight_(frameHeight), devicePixelsPerInch_(std::max(devicePixelsPerInch, 1)) {
  // Space for the 108-byte header, which counts as the first record although finish() writes its
  // fields last.
  bytes_.assign(108, 0);
  records_ = 1;
  handles_.push_back(true);  // handle 0 is the metafile's own
}

// The size is in bytes and includes the eight bytes of type and size: a record with two fields has
// size 16. As each field is four bytes, records stay aligned to 32 bits, as the format demands.
void EmfWriter::record(uint32_t type, std::span<const uint32_t> fields) {
  put32(bytes_, type);
  put32(bytes_, 8 + 4 * static_cast<uint32_t>(fields.size()));
  for (uint32_t f : fields) put32(bytes_, f);
  ++records_;
}

// Unlike WMF, the create record names its handle, so the caller must put the returned number in
// the record's first field. Handle 0 is taken from the start, which makes 1 the first one given
// out.
uint32_t EmfWriter::newHandle() {
  auto free = std::find(handles_.begin(), handles_.end(), false);
  const auto h = static_cast<uint32_t>(free - handles_.begin());
  if (free == handles_.end()) {
    handles_.push_back(true);
  } else {
    *free = true;
  }
  maxHandles_ = std::max(maxHandles_, static_cast<uint32_t>(handles_.size()));
  return h;
}

// Deletes the replaced object after the new one is selected. A current value of 0 means none was
// selected yet, and a set top bit means a stock object; neither owns a handle to free.
void EmfWriter::replaceSelected(uint32_t& current, uint32_t made) {
  const uint32_t select[] = {made};
  record(kEmrSelectObject, select);
  if (current != 0 && (current & 0x80000000) == 0) {
    const uint32_t old[] = {current};
    record(kEmrDeleteObject, old);
    handles_[current] = false;
  }
  current = made;
}

void EmfWriter::setMapModeAnisotropic() {
  const uint32_t f[] = {kAnisotropic};
  record(kEmrSetMapMode, f);
}

void EmfWriter::setWindowExtent(int32_t x, int32_t y) {
  const uint32_t f[] = {u(x), u(y)};
  record(kEmrSetWindowExtEx, f);
}

void EmfWriter::setWindowOrigin(int32_t x, int32_t y) {
  const uint32_t f[] = {u(x), u(y)};
  record(kEmrSetWindowOrgEx, f);
}

// With the window extent this sets the scale: a window extent of 1000 units over a viewport extent
// of 500 pixels draws each unit half a pixel wide.
void EmfWriter::setViewportExtent(int32_t x, int32_t y) {
  const uint32_t f[] = {u(x), u(y)};
  record(kEmrSetViewportExtEx, f);
}

void EmfWriter::setBackgroundMode(bool opaque) {
  const uint32_t f[] = {opaque ? 2u : 1u};
  record(kEmrSetBkMode, f);
}

void EmfWriter::setTextColour(uint32_t colour) {
  const uint32_t f[] = {colour & 0xFFFFFF};
  record(kEmrSetTextColor, f);
}

void EmfWriter::setTextAlignTopLeft() {
  const uint32_t f[] = {0};
  record(kEmrSetTextAlign, f);
}

// A null pen selects the stock object without creating anything. Other pens choose their record by
// the end caps: a solid pen with square ends (0x100) is written as a geometric pen of style
// 0x10100, with a width of at least 1. Round ends, style 0x000, use the plain record.
void EmfWriter::selectPen(const MetaPen& pen) {
  if ((pen.style & 0xF) == 5) {
    replaceSelected(pen_, kStockNullPen);
    return;
  }
  const uint32_t h = newHandle();
  if ((pen.style & kEndCapMask) != 0) {
    // Only a geometric pen keeps square or flat ends.
    const uint32_t f[] = {h, 0, 0, 0, 0, kPenGeometric | (pen.style & 0xFFFF), u(std::max(pen.width, 1)), 0,
                          pen.colour & 0xFFFFFF, 0, 0};
    record(kEmrExtCreatePen, f);
  } else {
    const uint32_t f[] = {h, pen.style & 0xF, u(pen.width), 0, pen.colour & 0xFFFFFF};
    record(kEmrCreatePen, f);
  }
  replaceSelected(pen_, h);
}

void EmfWriter::selectBrush(const MetaBrush& brush) {
  // A hollow brush maps to the stock null brush, so it uses no handle.
  if (brush.style == 1) {
    replaceSelected(brush_, kStockNullBrush);
    return;
  }
  const uint32_t h = newHandle();
  const uint32_t f[] = {h, brush.style, brush.colour & 0xFFFFFF, u(brush.hatch)};
  record(kEmrCreateBrushIndirect, f);
  replaceSelected(brush_, h);
}

void EmfWriter::selectFont(const MetaFont& font) {
  const uint32_t h = newHandle();
  std::vector<uint32_t> f = {h, u(font.height), u(font.width), u(font.escapement), u(font.orientation), u(font.weight)};
  f.push_back(uint32_t{font.italic} | (uint32_t{font.underline} << 8) | (uint32_t{font.strikeOut} << 16) |
              (uint32_t{font.charSet} << 24));
  f.push_back(uint32_t{font.outPrecision} | (uint32_t{font.clipPrecision} << 8) | (uint32_t{font.quality} << 16) |
              (uint32_t{font.pitchAndFamily} << 24));
  // Cutting to 31 bytes before the conversion keeps at least one zero unit in the 32-unit field,
  // which ends the name for readers.
  std::u16string face = utf16FromCp1252(font.faceName.substr(0, 31));
  face.resize(32, u'\0');
  for (size_t i = 0; i < face.size(); i += 2) f.push_back(uint32_t{face[i]} | (uint32_t{face[i + 1]} << 16));
  record(kEmrExtCreateFontIndirectW, f);
  replaceSelected(font_, h);
}

void EmfWriter::moveTo(int32_t x, int32_t y) {
  const uint32_t f[] = {u(x), u(y)};
  record(kEmrMoveToEx, f);
}

void EmfWriter::lineTo(int32_t x, int32_t y) {
  const uint32_t f[] = {u(x), u(y)};
  record(kEmrLineTo, f);
}

void EmfWriter::polygon(std::span<const MetaPoint> points) {
  // The box below starts from the first point, so an empty polygon must stop here; it writes no
  // record.
  if (points.empty()) return;
  // Starting at the first point rather than at zero keeps the box tight for shapes away from the
  // origin: (5,7) and (2,9) give 2, 7, 5, 9.
  int32_t l = points[0].x, t = points[0].y, r = l, b = t;
  for (const MetaPoint& p : points) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    r = std::max(r, p.x);
    b = std::max(b, p.y);
  }
  std::vector<uint32_t> f = {u(l), u(t), u(r), u(b), static_cast<uint32_t>(points.size())};
  for (const MetaPoint& p : points) {
    f.push_back(u(p.x));
    f.push_back(u(p.y));
  }
  record(kEmrPolygon, f);
}

void EmfWriter::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const uint32_t f[] = {u(left), u(top), u(right), u(bottom)};
  record(kEmrRectangle, f);
}

void EmfWriter::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const uint32_t f[] = {u(left), u(top), u(right), u(bottom)};
  record(kEmrEllipse, f);
}

void EmfWriter::pie(int32_t left, int32_t top, int32_t right, int32_t bottom, MetaPoint start, MetaPoint end) {
  const uint32_t f[] = {u(left), u(top), u(right), u(bottom), u(start.x), u(start.y), u(end.x), u(end.y)};
  record(kEmrPie, f);
}

// Writes two corner vertices, each with its colour, and one rectangle that refers to them by
// index. The leading 2 and 1 are those counts, and the closing 0 and 1 are the indices. The mode
// is 0 for a blend from left to right and 1 for top to bottom.
void EmfWriter::gradientRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t from, uint32_t to,
                             bool horizontal) {
  auto channels = [](uint32_t c, std::vector<uint32_t>& f) {
    // Sixteen-bit channels: red and green, then blue and alpha.
    f.push_back(((c & 0xFF) << 8) | ((((c >> 8) & 0xFF) << 8) << 16));
    f.push_back((((c >> 16) & 0xFF) << 8));
  };
  std::vector<uint32_t> f = {u(left), u(top), u(right), u(bottom), 2, 1, horizontal ? 0u : 1u};
  f.push_back(u(left));
  f.push_back(u(top));
  channels(from, f);
  f.push_back(u(right));
  f.push_back(u(bottom));
  channels(to, f);
  f.push_back(0);
  f.push_back(1);
  record(kEmrGradientFill, f);
}

void EmfWriter::intersectClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const uint32_t f[] = {u(left), u(top), u(right), u(bottom)};
  record(kEmrIntersectClipRect, f);
}

void EmfWriter::resetClip() {
  const uint32_t f[] = {0, 5};  // no region, copied: the clip is removed
  record(kEmrExtSelectClipRgn, f);
}

void EmfWriter::textOutW(int32_t x, int32_t y, std::u16string_view text, std::span<const int32_t> advances) {
  const auto n = static_cast<uint32_t>(text.size());
  // Rounds the string up to a multiple of four bytes so that the advances start aligned: three
  // characters take 6 bytes, padded to 8, which puts the advances at 84.
  const uint32_t stringBytes = (2 * n + 3) & ~3u;
  // Offsets count from the start of the record: 8 bytes of type and size plus the 17 fixed fields
  // of 4 bytes make 76. Adding or removing a fixed field means changing this number.
  const uint32_t offString = 76;
  const uint32_t offDx = offString + stringBytes;
  int32_t width = 0;
  for (uint32_t i = 0; i < n && i < advances.size(); ++i) width += advances[i];
  std::vector<uint32_t> f = {u(x), u(y), u(x + width), u(y), 1, floatBits(1.0f), floatBits(1.0f), u(x), u(y), n,
                             offString, 0, 0, 0, 0, 0, offDx};
  for (uint32_t i = 0; i < stringBytes / 2; i += 2) {
    const uint32_t lo = i < n ? text[i] : 0;
    const uint32_t hi = i + 1 < n ? text[i + 1] : 0;
    f.push_back(lo | (hi << 16));
  }
  // Readers expect as many advances as there are characters, so missing ones are written as 0.
  for (uint32_t i = 0; i < n; ++i) f.push_back(u(i < advances.size() ? advances[i] : 0));
  record(kEmrExtTextOutW, f);
}

// Adds the end record first, so that the byte and record counts below include it, then fills the
// header in place. Call it once, after the last drawing call, since each call appends an end
// record.
std::vector<uint8_t> EmfWriter::finish() {
  // No palette entries, the offset where they would start, and the size of this record again: 8 +
  // 3 * 4 = 20.
  const uint32_t eof[] = {0, 16, 20};
  record(kEmrEof, eof);
  std::vector<uint8_t>& b = bytes_;
  const int32_t dpi = devicePixelsPerInch_;
  set32(b, 0, kEmrHeader);
  set32(b, 4, 108);
  // Bounds in device pixels (inclusive), frame in hundredths of a millimetre.
  set32(b, 8, 0);
  set32(b, 12, 0);
  set32(b, 16, u(std::max(frameWidth_ - 1, 0)));
  set32(b, 20, u(std::max(frameHeight_ - 1, 0)));
  set32(b, 24, 0);
  set32(b, 28, 0);
  // An inch is 2540 hundredths of a millimetre, so 960 pixels at 96 per inch give 25400, or 254
  // mm. The product is formed in 64 bits because it would overflow 32 bits from widths of about
  // 845,000 pixels.
  set32(b, 32, u(static_cast<int32_t>(int64_t{frameWidth_} * 2540 / dpi)));
  set32(b, 36, u(static_cast<int32_t>(int64_t{frameHeight_} * 2540 / dpi)));
  set32(b, 40, 0x464D4520);
  set32(b, 44, 0x10000);
  set32(b, 48, static_cast<uint32_t>(b.size()));
  set32(b, 52, records_);
  // The handle count includes the reserved handle 0: a picture whose one pen was replaced once
  // used handles 0, 1 and 2, so it states 3.
  set32(b, 56, maxHandles_);  // 16-bit handles, 16-bit reserved 0
  set32(b, 60, 0);
  set32(b, 64, 0);
  set32(b, 68, 0);
  // The reference device is ten inches square, so its pixel size is ten times the resolution. The
  // sizes of 254 millimetres and 254000 micrometres below describe the same ten inches and must
  // change together with it, or readers would derive another resolution.
  set32(b, 72, u(dpi * 10));
  set32(b, 76, u(dpi * 10));
  set32(b, 80, 254);
  set32(b, 84, 254);
  set32(b, 88, 0);
  set32(b, 92, 0);
  set32(b, 96, 0);
  set32(b, 100, 254000);
  set32(b, 104, 254000);
  return b;
}

}  // namespace tamrix::draw::metafile
