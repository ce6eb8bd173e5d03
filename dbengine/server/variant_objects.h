#pragma once
// Objects as the variants in which database extensions and the host
// exchange them: an attribute set (attr), the values (vals) and the
// observation identifiers (ids).
//
// Attribute sets come in three forms: a text of name=value pairs separated
// by ",", a two-column array of strings, or one of variants (names in
// column 0, values in column 1; array_fieldexpr.h). An empty variant is an
// empty set. Values go out as an array of doubles (missing values as NaN),
// of automation dates for numbers shown as dates, or of strings; a matrix in
// two dimensions, anything else in one. Identifiers go out empty for an
// undated object, as observation numbers for the numbered frequency, and as
// the automation date of each period's start otherwise.
//
// Variants that come back from an extension are outside input: their type,
// dimensions and lengths are checked before they are read, and what cannot
// be read ends in the engine's errors, each with the object's name: 1519
// ("object attributes;", "data values;" or "identifiers;" and the name),
// 1520 when the identifiers match the values neither in shape nor as a list
// of one per value, 1521 when
// they are not strictly ascending or descending, 1509 for a series without a
// frequency, 1512 for a range that is no date of the frequency.

#include <cstdint>
#include <span>

#include "dbengine/core/hash_table.h"
#include "dbengine/model/data_record.h"
#include "dbengine/model/record_header.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

// Attribute forms, by the type code of the attr variant.
namespace attrform {
inline constexpr uint16_t kText = 8;             // a string
inline constexpr uint16_t kBstrArray = 8200;     // an array of strings
inline constexpr uint16_t kVariantArray = 8204;  // an array of variants
}  // namespace attrform

// Error codes of the transfer.
inline constexpr int32_t kErrorIdentifiersMismatch = 1520;
inline constexpr int32_t kErrorIdentifiersInvalid = 1521;

// The header's fields (name included, dates in the standard form) in the
// form; any form other than the two array forms gives the text form. The
// caller owns the variant.
platform::Variant attributes_to_variant(const record_header& header, uint16_t form);

// The record as the four values an extension's write receives; the caller
// owns them. 1519 "data values;" when a matrix's dimensions do not hold its
// values.
void object_to_variants(const data_record& record, uint16_t form, platform::Bstr& name,
                        platform::Variant& attr, platform::Variant& vals, platform::Variant& ids);

// Fills the header from an attribute set (custom attribute names allowed;
// `observations` is the value count, or -1 when unknown). False when `attr`
// is no attribute set: another type, an array of fewer than two dimensions
// or two columns, or elements that cannot be read as text. The header
// rules' errors (900) pass through.
[[nodiscard]] bool variant_to_header(record_header& header, const platform::Variant& attr,
                                     int32_t observations);

// Empties the table and sets each pair's name (upper-cased when asked) to
// its value; a later pair of the same name replaces an earlier one. False as
// for variant_to_header.
[[nodiscard]] bool variant_to_attribute_table(text_hash_table& table, const platform::Variant& attr,
                                              bool upper);

// A text table of a variant: a string with its tabs and line feeds turned
// into the separators, or an array of strings or variants written row by
// row, elements separated by `column_separator` and each row ended by
// `row_separator`, separator characters inside elements turned into blanks.
// An empty variant gives the empty text. False for any other variant.
[[nodiscard]] bool variant_table_to_text(const platform::Variant& v, char column_separator,
                                         char row_separator, counted_string& text);

// Fills the record from what an extension's read returned. `vals` and `ids`
// may be turned into their array form. Nothing is stored in the record when
// the attribute set fails; later failures leave it partly filled.
void variants_to_object(data_record& record, const counted_string& name, const platform::Variant& attr,
                        platform::Variant& vals, platform::Variant& ids);

// The order of identifiers: 1 ascending, 2 descending, 3 all equal (or one
// value), 0 mixed or a missing value (a NaN) among them. `repeats` counts
// equal neighbours.
[[nodiscard]] int32_t check_identifier_order(std::span<const double> values, int32_t& repeats);
void reverse_values(std::span<double> values);

}  // namespace tamrix
