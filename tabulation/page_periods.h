#pragma once
// What frequency conversion and match merges need of a workfile page: its
// frequency, its observation count and the first and last instant of each
// observation's period (also for positions outside the page), and, when its
// dates come from a date identifier series, those dates. The workfile page
// answers through an adapter; a page given by a regular calendar answers
// through CalendarPagePeriods, and a page of listed dates (the distinct
// dates of a date series) through ListedDatePeriods.

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {

// Lexicographic order of date pairs (the NA pair sorts first).
constexpr bool dateBefore(DatePair a, DatePair b) { return a.day < b.day || (a.day == b.day && a.ms < b.ms); }

// The code by which frequency conversion and match merges tell which of two
// pages has the higher frequency (the higher code): a page's frequency code,
// with code 18 ranked as 19.
constexpr int32_t comparedFrequencyCode(int32_t code) { return code == 18 ? 19 : code; }

class PagePeriods {
 public:
  virtual ~PagePeriods() = default;
  // The frequency code of the page's calendar (kUndatedCode for pages dated
  // by observation numbers).
  [[nodiscard]] virtual int32_t frequencyCode() const = 0;
  [[nodiscard]] virtual int32_t obsCount() const = 0;
  // The first (or, with end, the last) instant of observation i's period.
  [[nodiscard]] virtual DatePair periodDate(int32_t i, bool end) const = 0;
  // The date numbers of the date identifier series that dates the page's
  // observations, or an empty span when the page's dates are its calendar's.
  [[nodiscard]] virtual std::span<const double> identifierDates() const { return {}; }
  // The calendar whose position first + i gives observation i's period,
  // when a calendar alone gives the page's periods; no calendar otherwise.
  struct CalendarPositions {
    const FrequencyCalendar* calendar = nullptr;
    int32_t first = 0;
  };
  [[nodiscard]] virtual CalendarPositions calendarPositions() const { return {}; }

  [[nodiscard]] bool isIntegerDated() const { return frequencyCode() == kUndatedCode; }
  [[nodiscard]] bool hasIdentifierDates() const { return !identifierDates().empty(); }
};

// A page of `count` observations of a calendar from position `first` on.
class CalendarPagePeriods final : public PagePeriods {
 public:
  CalendarPagePeriods(const FrequencyCalendar& calendar, int32_t first, int32_t count)
      : calendar_(calendar), first_(first), count_(count) {}

  [[nodiscard]] int32_t frequencyCode() const override;
  [[nodiscard]] int32_t obsCount() const override { return count_; }
  [[nodiscard]] DatePair periodDate(int32_t i, bool end) const override;
  [[nodiscard]] CalendarPositions calendarPositions() const override { return {&calendar_, first_}; }

 private:
  FrequencyCalendar calendar_;
  int32_t first_;
  int32_t count_;
};

// A page whose observations are ascending dates of a frequency: observation
// i's period runs from its date up to the instant before the next one (the
// last one up to the end of its period in the calendar). Positions outside
// the list take the calendar's periods next to the first or last date.
class ListedDatePeriods final : public PagePeriods {
 public:
  ListedDatePeriods(const FrequencyCalendar& calendar, std::vector<DatePair> dates)
      : calendar_(calendar), dates_(std::move(dates)) {}

  [[nodiscard]] int32_t frequencyCode() const override;
  [[nodiscard]] int32_t obsCount() const override { return static_cast<int32_t>(dates_.size()); }
  [[nodiscard]] DatePair periodDate(int32_t i, bool end) const override;

 private:
  FrequencyCalendar calendar_;
  std::vector<DatePair> dates_;
};

}  // namespace tamrix
