#pragma once
// The weekday range and time-of-day window of day-based and intraday
// frequencies, as pages and samples keep it and as it is typed and shown
// ("Mon-Fri,9:00-17:00:59").

#include <cstdint>

namespace tamrix {

struct WeekdayTimeWindow {
  int32_t firstWeekday = 1;  // 1 Monday .. 7 Sunday
  int32_t lastWeekday = 7;   // before the first: a range across Sunday
  int32_t startMs = 0;       // first millisecond of the day in the window
  int32_t endMs = 86399999;  // last one; below startMs across midnight

  // Stores the four values; true when the weekdays are 1-7 and both times in the day.
  bool set(int32_t first, int32_t last, int32_t start, int32_t end);
  // As set, with the times read from texts such as "9:30" (a date or no time fails).
  bool setFromTexts(int32_t first, int32_t last, const char* startText, const char* endText);
  // Reads "Mon-Fri", "1-5", "Mon,Fri", "Mon-Fri,9:00-17:00"; without `consumed`
  // only blanks may follow.
  bool parse(const char* text, int32_t length, int32_t* consumed = nullptr);
  // Writes the window; nothing (and true) when it is not narrow. False when
  // the text does not fit.
  bool format(char* buffer, int32_t capacity, int32_t* written, bool useNames) const;

  // Narrower than the whole week and day.
  bool isNarrow() const { return firstWeekday > 1 || lastWeekday < 7 || startMs > 0 || endMs < 86399999; }
  bool hasTimeWindow() const { return startMs > 0 || endMs < 86399999; }
  bool isValid() const;
};

}  // namespace tamrix
