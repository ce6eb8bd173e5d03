/*
 * Answers frequency, date and position queries from the calendar the page holds at the time of
 * each call, keeping no copy. A page without a calendar has no frequency and gives NA dates.
 */
#include "workfile/pages/page_periods_of_page.h"

#include "runtime/dates/frequency_calendar.h"
#include "workfile/active_page.h"

namespace tamrix {

WorkfilePagePeriods::WorkfilePagePeriods(const workfile& page, std::span<const double> identifierDates)
    : page_(page), identifierDates_(identifierDates) {}

int32_t WorkfilePagePeriods::frequencyCode() const {
  const FrequencyCalendar* calendar = page_.pageCalendar();
  return calendar != nullptr ? calendar->frequencyCode() : kNoFrequency;
}

DatePair WorkfilePagePeriods::periodDate(int32_t i, bool end) const {
  const FrequencyCalendar* calendar = page_.pageCalendar();
  return calendar != nullptr ? calendar->indexToDate(i, end) : kNADate;
}

PagePeriods::CalendarPositions WorkfilePagePeriods::calendarPositions() const {
  // Identifier dates win over the calendar; without them, offset 0 makes observation i position i.
  if (!identifierDates_.empty()) return {};
  return {page_.pageCalendar(), 0};
}

}  // namespace tamrix
