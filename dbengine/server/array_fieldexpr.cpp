/*
 * Walks the rows of a two-dimensional automation array as name/value pairs, and builds such arrays
 * from collected pairs. On the reading side, the shared base settles how the array is borrowed and
 * how many rows it has, while the derived classes decide what an empty name is and how an element
 * becomes text. The current row rests on a named row or at the end, so restart() has to run before
 * the first pair is asked for. On the building side, texts pile up in one flat list until
 * to_variant() lays them out by column and empties the list.
 */
#include "dbengine/server/array_fieldexpr.h"

#include <algorithm>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_text.h"

namespace tamrix {
namespace {

using platform::Bstr;
using platform::ComError;
using platform::Variant;

void check(platform::ComResult result) {
  if (platform::comFailed(result)) throw ComError(result);
}

counted_string textOfBstr(const char16_t* text) { return counted_string(platform::bstrToText(text)); }

// The variant's value as a string variant's text.
counted_string convertedText(const Variant& element) {
  if (element.type == platform::kVtBstr) return textOfBstr(element.bstr);
  Variant text;
  check(platform::variantChangeType(text, element, platform::kVtBstr));
  counted_string result = textOfBstr(text.bstr);
  // The converted string belongs to this local variant, so it is released once its text has been
  // copied into the result.
  platform::variantClear(text);
  return result;
}

// An automation date as "YYYY-MM-DD" and its time of day; empty when it
// names no date.
counted_string isoDateText(double ole) {
  // The whole part of the number counts days from 1899-12-30 and the fraction is the time of day:
  // 2.5 is noon on 1900-01-01.
  int32_t day = -1;
  int32_t ms = -1;
  if (!dateFromComponents(day, ms, datecode::kDaysSince18991230, ole, 0, 0)) return counted_string();
  char buffer[64] = {};
  int32_t written = 0;
  if (!formatDateCompact(DatePair{day, ms}, buffer, sizeof buffer, &written)) return counted_string();
  return counted_string(buffer, written);
}

// The caller owns the returned string and has to store or free it.
Bstr newBstr(const counted_string& text) {
  const Bstr s = platform::bstrFromText(text.view());
  if (s == nullptr) throw ComError(platform::kComOutOfMemory);
  return s;
}

}  // namespace

array_fieldexpr_splitter::array_fieldexpr_splitter(const Variant& v, uint16_t element_type,
                                                   int32_t value_column, int32_t name_column)
    : name_column(name_column), value_column(value_column) {
  Variant source;
  if ((v.type & platform::kVtArray) != 0 && (v.type & platform::kVtByRef) == 0) {
    // Read in place: a reference leaves the array its owner's.
    source.type = static_cast<uint16_t>(v.type | platform::kVtByRef);
    source.byref = const_cast<platform::SafeArray**>(&v.array);
  } else if ((v.type & platform::kVtArray) != 0) {
    source = v;
  } else {
    // A single value is duplicated here, so this is the one branch in which source owns something.
    check(platform::variantCopy(source, v));
  }
  try {
    if (element_type == platform::kVtBstr) {
      array.attach_bstr(source);
    } else {
      array.attach_variant(source);
    }
  } catch (...) {
    // Only the copy of a single value may be cleared; in the two array cases source merely refers
    // to the caller's array.
    if ((v.type & platform::kVtArray) == 0) platform::variantClear(source);
    throw;
  }
  rows = array.dimensions == 0 ? 0 : array.extents[0];
  if (rows < 0) rows = 0;
}

// Dimensions beyond the second count as further columns: 12 elements in 3 rows give 4 columns. The
// test for zero rows also guards the division.
int32_t array_fieldexpr_splitter::column_count() const {
  return rows == 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(array.element_total / rows, INT32_MAX));
}

// Worked out on each call because next_value_column() moves value_column. With either column out
// of range the walk has no rows, so no element is touched.
int32_t array_fieldexpr_splitter::readable_rows() const {
  const int32_t columns = column_count();
  if (name_column < 0 || value_column < 0 || name_column >= columns || value_column >= columns) return 0;
  return rows;
}

void array_fieldexpr_splitter::skip_empty_names() {
  const int32_t n = readable_rows();
  while (current_row < n && is_empty_name(current_row + int64_t{name_column} * rows)) ++current_row;
}

void array_fieldexpr_splitter::restart() {
  current_row = 0;
  skip_empty_names();
}

bool array_fieldexpr_splitter::has_pair() { return current_row < readable_rows(); }

counted_string array_fieldexpr_splitter::next_pair(counted_string& name, counted_string& value) {
  if (!has_pair()) {
    name = counted_string();
    value = counted_string();
    return name;
  }
  // With 3 rows, names in column 0 and values in column 1, row 2 reads elements 2 and 5. Both
  // texts are fetched before the row advances, so a conversion that throws leaves the walk on the
  // same row.
  name = name_text(current_row + int64_t{name_column} * rows);
  value = value_text(current_row + int64_t{value_column} * rows);
  ++current_row;
  skip_empty_names();
  return name;
}

bool array_fieldexpr_splitter::next_value_column() {
  // A refusal changes neither the column nor the current row.
  if (value_column + 1 >= column_count()) return false;
  ++value_column;
  restart();
  return true;
}

bstrarray_fieldexpr_splitter::bstrarray_fieldexpr_splitter(const Variant& v, int32_t value_column,
                                                           int32_t name_column)
    : array_fieldexpr_splitter(v, platform::kVtBstr, value_column, name_column) {
  // Called here and not in the base constructor, because skipping rows needs is_empty_name(),
  // which is pure virtual until this class is under construction.
  restart();
}

bool bstrarray_fieldexpr_splitter::is_empty_name(int64_t index) const {
  return platform::bstrLength(array.elements<Bstr>()[index]) == 0;
}

counted_string bstrarray_fieldexpr_splitter::name_text(int64_t index) const {
  return textOfBstr(array.elements<Bstr>()[index]);
}

counted_string bstrarray_fieldexpr_splitter::value_text(int64_t index) const {
  return textOfBstr(array.elements<Bstr>()[index]);
}

variantarray_fieldexpr_splitter::variantarray_fieldexpr_splitter(const Variant& v, int32_t value_column,
                                                                 int32_t name_column)
    : array_fieldexpr_splitter(v, platform::kVtVariant, value_column, name_column) {
  restart();
}

bool variantarray_fieldexpr_splitter::is_empty_name(int64_t index) const {
  // Only the empty type counts: a variant holding a zero-length string still yields a pair, unlike
  // in the string array.
  return array.elements<Variant>()[index].type == platform::kVtEmpty;
}

counted_string variantarray_fieldexpr_splitter::name_text(int64_t index) const {
  return convertedText(array.elements<Variant>()[index]);
}

counted_string variantarray_fieldexpr_splitter::value_text(int64_t index) const {
  const Variant& element = array.elements<Variant>()[index];
  // Dates are caught before the general conversion to get the fixed ISO form. Names have no such
  // branch, and a date that cannot be read gives an empty value, not a lost pair.
  if (element.type == platform::kVtDate) return isoDateText(element.date);
  return convertedText(element);
}

array_fieldexpr_joiner::array_fieldexpr_joiner(int32_t capacity, uint16_t element_type)
    : element_type(element_type) {
  // Each pair takes two slots; a negative capacity reserves nothing.
  pairs.reserve(2 * static_cast<size_t>(std::max(capacity, 0)));
}

void array_fieldexpr_joiner::clear_pairs() {
  pairs.clear();
  count = 0;
}

void array_fieldexpr_joiner::add_pair(const counted_string& name, const counted_string& value) {
  // Grows past the capacity: a pair dropped here would be an attribute lost.
  pairs.push_back(name);
  pairs.push_back(value);
  // Keeps count at half the size of pairs, which the indexing in to_variant() relies on.
  ++count;
}

Variant array_fieldexpr_joiner::to_variant() {
  safe_array_view view = element_type == platform::kVtBstr ? safe_array_view::create_bstr_matrix(count, 2)
                                                           : safe_array_view::create_variant_matrix(count, 2);
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t column = 0; column < 2; ++column) {
      // The list runs pair by pair but the array column by column: with 3 pairs, pair 1 moves from
      // slots 2 and 3 to elements 1 and 4.
      const int64_t at = i + int64_t{column} * count;
      const Bstr text = newBstr(pairs[2 * static_cast<size_t>(i) + static_cast<size_t>(column)]);
      if (element_type == platform::kVtBstr) {
        // The array takes over the string, so it is not freed here.
        view.elements<Bstr>()[at] = text;
      } else {
        Variant& element = view.elements<Variant>()[at];
        element.type = platform::kVtBstr;
        element.bstr = text;
      }
    }
  }
  Variant out = view.detach();
  // Cleared last, so an exception while building leaves the collected pairs in place.
  clear_pairs();
  return out;
}

bstrarray_fieldexpr_joiner::bstrarray_fieldexpr_joiner(int32_t capacity)
    : array_fieldexpr_joiner(capacity, platform::kVtBstr) {}

variantarray_fieldexpr_joiner::variantarray_fieldexpr_joiner(int32_t capacity)
    : array_fieldexpr_joiner(capacity, platform::kVtVariant) {}

}  // namespace tamrix
