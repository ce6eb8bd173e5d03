/*
 * Answers period dates through calendar positions: a plain offset for a calendar page, and for
 * listed dates a lookup that turns to the calendar where no next date bounds the period.
 */
#include "tabulation/page_periods.h"

#include "runtime/dates/date_arithmetic.h"

namespace tamrix {

int32_t CalendarPagePeriods::frequencyCode() const { return calendar_.frequencyCode(); }

DatePair CalendarPagePeriods::periodDate(int32_t i, bool end) const {
  return calendar_.indexToDate(first_ + i, end);
}

int32_t ListedDatePeriods::frequencyCode() const { return calendar_.frequencyCode(); }

DatePair ListedDatePeriods::periodDate(int32_t i, bool end) const {
  const auto n = static_cast<int32_t>(dates_.size());
  // An empty list has no edge date to count from, so i itself is the calendar position.
  if (n == 0) return calendar_.indexToDate(i, end);
  if (i < 0 || i >= n) {
    // Outside the list: the calendar's periods counted from the nearest end.
    const bool before = i < 0;
    const DatePair edge = before ? dates_.front() : dates_.back();
    const int32_t edgePosition = calendar_.dateToIndex(edge, false);
    // With five dates, i = 6 is two periods after the last date's and i = -1 one before the
    // first's.
    return calendar_.indexToDate(edgePosition + (before ? i : i - (n - 1)), end);
  }
  if (!end) return dates_[i];
  if (i + 1 < n) {
    DatePair next = dates_[i + 1];
    (void)addUnitsToDate(next, dateunit::kTimeOfDayMs, -1);
    return next;
  }
  return calendar_.indexToDate(calendar_.dateToIndex(dates_[i], false), true);
}

}  // namespace tamrix
