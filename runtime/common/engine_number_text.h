#pragma once
// Numbers and dates as text for the side libraries: thin entry points over the
// runtime's one number scanner, number formatter and date arithmetic, so that
// drivers pass plain arguments instead of format records. Nothing here throws.

#include <cstdint>

#include "runtime/dates/date_pair.h"
#include "runtime/number_format.h"

namespace tamrix {

// Reads a number from the start of the text (at most `length` characters) in
// the form of `letter` with those flags and precision (negative: no limit).
// `out` receives the value, NA when the text does not start with a number.
// Returns the characters used, 0 on failure; text after the number is allowed.
[[nodiscard]] int32_t scan_number_with_format(double& out, const char* text, int32_t length, char letter,
                                              int32_t flags, int32_t precision);

// Writes x in the form of `letter` with those flags, precision (negative: no
// limit) and minimum width into `buffer`: at most `capacity` characters and a
// NUL when there is room. Returns the length written; 0, with the buffer
// emptied, when the number does not fit or cannot be written (not finite, an
// unknown letter), so that no caller keeps a cut or filled-in number.
[[nodiscard]] int32_t format_number_with_format(char* buffer, int32_t capacity, double x, char letter,
                                                int32_t flags, int32_t precision, int32_t width);

// The number format named by a text such as "t" or "f.2"; its letter is 0
// when the text is no valid format.
NumberSpec number_format_from_text(const char* text);

// The units of `unit` from `other` to `date` (date - other), rounded by
// `option` (the rounding kinds of the date arithmetic); NA when the unit is 0
// or a date is missing. `status`, when given, receives 1 when `date` falls on
// a weekend for business-day units, else 0.
double engine_date_difference(DatePair date, DatePair other, int32_t unit, int32_t option, int32_t* status);

}  // namespace tamrix
