/*
 * Prints dates through pictures such as "YYYY-MM-DD", reads them back through the same kind of
 * picture, and pulls single numbers out of a date by code. Printing walks the picture once: tokens
 * append their text through a bounded writer, and when a piece does not fit the output is cut back
 * to the last complete field. Reading walks picture and text together and only collects raw
 * fields; buildDate turns them into a day and a millisecond count once the walk has ended. On both
 * sides a token reports how many picture characters it used, and 0 means an unknown token, which
 * raises a date format error. Text that merely fails to match returns false without raising.
 */
#include "runtime/dates/date_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_format_error.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/number_format.h"
#include "runtime/text_chars.h"

namespace tamrix {

namespace {

using textchars::asciiLower;
using textchars::asciiUpper;
using textchars::isAsciiAlnum;
using textchars::isAsciiAlpha;
using textchars::isAsciiUpper;
using textchars::isBlank;

// Everything a picture can print about one date.
struct DateParts {
  int32_t year = 1, month = 1, dayOfMonth = 1, dayOfYear = 1, weekday = 1;
  int32_t hour = 0, minute = 0, second = 0, milli = 0;

  // Needs a day of 0 or later; formatDateByPicture hands negative days to formatUndated before
  // building this.
  explicit DateParts(DatePair date) {
    yearMonthDayOfDay(date.day, year, month, dayOfMonth);
    // Both terms count from 1, hence the - 1: March 2001 starts on day 60, so 15 March is 60 + 15
    // - 1 = 74.
    dayOfYear = firstDayOfYearOfMonth(year, month) + dayOfMonth - 1;
    weekday = weekdayOfDay(date.day);
    // A negative time, the mark of a date without one, prints as midnight; a count past the day's
    // end prints as 23:59:59.999.
    const int32_t ms = std::clamp(date.ms, 0, kMsPerDay - 1);
    (void)millisToTime(ms, hour, minute, second);
    milli = ms % 1000;
  }
};

// Name case of a token from its letters: 1 upper, 2 lower, 4 capitalised.
int32_t nameCaseOf(const char* token, int32_t n) {
  // "MON" gives 1, "mon" gives 2 and "Mon" gives 4. Callers pass only the letters that decide the
  // case, so "Month" is judged by its first three.
  bool allUpper = true, allLower = true;
  for (int32_t i = 0; i < n; ++i) {
    if (isAsciiUpper(token[i])) {
      allLower = false;
    } else {
      allUpper = false;
    }
  }
  if (allUpper) return 1;
  if (allLower) return 2;
  return 4;
}

// strncmp stops at the NUL of p, so a picture that ends in the middle of a token compares unequal
// and is not read past its end.
bool startsWith(const char* p, std::string_view s) { return std::strncmp(p, s.data(), s.size()) == 0; }

// Length of a run of the same character at p, at most `limit`.
int32_t runOf(const char* p, char c, int32_t limit) {
  // Callers pass a letter for c, so the picture's NUL ends the run before the limit does.
  int32_t n = 0;
  while (n < limit && p[n] == c) ++n;
  return n;
}

// The output of one picture token while printing.
class PictureWriter {
 public:
  PictureWriter(char* buffer, int32_t capacity) : buffer_(buffer), capacity_(std::max(capacity, 0)) {}

  bool putText(const char* text, int32_t n) {
    // A piece is written whole or not at all. Subtracting on the right also keeps length_ + n from
    // overflowing.
    if (n > capacity_ - length_) return false;
    std::memcpy(buffer_ + length_, text, static_cast<size_t>(n));
    length_ += n;
    return true;
  }
  bool putChar(char c) { return putText(&c, 1); }
  bool putNumber(int32_t value, int32_t width) {
    // A result of 0 counts as no room; length_ then stays put, so whatever was written is not part
    // of the text.
    const int32_t n = writePaddedNumber(buffer_ + length_, capacity_ - length_, value, width, true);
    if (n == 0) return false;
    length_ += n;
    return true;
  }
  bool putName(const char* name, int32_t n, int32_t mode) {
    // Anything short of the full n characters is a failure, so a name is never left half printed.
    if (copyNameWithCase(buffer_ + length_, capacity_ - length_, name, n, mode) != n) return false;
    length_ += n;
    return true;
  }
  // Called after a whole token has been printed, never after a literal, so cutBack also drops
  // separators that trail the last field.
  void markField() { lastField_ = length_; }
  // The text cut back to the last field written.
  int32_t cutBack() {
    length_ = lastField_;
    return length_;
  }
  int32_t length() const { return length_; }

 private:
  char* buffer_;
  int32_t capacity_;
  int32_t length_ = 0;
  int32_t lastField_ = 0;
};

// The NUL goes in only when there is room for it: a text that fills the buffer exactly is left
// unterminated, and callers must then rely on `written`.
bool finishText(char* buffer, int32_t capacity, int32_t length, int32_t* written, bool ok) {
  if (length < capacity) buffer[length] = '\0';
  if (written != nullptr) *written = length;
  return ok;
}

// The text of a value without a day: "?" for NA, else the observation number.
bool formatUndated(DatePair date, char* buffer, int32_t capacity, int32_t* written) {
  // The longest int32_t, "-2147483648", takes 11 characters, so to_chars cannot run out of room
  // here.
  char text[16];
  int32_t n = 1;
  if (date.isNA()) {
    text[0] = '?';
  } else {
    n = static_cast<int32_t>(std::to_chars(text, text + sizeof text, date.ms).ptr - text);
  }
  if (n > capacity) return finishText(buffer, capacity, 0, written, false);
  std::memcpy(buffer, text, static_cast<size_t>(n));
  return finishText(buffer, capacity, n, written, true);
}

}  // namespace

// Returns false when the picture is bad, the buffer is too small or a period token has no
// calendar; the buffer then holds the fields completed so far. With "YYYY-MM" and a capacity of 5,
// "1990-" fits but the month does not, so the result is "1990" with a length of 4. A null picture
// prints an empty text and succeeds.
bool formatDateByPicture(DatePair date, const char* picture, char* buffer, int32_t capacity, int32_t* written,
                         const FrequencyCalendar* calendar, bool useFrequencyLetter) {
  capacity = std::max(capacity, 0);
  if (date.day < 0) return formatUndated(date, buffer, capacity, written);
  if (picture == nullptr) picture = "";
  const DateParts d(date);
  PictureWriter out(buffer, capacity);
  auto cut = [&]() { return finishText(buffer, capacity, out.cutBack(), written, false); };

  const char* p = picture;
  while (*p != '\0') {
    const char c = *p;
    // Text in brackets is copied as it stands, which is how letters get into the output without
    // being taken for tokens. A bracket that is never closed fails.
    if (c == '[') {
      const char* close = std::strchr(p + 1, ']');
      if (close == nullptr) return cut();
      if (!out.putText(p + 1, static_cast<int32_t>(close - p - 1))) return cut();
      p = close + 1;
      continue;
    }
    if (!isAsciiAlpha(c)) {
      if (!out.putChar(c)) return cut();
      ++p;
      continue;
    }
    const bool upper = isAsciiUpper(c);
    bool ok = true;
    int32_t used = 0;
    switch (asciiLower(c)) {
      case 'y':
        // The case of a token picks the width: upper case asks for a fixed number of places, lower
        // case passes 0 for no padding. Longer spellings are tested first, because "YY" would
        // match the start of "YYYY" too.
        if (startsWith(p, "YYYY") || startsWith(p, "YEAR")) {
          ok = out.putNumber(d.year, 4), used = 4;
        } else if (startsWith(p, "yyyy") || startsWith(p, "year")) {
          ok = out.putNumber(d.year, 0), used = 4;
        } else if (startsWith(p, "YY")) {
          ok = out.putNumber(d.year % 100, 2), used = 2;
        } else if (startsWith(p, "yy")) {
          ok = out.putNumber(d.year % 100, 0), used = 2;
        }
        break;
      case 'm': {
        const char next = p[1];
        // Minutes are MI because MM is the month. Each look ahead happens only after the character
        // before it matched, so none goes past the NUL.
        if (next == 'I' || next == 'i') {
          ok = out.putNumber(d.minute, upper ? 2 : 0), used = 2;
        } else if ((next == 'o' && p[2] == 'n') || (next == 'O' && p[2] == 'N')) {
          const int32_t mode = nameCaseOf(p, 3);
          const bool full = (p[3] == 't' && p[4] == 'h') || (p[3] == 'T' && p[4] == 'H');
          const char* name = monthName(d.month);
          ok = out.putName(name, full ? static_cast<int32_t>(std::strlen(name)) : 3, mode);
          used = full ? 5 : 3;
        } else if (next == 'M' || next == 'm') {
          ok = out.putNumber(d.month, upper ? 2 : 0), used = 2;
        } else {
          // A lone M prints the first letter of the month name. It works for printing only:
          // readMonthOrMinuteToken leaves its length at 0, which counts as an unknown token.
          ok = out.putName(monthName(d.month), 1, upper ? 1 : 2), used = 1;
        }
        break;
      }
      case 'd':
        if (startsWith(p, "DDD") || startsWith(p, "ddd")) {
          ok = out.putNumber(d.dayOfYear, upper ? 3 : 0), used = 3;
        } else if (startsWith(p, "DD") || startsWith(p, "dd")) {
          ok = out.putNumber(d.dayOfMonth, upper ? 2 : 0), used = 2;
        } else if (startsWith(p, "day")) {
          ok = out.putNumber(d.dayOfMonth, 0) && out.putText(dayOrdinalSuffix(d.dayOfMonth), 2);
          used = 3;
        }
        break;
      case 'q': {
        // Months 1 to 3 give 1 and months 10 to 12 give 4: for November, (11 - 1) / 3 + 1 = 4.
        const int32_t quarter = (d.month - 1) / 3 + 1;
        if (p[1] == 'r' || p[1] == 'R') {
          char roman[8];
          const int32_t n = toRoman(roman, sizeof roman, quarter, p[1] == 'r');
          ok = out.putText(roman, n), used = 2;
        } else {
          ok = out.putNumber(quarter, 0), used = 1;
        }
        break;
      }
      case 's':
        if (p[1] == c) {
          ok = out.putNumber(d.second, upper ? 2 : 0), used = 2;
          // The fraction belongs to the seconds token only when the same letter follows the point;
          // otherwise the point is printed as an ordinary literal.
          if (ok && p[2] == '.' && p[3] == c) {
            const int32_t digits = runOf(p + 3, c, 3);
            // Indexed by the digits wanted, which are 1 to 3 here, so entry 0 is just a filler.
            // Digits are cut, not rounded: 567 ms prints as .5, .56 or .567.
            static constexpr int32_t kScale[] = {1, 100, 10, 1};
            ok = out.putChar('.') && out.putNumber(d.milli / kScale[digits], digits);
            used = 3 + digits;
          }
        } else {
          // A single S is the half year, not seconds: months 1 to 6 give 1, months 7 to 12 give 2.
          ok = out.putNumber((d.month - 1) / 6 + 1, 0), used = 1;
        }
        break;
      case 'w':
        if (startsWith(p, "Weekday") || startsWith(p, "WEEKDAY") || startsWith(p, "weekday")) {
          const char* name = weekdayName(d.weekday);
          ok = out.putName(name, static_cast<int32_t>(std::strlen(name)), nameCaseOf(p, 7)), used = 7;
        } else if (startsWith(p, "Wdy") || startsWith(p, "WDY") || startsWith(p, "wdy")) {
          ok = out.putName(weekdayName(d.weekday), 3, nameCaseOf(p, 3)), used = 3;
        } else if (p[1] == c) {
          // Weeks here are plain runs of seven days from 1 January, not ISO weeks: day 7 is in
          // week 1, day 8 in week 2, and day 74 gives 73 / 7 + 1 = 11.
          ok = out.putNumber((d.dayOfYear - 1) / 7 + 1, upper ? 2 : 0), used = 2;
        } else {
          ok = out.putNumber(d.weekday, 0), used = 1;
        }
        break;
      case 'b':
        // One or two letters leave `used` at 0 and so end as an unknown token.
        if (runOf(p, c, 3) == 3) {
          ok = out.putNumber(businessDayOfYear(d.dayOfYear, d.weekday), upper ? 3 : 0), used = 3;
        }
        break;
      case 'h':
        if (p[1] == c) {
          ok = out.putNumber(d.hour, upper ? 2 : 0), used = 2;
        } else if ((upper && p[1] == 'M') || (!upper && p[1] == 'm')) {
          // Hour 0 shows as 12, 12 stays 12 and 15 becomes 3. Both letters of HM must share a
          // case, or the token is unknown.
          const int32_t hour12 = d.hour == 0 ? 12 : (d.hour > 12 ? d.hour - 12 : d.hour);
          ok = out.putNumber(hour12, upper ? 2 : 0), used = 2;
        }
        break;
      case 'a': {
        const bool pm = d.hour >= 12;
        char text[2] = {pm ? 'P' : 'A', 'M'};
        if (!upper) {
          text[0] = asciiLower(text[0]);
          text[1] = 'm';
        }
        const bool two = p[1] == 'M' || p[1] == 'm';
        ok = out.putText(text, two ? 2 : 1), used = two ? 2 : 1;
        break;
      }
      case 'p': {
        // Without a calendar there is no period to print. That fails quietly, as the picture
        // itself is valid.
        if (calendar == nullptr) return cut();
        const int32_t n = runOf(p, c, 3);
        int32_t year = 0, period = 0;
        calendar->periodOfYear(year, period, date, false);
        ok = period >= 0 && out.putNumber(period, upper && n > 1 ? n : 0), used = n;
        break;
      }
      case 'f': {
        // The colon is the neutral separator, as in 1990:1; the unit's letter replaces it only
        // when the caller asks for it and a calendar is given.
        char letter = ':';
        if (calendar != nullptr && useFrequencyLetter) {
          letter = unitLetter(calendar->baseUnit());
          if (!upper) letter = asciiLower(letter);
        }
        ok = out.putChar(letter), used = 1;
        break;
      }
      default: break;
    }
    // Tested before `ok`, because an unknown token leaves `ok` true and would otherwise never move
    // p forward.
    if (used == 0) {
      raiseBadDateFormat(picture);
      return cut();
    }
    // A token can fail after writing part of its text, as when the seconds fit but their fraction
    // does not. The mark is set only below, so the cut removes that part as well.
    if (!ok) return cut();
    out.markField();
    p += used;
  }
  return finishText(buffer, capacity, out.length(), written, true);
}

// Picks the longest form the buffer can hold. 15 March 2001 at 10:30:00.5 needs 23 characters in
// full; with 16 it becomes "2001-03-15 10:30" and with 10 only the date remains. Dropped precision
// still returns true, while a dated value with a capacity below 5 returns false.
bool formatDateCompact(DatePair date, char* buffer, int32_t capacity, int32_t* written) {
  capacity = std::max(capacity, 0);
  if (date.day < 0) return formatUndated(date, buffer, capacity, written);
  int32_t length = 0;
  if (date.day != 0) {
    const char* picture = capacity >= 10  ? "YYYY-MM-DD"
                          : capacity >= 7 ? "YYYY-MM"
                          : capacity >= 5 ? "YY-MM"
                                          : nullptr;
    if (picture == nullptr || !formatDateByPicture(date, picture, buffer, capacity, &length)) {
      return finishText(buffer, capacity, 0, written, false);
    }
  }
  const int32_t ms = std::max(date.ms, 0);
  // Day 0 stands for a time alone, so its time prints even at midnight; on other days midnight is
  // left out. The room must cover a blank and the five characters of "hh:MI".
  if ((ms != 0 || date.day == 0) && capacity - length > 5) {
    if (length > 0) buffer[length++] = ' ';
    const int32_t room = capacity - length;
    // The limits are one below the picture lengths, 12 and 8 characters. Seconds and fraction are
    // shown only when they are not zero.
    const char* picture = (ms % 1000 != 0 && room > 11)   ? "hh:MI:SS.SSS"
                          : (ms % 60000 != 0 && room > 7) ? "hh:MI:SS"
                                                          : "hh:MI";
    int32_t n = 0;
    if (!formatDateByPicture(DatePair{date.day, ms}, picture, buffer + length, room, &n)) {
      return finishText(buffer, capacity, length, written, false);
    }
    length += n;
  }
  return finishText(buffer, capacity, length, written, true);
}

namespace {

// The fields a picture read sets.
struct ReadFields {
  // The defaults are what a short text leaves behind: "1990" read through "YYYY-MM-DD" becomes 1
  // January 1990.
  int32_t year = 1, month = 1, dayOfMonth = 1;
  // Zero means that the field was not read, which is why the token readers refuse a typed 0 in all
  // of these but the period. The period has its own flag, so a 0 there still goes to the calendar.
  int32_t dayOfYear = 0, businessDay = 0, quarter = 0, semester = 0, period = 0;
  bool hasPeriod = false;
  int32_t hour = 0, minute = 0, second = 0, fraction = 0;
  int32_t marker = 0;  // 1 am, 2 pm
  bool hour12 = false;
};

// A cursor over text that need not end in a NUL: peek gives '\0' at the end, so comparisons there
// simply fail instead of reading on.
class PictureReader {
 public:
  PictureReader(const char* text, int32_t length) : text_(text), length_(length) {}

  bool atEnd() const { return pos_ >= length_; }
  char peek() const { return pos_ < length_ ? text_[pos_] : '\0'; }
  void skipBlanks() {
    while (pos_ < length_ && isBlank(text_[pos_])) ++pos_;
  }
  // Takes at most maxDigits digits and never more than the text has left, which lets "YYYYMMDD"
  // split "20010315" without separators. With no digit the position stays where it was.
  bool readDigits(int32_t maxDigits, int32_t& value, int32_t* count = nullptr) {
    const int32_t n = readUnsignedDigits(value, text_ + pos_, std::min(maxDigits, length_ - pos_));
    if (count != nullptr) *count = n;
    pos_ += n;
    return n > 0;
  }
  const char* here() const { return text_ + pos_; }
  int32_t remaining() const { return length_ - pos_; }
  void advance(int32_t n) { pos_ += n; }
  int32_t pos() const { return pos_; }

 private:
  const char* text_;
  int32_t length_;
  int32_t pos_ = 0;
};

// When several fields were read, the first of period, semester, quarter, day of year and business
// day wins, and month with day serves if none is set. `day` and `ms` are written only on success.
bool buildDate(const ReadFields& f, const FrequencyCalendar* calendar, int32_t& day, int32_t& ms) {
  DatePair date{-1, -1};
  int32_t d = -1;
  if (f.hasPeriod) {
    if (calendar == nullptr || !calendar->dateOfYearAndPeriod(date, f.year, f.period, false, false, false)) {
      return false;
    }
  } else if (f.semester != 0) {
    // A semester or quarter names its first day: semester 2 starts in month 6 * 2 - 5 = 7, and
    // quarter 3 in month 3 * 3 - 2 = 7.
    if (f.semester > 2 || !dayFromYearMonthDay(f.year, 6 * f.semester - 5, 1, false, d)) return false;
  } else if (f.quarter != 0) {
    if (f.quarter > 4 || !dayFromYearMonthDay(f.year, 3 * f.quarter - 2, 1, false, d)) return false;
  } else if (f.dayOfYear != 0) {
    if (!dayFromYearAndDayOfYear(f.year, f.dayOfYear, d)) return false;
  } else if (f.businessDay != 0) {
    if (!dayFromBusinessDayOfYear(f.year, f.businessDay, d)) return false;
  } else if (!dayFromYearMonthDay(f.year, f.month, f.dayOfMonth, false, d)) {
    return false;
  }
  int32_t hour = f.hour;
  // The 12-hour range is checked before the marker shifts the hour: 12 am becomes 0, 12 pm stays
  // 12 and 3 pm becomes 15. Later, 0 and 15 would fail the test.
  if (f.hour12 && (hour == 0 || hour > 12)) return false;
  if (f.marker == 1 && hour == 12) hour = 0;
  if (f.marker == 2 && hour < 12) hour += 12;
  int32_t time = 0;
  if (!timeToMillis(hour, f.minute, f.second, f.fraction, time)) return false;
  // The calendar may supply a time of its own, so the time read replaces it only when it is not
  // midnight and the period has a day.
  if (f.hasPeriod) {
    day = date.day;
    ms = date.ms;
    if (time != 0 && date.hasDay()) ms = time;
    return true;
  }
  day = d;
  ms = time;
  return true;
}

// How one literal of a picture met the text: a token follows instead, it
// matched, it did not, or the text ended before it.
enum class PictureLiteral { kNotLiteral, kMatched, kMismatch, kTextEnded };

// Moves both the picture and the text past one literal. On kNotLiteral the picture pointer is
// untouched, so the token reader sees the same letter.
PictureLiteral readPictureLiteral(const char*& p, PictureReader& in) {
  const char c = *p;
  if (c == '[') {
    const char* close = std::strchr(p + 1, ']');
    // An unclosed bracket counts as a mismatch; a closed one must match the text exactly, case
    // included.
    if (close == nullptr) return PictureLiteral::kMismatch;
    const int32_t n = static_cast<int32_t>(close - p - 1);
    if (n > in.remaining() || std::strncmp(in.here(), p + 1, static_cast<size_t>(n)) != 0) {
      return PictureLiteral::kMismatch;
    }
    in.advance(n);
    p = close + 1;
    return PictureLiteral::kMatched;
  }
  // Skips any run of characters that are neither letters nor digits, even an empty one, so
  // "YYYY*MM" reads "1990 / 03" and "199003" alike.
  if (c == '*') {
    while (!in.atEnd() && !isAsciiAlnum(in.peek())) in.advance(1);
    ++p;
    return PictureLiteral::kMatched;
  }
  // Takes one character, whatever it is. F belongs here because its printed form is either a colon
  // or a unit letter.
  if (c == '?' || c == 'F' || c == 'f') {
    in.advance(1);
    ++p;
    return PictureLiteral::kMatched;
  }
  if (isAsciiAlpha(c)) return PictureLiteral::kNotLiteral;
  // Blanks may stand before a separator, so "1990 -03" fits "YYYY-MM". A blank in the picture must
  // itself match one blank, so nothing is skipped for it.
  if (c != ' ') {
    in.skipBlanks();
    if (in.atEnd()) return PictureLiteral::kTextEnded;
  }
  if (in.peek() != c) return PictureLiteral::kMismatch;
  in.advance(1);
  ++p;
  return PictureLiteral::kMatched;
}

// How one token of a picture read: its length in the picture (0 for no
// token), whether the text held it, and whether the text ended before it.
struct PictureTokenRead {
  int32_t used = 0;
  bool ok = true;
  bool stop = false;
};

// Tokens in lower case, the name tokens, "day" and BBB skip blanks first; a
// token with no text left ends the read.
bool reachPictureToken(PictureReader& in, bool skip, PictureTokenRead& r) {
  // Callers set the token's length before this, because a length of 0 would report a text that
  // just ended as an unknown token.
  if (skip) in.skipBlanks();
  r.stop = in.atEnd();
  return !r.stop;
}

PictureTokenRead readYearToken(const char* p, bool upper, PictureReader& in, ReadFields& f,
                               int32_t& yearDigits) {
  PictureTokenRead r;
  if (startsWith(p, "YYYY") || startsWith(p, "YEAR") || startsWith(p, "yyyy") || startsWith(p, "year")) {
    r.used = 4;
  } else if (startsWith(p, "YY") || startsWith(p, "yy")) {
    r.used = 2;
  }
  if (r.used == 0 || !reachPictureToken(in, !upper, r)) return r;
  // Records the digits found, not the token's width, so "99" read through YYYY is still expanded
  // as a two-digit year.
  r.ok = in.readDigits(r.used, f.year, &yearDigits);
  return r;
}

PictureTokenRead readMonthOrMinuteToken(const char* p, bool upper, PictureReader& in, ReadFields& f) {
  PictureTokenRead r;
  const char next = p[1];
  if (next == 'I' || next == 'i') {
    r.used = 2;
    if (reachPictureToken(in, !upper, r)) r.ok = in.readDigits(2, f.minute);
  } else if ((next == 'o' && p[2] == 'n') || (next == 'O' && p[2] == 'N')) {
    const bool full = (p[3] == 't' && p[4] == 'h') || (p[3] == 'T' && p[4] == 'H');
    r.used = full ? 5 : 3;
    if (!reachPictureToken(in, true, r)) return r;
    int32_t n = 0;
    // The short form offers only three characters, so "Mar" is taken from "March" and the rest is
    // left for the picture to match. The full form sees all the remaining text and moves on by the
    // length of the name found.
    const int32_t month = monthFromName(in.here(), full ? in.remaining() : std::min(3, in.remaining()), n);
    r.ok = month > 0;
    if (r.ok) {
      f.month = month;
      in.advance(n);
    }
  } else if (next == 'M' || next == 'm') {
    r.used = 2;
    if (reachPictureToken(in, !upper, r)) r.ok = in.readDigits(2, f.month);
  }
  return r;
}

PictureTokenRead readDayToken(const char* p, bool upper, PictureReader& in, ReadFields& f) {
  PictureTokenRead r;
  if (startsWith(p, "DDD") || startsWith(p, "ddd")) {
    r.used = 3;
    if (reachPictureToken(in, !upper, r)) r.ok = in.readDigits(3, f.dayOfYear) && f.dayOfYear > 0;
  } else if (startsWith(p, "DD") || startsWith(p, "dd")) {
    r.used = 2;
    if (reachPictureToken(in, !upper, r)) r.ok = in.readDigits(2, f.dayOfMonth);
  } else if (startsWith(p, "day")) {
    r.used = 3;
    if (!reachPictureToken(in, true, r)) return r;
    r.ok = in.readDigits(2, f.dayOfMonth);
    if (r.ok) {
      const char* suffix = dayOrdinalSuffix(f.dayOfMonth);
      // The ordinal ending is optional and compared letter by letter, so both "15" and "15th" read
      // as 15.
      for (int i = 0; i < 2 && asciiLower(in.peek()) == suffix[i]; ++i) in.advance(1);
    }
  }
  return r;
}

PictureTokenRead readQuarterToken(const char* p, char c, bool upper, PictureReader& in, ReadFields& f) {
  PictureTokenRead r;
  if (p[1] == 'r' || p[1] == 'R') {
    r.used = 2;
    if (!reachPictureToken(in, !upper, r)) return r;
    const int32_t n = fromRoman(in.here(), in.remaining(), f.quarter);
    r.ok = n > 0 && f.quarter >= 1;
    in.advance(n);
  } else {
    // QQ accepts up to two digits, so "03" reads as 3. The upper limit of 4 is checked in
    // buildDate.
    r.used = p[1] == c ? 2 : 1;
    if (reachPictureToken(in, !upper, r)) r.ok = in.readDigits(r.used, f.quarter) && f.quarter >= 1;
  }
  return r;
}

PictureTokenRead readSecondOrSemesterToken(const char* p, char c, bool upper, PictureReader& in,
                                           ReadFields& f) {
  PictureTokenRead r;
  if (p[1] != c) {
    r.used = 1;
    if (reachPictureToken(in, !upper, r)) r.ok = in.readDigits(1, f.semester) && f.semester >= 1;
    return r;
  }
  r.used = 2;
  if (!reachPictureToken(in, !upper, r)) return r;
  r.ok = in.readDigits(2, f.second);
  if (r.ok && p[2] == '.' && p[3] == c) {
    const int32_t digits = runOf(p + 3, c, 3);
    r.used = 3 + digits;
    // The fraction may be missing from the text; the seconds then stand alone and the picture
    // still moves past the whole token.
    if (in.peek() == '.') {
      in.advance(1);
      int32_t value = 0, n = 0;
      in.readDigits(digits, value, &n);
      // Scales by the digits actually read, so ".5" is 500 ms and ".25" is 250 ms even under
      // SS.SSS. A point without digits adds 0.
      static constexpr int32_t kScale[] = {0, 100, 10, 1};
      f.fraction = value * kScale[n == 0 ? 3 : n];
    }
  }
  return r;
}

PictureTokenRead readBusinessDayToken(const char* p, char c, PictureReader& in, ReadFields& f) {
  PictureTokenRead r;
  if (runOf(p, c, 3) != 3) return r;
  r.used = 3;
  if (reachPictureToken(in, true, r)) r.ok = in.readDigits(3, f.businessDay) && f.businessDay > 0;
  return r;
}

PictureTokenRead readHourToken(const char* p, char c, bool upper, PictureReader& in, ReadFields& f) {
  PictureTokenRead r;
  if (p[1] == c || (upper && p[1] == 'M') || (!upper && p[1] == 'm')) {
    r.used = 2;
    // Once an HM token has been seen the flag stays set, and buildDate then accepts only hours 1
    // to 12.
    f.hour12 = f.hour12 || p[1] != c;
    if (reachPictureToken(in, !upper, r)) r.ok = in.readDigits(2, f.hour);
  }
  return r;
}

PictureTokenRead readMarkerToken(const char* p, bool upper, PictureReader& in, ReadFields& f) {
  PictureTokenRead r;
  const bool two = (p[1] == 'M' || p[1] == 'm');
  r.used = two ? 2 : 1;
  if (!reachPictureToken(in, !upper, r)) return r;
  const char first = asciiLower(in.peek());
  r.ok = first == 'a' || first == 'p';
  if (r.ok) {
    in.advance(1);
    if (two) {
      // At the end of the text peek gives '\0', so a lone "a" does not satisfy AM.
      r.ok = asciiLower(in.peek()) == 'm';
      in.advance(1);
    }
    f.marker = first == 'a' ? 1 : 2;
  }
  return r;
}

// The text must hold a weekday name, but no field is set from it, so it is not compared with the
// date.
PictureTokenRead readWeekdayToken(const char* p, PictureReader& in) {
  PictureTokenRead r;
  const bool full = startsWith(p, "Weekday") || startsWith(p, "WEEKDAY") || startsWith(p, "weekday");
  const bool shortName = startsWith(p, "Wdy") || startsWith(p, "WDY") || startsWith(p, "wdy");
  if (!full && !shortName) return r;
  r.used = full ? 7 : 3;
  if (!reachPictureToken(in, true, r)) return r;
  int32_t n = 0;
  r.ok = weekdayFromName(in.here(), full ? in.remaining() : std::min(3, in.remaining()), n) > 0;
  in.advance(n);
  return r;
}

PictureTokenRead readPeriodToken(const char* p, char c, bool upper, PictureReader& in, ReadFields& f,
                                 const FrequencyCalendar* calendar) {
  PictureTokenRead r;
  r.used = runOf(p, c, 3);
  if (calendar == nullptr) {
    r.ok = false;
    return r;
  }
  if (!reachPictureToken(in, !upper, r)) return r;
  // An undated calendar writes the observation number whole.
  const bool undated = calendar->baseUnit() == dateunit::kUndated;
  // Nine digits is the most that fits an int32_t whatever the digits are. `used` still counts
  // picture letters, so the picture advances by its own length.
  r.ok = in.readDigits(undated ? 9 : r.used, f.period);
  f.hasPeriod = true;
  return r;
}

PictureTokenRead readPictureToken(const char* p, PictureReader& in, ReadFields& f, int32_t& yearDigits,
                                  const FrequencyCalendar* calendar) {
  const char c = *p;
  const bool upper = isAsciiUpper(c);
  switch (asciiLower(c)) {
    case 'y': return readYearToken(p, upper, in, f, yearDigits);
    case 'm': return readMonthOrMinuteToken(p, upper, in, f);
    case 'd': return readDayToken(p, upper, in, f);
    case 'q': return readQuarterToken(p, c, upper, in, f);
    case 's': return readSecondOrSemesterToken(p, c, upper, in, f);
    case 'b': return readBusinessDayToken(p, c, in, f);
    case 'h': return readHourToken(p, c, upper, in, f);
    case 'a': return readMarkerToken(p, upper, in, f);
    case 'w': return readWeekdayToken(p, in);
    case 'p': return readPeriodToken(p, c, upper, in, f, calendar);
    default: return {};
  }
}

}  // namespace

// `length` below 0 means up to the NUL. On failure `day` and `ms` are -1 and `consumed` is 0. With
// `consumed` the caller accepts text after the date; without it only blanks may follow.
bool parseDateByPicture(int32_t& day, int32_t& ms, const char* picture, const char* text, int32_t length,
                        int32_t* consumed, const FrequencyCalendar* calendar) {
  day = -1;
  ms = -1;
  if (consumed != nullptr) *consumed = 0;
  if (picture == nullptr || text == nullptr) return false;
  if (length < 0) length = static_cast<int32_t>(std::strlen(text));
  PictureReader in(text, length);
  ReadFields f;
  int32_t yearDigits = 0;
  auto fail = [&]() {
    day = -1;
    ms = -1;
    if (consumed != nullptr) *consumed = 0;
    return false;
  };

  const char* p = picture;
  // The end of the text ends the read with success so far, and the rest of the picture is not
  // looked at: "1990" passes "YYYY-MM" and the month keeps its default.
  while (*p != '\0' && !in.atEnd()) {
    const PictureLiteral literal = readPictureLiteral(p, in);
    if (literal == PictureLiteral::kMismatch) return fail();
    if (literal == PictureLiteral::kTextEnded) break;
    if (literal == PictureLiteral::kMatched) continue;
    const PictureTokenRead token = readPictureToken(p, in, f, yearDigits, calendar);
    if (token.used == 0) {
      raiseBadDateFormat(picture);
      return fail();
    }
    if (token.stop) break;
    if (!token.ok) return fail();
    p += token.used;
  }

  // Waits until the walk is over, since the token reader stores the year as typed. A year of three
  // or four digits is taken literally.
  if (yearDigits > 0 && yearDigits <= 2) f.year = expandTwoDigitYear(f.year);
  // Includes blanks skipped while looking for a next field: "1990  " read through "YYYY-MM" counts
  // 6 characters, not 4.
  int32_t end = in.pos();
  if (consumed == nullptr) {
    PictureReader rest(text, length);
    rest.advance(end);
    rest.skipBlanks();
    if (!rest.atEnd()) return fail();
  }
  if (!buildDate(f, calendar, day, ms)) return fail();
  if (consumed != nullptr) *consumed = end;
  return true;
}

// Codes ignore case and surrounding blanks. The result is -1 for NA, and also when the date lacks
// what the code asks for, such as a month without a day or a period without a calendar.
int32_t dateComponentByCode(DatePair date, const char* code, const FrequencyCalendar* calendar) {
  if (date.isNA()) return -1;
  std::string_view text(code == nullptr ? "" : code);
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  size_t n = 0;
  while (n < text.size() && isAsciiAlpha(text[n])) ++n;
  char word[8] = {};
  // Seven letters fit with the NUL. A longer word is not cut, which could make it look like a
  // valid code, but compared as empty and so found unknown.
  const bool tooLong = n >= sizeof word;
  for (size_t i = 0; i < n && !tooLong; ++i) word[i] = asciiUpper(text[i]);
  std::string_view rest = text.substr(n);
  while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
  // Trimmed at both ends for the error message only; the lookup uses `word`.
  std::string_view quoted = text;
  while (!quoted.empty() && isBlank(quoted.back())) quoted.remove_suffix(1);

  const bool hasDay = date.hasDay();
  const int32_t ms = std::clamp(date.ms, 0, kMsPerDay - 1);
  int32_t year = 0, month = 0, dayOfMonth = 0, dayOfYear = 0;
  if (hasDay) {
    yearMonthDayOfDay(date.day, year, month, dayOfMonth);
    dayOfYear = firstDayOfYearOfMonth(year, month) + dayOfMonth - 1;
  }
  int32_t hour = 0, minute = 0, second = 0;
  (void)millisToTime(ms, hour, minute, second);
  const std::string_view w(word, tooLong ? 0 : n);
  int32_t value = -1;
  bool known = true;
  // Hides numbers worked out from fields that were never set: without a day the month is 0 and the
  // quarter formula would give (0 - 1) / 3 + 1 = 1, so -1 is returned instead.
  auto dated = [&](int32_t v) { return hasDay ? v : -1; };
  if (w == "YYYY") {
    value = dated(year);
  } else if (w == "YY") {
    value = dated(year % 100);
  } else if (w == "YYYI" || w == "YI") {
    int32_t isoYear = 0, week = 0;
    // The ISO year can differ from the calendar year near 1 January: 1 January 2021 lies in week
    // 53 of 2020, so YYYI gives 2020 where YYYY gives 2021.
    if (hasDay) isoWeekOfDay(date.day, isoYear, week);
    value = dated(w == "YI" ? isoYear % 100 : isoYear);
  } else if (w == "MM") {
    value = dated(month);
  } else if (w == "Q") {
    value = dated((month - 1) / 3 + 1);
  } else if (w == "S") {
    value = dated((month - 1) / 6 + 1);
  } else if (w == "DD") {
    value = dated(dayOfMonth);
  } else if (w == "DDD") {
    value = dated(dayOfYear);
  } else if (w == "WW") {
    // Counts from 1 January like the WW token of a picture; WI below gives the ISO week.
    value = dated((dayOfYear - 1) / 7 + 1);
  } else if (w == "WI") {
    int32_t isoYear = 0, week = 0;
    if (hasDay) isoWeekOfDay(date.day, isoYear, week);
    value = dated(week);
  } else if (w == "W") {
    value = dated(weekdayOfDay(date.day));
  } else if (w == "BBB") {
    value = dated(businessDayOfYear(dayOfYear, weekdayOfDay(date.day)));
  } else if (w == "HH") {
    value = hour;
  } else if (w == "HM") {
    value = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
  } else if (w == "MI") {
    value = minute;
  } else if (w == "SS") {
    value = second;
  } else if (w == "P" || w == "PP" || w == "PPP") {
    if (calendar != nullptr) {
      // Starts at -1 so that the result stays -1 if the calendar sets no period.
      int32_t y = 0, period = -1;
      calendar->periodOfYear(y, period, date, false);
      value = period;
    }
  } else if (w == "A" || w == "AM") {
    value = hour >= 13 ? 1 : 0;
  } else {
    known = false;
  }
  // Leftover text after a known code, as in "MM2", is an error too, and an empty code ends here as
  // unknown.
  if (!known || !rest.empty()) raiseBadDateFormat(quoted);
  return value;
}

}  // namespace tamrix
