#pragma once
// Numbers and time stamps as short texts, and numbers read back from text
// written by people, on top of the number formatter. Every text result is a
// temporary of the calling thread.

#include <cstdint>
#include <string>

#include "runtime/dates/date_pair.h"

namespace tamrix {

class vstring;

// "NA" (any case, blanks around) or a text the number reader reads as a
// value; "NAN" and "" are not numeric.
bool isNumericText(const char* text);
// The value of the first run of digits (non-digits before it skipped, at
// most 79 digits); the text is cut to start where the run ended. 0 when none.
double takeLeadingNumber(vstring& text);
// Month, day, year, hour and minute read in that order with any separators
// (12/31/2009 17:05), seconds 1, as seconds since 1970 of that local time;
// -1 when it cannot be represented.
int64_t parseTimeStamp(const char* text);

// "NA" for NA, else the value by a printf format with one floating-point
// conversion (%e, %f, %g, %a and their flags, width and precision), written
// in the "C" locale; "" for any other format.
vstring& formatWithPrintf(double value, const char* format);
// The value with d decimals (a digits code when d is negative), trimmed.
vstring& formatFixed(double value, int32_t decimals);
// The value by a display format text (f12.3, g.10 when null); error 1082 and
// "" when the text is no number format.
vstring& formatWithDisplayFormat(double value, const char* format);
// The same through the thread's scratch buffer, for formats of long texts.
vstring& formatWithDisplayFormatLong(double value, const char* format);
// The value in the display format "g.12" (twelve significant digits, "NA" for
// NA) as a string of its own: the form option texts, records and output
// lines write numbers in.
std::string g12Text(double value);
// The number a text holds when read by a display format text (thousands
// separators, decimal comma, parentheses, "$" and "%" as the format allows;
// blanks around). NA when the text holds no such number; error 1082 and NA
// when the format text is no number format.
double readWithDisplayFormat(const char* text, const char* format);
// A non-negative integer with leading zeros to `width` digits; wider values
// whole; negative values without zeros.
vstring& formatDigits(int64_t value, int32_t width);
vstring& repeatChar(char c, int32_t n);
vstring& spaces(int32_t n);
// The pointer as the C library's %p writes it.
vstring& formatPointer(const void* pointer);
// x to the integer power n by repeated squaring in extended precision.
double integerPower(double x, int32_t n);

// Time stamps in local time (t: seconds since 1970 UTC; 0 means now).
vstring& formatDateShort(int64_t t);      // mm/dd/yy, or dd/mm/yy day first
vstring& formatTimeShort(int64_t t);      // HH:MM
vstring& formatTimeLong(int64_t t);       // HH:MM:SS
vstring& formatDateTimeStamp(int64_t t);  // "Date: mm/dd/yy   Time: HH:MM"
// "Last updated: mm/dd/yy - HH:MM" (null counts as 0); "Last updated: unknown" on failure.
vstring& formatLastUpdated(const int64_t* t);

// A date value is set unless its day is negative and its time -1.
bool isDateValueSet(DatePair value);

}  // namespace tamrix
