#pragma once
// Typed fixed-width fields: the columns of native object records, the keys of
// field index files and the operands of field queries. A field value is a
// type code and a pointer to the field's bytes; it owns nothing and views a
// record, an index page entry or a local buffer, which must hold at least
// the type's width.
//
// Texts are blank-padded to the width (a text32 may end early at a NUL); key
// types hold lower-case text. Integers, reals and the other 4-byte codes are
// kept in the machine's byte order.

#include <cstdint>
#include <string_view>

#include "runtime/common/counted_string.h"

namespace tamrix {

class readable_stream;
class writeable_stream;

// Type codes: stored in layouts and index file headers, so the numbers are fixed.
namespace fieldtype {
inline constexpr int32_t kBoolean = 0;
inline constexpr int32_t kInteger = 1;
inline constexpr int32_t kReal = 2;
inline constexpr int32_t kText4 = 3;
inline constexpr int32_t kText8 = 4;
inline constexpr int32_t kText16 = 5;
inline constexpr int32_t kText32 = 6;
inline constexpr int32_t kStamp = 7;
inline constexpr int32_t kDbFrequency = 8;
inline constexpr int32_t kDbDate = 9;
inline constexpr int32_t kObjectType = 10;
inline constexpr int32_t kTextLink = 11;
inline constexpr int32_t kKey16 = 12;
inline constexpr int32_t kAccessRights = 13;
inline constexpr int32_t kUserId = 14;
inline constexpr int32_t kGroupId = 15;
inline constexpr int32_t kConversionMethod = 16;
inline constexpr int32_t kInterpolationMethod = 17;
inline constexpr int32_t kKey24 = 18;
inline constexpr int32_t kKey64 = 19;
inline constexpr int32_t kCount = 20;
// The width in bytes of each type, by its code.
inline constexpr int32_t kWidths[kCount] = {4, 4, 8, 4, 8, 16, 32, 4, 4, 8, 4, 8, 16, 4, 4, 4, 4, 4, 24, 64};
}  // namespace fieldtype

// Width in bytes of a type; 0 for a code that names no type.
[[nodiscard]] inline int32_t field_type_width(int32_t type) {
  return (type >= 0 && type < fieldtype::kCount) ? fieldtype::kWidths[type] : 0;
}
[[nodiscard]] inline bool field_type_is_key(int32_t type) {
  return type == fieldtype::kKey16 || type == fieldtype::kKey24 || type == fieldtype::kKey64;
}
[[nodiscard]] inline bool field_type_is_text(int32_t type) {
  return (type >= fieldtype::kText4 && type <= fieldtype::kText32) || field_type_is_key(type);
}
// A constant of "=" or "<>" that a text or key field takes as a name
// pattern: written without quotes, holding "*" or "?" ("name = gdp*"). No
// stored text of such a field holds either, so equality could never hold.
[[nodiscard]] bool field_constant_is_name_pattern(int32_t type, const counted_string& constant);

// Texts of the record file that text_link fields point to: (position,
// length) as stored in the field; (0, -1) links to nothing.
class linked_text_source {
 public:
  virtual ~linked_text_source() = default;
  virtual counted_string linked_text(int32_t position, int32_t length) const = 0;
};

// Names of user and group numbers, as the security files of an open
// database give them.
class security_names {
 public:
  virtual ~security_names() = default;
  virtual counted_string user_name(int32_t user) const = 0;
  virtual counted_string group_name(int32_t group) const = 0;
};

// What formatting may need beyond the field's bytes. Without a record file a
// text_link cannot be formatted; without security files user and group
// numbers are written in decimal.
struct field_context {
  const linked_text_source* record_file = nullptr;
  const security_names* security = nullptr;
  // Stamps and dates in the standard form "YYYY-MM-DDTHH:MI:SS".
  bool standard_dates = false;
};

// A typed view of one fixed-width field's bytes.
struct field_value {
  int32_t type = fieldtype::kInteger;
  uint8_t* data = nullptr;
};

[[nodiscard]] inline int32_t field_value_width(const field_value& value) {
  return field_type_width(value.type);
}
// Copies the width of bytes from another value of the same type.
void field_value_copy(field_value& value, const field_value& other);

// Reads the value from the start of a text that need not end in NUL; returns
// the characters consumed and sets `error` to 1 when the text does not give a
// value of the type (text_link, user and group fields are never parsed).
[[nodiscard]] int32_t field_value_parse(field_value& value, const char* text, int32_t length,
                                        const field_context& context, int32_t& error);
// Writes the value as text (a NUL when there is room) and returns its length;
// `failed` is 1, with length 0, when it does not fit or cannot be written.
[[nodiscard]] int32_t field_value_format(const field_value& value, char* buffer, int32_t capacity,
                                         const field_context& context, int32_t& failed);
// The characters of a text value, as field_value_format writes them: a
// text32 ends at its first NUL, and the blanks that pad a text go.
[[nodiscard]] std::string_view field_value_text(const field_value& value);

// -1, 0 or 1. Reals numerically (an unordered pair compares as greater),
// texts and links bytewise unsigned over the width, dates in date order,
// every other type as signed 32-bit integers.
[[nodiscard]] int32_t field_value_compare(const field_value& value, const field_value& other);
// Dates by date order; every other type by identical bytes.
[[nodiscard]] bool field_value_equal(const field_value& value, const field_value& other);
// Where a text value lies against the fixed start of a wildcard pattern held
// in a value of the same type (blank-padded), to bound index scans: 0 when the
// value may match, -1 when it sorts before every match, 1 after. Values of
// other types compare as field_value_compare.
[[nodiscard]] int32_t field_value_compare_prefix(const field_value& value, const field_value& pattern);

// Booleans and integers as one int32, reals as one double, in the stream's
// byte order; every other type as its width of raw bytes.
void field_value_read(field_value& value, readable_stream& stream);
void field_value_write(const field_value& value, writeable_stream& stream);

}  // namespace tamrix
