#pragma once
// The fields of an object record header as text: read, compared and matched
// by field number or by name, lists of field names checked, and selected
// values written into one line. Users, query texts, host commands and other
// database formats address header fields this way.
//
// Field numbers are those of field_names.h; setting a field from text is
// record_header_set_field (record_header_fields.h). Errors are db_exception
// 900 ("syntax error: %") unless a date service reports its own.

#include <cstdint>

#include "dbengine/model/record_header.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

// Operators of record_header_compare_field.
namespace headerop {
inline constexpr int32_t kLess = 0;
inline constexpr int32_t kLessOrEqual = 1;
inline constexpr int32_t kGreater = 2;
inline constexpr int32_t kGreaterOrEqual = 3;
inline constexpr int32_t kEqual = 4;
inline constexpr int32_t kNotEqual = 5;
inline constexpr int32_t kMatches = 6;
}  // namespace headerop

// The field's text: texts as stored, codes as their words, the stamp and
// the range as date texts (the standard form "YYYY-MM-DDTHH:MI:SS" when
// `iso_dates`), the label as the set description, source, units, remarks and
// history parts joined by TAB, the intraday window and the frequency
// specification as their calendar texts ("?" when they have none). Empty
// for an unset field or a number without a field.
[[nodiscard]] counted_string record_header_field_text(const record_header& header, int32_t number,
                                                      bool iso_dates);

// The field against a text under an operator. Names and pages compare
// without case; codes, stamps and frequencies compare as the codes the text
// reads to (900 "bad constant" when it reads to none); the range compares as
// dates in the header's frequency (1512 for a text that is none); obs as a
// number; the other texts without case, or exactly when the text is in
// double quotes. Remarks, history and label take no relational operator
// (900 "field does not support relational operators"). "matches" tests a
// word pattern: against the whole name or page, against the words of the
// other texts; codes, dates, obs, idspec and deptype refuse it (900 "field
// does not support 'matches' operator"). Any other operator is false.
[[nodiscard]] bool record_header_compare_field(const record_header& header, int32_t number, int32_t op,
                                               const counted_string& text);

// The same by field name (900 for a name the registry refuses).
[[nodiscard]] counted_string record_header_field_text_by_name(const record_header& header,
                                                              const counted_string& name, bool allow_custom,
                                                              bool iso_dates);
void record_header_set_field_by_name(record_header& header, const counted_string& name, bool allow_custom,
                                     const counted_string& text);
[[nodiscard]] bool record_header_compare_field_by_name(const record_header& header,
                                                       const counted_string& name, bool allow_custom,
                                                       int32_t op, const counted_string& text);

// Field names separated by ","; an empty list is accepted. 900 for a name
// the registry refuses or a separator other than "," ("expected ',' in
// field list").
void check_header_field_list(const counted_string& list, bool allow_custom);

// The values of the fields a ","-separated list names (custom names
// allowed, dates not in the standard form), joined by the separator; with
// names each as "name: value". With `skip_empty` empty values are left out.
// An empty name in the list adds the separator alone. A value that holds the
// separator outside double quotes, or an empty value under a separator that
// is one blank, is written in double quotes with its own doubled.
[[nodiscard]] counted_string format_attribute_values(const record_header& header, const counted_string& list,
                                                     const counted_string& separator, bool with_names,
                                                     bool skip_empty);
// The frequency specification, start and end joined by TAB.
[[nodiscard]] counted_string record_header_freqex_start_end(const record_header& header);

}  // namespace tamrix
