#pragma once
// Attribute sets as arrays, the form in which database extensions exchange
// them: name/value pairs in a two-column array of strings or of variants,
// names in column 0, values in column 1 and further values in further
// columns. The element of (row r, column c) lies at r + c x rows, the first
// dimension being the rows. Unlike the text form, names and values need no
// quoting, rows without a name are skipped, and a splitter can move on to
// the next value column.
//
// The arrays come from extensions: a splitter reads only elements that lie
// inside the array, whatever its shape. Texts cross into the engine's 8-bit
// text through the program's code page. A conversion the object layer
// refuses, or memory running out while building a string, throws
// platform::ComError with the layer's result code.

#include <cstdint>
#include <vector>

#include "dbengine/model/fieldexpr.h"
#include "platform/com/variant.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/variant_conversion.h"

namespace tamrix {

// The part the two splitters share: the array view and the walk over rows.
class array_fieldexpr_splitter : public fieldexpr_splitter {
 public:
  array_fieldexpr_splitter(const array_fieldexpr_splitter&) = delete;
  array_fieldexpr_splitter& operator=(const array_fieldexpr_splitter&) = delete;

  // To row 0, then past rows without a name.
  void restart() override;
  [[nodiscard]] bool has_pair() override;
  // The current row's name and value, then on past rows without a name.
  counted_string next_pair(counted_string& name, counted_string& value) override;
  // To the next value column (and back to the first row); false when there
  // is none.
  bool next_value_column() override;

  [[nodiscard]] int32_t row_count() const { return rows; }
  [[nodiscard]] int32_t column_count() const;

 protected:
  // Reads `v` in place; it stays the caller's and must outlive the splitter.
  // A variant that holds no array is read as an array of one element. Throws
  // ComError(kComTypeMismatch) for an array of other elements.
  array_fieldexpr_splitter(const platform::Variant& v, uint16_t element_type, int32_t value_column,
                           int32_t name_column);

  [[nodiscard]] virtual bool is_empty_name(int64_t index) const = 0;
  [[nodiscard]] virtual counted_string name_text(int64_t index) const = 0;
  [[nodiscard]] virtual counted_string value_text(int64_t index) const = 0;

  safe_array_view array;

 private:
  // The rows that can be read: none when the name or value column lies
  // outside the array.
  [[nodiscard]] int32_t readable_rows() const;
  void skip_empty_names();

  int32_t name_column;
  int32_t value_column;
  int32_t rows = 0;
  int32_t current_row = 0;
};

// Pairs from an array of strings; an empty string is an empty name.
class bstrarray_fieldexpr_splitter final : public array_fieldexpr_splitter {
 public:
  bstrarray_fieldexpr_splitter(const platform::Variant& v, int32_t value_column, int32_t name_column);

 private:
  [[nodiscard]] bool is_empty_name(int64_t index) const override;
  [[nodiscard]] counted_string name_text(int64_t index) const override;
  [[nodiscard]] counted_string value_text(int64_t index) const override;
};

// Pairs from an array of variants; an empty variant is an empty name. Names
// and values of other types are converted to text, a date value into the
// form "YYYY-MM-DD", with " hh:MI", " hh:MI:SS" or " hh:MI:SS.SSS" after it
// when it has a time of day.
class variantarray_fieldexpr_splitter final : public array_fieldexpr_splitter {
 public:
  variantarray_fieldexpr_splitter(const platform::Variant& v, int32_t value_column, int32_t name_column);

 private:
  [[nodiscard]] bool is_empty_name(int64_t index) const override;
  [[nodiscard]] counted_string name_text(int64_t index) const override;
  [[nodiscard]] counted_string value_text(int64_t index) const override;
};

// The part the two joiners share: the pairs collected so far. A joiner made
// with a capacity keeps every pair added, growing past the capacity when it
// must.
class array_fieldexpr_joiner : public fieldexpr_joiner {
 public:
  void clear_pairs() override;
  // Shares the two texts.
  void add_pair(const counted_string& name, const counted_string& value) override;
  [[nodiscard]] int32_t pair_count() const { return count; }

  // A new array of (pairs, 2) elements, pair i's name in (i, 0) and its value
  // in (i, 1), in a variant that the caller owns; the joiner is empty after.
  platform::Variant to_variant();

 protected:
  array_fieldexpr_joiner(int32_t capacity, uint16_t element_type);

 private:
  // Names and values side by side.
  std::vector<counted_string> pairs;
  int32_t count = 0;
  uint16_t element_type;
};

// Hands pairs out as an array of strings.
class bstrarray_fieldexpr_joiner final : public array_fieldexpr_joiner {
 public:
  explicit bstrarray_fieldexpr_joiner(int32_t capacity);
};

// Hands pairs out as an array of variants holding strings.
class variantarray_fieldexpr_joiner final : public array_fieldexpr_joiner {
 public:
  explicit variantarray_fieldexpr_joiner(int32_t capacity);
};

}  // namespace tamrix
