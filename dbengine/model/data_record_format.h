#pragma once
// The display format of a record chosen from its values: numbers get the
// fixed or general layout that shows every value exactly, dates the date,
// period, date-time or time-of-day picture that their values need.

#include <cstdint>

#include "dbengine/model/data_record.h"
#include "dbengine/model/display_format_record.h"

namespace tamrix {

// Integer mantissas of values over one common power of ten.
struct number_layout {
  int64_t smallest = 0;
  int64_t largest = 0;
  int32_t exponent = 0;
  // A non-zero value has fixed the exponent.
  bool started = false;
  bool has_zero = false;
  // NaN or an infinity was met.
  bool missing = false;
};

// Adds a value to the layout: x = mantissa x 10^exponent within the relative
// tolerance, lowering the common exponent (and scaling the mantissas kept)
// when x needs it. False, leaving the layout as it was, when the exponent
// would drop by more than 9 decades at once or a mantissa would leave 32
// bits. NaN and infinities only set `missing`.
[[nodiscard]] bool analyse_number_layout(double x, double tolerance, number_layout& layout);

// For value kinds 1 and 2: resets the display format to the default, then
// sets format word 1 from the values (missing values only mark that they
// occur). A record whose word 1 had a date style gets a date style again.
void data_record_choose_display_format(data_record& record);
// Word 1 becomes the date style with days (0x80, code 3).
void display_format_set_date(display_format_record& format);
// The host's default, or the built-in one.
void display_format_reset(display_format_record& format);

}  // namespace tamrix
