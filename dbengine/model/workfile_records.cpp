/*
 * Reads saved pages and their objects from a bounded stream: page header, directory, entries, name
 * lists, and then one object's header, extras and values. The stream carries position, length
 * limit and byte order, and its read and seek raise the file format error rather than leave the
 * limit. workfile_page_header_read sets the byte order, so it has to run before the other readers.
 * A directory gives the positions of its entries, and workfile_read_object joins a page header and
 * an entry into an object header from which it fills a data_record.
 */
#include "dbengine/model/workfile_records.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <string>

#include "dbengine/core/buffer_helpers.h"
#include "dbengine/core/keyword_tables.h"
#include "runtime/common/db_exception.h"
#include "runtime/packed_blocks.h"

namespace tamrix {
namespace {

constexpr int32_t kPieceBytes = 1 << 16;
constexpr char kObjectMagic[16] = "Tamrix File";

// The page information record's layout changes at these versions.
constexpr int64_t kInfoThirdRecord = 800008;
// Versions count as major * 100000 + minor, so 800450 is major 8, minor 450.
constexpr int64_t kInfoFourthRecord = 800450;
constexpr int64_t kInfoNameRecords = 800469;
constexpr int64_t kInfoFlag = 800468;
constexpr int64_t kInfoMoreValues = 800476;
constexpr int64_t kInfoSecondList = 800616;
// Extras of the series trailer.
constexpr int64_t kTrailerSkippedByte = 800477;
// Both trailer limits are tested with >, so version 800512 itself still has no dependency type and
// 800513 does.
constexpr int64_t kTrailerDependencyType = 800512;

int16_t le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

int32_t le32(const uint8_t* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// The record is 18 bytes without padding, an int16 and four int32 at 2, 6, 10 and 14, so it is
// decoded by offset and not laid over a struct. reverseSection swaps at the same offsets and has
// to stay in step.
section_record sectionAt(const uint8_t* p) {
  return section_record{le16(p), le32(p + 2), le32(p + 6), le32(p + 10), le32(p + 14)};
}

void reverse(uint8_t* p, int32_t n) { std::reverse(p, p + n); }

void reverseSection(uint8_t* p) {
  reverse(p, 2);
  for (int i = 0; i < 4; ++i) reverse(p + 2 + 4 * i, 4);
}

// Puts the numbers of a big-endian page header into little-endian order.
void pageHeaderToLittleEndian(uint8_t* b, int32_t size) {
  // Numbers are swapped one by one at their offsets, and bytes not listed stay as read. The swap
  // is its own inverse, so it must be done exactly once per header.
  for (const int32_t at : {34, 36, 46, 122, 124, 126}) reverse(b + at, 2);
  for (const int32_t at : {38, 42, 114, 118, 128, 132, 136, 140}) reverse(b + at, 4);
  reverseSection(b + 48);
  reverseSection(b + 70);
  if (size >= kObjectHeaderMidSize) reverse(b + 144, 4);
  if (size >= kObjectHeaderSize) {
    reverse(b + 148, 8);
    reverse(b + 156, 2);
    reverse(b + 158, 2);
    for (int i = 0; i < 5; ++i) reverse(b + 160 + 4 * i, 4);
  }
}

int32_t headerSizeFor(int64_t version) {
  if (version >= kObjectVersionCalendar) return kObjectHeaderSize;
  if (version >= kObjectVersionMidHeader) return kObjectHeaderMidSize;
  return kObjectHeaderOldSize;
}

// The text of a text reference: up to `length` bytes at its position, ending
// at the first NUL. The stream is left where it was.
counted_string referencedText(workfile_stream& stream, const section_record& ref, int32_t length) {
  if (length <= 0) return counted_string("");
  // Checked before the string is allocated, so a length larger than the stream raises the format
  // error without a huge allocation.
  if (!stream.holds(ref.offset, length)) stream.format_error();
  const int64_t back = stream.position();
  std::string bytes(static_cast<size_t>(length), '\0');
  stream.seek(ref.offset);
  stream.read(bytes.data(), length);
  stream.seek(back);
  return counted_string(std::string_view(bytes.data(), strnlen(bytes.data(), bytes.size())));
}

// A list of names of the page information record: count (negative: none),
// current index, then per name a text reference and an int32 value.
bool readNameList(workfile_stream& stream, std::vector<counted_string>& names, int32_t& current) {
  const int16_t count = stream.read16();
  // Names and current index are unchanged on this path, so the caller keeps what it had.
  if (count < 0) return false;
  const int16_t index = stream.read16();
  // The whole list is checked at once: 10 names need 10 * (18 + 4) = 220 bytes.
  stream.need(int64_t{count} * (kSectionRecordSize + 4));
  names.clear();
  // Names past the limit are still read, so that the stream ends behind the list and the fields
  // after it line up.
  for (int32_t i = 0; i < count; ++i) {
    const section_record ref = stream.read_section();
    const counted_string name = referencedText(stream, ref, ref.a);
    (void)stream.read32();
    // The record keeps the first names only.
    if (i < kWorkfileMaxNames) names.push_back(name);
  }
  current = index;
  return true;
}

display_format_record readDisplayFormat(workfile_stream& stream) {
  display_format_record f;
  for (auto& word : f.words) word = stream.read16();
  f.width = stream.read16();
  f.extra = stream.read16();
  for (auto& s : f.settings) s = stream.read8();
  for (auto& r : f.reserved) r = stream.read8();
  return f;
}

[[noreturn]] void notADataObject(const counted_string& name) {
  std::string arguments(name.view());
  arguments += ";data object";
  throw db_exception::with_text(kErrorNotA, arguments);
}

// n numbers of `width` bytes (4 or 8) at the stream's position as doubles;
// floats are widened, the float missing value coming back as the engine's.
shared_buffer readNumbers(workfile_stream& stream, int64_t n, int32_t width) {
  // Checked before allocating. Callers limit n, which the buffer takes as a 32-bit count.
  stream.need(n * width);
  shared_buffer raw(width, static_cast<int32_t>(n));
  std::vector<uint8_t> piece(
      static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(n * width, 1), kPieceBytes)));
  const int64_t perPiece = kPieceBytes / width;
  for (int64_t done = 0; done < n;) {
    const int64_t count = std::min(n - done, perPiece);
    stream.read(piece.data(), count * width);
    auto* out = static_cast<uint8_t*>(shared_buffer_element_at(raw, static_cast<int32_t>(done)));
    for (int64_t i = 0; i < count; ++i) {
      uint8_t* p = piece.data() + i * width;
      // stream.read delivers raw bytes, so each number is turned separately; turning the whole
      // piece would also reverse the order of the numbers.
      if (stream.big_endian()) reverse(p, width);
      std::memcpy(out + i * width, p, static_cast<size_t>(width));
    }
    done += count;
  }
  if (width == 8) return raw;
  return floats_to_doubles_keeping_missing(raw, kDbMissing);
}

shared_buffer readBytes(workfile_stream& stream, int64_t n) {
  stream.need(n);
  shared_buffer out(1, static_cast<int32_t>(n));
  if (n > 0) stream.read(shared_buffer_element_at(out, 0), n);
  return out;
}

// The packed block of `bytes` bytes at the stream's position.
std::vector<uint8_t> readBlock(workfile_stream& stream, int64_t bytes) {
  // A negative count would turn into a huge size_t in the vector.
  if (bytes < 0) stream.format_error();
  stream.need(bytes);
  std::vector<uint8_t> block(static_cast<size_t>(bytes));
  if (bytes > 0) stream.read(block.data(), bytes);
  return block;
}

bool acceptedType(int32_t type, const workfile_page_header& page) {
  switch (type) {
    case dbtype::kStringVector:
    case dbtype::kString:
    case dbtype::kAlpha:
    case dbtype::kScalar:
    case dbtype::kSym:
    case dbtype::kMatrix:
    case dbtype::kVector:
    case dbtype::kCoef:
    case dbtype::kSeries: return true;
    case dbtype::kGroup: return page.object.directory_entry <= 1;
    default: return false;
  }
}

bool hasDataHeader(int32_t type) {
  // The second test relies on the numeric order of the type codes: a code added between kSym and
  // kSeries would be read with a data header too.
  return type == dbtype::kAlpha || (type >= dbtype::kSym && type <= dbtype::kSeries);
}

void readDataWithHeader(data_record& record, workfile_stream& stream, const workfile_entry& entry) {
  stream.seek(entry.data.offset);
  // The data header is 22 bytes: rows, columns, three int32 not used here, and the text width. The
  // values or the packed block follow directly.
  const int32_t rows = stream.read32();
  const int32_t columns = stream.read32();
  (void)stream.read32();
  (void)stream.read32();
  (void)stream.read32();
  const int16_t width = stream.read16();
  if (rows < 0 || columns < 0 || width < 0) stream.format_error();
  const int64_t count = int64_t{rows} * columns;
  // The count is bounded before it is multiplied by the width, so the product cannot overflow 64
  // bits.
  if (count > kWorkfileMaxDecodedBytes) stream.format_error();
  const int16_t kind = entry.data.kind;
  const bool texts = kind == storedkind::kAlpha || kind == storedkind::kPackedTexts;
  // Floats are counted with 8 bytes because they are widened: 3 rows by 4 columns take 96 bytes,
  // or 120 as texts of width 10.
  const int64_t decoded = texts ? count * width : count * 8;
  if (decoded > kWorkfileMaxDecodedBytes) stream.format_error();
  record.rows = rows;
  record.columns = columns;
  switch (kind) {
    case storedkind::kAlpha:
      record.bytes = readBytes(stream, count * width);
      record.element_width = width;
      record.value_kind = valuekind::kTexts;
      break;
    case storedkind::kPackedTexts: {
      const std::vector<uint8_t> block = readBlock(stream, entry.data.b);
      shared_buffer out(1, static_cast<int32_t>(count * width));
      if (width > 0 && count > 0 &&
          !decodePackedTexts(block, static_cast<char*>(shared_buffer_element_at(out, 0)), width,
                             static_cast<int32_t>(count))) {
        stream.format_error();
      }
      record.bytes = out;
      record.element_width = width;
      record.value_kind = valuekind::kTexts;
      break;
    }
    case storedkind::kSeriesFloats: record.values = readNumbers(stream, count, 4); break;
    case storedkind::kPackedNumbers: {
      // The block is read in whole 4-byte units: 103 bytes are cut to 100.
      const std::vector<uint8_t> block = readBlock(stream, entry.data.b / 4 * 4);
      shared_buffer out(8, static_cast<int32_t>(count));
      auto* values = count > 0 ? static_cast<double*>(shared_buffer_element_at(out, 0)) : nullptr;
      if (!decodePackedNumbers(block, std::span<double>(values, static_cast<size_t>(count))))
        stream.format_error();
      // A value whose exponent bits are all ones, NaN or infinity, becomes the engine's missing
      // value.
      for (int64_t i = 0; i < count; ++i) {
        if ((std::bit_cast<uint64_t>(values[i]) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull)
          values[i] = kDbMissing;
      }
      record.values = out;
      break;
    }
    // Kinds not listed are taken as plain doubles, which agrees with the 8 bytes per value assumed
    // above.
    default: record.values = readNumbers(stream, count, 8); break;
  }
}

void readDataWithoutHeader(data_record& record, workfile_stream& stream, const workfile_entry& entry) {
  stream.seek(entry.data.offset);
  // The stored kind decides here, not the entry's type; a kind not listed leaves the record
  // without values.
  switch (entry.data.kind) {
    case storedkind::kStringVector: {
      const int16_t width = stream.read16();
      const int32_t count = stream.read32();
      if (width < 0 || count < 0 || int64_t{width} * count > kWorkfileMaxDecodedBytes) stream.format_error();
      record.bytes = readBytes(stream, int64_t{width} * count);
      record.element_width = width;
      record.rows = count;
      record.columns = 1;
      record.observations = count;
      record.value_kind = valuekind::kTexts;
      break;
    }
    case storedkind::kScalar: {
      // As stored: a scalar's NaN stays NaN.
      const double x = stream.read_double();
      record.values = shared_buffer_create_from(8, 1, &x);
      record.rows = 1;
      record.columns = 1;
      break;
    }
    case storedkind::kString: {
      const section_record text = stream.read_section();
      // The section's a is one more than the text's length: 6 gives 5 characters, and 0 or 1 an
      // empty text whose offset is not used.
      const int32_t length = std::max(text.a - 1, 0);
      if (length > 0 && !stream.holds(text.offset, length)) stream.format_error();
      if (length > 0) stream.seek(text.offset);
      record.bytes = readBytes(stream, length);
      record.element_width = length;
      record.value_kind = valuekind::kTexts;
      break;
    }
    default: break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The bounded stream.

workfile_stream::workfile_stream(seekable_stream& stream, int64_t length, const counted_string& name)
    : stream_(stream), length_(std::max<int64_t>(length, 0)), name_(name) {
  // Positions are those of the underlying stream, so reading may start in its middle and seek
  // takes the same offsets.
  position_ = stream_.tell();
}

void workfile_stream::format_error() const {
  throw db_exception::with_whole_text(kErrorFileFormat, name_.view());
}

void workfile_stream::need(int64_t n) const {
  if (!holds(position_, n)) format_error();
}

void workfile_stream::seek(int64_t at) {
  if (!holds(at, 0)) format_error();
  stream_.seek(at);
  position_ = at;
}

void workfile_stream::read(void* bytes, int64_t n) {
  // The full length is checked before the first piece, so a read past the end delivers nothing.
  need(n);
  auto* out = static_cast<uint8_t*>(bytes);
  while (n > 0) {
    // Long reads are split: 150000 bytes go as 65536, 65536 and 18928.
    const auto part = static_cast<int32_t>(std::min<int64_t>(n, kPieceBytes));
    stream_.read_block(out, part);
    out += part;
    n -= part;
    position_ += part;
  }
}

uint8_t workfile_stream::read8() {
  uint8_t b = 0;
  read(&b, 1);
  return b;
}

int16_t workfile_stream::read16() {
  uint8_t b[2];
  read(b, 2);
  // After the swap the bytes are little-endian in either case, so the bytes 01 2C of a big-endian
  // stream give 300 on every host.
  if (big_endian_) reverse(b, 2);
  return le16(b);
}

int32_t workfile_stream::read32() {
  uint8_t b[4];
  read(b, 4);
  if (big_endian_) reverse(b, 4);
  return le32(b);
}

double workfile_stream::read_double() {
  uint8_t b[8];
  read(b, 8);
  if (big_endian_) reverse(b, 8);
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(b[i]) << (8 * i);
  return std::bit_cast<double>(u);
}

section_record workfile_stream::read_section() {
  uint8_t b[kSectionRecordSize];
  read(b, kSectionRecordSize);
  if (big_endian_) reverseSection(b);
  return sectionAt(b);
}

// ---------------------------------------------------------------------------
// Pages, directories and entries.

std::string_view workfile_entry::name_view() const { return {name, strnlen(name, sizeof name)}; }

workfile_page_header workfile_page_header_read(workfile_stream& stream) {
  workfile_page_header page;
  page.position = stream.position();
  // Zeroed, so that fields a shorter header lacks decode as 0.
  uint8_t bytes[kObjectHeaderSize] = {};
  // The size depends on the version, and the version lies in the part all sizes share, so this
  // part is read first.
  stream.read(bytes, kObjectHeaderOldSize);
  if (!is_object_magic(reinterpret_cast<const char*>(bytes))) stream.format_error();
  const bool big = bytes[32] != 0;
  // Every later number read through this stream uses this order, which is why the page header
  // comes before the directory and entries.
  stream.set_big_endian(big);
  // The version is needed before the header can be swapped, so its two halves are read in the
  // file's own order here.
  const auto major = static_cast<int16_t>(big ? (bytes[34] << 8 | bytes[35]) : le16(bytes + 34));
  const auto minor = static_cast<int16_t>(big ? (bytes[36] << 8 | bytes[37]) : le16(bytes + 36));
  const int32_t size = headerSizeFor(int64_t{major} * 100000 + minor);
  if (size > kObjectHeaderOldSize) stream.read(bytes + kObjectHeaderOldSize, size - kObjectHeaderOldSize);
  if (big) pageHeaderToLittleEndian(bytes, size);
  object_header_decode(bytes, size, page.object);
  page.byte113 = bytes[113];
  page.directory = sectionAt(bytes + 70);
  page.next_page = page.single_page() ? 0 : le32(bytes + 144);
  return page;
}

workfile_directory workfile_directory_read(workfile_stream& stream, int64_t version) {
  workfile_directory directory;
  directory.position = stream.position();
  directory.first = stream.read32();
  directory.last = stream.read32();
  directory.entry_size = stream.read16();
  directory.reserved = stream.read16();
  directory.record = stream.read_section();
  // Bounds are inclusive: 1 to 120 is 120 entries, and a last that is one below first is an empty
  // directory.
  const int64_t count = int64_t{directory.last} - directory.first + 1;
  if (count < 0 || count > INT32_MAX) stream.format_error();
  directory.extensions = version > kWorkfileLastShortEntries && directory.entry_size > kWorkfileEntrySize;
  if (version > kWorkfileLastShortEntries && directory.entry_size < kWorkfileEntrySize) stream.format_error();
  const int64_t stride = directory.extensions ? directory.entry_size : kWorkfileEntrySize;
  if (!stream.holds(directory.entries_position(), count * stride)) stream.format_error();
  return directory;
}

workfile_entry workfile_entry_read(workfile_stream& stream) {
  uint8_t b[kWorkfileEntrySize];
  stream.read(b, kWorkfileEntrySize);
  if (stream.big_endian()) {
    reverseSection(b);
    for (const int32_t at : {48, 58}) reverse(b + at, 2);
    for (const int32_t at : {50, 54, 60, 66}) reverse(b + at, 4);
  }
  workfile_entry entry;
  entry.data = sectionAt(b);
  std::memcpy(entry.name, b + 18, kWorkfileNameSize);
  // Unsigned, so 0x8001 stays 32769 and does not turn negative.
  entry.conversion_word = static_cast<uint16_t>(le16(b + 48));
  entry.attribute_position = le32(b + 50);
  entry.type = le16(b + 58);
  entry.constant = le32(b + 60);
  return entry;
}

workfile_entry_extension workfile_entry_extension_read(workfile_stream& stream, int32_t size) {
  workfile_entry_extension extension;
  if (size <= 0) return extension;
  stream.need(size);
  // The end is fixed beforehand, so an extension longer than the fields known here is skipped to
  // its end. Fields are read as far as the size allows: the trailer position lies 8 bytes in and
  // keeps its default when the extension is shorter than kWorkfileExtensionSize.
  const int64_t end = stream.position() + size;
  extension.byte107 = stream.read8();
  if (size >= 2) extension.byte_unused = stream.read8();
  if (size >= 3) extension.byte102 = stream.read8();
  if (size >= kWorkfileExtensionSize) {
    stream.skip(5);
    extension.trailer_position = stream.read32();
  }
  stream.seek(end);
  return extension;
}

workfile_entry workfile_directory_entry(workfile_stream& stream, const workfile_directory& directory,
                                        int32_t index) {
  if (index < directory.first || index > directory.last) stream.format_error();
  stream.seek(directory.entry_position(index));
  workfile_entry entry = workfile_entry_read(stream);
  if (directory.extensions) {
    // The extension has a position of its own, so the stream goes back and ends just past the base
    // entry, as it does without extensions.
    const int64_t after = stream.position();
    stream.seek(directory.extension_position(index));
    entry.extension = workfile_entry_extension_read(stream, directory.entry_size - kWorkfileEntrySize);
    stream.seek(after);
  }
  return entry;
}

workfile_page_names workfile_page_names_read(workfile_stream& stream, int64_t version) {
  workfile_page_names result;
  const int32_t skipped = stream.read32();
  if (skipped < 0) stream.format_error();
  stream.skip(int64_t{skipped} * 4);
  const section_record first = stream.read_section();
  if (first.kind != kWorkfilePageInfoKind && first.kind != kWorkfilePageRangeKind) stream.format_error();
  // The second record, a text reference, holds the name of the file the
  // page was saved to: the page's name in files of one page. Files of
  // several pages name each page in the fourth record.
  const section_record nameRef = stream.read_section();
  if (nameRef.kind == storedkind::kTextReference && nameRef.a > 1)
    result.page_name = referencedText(stream, nameRef, nameRef.a);
  // Read although unused, because the records follow one another and the next would otherwise be
  // taken from the wrong place.
  if (version > kInfoThirdRecord) (void)stream.read_section();
  // A name found here replaces the one from the second record; without one that name stays.
  if (version >= kInfoFourthRecord) {
    const section_record pageRef = stream.read_section();
    if (pageRef.kind == storedkind::kTextReference && pageRef.a > 1)
      result.page_name = referencedText(stream, pageRef, pageRef.a);
  }
  if (version < kInfoNameRecords) return result;
  (void)stream.read_section();
  const section_record names = stream.read_section();

  stream.seek(names.offset);
  stream.skip(2 * 8 + 4);
  if (!readNameList(stream, result.names, result.current)) return result;
  if (version >= kInfoFlag) {
    const int16_t flag = stream.read16();
    if (version >= kInfoSecondList) stream.skip(2 * 8 + 2);
    if (flag == 0) return result;
  }
  if (version >= kInfoMoreValues) stream.skip(2 * 8 + 2);
  if (version >= kInfoSecondList) {
    stream.skip(2 * 2 + 4 * 8);
    std::vector<counted_string> second;
    int32_t current = -1;
    // The second list is laid over the first by index: A, B, C with X, Y gives X, Y, C, and
    // further names are appended. The current index is then the second list's. Without a second
    // list both stay as read.
    if (readNameList(stream, second, current)) {
      for (size_t i = 0; i < second.size(); ++i) {
        if (i < result.names.size()) {
          result.names[i] = second[i];
        } else {
          result.names.push_back(second[i]);
        }
      }
      result.current = current;
    }
    (void)stream.read16();
    result.page_flag = stream.read16() != 0;
  }
  return result;
}

counted_string workfile_page_names_text(const workfile_page_names& names, std::string_view separator,
                                        int32_t& current) {
  const auto n = static_cast<int32_t>(names.names.size());
  std::string text;
  // Names come out last first, so the index is mirrored: A, B, C with current 0 gives C, B, A and
  // 2. An index outside the list gives -1.
  for (int32_t i = n - 1; i >= 0; --i) {
    if (i != n - 1) text += separator;
    text += names.names[static_cast<size_t>(i)].view();
  }
  current = names.current >= 0 && names.current < n ? n - 1 - names.current : -1;
  return counted_string(std::string_view(text));
}

// ---------------------------------------------------------------------------
// Objects.

object_header workfile_object_header(const workfile_page_header& page, const workfile_entry& entry) {
  // The page's header is the base, so the version and other page-wide values carry over, and the
  // entry's values are laid over it.
  object_header object = page.object;
  std::memcpy(object.magic, kObjectMagic, sizeof object.magic);
  object.attribute_offset = entry.attribute_position;
  object.attribute_length = -1;
  object.type = entry.type;
  object.data = entry.data;
  std::memcpy(object.name, entry.name, sizeof object.name);
  object.conversion_word = entry.conversion_word;
  object.constant = entry.constant;
  object.byte107 = entry.extension.byte107;
  object.trailer_position = entry.extension.trailer_position;
  object.reserved144 = 0;
  return object;
}

void workfile_read_object_extras(record_header& record, const object_header& object, workfile_stream& stream,
                                 bool read_attributes) {
  const int64_t version = object_header_version(object);
  // The trailer is reached in two steps: trailer_position leads to a section record, and that
  // record's offset to the display format. Another kind of section is passed over, and the display
  // format stays as it was.
  if (object.trailer_position != 0) {
    stream.seek(object.trailer_position);
    const section_record pointer = stream.read_section();
    if (pointer.kind == storedkind::kTrailerPointer) {
      stream.seek(pointer.offset);
      record.display_format = readDisplayFormat(stream);
      if (object.type == dbtype::kSeries) {
        (void)stream.read_section();
        const section_record dependency = stream.read_section();
        // These bytes are read before seeking to the dependency text, since that seek leaves the
        // trailer.
        if (version > kTrailerSkippedByte) (void)stream.read8();
        if (version > kTrailerDependencyType) record.dependency_type = stream.read8();
        if (dependency.kind == storedkind::kTextReference && dependency.offset != 0 && dependency.a > 0) {
          const int32_t length = dependency.a - 1;
          if (!stream.holds(dependency.offset, length)) stream.format_error();
          stream.seek(dependency.offset);
          const shared_buffer text = readBytes(stream, length);
          record.dependency_spec =
              length > 0 ? counted_string(static_cast<const char*>(shared_buffer_element(text, 0)), length)
                         : counted_string("");
        }
      }
    }
  }
  if (read_attributes && object.attribute_offset != 0) {
    stream.seek(object.attribute_offset);
    const section_record ref = stream.read_section();
    if (ref.kind == storedkind::kTextReference && ref.a > 0) {
      record.attribute_text.text = referencedText(stream, ref, ref.a - 1);
      // The position is that of the text in the stream, so the parse below gives each member
      // attribute a position counted from there.
      record.attribute_text.position = text_position{ref.offset, ref.a - 1};
      record_header_parse_attribute_text(record);
    }
  }
}

void workfile_read_object(data_record& record, workfile_stream& stream, const workfile_page_header& page,
                          const workfile_entry& entry) {
  data_record_clear(record);
  const object_header object = workfile_object_header(page, entry);
  record_header_from_object_header(record, object);
  // Attributes are left out here and read below, where their place relative to the data is known.
  workfile_read_object_extras(record, object, stream, false);
  // The type is tested after the header is filled, because the error names the object.
  if (!acceptedType(entry.type, page)) notADataObject(record.name);

  // The attribute text and the data, in file order.
  section_record attributes;
  if (entry.attribute_position != 0) {
    stream.seek(entry.attribute_position);
    attributes = stream.read_section();
  }
  const bool withText = attributes.kind == storedkind::kTextReference && attributes.a > 0;
  const auto readAttributes = [&] {
    if (!withText) return;
    record.attribute_text.text = referencedText(stream, attributes, attributes.a - 1);
    record.attribute_text.position = text_position{attributes.offset, attributes.a - 1};
  };
  const auto readData = [&] {
    if (hasDataHeader(entry.type)) {
      readDataWithHeader(record, stream, entry);
    } else {
      readDataWithoutHeader(record, stream, entry);
    }
  };
  if (withText && attributes.offset < entry.data.offset) {
    readAttributes();
    readData();
  } else {
    readData();
    readAttributes();
  }
  // Only the separate attribute fields are emptied. The attribute text stays, so a caller can
  // still parse it.
  record_header_clear_texts(record);
}

}  // namespace tamrix
