/*
 * Turns font descriptions into 50-byte records and back, builds the default fonts and decides when
 * two table entries count as equal. Writing a record goes through toBytes, while reading one takes
 * each number through the buffer's own reader. The equals methods drive PtrTable::find, so
 * whatever they ignore is lost when putOrFind drops a new entry for a stored one.
 */
#include "output/table/table_entries.h"

#include <algorithm>
#include <cstring>

#include "runtime/records/disk_buffer.h"
#include "runtime/settings/settings.h"

namespace tamrix {

namespace {

// Low byte first, whatever the host's order. The shift works on the unsigned value, so -2 is
// stored as FE FF and getI16 gives -2 back.
void putI16(uint8_t* out, int16_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
int16_t getI16(const uint8_t* in) { return static_cast<int16_t>(in[0] | (in[1] << 8)); }

}  // namespace

// The view points into face, so it lasts only as long as this font and its name. A face with no
// zero byte yields all 32 characters.
std::string_view TableFont::faceName() const {
  const void* end = std::memchr(face.data(), 0, face.size());
  const size_t n =
      end == nullptr ? face.size() : static_cast<size_t>(static_cast<const char*>(end) - face.data());
  return {face.data(), n};
}

void TableFont::setFaceName(std::string_view name) {
  // Clearing first leaves nothing of a longer old name in the record and provides the ending zero,
  // since at most 31 bytes are copied. So name must not view this font's own face.
  face.fill(0);
  std::memcpy(face.data(), name.data(), std::min<size_t>(name.size(), kFaceBytes - 1));
}

void TableFont::toBytes(uint8_t* out) const {
  putI16(out, height);
  putI16(out + 2, width);
  putI16(out + 4, escapement);
  putI16(out + 6, orientation);
  putI16(out + 8, weight);
  const uint8_t bytes[8] = {italic,       underline,     strikeOut, charSet,
                            outPrecision, clipPrecision, quality,   pitchAndFamily};
  std::memcpy(out + 10, bytes, 8);
  std::memcpy(out + 18, face.data(), kFaceBytes);
  // The face is always terminated in the record.
  out[18 + kFaceBytes - 1] = 0;
}

TableFont TableFont::fromBytes(const uint8_t* in) {
  TableFont f;
  f.height = getI16(in);
  f.width = getI16(in + 2);
  f.escapement = getI16(in + 4);
  f.orientation = getI16(in + 6);
  f.weight = getI16(in + 8);
  f.italic = in[10];
  f.underline = in[11];
  f.strikeOut = in[12];
  f.charSet = in[13];
  f.outPrecision = in[14];
  f.clipPrecision = in[15];
  f.quality = in[16];
  f.pitchAndFamily = in[17];
  std::memcpy(f.face.data(), in + 18, kFaceBytes);
  f.face[kFaceBytes - 1] = 0;
  return f;
}

// Two fonts that differ only in character set, quality, precision, escapement or orientation are
// equal here. Comparing faceName ignores bytes after the first zero.
bool logFontsEqual(const TableFont& a, const TableFont& b) {
  return a.height == b.height && a.width == b.width && a.weight == b.weight && a.italic == b.italic &&
         a.underline == b.underline && a.strikeOut == b.strikeOut && a.pitchAndFamily == b.pitchAndFamily &&
         a.faceName() == b.faceName();
}

TableFont defaultTableFont() {
  TableFont f;
  f.height = 9;
  f.charSet = 1;
  f.quality = 1;
  f.pitchAndFamily = 0x22;
  f.setFaceName("Arial");
  return f;
}

TableFont settingsTableFont() {
  const FontDescription& setting = globalSettings().tableFont;
  TableFont f = defaultTableFont();
  f.setFaceName(setting.face);
  // Clamped before the narrowing, which would turn 70000 into 4464. The floor of 1 keeps the
  // height off 0, which stands for no font.
  f.height = static_cast<int16_t>(std::clamp(setting.heightPoints, 1, 400));
  f.weight = static_cast<int16_t>(std::clamp(setting.weight, 0, 1000));
  f.italic = setting.italic != 0 ? 1 : 0;
  f.charSet = setting.charset;
  f.quality = setting.quality;
  f.pitchAndFamily = setting.pitchAndFamily;
  return f;
}

// A null font writes 50 zero bytes, which read back as a height of 0.
void writeFontRecord(diskBuffer& buffer, const TableFont* font) {
  uint8_t bytes[TableFont::kRecordBytes] = {};
  if (font != nullptr) font->toBytes(bytes);
  buffer.writeBytes(bytes, TableFont::kRecordBytes);
}

TableFont readFontRecord(diskBuffer& buffer) {
  // Each 16-bit field through the typed reader, so a big-endian file's
  // numbers are turned; the bytes and the face are taken as they stand.
  TableFont f;
  f.height = buffer.readInt16();
  f.width = buffer.readInt16();
  f.escapement = buffer.readInt16();
  f.orientation = buffer.readInt16();
  f.weight = buffer.readInt16();
  uint8_t rest[8 + TableFont::kFaceBytes] = {};
  (void)buffer.readBytes(rest, sizeof rest);
  f.italic = rest[0];
  f.underline = rest[1];
  f.strikeOut = rest[2];
  f.charSet = rest[3];
  f.outPrecision = rest[4];
  f.clipPrecision = rest[5];
  f.quality = rest[6];
  f.pitchAndFamily = rest[7];
  std::memcpy(f.face.data(), rest + 8, TableFont::kFaceBytes);
  f.face[TableFont::kFaceBytes - 1] = 0;
  return f;
}

bool LogFontEntry::equals(const TableEntry& other) const {
  const auto* o = dynamic_cast<const LogFontEntry*>(&other);
  return o != nullptr && logFontsEqual(font, o->font);
}

bool ColorEntry::equals(const TableEntry& other) const {
  const auto* o = dynamic_cast<const ColorEntry*>(&other);
  return o != nullptr && o->colour == colour;
}

bool ColorComboEntry::equals(const TableEntry& other) const {
  const auto* o = dynamic_cast<const ColorComboEntry*>(&other);
  return o != nullptr && o->textIndex == textIndex && o->fillIndex == fillIndex;
}

}  // namespace tamrix
