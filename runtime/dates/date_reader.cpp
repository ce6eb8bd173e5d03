/*
 * Reads a date, a time or both from text in two stages. The scan splits the characters into at
 * most three date fields, time fields and a zone without deciding what the numbers mean. The
 * readers for one, two or three fields then assign year, month, day or period from digit counts,
 * separators, hint bits and an optional calendar. The core parser joins the two stages, adds the
 * time, shifts zoned times to UTC and reports the precision as a unit and a count. The outer
 * parser uses that precision to move the result to the last millisecond of the period when asked.
 */
#include "runtime/dates/date_reader.h"

#include <algorithm>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/text_chars.h"
#include "runtime/text_cursor.h"

namespace tamrix {

namespace {

using textchars::asciiLower;
using textchars::isAsciiAlnum;
using textchars::isAsciiAlpha;
using textchars::isAsciiDigit;
using textcursor::Cursor;
using textcursor::cursorOver;

// A run of digits: value (saturating) and count.
int32_t readNumber(Cursor& c, int32_t& value) {
  const int32_t n = readUnsignedDigits(value, c.text + c.pos, c.length - c.pos);
  c.pos += n;
  return n;
}

// "am" or "pm" written in lower case, upper case or capitalised, not followed
// by a letter: 1 am, 2 pm, 0 none; `end` receives the position after it.
int32_t markerAt(const Cursor& c, int32_t k, int32_t& end) {
  const char a = c.at(k);
  const char m = c.at(k + 1);
  if (isAsciiAlpha(c.at(k + 2))) return 0;
  const bool upper = (a == 'A' || a == 'P') && (m == 'M' || m == 'm');
  const bool lower = (a == 'a' || a == 'p') && m == 'm';
  if (!upper && !lower) return 0;
  end = k + 2;
  return asciiLower(a) == 'a' ? 1 : 2;
}

// 12 am becomes 0 and 12 pm stays 12, while 3 pm becomes 15. Without a marker the hour passes
// through unchecked, so range errors surface later in timeToMillis.
int32_t hourWithMarker(int32_t hour, int32_t marker) {
  if (marker == 1 && hour == 12) return 0;
  if (marker == 2 && hour < 12) return hour + 12;
  return hour;
}

// A separator between date fields; 0 for blanks (a digit or a word follows).
bool readSeparator(const Cursor& c, int32_t k, char& separator, int32_t& unit) {
  const char ch = c.at(k);
  unit = 0;
  // Two letters in a row start a word such as a month name, so nothing is consumed here. This test
  // must precede the single-letter one below, which takes a letter only when a digit follows it.
  if (isAsciiDigit(ch) || (isAsciiAlpha(ch) && isAsciiAlpha(c.at(k + 1)))) {
    separator = 0;
    return true;
  }
  if (ch == '/' || ch == '-' || ch == ':' || ch == '.') {
    separator = ch;
    return true;
  }
  if (isAsciiAlpha(ch) && isAsciiDigit(c.at(k + 1))) {
    const int32_t u = frequencyUnitCode(&ch, 1);
    if (u != 0) {
      // Subtracting 32 turns a lower-case ASCII letter into its capital, so both cases give the
      // same separator.
      separator = static_cast<char>(ch >= 'a' ? ch - 32 : ch);
      unit = u;
      return true;
    }
  }
  return false;
}

// An ISO 8601 zone right after a time: "Z", or a sign and hh, hh:mm or
// hhmm; true with the offset east of UTC in minutes and `c` past it.
bool scanZone(Cursor& c, int32_t& minutes) {
  // All reading happens on a copy, so a failed zone leaves the caller's cursor where the time
  // ended.
  Cursor z = c;
  const char first = z.peek();
  if (first == 'Z' || first == 'z') {
    ++z.pos;
    if (isAsciiAlnum(z.peek())) return false;
    minutes = 0;
    c.pos = z.pos;
    return true;
  }
  if (first != '+' && first != '-') return false;
  ++z.pos;
  int32_t hours = 0;
  // readNumber swallows the whole digit run, so +0530 comes back as four digits rather than two.
  // The branch rereads it from the sign as 530, which splits into 5 and 30 and gives 330 minutes.
  if (readNumber(z, hours) != 2) {
    // hhmm in one run of four digits.
    Cursor four = c;
    ++four.pos;
    int32_t both = 0;
    if (readNumber(four, both) != 4 || both / 100 > 23 || both % 100 > 59) return false;
    minutes = (both / 100) * 60 + both % 100;
    z = four;
  } else {
    if (hours > 23) return false;
    int32_t mins = 0;
    // A colon belongs to the zone only if a digit follows; otherwise it stays unread and the hours
    // stand alone.
    if (z.peek() == ':' && isAsciiDigit(z.at(z.pos + 1))) {
      ++z.pos;
      if (readNumber(z, mins) != 2 || mins > 59) return false;
    }
    minutes = hours * 60 + mins;
  }
  if (isAsciiAlnum(z.peek())) return false;
  if (first == '-') minutes = -minutes;
  c.pos = z.pos;
  return true;
}

// The time fields after a full date: [T] h[:m[:s[.fff]]] [am|pm], and after
// a year-first date with hours and minutes an ISO 8601 zone.
void scanTimeAfterDate(Cursor& c, bool allowBlanks, bool isoDate, DateFields& r) {
  // The cursor of the caller moves only when a time is accepted. On each early return the date
  // stands without a time and the text after it remains unread.
  Cursor t = c;
  if (allowBlanks) t.skipBlanks();
  bool sawT = false;
  if (t.peek() == 'T' || t.peek() == 't') {
    sawT = true;
    ++t.pos;
  }
  int32_t values[3] = {0, 0, 0};
  int32_t n = 0;
  while (n < 3) {
    if (n > 0) {
      if (t.peek() != ':' || !isAsciiDigit(t.at(t.pos + 1))) break;
      ++t.pos;
    }
    const int32_t start = t.pos;
    int32_t v = 0;
    const int32_t digits = readNumber(t, v);
    // A run of three or more digits is no time field. The position goes back to before the run,
    // and before its colon if there was one, so 10:305 leaves :305 unread.
    if (digits == 0 || digits > 2) {
      t.pos = start - (n > 0 ? 1 : 0);
      break;
    }
    values[n++] = v;
  }
  if (n == 0) return;
  int32_t fraction = 0;
  bool hasFraction = false;
  if (n == 3 && t.peek() == '.' && isAsciiDigit(t.at(t.pos + 1))) {
    ++t.pos;
    int32_t digits = 0;
    while (isAsciiDigit(t.peek())) {
      // Digits past the third are consumed but dropped, not rounded: .123987 gives 123 ms. The
      // loop below pads short fractions, so .5 gives 500.
      if (digits < 3) fraction = fraction * 10 + (t.peek() - '0');
      ++digits;
      ++t.pos;
    }
    for (int32_t i = digits; i < 3; ++i) fraction *= 10;
    hasFraction = true;
  }
  // The zone counts only through hasZone, because a refused zone may already have written
  // zoneMinutes. A time with a zone takes no am or pm.
  if (isoDate && n >= 2 && scanZone(t, r.zoneMinutes)) {
    r.hasZone = true;
    r.hour = values[0];
    r.minute = values[1];
    r.second = values[2];
    r.fractionMs = fraction;
    r.timeFieldCount = n + (hasFraction ? 1 : 0);
    c.pos = t.pos;
    return;
  }
  Cursor m = t;
  if (allowBlanks) m.skipBlanks();
  int32_t end = 0;
  int32_t marker = markerAt(m, m.pos, end);
  // An hour above 12 contradicts a marker, so the marker is ignored and stays outside the consumed
  // length.
  if (marker != 0 && values[0] > 12) marker = 0;
  if (marker != 0) t.pos = end;
  if (n == 1 && !sawT && marker == 0) return;  // a lone number after a date is no hour
  r.hour = hourWithMarker(values[0], marker);
  r.minute = values[1];
  r.second = values[2];
  r.fractionMs = fraction;
  r.timeFieldCount = n + (hasFraction ? 1 : 0);
  c.pos = t.pos;
}

}  // namespace

// Ranges are not checked here, so a month of 99 passes the scan and must be refused by the
// readers. A count of 0 means that nothing usable was found; length is measured from the start of
// the given text.
DateFields scanDateFields(const char* text, int32_t length, bool allowBlankSeparators) {
  DateFields r;
  Cursor c = cursorOver(text, length);
  int32_t n = 0;
  bool styleSet = false;
  char style = 0;
  bool letterSeparator = false;
  int32_t afterField = 0;
  for (;;) {
    const int32_t fieldStart = c.pos;
    const char ch = c.peek();
    if (isAsciiDigit(ch)) {
      int32_t value = 0;
      const int32_t digits = readNumber(c, value);
      if (digits <= 2) {
        // An ordinal ending is skipped only if it is the one that belongs to this value and no
        // further letter follows it.
        const char* suffix = dayOrdinalSuffix(value);
        if (asciiLower(c.peek()) == suffix[0] && asciiLower(c.at(c.pos + 1)) == suffix[1] &&
            !isAsciiAlpha(c.at(c.pos + 2))) {
          c.pos += 2;
        }
      }
      r.field[n] = value;
      r.digits[n] = digits;
    } else if (isAsciiAlpha(ch)) {
      int32_t consumed = 0;
      const int32_t month = monthFromName(c.text + c.pos, c.length - c.pos, consumed);
      if (month < 0) {
        c.pos = fieldStart;
        break;
      }
      // A second month name, or a name combined with a period letter, voids the whole scan instead
      // of ending it at the previous field.
      if (r.hasMonthName || letterSeparator) return DateFields{};
      r.hasMonthName = true;
      r.field[n] = month;
      // A digit count of -1 marks the month name; the readers find the name's position by it.
      r.digits[n] = -1;
      c.pos += consumed;
    } else {
      break;
    }
    ++n;
    afterField = c.pos;
    if (n == 3) break;

    // The separator before the next field.
    Cursor s = c;
    // One comma with blanks around it counts as a blank separator, which admits forms such as Jan
    // 5, 2001.
    if (allowBlankSeparators) {
      s.skipBlanks();
      if (s.peek() == ',') {
        ++s.pos;
        s.skipBlanks();
      }
    }
    char separator = 0;
    int32_t unit = 0;
    if (!readSeparator(s, s.pos, separator, unit)) break;
    if (styleSet) {
      // The second separator must repeat the first, or the date ends after two fields. A period
      // letter never repeats, so such a form has two fields at most. Colons repeat only between
      // numbers of one or two digits: 10:30:15 gives three fields, but 2001:10:05 stops after
      // 2001:10.
      bool repeats = false;
      if (style == '/' || style == '-' || style == '.') {
        repeats = separator == style;
      } else if (style == ':') {
        repeats = separator == ':' && !r.hasMonthName && r.digits[0] > 0 && r.digits[0] <= 2 &&
                  r.digits[1] > 0 && r.digits[1] <= 2;
      } else if (style == 0) {
        repeats = separator == 0;
      }
      if (!repeats) break;
    } else {
      styleSet = true;
      style = separator;
      r.separator = separator;
      r.separatorUnit = unit;
    }
    if (separator != 0) ++s.pos;
    if (unit != 0) letterSeparator = true;
    // The separator counts only when a field follows it.
    if (!isAsciiDigit(s.peek()) && !isAsciiAlpha(s.peek())) break;
    if (isAsciiAlpha(s.peek())) {
      int32_t consumed = 0;
      // Letters that are no month name end the date before the separator, which leaves a T or an
      // am or pm for the time code below.
      if (monthFromName(s.text + s.pos, s.length - s.pos, consumed) < 0) break;
      if (letterSeparator) return DateFields{};
    }
    c.pos = s.pos;
  }
  if (n == 0) return DateFields{};
  c.pos = afterField;
  r.dateFieldCount = n;

  // A time written with am or pm: after one field, or after ":" fields.
  if (n == 1 || style == ':') {
    Cursor m = c;
    if (allowBlankSeparators) m.skipBlanks();
    int32_t end = 0;
    // For 3:30 pm the scan has stopped after two colon fields, and they now become hour 15 and
    // minute 30. The marker needs numeric fields and a first field of at most 12.
    const int32_t marker = markerAt(m, m.pos, end);
    bool numbers = true;
    for (int32_t i = 0; i < n; ++i) numbers = numbers && r.digits[i] > 0;
    if (marker != 0 && numbers && r.field[0] <= 12) {
      r.timeOnly = true;
      r.hour = hourWithMarker(r.field[0], marker);
      r.minute = n >= 2 ? r.field[1] : 0;
      r.second = n >= 3 ? r.field[2] : 0;
      r.timeFieldCount = n;
      // Time fields are counted after three date places even when no date was written, so 3:30 pm
      // has a count of 5.
      r.count = 3 + n;
      r.length = end;
      return r;
    }
  }
  if (n == 3) {
    // Three colon fields are a time even without a marker. Two colon fields stay date fields, and
    // readTwoFields decides by the hints whether they are a time or a year and period.
    if (style == ':') {
      r.timeOnly = true;
      r.hour = r.field[0];
      r.minute = r.field[1];
      r.second = r.field[2];
      r.timeFieldCount = 3;
    } else {
      // A zone is looked for only after a date with dashes and a four-digit first field.
      scanTimeAfterDate(c, allowBlankSeparators, style == '-' && r.digits[0] == 4, r);
    }
  }
  r.count = r.timeFieldCount > 0 ? 3 + r.timeFieldCount : n;
  r.length = c.pos;
  return r;
}

namespace {

// The number of time fields sets the precision: h:m:s gives seconds, and a fraction, the fourth
// field, gives milliseconds.
int32_t timeUnitOf(int32_t timeFields) {
  switch (timeFields) {
    case 1: return dateunit::kHour;
    case 2: return dateunit::kMinute;
    case 3: return dateunit::kSecond;
    default: return dateunit::kMillisecond;
  }
}

// The written width decides, not the value: 99 is expanded, while 0099 stays the year 99. A month
// name, with its count of -1, is never expanded.
int32_t expandIfShort(int32_t year, int32_t digits) {
  return digits >= 0 && digits <= 2 ? expandTwoDigitYear(year) : year;
}

// The date is the start of the period read; unit and count give the length of that period, which
// parseDateText needs to find its end.
struct ReadResult {
  DatePair date{-1, -1};
  int32_t unit = 0;
  int32_t count = 1;
};

bool dateOfDayMonthYear(int32_t year, int32_t month, int32_t dayOfMonth, DatePair& date) {
  int32_t day = 0;
  if (!dayFromYearMonthDay(year, month, dayOfMonth, false, day)) return false;
  date = {day, 0};
  return true;
}

// The order of the tests sets the precedence: an undated calendar, then a packed hint, then an
// hour, and only then the digit count. On false, out may be partly filled and must not be used.
bool readOneField(const DateFields& f, const FrequencyCalendar* calendar, int32_t hints, ReadResult& out) {
  const int32_t v = f.field[0];
  const int32_t digits = f.digits[0];
  if (digits < 0) return false;
  if (calendar != nullptr && calendar->baseUnit() == dateunit::kUndated) {
    // An observation number is held in the ms part of a pair without a day, and the limit keeps it
    // within the range of that part.
    if (v > kMsPerDay) return false;
    out.date = {-1, v};
    out.unit = dateunit::kUndated;
    return true;
  }
  struct Packed {
    int32_t hint, divisor, unit;
  };
  static constexpr Packed kPacked[] = {{datehint::kPackedSemester, 10, dateunit::kHalfYear},
                                       {datehint::kPackedQuarter, 10, dateunit::kQuarter},
                                       {datehint::kPackedMonth, 100, dateunit::kMonth},
                                       {datehint::kPackedWeek, 100, dateunit::kWeek},
                                       {datehint::kPackedDayOfYear, 1000, dateunit::kDay}};
  for (const Packed& p : kPacked) {
    // The first hint in table order wins when several are set. With the month hint, 200103 splits
    // by its divisor 100 into year 2001 and period 3.
    if (!(hints & p.hint)) continue;
    out.unit = p.unit;
    return dateFromYearAndPeriodOfUnit(out.date, p.unit, expandTwoDigitYear(v / p.divisor), v % p.divisor);
  }
  if ((hints & datehint::kTimeOfDay) && digits <= 2 && v >= 1 && v <= 24) {
    // A lone 24 fails here instead of falling through to be read as a two-digit year.
    if (v == 24) return false;
    out.date = {0, v * 3600000};
    out.unit = dateunit::kHour;
    return true;
  }
  if (digits <= 4) {
    out.unit = dateunit::kYear;
    return dateOfDayMonthYear(expandIfShort(v, digits), 1, 1, out.date);
  }
  out.unit = dateunit::kDay;
  // Five or six digits pack three two-digit parts, and without an order hint they are refused as
  // ambiguous. 123101 splits into 12, 31 and 01, which month-first reads as December 31 of the
  // expanded year 1.
  if (digits <= 6) {
    const int32_t a = v / 10000, b = (v / 100) % 100, c = v % 100;
    if (hints & datehint::kMonthFirst) return dateOfDayMonthYear(expandTwoDigitYear(c), a, b, out.date);
    if (hints & datehint::kDayFirst) return dateOfDayMonthYear(expandTwoDigitYear(c), b, a, out.date);
    if (hints & datehint::kYearFirst) return dateOfDayMonthYear(expandTwoDigitYear(a), b, c, out.date);
    return false;
  }
  if (digits <= 8) {
    // Seven or eight digits hold a four-digit year. With a month-first or day-first hint it comes
    // last, as in 12312001; otherwise it comes first, as in 20011231.
    if (hints & (datehint::kMonthFirst | datehint::kDayFirst)) {
      const int32_t a = v / 1000000, b = (v / 10000) % 100, year = v % 10000;
      return (hints & datehint::kMonthFirst) ? dateOfDayMonthYear(year, a, b, out.date)
                                             : dateOfDayMonthYear(year, b, a, out.date);
    }
    return dateOfDayMonthYear(v / 10000, (v / 100) % 100, v % 100, out.date);
  }
  return false;
}

bool readTwoFields(const DateFields& f, const FrequencyCalendar* calendar, int32_t hints, ReadResult& out) {
  if (f.hasMonthName) {
    // The number beside a month name is taken as the year, never as a day, and the date is the
    // first of that month.
    const int32_t nameAt = f.digits[0] < 0 ? 0 : 1;
    const int32_t yearAt = 1 - nameAt;
    out.unit = dateunit::kMonth;
    return dateOfDayMonthYear(expandIfShort(f.field[yearAt], f.digits[yearAt]), f.field[nameAt], 1, out.date);
  }
  if ((hints & datehint::kTimeOfDay) && f.separator == ':') {
    int32_t ms = 0;
    if (!timeToMillis(f.field[0], f.field[1], 0, 0, ms)) return false;
    out.date = {0, ms};
    out.unit = dateunit::kMinute;
    return true;
  }
  // The year comes first unless the period-first hint is set, so 1/2001 needs that hint. The
  // choice also applies to forms with a period letter.
  const int32_t yearAt = (hints & datehint::kPeriodFirst) ? 1 : 0;
  const int32_t year = expandIfShort(f.field[yearAt], f.digits[yearAt]);
  const int32_t period = f.field[1 - yearAt];
  if (f.separatorUnit != 0) {
    out.unit = f.separatorUnit;
    return dateFromYearAndPeriodOfUnit(out.date, f.separatorUnit, year, period);
  }
  // Two numbers with only blanks between them are refused before hints or the calendar can give
  // them a meaning.
  if (f.separator == 0) return false;
  struct Packed {
    int32_t hint, unit;
  };
  static constexpr Packed kPacked[] = {{datehint::kPackedQuarter, dateunit::kQuarter},
                                       {datehint::kPackedMonth, dateunit::kMonth},
                                       {datehint::kPackedSemester, dateunit::kHalfYear},
                                       {datehint::kPackedWeek, dateunit::kWeek},
                                       {datehint::kPackedDayOfYear, dateunit::kDay}};
  // The fields are already separate here, so the packed hints serve only to name the period's
  // unit.
  for (const Packed& p : kPacked) {
    if (!(hints & p.hint)) continue;
    out.unit = p.unit;
    return dateFromYearAndPeriodOfUnit(out.date, p.unit, year, period);
  }
  if (calendar == nullptr || calendar->baseUnit() == dateunit::kNone ||
      calendar->baseUnit() == dateunit::kUndated) {
    return false;
  }
  // With no hint the period is an observation of the calendar. Its unit and count are both passed
  // on so that the end of the period covers the whole observation.
  out.unit = calendar->baseUnit();
  out.count = calendar->unitsPerObservation();
  return calendar->dateOfYearAndPeriod(out.date, year, period, false, false, false);
}

bool readThreeFields(const DateFields& f, int32_t hints, ReadResult& out) {
  out.unit = dateunit::kDay;
  int32_t year = 0, month = 0, dayOfMonth = 0;
  if (f.hasMonthName) {
    // hasMonthName guarantees one field with a count of -1, so the search stops within the three
    // fields.
    int32_t nameAt = 0;
    while (f.digits[nameAt] >= 0) ++nameAt;
    int32_t numbers[2], digits[2], k = 0;
    for (int32_t i = 0; i < 3; ++i) {
      if (i == nameAt) continue;
      numbers[k] = f.field[i];
      digits[k++] = f.digits[i];
    }
    month = f.field[nameAt];
    int32_t dayAt = 0;
    // The day is the first number unless the widths show a leading year, as in 2001 Jan 5, or the
    // year-first hint applies with the name in the middle. In the second case 01 Jan 05 means day
    // 5.
    if ((digits[0] > 2 && digits[1] <= 2) || ((hints & datehint::kYearFirst) && nameAt == 1)) dayAt = 1;
    dayOfMonth = numbers[dayAt];
    year = expandIfShort(numbers[1 - dayAt], digits[1 - dayAt]);
    return dateOfDayMonthYear(year, month, dayOfMonth, out.date);
  }
  const int32_t* v = f.field;
  const int32_t* d = f.digits;
  // A field of more than two digits is the year, whatever the hints say. The hints matter for a
  // trailing year, where they order month and day, and for three short fields.
  if (d[0] > 2) {
    return dateOfDayMonthYear(v[0], v[1], v[2], out.date);
  }
  if (d[2] > 2) {
    if (hints & (datehint::kMonthFirst | datehint::kMonthFirstYearLast)) {
      return dateOfDayMonthYear(v[2], v[0], v[1], out.date);
    }
    return dateOfDayMonthYear(v[2], v[1], v[0], out.date);
  }
  // With three short fields the hints decide everything. 01/02/03 is month 1, day 2 of year 3 when
  // month-first, day 1, month 2 of year 3 when day-first, and otherwise year 1, month 2, day 3,
  // with the year expanded in each case.
  if (hints & datehint::kMonthFirst)
    return dateOfDayMonthYear(expandTwoDigitYear(v[2]), v[0], v[1], out.date);
  if (hints & datehint::kDayFirst) return dateOfDayMonthYear(expandTwoDigitYear(v[2]), v[1], v[0], out.date);
  return dateOfDayMonthYear(expandTwoDigitYear(v[0]), v[1], v[2], out.date);
}

bool startsWithNow(const char* p, int32_t n) {
  if (n < 4 || p[0] != '@') return false;
  return asciiLower(p[1]) == 'n' && asciiLower(p[2]) == 'o' && asciiLower(p[3]) == 'w' &&
         (n == 4 || !isAsciiAlnum(p[4]));
}

}  // namespace

// With consumed null, the whole text must be a date apart from blanks around it. With consumed
// given, a date at the start is enough and the caller learns where it ended. On false the pair is
// NA, the unit 0 and consumed 0.
bool parseDateTextCore(int32_t& day, int32_t& ms, const char* text, int32_t length, int32_t* consumed,
                       bool allowBlankSeparators, const FrequencyCalendar* calendar, int32_t hints,
                       int32_t& unit, int32_t& count) {
  day = -1;
  ms = -1;
  unit = 0;
  count = 1;
  if (consumed != nullptr) *consumed = 0;
  if (text == nullptr) return false;
  Cursor c = cursorOver(text, length);
  auto fail = [&]() {
    day = -1;
    ms = -1;
    unit = 0;
    if (consumed != nullptr) *consumed = 0;
    return false;
  };
  auto finish = [&](int32_t end, DatePair date, int32_t u, int32_t n) {
    Cursor rest = c;
    // Trailing blanks are skipped only for the whole-text test; consumed ends right after the date
    // itself.
    rest.pos = end;
    rest.skipBlanks();
    if (consumed == nullptr && rest.pos < rest.length) return fail();
    if (consumed != nullptr) *consumed = end;
    day = date.day;
    ms = date.ms;
    unit = u;
    count = n;
    return true;
  };
  c.skipBlanks();
  if (c.pos >= c.length) return fail();
  if (startsWithNow(c.text + c.pos, c.length - c.pos)) {
    const DatePair now = currentLocalDateTime();
    if (now.isNA()) return fail();
    // The millisecond unit means that a request for the end of the period gives back this same
    // instant.
    return finish(c.pos + 4, now, dateunit::kMillisecond, 1);
  }
  // An undated observation may be written with a leading U, so U12 reads as observation 12.
  if (calendar != nullptr && calendar->baseUnit() == dateunit::kUndated &&
      (c.peek() == 'U' || c.peek() == 'u')) {
    ++c.pos;
  }
  const DateFields f = scanDateFields(c.text + c.pos, c.length - c.pos, allowBlankSeparators);
  if (f.count == 0) return fail();
  const int32_t end = c.pos + f.length;

  ReadResult out;
  if (f.timeOnly) {
    // A bare time is placed on day 0 rather than left without a day.
    out.date = {0, 0};
  } else if (f.dateFieldCount == 1) {
    if (!readOneField(f, calendar, hints, out)) return fail();
  } else if (f.dateFieldCount == 2) {
    if (!readTwoFields(f, calendar, hints, out)) return fail();
  } else if (!readThreeFields(f, hints, out)) {
    return fail();
  }
  if (f.timeFieldCount > 0) {
    int32_t time = 0;
    // ISO 8601's end of a day, 24:00:00, is the next day's midnight, and a
    // leap second, 23:59:60, reads as the second after 23:59:59 (the civil
    // calendar has no 61st second to hold it).
    const bool endOfDay = f.hour == 24 && f.minute == 0 && f.second == 0 && f.fractionMs == 0;
    // The hour is not tested, so second 60 is accepted in minute 59 of any hour. The time is built
    // from second 59 plus 1000 ms, and 23:59:60 thus reaches kMsPerDay and carries into the next
    // day below.
    const bool leapSecond = f.second == 60 && f.minute == 59;
    if (!f.timeOnly && endOfDay) {
      time = kMsPerDay;
    } else if (!f.timeOnly && leapSecond) {
      if (!timeToMillis(f.hour, 59, 59, f.fractionMs, time)) return fail();
      time += 1000;
    } else if (!timeToMillis(f.hour, f.minute, f.second, f.fractionMs, time)) {
      return fail();
    }
    if (time >= kMsPerDay) {
      ++out.date.day;
      time -= kMsPerDay;
    }
    out.date.ms = time;
    // A time replaces the date's precision, so the period is now one hour, minute, second or
    // millisecond instead of a day.
    out.unit = timeUnitOf(f.timeFieldCount);
    out.count = 1;
    // The sum needs 64 bits, since day times 86,400,000 soon exceeds 32. For
    // 2001-01-01T01:00+02:00, day 730485 at 01:00 less two hours becomes day 730484 at 23:00.
    if (f.hasZone) {
      // The UTC time: the offset east of UTC comes off the local time.
      int64_t ms = int64_t{out.date.day} * kMsPerDay + out.date.ms - int64_t{f.zoneMinutes} * 60000;
      // A shift to before day 0 has no day number, and the division below would not give a valid
      // pair for a negative value.
      if (ms < 0) return fail();
      out.date = {static_cast<int32_t>(ms / kMsPerDay), static_cast<int32_t>(ms % kMsPerDay)};
    }
  }
  if (out.date.isNA()) return fail();
  return finish(end, out.date, out.unit, out.count);
}

bool parseDateText(int32_t& day, int32_t& ms, const char* text, int32_t length, int32_t* consumed,
                   bool allowBlankSeparators, bool endOfPeriod, const FrequencyCalendar* calendar,
                   int32_t hints) {
  int32_t unit = 0, count = 1;
  if (!parseDateTextCore(day, ms, text, length, consumed, allowBlankSeparators, calendar, hints, unit,
                         count)) {
    return false;
  }
  // Observation numbers and values without a unit have no period to extend, so they are returned
  // as read.
  if (!endOfPeriod || unit == dateunit::kUndated || unit == dateunit::kNone) return true;
  DatePair date{day, ms};
  (void)addUnitsToDate(date, unit, count);
  // The end is the start of the next period less one millisecond. March 2001 starts on March 1,
  // moves to April 1 at midnight and ends as March 31 at ms 86,399,999.
  if (!date.isNA()) (void)addUnitsToDate(date, dateunit::kTimeOfDayMs, -1);
  if (date.isNA()) {
    // A period whose end cannot be represented fails as a whole, with the same NA pair and zero
    // consumed as unreadable text.
    day = ms = -1;
    if (consumed != nullptr) *consumed = 0;
    return false;
  }
  day = date.day;
  ms = date.ms;
  return true;
}

}  // namespace tamrix
