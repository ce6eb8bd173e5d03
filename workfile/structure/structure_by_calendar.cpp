/*
 * Gives a page the dates of a calendar after checking that the calendar has a frequency and that
 * its range matches the page's observation count. The checks all come before the first change to
 * the page.
 */
#include "workfile/structure/structure_by_calendar.h"

#include "objects/sample_range.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

bool structureByCalendar(workfile& page, const FrequencyCalendar& calendar) {
  const int32_t unit = calendar.baseUnit();
  if (unit == dateunit::kNone || unit == dateunit::kUndated || calendar.frequencyCode() == kNoFrequency) {
    threadErrorSet(errorcode::kIllegalDate);
    return false;
  }
  const int32_t n = page.obsCount();
  const DatePair first = calendar.indexToDate(0, false);
  const DatePair last = calendar.indexToDate(n > 0 ? n - 1 : 0, false);
  if (first.isNA() || last.isNA()) {
    threadErrorSet(errorcode::kIllegalDate);
    return false;
  }
  vsample range(calendar, first, last);
  if (range.obsCount() != n) {
    threadErrorSet(errorcode::kIllegalDate);
    return false;
  }
  // removeIdentifiers resets the page to an undated range, so it has to run before setRange; the
  // other way round the new dates would be lost.
  if (page.structure().isIndexed()) page.structure().removeIdentifiers(false, true);
  page.setRange(range);
  page.structure().setUndated(false);
  page.touch();
  return true;
}

}  // namespace tamrix
