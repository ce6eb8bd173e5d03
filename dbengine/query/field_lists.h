#pragma once
// The small text languages through which the database interface reads and
// writes record fields: a field list ("name, type, freq") that selects the
// values returned as text, an assignment list ("format = abc, freq = q")
// that changes fields, and the list of a record's custom attribute names.
// All are cut by the query token scanner; names may be written in "[" "]".

#include <cstdint>

#include "dbengine/query/field_layout.h"
#include "dbengine/query/field_value.h"
#include "dbengine/query/record_view.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

// Output flags of format_field_list.
namespace fieldlistflag {
// Each value follows its item as written and ": ".
inline constexpr int32_t kPrefixNames = 1;
// Fields the record lacks, and values that come out empty, are left out.
inline constexpr int32_t kSkipEmpty = 4;
}  // namespace fieldlistflag

// Checks a field list against a layout: every item (taken as written) must be
// a field of the layout that lies within `record_width` bytes (400, 401),
// unless unknown names are accepted as custom attributes. Items are
// separated by commas (900 "expected ',' in field list").
void check_field_list(const field_layout& layout, const counted_string& list, int32_t record_width,
                      bool accept_unknown);

// Writes the values of the listed fields and custom attributes of a record as
// one text, separated by `separator`; an empty item (",,") writes a
// separator alone. A value that holds the separator, or is empty while the
// separator begins with a blank, is written in double quotes with its quotes
// doubled. Returns true on overflow: the text written so far stays in the
// buffer and `length` counts it; otherwise a NUL follows the text (not
// counted in `length`).
[[nodiscard]] bool format_field_list(record_view& view, const counted_string& list,
                                     const counted_string& separator, int32_t flags, char* buffer,
                                     int32_t capacity, const field_context& context, int32_t& length);

// Applies "name = constant, ..." to a record at a write level (0 ordinary,
// 1 security, 2 name; see record_view_set). Items are applied in order, so an
// error leaves the earlier ones applied. Raises 400, 401, 402 and 900 with
// the list's messages.
void assign_fields(record_view& view, const counted_string& assignments, int32_t level,
                   const field_context& context);

// The names of the record's custom attributes (entries of its attribute text
// that are not layout fields), in order, joined by `separator`; a name that a
// query could not read as one field name is written in "[" "]".
[[nodiscard]] counted_string custom_attribute_names(record_view& view, const counted_string& separator,
                                                    const field_context& context);

}  // namespace tamrix
