#pragma once
// Variant values and arrays of the object layer as the engine's drivers
// exchange them with database extensions: the array view through which
// arrays are built and read, the kinds of variant types, and conversions of
// a variant (a scalar or an array) into doubles, engine date values or
// fixed-width texts, with the column statistics that decide what a column
// of variants holds.
//
// Failures of the object layer throw platform::ComError; the drivers that
// call these turn it into a library error. Engine date values are day
// numbers plus the fraction of the day; no date is NA.

#include <cstdint>
#include <string>

#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "runtime/dates/date_guesser.h"

namespace tamrix {

class FrequencyCalendar;

// Kinds of variant types.
inline constexpr int32_t kVariantKindEmpty = 0;
inline constexpr int32_t kVariantKindNull = 1;
inline constexpr int32_t kVariantKindString = 3;
inline constexpr int32_t kVariantKindBoolean = 4;
inline constexpr int32_t kVariantKindInteger = 5;
inline constexpr int32_t kVariantKindReal = 6;
inline constexpr int32_t kVariantKindDate = 7;
inline constexpr int32_t kVariantKindOther = 8;
inline constexpr int32_t kVariantKindObject = 9;
inline constexpr int32_t kVariantKindArray = 10;
inline constexpr int32_t kVariantKindVariant = 11;

// A variant that holds an array, with the array's data locked while the
// view holds it. Elements lie at data + index x element size, the first
// dimension fastest. Arrays of more than four dimensions fold the further
// ones into the fourth extent.
class safe_array_view {
 public:
  safe_array_view() = default;
  safe_array_view(const safe_array_view&) = delete;
  safe_array_view& operator=(const safe_array_view&) = delete;
  safe_array_view(safe_array_view&& other) noexcept;
  safe_array_view& operator=(safe_array_view&& other) noexcept;
  // Releases; a failure to unlock is dropped here.
  ~safe_array_view();

  // New arrays with lower bounds 0; a negative column count makes one
  // dimension of `rows`. Throw ComError(kComOutOfMemory) when the array
  // cannot be made.
  static safe_array_view create_bstr_array(int32_t n);
  static safe_array_view create_bstr_matrix(int32_t rows, int32_t cols);
  static safe_array_view create_double_matrix(int32_t rows, int32_t cols);
  static safe_array_view create_int_array(int32_t n);
  static safe_array_view create_date_array(int32_t n);
  static safe_array_view create_date_matrix(int32_t rows, int32_t cols);
  static safe_array_view create_variant_array(int32_t n);
  static safe_array_view create_variant_matrix(int32_t rows, int32_t cols);

  // Take over the caller's variant, which becomes empty. A scalar is first
  // made a one-element array of the view's element type; an array of
  // another element type throws ComError(kComTypeMismatch). An array held
  // by reference stays its owner's.
  void attach_bstr(platform::Variant& v);
  void attach_double(platform::Variant& v);
  void attach_date(platform::Variant& v);
  void attach_unknown(platform::Variant& v);
  void attach_variant(platform::Variant& v);
  // Releases the array held so far, then attach_bstr.
  void assign_bstr(platform::Variant& v);

  // Unlocks (a failure throws ComError), destroys the array when the view
  // owns it, and empties the view.
  void release();
  // Unlocks and hands the variant to the caller; the view is empty after.
  platform::Variant detach();

  // The longest string of a string array.
  int32_t max_string_length() const;
  // Over a variant array: a string's length, 5 for a boolean, the given
  // widths for integers, reals and dates, 0 otherwise; the largest.
  int32_t max_text_width(int32_t int_width, int32_t real_width, int32_t date_width) const;

  template <class T>
  T* elements() const {
    return static_cast<T*>(data);
  }

  platform::Variant variant;
  // 1 when releasing the view destroys the array.
  int32_t owns = 0;
  void* data = nullptr;
  int32_t element_size = 0;
  int64_t element_total = 0;
  int32_t dimensions = 0;
  int32_t extents[4] = {1, 1, 1, 1};

 private:
  // Set while the array is locked, which an empty array (null data) is too.
  bool locked_ = false;

  void make(uint16_t element_type, int32_t rows, int32_t cols);
  void attach(platform::Variant& v, uint16_t element_type);
  void lock();
};

int32_t variant_kind_of(uint16_t type);
// Dimensions (0 for a scalar); `total` elements and the extent of the first
// dimension (1 and 1 for a scalar).
int32_t variant_array_shape(const platform::Variant& v, int64_t& total, int32_t& first_extent);
// A double unchanged, anything else converted; a failure throws ComError.
double variant_to_double(const platform::Variant& v);
// The width that shows the values as text. A string or variant value,
// scalar or array, is turned into its array form in `v`.
int32_t variant_max_text_width(platform::Variant& v, int32_t int_width, int32_t real_width,
                               int32_t date_width);

// Fills `count` doubles from a variant. Doubles are copied, dates become
// engine date values (`was_date` set), strings are read as numbers with
// thousands separators, arrays of booleans, integers and reals and variant
// arrays are converted element by element (a failing element is NA). NA in
// the output becomes `missing_value` unless that is NA. Elements beyond the
// variant's are NA. False, nothing written, for a type it cannot convert
// (scalars of booleans, integers and reals other than doubles among them).
bool variant_to_doubles(int32_t count, double* out, platform::Variant& v, double missing_value,
                        bool* was_date);
// Fills `count` engine date values; numbers and strings go through the date
// guesser, which decides how the whole column reads. `date_hint`, when
// given, is the calendar that texts are read in.
bool variant_to_dates(int32_t count, double* out, platform::Variant& v, const FrequencyCalendar* date_hint);
// Writes text i into the slot buffer + i x width, ended by a zero when
// shorter. At the first text longer than `width`, stops: `width` becomes the
// longest of that and the later texts, `v` holds the array form (a second
// call does not convert again), and the result is false. Other types set
// `width` to 0 and give false.
bool variant_to_text_buffer(int32_t count, char* buffer, int32_t& width, platform::Variant& v);

// Statistics of one column of variants.
struct variant_column_stats {
  int32_t empties = 0;
  int32_t strings = 0;
  int32_t integers = 0;  // booleans and integers
  int32_t reals = 0;
  int32_t dates = 0;
  int32_t objects = 0;
  int32_t others = 0;
  int32_t arrays = 0;
  int32_t total = 0;
  int32_t longest = 0;
  // A text of the column kept with the number of times it occurs, from
  // which the column's missing-value marker is told.
  struct kept_string {
    std::u16string text;
    int32_t count = 0;
  };
  kept_string kept[3];
  DateGuesser guesser;
  int32_t decided_kind = 0;
  int32_t text_width = 0;
  char missing_text[32] = {};
  int32_t missing_count = 0;
};

void column_stats_init(variant_column_stats& stats);
void column_stats_reset(variant_column_stats& stats);
// Adds one value; with `na_error_is_empty` an error value 2042 (the
// spreadsheets' "#N/A") counts as empty; with `trim` blanks around strings
// are ignored.
void column_stats_add(variant_column_stats& stats, const platform::Variant& value, bool na_error_is_empty,
                      bool trim);
// Decides the column's kind: 5 integer, 6 real, 7 date, 3 text. False for a
// mixed column (text of width at least 20).
bool column_stats_decide(variant_column_stats& stats, double threshold, bool try_integer,
                         const char* na_text);

}  // namespace tamrix
