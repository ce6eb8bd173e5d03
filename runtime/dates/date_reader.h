#pragma once
// The free-form date reader: accepts the many ways users and foreign files
// write dates (1990Q1, 3/15/2001, 15 March 2001, 2001-03-15T10:30:00.5,
// "@NOW", 12am, ...) and reports which period the text named.

#include <cstdint>

namespace tamrix {

class FrequencyCalendar;

// Order hints of the reader.
namespace datehint {
inline constexpr int32_t kMonthFirst = 0x2;
inline constexpr int32_t kDayFirst = 0x4;
inline constexpr int32_t kYearFirst = 0x8;
inline constexpr int32_t kMonthFirstYearLast = 0x10;
inline constexpr int32_t kPackedSemester = 0x40;
inline constexpr int32_t kPackedQuarter = 0x80;
inline constexpr int32_t kPackedMonth = 0x100;
inline constexpr int32_t kPackedWeek = 0x200;
inline constexpr int32_t kPackedDayOfYear = 0x400;
inline constexpr int32_t kPeriodFirst = 0x800;
inline constexpr int32_t kUserOrder = 0x4000000;
inline constexpr int32_t kTimeOfDay = 0x8000000;
}  // namespace datehint

// What scanDateFields found at the start of a text.
struct DateFields {
  // 1 to 3 date fields; 3 + the time fields read (hour, minute, second,
  // fraction) when a time was read; 0 when the scan failed.
  int32_t count = 0;
  int32_t dateFieldCount = 0;
  int32_t field[3] = {0, 0, 0};   // values; a month name gives its month
  int32_t digits[3] = {0, 0, 0};  // digit count of each field, -1 for a month name
  int32_t timeFieldCount = 0;     // 0 to 4
  int32_t hour = 0, minute = 0, second = 0, fractionMs = 0;
  // An ISO 8601 zone after the time of a year-first date ("Z", "+01:00",
  // "-0500", "+05"): its offset east of UTC in minutes.
  bool hasZone = false;
  int32_t zoneMinutes = 0;
  bool timeOnly = false;      // the fields are a time on 0001-01-01
  char separator = 0;         // first separator: 0 blanks, '/', '-', ':', '.', or a frequency letter
  int32_t separatorUnit = 0;  // the base unit of a frequency-letter separator
  bool hasMonthName = false;
  int32_t length = 0;  // characters read
};

DateFields scanDateFields(const char* text, int32_t length, bool allowBlankSeparators);

// Reads a date (`length` -1: up to the NUL). Without `consumed` only blanks
// may follow. `unit` and `count` receive the period the text named. A time
// with a zone reads as the UTC time it stands for.
bool parseDateTextCore(int32_t& day, int32_t& ms, const char* text, int32_t length, int32_t* consumed,
                       bool allowBlankSeparators, const FrequencyCalendar* calendar, int32_t hints,
                       int32_t& unit, int32_t& count);
// As parseDateTextCore; with endOfPeriod the last instant of the period named.
bool parseDateText(int32_t& day, int32_t& ms, const char* text, int32_t length, int32_t* consumed,
                   bool allowBlankSeparators, bool endOfPeriod, const FrequencyCalendar* calendar,
                   int32_t hints);

}  // namespace tamrix
