/*
 * Converts between dates and observation numbers for a calendar made of a base unit, a count of
 * units per observation, an anchor date and a start offset, with up to two levels of folding that
 * leave out nights or weekdays. dateToIndex counts units from the anchor, divides by the count,
 * folds and subtracts the offset; indexToDate undoes these steps in reverse order. The configuring
 * methods first reset the state through setDefaults and then move the anchor or offset.
 * applyWindow turns a weekday and time window into folding, and windowOf reads it back. Names and
 * numeric codes for frequencies are translated by the free functions at the top.
 */
#include "runtime/dates/frequency_calendar.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_reader.h"
#include "runtime/settings/settings.h"

namespace tamrix {

namespace {

struct UnitName {
  const char* name;
  int32_t unit;
};

// Entries must be in capitals, since the lookup raises its input to capitals and then compares
// exactly. Units 7 and 16 have no name here, so no text yields them.
constexpr UnitName kUnitNames[] = {
    {"A", 1},         {"ANNUAL", 1},     {"Y", 1},
    {"YY", 1},        {"YEAR", 1},       {"YEARLY", 1},
    {"S", 2},         {"SEMIANNUAL", 2}, {"Q", 3},
    {"QTR", 3},       {"QUARTER", 3},    {"QUARTERLY", 3},
    {"M", 4},         {"MM", 4},         {"MON", 4},
    {"MONTH", 4},     {"MONTHLY", 4},    {"BM", 5},
    {"SM", 5},        {"BIMONTHLY", 5},  {"TWICEMONTHLY", 5},
    {"T", 6},         {"TD", 6},         {"TM", 6},
    {"TENDAY", 6},    {"TEN-DAY", 6},    {"F", 8},
    {"FN", 8},        {"FORTNIGHT", 8},  {"FORTNIGHTLY", 8},
    {"BIWEEKLY", 8},  {"W", 9},          {"WW", 9},
    {"WEEK", 9},      {"WEEKLY", 9},     {"B", 10},
    {"BUSINESS", 10}, {"5", 10},         {"D5", 10},
    {"DD5", 10},      {"DAY5", 10},      {"DAILY5", 10},
    {"D", 11},        {"DD", 11},        {"DAY", 11},
    {"DAILY", 11},    {"7", 11},         {"D7", 11},
    {"DD7", 11},      {"DAY7", 11},      {"DAILY7", 11},
    {"H", 12},        {"HH", 12},        {"HOUR", 12},
    {"HOURLY", 12},   {"MI", 13},        {"MIN", 13},
    {"MINUTE", 13},   {"MINUTELY", 13},  {"SS", 14},
    {"SEC", 14},      {"SECOND", 14},    {"SECONDLY", 14},
    {"MSEC", 15},     {"U", 17},         {"UNDATED", 17},
};

bool isUndatedUnit(int32_t unit) { return unit == dateunit::kUndated; }

// Gives -1 for a year that cannot be converted; callers test for a negative day before they use it
// as an anchor.
int32_t jan1Of(int32_t year) {
  int32_t day = -1;
  if (!dayFromYearAndDayOfYear(year, 1, day)) return -1;
  return day;
}

int32_t yearOfDay(int32_t day) {
  int32_t year = 0, dayOfYear = 0;
  dayToYearAndDayOfYear(day, year, dayOfYear);
  return year;
}

// Saturates at the int32 limits instead of wrapping, so a far-off position keeps its sign.
int32_t clampToInt32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The latest day on or before `day` whose weekday (or fortnight day) is `target`.
int32_t latestOnOrBefore(int32_t day, int32_t target, bool fortnight) {
  const int32_t cycle = fortnight ? 14 : 7;
  const int32_t current = fortnight ? fortnightDayOfDay(day) : weekdayOfDay(day);
  // Adding the cycle keeps the remainder from going negative: for weekday 3 and target 5, (3 - 5 +
  // 7) % 7 = 5, so the result is five days earlier.
  return day - ((current - target + cycle) % cycle);
}

}  // namespace

// Only a whole name matches, in any mix of ASCII case and independent of the locale; null or
// unknown text gives 0. A negative length means the text ends at its NUL.
int32_t frequencyUnitCode(const char* text, int32_t length) {
  if (text == nullptr) return 0;
  if (length < 0) length = static_cast<int32_t>(std::strlen(text));
  // The cut leaves room for the NUL in the 33-byte buffer. It cannot create a false match, because
  // every name in the table is shorter than 32 characters.
  length = std::min(length, 32);
  char upper[33];
  for (int32_t i = 0; i < length; ++i) {
    const char c = text[i];
    upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  upper[length] = '\0';
  for (const UnitName& entry : kUnitNames) {
    if (std::strcmp(upper, entry.name) == 0) return entry.unit;
  }
  return 0;
}

// The letter does not identify the unit: unit 5 and units 13 to 16 share ':', while 0, 7, 17 and
// numbers out of range give '?'.
char unitLetter(int32_t unit) {
  static constexpr char kLetters[] = {'?', 'A', 'S', 'Q', 'M', ':', 'T', '?', 'F',
                                      'W', 'B', 'D', 'H', ':', ':', ':', ':', '?'};
  return (unit >= 0 && unit <= 17) ? kLetters[unit] : '?';
}

// In display form business days show as "D", just like calendar days, so that form cannot be
// turned back into the unit.
const char* unitShortName(int32_t unit, bool displayForm) {
  static constexpr const char* kNames[] = {"?", "A", "S", "Q", "M",   "BM",  "T",    "?", "F",
                                           "W", "B", "D", "H", "Min", "Sec", "Msec", ":", "U"};
  if (unit == dateunit::kBusinessDay && displayForm) return "D";
  return (unit >= 0 && unit <= 17) ? kNames[unit] : "?";
}

// Codes 0 to 39 run mostly from long periods to short ones. Codes 1 to 10 stand for 11 - code
// years, so 1 is ten years and 10 is one year; code 22 is 6 hours. An unknown code gives kNone
// with a count of 1, so the count is set in every case.
int32_t splitFrequencyCode(int32_t code, int32_t& unitsPerObservation) {
  static constexpr int32_t kHours[] = {12, 8, 6, 4, 3, 2, 1};
  static constexpr int32_t kMinutes[] = {30, 20, 15, 10, 5, 2, 1};
  static constexpr int32_t kSeconds[] = {30, 15, 10, 5, 1};
  unitsPerObservation = 1;
  if (code == 0) {
    unitsPerObservation = 20;
    return dateunit::kYear;
  }
  if (code >= 1 && code <= 10) {
    unitsPerObservation = 11 - code;
    return dateunit::kYear;
  }
  switch (code) {
    case 11: return dateunit::kHalfYear;
    case 12: return dateunit::kQuarter;
    case 13: return dateunit::kMonth;
    case 14: return dateunit::kHalfMonth;
    case 15: return dateunit::kFortnight;
    case 16: return dateunit::kTenDays;
    case 17: return dateunit::kWeek;
    case 18: return dateunit::kBusinessDay;
    case 19: return dateunit::kDay;
    case 39: return dateunit::kUndated;
    default: break;
  }
  if (code >= 20 && code <= 26) {
    unitsPerObservation = kHours[code - 20];
    return dateunit::kHour;
  }
  if (code >= 27 && code <= 33) {
    unitsPerObservation = kMinutes[code - 27];
    return dateunit::kMinute;
  }
  if (code >= 34 && code <= 38) {
    unitsPerObservation = kSeconds[code - 34];
    return dateunit::kSecond;
  }
  return dateunit::kNone;
}

// The inverse of splitFrequencyCode, found by search: hours with a count of 6 give 22. A pair
// without a code, such as 7 hours, gives kNoFrequency.
int32_t frequencyCodeFor(int32_t unit, int32_t unitsPerObservation) {
  // Every calendar asks for its code: the codes' splits are worked out once.
  struct Split {
    int32_t unit = 0;
    int32_t count = 0;
  };
  static const std::array<Split, 40> kSplits = [] {
    std::array<Split, 40> splits{};
    for (int32_t code = 0; code < 40; ++code) splits[code].unit = splitFrequencyCode(code, splits[code].count);
    return splits;
  }();
  if (unit == 0) return kNoFrequency;
  // A calendar asks again and again: the last answer of the thread is kept.
  thread_local Split lastAsked{};
  // The initial cached pair has unit 0, which has already returned above, so the empty cache never
  // answers a real question. Pairs without a code are cached too.
  thread_local int32_t lastCode = kNoFrequency;
  if (lastAsked.unit == unit && lastAsked.count == unitsPerObservation) return lastCode;
  int32_t found = kNoFrequency;
  for (int32_t code = 0; code < 40; ++code) {
    if (kSplits[code].unit == unit && kSplits[code].count == unitsPerObservation) {
      found = code;
      break;
    }
  }
  lastAsked = Split{unit, unitsPerObservation};
  lastCode = found;
  return found;
}

// Rounding up adds one only when a remainder is left: 7 by 3 gives 2, or 3 with `up`, while 6 by 3
// gives 2 either way.
int64_t divideRounded(int64_t a, int64_t b, bool up) {
  int64_t q = 0, r = 0;
  floorDivMod(a, b, q, r);
  return (up && r != 0) ? q + 1 : q;
}

FrequencyCalendar::FrequencyCalendar(int32_t unit, int32_t unitsPerObservation, int32_t startOffset) {
  setDefaults(unit, unitsPerObservation);
  // Set after setDefaults, which zeroes the offset.
  startOffset_ = startOffset;
}

// Also drops the folding, the offset and the start code, so a caller that wants its own values
// must write them after this call. Undated calendars get an anchor without a day, because their
// numbers are held in the ms part.
void FrequencyCalendar::setDefaults(int32_t unit, int32_t unitsPerObservation) {
  anchor_ = (isUndatedUnit(unit)) ? DatePair{-1, 0} : kDefaultAnchor;
  baseUnit_ = unit;
  unitsPerObservation_ = unitsPerObservation;
  startOffset_ = 0;
  cycleKept_ = cycleLength_ = outerKept_ = outerLength_ = 0;
  startCode_ = 2;
  anchoredAtDate_ = 0;
}

void FrequencyCalendar::clear() { setDefaults(0, 1); }

// Moves the anchor only for calendars with no unit, undated ones and those of several years;
// others keep theirs. Offset and folding stay, so where the anchor moves, the dates behind the
// positions move with it.
void FrequencyCalendar::resetBaseDate() {
  anchoredAtDate_ = 0;
  if (baseUnit_ == dateunit::kNone) {
    anchor_ = DatePair{-1, -1};
  } else if (baseUnit_ == dateunit::kUndated) {
    anchor_ = kResetUndatedAnchor;
  } else if (baseUnit_ == dateunit::kYear && unitsPerObservation_ > 1) {
    anchor_ = kAlternateAnchor;
  }
}

bool FrequencyCalendar::sameFrequencyAs(const FrequencyCalendar& other) const {
  // The common calendar is formed on a copy, so the comparison leaves this calendar as it was.
  FrequencyCalendar common = *this;
  double ratioThis = 0, ratioOther = 0;
  if (!common.setCommonCalendar(other, &ratioThis, &ratioOther)) return false;
  return ratioThis == 1.0 && ratioOther == 1.0;
}

// The result has no folding and the default start code. Normalizing comes first because the
// defaults depend on the unit and count; anchor and offset come last because setDefaults
// overwrites them.
void FrequencyCalendar::setPlain(int32_t unit, int32_t unitsPerObservation, DatePair anchor,
                                 int32_t startOffset, bool normalize) {
  if (normalize) normalizeUnitCount(unit, unitsPerObservation);
  setDefaults(unit, unitsPerObservation);
  anchor_ = anchor;
  startOffset_ = startOffset;
}

// Only codes 10 to 13, 17 to 19 and 39 can be read. Code 10 uses the year alone, 11 to 13 a year
// and a period (code 12 with 1990 and 3 is the third quarter of 1990), 17 to 19 year, month and
// day, and 39 one number. Other codes give the NA date.
DatePair dateOfCalendarParts(int32_t frequency, int32_t first, int32_t second, int32_t third) {
  DatePair date = kNADate;
  int32_t units = 1;
  const int32_t unit = splitFrequencyCode(frequency, units);
  bool dated = false;
  switch (frequency) {
    case 10:
      dated = dateFromNumericCode(date.day, date.ms, datecode::kYearMonthDay, first, 1, 1, false);
      break;
    case 11:
    case 12:
    case 13: dated = dateFromYearAndPeriodOfUnit(date, unit, first, second); break;
    case 17:
    case 18:
    case 19:
      dated = dateFromNumericCode(date.day, date.ms, datecode::kYearMonthDay, first, second, third, false);
      break;
    case 39:
      dated = dateFromNumericCode(date.day, date.ms, datecode::kTimeWithoutDay, first, 0, 0, false);
      break;
    default: break;
  }
  return dated ? date : kNADate;
}

// The frequency is installed even when the parts give no date; the result is then false and the
// offset stays 0.
bool FrequencyCalendar::assignFromRange(int32_t frequency, int32_t first, int32_t second, int32_t third) {
  int32_t units = 1;
  const int32_t unit = splitFrequencyCode(frequency, units);
  const DatePair start = dateOfCalendarParts(frequency, first, second, third);
  const bool dated = !start.isNA();
  DatePair anchor = isUndatedUnit(unit) ? DatePair{-1, 0} : kDefaultAnchor;
  // Weeks start on the weekday of the stored first day; undated ranges count
  // from the stored number.
  if (dated && (frequency == 17 || frequency == kUndatedCode)) anchor = start;
  setPlain(unit, units, anchor, 0, false);
  // The offset is still 0 here, so dateToIndex returns the raw count from the anchor. Storing that
  // count makes the period of the start date position 0.
  if (dated && unit != dateunit::kNone) startOffset_ = dateToIndex(start, false);
  return dated;
}

// Rejected values leave a cleared calendar, not the previous one. The start code is not among the
// stored fields and goes back to its default.
bool FrequencyCalendar::setStoredFields(DatePair anchor, int32_t unit, int32_t unitsPerObservation,
                                        int32_t startOffset, int32_t cycleKept, int32_t cycleLength,
                                        int32_t outerKept, int32_t outerLength) {
  clear();
  // A folding level keeps between 1 and all of its units: 5 of 7 passes, 8 of 7 or 0 of 7 fails.
  // The outer level may exist only on top of an inner one, because dateToIndex looks at it only
  // when cycleLength_ is set.
  const bool foldingFits = cycleLength == 0 ? (cycleKept == 0 && outerLength == 0 && outerKept == 0)
                                            : (cycleKept > 0 && cycleKept <= cycleLength);
  const bool outerFits = outerLength == 0 ? outerKept == 0 : (outerKept > 0 && outerKept <= outerLength);
  if (unit < 0 || unit > dateunit::kUndated || unitsPerObservation < 1 || !foldingFits || !outerFits)
    return false;
  setDefaults(unit, unitsPerObservation);
  anchor_ = anchor;
  startOffset_ = startOffset;
  cycleKept_ = cycleKept;
  cycleLength_ = cycleLength;
  outerKept_ = outerKept;
  outerLength_ = outerLength;
  anchoredAtDate_ = 1;
  return true;
}

// Text that cannot be read as a date does not stop the setup: the calendar gets the default anchor
// and the result is false. True on this path means that no text was given.
bool FrequencyCalendar::configure(int32_t unit, int32_t unitsPerObservation, const WeekdayTimeWindow* window,
                                  const char* baseDateText, int32_t startCode, bool normalize) {
  if (unit != 0 && baseDateText != nullptr) {
    const FrequencyCalendar reader(unit, unitsPerObservation, 0);
    int32_t day = -1, ms = -1;
    const int32_t hints = datehint::kUserOrder | globalSettings().dateOrderHint();
    if (parseDateText(day, ms, baseDateText, -1, nullptr, true, false, &reader, hints)) {
      return configureAt(unit, unitsPerObservation, window, DatePair{day, ms}, startCode, normalize);
    }
  }
  setDefaults(unit == dateunit::kNone ? 0 : unit, unitsPerObservation);
  if (unit == dateunit::kNone) anchor_ = DatePair{-1, 0};
  startCode_ = startCode;
  // A window that the unit cannot take is dropped here without failing, since applyWindow refuses
  // before it changes any field.
  if (window != nullptr && window->isNarrow()) {
    (void)applyWindow(window->firstWeekday, window->lastWeekday, window->startMs, window->endMs, false);
  }
  return baseDateText == nullptr;
}

// Makes the period that holds the base date position 0. An undated calendar needs a base without a
// day, any other needs a day; a mismatch clears the calendar and returns false.
bool FrequencyCalendar::configureAt(int32_t unit, int32_t unitsPerObservation,
                                    const WeekdayTimeWindow* window, DatePair baseDate, int32_t startCode,
                                    bool normalize) {
  const bool undated = isUndatedUnit(unit);
  const bool fits = undated ? (baseDate.day == -1 && baseDate.ms != -1) : baseDate.hasDay();
  if (unit == dateunit::kNone || !fits || unitsPerObservation < 1) {
    clear();
    return false;
  }
  if (normalize) normalizeUnitCount(unit, unitsPerObservation);
  // For other units, such as weeks or months, a narrow window is ignored and the calendar is set
  // up without folding.
  const bool windowed = window != nullptr && window->isNarrow() &&
                        ((unit == dateunit::kDay && unitsPerObservation == 1) || isIntradayUnit(unit));
  if (windowed) {
    setDefaults(unit, unitsPerObservation);
    anchoredAtDate_ = 1;
    startCode_ = startCode;
    if (!applyWindow(window->firstWeekday, window->lastWeekday, window->startMs, window->endMs, false)) {
      clear();
      return false;
    }
    // applyWindow kept the old positions; position 0 becomes the base date's.
    startOffset_ += dateToIndex(baseDate, false);
    return true;
  }

  setDefaults(unit, unitsPerObservation);
  startCode_ = startCode;
  anchoredAtDate_ = 1;
  // The time of day is dropped so that periods begin at midnight; an undated base keeps its ms
  // part, which is its number.
  anchor_ = baseDate.hasDay() ? DatePair{baseDate.day, 0} : baseDate;
  // Start code 1 keeps the base date itself as the anchor, so the offset stays 0 and no snapping
  // follows.
  if (startCode == 1 || undated) return true;

  int32_t year = 0, month = 0, dayOfMonth = 0;
  yearMonthDayOfDay(baseDate.day, year, month, dayOfMonth);
  int32_t snapped = anchor_.day;
  const bool periodsOfYear =
      unit == dateunit::kYear || unit == dateunit::kHalfYear || unit == dateunit::kQuarter;
  if (periodsOfYear && unitsPerObservation == 1) {
    // Codes 100 to 111 name the first month of the year. Code 103 gives month 4; for a base date
    // in February 1990, 4 is after 2, so the anchor becomes 1 April 1989, the latest such start
    // not after the base.
    if (startCode >= 100 && startCode <= 111) {
      const int32_t startMonth = startCode - 99;
      const int32_t y = startMonth <= month ? year : year - 1;
      if (!dayFromYearMonthDay(y, startMonth, 1, false, snapped)) snapped = anchor_.day;
    } else if (startCode < 3) {
      snapped = anchor_.day - dayOfMonth + 1;
    } else {
      snapped = jan1Of(year);
    }
  } else if (unitsPerObservation > 1) {
    // With several units per observation the groups are counted from 1 January of the base year,
    // whatever the start code above 1.
    snapped = jan1Of(year);
  } else if (isMonthBasedUnit(unit)) {
    snapped = anchor_.day - dayOfMonth + 1;
  } else if (unit == dateunit::kFortnight) {
    if (startCode >= 200 && startCode <= 213) {
      snapped = latestOnOrBefore(anchor_.day, startCode - 199, true);
    } else if (startCode > 3) {
      snapped = latestOnOrBefore(anchor_.day, 1, true);
    }
  } else if (unit == dateunit::kWeek) {
    // Codes 200 to 206 choose weekday 1 to 7. With code 202 and a base on weekday 1, the anchor
    // goes back five days to weekday 3. Codes 2 and 3 keep the weekday of the base date.
    if (startCode >= 200 && startCode <= 206) {
      snapped = latestOnOrBefore(anchor_.day, startCode - 199, false);
    } else if (startCode > 3) {
      snapped = latestOnOrBefore(anchor_.day, 1, false);
    }
  }
  // A year that could not be converted leaves -1 here; the base day then stays the anchor.
  if (snapped >= 0) anchor_.day = snapped;
  // Snapping may put the anchor periods before the base date, and the offset makes up for it.
  // Quarters from a base of 15 August 1990 with the anchor on 1 January give a raw count of 2, so
  // the offset is 2 and the first quarter gets position -2.
  startOffset_ = baseDate == anchor_ ? 0 : dateToIndex(baseDate, false);
  return true;
}

// Needs plain days, or an intraday observation that divides the day evenly; 7 hours does not and
// is refused. These tests come before the first change, so false leaves the calendar untouched.
// Any earlier folding is replaced.
bool FrequencyCalendar::applyWindow(int32_t first, int32_t last, int32_t startMs, int32_t endMs,
                                    bool allowBusinessDays) {
  const bool days = baseUnit_ == dateunit::kDay && unitsPerObservation_ == 1;
  const bool intraday = baseUnit_ >= dateunit::kHour && baseUnit_ <= dateunit::kMillisecond;
  if (!days && !intraday) return false;
  const int32_t perDay = unitsPerDay(baseUnit_);
  if (unitsPerObservation_ < 1 || perDay % unitsPerObservation_ != 0) return false;
  cycleKept_ = cycleLength_ = outerKept_ = outerLength_ = 0;
  const int32_t obsPerDay = perDay / unitsPerObservation_;

  if (intraday) {
    const int64_t obsMs = unitMillis(baseUnit_) * unitsPerObservation_;
    // Both ends are cut down to the start of an observation. Hourly data from 9:00 to 16:59 gives
    // 9 and 16 hours, hence 16 - 9 + 1 = 8 kept of 24.
    int64_t start = startMs - startMs % obsMs;
    int64_t end = endMs - endMs % obsMs;
    if (start > 0 || end < kMsPerDay - obsMs) {
      const int64_t shift = start - anchor_.ms;
      (void)addUnitsToDate(anchor_, dateunit::kTimeOfDayMs, static_cast<int32_t>(shift));
      // The anchor moves to the window's start because folding keeps the first units of each
      // cycle. The offset takes the opposite shift: an anchor 9 hours later lowers it by 9.
      startOffset_ = clampToInt32(startOffset_ - shift / obsMs);
      cycleLength_ = obsPerDay;
      // A window past midnight ends on the next day: 22:00 to 5:59 becomes 22 to 29 hours, again 8
      // observations.
      if (end < start) end += kMsPerDay;
      cycleKept_ = static_cast<int32_t>((end - start) / obsMs + 1);
    }
  }
  if (first <= 1 && last >= 7) return true;

  const int32_t shiftDays = first - weekdayOfDay(anchor_.day);
  (void)addUnitsToDate(anchor_, dateunit::kDay, shiftDays);
  // Once nights are folded away, a day moves positions by its kept observations only: 8 rather
  // than 24 in the hourly example.
  const int32_t perDayKept = cycleLength_ != 0 ? cycleKept_ : obsPerDay;
  startOffset_ = clampToInt32(startOffset_ - static_cast<int64_t>(shiftDays) * perDayKept);
  // A weekday range may wrap over the week's end: 6 to 2 becomes 6 to 9, which is four days.
  if (last < first) last += 7;
  const int32_t keptDays = last - first + 1;
  if (days) {
    if (allowBusinessDays && first == 1 && last == 5) {
      baseUnit_ = dateunit::kBusinessDay;
      return true;
    }
    cycleLength_ = 7;
    cycleKept_ = keptDays;
    return true;
  }
  // The outer level is counted in units before the inner folding. Five days of 8 kept hours give
  // an inner 8 of 24 and an outer 120 of 168, not 40 of 56; dateToIndex relies on this by folding
  // the outer level first.
  if (cycleLength_ != 0) {
    outerLength_ = 7 * cycleLength_;
    outerKept_ = keptDays * cycleLength_;
  } else {
    cycleLength_ = 7 * obsPerDay;
    cycleKept_ = keptDays * obsPerDay;
  }
  return true;
}

// Reads the window back from folding and anchor, and returns false when the folding is not the
// daily or weekly pattern that applyWindow builds. Without folding it reports the full week and
// day, with business days as 1 to 5 only on request.
bool FrequencyCalendar::windowOf(int32_t& first, int32_t& last, int32_t& startMs, int32_t& endMs,
                                 bool businessAsWeekdays) const {
  first = 1;
  last = 7;
  startMs = 0;
  endMs = kMsPerDay - 1;
  if (cycleLength_ == 0) {
    if (businessAsWeekdays && baseUnit_ == dateunit::kBusinessDay) last = 5;
    return true;
  }
  const bool days = baseUnit_ == dateunit::kDay && unitsPerObservation_ == 1;
  if (!days && !isIntradayUnit(baseUnit_)) return false;
  const int32_t perDay = unitsPerDay(baseUnit_);
  if (unitsPerObservation_ < 1 || perDay % unitsPerObservation_ != 0) return false;
  const int32_t obsPerDay = perDay / unitsPerObservation_;
  const int64_t obsMs = unitMillis(baseUnit_) * unitsPerObservation_;
  int32_t keptDays = 7;
  if (cycleLength_ == obsPerDay && !days) {
    startMs = std::max(anchor_.ms, 0);
    // The end is the last millisecond inside the window: a start at 9:00 with 8 kept hours ends at
    // 16:59:59.999. Past midnight it is brought back into the day.
    int64_t end = startMs + obsMs * cycleKept_ - 1;
    if (end >= kMsPerDay) end -= kMsPerDay;
    endMs = static_cast<int32_t>(end);
    if (outerLength_ == 0) return true;
    if (outerLength_ != 7 * cycleLength_) return false;
    first = weekdayOfDay(anchor_.day);
    keptDays = outerKept_ / cycleLength_;
  } else {
    if (cycleLength_ != 7 * obsPerDay) return false;
    first = weekdayOfDay(anchor_.day);
    keptDays = cycleKept_ / obsPerDay;
  }
  last = first + keptDays - 1;
  if (last > 7) last -= 7;
  return true;
}

// The descriptor is written only after windowOf has succeeded, so on false it keeps its old
// contents.
bool FrequencyCalendar::writeWindowToDescriptor(WeekdayTimeWindow& window, bool businessAsWeekdays) const {
  int32_t first = 0, last = 0, start = 0, end = 0;
  if (!windowOf(first, last, start, end, businessAsWeekdays)) return false;
  window.firstWeekday = first;
  window.lastWeekday = last;
  window.startMs = start;
  window.endMs = end;
  return true;
}

// Units that cannot carry a window match any window. Times are compared in whole base units, so
// for hours an end of 16:00 equals one of 16:59:59.999.
bool FrequencyCalendar::matchesWindow(int32_t first, int32_t last, int32_t startMs, int32_t endMs) const {
  const bool days = baseUnit_ == dateunit::kDay && unitsPerObservation_ == 1;
  if (!days && !isIntradayUnit(baseUnit_)) return true;
  int32_t f = 0, l = 0, s = 0, e = 0;
  if (!windowOf(f, l, s, e, false)) return false;
  const int64_t unit = unitMillis(baseUnit_);
  return f == first && l == last && s / unit == startMs / unit && e / unit == endMs / unit;
}

// A date in a left-out stretch goes to the first kept observation after it, whichever way rounding
// is set, and `skipped` reports this. With 8 kept of 24, raw count 34 is cycle 1, place 10; that
// is past the kept 8, so it becomes cycle 2, place 0, position 16 before the offset.
int32_t FrequencyCalendar::dateToIndex(DatePair date, bool roundUp, bool* skipped) const {
  if (skipped != nullptr) *skipped = false;
  if (baseUnit_ == dateunit::kNone) return 0;
  int32_t whole = 0;
  bool weekend = false;
  (void)unitsBetweenDates(whole, date, anchor_, baseUnit_, roundUp ? kRoundUp : kRoundDown, &weekend);
  bool wasSkipped = baseUnit_ == dateunit::kBusinessDay && weekend;
  int64_t n = whole;
  if (unitsPerObservation_ != 1 && unitsPerObservation_ > 0)
    n = divideRounded(n, unitsPerObservation_, roundUp);
  if (cycleLength_ != 0) {
    int64_t q = 0, r = 0;
    // With 120 kept of 168, raw count 125 moves to the next week and becomes 120; the inner level
    // then turns it into 5 * 8 = 40.
    if (outerLength_ != 0) {
      floorDivMod(n, outerLength_, q, r);
      if (r >= outerKept_) {
        ++q;
        r = 0;
        wasSkipped = true;
      }
      n = static_cast<int64_t>(outerKept_) * q + r;
    }
    floorDivMod(n, cycleLength_, q, r);
    if (r >= cycleKept_) {
      ++q;
      r = 0;
      wasSkipped = true;
    }
    n = static_cast<int64_t>(cycleKept_) * q + r;
  }
  if (skipped != nullptr) *skipped = wasSkipped;
  return clampToInt32(n - startOffset_);
}

DatePair FrequencyCalendar::indexToDate(int32_t position, bool endOfPeriod) const {
  if (baseUnit_ == dateunit::kNone) return kNADate;
  int64_t a = static_cast<int64_t>(position) + startOffset_;
  // Unfolds in the opposite order, inner level first. Position 40 with 8 of 24 and 120 of 168
  // becomes 120 and then 168, the start of the second week.
  if (cycleLength_ != 0 && cycleKept_ > 0) {
    int64_t q = 0, r = 0;
    floorDivMod(a, cycleKept_, q, r);
    a = r + q * cycleLength_;
    if (outerLength_ != 0 && outerKept_ > 0) {
      floorDivMod(a, outerKept_, q, r);
      a = r + q * outerLength_;
    }
  }
  auto add = [&](DatePair d, int64_t units, int32_t unit) {
    // addUnitsToDate is given an int32 count, so a larger one yields the NA date instead of being
    // cut.
    if (units < std::numeric_limits<int32_t>::min() || units > std::numeric_limits<int32_t>::max()) {
      return kNADate;
    }
    (void)addUnitsToDate(d, unit, static_cast<int32_t>(units));
    return d;
  };
  const int64_t per = unitsPerObservation_;
  if (!endOfPeriod) return add(anchor_, a * per, baseUnit_);
  DatePair d;
  // A business day ends on its own calendar day. Stepping to the next business day instead would
  // stretch a Friday over the weekend.
  if (baseUnit_ == dateunit::kBusinessDay) {
    d = add(anchor_, a * per, baseUnit_);
    if (!d.isNA()) d = add(d, 1, dateunit::kDay);
  } else {
    // The end is one millisecond before the next unit group begins, so periods of unequal length,
    // such as months, need no length of their own.
    d = add(anchor_, (a + 1) * per, baseUnit_);
  }
  if (!d.isNA()) d = add(d, -1, dateunit::kTimeOfDayMs);
  return d;
}

DatePair FrequencyCalendar::periodBoundary(DatePair value, bool roundUp, bool endOfPeriod,
                                           bool* skipped) const {
  if (skipped != nullptr) *skipped = false;
  if (value.isNA()) return value;
  const bool shifted = hasShiftedUndatedNumbering();
  // A value is mapped only if its kind suits the calendar: dates with a day for ordinary
  // numbering, values without one for shifted undated numbering. Others come back unchanged.
  if ((!value.hasDay() && !shifted) || (value.hasDay() && shifted)) return value;
  return indexToDate(dateToIndex(value, roundUp, skipped), endOfPeriod);
}

// `byEnd` decides which year owns a period that spans New Year. The week from Monday 31 December
// 1990 belongs to 1990 by its start; by its end it is period 1 of 1991. Both results stay -1 when
// the value does not fit the calendar.
void FrequencyCalendar::periodOfYear(int32_t& year, int32_t& period, DatePair value, bool byEnd) const {
  year = period = -1;
  if (value.isNA() || baseUnit_ == dateunit::kNone) return;
  if (isUndatedUnit(baseUnit_)) {
    if (value.hasDay()) return;
    year = 0;
    period = value.ms;
    return;
  }
  if (!value.hasDay()) return;
  const int32_t b = dateToIndex(value, false);
  const DatePair at = indexToDate(b, byEnd);
  if (!at.hasDay()) return;
  int32_t y = yearOfDay(at.day);
  // By start, the year's first period is the first one beginning on or after 1 January; by end, it
  // is the one that contains 1 January.
  int32_t e = dateToIndex(DatePair{jan1Of(y), 0}, !byEnd);
  if (b < e) {
    --y;
    e = dateToIndex(DatePair{jan1Of(y), 0}, true);
  }
  year = y;
  period = b - e + 1;
}

// The counterpart of periodOfYear. `fromStartOfYear` makes the period containing 1 January number
// 1; otherwise counting begins with the first period starting on or after that day.
bool FrequencyCalendar::dateOfYearAndPeriod(DatePair& date, int32_t year, int32_t period, bool endOfPeriod,
                                            bool expand, bool fromStartOfYear) const {
  date = kNADate;
  if (baseUnit_ == dateunit::kNone) return false;
  if (isUndatedUnit(baseUnit_)) {
    if (period < 0 || period >= kMsPerDay) return false;
    date = {-1, period};
    return true;
  }
  if (expand && year < 100) year = expandTwoDigitYear(year);
  const int32_t first = jan1Of(year);
  if (first < 0 || period < 1) return false;
  const int64_t position =
      static_cast<int64_t>(dateToIndex(DatePair{first, 0}, !fromStartOfYear)) + period - 1;
  if (position > std::numeric_limits<int32_t>::max()) return false;
  const DatePair start = indexToDate(static_cast<int32_t>(position), false);
  if (!start.hasDay()) return false;
  date = endOfPeriod ? indexToDate(static_cast<int32_t>(position), true) : start;
  // Only a start beyond the year is refused, and `date` has been filled by then: month 13 returns
  // false with a date in the following year.
  return yearOfDay(start.day) <= year;
}

int32_t FrequencyCalendar::indexOfOtherIndex(const FrequencyCalendar& other, int32_t position,
                                             bool atEnd) const {
  if (atEnd) {
    bool skipped = false;
    const int32_t i = dateToIndex(other.indexToDate(position, true), false, &skipped);
    // A skipped end was moved on to the next kept observation, so one step back gives the last one
    // inside the period. For days kept 5 of 7, a Sunday end maps to 5 and then to 4, the Friday.
    return skipped ? i - 1 : i;
  }
  // Rounding up picks the first observation that does not begin before the other calendar's
  // period.
  return dateToIndex(other.indexToDate(position, false), true);
}

// Splits a position into cycle number and place, with `which` 1 for the inner level and 2 for the
// outer; without that level both are 0. Lengths are in kept observations: 120 / 24 * 8 = 40, so
// position 42 with offset 0 is cycle 1, place 2.
void FrequencyCalendar::cyclePosition(int32_t position, int32_t which, int32_t& cycle, int32_t& place) const {
  cycle = place = 0;
  int64_t length = 0;
  if (which == 1 && cycleLength_ != 0) {
    length = cycleKept_;
  } else if (which == 2 && cycleLength_ != 0 && outerLength_ != 0) {
    length = static_cast<int64_t>(outerKept_ / cycleLength_) * cycleKept_;
  }
  if (length <= 0) return;
  int64_t q = 0, r = 0;
  floorDivMod(static_cast<int64_t>(position) + startOffset_, length, q, r);
  cycle = clampToInt32(q);
  place = static_cast<int32_t>(r);
}

// Tells whether the anchor lies on a natural start of the base unit, such as months 1, 4, 7 or 10
// for quarters. Days and intraday units have no such start to miss and pass.
bool FrequencyCalendar::isStandardAnchor() const {
  if (baseUnit_ == dateunit::kNone || isUndatedUnit(baseUnit_)) return true;
  if (anchor_ == kDefaultAnchor || anchor_ == kAlternateAnchor) return true;
  if (!anchor_.hasDay()) return true;
  int32_t year = 0, month = 0, day = 0;
  yearMonthDayOfDay(anchor_.day, year, month, day);
  switch (baseUnit_) {
    case dateunit::kYear: return month == 1 && day == 1;
    case dateunit::kHalfYear: return day == 1 && (month == 1 || month == 7);
    case dateunit::kQuarter: return day == 1 && (month - 1) % 3 == 0;
    case dateunit::kMonth: return day == 1;
    case dateunit::kHalfMonth: return day == 1 || day == 16;
    case dateunit::kTenDays: return day == 1 || day == 11 || day == 21;
    case dateunit::kSixthMonth: return day == 1 || day % 5 == 1;
    case dateunit::kFortnight: return fortnightDayOfDay(anchor_.day) == 1;
    case dateunit::kWeek: return weekdayOfDay(anchor_.day) == 1;
    default: return true;
  }
}

// Folding or a count other than 1 rules a calendar out, and so do the units listed below even with
// a count of 1.
bool FrequencyCalendar::isPlainFrequency() const {
  if (unitsPerObservation_ != 1 || cycleLength_ != 0) return false;
  switch (baseUnit_) {
    case dateunit::kHalfMonth:
    case dateunit::kTenDays:
    case dateunit::kFortnight:
    case dateunit::kHour:
    case dateunit::kMinute:
    case dateunit::kSecond:
    case dateunit::kMillisecond: return false;
    default: return true;
  }
}

// Undated numbering counts as unshifted when position 0 is number 1. periodBoundary uses this to
// decide whether values without a day are mapped.
bool FrequencyCalendar::hasShiftedUndatedNumbering() const {
  return isUndatedUnit(baseUnit_) && indexToDate(0, false) != DatePair{-1, 1};
}

// The code alone cannot express folding. A folded calendar gives its code only when the window can
// be handed over as well; otherwise kNoFrequency keeps it from passing for an unfolded one.
int32_t FrequencyCalendar::frequencyCode(WeekdayTimeWindow* window) const {
  const int32_t code = frequencyCodeFor(baseUnit_, unitsPerObservation_);
  if (code == kNoFrequency || cycleLength_ == 0) return code;
  if (window == nullptr || !writeWindowToDescriptor(*window, false)) return kNoFrequency;
  return code;
}

}  // namespace tamrix
