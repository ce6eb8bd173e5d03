#pragma once
// The typed view of one object record's fixed part: the bytes of its fields
// under the layout of the record file's version, with the custom attributes
// that live in the linked text of its "label" field. Field queries,
// field lists and field assignments read and write records through it.
//
// A record of an older version may be shorter than the layout's width; a
// field exists in the record when all of its bytes lie within the record.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dbengine/query/field_layout.h"
#include "dbengine/query/field_value.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

class readable_stream;
class writeable_stream;

// The typed view of one object record's fixed part.
struct record_view {
  // A record of `byte_count` zero bytes (the layout's width when negative).
  explicit record_view(const field_layout& layout, int32_t byte_count = -1);

  const field_layout* layout;
  shared_buffer bytes;
  // Set by every field assignment; cleared when the record is read or written.
  int32_t modified = 0;
  // The linked text of the "label" field, fetched on first need.
  counted_string attribute_text;
  int32_t attribute_text_loaded = 0;
};

// The five security fields of a record.
struct security_record {
  int32_t owner = 0;
  int32_t group = 0;
  int32_t owner_access = 0;
  int32_t group_access = 0;
  int32_t other_access = 0;
};

[[nodiscard]] inline bool record_view_has_field(const record_view& view, int32_t row) {
  if (row < 0 || row >= view.layout->count()) return false;
  return view.layout->offset(row) + field_type_width(view.layout->row(row).type) <= view.bytes.count();
}
// The field of a row over the record's bytes, for reading; 401 ("this
// database does not contain field '%'") when the record lacks it.
[[nodiscard]] field_value record_view_field(const record_view& view, int32_t row);
// Copies the field into a caller's value of the same type; 401 as above.
void record_view_get(const record_view& view, int32_t row, field_value& value);
// Copies a value into the field. 401 when the record lacks the field, 402
// ("access denied to field '%'") when the field's write class is below
// `level` (0 ordinary, 1 security fields, 2 the name). Sets modified.
void record_view_set(record_view& view, int32_t row, const field_value& value, int32_t level);

// The name formatted as text (at most 64 characters).
[[nodiscard]] counted_string record_view_name_text(const record_view& view, const field_context& context);
// The same in room of its own, for a caller that keeps no text.
struct record_name_chars {
  char text[65] = {};
  int32_t length = 0;
  [[nodiscard]] std::string_view view() const { return {text, static_cast<size_t>(length)}; }
};
[[nodiscard]] record_name_chars record_view_name_chars(const record_view& view, const field_context& context);
// The same characters viewed in the record's own bytes where its name field
// holds text (a record file's does), else formatted into `room`; they last
// while the view's bytes do.
[[nodiscard]] std::string_view record_view_name_view(const record_view& view, record_name_chars& room);

// Reads or writes every field the record has, in row order; both clear the
// modified flag, and reading forgets the attribute text.
void record_view_read(record_view& view, readable_stream& stream);
// The bytes the fields the record has take where it is stored, in row order.
[[nodiscard]] int32_t record_view_stored_width(const record_view& view);
// record_view_read from stored bytes already in memory; false, the view
// partly read, when they are fewer than the record's fields take.
[[nodiscard]] bool record_view_read_bytes(record_view& view, std::span<const uint8_t> stored);
void record_view_write(record_view& view, writeable_stream& stream);

// One "[name] value" entry of an attribute text.
struct attribute_entry {
  std::string_view name;
  std::string_view value;
};
// The entries of an attribute text in order: each starts with "[" at the
// beginning of the text or after a TAB; its value follows "] " and runs to
// the next TAB that a "[" follows, the final one losing one trailing TAB.
[[nodiscard]] std::vector<attribute_entry> attribute_text_entries(std::string_view text);
// The attribute text, fetched through the context's record file once per
// record read; empty when the record has no label text.
[[nodiscard]] const counted_string& record_view_attribute_text(record_view& view,
                                                               const field_context& context);
// The value of the first entry whose name equals `name` without regard to
// case; empty when there is none.
[[nodiscard]] counted_string record_view_attribute(record_view& view, const counted_string& name,
                                                   const field_context& context);

// The operand test of field queries: field or custom attribute `name`
// against the constant under a relational code (0 <, 1 <=, 2 >, 3 >=, 4 =,
// 5 <>, 6 matches; any other code is false). Raises 401 for a field the
// record lacks and 900 for a constant the field cannot take or "matches" on
// a field that holds no text.
[[nodiscard]] bool record_view_compare(record_view& view, const counted_string& name, int32_t code,
                                       const counted_string& constant, const field_context& context);

[[nodiscard]] security_record record_view_security(const record_view& view);
// The five fields set at level 0.
void record_view_set_security(record_view& view, const security_record& security);

}  // namespace tamrix
