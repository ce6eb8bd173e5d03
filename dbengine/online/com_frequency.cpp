#include "dbengine/online/com_frequency.h"

#include "runtime/dates/civil_calendar.h"

namespace tamrix::online {

void frequency_from_ecowin_code(int32_t code, int32_t weekday_mask, int32_t& unit, int32_t& units_per_observation) {
  struct Row {
    int32_t unit;
    int32_t units;
  };
  static constexpr Row kRows[] = {
      {17, 1}, {1, 1},  {2, 1},  {4, 4},  {3, 1},  {4, 1},  {9, 1},  {10, 1}, {12, 6},  {12, 4},
      {12, 3}, {12, 2}, {12, 1}, {13, 30}, {13, 20}, {13, 15}, {13, 10}, {13, 5}, {13, 2}, {13, 1},
  };
  units_per_observation = 1;
  if (code < 0 || code > 19) {
    unit = 0;
    return;
  }
  unit = kRows[code].unit;
  units_per_observation = kRows[code].units;
  if (code == 7 && (weekday_mask & 3) != 0) unit = 11;
}

bool freq_from_calendar_unit(int32_t unit, int32_t& freq) {
  switch (unit) {
    case 1: freq = dbfreq::kAnnual; return true;
    case 2: freq = dbfreq::kSemiAnnual; return true;
    case 3: freq = dbfreq::kQuarterly; return true;
    case 4: freq = dbfreq::kMonthly; return true;
    case 9: freq = dbfreq::kWeekly; return true;
    case 10: freq = dbfreq::kBusinessDaily; return true;
    case 11: freq = dbfreq::kDaily; return true;
    case 17: freq = dbfreq::kNumbered; return true;
    default: freq = dbfreq::kNumbered; return false;
  }
}

db_date db_date_from_calendar_date(const FrequencyCalendar& calendar, DatePair date) {
  int32_t freq = 0;
  const bool ok = freq_from_calendar_unit(calendar.baseUnit(), freq);
  if (ok && calendar.unitsPerObservation() == 1) {
    if (calendar.baseUnit() == 17) {
      const int32_t number = date.day == -1 && date.ms >= 0 ? date.ms : 0;
      return db_date_from_year_period(dbfreq::kNumbered, number, 0, 0);
    }
    if (!date.hasDay()) return db_date{};
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    yearMonthDayOfDay(date.day, year, month, day);
    return db_date_period_start(freq, year, month, day);
  }
  return db_date_from_year_period(dbfreq::kNumbered, calendar.dateToIndex(date, false), 0, 0);
}

}  // namespace tamrix::online
