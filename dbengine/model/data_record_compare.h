#pragma once
// Two data records compared value by value over the observations they
// share, and attribute by attribute over a list of field names.

#include <cstdint>

#include "dbengine/model/data_record.h"
#include "runtime/dates/date_pair.h"

namespace tamrix {

// Results of data_record_compare.
namespace compareresult {
inline constexpr int32_t kCompared = 0;
inline constexpr int32_t kTypesDiffer = 4;
inline constexpr int32_t kFrequenciesDiffer = 5;
inline constexpr int32_t kTextsAndNumbers = 6;
}  // namespace compareresult

// The comparison of two data records.
struct data_record_comparison {
  // Where B's first and last present values lie against A's.
  int32_t first_offset = 0;
  int32_t last_offset = 0;
  // The observations of A's present stretch that B also covers.
  DatePair overlap_start;
  int32_t overlap_length = 0;
  // Differing observations; the first and last as positions in A (-1: none).
  int32_t differences = 0;
  int32_t first_difference = -1;
  int32_t last_difference = -1;
  // |x - y| over the mean of |x| and |y|, over the pairs compared; NaN when
  // nothing differs or the values are texts.
  double smallest_relative = 0;
  double largest_relative = 0;
  // Attributes of the list set only in B, only in A, and set in both but different.
  int32_t only_in_second = 0;
  int32_t only_in_first = 0;
  int32_t attributes_different = 0;
};

// Compares record A with record B: 4 when their types differ, 5 when their
// frequencies cannot be aligned, 6 when one holds texts and the other
// numbers, else 0 with the comparison filled. Records of the same calendar
// are aligned by date, records of the same frequency on other calendars by
// their present values. Numbers differ when one is missing (NA-aware equal
// to `missing`) and the other not, or when they differ by more than
// `tolerance` relative to their mean magnitude; texts differ unless their
// bytes agree up to the NUL that ends both (or the width), whichever record
// is A. `attributes` is a ","-separated list of field names (custom names
// allowed) compared as texts with dates in the standard form.
[[nodiscard]] int32_t data_record_compare(const data_record& a, const data_record& b, double tolerance,
                                          const counted_string& attributes, double missing,
                                          data_record_comparison& out);

}  // namespace tamrix
