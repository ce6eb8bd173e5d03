#pragma once
// Frequencies and the frequency calendar. A frequency code (0 to 39, 150 for
// none) is a base unit and a number of units per observation; the calendar
// adds an anchor at which periods start and folding cycles that skip
// weekdays and hours outside a window, and converts between dates and
// observation positions. Undated calendars number observations instead.

#include <cstdint>
#include <span>

#include "runtime/dates/date_pair.h"
#include "runtime/dates/weekday_time_window.h"

namespace tamrix {

inline constexpr int32_t kNoFrequency = 150;
inline constexpr int32_t kUndatedCode = 39;

// The base unit named by a text (upper-cased, whole text), 0 when none matches.
int32_t frequencyUnitCode(const char* text, int32_t length);
// The letter that the picture token F writes; '?' for units without one.
char unitLetter(int32_t unit);
// The short name of a unit; with displayForm business days give "D".
const char* unitShortName(int32_t unit, bool displayForm);
// Base unit of a code (also the return value) and units per observation.
int32_t splitFrequencyCode(int32_t code, int32_t& unitsPerObservation);
// The code of a unit and count, kNoFrequency for any other combination.
int32_t frequencyCodeFor(int32_t unit, int32_t unitsPerObservation);
// The date that the calendar parts of a stored range name at a frequency:
// 10 the year (1 January); 11-13 the year and the period of the year; 17-19
// year, month and day; 39 the observation number. NA for other frequencies
// and for parts that name no date.
DatePair dateOfCalendarParts(int32_t frequency, int32_t first, int32_t second, int32_t third);
// floor(a / b), or the ceiling when up.
int64_t divideRounded(int64_t a, int64_t b, bool up);

// The whole week and day, when both calendars' windows are combined.
void unionOfWindows(int32_t& first, int32_t& last, int32_t& startMs, int32_t& endMs, int32_t first2,
                    int32_t last2, int32_t startMs2, int32_t endMs2);
// Greatest common divisor of two non-negative whole numbers held as doubles.
double gcdOfReals(double a, double b);

class FrequencyCalendar {
 public:
  // The unit's default anchor (2001-01-01 00:00; (-1, 0) undated), no folding.
  explicit FrequencyCalendar(int32_t unit = 0, int32_t unitsPerObservation = 1, int32_t startOffset = 0);

  // Set-up. configure reads an optional base-date text; it is true only when
  // no text was passed (a text that is no date leaves the default anchor).
  bool configure(int32_t unit, int32_t unitsPerObservation, const WeekdayTimeWindow* window,
                 const char* baseDateText, int32_t startCode, bool normalize);
  // Anchors the periods so that position 0 is the period holding baseDate.
  bool configureAt(int32_t unit, int32_t unitsPerObservation, const WeekdayTimeWindow* window,
                   DatePair baseDate, int32_t startCode, bool normalize);
  void setPlain(int32_t unit, int32_t unitsPerObservation, DatePair anchor, int32_t startOffset,
                bool normalize);
  // The calendar of a range given by its frequency code and the calendar
  // parts of its first observation, as ranges are stored: undated, the
  // observation number; annual, the year; half years, quarters and months,
  // the year and the period of the year; weeks and days, year, month and day.
  // Weekly calendars are anchored at that day, the others at the unit's
  // default; no folding. False when the parts name no date (the anchor then
  // stays the default and position 0 is the anchor's period).
  bool assignFromRange(int32_t frequency, int32_t first, int32_t second, int32_t third);
  // Renumbers the positions: position n becomes position 0.
  void movePositions(int32_t n) { startOffset_ += n; }
  // Every stored field of a calendar, as a date descriptor holds them; the
  // start code becomes the default and the calendar counts as anchored at a
  // date. False, leaving the calendar cleared, when the fields cannot be a
  // calendar (a unit outside 0-17, no units per observation, folding cycles
  // that keep nothing or more than they hold).
  bool setStoredFields(DatePair anchor, int32_t unit, int32_t unitsPerObservation, int32_t startOffset,
                       int32_t cycleKept, int32_t cycleLength, int32_t outerKept, int32_t outerLength);
  // Builds the folding cycles of a weekday range and time window; with
  // allowBusinessDays a Monday-Friday daily calendar becomes business days.
  bool applyWindow(int32_t first, int32_t last, int32_t startMs, int32_t endMs, bool allowBusinessDays);
  // The window the folding expresses; false when it cannot be expressed.
  bool windowOf(int32_t& first, int32_t& last, int32_t& startMs, int32_t& endMs,
                bool businessAsWeekdays) const;
  bool writeWindowToDescriptor(WeekdayTimeWindow& window, bool businessAsWeekdays) const;
  bool matchesWindow(int32_t first, int32_t last, int32_t startMs, int32_t endMs) const;
  // Clears to no unit and no folding.
  void clear();
  // Forgets a given start date before a calendar is compared or stored: the
  // start-date flag is cleared and the anchor becomes the one a new calendar
  // of the unit would get (unset with no unit, the import's undated anchor,
  // the multi-year annual anchor); other units keep their anchor.
  void resetBaseDate();
  // Whether every observation of this calendar is exactly one observation
  // of the other: a common calendar exists and both ratios are 1.
  [[nodiscard]] bool sameFrequencyAs(const FrequencyCalendar& other) const;

  // Dates and positions. A date in a skipped part maps to the first kept
  // observation after it and sets skipped.
  int32_t dateToIndex(DatePair date, bool roundUp, bool* skipped = nullptr) const;
  DatePair indexToDate(int32_t position, bool endOfPeriod) const;
  DatePair periodBoundary(DatePair value, bool roundUp, bool endOfPeriod, bool* skipped = nullptr) const;
  void periodOfYear(int32_t& year, int32_t& period, DatePair value, bool byEnd) const;
  // The date of a period of a year; with fromStartOfYear period 1 is the
  // period holding 1 January, else the first one starting in the year.
  bool dateOfYearAndPeriod(DatePair& date, int32_t year, int32_t period, bool endOfPeriod,
                           bool expandTwoDigitYear, bool fromStartOfYear) const;
  int32_t indexOfOtherIndex(const FrequencyCalendar& other, int32_t position, bool atEnd) const;
  void cyclePosition(int32_t position, int32_t which, int32_t& cycle, int32_t& place) const;

  bool isStandardAnchor() const;
  bool isPlainFrequency() const;
  bool hasShiftedUndatedNumbering() const;
  // The frequency code; a folded calendar has one only with a window record,
  // into which its window is written.
  int32_t frequencyCode(WeekdayTimeWindow* window = nullptr) const;

  // Texts of the calendar.
  bool frequencyText(char* buffer, int32_t capacity, int32_t* written, bool useNames, bool showAnchor) const;
  bool parseFrequencyText(const char* text, int32_t length, int32_t* consumed, const char* baseDateText,
                          int32_t startCode, bool normalize);
  // Constant date pictures: lengthVariant 0 full, 1 short year, 2 shortest;
  // kind 0 a date, 1 month and year, 2 year only.
  const char* displayPicture(int32_t lengthVariant, int32_t kind, bool dayFirst) const;
  const char* displayPictureAt(int32_t formatNumber) const;

  // The common calendar of two frequencies: the finest calendar on whose
  // boundaries both calendars' observations start.
  bool setCommonCalendar(const FrequencyCalendar& other, double* ratioThis = nullptr,
                         double* ratioOther = nullptr);
  // Observations of this calendar in `count` units of `unit`.
  double observationsIn(int32_t unit, double count) const;
  // Units from the other calendar's anchor to this one's; NA when it fails.
  double unitsBetweenAnchors(const FrequencyCalendar& other, int32_t unit, int32_t rounding,
                             bool* weekend = nullptr) const;

  // Infers the calendar of a sequence of date numbers (in the order of
  // `order` when given; a group level above 1 starts a new group). False
  // when there are no values or an NA lies between values.
  bool detectFromDates(int32_t count, const double* dates, const int32_t* order, const uint8_t* groupLevels,
                       bool& regular, int32_t& duplicates, int32_t& gaps, int32_t& minStep, int32_t& maxStep);
  // The same on a vector of date numbers, ordered by date first when sortByDate is set.
  bool detectFromVector(std::span<const double> dates, bool sortByDate, bool& regular, int32_t& duplicates,
                        int32_t& gaps, int32_t& minStep, int32_t& maxStep);

  DatePair anchor() const { return anchor_; }
  int32_t baseUnit() const { return baseUnit_; }
  int32_t unitsPerObservation() const { return unitsPerObservation_; }
  int32_t startOffset() const { return startOffset_; }
  int32_t cycleKept() const { return cycleKept_; }
  int32_t cycleLength() const { return cycleLength_; }
  int32_t outerKept() const { return outerKept_; }
  int32_t outerLength() const { return outerLength_; }
  int32_t startCode() const { return startCode_; }
  int32_t anchoredAtDate() const { return anchoredAtDate_; }
  bool hasFolding() const { return cycleLength_ != 0; }

  friend bool operator==(const FrequencyCalendar&, const FrequencyCalendar&) = default;

 private:
  void setDefaults(int32_t unit, int32_t unitsPerObservation);

  DatePair anchor_;
  int32_t baseUnit_ = 0;
  int32_t unitsPerObservation_ = 1;
  int32_t startOffset_ = 0;
  int32_t cycleKept_ = 0;
  int32_t cycleLength_ = 0;
  int32_t outerKept_ = 0;
  int32_t outerLength_ = 0;
  int32_t startCode_ = 2;
  int32_t anchoredAtDate_ = 0;
};

// The default anchor of dated calendars, 2001-01-01 00:00.
inline constexpr DatePair kDefaultAnchor{kDay20010101, 0};
// The other standard anchor, 2000-01-01 00:00.
inline constexpr DatePair kAlternateAnchor{kDay20000101, 0};
// The anchor of an undated calendar that an import has reset: no day, 1 ms,
// so that it differs from a new undated calendar's.
inline constexpr DatePair kResetUndatedAnchor{-1, 1};

}  // namespace tamrix
