#pragma once
// An object record with its values: the header, then the numbers of series,
// vectors, matrices, coefficients and scalars, or the fixed-width texts of
// alpha series, string vectors and strings. The series exports read and
// write it, the data object form stores it, and two stored objects are
// compared through it.
//
// Missing numbers are the double 1e-37 in memory; stored forms that say so
// keep NaN instead. A text element is empty when its first byte is NUL.

#include <bit>
#include <cstdint>

#include "dbengine/model/record_header.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

// The missing number in memory.
inline constexpr double kDbMissing = 1e-37;
static_assert(std::bit_cast<uint64_t>(kDbMissing) == 0x3841039D428A8B8Full, "the engine's missing value");
// The missing number of stored and exchanged forms.
inline constexpr uint64_t kStoredMissingBits = 0xFFF8000000000000ull;

// Value kinds (header field value_kind).
namespace valuekind {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kFloats = 1;  // numbers stored as 4-byte floats
inline constexpr int32_t kDoubles = 2;
inline constexpr int32_t kTexts = 4;
}  // namespace valuekind

// Object type codes of the records that carry values.
namespace dbtype {
inline constexpr int32_t kStringVector = 2;
inline constexpr int32_t kTable = 5;
inline constexpr int32_t kString = 11;
inline constexpr int32_t kAlpha = 15;
inline constexpr int32_t kOldGroup = 34;
inline constexpr int32_t kScalar = 35;
inline constexpr int32_t kSym = 40;
inline constexpr int32_t kMatrix = 41;
inline constexpr int32_t kVector = 42;
inline constexpr int32_t kCoef = 43;
}  // namespace dbtype

// An object record with its values.
struct data_record : record_header {
  // Bytes per text element.
  int32_t element_width = -1;
  // Numbers in observation order (matrices column by column).
  shared_buffer values{8, 0};
  // Texts, element_width bytes each, NUL-padded.
  shared_buffer bytes{1, 0};
  // First dimension (the element count of series and vectors).
  int32_t rows = -1;
  // Second dimension (1 for series and vectors).
  int32_t columns = -1;
};

// The header's values after init, no values, width, rows and columns -1.
void data_record_init(data_record& record);
// The header's values after clear, no values, width, rows and columns -1.
void data_record_clear(data_record& record);
// Releases the values and the header's texts.
void data_record_destroy(data_record& record);

[[nodiscard]] inline int32_t data_record_value_count(const data_record& record) {
  return record.values.count();
}
// Text elements held: bytes / width (0 without a positive width).
[[nodiscard]] int32_t data_record_text_count(const data_record& record);
// The first min(n, text count) elements, each cut at the width and
// NUL-terminated there: every text needs width + 1 bytes of room.
void data_record_get_texts(const data_record& record, char* const* texts, int32_t n);
// The first min(n, value count) numbers.
void data_record_get_values(const data_record& record, double* values, int32_t n);
// Numbers: n values; texts: n elements of the width (none without a width).
void data_record_set_count(data_record& record, int32_t n);

// What the host is told about the values: 2 texts; for numbers 3, 4 or 5
// when the first display format word is a date, date-time or time-of-day
// style, else 1.
[[nodiscard]] int32_t data_record_value_representation(const data_record& record);

// The exact size in bytes of the record's data object form (data_object.h)
// when its values are of `value_kind`: numeric types keep their numbers (as
// 4-byte floats only series of kind 1), text types their bytes, scalars one
// double.
[[nodiscard]] int64_t data_record_stored_size(const data_record& record, int32_t value_kind);

// Builds a record: `description` is empty (undated) or a frequency text, TAB,
// a start date and optionally TAB and an end date; without an end the range
// holds one period per value. The values are shared. Raises 1513 when the
// range and the value count disagree, 900 "bad constant" for a frequency it
// cannot read and 1512 for a date it cannot read in that frequency.
void data_record_from_description(data_record& record, int32_t type, int32_t last_update,
                                  const counted_string& attribute_text, const counted_string& description,
                                  int32_t value_kind, const shared_buffer& values);

}  // namespace tamrix
