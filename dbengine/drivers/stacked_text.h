#pragma once
// Helpers of the stacked-file formats: lines of text read and written, bytes
// left in a file, numbers through the engine's scanner and formatter, the
// errors that name a file or an object, and the local time of stamps.

#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/query/db_date.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/file_handle.h"

namespace tamrix::stacked {

// The next line without its CR LF or LF; false at the end of the file.
[[nodiscard]] bool readLine(file_handle& stream, std::string& line);
// The text and CR LF.
void writeLine(file_handle& stream, std::string_view text);
// The bytes from the position to the end of the file.
[[nodiscard]] int64_t bytesLeft(file_handle& stream);

// Cut or padded with blanks to the width.
[[nodiscard]] std::string padTo(std::string_view text, size_t width);
[[nodiscard]] std::string_view columns(std::string_view line, size_t first, size_t count);

// A number at the start of the text (at most `length` characters, leading
// blanks allowed) by the engine's general form; the characters used, 0 when
// none is there.
[[nodiscard]] int32_t scanNumber(double& out, const char* text, size_t length);
// A whole field that is a signed decimal integer with blanks around it;
// a blank field gives `blank`. False when it is anything else.
[[nodiscard]] bool fieldInteger(std::string_view field, int32_t blank, int32_t& out);
// The general form with that many significant digits; empty when the value
// cannot be written (not finite).
[[nodiscard]] std::string formatGeneral(double x, int32_t digits);

[[nodiscard]] inline std::string viewOf(const counted_string& s) { return std::string(s.view()); }

// The errors, their argument kept whole.
[[noreturn]] void raiseWithFile(int32_t code, file_handle& stream);
[[noreturn]] void raiseWithName(int32_t code, std::string_view name);
[[noreturn]] void raise(int32_t code);

// Seconds since 1970 of a local date and time; -1 when it has none.
[[nodiscard]] int32_t localStamp(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                 int32_t second);
// The local date and time of a stamp; false when it has none.
[[nodiscard]] bool localParts(int32_t stamp, int32_t& year, int32_t& month, int32_t& day, int32_t& hour,
                              int32_t& minute, int32_t& second);
// The current time as a stamp.
[[nodiscard]] int32_t nowStamp();

// The calendar day on which a dated value's period starts; false for a
// value without a day.
[[nodiscard]] bool calendarDay(const db_date& date, int32_t& year, int32_t& month, int32_t& day);
// The weekday of that day, 0 Sunday to 6 Saturday; -1 without a day.
[[nodiscard]] int32_t weekdayFromSunday(const db_date& date);
// The period of a daily or weekly frequency that holds a calendar day; false
// when the day does not exist.
[[nodiscard]] bool periodOfDay(int32_t frequency, int32_t year, int32_t month, int32_t day, db_date& out);
// The period of a year of the frequencies annual to monthly (the year
// alone for annual values); false when the period is out of range.
[[nodiscard]] bool periodOfYear(int32_t frequency, int32_t year, int32_t period, db_date& out);

}  // namespace tamrix::stacked
