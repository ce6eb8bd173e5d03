/*
 * Moves (day, ms) pairs by counts of a unit and measures one pair against another. Month-based
 * units go through year and month numbers; the others use day and millisecond counts held in 64
 * bits and range-checked before they are narrowed. unitsBetweenDates splits a difference into a
 * quotient and remainders, from which the rounding helpers make the final count, while half
 * months, ten-day periods and sixths are found by trial additions with addUnitsToDate. The
 * year-and-period functions add from 1 January or an anchor and refuse a result in another year.
 * No state is kept between calls.
 */
#include "runtime/dates/date_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "runtime/dates/civil_calendar.h"
#include "runtime/missing_value.h"

namespace tamrix {

namespace {

// C++ division truncates toward zero, so a non-zero remainder with operands of unlike sign needs
// one less: -1 / 2 gives 0 and becomes -1.
int64_t floorDiv64(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool isValidDay(int64_t day) { return day >= 0 && day <= kLastValidDay; }

// Saturates instead of wrapping, so a difference too large for the result keeps its sign.
int32_t clampToInt32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Brings a day difference and a millisecond difference to the same sign.
void alignSigns(int64_t& f, int64_t& e) {
  // One step is enough because e is a difference of two times of day and so shorter than a day.
  // For f = -1 and e = 3600000 the pair becomes f = 0 and e = -82800000, the same distance.
  if (f < 0 && e > 0) {
    f += 1;
    e -= kMsPerDay;
  } else if (e < 0 && f > 0) {
    f -= 1;
    e += kMsPerDay;
  }
}

// q adjusted by the rounding kind, given what is left over (r whole units, e milliseconds).
int64_t roundByKind(int64_t q, int64_t r, int64_t e, int32_t rounding) {
  // q must already be truncated toward zero and r and e must not have opposite signs, which
  // alignSigns sees to. Without it a positive r beside a negative e would be rounded the wrong
  // way.
  switch (rounding) {
    case kRoundAwayFromZero:
      if (r >= 1 || e >= 1) return q + 1;
      if (r < 0 || e < 0) return q - 1;
      return q;
    case kRoundDown: return (r < 0 || e < 0) ? q - 1 : q;
    case kRoundUp: return (r > 0 || e > 0) ? q + 1 : q;
    default: return q;
  }
}

// q adjusted by the rounding kind, given three remainders.
int64_t roundByRemainders(int64_t q, int64_t a, int64_t b, int64_t c, int32_t rounding) {
  const bool anyPositive = a > 0 || b > 0 || c > 0;
  const bool anyNegative = a < 0 || b < 0 || c < 0;
  switch (rounding) {
    case kRoundAwayFromZero:
      if (anyPositive) return q + 1;
      if (anyNegative) return q - 1;
      return q;
    case kRoundDown: return anyNegative ? q - 1 : q;
    case kRoundUp: return anyPositive ? q + 1 : q;
    default: return q;
  }
}

// January borrows from December of the year before.
int32_t lengthOfMonthBefore(int32_t year, int32_t month) {
  return month == 1 ? daysInMonth(year - 1, 12) : daysInMonth(year, month - 1);
}

// Intraday step: moves (day, ms) by |n| units forwards or backwards.
bool addIntraday(int64_t& day, int64_t& ms, int64_t days, int64_t remainderMs, bool forward) {
  // days is not negative and remainderMs is below one day, so a single carry or borrow brings ms
  // back into 0 .. kMsPerDay - 1. On false, day and ms have been changed all the same, and the
  // callers discard them.
  if (forward) {
    day += days;
    ms += remainderMs;
    if (ms >= kMsPerDay) {
      ms -= kMsPerDay;
      ++day;
    }
  } else {
    day -= days;
    ms -= remainderMs;
    if (ms < 0) {
      ms += kMsPerDay;
      --day;
    }
  }
  return isValidDay(day);
}

bool notAfter(DatePair x, DatePair y) { return x.day < y.day || (x.day == y.day && x.ms <= y.ms); }

// Whole half months, ten-day periods or sixths of a month between two dates,
// counted by the same steps that adding them takes, so that a date and the
// periods added to it always measure back to the same count.
int64_t partsOfMonthBetween(DatePair a, DatePair b, int32_t unit, int32_t rounding) {
  int32_t months = 0, days = 0, ms = 0;
  monthsDaysMillisBetween(a, b, months, days, ms);
  // A period is taken as 30 / parts days, 15, 10 or 5, which makes n a first estimate that the
  // loops below correct by trial.
  const int32_t parts = unit == dateunit::kHalfMonth ? 2 : (unit == dateunit::kTenDays ? 3 : 6);
  int64_t n = static_cast<int64_t>(parts) * months + days / (30 / parts);
  auto shifted = [&](int64_t k, DatePair& out) {
    out = b;
    // The count must fit addUnitsToDate's int32_t before it is narrowed.
    if (k < std::numeric_limits<int32_t>::min() || k > std::numeric_limits<int32_t>::max()) return false;
    (void)addUnitsToDate(out, unit, static_cast<int32_t>(k));
    // A month-end clip makes addUnitsToDate report false with a usable date, so failure is told by
    // NA and not by its return value.
    return !out.isNA();
  };
  // The largest n with b + n units not after a.
  DatePair d;
  // First down until b + n is not after a, then up while the next period still fits. The guards
  // bound both loops if the trial dates turn out to be NA.
  for (int guard = 0; guard < 8 && !(shifted(n, d) && notAfter(d, a)); ++guard) --n;
  for (int guard = 0; guard < 8; ++guard) {
    DatePair next;
    if (!shifted(n + 1, next) || !notAfter(next, a)) break;
    ++n;
  }
  // n is now the floor of the distance. From 1 January to 20 January in half months it is 1, as
  // one period reaches 16 January and two reach 1 February; rounding up then gives 2.
  const bool exact = shifted(n, d) && d == a;
  if (exact) return n;
  // The floor already lies toward zero when a is the later date, but away from zero when a is the
  // earlier one, hence the mirrored choices below.
  const bool forward = notAfter(b, a);
  switch (rounding) {
    case kRoundAwayFromZero: return forward ? n + 1 : n;
    case kRoundDown: return n;
    case kRoundUp: return n + 1;
    default: return forward ? n : n + 1;
  }
}

// Whole units of a month-based unit between two dates.
int64_t monthBasedUnitsBetween(DatePair a, DatePair b, int32_t unit, int32_t rounding) {
  int32_t months = 0, days = 0, ms = 0;
  monthsDaysMillisBetween(a, b, months, days, ms);
  int64_t result = 0;
  int64_t restMonths = 0;
  switch (unit) {
    case dateunit::kYear:
    case dateunit::kHalfYear:
    case dateunit::kQuarter: {
      const int32_t per = unit == dateunit::kYear ? 12 : (unit == dateunit::kHalfYear ? 6 : 3);
      result = months / per;
      // The months left over keep the sign of the difference and count as a remainder beside days
      // and ms: 14 months and 3 days are 4 quarters with 2 months over, so 5 when rounded up.
      restMonths = months % per;
      break;
    }
    case dateunit::kMonth: result = months; break;
    // Half months, ten-day periods and sixths have no fixed length in months or days, so they are
    // counted by trial.
    default: return partsOfMonthBetween(a, b, unit, rounding);
  }
  return roundByRemainders(result, restMonths, days, ms, rounding);
}

}  // namespace

int64_t unitMillis(int32_t unit) {
  switch (unit) {
    case dateunit::kFortnight: return 1209600000;
    case dateunit::kWeek: return 604800000;
    case dateunit::kDay: return kMsPerDay;
    case dateunit::kHour: return 3600000;
    case dateunit::kMinute: return 60000;
    case dateunit::kSecond: return 1000;
    case dateunit::kMillisecond:
    case dateunit::kTimeOfDayMs: return 1;
    default: return -1;
  }
}

// For hours and shorter units this times unitMillis is one full day, which lets callers split a
// count into whole days and a rest below a day.
int32_t unitsPerDay(int32_t unit) {
  switch (unit) {
    case dateunit::kDay: return 1;
    case dateunit::kHour: return 24;
    case dateunit::kMinute: return 1440;
    case dateunit::kSecond: return 86400;
    case dateunit::kMillisecond:
    case dateunit::kTimeOfDayMs: return kMsPerDay;
    default: return -1;
  }
}

// For negative a the remainder still counts forward: -1 by kMsPerDay gives quotient -1 and
// remainder kMsPerDay - 1, the last millisecond of the previous day.
void floorDivMod(int64_t a, int64_t b, int64_t& quotient, int64_t& remainder) {
  quotient = floorDiv64(a, b);
  remainder = a - quotient * b;
}

bool addUnitsToDate(DatePair& date, int32_t unit, int32_t n) {
  if (unit == dateunit::kNone) {
    date = kNADate;
    return false;
  }
  // A pair without a day but with a time is a bare time of day, marked by day -1. It accepts just
  // the two time units, and a refused unit leaves it unchanged.
  if (!date.hasDay()) {
    if (date.isNA() || date.day != -1) return false;
    if (unit != dateunit::kUndated && unit != dateunit::kTimeOfDayMs) return false;
    const int64_t ms = static_cast<int64_t>(date.ms) + n;
    // A bare time has no day to carry into, so it does not wrap at midnight but becomes NA.
    if (ms < 0 || ms >= kMsPerDay) {
      date = kNADate;
    } else {
      date.ms = static_cast<int32_t>(ms);
    }
    return true;
  }
  if (unit == dateunit::kUndated) return false;
  // Zero business days still has work to do, since a weekend date moves to Monday.
  if (n == 0 && unit != dateunit::kBusinessDay) return true;

  int64_t day = date.day;
  // A missing time is negative and counts as midnight.
  int64_t ms = std::max(date.ms, 0);
  bool exact = true;
  if (isMonthBasedUnit(unit)) {
    int64_t months = 0;
    int64_t extraDays = 0;
    switch (unit) {
      case dateunit::kYear: months = 12LL * n; break;
      case dateunit::kHalfYear: months = 6LL * n; break;
      case dateunit::kQuarter: months = 3LL * n; break;
      case dateunit::kMonth: months = n; break;
      case dateunit::kHalfMonth:
        // Rounding down keeps the extra days from going negative: -1 half month is one month back
        // and 15 days forward.
        months = floorDiv64(n, 2);
        extraDays = 15 * (n - 2 * months);
        break;
      case dateunit::kTenDays:
        months = floorDiv64(n, 3);
        extraDays = 10 * (n - 3 * months);
        break;
      default:
        months = floorDiv64(n, 6);
        extraDays = 5 * (n - 6 * months);
        break;
    }
    int32_t y = 0, m = 0, d = 0;
    yearMonthDayOfDay(date.day, y, m, d);
    // Months are counted from year 0 with January as 0, so year and month fall out of one
    // division. November 2023 plus 3 months is 24276 + 10 + 3 = 24289, which is year 2024 with
    // remainder 1, February.
    const int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
    const int64_t newYear = floorDiv64(total, 12);
    const int32_t newMonth = static_cast<int32_t>(total - newYear * 12) + 1;
    if (newYear < 1 || newYear > 9999) {
      date = kNADate;
      return false;
    }
    int32_t newDay = 0;
    // The extra days go on after the month step has been clipped to the month's end, and exact
    // remembers the clip for the return value.
    exact = dayFromYearMonthDay(static_cast<int32_t>(newYear), newMonth, d, false, newDay);
    day = static_cast<int64_t>(newDay) + extraDays;
  } else {
    switch (unit) {
      case dateunit::kFortnight: day += 14LL * n; break;
      case dateunit::kWeek: day += 7LL * n; break;
      case dateunit::kDay: day += n; break;
      case dateunit::kBusinessDay: {
        // Weekdays run from 1 for Monday to 7 for Sunday, so Saturday gains 2 days and Sunday 1.
        const int32_t startWeekday = weekdayOfDay(date.day);
        if (startWeekday >= 6) day += 8 - startWeekday;  // a weekend counts from Monday
        // Full weeks of five add two weekend days apiece, and c adds or takes one more weekend if
        // the rest r crosses it. Friday plus 3 has w + r = 8, so c = 1 and the date moves 3 + 2 =
        // 5 days to Wednesday; Monday minus 1 has w + r = 0 and moves back 3 days to Friday.
        const int64_t q = n / 5;
        const int64_t r = n % 5;
        const int64_t w = weekdayOfDay(static_cast<int32_t>(std::min<int64_t>(day, kLastValidDay + 7)));
        const int64_t c = (w + r >= 6) ? 1 : ((w + r < 1) ? -1 : 0);
        day += n + 2 * (q + c);
        break;
      }
      case dateunit::kHour:
      case dateunit::kMinute:
      case dateunit::kSecond:
      case dateunit::kMillisecond: {
        // Widened before the sign change, because the negated lowest int32_t does not fit in 32
        // bits. Thirty hours split into 1 day and 6 * 3600000 ms.
        const int64_t magnitude = n < 0 ? -static_cast<int64_t>(n) : n;
        const int64_t perDay = unitsPerDay(unit);
        if (!addIntraday(day, ms, magnitude / perDay, (magnitude % perDay) * unitMillis(unit), n > 0)) {
          date = kNADate;
          return false;
        }
        break;
      }
      case dateunit::kTimeOfDayMs: {
        int64_t q = 0, r = 0;
        // ms + n may fall below 0 or run past several days; the floored quotient carries whole
        // days either way and leaves a valid time of day.
        floorDivMod(ms + n, kMsPerDay, q, r);
        day += q;
        ms = r;
        break;
      }
      default: return false;
    }
  }
  // Checked here for the branches above together, while day is still 64 bits wide and cannot have
  // wrapped.
  if (!isValidDay(day)) {
    date = kNADate;
    return false;
  }
  date.day = static_cast<int32_t>(day);
  date.ms = static_cast<int32_t>(ms);
  return exact;
}

bool addAmountToDate(DatePair& date, int32_t unit, double x) {
  if (unit == dateunit::kNone) {
    date = kNADate;
    return false;
  }
  // Zero leaves the date as it is for business days too, unlike addUnitsToDate, which would move a
  // weekend date.
  if (x == 0) return true;
  if (isIntradayUnit(unit) && date.hasDay()) {
    if (isNA(x)) {
      date = kNADate;
      return false;
    }
    // Intraday amounts are worked out in double, so that fractions and counts beyond int32_t are
    // possible: 1.5 hours is 0 days and 5400000 ms.
    const double perDay = unitsPerDay(unit);
    const double magnitude = std::fabs(x);
    const double days = std::floor(magnitude / perDay);
    // Tested before the conversion to an integer; an infinite amount is caught here as well.
    if (days > kValidDayCount) {
      date = kNADate;
      return false;
    }
    // The part below a millisecond is cut from the magnitude, so it is dropped toward zero in both
    // directions.
    const int64_t remainderMs =
        static_cast<int64_t>((magnitude - days * perDay) * static_cast<double>(unitMillis(unit)));
    int64_t day = date.day;
    int64_t ms = std::max(date.ms, 0);
    if (!addIntraday(day, ms, static_cast<int64_t>(days), remainderMs, x > 0)) {
      date = kNADate;
      return false;
    }
    date.day = static_cast<int32_t>(day);
    date.ms = static_cast<int32_t>(ms);
    return true;
  }
  // The upper limit is exclusive and not the largest int32_t, since 2147483647.5 still rounds down
  // to a value that fits. The finite test also stops NaN.
  if (!std::isfinite(x) || x < std::numeric_limits<int32_t>::min() || x >= 2147483648.0) {
    date = kNADate;
    return false;
  }
  // Fractions round down, not toward zero: -0.5 months moves one month back.
  return addUnitsToDate(date, unit, static_cast<int32_t>(std::floor(x)));
}

// Both dates must have a day. The parts are first subtracted field by field, then repaired by
// borrowing, milliseconds before days, because the first borrow can change the sign of the days.
void monthsDaysMillisBetween(DatePair a, DatePair b, int32_t& months, int32_t& days, int32_t& ms) {
  months = days = ms = 0;
  if (a == b) return;
  int32_t ya = 0, ma = 0, da = 0, yb = 0, mb = 0, db = 0;
  yearMonthDayOfDay(a.day, ya, ma, da);
  yearMonthDayOfDay(b.day, yb, mb, db);
  months = 12 * (ya - yb) + ma - mb;
  days = da - db;
  ms = std::max(a.ms, 0) - std::max(b.ms, 0);
  const bool positive = months > 0 || (months == 0 && days > 0);
  const bool negative = months < 0 || (months == 0 && days < 0);
  if (positive && ms < 0) {
    days -= 1;
    ms += kMsPerDay;
  } else if (negative && ms > 0) {
    days += 1;
    ms -= kMsPerDay;
  }
  // The borrowed month is the one before a's month. From 25 January to 10 March 2023 there are 2
  // months and -15 days, which become 1 month and -15 + 28 = 13 days.
  if (months > 0 && days < 0) {
    months -= 1;
    days += lengthOfMonthBefore(ya, ma);
  } else if (months < 0 && days > 0) {
    months += 1;
    // Going backwards the length is that of a's own month. For a on 25 January and b on 10 March,
    // -2 months and 15 days become -1 month and 15 - 31 = -16 days.
    days -= daysInMonth(ya, ma);
  }
}

bool unitsBetweenDates(int32_t& result, DatePair a, DatePair b, int32_t unit, int32_t rounding,
                       bool* weekend) {
  result = 0;
  if (weekend != nullptr) *weekend = false;
  if (unit == dateunit::kNone || a.isNA() || b.isNA()) return false;
  const bool aDated = a.hasDay();
  const bool bDated = b.hasDay();
  if (!aDated || !bDated) {
    // Two bare times can be compared with each other, in kUndated alone; a bare time and a dated
    // value have no distance.
    if (aDated || bDated || unit != dateunit::kUndated || a.day != -1 || b.day != -1) return false;
    result = clampToInt32(static_cast<int64_t>(a.ms) - b.ms);
    return true;
  }
  if (unit == dateunit::kUndated || unit == dateunit::kTimeOfDayMs) return false;

  const int64_t msA = std::max(a.ms, 0);
  const int64_t msB = std::max(b.ms, 0);
  int64_t value = 0;
  switch (unit) {
    case dateunit::kFortnight:
    case dateunit::kWeek:
    case dateunit::kDay: {
      const int64_t length = unit == dateunit::kFortnight ? 14 : (unit == dateunit::kWeek ? 7 : 1);
      int64_t f = static_cast<int64_t>(a.day) - b.day;
      int64_t e = msA - msB;
      alignSigns(f, e);
      // For 10 days in weeks the quotient is 1 and r is 3, so rounding up gives 2.
      value = roundByKind(f / length, f % length, e, rounding);
      break;
    }
    case dateunit::kBusinessDay: {
      // Day 0 is a Monday, so a remainder of 5 or 6 is a weekend. Capping it at 5 gives Saturday
      // and Sunday the count of the next Monday: from Friday, day 4, to Monday, day 7, is 5 - 4 =
      // 1.
      const int64_t qa = a.day / 7, ra = a.day % 7;
      const int64_t qb = b.day / 7, rb = b.day % 7;
      int64_t f = 5 * qa + std::min<int64_t>(ra, 5) - 5 * qb - std::min<int64_t>(rb, 5);
      // A weekend date counts as 00:00 of the following Monday.
      int64_t e = (ra >= 5 ? 0 : msA) - (rb >= 5 ? 0 : msB);
      alignSigns(f, e);
      value = roundByKind(f, 0, e, rounding);
      if (weekend != nullptr) *weekend = ra >= 5;
      break;
    }
    case dateunit::kHour:
    case dateunit::kMinute:
    case dateunit::kSecond:
    case dateunit::kMillisecond: {
      int64_t f = static_cast<int64_t>(a.day) - b.day;
      int64_t e = msA - msB;
      alignSigns(f, e);
      const int64_t perUnit = unitMillis(unit);
      // With the signs aligned both terms point the same way. One day and 90 minutes in hours is
      // 24 + 1 with 1800000 ms left over, so 25, or 26 rounded up.
      value = roundByKind(f * unitsPerDay(unit) + e / perUnit, 0, e % perUnit, rounding);
      break;
    }
    default: value = monthBasedUnitsBetween(a, b, unit, rounding); break;
  }
  // Millisecond differences leave the int32_t range after roughly 25 days; unitsBetweenDatesReal
  // is the way to get them in full.
  result = clampToInt32(value);
  return true;
}

bool unitsBetweenDatesReal(double& result, DatePair a, DatePair b, int32_t unit, int32_t rounding,
                           bool* weekend) {
  result = NA;
  if (weekend != nullptr) *weekend = false;
  if (unit == dateunit::kNone) return false;
  // Hours and shorter units are counted without the int32_t limit. Even the millisecond counts of
  // the whole calendar are small enough for a double to hold exactly.
  if (unit >= dateunit::kHour && unit <= dateunit::kMillisecond && a.hasDay() && b.hasDay()) {
    int64_t f = static_cast<int64_t>(a.day) - b.day;
    int64_t e = static_cast<int64_t>(std::max(a.ms, 0)) - std::max(b.ms, 0);
    alignSigns(f, e);
    const int64_t perUnit = unitMillis(unit);
    result = static_cast<double>(roundByKind(f * unitsPerDay(unit) + e / perUnit, 0, e % perUnit, rounding));
    return true;
  }
  int32_t whole = 0;
  if (!unitsBetweenDates(whole, a, b, unit, rounding, weekend)) return false;
  result = whole;
  return true;
}

bool dateFromYearAndPeriodOfUnit(DatePair& date, int32_t unit, int32_t year, int32_t period) {
  // Here period is a millisecond of the day and year is ignored.
  if (unit == dateunit::kUndated) {
    if (period < 0 || period >= kMsPerDay) {
      date = kNADate;
      return false;
    }
    date = {-1, period};
    return true;
  }
  int32_t first = 0;
  if (unit == dateunit::kNone || !dayFromYearAndDayOfYear(year, 1, first)) {
    date = kNADate;
    return false;
  }
  DatePair d{first, 0};
  // Period 1 is the first of January itself, hence the -1.
  const bool moved = addUnitsToDate(d, unit, period - 1);
  int32_t y = 0, dayOfYear = 0;
  if (d.hasDay()) dayToYearAndDayOfYear(d.day, y, dayOfYear);
  // A period outside the year is refused instead of running on: quarter 5 would start on 1 January
  // of the next year, and period 0 in the year before.
  if (!moved || !d.hasDay() || y != year) {
    date = kNADate;
    return false;
  }
  date = d;
  return true;
}

void periodOfYearOfUnit(DatePair date, int32_t unit, int32_t& year, int32_t& period) {
  if (unit == dateunit::kUndated || !date.hasDay()) {
    year = 0;
    // For a bare time the time itself is handed back as the period, with year 0.
    period = date.hasDay() ? 0 : date.ms;
    return;
  }
  int32_t dayOfYear = 0;
  dayToYearAndDayOfYear(date.day, year, dayOfYear);
  // dayOfYear is 1-based, so 1 January is dayOfYear - 1 days back. The count from there is
  // 0-based: 15 May in quarters gives 1.
  const DatePair jan1{date.day - dayOfYear + 1, 0};
  if (!unitsBetweenDates(period, date, jan1, unit, kRoundTowardZero)) period = 0;
}

bool dateFromYearAndPeriodAnchored(DatePair& date, int32_t unit, int32_t year, int32_t period,
                                   DatePair anchor) {
  int32_t first = 0;
  int32_t n = 0;
  // Rounding up finds the first period that starts on or after 1 January. With weeks anchored on 2
  // January 2023, 1 January 2025 is 730 days on, 104 weeks and 2 days, so n is 105 and period 1
  // starts on 6 January 2025.
  if (!dayFromYearAndDayOfYear(year, 1, first) ||
      !unitsBetweenDates(n, DatePair{first, 0}, anchor, unit, kRoundUp)) {
    date = kNADate;
    return false;
  }
  DatePair d = anchor;
  // Summed in 64 bits because n and period can both be near the int32_t limits.
  const int64_t steps = static_cast<int64_t>(n) + period - 1;
  if (steps < std::numeric_limits<int32_t>::min() || steps > std::numeric_limits<int32_t>::max()) {
    date = kNADate;
    return false;
  }
  (void)addUnitsToDate(d, unit, static_cast<int32_t>(steps));
  int32_t y = 0, dayOfYear = 0;
  if (d.hasDay()) dayToYearAndDayOfYear(d.day, y, dayOfYear);
  // The result of the addition is not used, since a clipped month end reports false for a good
  // date. NA or another year decides instead.
  if (!d.hasDay() || y != year) {
    date = kNADate;
    return false;
  }
  date = d;
  return true;
}

void toCommonUnit(int32_t& unit, double& count) {
  // Indexed by the unit itself, with slot 0 as filler for kNone: a year is 12 * 6 = 72 sixths, ten
  // days are 2.
  static constexpr double kSixths[] = {0, 72, 36, 18, 6, 3, 2};
  if (unit >= dateunit::kYear && unit <= dateunit::kTenDays) {
    count *= kSixths[unit];
    unit = dateunit::kSixthMonth;
    return;
  }
  // A business day is taken as a full day here, and after the conversion it cannot be told from
  // one.
  if (unit == dateunit::kBusinessDay) {
    count *= kMsPerDay;
    unit = dateunit::kMillisecond;
    return;
  }
  if (unit >= dateunit::kFortnight && unit <= dateunit::kTimeOfDayMs && unit != dateunit::kMillisecond) {
    count *= static_cast<double>(unitMillis(unit));
    unit = dateunit::kMillisecond;
  }
}

void toCoarsestUnit(int32_t& unit, double& count) {
  struct Step {
    double size;
    int32_t unit;
  };
  // Both tables run from coarse to fine because the first size that divides wins: 18 sixths fail
  // at 72 and 36 and become 1 quarter. If none divides, unit and count stay as they are.
  static constexpr Step kMonthSteps[] = {{72, dateunit::kYear},     {36, dateunit::kHalfYear},
                                         {18, dateunit::kQuarter},  {6, dateunit::kMonth},
                                         {3, dateunit::kHalfMonth}, {2, dateunit::kTenDays}};
  static constexpr Step kMsSteps[] = {{1209600000.0, dateunit::kFortnight}, {604800000.0, dateunit::kWeek},
                                      {86400000.0, dateunit::kDay},         {3600000.0, dateunit::kHour},
                                      {60000.0, dateunit::kMinute},         {1000.0, dateunit::kSecond}};
  auto apply = [&](const Step* steps, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (std::fmod(count, steps[i].size) == 0) {
        count /= steps[i].size;
        unit = steps[i].unit;
        return;
      }
    }
  };
  if (unit == dateunit::kSixthMonth) {
    apply(kMonthSteps, std::size(kMonthSteps));
  } else if (unit == dateunit::kMillisecond) {
    apply(kMsSteps, std::size(kMsSteps));
  }
}

void normalizeUnitCount(int32_t& unit, int32_t& count) {
  // Business days are left out because the common unit would turn them into calendar days.
  if (count == 1 || unit == dateunit::kBusinessDay) return;
  double c = count;
  int32_t u = unit;
  toCommonUnit(u, c);
  toCoarsestUnit(u, c);
  // The work is done on copies, so a zero or negative count, or a result beyond int32_t, leaves
  // the caller's pair as it was. 48 hours pass and become 2 days.
  if (c >= 1 && c <= std::numeric_limits<int32_t>::max()) {
    unit = u;
    count = static_cast<int32_t>(c);
  }
}

}  // namespace tamrix
