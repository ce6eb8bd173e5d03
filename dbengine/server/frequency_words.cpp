#include "dbengine/server/frequency_words.h"

#include "dbengine/query/db_date.h"
#include "runtime/dates/date_arithmetic.h"

namespace tamrix {

bool frequency_class_from_word(const counted_string& word, int32_t& code) {
  code = 0;
  const std::string_view w = word.view();
  if (w.empty()) return false;
  switch (w.front()) {
    case 'A':
    case 'a':
    case 'Y':
    case 'y': code = dbfreq::kAnnual; break;
    case 'Q':
    case 'q': code = dbfreq::kQuarterly; break;
    case 'M':
    case 'm': code = dbfreq::kMonthly; break;
    case 'W':
    case 'w': code = dbfreq::kWeekly; break;
    case 'D':
    case 'd': code = dbfreq::kBusinessDaily; break;
    default: return false;
  }
  return true;
}

int32_t frequency_class_unit(int32_t code) {
  switch (code) {
    case dbfreq::kAnnual: return 1;
    case dbfreq::kQuarterly: return 3;
    case dbfreq::kMonthly: return 4;
    case dbfreq::kWeekly: return 9;
    case dbfreq::kBusinessDaily: return 10;
    default: return 0;
  }
}

int32_t frequency_class_calendar(FrequencyCalendar& calendar, int32_t code) {
  const int32_t unit = frequency_class_unit(code);
  // The unit's own default anchor: what a fresh calendar of the unit holds.
  const DatePair anchor = FrequencyCalendar(unit).anchor();
  calendar.clear();
  calendar.setPlain(unit, 1, anchor, 0, false);
  return 1;
}

DatePair shifted_date(DatePair date, int32_t unit, int32_t count) {
  DatePair moved = date;
  if (!addUnitsToDate(moved, unit, count) && moved.isNA()) return kNADate;
  return moved;
}

}  // namespace tamrix
