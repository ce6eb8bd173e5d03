// Date texts as users, files and pictures give them: the free-form reader
// under every order hint and calendar, reading and writing by pictures,
// date components by code, weekday windows and frequency texts. Oracles: a
// weekday window that fails to read is left as it was, and a date a
// calendar shows by its picture reads back as the same observation.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/testing/fuzz_support.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/dates/weekday_time_window.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace {

using tamrix::DatePair;
using tamrix::FrequencyCalendar;

// A date the calendar shows by its display picture reads back as the same
// observation. Millisecond calendars show their dates to the second, and
// positions at the ends of the 32-bit range stand for every date beyond.
void checkShownDateReadsBack(const FrequencyCalendar& calendar, DatePair value) {
  if (calendar.baseUnit() == tamrix::dateunit::kMillisecond) return;
  const int32_t position = calendar.dateToIndex(value, false);
  if (position == INT32_MAX || position == INT32_MIN) return;
  const DatePair date = calendar.indexToDate(position, false);
  if (date.isNA() || (date.day < 0) != (calendar.baseUnit() == tamrix::dateunit::kUndated)) return;
  if (date.day >= 0) {
    int32_t year = 0, month = 0, day = 0;
    tamrix::yearMonthDayOfDay(date.day, year, month, day);
    if (year < 1 || year > 9999) return;
  }
  const char* picture = calendar.displayPicture(0, 0, false);
  if (*picture == '\0') return;
  char text[64];
  int32_t length = 0;
  if (!tamrix::formatDateByPicture(date, picture, text, 63, &length, &calendar, true)) std::abort();
  int32_t day = -1, ms = -1;
  if (!tamrix::parseDateByPicture(day, ms, picture, text, length, nullptr, &calendar)) std::abort();
  if (calendar.dateToIndex(DatePair{day, ms}, false) != position) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  int32_t count = 1;
  const int32_t unit = tamrix::splitFrequencyCode(static_cast<int32_t>(in.below(40)), count);
  FrequencyCalendar calendar(unit, count, 0);
  const int32_t hints = static_cast<int32_t>(in.u32());
  const bool blanks = in.flag();
  const bool end = in.flag();
  const DatePair given{in.i32(), in.i32()};
  const std::string picture = in.text();
  const std::string text = in.text();
  const auto length = static_cast<int32_t>(text.size());

  int32_t day = -1, ms = -1, consumed = -1, foundUnit = 0, foundCount = 0;
  (void)tamrix::scanDateFields(text.c_str(), length, blanks);
  if (tamrix::parseDateTextCore(day, ms, text.c_str(), length, &consumed, blanks, &calendar, hints, foundUnit,
                                foundCount)) {
    if (consumed < 0 || consumed > length) std::abort();
    checkShownDateReadsBack(calendar, DatePair{day, ms});
  }
  (void)tamrix::parseDateText(day, ms, text.c_str(), length, nullptr, blanks, end, &calendar, hints);
  tamrix::threadErrorClear();
  if (tamrix::parseDateByPicture(day, ms, picture.c_str(), text.c_str(), length, &consumed, &calendar)) {
    checkShownDateReadsBack(calendar, DatePair{day, ms});
  }
  tamrix::threadErrorClear();

  char buffer[96];
  int32_t written = 0;
  (void)tamrix::formatDateByPicture(given, picture.c_str(), buffer, static_cast<int32_t>(in.below(96)),
                                    &written, &calendar, blanks);
  tamrix::threadErrorClear();
  (void)tamrix::formatDateCompact(given, buffer, static_cast<int32_t>(in.below(96)), &written);
  (void)tamrix::formatDateTime(given, picture.empty() ? nullptr : picture.c_str(), &calendar, end);
  tamrix::threadErrorClear();
  (void)tamrix::dateComponentByCode(given, text.c_str(), &calendar);
  tamrix::threadErrorClear();
  checkShownDateReadsBack(calendar, given);

  tamrix::WeekdayTimeWindow window;
  (void)window.parse("Tue-Thu,9:00-17:00", -1);
  const tamrix::WeekdayTimeWindow before = window;
  if (!window.parse(text.c_str(), length, blanks ? &consumed : nullptr)) {
    if (window.firstWeekday != before.firstWeekday || window.lastWeekday != before.lastWeekday ||
        window.startMs != before.startMs || window.endMs != before.endMs) {
      std::abort();
    }
  }
  (void)window.format(buffer, static_cast<int32_t>(in.below(96)), &written, end);
  tamrix::WeekdayTimeWindow unchecked;
  (void)unchecked.set(given.day % 16, given.ms % 16, given.ms, given.day);
  (void)unchecked.format(buffer, sizeof buffer, &written, true);

  if (calendar.parseFrequencyText(text.c_str(), length, blanks ? &consumed : nullptr,
                                  picture.empty() ? nullptr : picture.c_str(), 2, end)) {
    (void)calendar.frequencyText(buffer, sizeof buffer, &written, blanks, end);
    checkShownDateReadsBack(calendar, given);
  }
  tamrix::threadErrorClear();
  return 0;
}
