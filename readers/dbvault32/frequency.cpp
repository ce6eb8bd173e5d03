/*
 * Turns dates into period numbers and back for three kinds of frequency: a fixed number of periods
 * a year, weeks that end on a given day, and the days picked by a weekday mask. Periodic numbers
 * count from January 1900; weekly and daily ones rest on a day count that starts on 1 January
 * 1901, so dates in 1900 are refused for them. selectFrequency fills the record that selectPeriod
 * and describePeriod work from, the first towards a period number and the second back from it. The
 * stamp functions pack a date into one integer and use no frequency.
 */
#include "readers/dbvault32/frequency.h"

#include <bit>
#include <ctime>
#include <new>

#include "runtime/common/db_exception.h"
#include "runtime/common/tracked_alloc.h"
#include "runtime/dates/civil_calendar.h"

namespace tamrix::bank {
namespace {

// Years past this have no calendar days here; their period numbers would
// also leave the int32 range for the finer frequencies.
constexpr int32_t kLastYear = 9999;

int32_t civilDay(int32_t year, int32_t month, int32_t day) {
  int32_t civil = 0;
  (void)dayFromYearMonthDay(year, month, day, false, civil);
  return civil;
}

// Days from 1 January 1901 (day 0) to a valid date; negative before it.
int32_t bankDay(int32_t year, int32_t month, int32_t day) {
  // 1 January 1901 was a Tuesday, and the week offsets and kWeekBits are built on that. A date in
  // 1900 passes validateDate but comes out negative here.
  return civilDay(year, month, day) - civilDay(1901, 1, 1);
}

int32_t lastBankDay() { return bankDay(kLastYear, 12, 31); }

void dateOfBankDay(int32_t day, int32_t& year, int32_t& month, int32_t& dayOfMonth) {
  yearMonthDayOfDay(day + civilDay(1901, 1, 1), year, month, dayOfMonth);
}

// The day-of-year check of every calendar date.
int32_t validateDate(int32_t year, int32_t month, int32_t day) {
  if (year <= 0 || year > kLastYear || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
    return kFrequencyInvalidDate;
  }
  return year < 1900 ? kFrequencyBefore1900 : kFrequencyOk;
}

int32_t validateYear(int32_t year) {
  if (year <= 0 || year > kLastYear) return kFrequencyInvalidDate;
  return year < 1900 ? kFrequencyBefore1900 : kFrequencyOk;
}

int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The offset k of weeks that end on the mask's one day: day d lies in week
// (d + k) div 7.
int32_t weekOffset(int32_t mask) {
  // Saturday has 9: day 4, a Saturday, gives 13 / 7 = 1, and day 5 starts week 2. The 0 for a mask
  // that is not a single day is what isKnownKind tests for.
  switch (mask) {
    case kMaskSaturday: return 9;
    case kMaskFriday: return 10;
    case kMaskThursday: return 11;
    case kMaskWednesday: return 12;
    case kMaskTuesday: return 6;
    case kMaskMonday: return 7;
    case kMaskSunday: return 8;
    default: return 0;
  }
}

// The mask bit of each day of a Tuesday-based week (day 0 is a Tuesday).
constexpr int32_t kWeekBits[7] = {kMaskTuesday,  kMaskWednesday, kMaskThursday, kMaskFriday,
                                  kMaskSaturday, kMaskSunday,    kMaskMonday};

// Without Tuesday in the mask the first counted day is period 1, and period 0 stands for day 0
// itself. That leaves room to round back from a day before the first counted one, which would
// otherwise give -1.
int32_t dailyOffset(int32_t mask) { return (mask & kMaskTuesday) != 0 ? 0 : 1; }

int32_t periodOfBankDay(const FrequencyRecord& f, int32_t day, int32_t direction, int32_t& period) {
  if (day < 0) return kFrequencyBefore1900;
  if (f.kind == kKindWeekly) {
    period = static_cast<int32_t>(floorDiv(int64_t{day} + weekOffset(f.number), 7));
    return kFrequencyOk;
  }
  const int64_t week = day / 7;
  const int32_t place = day % 7;
  int32_t before = 0;
  for (int32_t i = 0; i < place; ++i) {
    if ((f.number & kWeekBits[i]) != 0) ++before;
  }
  // For a day outside the mask this is the number of the next counted day, so a positive direction
  // steps back one, a negative one keeps it and 0 refuses. With Monday to Friday in the mask, day
  // 4 (a Saturday) gives 4, Monday's number, or 3, Friday's.
  int64_t number = week * f.daysInMask + before + dailyOffset(f.number);
  if ((f.number & kWeekBits[place]) == 0) {
    if (direction == 0) return kFrequencyNotAmongDays;
    if (direction > 0) --number;
  }
  period = static_cast<int32_t>(number);
  return kFrequencyOk;
}

// The day of a period: a weekly period's last day, a daily period's day.
int32_t bankDayOfPeriod(const FrequencyRecord& f, int32_t period, int64_t& day) {
  if (period < 0) return kFrequencyBefore1900;
  if (f.kind == kKindWeekly) {
    // Worked in 64 bits, because seven times a large period leaves the int32 range before the
    // check against the last day. A week that ended before 1 January 1901 comes out negative and
    // is refused below.
    day = int64_t{period} * 7 + 6 - weekOffset(f.number);
  } else if (period == 0) {
    day = 0;
  } else {
    const int64_t q = int64_t{period} - dailyOffset(f.number);
    const int64_t week = q / f.daysInMask;
    int64_t wanted = q % f.daysInMask;
    int32_t place = 0;
    for (; place < 7; ++place) {
      // wanted is counted down only on days in the mask, so the loop stops at the one with that
      // many before it. Period 4 with Monday to Friday has week 0 and wanted 4, and stops at place
      // 6, the Monday.
      if ((f.number & kWeekBits[place]) != 0 && wanted-- == 0) break;
    }
    day = week * 7 + place;
  }
  if (day < 0) return kFrequencyBefore1900;
  if (day > lastBankDay()) return kFrequencyInvalidDate;
  return kFrequencyOk;
}

// Keeps out records whose number or daysInMask is 0 where the period calculations divide by it.
bool isKnownKind(const FrequencyRecord& f) {
  if (f.kind == kKindPeriodic) return f.number >= 1;
  if (f.kind == kKindWeekly) return weekOffset(f.number) != 0;
  return f.kind == kKindDaily && f.daysInMask >= 1 && f.number >= 1 && f.number <= 127;
}

int32_t codeOfPeriodicity(int32_t n) {
  switch (n) {
    case 1: return 100;
    case 2: return 600;
    case 4: return 200;
    case 6: return 700;
    case 12: return 300;
    case 36: return 800;
    default: return 0;
  }
}

int32_t selectPeriodFromDate(const FrequencyRecord& f, int32_t year, int32_t month, int32_t day,
                             int32_t direction, int32_t& period) {
  const int32_t valid = validateDate(year, month, day);
  if (valid != kFrequencyOk) return valid;
  if (f.kind != kKindPeriodic) return periodOfBankDay(f, bankDay(year, month, day), direction, period);
  const int32_t n = f.number;
  const int32_t years = year - 1900;
  if (n == 1) {
    period = years;
  } else if (n == 12) {
    period = 12 * years + month - 1;
  } else if (n == 36) {
    // Three periods a month, split after the 10th and the 20th: 25 March 1900 gives 3 * 2 + 2 = 8.
    period = 36 * years + 3 * (month - 1) + (day <= 10 ? 0 : day <= 20 ? 1 : 2);
  } else if (n <= 12) {
    period = n * years + (month - 1) / (12 / n);
  } else {
    return kFrequencyNotDated;
  }
  return kFrequencyOk;
}

}  // namespace

int32_t acquireFreqHandle(FrequencyHandle& handle) {
  handle = nullptr;
  try {
    // tracked_alloc reports failure by an exception, and the handle is then still null. The memory
    // is raw until the placement new below sets up the record.
    handle = static_cast<FrequencyHandle>(tracked_alloc(sizeof(FrequencyRecord)));
  } catch (const db_exception&) {
    return kFrequencyNoMemory;
  }
  new (handle) FrequencyRecord();
  return kFrequencyOk;
}

void discardFreqHandle(FrequencyHandle handle) { tracked_free(handle, sizeof(FrequencyRecord)); }

int32_t selectFrequency(FrequencyRecord& frequency, int32_t kind, int32_t number, int32_t parameter1,
                        int32_t parameter2) {
  // With kind 0, number is a code; otherwise it is the periods per year or the day mask. The
  // result is built in f and copied out at the end, so a refused request leaves the caller's
  // record as it was.
  FrequencyRecord f;
  if (kind != 0) {
    f.kind = kind;
    f.number = number;
    f.parameter1 = parameter1;
    f.parameter2 = parameter2;
    if (kind == kKindPeriodic) {
      f.code = codeOfPeriodicity(number);
      if (f.code == 0) return kFrequencyOutOfRange;
    } else if (kind == kKindWeekly || kind == kKindDaily) {
      if (number < 1 || number > 127) return kFrequencyOutOfRange;
      f.code = 400 + number;
    } else {
      return kFrequencyUnknownKind;
    }
  } else {
    f.code = number;
    // Outside the 400s and 500s only the hundreds count, while code keeps the number as given: 200
    // and 250 both mean four periods a year. 401 to 527 carry the day mask as number - 400.
    switch (number / 100) {
      case 1:
        f.kind = kKindPeriodic;
        f.number = 1;
        break;
      case 2:
        f.kind = kKindPeriodic;
        f.number = 4;
        break;
      case 3:
        f.kind = kKindPeriodic;
        f.number = 12;
        break;
      case 4:
      case 5:
        f.kind = kKindDaily;
        f.number = number - 400;
        if (f.number < 1 || f.number > 127) return kFrequencyOutOfRange;
        break;
      case 6:
        f.kind = kKindPeriodic;
        f.number = 2;
        break;
      case 7:
        f.kind = kKindPeriodic;
        f.number = 6;
        break;
      case 8:
        f.kind = kKindPeriodic;
        f.number = 36;
        break;
      default: return kFrequencyOutOfRange;
    }
  }
  if (f.kind == kKindPeriodic && f.number <= 12) f.monthsPerPeriod = 12 / f.number;
  if (f.kind != kKindPeriodic) {
    f.daysInMask = std::popcount(static_cast<uint32_t>(f.number));
    // One day in the mask means weekly, several mean daily. A code settles this by itself (404 has
    // one bit and becomes weekly, 403 has two and stays daily), but an explicit kind that
    // disagrees with its mask is refused.
    if (f.daysInMask == 1) {
      if (kind == 0) {
        f.kind = kKindWeekly;
      } else if (f.kind == kKindDaily) {
        return kFrequencyOutOfRange;
      }
    } else if (f.kind == kKindWeekly) {
      return kFrequencyOutOfRange;
    }
  }
  frequency = f;
  return kFrequencyOk;
}

void describeFrequency(const FrequencyRecord& frequency, int32_t& kind, int32_t& number, int32_t& parameter1,
                       int32_t& parameter2, int32_t& code) {
  kind = frequency.kind;
  number = frequency.number;
  parameter1 = frequency.parameter1;
  parameter2 = frequency.parameter2;
  code = frequency.code;
}

int32_t compareFrequencies(const FrequencyRecord& first, const FrequencyRecord& second) {
  // Equal codes settle it without a look at the parameters. Periodic records may share a number
  // and still differ in code, as 200 and 250 do; the 1 below keeps them from counting as equal.
  if (first.code == second.code) return 0;
  if (first.kind != second.kind) return first.kind - second.kind;
  switch (first.kind) {
    case kKindPeriodic: return first.number != second.number ? first.number - second.number : 1;
    case kKindWeekly: return first.number - second.number;
    case kKindDaily:
      return first.daysInMask != second.daysInMask ? first.daysInMask - second.daysInMask
                                                   : first.number - second.number;
    default: return 0;
  }
}

int32_t decodeFrequency(char letter, const FrequencyRecord* reference, FrequencyRecord& frequency) {
  int32_t code = 0;
  switch (letter) {
    case 'A':
    case 'a': code = 100; break;
    case 'S':
    case 's': code = 600; break;
    case 'Q':
    case 'q': code = 200; break;
    case 'B':
    case 'b': code = 700; break;
    case 'M':
    case 'm': code = 300; break;
    case 'T':
    case 't': code = 800; break;
    case 'D':
    case 'd':
    case 'W':
    case 'w': {
      const int32_t wanted = (letter == 'D' || letter == 'd') ? kKindDaily : kKindWeekly;
      // D and W do not say which days are meant, so the mask has to come from a reference of the
      // same kind.
      if (reference == nullptr || reference->kind != wanted) return kFrequencyNeedsReference;
      frequency = *reference;
      return kFrequencyOk;
    }
    default: return kFrequencyUnknownLetter;
  }
  // A reference that fits is copied whole, which keeps its parameters; a record made from the code
  // does not get them.
  if (reference != nullptr && reference->code == code) {
    frequency = *reference;
    return kFrequencyOk;
  }
  return selectFrequency(frequency, 0, code, 0, 0);
}

void encodeFrequency(const FrequencyRecord& frequency, char& letter) {
  if (frequency.kind == kKindWeekly) {
    letter = 'W';
  } else if (frequency.kind == kKindDaily) {
    letter = 'D';
  } else if (frequency.kind == kKindPeriodic) {
    switch (frequency.number) {
      case 1: letter = 'A'; break;
      case 2: letter = 'S'; break;
      case 4: letter = 'Q'; break;
      case 6: letter = 'B'; break;
      case 12: letter = 'M'; break;
      case 36: letter = 'T'; break;
      default: break;
    }
  }
}

int32_t selectPeriod(const FrequencyRecord& frequency, int32_t mode, int32_t year, int32_t periodOrMonth,
                     int32_t day, int32_t direction, int32_t& period) {
  if (mode != 1 && mode != 2) return kFrequencyUnknownMode;
  if (!isKnownKind(frequency)) return kFrequencyUnknownKind;
  if (mode == 2) return selectPeriodFromDate(frequency, year, periodOrMonth, day, direction, period);
  const FrequencyRecord& f = frequency;
  if (f.kind == kKindPeriodic) {
    if (periodOrMonth < 1 || periodOrMonth > f.number) return kFrequencyInvalidDate;
    const int32_t valid = validateYear(year);
    if (valid != kFrequencyOk) return valid;
    // Monthly period 3 of 1901 gives 12 * 1 + 3 - 1 = 14.
    period = f.number * (year - 1900) + periodOrMonth - 1;
    return kFrequencyOk;
  }
  if (periodOrMonth < 1 || periodOrMonth > (f.kind == kKindWeekly ? 53 : 366)) return kFrequencyInvalidDate;
  const int32_t valid = validateYear(year);
  if (valid != kFrequencyOk) return valid;
  if (f.kind == kKindWeekly) {
    const int32_t first = bankDay(year, 1, 1);
    if (first < 0) return kFrequencyBefore1900;
    // Week 1 is the one that holds 1 January. For 1902 with weeks ending on Saturday, day 365
    // gives (365 + 9) / 7 = 53, and that week ends on 4 January 1902.
    period = (first + weekOffset(f.number)) / 7 + periodOrMonth - 1;
    return kFrequencyOk;
  }
  int32_t first = 0;
  // Direction -1 moves on to the first counted day of the year when 1 January is not in the mask;
  // that day is period 1.
  const int32_t status = selectPeriodFromDate(f, year, 1, 1, -1, first);
  if (status != kFrequencyOk) return status;
  period = first + periodOrMonth - 1;
  return kFrequencyOk;
}

int32_t describePeriod(const FrequencyRecord& frequency, int32_t mode, int32_t period, int32_t direction,
                       int32_t& year, int32_t& periodOrMonth, int32_t& day) {
  if (mode != 1 && mode != 2) return kFrequencyUnknownMode;
  if (!isKnownKind(frequency)) return kFrequencyUnknownKind;
  const FrequencyRecord& f = frequency;
  if (f.kind == kKindPeriodic) {
    if (period < 0) return kFrequencyBefore1900;
    const int32_t n = f.number;
    const int32_t y = period / n + 1900;
    const int32_t r = period % n;
    if (mode == 1) {
      year = y;
      periodOrMonth = r + 1;
      return kFrequencyOk;
    }
    if (n == 36) {
      const int32_t month = r / 3 + 1;
      // A negative direction gives day 1, 11 or 21, any other the last day of the third: 10, 20
      // or, in place of 30, the end of the month. Period 8 ends on 31 March 1900.
      int32_t d = 10 * (r % 3) + (direction < 0 ? 1 : 10);
      if (d == 30) d = daysInMonth(y, month);
      year = y;
      periodOrMonth = month;
      day = d;
      return kFrequencyOk;
    }
    if (n > 12) return kFrequencyNotDated;
    const int32_t m = 12 / n;
    year = y;
    // Quarterly period 5 has r = 1 and m = 3: 1 April 1901 for a negative direction, 30 June 1901
    // otherwise.
    if (direction < 0) {
      periodOrMonth = r * m + 1;
      day = 1;
    } else {
      periodOrMonth = r * m + m;
      day = daysInMonth(y, periodOrMonth);
    }
    return kFrequencyOk;
  }
  int64_t last = 0;
  const int32_t status = bankDayOfPeriod(f, period, last);
  if (status != kFrequencyOk) return status;
  int32_t y = 0;
  int32_t month = 0;
  int32_t d = 0;
  if (mode == 1) {
    dateOfBankDay(static_cast<int32_t>(last), y, month, d);
    if (f.kind == kKindWeekly) {
      year = y;
      // A week belongs to the year of its last day, which agrees with selectPeriod: a week that
      // ends on 4 January is week 1.
      periodOrMonth = (static_cast<int32_t>(last) - bankDay(y, 1, 1)) / 7 + 1;
      return kFrequencyOk;
    }
    int32_t first = 0;
    const int32_t firstStatus = selectPeriodFromDate(f, y, 1, 1, -1, first);
    if (firstStatus != kFrequencyOk) return firstStatus;
    year = y;
    periodOrMonth = period - first + 1;
    return kFrequencyOk;
  }
  int64_t shown = last;
  // Only -1 asks for the first day of a week; it is held at day 0 when the week began before 1
  // January 1901.
  if (f.kind == kKindWeekly && direction == -1) shown = last < 7 ? 0 : last - 6;
  dateOfBankDay(static_cast<int32_t>(shown), y, month, d);
  year = y;
  periodOrMonth = month;
  day = d;
  return kFrequencyOk;
}

int32_t selectStamp(int32_t year, int32_t month, int32_t day, int32_t& stamp) {
  const int32_t valid = validateDate(year, month, day);
  if (valid != kFrequencyOk) return valid;
  // Day in 5 bits, month in 4, years from 1980 above them: 15 March 2001 gives 21 * 512 + 3 * 32 +
  // 15 = 10863. Years before 1980 give negative stamps.
  stamp = (year - 1980) * 512 + month * 32 + day;
  return kFrequencyOk;
}

void describeStamp(int32_t stamp, int32_t& year, int32_t& month, int32_t& day) {
  // The right shift rounds down, so negative stamps decode too: -97 gives year 1980 - 1 = 1979,
  // month 12, day 31.
  year = (stamp >> 9) + 1980;
  month = (stamp >> 5) & 15;
  day = stamp & 31;
}

int32_t todayStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  // Stays 0 when the date is refused. No valid date packs to 0, because month and day are at least
  // 1.
  int32_t stamp = 0;
  (void)selectStamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, stamp);
  return stamp;
}

}  // namespace tamrix::bank
