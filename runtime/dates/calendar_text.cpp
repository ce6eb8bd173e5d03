// Calendar texts: the weekday/time window record and its text, the frequency
// text of a calendar in both directions, and the constant date pictures in
// which a calendar shows its dates.

#include <algorithm>
#include <charconv>
#include <cstring>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/dates/weekday_time_window.h"
#include "runtime/settings/settings.h"
#include "runtime/text_chars.h"
#include "runtime/text_cursor.h"

namespace tamrix {

namespace {

using textchars::isAsciiAlnum;
using textcursor::Cursor;
using textcursor::cursorOver;

// A weekday as a name (three letters at least) or a number; -1 when none.
bool readWeekday(Cursor& c, int32_t& weekday) {
  // A name is tried before digits. The number is not checked for range here;
  // WeekdayTimeWindow::isValid refuses a weekday such as 9 later.
  int32_t consumed = 0;
  const int32_t named = weekdayFromName(c.text + c.pos, c.length - c.pos, consumed);
  if (named > 0) {
    weekday = named;
    c.pos += consumed;
    return true;
  }
  const int32_t n = readUnsignedDigits(weekday, c.text + c.pos, c.length - c.pos);
  c.pos += n;
  return n > 0;
}

// A time of day: a time text, or a bare number of hours. With end the last
// instant of the period the text names.
bool readTimeOfDay(Cursor& c, bool end, int32_t& ms) {
  // A result with a day other than 0 is no pure time of day, so the text is then tried as bare
  // hours.
  int32_t day = -1, time = -1, consumed = 0;
  if (parseDateText(day, time, c.text + c.pos, c.length - c.pos, &consumed, false, end, nullptr,
                    datehint::kTimeOfDay) &&
      day == 0) {
    ms = time;
    c.pos += consumed;
    return true;
  }
  int32_t hours = 0;
  const int32_t n = readUnsignedDigits(hours, c.text + c.pos, c.length - c.pos);
  if (n == 0) return false;
  c.pos += n;
  // Bare hours of 17 give 61200000, or with end 64799999, the last millisecond before 18:00. Large
  // numbers are cut to INT32_MAX, which isValid refuses as beyond the day.
  const int64_t value = static_cast<int64_t>(std::min(hours, 100000)) * 3600000 + (end ? 3599999 : 0);
  ms = static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
  return true;
}

// Appends text; false when it does not fit.
struct Appender {
  char* buffer;
  int32_t capacity;
  int32_t length = 0;
  // A piece that does not fit is not copied in part, and length stays where it was. Comparing with
  // the room left avoids an overflowing sum.
  bool put(const char* text, int32_t n) {
    if (n > capacity - length) return false;
    std::memcpy(buffer + length, text, static_cast<size_t>(n));
    length += n;
    return true;
  }
  bool put(const char* text) { return put(text, static_cast<int32_t>(std::strlen(text))); }
  bool putNumber(int64_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return put(digits, static_cast<int32_t>(end - digits));
  }
  // The terminator is written when a byte is left for it. A text that fills the buffer exactly has
  // none, so its end is known from written alone. After a failure written holds the length of the
  // pieces put so far.
  bool finish(int32_t* written, bool ok) {
    if (length < capacity) buffer[length] = '\0';
    if (written != nullptr) *written = length;
    return ok;
  }
};

}  // namespace

// Checks each bound by itself and not their order, so a window from weekday 6 to 2 or from a later
// to an earlier time passes.
bool WeekdayTimeWindow::isValid() const {
  return firstWeekday >= 1 && firstWeekday <= 7 && lastWeekday >= 1 && lastWeekday <= 7 && startMs >= 0 &&
         startMs < kMsPerDay && endMs >= 0 && endMs < kMsPerDay;
}

// The values are stored even when the result is false; parse therefore tries them on a separate
// window first.
bool WeekdayTimeWindow::set(int32_t first, int32_t last, int32_t start, int32_t end) {
  firstWeekday = first;
  lastWeekday = last;
  startMs = start;
  endMs = end;
  return isValid();
}

bool WeekdayTimeWindow::setFromTexts(int32_t first, int32_t last, const char* startText,
                                     const char* endText) {
  auto timeOf = [](const char* text) {
    int32_t day = -1, ms = -1;
    if (text == nullptr ||
        !parseDateText(day, ms, text, -1, nullptr, true, false, nullptr, datehint::kTimeOfDay) || day != 0) {
      // -1 lies outside the valid times, so a null text, an unreadable one or one with a day part
      // makes set return false.
      return -1;
    }
    return ms;
  };
  return set(first, last, timeOf(startText), timeOf(endText));
}

// Reads a weekday or a pair of them, then optionally a time or a pair. 1-5 covers whole days, and
// 3 alone means 3 to 3.
bool WeekdayTimeWindow::parse(const char* text, int32_t length, int32_t* consumed) {
  if (consumed != nullptr) *consumed = 0;
  Cursor c = cursorOver(text, length);
  c.skipBlanks();
  int32_t first = 0, last = 0, start = 0, end = kMsPerDay - 1;
  if (!readWeekday(c, first)) return false;
  c.skipBlanks();
  // A comma separates weekdays as well as a dash, so 1,5 is a range. A comma after a single
  // weekday is thus read as the start of the second one, and times can follow a pair only.
  if (c.peek() == '-' || c.peek() == ',') {
    ++c.pos;
    c.skipBlanks();
    if (!readWeekday(c, last)) return false;
  } else {
    last = first;
  }
  // The search for times runs on copies of the cursor, so c keeps its place behind the weekdays
  // when no comma follows.
  Cursor t = c;
  t.skipBlanks();
  if (t.peek() == ',') {
    ++t.pos;
    t.skipBlanks();
    if (!readTimeOfDay(t, false, start)) return false;
    Cursor e = t;
    e.skipBlanks();
    if (e.peek() == '-' || e.peek() == ',') {
      ++e.pos;
      e.skipBlanks();
      if (!readTimeOfDay(e, true, end)) return false;
      t = e;
    } else {
      // A single time gives a window of one instant, with both bounds the same.
      end = start;
    }
    c = t;
  }
  // Without consumed the caller has no way to learn of remaining text, so anything but blanks
  // after the window is refused.
  if (consumed == nullptr && !c.onlyBlanksLeft()) return false;
  // A window that is no window leaves the one held as it was.
  WeekdayTimeWindow read;
  if (!read.set(first, last, start, end)) return false;
  *this = read;
  if (consumed != nullptr) *consumed = c.pos;
  return true;
}

bool WeekdayTimeWindow::format(char* buffer, int32_t capacity, int32_t* written, bool useNames) const {
  Appender out{buffer, std::max(capacity, 0)};
  // A window that restricts nothing is written as an empty text and counts as success.
  if (!isNarrow()) return out.finish(written, true);
  auto putWeekday = [&](int32_t weekday) {
    if (useNames) {
      if (weekday < 1 || weekday > 7) return false;
      const char* name = weekdayName(weekday);
      return out.put(name, std::min(3, static_cast<int32_t>(std::strlen(name))));
    }
    return out.putNumber(weekday);
  };
  if (!putWeekday(firstWeekday) || !out.put("-") || !putWeekday(lastWeekday))
    return out.finish(written, false);
  if (hasTimeWindow()) {
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t ms = i == 0 ? startMs : endMs;
      if (!out.put(i == 0 ? "," : "-")) return out.finish(written, false);
      int32_t n = 0;
      // The time is cut to whole seconds: an end of 64799999 is written from 64799000, which is
      // 17:59:59. The length grows after success only, so a failed write is not counted.
      if (!formatDateCompact(DatePair{0, ms - ms % 1000}, out.buffer + out.length, out.capacity - out.length,
                             &n)) {
        return out.finish(written, false);
      }
      out.length += n;
    }
  }
  return out.finish(written, true);
}

// Writes the count unless it is 1, the unit's short name, and then at most one addition: the
// window in parentheses, the digit 7 or 5 for daily units, or the anchor in parentheses. A narrow
// window takes precedence over the anchor. The false returns go through finish, so written is set
// there too.
bool FrequencyCalendar::frequencyText(char* buffer, int32_t capacity, int32_t* written, bool useNames,
                                      bool showAnchor) const {
  Appender out{buffer, std::max(capacity, 0)};
  WeekdayTimeWindow window;
  if (!writeWindowToDescriptor(window, false)) return out.finish(written, false);
  if (unitsPerObservation_ != 1 && !out.putNumber(unitsPerObservation_)) return out.finish(written, false);
  if (!out.put(unitShortName(baseUnit_, true))) return out.finish(written, false);
  if (window.isNarrow()) {
    int32_t n = 0;
    if (!out.put("(") || !window.format(out.buffer + out.length, out.capacity - out.length, &n, useNames)) {
      return out.finish(written, false);
    }
    out.length += n;
    if (!out.put(")")) return out.finish(written, false);
    return out.finish(written, true);
  }
  if (isStandardAnchor() || !showAnchor) {
    if (baseUnit_ == dateunit::kDay && !out.put("7")) return out.finish(written, false);
    if (baseUnit_ == dateunit::kBusinessDay && !out.put("5")) return out.finish(written, false);
    return out.finish(written, true);
  }
  char part[16];
  int32_t n = 0;
  switch (baseUnit_) {
    case dateunit::kYear:
    case dateunit::kHalfYear:
    case dateunit::kQuarter:
      if (!formatDateByPicture(anchor_, "Mon", part, sizeof part, &n) || !out.put("(") || !out.put(part, n) ||
          !out.put(")")) {
        return out.finish(written, false);
      }
      break;
    case dateunit::kFortnight:
    case dateunit::kWeek:
      if (!formatDateByPicture(anchor_, "Wdy", part, sizeof part, &n) || !out.put("(") || !out.put(part, n)) {
        return out.finish(written, false);
      }
      // The digit tells which week of the fortnight the anchor falls in: days 1 to 7 give 1, later
      // ones 2. parseFrequencyText reads it back into the start code.
      if (baseUnit_ == dateunit::kFortnight && !out.put(fortnightDayOfDay(anchor_.day) <= 7 ? "1" : "2")) {
        return out.finish(written, false);
      }
      if (!out.put(")")) return out.finish(written, false);
      break;
    default: break;
  }
  return out.finish(written, true);
}

// Reads an optional count, a unit word, an optional part in parentheses and possibly a base date,
// then hands the parts to configureAt. Unlike WeekdayTimeWindow::parse, a text that cannot be read
// clears the calendar instead of keeping the old one.
bool FrequencyCalendar::parseFrequencyText(const char* text, int32_t length, int32_t* consumed,
                                           const char* baseDateText, int32_t startCode, bool normalize) {
  if (consumed != nullptr) *consumed = 0;
  Cursor c = cursorOver(text, length);
  c.skipBlanks();
  int32_t count = 1;
  int32_t number = 0;
  const int32_t numberDigits = readUnsignedDigits(number, c.text + c.pos, c.length - c.pos);
  c.pos += numberDigits;
  const int32_t wordStart = c.pos;
  // Digits count as part of the word, so the 7 or 5 that frequencyText puts behind a unit name
  // reaches frequencyUnitCode with it.
  while (c.pos < c.length && (isAsciiAlnum(c.text[c.pos]) || c.text[c.pos] == '-')) {
    ++c.pos;
  }
  int32_t unit = 0;
  if (c.pos > wordStart) {
    unit = frequencyUnitCode(c.text + wordStart, c.pos - wordStart);
    if (unit == 0) {
      clear();
      return false;
    }
    if (numberDigits > 0) count = number;
  } else {
    // A number alone: 5 is business days, 7 days.
    if (numberDigits == 0 || (number != 5 && number != 7)) {
      clear();
      return false;
    }
    unit = number == 5 ? dateunit::kBusinessDay : dateunit::kDay;
  }
  // Catches a written count of 0 in front of a unit.
  if (count < 1) {
    clear();
    return false;
  }

  WeekdayTimeWindow window;
  Cursor p = c;
  p.skipBlanks();
  if (p.peek() == '(') {
    ++p.pos;
    p.skipBlanks();
    bool read = false;
    // The unit decides what the parentheses may hold: a window for daily and intraday units, a
    // weekday for weeks, fortnights and business days, a month name for years, half-years and
    // quarters. Other contents, or parentheses after another unit, fail below.
    if (unit == dateunit::kDay || isIntradayUnit(unit)) {
      int32_t used = 0;
      WeekdayTimeWindow candidate;
      if (candidate.parse(p.text + p.pos, p.length - p.pos, &used) && used > 0) {
        window = candidate;
        p.pos += used;
        read = true;
      }
    }
    if (!read &&
        (unit == dateunit::kFortnight || unit == dateunit::kWeek || unit == dateunit::kBusinessDay)) {
      int32_t used = 0;
      const int32_t weekday = weekdayFromName(p.text + p.pos, p.length - p.pos, used);
      if (weekday > 0) {
        p.pos += used;
        // Weekday 3 gives start code 202, or 209 when a 2 marks the second week of a fortnight. A
        // code read here replaces the one the caller passed.
        startCode = 199 + weekday;
        if (unit == dateunit::kFortnight && (p.peek() == '1' || p.peek() == '2')) {
          if (p.peek() == '2') startCode = 206 + weekday;
          ++p.pos;
        }
        read = true;
      }
    }
    if (!read && (unit == dateunit::kYear || unit == dateunit::kHalfYear || unit == dateunit::kQuarter)) {
      int32_t used = 0;
      const int32_t month = monthFromName(p.text + p.pos, p.length - p.pos, used);
      if (month > 0) {
        p.pos += used;
        // Months 1 to 12 become start codes 100 to 111, so a text with March gives 102.
        startCode = 99 + month;
        read = true;
      }
    }
    p.skipBlanks();
    if (!read || p.peek() != ')') {
      clear();
      return false;
    }
    ++p.pos;
    c = p;
  }

  const char* dateText = baseDateText;
  // The pointers are compared, not the characters: passing the frequency text itself as
  // baseDateText says that the date follows in the same text. consumed then covers the frequency
  // part and not the date.
  if (baseDateText == text) {
    Cursor rest = c;
    rest.skipBlanks();
    dateText = rest.pos < rest.length ? rest.text + rest.pos : nullptr;
    if (consumed != nullptr) *consumed = c.pos;
  } else if (consumed != nullptr) {
    *consumed = c.pos;
  } else if (!c.onlyBlanksLeft()) {
    clear();
    return false;
  }

  DatePair base = unit == dateunit::kUndated ? DatePair{-1, 1} : kDefaultAnchor;
  if (dateText != nullptr) {
    // The date is read with a provisional calendar of the same unit and count, since this one is
    // not configured until the base date is known.
    const FrequencyCalendar reader(unit, count, 0);
    int32_t day = -1, ms = -1;
    const int32_t hints = datehint::kUserOrder | globalSettings().dateOrderHint();
    const int32_t dateLength =
        baseDateText == text ? (c.length - static_cast<int32_t>(dateText - c.text)) : -1;
    if (!parseDateText(day, ms, dateText, dateLength, nullptr, true, false, &reader, hints)) {
      clear();
      return false;
    }
    base = {day, ms};
  }
  if (!configureAt(unit, count, &window, base, startCode, normalize)) return false;
  // Comes after configureAt because it corrects its result: with no date text the base was the
  // default anchor and not a date the caller gave.
  if (dateText == nullptr && unit != dateunit::kUndated) anchoredAtDate_ = 0;
  return true;
}

// lengthVariant 0 shows four year digits, 1 shows two and 2 leaves the year out. A kind of 1 asks
// for month and year and 2 for the year, with the time added for intraday units; other kinds give
// the full picture.
const char* FrequencyCalendar::displayPicture(int32_t lengthVariant, int32_t kind, bool dayFirst) const {
  const int32_t v = std::clamp(lengthVariant, 0, 2);
  switch (baseUnit_) {
    case dateunit::kNone:
    case dateunit::kSixthMonth:
    case dateunit::kTimeOfDayMs: return "";
    case dateunit::kUndated: return "p";
    default: break;
  }
  static constexpr const char* kYearOnly[] = {"YYYY", "YY", ""};
  // These range tests rely on the numeric order of the unit codes, as does the one for hours to
  // milliseconds below.
  const bool periodUnit = baseUnit_ >= dateunit::kYear && baseUnit_ <= dateunit::kMonth;
  // Stands ahead of the test for kind 1, so such a calendar shows its period even when month and
  // year are asked for. A shifted anchor drops through to the date pictures.
  if (periodUnit && isStandardAnchor()) {
    static constexpr const char* kHalfOrQuarter[] = {"YYYYFP", "YYFP", "P"};
    static constexpr const char* kMonth[] = {"YYYYFPP", "YYFPP", "PP"};
    if (kind == 2 || baseUnit_ == dateunit::kYear) return kYearOnly[v];
    return baseUnit_ == dateunit::kMonth ? kMonth[v] : kHalfOrQuarter[v];
  }
  static constexpr const char* kMonthYear[] = {"mm/YYYY", "mm/YY", "mm"};
  if (kind == 1) return kMonthYear[v];
  if (baseUnit_ >= dateunit::kHour && baseUnit_ <= dateunit::kMillisecond) {
    const bool seconds = baseUnit_ >= dateunit::kSecond;
    if (kind == 2) {
      static constexpr const char* kMinutes[] = {"YYYY HH:MI", "YY HH:MI", "HH:MI"};
      static constexpr const char* kSeconds[] = {"YYYY HH:MI:SS", "YY HH:MI:SS", "HH:MI:SS"};
      return seconds ? kSeconds[v] : kMinutes[v];
    }
    static constexpr const char* kDayMinutes[] = {"dd/MM/YYYY HH:MI", "dd/MM/YY HH:MI", "dd/MM HH:MI"};
    static constexpr const char* kMonthMinutes[] = {"mm/DD/YYYY HH:MI", "mm/DD/YY HH:MI", "mm/DD HH:MI"};
    static constexpr const char* kDaySeconds[] = {"dd/MM/YYYY HH:MI:SS", "dd/MM/YY HH:MI:SS",
                                                  "dd/MM HH:MI:SS"};
    static constexpr const char* kMonthSeconds[] = {"mm/DD/YYYY HH:MI:SS", "mm/DD/YY HH:MI:SS",
                                                    "mm/DD HH:MI:SS"};
    if (seconds) return dayFirst ? kDaySeconds[v] : kMonthSeconds[v];
    return dayFirst ? kDayMinutes[v] : kMonthMinutes[v];
  }
  if (kind == 2) return kYearOnly[v];
  // The mixed case matters to parseDatePicture: dd/MM/YYYY and mm/DD/YYYY both get sub-code 1
  // there and differ in the day-first bit alone, 0x2081 against 0x81.
  static constexpr const char* kDayFirst[] = {"dd/MM/YYYY", "dd/MM/YY", "dd/MM"};
  static constexpr const char* kMonthFirst[] = {"mm/DD/YYYY", "mm/DD/YY", "mm/DD"};
  return dayFirst ? kDayFirst[v] : kMonthFirst[v];
}

// Numbers outside 0 to 6 take the nearest end. Number 3 selects variant 1 and kind 2, which for
// daily data is YY; number 6 selects variant 2 and kind 0, the day and month without a year.
const char* FrequencyCalendar::displayPictureAt(int32_t formatNumber) const {
  static constexpr int32_t kVariant[] = {0, 1, 0, 1, 0, 1, 2};
  static constexpr int32_t kKind[] = {0, 0, 2, 2, 1, 1, 0};
  const int32_t n = std::clamp(formatNumber, 0, 6);
  return displayPicture(kVariant[n], kKind[n], globalSettings().dayFirstDates != 0);
}

}  // namespace tamrix
