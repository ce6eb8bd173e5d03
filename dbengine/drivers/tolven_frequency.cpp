/*
 * Converts bank frequencies and period numbers to engine frequency codes and dates, and back.
 * tolven_calendar_of builds the calendar that tolven_period_date and tolven_date_period use in
 * opposite directions, while tolven_bank_frequency leads from an engine frequency to a kind and
 * parameter. Weeks and days pass through a signed day number whose zero is kBankDayZero; periods
 * of the year are plain arithmetic from 1900. No state is kept between calls.
 */
#include "dbengine/drivers/tolven_frequency.h"

#include <bit>

#include "runtime/dates/date_pair.h"

namespace tamrix {
namespace {

// Tuesday 1 January 1901, the bank's day 0.
constexpr int32_t kBankDayZero = kDay19000101 + 365;
constexpr int32_t kAllDays = 127;
constexpr int32_t kWorkingWeek = 62;

// Weekday bits by weekday, 1 Monday to 7 Sunday.
constexpr int32_t kDayBit[8] = {0, 32, 16, 8, 4, 2, 1, 64};
// The bit of each day of a Tuesday-based week (bank day 0 is a Tuesday).
constexpr int32_t kWeekBits[7] = {16, 8, 4, 2, 1, 64, 32};

// Rounds towards minus infinity where C++ division rounds towards zero, so periods before 1900 and
// days before day 0 land in the right year or week: floorDiv(-1, 4) is -1 and floorMod(-1, 4) is
// 3. b must not be zero.
int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

// Days are numbered in weeks that end on the day of the mask: day d lies in
// week (d + k) div 7.
int32_t weekOffset(int32_t mask) {
  // For Saturday (mask 1) k is 9: Saturday is day 4 and (4 + 9) div 7 is 1, while Sunday, day 5,
  // already gives 2. A mask that is not exactly one weekday yields -1, which the callers turn into
  // false.
  switch (mask) {
    case 1: return 9;
    case 2: return 10;
    case 4: return 11;
    case 8: return 12;
    case 16: return 6;
    case 32: return 7;
    case 64: return 8;
    default: return -1;
  }
}

int32_t weekdayOfDayNumber(int32_t day) { return day % 7 + 1; }

// Daily periods: the S-days of each Tuesday-based week in order, shifted by
// one when Tuesday is not among them (period 0 then stands before them).
int32_t dailyShift(int32_t mask) { return (mask & 16) != 0 ? 0 : 1; }

bool bankDayOfDailyPeriod(int32_t mask, int64_t period, int64_t& day) {
  const int32_t count = std::popcount(static_cast<uint32_t>(mask));
  if (count == 0) return false;
  const int64_t q = period - dailyShift(mask);
  if (q < 0) {
    // The last day of the set before day 0.
    for (day = -1; day >= -7; --day) {
      if ((mask & kWeekBits[floorMod(day, 7)]) != 0) return true;
    }
    return false;
  }
  // With mask 62 (Monday to Friday, five days, shift 0) period 4 is week 0, wanted 4: Tuesday to
  // Friday use up four, Saturday and Sunday are skipped, and Monday at place 6 gives day 6.
  const int64_t week = floorDiv(q, count);
  int64_t wanted = floorMod(q, count);
  for (int32_t place = 0; place < 7; ++place) {
    // The mask test comes first so that wanted drops only on days in the set.
    if ((mask & kWeekBits[place]) != 0 && wanted-- == 0) {
      day = week * 7 + place;
      return true;
    }
  }
  return false;
}

bool dailyPeriodOfBankDay(int32_t mask, int64_t day, int64_t& period) {
  if ((mask & kWeekBits[floorMod(day, 7)]) == 0) return false;
  // Before day 0 only one day has a number: the day of period 0, and only in a set without
  // Tuesday. For Saturday and Sunday (mask 65) that is day -2, a Sunday.
  if (day < 0) {
    int64_t anchor = 0;
    if (dailyShift(mask) == 0 || !bankDayOfDailyPeriod(mask, 0, anchor) || anchor != day) return false;
    period = 0;
    return true;
  }
  const int32_t count = std::popcount(static_cast<uint32_t>(mask));
  const int64_t week = floorDiv(day, 7);
  const int64_t place = floorMod(day, 7);
  int32_t before = 0;
  for (int64_t i = 0; i < place; ++i) {
    if ((mask & kWeekBits[i]) != 0) ++before;
  }
  // Inverse of bankDayOfDailyPeriod. With mask 65, day 12 is a Sunday in week 1 with Saturday
  // before it: 1 * 2 + 1 + 1 = 4.
  period = week * count + before + dailyShift(mask);
  return true;
}

bool dateOfBankDay(int64_t bankDay, int32_t frequency, db_date& date) {
  const int64_t day = bankDay + kBankDayZero;
  // The range is checked in 64 bits, before the cast below could cut the value.
  if (day < 0 || day > kLastValidDay) return false;
  const int32_t code = day_count_to_date_code(static_cast<int32_t>(day));
  if (code == 0) return false;
  date = db_date{code, frequency};
  return true;
}

}  // namespace

tolven_calendar tolven_calendar_of(int32_t kind, int32_t parameter) {
  // The frequency starts as kNumbered, so each early return without a match hands back an undated
  // calendar that still carries its kind and parameter.
  tolven_calendar c;
  c.kind = kind;
  c.parameter = parameter;
  if (kind == bankkind::kPeriodic) {
    switch (parameter) {
      case 1: c.frequency = dbfreq::kAnnual; break;
      case 2: c.frequency = dbfreq::kSemiAnnual; break;
      case 4: c.frequency = dbfreq::kQuarterly; break;
      case 12: c.frequency = dbfreq::kMonthly; break;
      case 36: c.frequency = 57; break;
      default: break;
    }
    return c;
  }
  if (parameter < 1 || parameter > kAllDays) return c;
  if (kind == bankkind::kWeekly) {
    if (std::popcount(static_cast<uint32_t>(parameter)) == 1) c.frequency = dbfreq::kWeekly;
    return c;
  }
  if (kind != bankkind::kDaily) return c;
  // Must precede the search for a run, which would otherwise report Monday to Friday as daily with
  // a window of 1 to 5.
  if (parameter == kWorkingWeek) {
    c.frequency = dbfreq::kBusinessDaily;
    return c;
  }
  // All seven days have no day whose predecessor is absent, so the search below would count no
  // start and leave them undated.
  if (parameter == kAllDays) {
    c.frequency = dbfreq::kDaily;
    return c;
  }
  // One run of consecutive weekdays, Sunday followed by Monday: exactly one
  // day of the set whose day before is not in it.
  int32_t first = 0;
  int32_t starts = 0;
  for (int32_t wd = 1; wd <= 7; ++wd) {
    const int32_t before = wd == 1 ? 7 : wd - 1;
    if ((parameter & kDayBit[wd]) != 0 && (parameter & kDayBit[before]) == 0) {
      first = wd;
      ++starts;
    }
  }
  // Monday and Wednesday alone (mask 40) have two starts and stay undated.
  if (starts != 1) return c;
  int32_t last = first;
  for (int32_t step = 1; step < 7; ++step) {
    // Steps past Sunday to Monday. Mask 99 (Friday to Monday) has first 5, then visits 6, 7 and 1
    // and stops at Tuesday, so last is 1.
    const int32_t wd = (first - 1 + step) % 7 + 1;
    if ((parameter & kDayBit[wd]) == 0) break;
    last = wd;
  }
  c.frequency = dbfreq::kDaily;
  c.window.first_weekday = first;
  c.window.last_weekday = last;
  return c;
}

bool tolven_bank_frequency(int32_t frequency, const intraday_window& window, const db_date& start,
                           int32_t& kind, int32_t& parameter) {
  // On false, kind and parameter are left as they were.
  switch (frequency) {
    case dbfreq::kAnnual:
      kind = bankkind::kPeriodic;
      parameter = 1;
      return true;
    case dbfreq::kSemiAnnual:
      kind = bankkind::kPeriodic;
      parameter = 2;
      return true;
    case dbfreq::kQuarterly:
      kind = bankkind::kPeriodic;
      parameter = 4;
      return true;
    case dbfreq::kMonthly:
      kind = bankkind::kPeriodic;
      parameter = 12;
      return true;
    case 57:
      kind = bankkind::kPeriodic;
      parameter = 36;
      return true;
    case dbfreq::kBusinessDaily:
      kind = bankkind::kDaily;
      parameter = kWorkingWeek;
      return true;
    case dbfreq::kWeekly: {
      const int32_t day = date_code_to_day_count(start.code);
      if (day < 0) return false;
      const int32_t startDay = weekdayOfDayNumber(day);
      kind = bankkind::kWeekly;
      // The week ends the day before it starts: a Wednesday start (3) gives Tuesday, 16, and a
      // Monday start wraps to Sunday, 64. This agrees with tolven_period_date, which returns the
      // first day of a week.
      parameter = kDayBit[startDay == 1 ? 7 : startDay - 1];
      return true;
    }
    case dbfreq::kDaily: {
      int32_t first = window.first_weekday;
      int32_t last = window.last_weekday;
      // A window with an end outside 1 to 7 is taken as the whole week; the loop below also needs
      // both ends in range to reach its break.
      if (first < 1 || first > 7 || last < 1 || last > 7) {
        first = 1;
        last = 7;
      }
      parameter = 0;
      // Wraps after Sunday, so 5 to 1 gives 2 + 1 + 64 + 32 = 99. A window of 1 to 5 gives 62,
      // which tolven_calendar_of reads back as the five-day week.
      for (int32_t wd = first;; wd = wd % 7 + 1) {
        parameter |= kDayBit[wd];
        if (wd == last) break;
      }
      kind = bankkind::kDaily;
      return true;
    }
    default: return false;
  }
}

bool tolven_period_date(const tolven_calendar& calendar, int32_t period, db_date& date) {
  switch (calendar.kind) {
    case bankkind::kPeriodic: {
      const int32_t n = calendar.parameter;
      if (n <= 0 || calendar.frequency == dbfreq::kNumbered) return false;
      // Quarterly period 5 is 1901, second quarter; period -1 is 1899, fourth quarter.
      const int64_t year = 1900 + floorDiv(period, n);
      if (year < 1 || year > 9999) return false;
      date = db_date_from_year_period(calendar.frequency, static_cast<int32_t>(year),
                                      static_cast<int32_t>(floorMod(period, n)) + 1, 1);
      return date.frequency != 0;
    }
    case bankkind::kWeekly: {
      const int32_t k = weekOffset(calendar.parameter);
      if (k < 0) return false;
      // Solves (d + k) div 7 = period for the smallest d, the week's first day: period 1 of weeks
      // ending on Saturday is 7 - 9 = -2, a Sunday.
      return dateOfBankDay(int64_t{period} * 7 - k, dbfreq::kWeekly, date);
    }
    case bankkind::kDaily: {
      int64_t day = 0;
      if (!bankDayOfDailyPeriod(calendar.parameter, period, day)) return false;
      return dateOfBankDay(day, calendar.frequency, date);
    }
    default: return false;
  }
}

bool tolven_date_period(const tolven_calendar& calendar, const db_date& date, int32_t& period) {
  int64_t p = 0;
  switch (calendar.kind) {
    case bankkind::kPeriodic: {
      int32_t year = 0;
      int32_t i = 0;
      int32_t sub = 0;
      db_date_year_period(date, year, i, sub);
      // The second quarter of 1901 gives 4 * 1 + 2 - 1 = 5. This holds only when i counts the same
      // periods per year as calendar.parameter.
      p = int64_t{calendar.parameter} * (year - 1900) + i - 1;
      break;
    }
    case bankkind::kWeekly: {
      const int32_t k = weekOffset(calendar.parameter);
      const int32_t day = date_code_to_day_count(date.code);
      if (k < 0 || day < 0) return false;
      // Any day of the week gives that week's number, not just its first day.
      p = floorDiv(int64_t{day} - kBankDayZero + k, 7);
      break;
    }
    case bankkind::kDaily: {
      const int32_t day = date_code_to_day_count(date.code);
      if (day < 0 || !dailyPeriodOfBankDay(calendar.parameter, int64_t{day} - kBankDayZero, p)) return false;
      break;
    }
    default: return false;
  }
  // p is computed in 64 bits and must fit before it is narrowed; period is written only on
  // success.
  if (p < INT32_MIN || p > INT32_MAX) return false;
  period = static_cast<int32_t>(p);
  return true;
}

}  // namespace tamrix
