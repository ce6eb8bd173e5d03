#pragma once
// Frequencies of online data services: the word a service gives for a
// series' frequency ("MONTHLY", "Q", ...) as a database frequency code, the
// calendar in which a driver places the service's dates for such a code,
// and a date moved by calendar units.

#include <cstdint>

#include "runtime/common/counted_string.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {

// The database frequency code of a service's frequency word, by its first
// letter regardless of case: A or Y annual (20), Q quarterly (40), M monthly
// (50), W weekly (60), D daily of five days a week (70). False, with code
// 0, for an empty word or any other first letter.
bool frequency_class_from_word(const counted_string& word, int32_t& code);

// The calendar unit of a database frequency code: 1 years (20), 3 quarters
// (40), 4 months (50), 9 weeks (60), 10 business days (70); 0 for any
// other code.
[[nodiscard]] int32_t frequency_class_unit(int32_t code);

// Sets the calendar up for the code: its unit, one unit per observation,
// the default anchor, no start offset and no folding. Always 1.
int32_t frequency_class_calendar(FrequencyCalendar& calendar, int32_t code);

// The date moved by `count` units of the kind; the date given is not
// changed. A move that leaves the calendar's range gives the no-date pair.
[[nodiscard]] DatePair shifted_date(DatePair date, int32_t unit, int32_t count);

}  // namespace tamrix
