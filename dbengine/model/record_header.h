#pragma once
// The description of one stored object: its name, page, type, frequency,
// date range, observation count, conversion methods, display format, link
// information and attributes. Servers fill headers when they list or read
// objects; the query language tests their fields; stored objects keep them.
//
// The attributes have two forms: the attribute text, "[Label] value" parts
// each ending in a TAB, and the separate attribute fields. Writers build the
// text before storing, readers parse it after loading.

#include <cstdint>

#include "dbengine/core/hash_table.h"
#include "dbengine/model/display_format_record.h"
#include "dbengine/query/db_date.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

// Where a value lies in the stored object's attribute text (offset from the
// start of the stored object, length); (0, -1) when unknown.
struct text_position {
  int32_t offset = 0;
  int32_t length = -1;

  friend bool operator==(const text_position&, const text_position&) = default;
};

// The value of one custom attribute of a header.
struct attribute_value {
  counted_string text;
  text_position position;
};

// Weekdays 1 (Monday) .. 7 and the day's first and last millisecond.
struct intraday_window {
  int32_t first_weekday = 1;
  int32_t last_weekday = 7;
  int32_t day_start_ms = 0;
  int32_t day_end_ms = 86399999;

  [[nodiscard]] bool is_valid() const;
  // The day is cut at its start or end.
  [[nodiscard]] bool is_intraday() const;
  // Cut, or the week narrowed.
  [[nodiscard]] bool is_non_default() const;
  friend bool operator==(const intraday_window&, const intraday_window&) = default;
};

// Dependency types.
namespace deptype {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kFormula = 2;
inline constexpr int32_t kPageLink = 4;
inline constexpr int32_t kDatabaseLink = 5;
}  // namespace deptype

// The header of one stored object.
struct record_header {
  counted_string name;
  counted_string page;
  int32_t type = 44;
  int32_t last_update = -1;
  int32_t frequency = 0;
  intraday_window intraday;
  db_date start;
  db_date end;
  int32_t observations = 0;
  int32_t low_to_high = 0;
  int32_t high_to_low = 0;
  int32_t value_kind = 0;
  display_format_record display_format;
  int32_t dependency_type = 0;
  counted_string dependency_spec;
  attribute_value attribute_text;
  attribute_value display_name;
  attribute_value description;
  attribute_value source;
  attribute_value units;
  attribute_value remarks;
  attribute_value history;
  attribute_value link_id;
  // Field number -> value text.
  int_hash_table custom_attributes;

  // The values after init; the display format is the host's default.
  record_header();
  // Copies every field and the custom attributes; texts are shared.
  record_header(const record_header& other);
  record_header& operator=(const record_header& other);
  ~record_header();
};

// Back to the values after init.
void record_header_init(record_header& header);
// The values after clear: type 199, observations -1, the intraday window kept.
void record_header_clear(record_header& header);
// Empties the attribute fields (display name .. link id) and the custom attributes.
void record_header_clear_texts(record_header& header);
// Frees the custom attribute table and releases every text.
void record_header_destroy(record_header& header);

// Rebuilds the attribute text from the attribute fields.
void record_header_build_attribute_text(record_header& header, bool include_link_id);
// Clears the attribute fields and fills them from the attribute text. A label
// that names a built-in field sets that field from its text form and raises
// what that setter raises.
void record_header_parse_attribute_text(record_header& header);

// The header's custom attribute of a field number, or null.
[[nodiscard]] const counted_string* record_header_custom_attribute(const record_header& header,
                                                                   int32_t number);
void record_header_set_custom_attribute(record_header& header, int32_t number, const counted_string& value);
// The names of the header's custom attributes in field-number order.
[[nodiscard]] counted_string record_header_custom_names(record_header& header,
                                                        const counted_string& separator);

}  // namespace tamrix
