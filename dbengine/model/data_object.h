#pragma once
// The data object form: one object record, its header, attribute text and
// values, as a byte stream. Native databases store objects so, the server
// interface hands them to the host as blobs, and workfile pages are made of
// the same records. Little-endian throughout; positions are byte offsets
// from the start of the object.
//
// The object: a header (180 bytes; 144 or 148 in older versions), the
// attribute text with a NUL when there is one, the data section, and for
// series a 54-byte trailer (display format, two section records, two bytes)
// followed by the 18-byte record that points to it.
//
// Reading trusts nothing: every offset, length and count is checked against
// the bytes the stream holds before it is used, and an object that does not
// add up is error 510 "bad header information in object".

#include <cstdint>

#include "dbengine/model/data_record.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

// Error codes of the data object form.
inline constexpr int32_t kErrorNotA = 509;             // "object '%' is not a %"
inline constexpr int32_t kErrorBadObjectHeader = 510;  // "bad header information in object"

// Sizes of the header by version and of the fixed records.
inline constexpr int32_t kObjectHeaderOldSize = 144;
inline constexpr int32_t kObjectHeaderMidSize = 148;
inline constexpr int32_t kObjectHeaderSize = 180;
inline constexpr int32_t kSectionRecordSize = 18;
inline constexpr int32_t kDataHeaderSize = 22;
inline constexpr int32_t kSeriesTrailerSize = 54;

// Versions as major x 100000 + minor.
inline constexpr int32_t kObjectVersionWritten = 800610;
inline constexpr int32_t kObjectVersionMidHeader = 800450;
inline constexpr int32_t kObjectVersionTrailer = 800462;
inline constexpr int32_t kObjectVersionCalendar = 800600;

// Stored kinds of data sections and section records.
namespace storedkind {
inline constexpr int16_t kTextReference = 3;
inline constexpr int16_t kStringText = 8;
inline constexpr int16_t kSeriesFloats = 10;
inline constexpr int16_t kSeriesDoubles = 11;
inline constexpr int16_t kCoef = 12;
inline constexpr int16_t kMatrix = 13;
inline constexpr int16_t kVector = 14;
inline constexpr int16_t kSym = 15;
inline constexpr int16_t kScalar = 32;
inline constexpr int16_t kOldGroupText = 45;
inline constexpr int16_t kTrailerPointer = 55;
inline constexpr int16_t kPackedNumbers = 60;
inline constexpr int16_t kAlpha = 66;
inline constexpr int16_t kPackedTexts = 74;
inline constexpr int16_t kString = 114;
inline constexpr int16_t kStringVector = 115;
}  // namespace storedkind

// int16 kind, then four int32 values (a, b, offset, d).
struct section_record {
  int16_t kind = 0;
  int32_t a = 0;
  int32_t b = 0;
  int32_t offset = 0;
  int32_t d = 0;

  friend bool operator==(const section_record&, const section_record&) = default;
};

// The start date by frequency kind: kind, periods per year, sub-kind, then
// three values (year, period, sub-period; or year, month, day).
struct frequency_block {
  int16_t kind = 0;
  int16_t periods_per_year = 0;
  int16_t sub_kind = 0;
  int32_t values[3] = {0, 0, 0};
};

// The calendar of the header's frequency anchored at the start date: the
// base date as a date number (NaN without one), the base unit, the units per
// observation, the start offset and the two folding cycles.
struct calendar_block {
  double base_date = 0;
  int16_t base_unit = 0;
  int16_t units_per_observation = 0;
  int32_t values[5] = {0, 0, 0, 0, 0};
};

// The fields of an object header at their offsets (in brackets).
struct object_header {
  char magic[16] = {};            // [0]
  uint8_t byte_order = 0;         // [32] 0: little-endian
  uint8_t flag = 1;               // [33]
  int16_t major_version = 8;      // [34]
  int16_t minor_version = 610;    // [36]
  int32_t attribute_offset = 0;   // [38]
  int32_t attribute_length = -1;  // [42]
  int16_t type = 0;               // [46]
  section_record data;            // [48]
  char name[30] = {};             // [66]
  uint16_t conversion_word = 0;   // [96]
  int32_t constant = 0x00100260;  // [98]
  uint8_t byte107 = 0;            // [107]
  int32_t trailer_position = 0;   // [108]
  int32_t directory_entry = 1;    // [114] (in workfile pages: the page's own entry)
  int32_t last_update = 0;        // [118]
  frequency_block frequency;      // [122]
  int32_t observations = 0;       // [140]
  int32_t reserved144 = 0;        // [144]
  calendar_block calendar;        // [148]
};

[[nodiscard]] inline int64_t object_header_version(const object_header& header) {
  return int64_t{header.major_version} * 100000 + header.minor_version;
}
// 144, 148 or 180 by the header's version.
[[nodiscard]] int32_t object_header_size(const object_header& header);
// The first 12 bytes are "Tamrix File" with its NUL, or "New Brenlock".
[[nodiscard]] bool is_object_magic(const char* first12);

// The header as its stored bytes (always the full 180) and back. Decoding
// reads the fields that `size` bytes hold; the others keep their values.
void object_header_encode(const object_header& header, uint8_t out[kObjectHeaderSize]);
void object_header_decode(const uint8_t* bytes, int32_t size, object_header& header);

// Writes the record's object form at the stream's position; the stream is
// left at its end. Types other than string vectors, strings, alpha series,
// scalars, syms, matrices, vectors, coefficients and series raise 509 (name,
// "data object"); a text width above 32767 raises 1508. The record's
// attribute text position becomes (180, length).
void data_record_write_data_object(data_record& record, writeable_stream& stream);

// Reads the object that starts at the stream's position into the record
// (cleared first). The attribute fields are left empty: callers parse the
// attribute text when they need them. Raises 510 when the object does not
// add up, 509 for a type that has no object form, 1507 for a data section
// of packed numbers (workfile pages only), 1509 for a calendar the engine
// has no frequency for, and the stream's own errors.
void data_record_read_data_object(data_record& record, seekable_stream& stream);

// The header fields and the attribute text of the object at the stream's
// position; 510 for a header that is not one.
void record_header_read_stored(record_header& header, seekable_stream& stream);
// The header fields that an object header gives (name, type, stamp,
// frequency, range, observations, conversions, value kind, attribute text
// position); 510 or 1509 for a calendar block that is not one.
void record_header_from_object_header(record_header& header, const object_header& object);

}  // namespace tamrix
