#pragma once
// Date values as text: printing and reading by date pictures such as
// "YYYY-MM-DD" or "mm/dd/yyyy hh:MI", the default display texts, and single
// components of a date by a short code. An unknown picture letter raises
// error 1083 ("Bad date format").

#include <cstdint>

#include "runtime/dates/date_pair.h"

namespace tamrix {

class FrequencyCalendar;
class vstring;

// Writes the date by the picture; true when the whole picture was written.
// A token that does not fit cuts the text back to the last date or time
// field written. The text is NUL-terminated when there is room.
bool formatDateByPicture(DatePair date, const char* picture, char* buffer, int32_t capacity,
                         int32_t* written = nullptr, const FrequencyCalendar* calendar = nullptr,
                         bool useFrequencyLetter = false);
// The short default form: "YYYY-MM-DD" (or shorter by room) and the time as
// far as it is not zero.
bool formatDateCompact(DatePair date, char* buffer, int32_t capacity, int32_t* written);
// The date by the picture, or by the default picture of the day-first
// setting, as a temporary of the thread; empty when printing fails.
vstring& formatDateTime(DatePair date, const char* picture = nullptr,
                        const FrequencyCalendar* calendar = nullptr, bool useFrequencyLetter = false);
// The date in the calendar's display picture, with the user's day-month
// order and frequency-letter setting, as a temporary of the thread: the form
// in which observation labels and page dates are shown.
vstring& formatDateInCalendar(DatePair date, const FrequencyCalendar& calendar);
// Reads a date by a picture (`length` -1: up to the NUL). Without `consumed`
// only blanks may follow the date.
bool parseDateByPicture(int32_t& day, int32_t& ms, const char* picture, const char* text, int32_t length,
                        int32_t* consumed = nullptr, const FrequencyCalendar* calendar = nullptr);
// One component of the date by a code (YYYY, MM, DD, WI, BBB, HH, A, ...);
// -1 for an NA date.
int32_t dateComponentByCode(DatePair date, const char* code, const FrequencyCalendar* calendar = nullptr);

}  // namespace tamrix
