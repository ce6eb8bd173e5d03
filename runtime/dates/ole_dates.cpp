/*
 * Both directions go through a day and millisecond pair, so day and time of day stay separate
 * integers between the two floating-point forms.
 */
#include "runtime/dates/ole_dates.h"

#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/missing_value.h"

namespace tamrix {

double oleDateToDateNumber(double oleDate) {
  if (isNA(oleDate)) return NA;
  int32_t day = -1;
  int32_t ms = -1;
  // Returning here on failure keeps the -1 placeholders out of the pair.
  if (!dateFromComponents(day, ms, datecode::kDaysSince18991230, oleDate, 0, 0)) return NA;
  return datePairToNumber(DatePair{day, ms});
}

double dateNumberToOleDate(double dateNumber) {
  const DatePair date = dateToDayAndMillis(dateNumber);
  // NA has no test of its own here; it leaves through this one.
  if (!date.hasDay()) return NA;
  return dateToNumericValue(date.day, date.ms, datecode::kDaysSince18991230);
}

}  // namespace tamrix
