#pragma once
// The date base of every dated thing (a page, a sample, a converted range, an
// estimator's temporary range): a frequency code and the calendar that turns
// observation positions into dates and back. Ranges of observations over a
// date base are sample_range.h.

#include <cstdint>

#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {

class vstring;
struct WeekdayTimeWindow;

// Error raised by the bare daily frequency "D", which needs a weekday range.
inline constexpr int32_t kDailyNeedsWeekdaysError = 2123;

// Date pairs ordered by day, then millisecond.
constexpr bool pairLess(DatePair a, DatePair b) { return a.day < b.day || (a.day == b.day && a.ms < b.ms); }
constexpr bool pairLessOrEqual(DatePair a, DatePair b) { return !pairLess(b, a); }
constexpr bool pairGreater(DatePair a, DatePair b) { return pairLess(b, a); }
constexpr bool pairEqual(DatePair a, DatePair b) { return a == b; }
// A time of day without a day.
constexpr bool pairIsTimeOnly(DatePair a) { return a.day == -1 && a.ms != -1; }

// The frequency code of a frequency text such as "Q", "D5" or "D(1,5)";
// the window of a day-based or intraday text goes into `window` when given.
// The bare texts "D" and "d" are error 2123; a text that names no frequency
// gives 150 without an error.
int32_t frequencyCodeOfText(const char* text, WeekdayTimeWindow* window);

// The date base: a frequency code and its calendar, under every dated thing.
class basedate {
 public:
  // No frequency (150) and the default calendar.
  basedate() = default;
  basedate(const basedate&) = default;
  basedate& operator=(const basedate&) = default;
  virtual ~basedate() = default;

  // The date of an observation: the start of its period, or its last instant.
  virtual DatePair obsToDateWithOption(int32_t obs, bool endOfPeriod) const;
  virtual DatePair obsToDate(int32_t obs) const;

  int32_t frequency() const { return frequency_; }
  const FrequencyCalendar& calendar() const { return calendar_; }

  // Sets the frequency and its calendar, anchored at the base-date text when
  // one is given; false when that text is no date.
  bool setFrequency(int32_t code, const char* baseDateText, const WeekdayTimeWindow* window);
  // Anchors the calendar of a unit at a date; the frequency follows the unit.
  bool configureCalendar(int32_t unit, int32_t unitsPerObservation, DatePair baseDate,
                         const WeekdayTimeWindow* window);
  // Replaces frequency and calendar.
  void setDateBase(int32_t frequency, const FrequencyCalendar& calendar);
  // 0 for annual and undated, 1 for half years, quarters and months, 2 for others.
  int32_t frequencyClass() const;
  // The same date base with observation 0 at this one's observation obs.
  basedate rebasedAt(int32_t obs) const;
  // Rebuilds the calendar so that observation 0 is the period the numeric
  // parts name (by frequency, as stored ranges give them); false when they
  // name no date.
  bool setBaseFromNumericDate(int32_t year, int32_t period, int32_t subPeriod);
  // The date numeric parts name in this frequency; NA for other frequencies.
  DatePair datePairOfNumeric(const int32_t parts[3]) const;
  // Whole days from observation 0 to the date the parts name; NA when either has none.
  double daysFromFirstObs(const int32_t parts[3]) const;
  // The observation of a date text (quotes removed; the end of the period it
  // names with endOfPeriod); 0 with error 39 when it is no date.
  int32_t obsOfDateText(const vstring& text, bool endOfPeriod) const;
  // The date in the calendar's display picture, in the user's day-month
  // order; a temporary.
  vstring& formatDateTemp(DatePair date) const;

 protected:
  int32_t frequency_ = kNoFrequency;
  FrequencyCalendar calendar_;
};

// The date of a text read in the user's day-month order with a calendar; NA
// with error 39 (the text as detail) when it is no date.
DatePair readDateWithCalendar(const vstring& text, const FrequencyCalendar& calendar, bool endOfPeriod);

}  // namespace tamrix
