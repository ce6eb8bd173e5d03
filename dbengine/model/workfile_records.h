#pragma once
// The records of the program's workfile files as the engine reads them to
// serve a workfile as a read-only database: page headers, object
// directories with their entries and entry extensions, the page information
// record with its list of names, and one object read from its directory
// entry into a data record.
//
// A workfile is a chain of pages. A page header is laid out like the header
// of the data object form (data_object.h) and adds the page's directory
// reference (offset 70) and the position of the next page (offset 144). The
// directory is a 30-byte head (first index, last index, entry size, a
// reserved word, a section record) followed by the 70-byte entries and,
// after all of them, each entry's extension. Byte 32 of the first header
// sets the byte order of every later number of the file; packed value
// blocks keep the little-endian words the packer writes.
//
// Reading trusts nothing: every count, size and position read from the file
// is checked against the file's length before it is used, and what does
// not fit is error 1500 "file '%' does not match expected format" naming
// the file, never a read past the end.

#include <cstdint>
#include <string_view>
#include <vector>

#include "dbengine/model/data_object.h"
#include "dbengine/model/data_record.h"
#include "dbengine/model/record_header.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

// Versions (major x 100000 + minor) at which the layout changes.
inline constexpr int64_t kWorkfileLastSinglePage = 800449;    // up to here: one page, no chain
inline constexpr int64_t kWorkfileFirstCalendar = 800600;     // from here: the calendar block
inline constexpr int64_t kWorkfileLastShortEntries = 800461;  // above: entry extensions

inline constexpr int32_t kWorkfileDirectoryHeadSize = 30;
inline constexpr int32_t kWorkfileEntrySize = 70;
inline constexpr int32_t kWorkfileExtensionSize = 12;
inline constexpr int32_t kWorkfileNameSize = 30;
// The stored kind of a page's own directory entry and of the first section
// record of its information record.
inline constexpr int16_t kWorkfilePageEntryKind = 4;
inline constexpr int16_t kWorkfilePageInfoKind = 5;
// A page whose sample is not restricted stores its range under this kind
// instead (the program writes most pages so).
inline constexpr int16_t kWorkfilePageRangeKind = 85;
// The names a page information record keeps.
inline constexpr int32_t kWorkfileMaxNames = 8;
// The most values (numbers) or text bytes one object may decode to.
inline constexpr int64_t kWorkfileMaxDecodedBytes = int64_t{1} << 27;

// A file being read: bounds, byte order and the name errors give. Every
// read checks that its bytes lie within the file.
class workfile_stream {
 public:
  // `name` is the file name that format errors give.
  workfile_stream(seekable_stream& stream, int64_t length, const counted_string& name);

  [[nodiscard]] int64_t length() const { return length_; }
  [[nodiscard]] int64_t position() const { return position_; }
  [[nodiscard]] const counted_string& name() const { return name_; }
  [[nodiscard]] bool big_endian() const { return big_endian_; }
  void set_big_endian(bool big) { big_endian_ = big; }

  // True when n bytes lie in the file from `at`.
  [[nodiscard]] bool holds(int64_t at, int64_t n) const {
    return at >= 0 && n >= 0 && at <= length_ && n <= length_ - at;
  }
  // Error 1500 unless n bytes follow the position.
  void need(int64_t n) const;
  void seek(int64_t at);
  void skip(int64_t n) { seek(position_ + n); }
  void read(void* bytes, int64_t n);
  int16_t read16();
  int32_t read32();
  double read_double();
  uint8_t read8();
  section_record read_section();
  // Error 1500 naming the file.
  [[noreturn]] void format_error() const;

 private:
  seekable_stream& stream_;
  int64_t length_;
  int64_t position_ = 0;
  counted_string name_;
  bool big_endian_ = false;
};

// The header record of one page of a workfile file.
struct workfile_page_header {
  // The fields shared with an object header (byte order, versions, byte
  // 113, the page's own entry at 114, last update, frequency block,
  // observations, calendar block), little-endian after reading.
  object_header object;
  uint8_t byte113 = 0;
  // [70] the directory block's reference: its position is `offset`.
  section_record directory;
  // [144] the next page header; 0 for the last page. Read from 800450 on.
  int32_t next_page = 0;
  int64_t position = 0;

  [[nodiscard]] int64_t version() const { return object_header_version(object); }
  [[nodiscard]] bool single_page() const { return version() <= kWorkfileLastSinglePage; }
};

// The extension record of an object directory entry.
struct workfile_entry_extension {
  uint8_t byte107 = 0;
  uint8_t byte_unused = 0;
  uint8_t byte102 = 0;
  // The position of the series trailer pointer record (header offset 108).
  int32_t trailer_position = 0;
};

// One entry of a page's object directory.
struct workfile_entry {
  section_record data;                // [0] stored kind, sizes, data position
  char name[kWorkfileNameSize] = {};  // [18] NUL-padded
  uint16_t conversion_word = 0;       // [48]
  int32_t attribute_position = 0;     // [50] the attribute text reference
  int16_t type = 0;                   // [58]
  int32_t constant = 0;               // [60]
  workfile_entry_extension extension;

  // The name up to its first NUL, all 30 bytes without one.
  [[nodiscard]] std::string_view name_view() const;
};

// A page's object directory as read from the file.
struct workfile_directory {
  int32_t first = 0;
  int32_t last = -1;
  int16_t entry_size = kWorkfileEntrySize;
  int16_t reserved = 0;
  section_record record;
  int64_t position = 0;  // of the head
  bool extensions = false;

  [[nodiscard]] int32_t count() const { return last - first + 1; }
  [[nodiscard]] int64_t entries_position() const { return position + kWorkfileDirectoryHeadSize; }
  [[nodiscard]] int64_t entry_position(int32_t index) const {
    return entries_position() + int64_t{index - first} * kWorkfileEntrySize;
  }
  [[nodiscard]] int64_t extension_position(int32_t index) const {
    return entries_position() + int64_t{count()} * kWorkfileEntrySize +
           int64_t{index - first} * (entry_size - kWorkfileEntrySize);
  }
};

// The list of names of a page information record: the page's identifier
// series, with the index of the designated one (negative for none), and the
// page's own name when the record holds one.
struct workfile_page_names {
  std::vector<counted_string> names;
  int32_t current = -1;
  counted_string page_name;
  bool page_flag = false;
};

// The page header at the stream's position; sets the stream's byte order
// from its byte 32. 1500 for bytes that are not a page header.
workfile_page_header workfile_page_header_read(workfile_stream& stream);
// The directory head at the stream's position, checked: the entries (and
// their extensions, which the versions above 800461 carry when the entry
// size is above 70) must lie within the file.
workfile_directory workfile_directory_read(workfile_stream& stream, int64_t version);
// The 70-byte entry at the stream's position / its extension.
workfile_entry workfile_entry_read(workfile_stream& stream);
workfile_entry_extension workfile_entry_extension_read(workfile_stream& stream, int32_t size);
// The entry of an index with its extension when the directory has them; the
// stream is left after the 70-byte entry.
workfile_entry workfile_directory_entry(workfile_stream& stream, const workfile_directory& directory,
                                        int32_t index);
// The page information record at the stream's position; 1500 when its
// first section record is not of kind 5.
workfile_page_names workfile_page_names_read(workfile_stream& stream, int64_t version);
// The names from the last to the first joined by the separator, and the
// current index counted in that order (-1 when none is current).
counted_string workfile_page_names_text(const workfile_page_names& names, std::string_view separator,
                                        int32_t& current);

// The object header of an entry of a page (attribute length -1, offset 144
// zero, the page's shared fields).
object_header workfile_object_header(const workfile_page_header& page, const workfile_entry& entry);
// The display format, dependency type and specification, and when asked the
// attribute text (parsed into the header's fields).
void workfile_read_object_extras(record_header& record, const object_header& object, workfile_stream& stream,
                                 bool read_attributes);
// Fills the record (cleared first) with the entry's object: header, values
// and attribute text position. 509 (name, "data object") for a type the
// form does not carry; 1500 for data that does not fit the file.
void workfile_read_object(data_record& record, workfile_stream& stream, const workfile_page_header& page,
                          const workfile_entry& entry);

}  // namespace tamrix
