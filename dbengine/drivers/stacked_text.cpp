/*
 * Reads and writes the text lines of stacked files and converts their fields to and from numbers,
 * stamps and dates. The functions keep no state of their own; what carries over between calls is
 * the position of the stream passed in. Bad input is reported through false, -1 or an empty
 * result, and the raise functions are there for a caller that wants an exception instead.
 */
#include "dbengine/drivers/stacked_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

#include "runtime/common/db_exception.h"
#include "runtime/common/engine_number_text.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::stacked {

bool readLine(file_handle& stream, std::string& line) {
  line.clear();
  if (!stream.has_more()) return false;
  char chunk[512];
  for (;;) {
    const int32_t got = stream.read_line(chunk, static_cast<int32_t>(sizeof chunk));
    if (got <= 0) break;
    // A line longer than the chunk is gathered over several reads; a chunk that ends in a newline,
    // or a read that gives nothing, ends it.
    line.append(chunk, static_cast<size_t>(got));
    if (chunk[got - 1] == '\n') break;
  }
  if (!line.empty() && line.back() == '\n') line.pop_back();
  // This runs even when no LF was found, so a last line that ends in a lone CR loses it too.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void writeLine(file_handle& stream, std::string_view text) {
  std::string out(text);
  out += "\r\n";
  stream.write(out.data(), static_cast<int32_t>(out.size()));
}

int64_t bytesLeft(file_handle& stream) {
  const int64_t here = stream.tell();
  const int64_t length = stream.file_length();
  // A position beyond the end counts as nothing left, never as a negative size.
  return length > here ? length - here : 0;
}

std::string padTo(std::string_view text, size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

std::string_view columns(std::string_view line, size_t first, size_t count) {
  // substr throws when the start lies beyond the end, so a short line has to be caught here; a
  // line that ends inside the field gives a shorter view.
  if (first >= line.size()) return {};
  return line.substr(first, count);
}

int32_t scanNumber(double& out, const char* text, size_t length) {
  const auto n = static_cast<int32_t>(std::min<size_t>(length, INT32_MAX));
  return scan_number_with_format(out, text, n, 'g', 0, -1);
}

bool fieldInteger(std::string_view field, int32_t blank, int32_t& out) {
  field = trimmedView(field, BlankSet::kSpace);
  if (field.empty()) {
    out = blank;
    return true;
  }
  size_t i = 0;
  bool negative = false;
  if (field[0] == '+' || field[0] == '-') {
    negative = field[0] == '-';
    i = 1;
  }
  if (i == field.size()) return false;
  int64_t value = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
    value = value * 10 + (field[i] - '0');
    // Testing after each digit keeps the 64-bit value from overflowing on long fields. The limit
    // applies before the sign, so -2147483647 is the lowest number accepted.
    if (value > INT32_MAX) return false;
  }
  out = static_cast<int32_t>(negative ? -value : value);
  return true;
}

std::string formatGeneral(double x, int32_t digits) {
  char buffer[64];
  // Infinities and NaN skip the formatter and leave a length of 0, hence the empty string.
  const int32_t n = std::isfinite(x) ? format_number_with_format(buffer, static_cast<int32_t>(sizeof buffer),
                                                                 x, 'g', 0, digits, 0)
                                     : 0;
  return std::string(buffer, static_cast<size_t>(n));
}

void raiseWithFile(int32_t code, file_handle& stream) {
  throw db_exception::with_whole_text(code, stream.file_name().view());
}

void raiseWithName(int32_t code, std::string_view name) { throw db_exception::with_whole_text(code, name); }

void raise(int32_t code) { throw db_exception(code); }

int32_t localStamp(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  const int64_t t = cTimeFromLocalFields(year, month, day, hour, minute, second);
  if (t < INT32_MIN || t > INT32_MAX) return -1;
  return static_cast<int32_t>(t);
}

bool localParts(int32_t stamp, int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
                int32_t& second) {
  // -1 marks a missing stamp, so it is never read as the second before 1970.
  if (stamp == -1) return false;
  const std::time_t t = stamp;
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return false;
  year = local.tm_year + 1900;
  month = local.tm_mon + 1;
  day = local.tm_mday;
  hour = local.tm_hour;
  minute = local.tm_min;
  second = local.tm_sec;
  return true;
}

int32_t nowStamp() {
  const std::time_t t = std::time(nullptr);
  return t < 0 || t > INT32_MAX ? -1 : static_cast<int32_t>(t);
}

bool calendarDay(const db_date& date, int32_t& year, int32_t& month, int32_t& day) {
  const int32_t c = db_date_class(date);
  if (c <= dbfreq::kNumbered || date.code <= 0) return false;
  const int32_t number = date_code_to_day_count(date.code);
  if (number < 0) return false;
  yearMonthDayOfDay(number, year, month, day);
  return true;
}

int32_t weekdayFromSunday(const db_date& date) {
  if (db_date_class(date) <= dbfreq::kNumbered || date.code <= 0) return -1;
  const int32_t number = date_code_to_day_count(date.code);
  if (number < 0) return -1;
  // The remainder turns a 7 into 0 and leaves 1 to 6 as they are.
  return weekdayOfDay(number) % 7;
}

bool periodOfDay(int32_t frequency, int32_t year, int32_t month, int32_t day, db_date& out) {
  int32_t number = 0;
  // The month is checked before daysInMonth is called with it. The day number itself is not used;
  // the conversion only proves that the day exists.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
      !dayFromYearMonthDay(year, month, day, false, number))
    return false;
  out = db_date_period_start(frequency, year, month, day);
  return out.code != 0;
}

bool periodOfYear(int32_t frequency, int32_t year, int32_t period, db_date& out) {
  int32_t periods = 1;
  switch (frequency) {
    // An annual period is forced to 1, so whatever the caller passed is ignored and cannot fail
    // the range test below.
    case dbfreq::kAnnual: period = 1; break;
    case dbfreq::kSemiAnnual: periods = 2; break;
    case dbfreq::kQuarterly: periods = 4; break;
    case dbfreq::kMonthly: periods = 12; break;
    default: return false;
  }
  if (year < 1 || year > 9999 || period < 1 || period > periods) return false;
  out = db_date_from_year_period(frequency, year, period, 0);
  return out.code != 0;
}

}  // namespace tamrix::stacked
