#include <cstdint>

#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_state.h"

// Dates as temporary texts of the thread, over the one date writer of
// date_text.cpp, kept apart because the thread's scratch texts belong to the
// program and not to the common module that the libraries link.

namespace tamrix {

vstring& formatDateTime(DatePair date, const char* picture, const FrequencyCalendar* calendar,
                        bool useFrequencyLetter) {
  if (picture == nullptr) {
    // Years always in four digits: a shorter year would read back as one of
    // the two-digit window (1/1/1 as 2001).
    const bool dayFirst = globalSettings().dayFirstDates != 0;
    if (date.ms <= 0) {
      picture = dayFirst ? "dd/mm/YYYY" : "mm/dd/YYYY";
    } else if (date.ms % 60000 != 0) {
      picture = dayFirst ? "dd/mm/YYYY hh:MI:SS" : "mm/dd/YYYY hh:MI:SS";
    } else {
      picture = dayFirst ? "dd/mm/YYYY hh:MI" : "mm/dd/YYYY hh:MI";
    }
  }
  char* scratch = threadScratchText();
  const int32_t capacity = threadBlock().scratchTextCapacity;
  int32_t length = 0;
  vstring& out = nextTempString();
  if (scratch == nullptr ||
      !formatDateByPicture(date, picture, scratch, capacity, &length, calendar, useFrequencyLetter)) {
    return out.clear();
  }
  return out.assignBytes(scratch, length);
}

vstring& formatDateInCalendar(DatePair date, const FrequencyCalendar& calendar) {
  return formatDateTime(date, calendar.displayPictureAt(0), &calendar,
                        globalSettings().frequencyLetterDates != 0);
}

}  // namespace tamrix
