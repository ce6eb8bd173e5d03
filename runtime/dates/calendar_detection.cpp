// Inferring a frequency calendar from date values: the base unit, the units
// per observation, the anchor and, for daily and intraday data, the weekday
// and time window, with counts of duplicates and gaps.

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {

namespace {

// The dates in the order of detection, with their group starts.
class DateSequence {
 public:
  // Keeps the caller's arrays without copying them, so they have to outlive this object; order and
  // levels may be null.
  DateSequence(int32_t count, const double* dates, const int32_t* order, const uint8_t* levels)
      : count_(count), dates_(dates), order_(order), levels_(levels) {}

  // order maps a place in the sequence to an index in dates, while startsGroup reads levels_ by
  // the place itself.
  DatePair at(int32_t i) const { return dateToDayAndMillis(dates_[order_ != nullptr ? order_[i] : i]); }
  bool startsGroup(int32_t i) const { return levels_ != nullptr && levels_[i] > 1; }
  int32_t count() const { return count_; }

 private:
  int32_t count_;
  const double* dates_;
  const int32_t* order_;
  const uint8_t* levels_;
};

struct Statistics {
  int32_t duplicates = 0;
  int32_t gaps = 0;
  int32_t minStep = 0;
  int32_t maxStep = 0;
  bool sharedPosition = false;  // two different values in one observation
};

// Maps the values to calendar positions and compares each with the one before. Positions 0, 1, 1,
// 4 give one duplicate, two gaps and steps from 1 to 3. A group start is not compared backwards
// but serves as the previous value for the next one. Values out of order give negative steps,
// which enter the minimum and maximum but not the gaps.
Statistics statisticsIn(const FrequencyCalendar& calendar, const DateSequence& s, int32_t first,
                        int32_t last) {
  Statistics st;
  bool anyStep = false;
  int32_t previous = 0;
  DatePair previousDate;
  for (int32_t i = first; i <= last; ++i) {
    const DatePair d = s.at(i);
    const int32_t position = calendar.dateToIndex(d, false);
    if (i > first && !s.startsGroup(i)) {
      const int64_t step = static_cast<int64_t>(position) - previous;
      if (step == 0) {
        ++st.duplicates;
        // Equal dates are plain repeats; different dates at one position mean that the calendar is
        // too coarse to tell them apart.
        if (d != previousDate) st.sharedPosition = true;
      } else {
        // The count saturates at INT32_MAX instead of overflowing.
        if (step > 1) st.gaps += static_cast<int32_t>(std::min<int64_t>(step - 1, INT32_MAX - st.gaps));
        const int32_t s32 = static_cast<int32_t>(std::clamp<int64_t>(step, INT32_MIN, INT32_MAX));
        st.minStep = anyStep ? std::min(st.minStep, s32) : s32;
        st.maxStep = anyStep ? std::max(st.maxStep, s32) : s32;
        anyStep = true;
      }
    }
    previous = position;
    previousDate = d;
  }
  return st;
}

// Counted wide, so that a step of the least 32-bit number has its magnitude.
int32_t gcd32(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::min<int64_t>(std::gcd(int64_t{a}, int64_t{b}), INT32_MAX));
}

// The unit order of detection: annual up to milliseconds.
int32_t finerUnit(int32_t a, int32_t b) {
  static constexpr int32_t kRank[] = {0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 9};
  // Undated wins over the other units and is tested before the codes index the table.
  if (a == dateunit::kUndated || b == dateunit::kUndated) return dateunit::kUndated;
  return kRank[b] > kRank[a] ? b : a;
}

// The first and last values that are not NA; false when there are none or
// an NA lies between them.
bool datedSpanOf(const DateSequence& s, int32_t& first, int32_t& last) {
  const int32_t count = s.count();
  // For NA, a, b, NA the span is 1 to 2. When all values are NA, first runs up to count while last
  // stays at count - 1, which the test below turns into false.
  first = 0;
  while (first < count && s.at(first).isNA()) ++first;
  last = count - 1;
  while (last >= first && s.at(last).isNA()) --last;
  if (first > last) return false;
  for (int32_t i = first; i <= last; ++i) {
    if (s.at(i).isNA()) return false;
  }
  return true;
}

// The finest unit in which the values differ, and the earliest and latest
// values.
int32_t finestDifferingUnit(const DateSequence& s, int32_t first, int32_t last, DatePair& earliest,
                            DatePair& latest) {
  const DatePair reference = s.at(first);
  earliest = reference;
  latest = reference;
  int32_t unit = reference.hasDay() ? dateunit::kYear : dateunit::kUndated;
  int32_t y0 = 0, m0 = 0, d0 = 0, h0 = 0, mi0 = 0, s0 = 0;
  if (reference.hasDay()) {
    yearMonthDayOfDay(reference.day, y0, m0, d0);
    (void)millisToTime(reference.ms, h0, mi0, s0);
  }
  for (int32_t i = first; i <= last; ++i) {
    const DatePair d = s.at(i);
    // The extremes are updated ahead of the undated test, so they cover the whole span even once
    // the unit is settled.
    if (datePairToNumber(d) < datePairToNumber(earliest)) earliest = d;
    if (datePairToNumber(d) > datePairToNumber(latest)) latest = d;
    if (unit == dateunit::kUndated) continue;
    if (!d.hasDay()) {
      unit = dateunit::kUndated;
      continue;
    }
    int32_t y = 0, m = 0, dd = 0, h = 0, mi = 0, sec = 0;
    yearMonthDayOfDay(d.day, y, m, dd);
    (void)millisToTime(d.ms, h, mi, sec);
    int32_t level = dateunit::kYear;
    // The tests run from fine to coarse against the first value of the span, so the first
    // difference met is the finest; a value that differs in the year alone, or not at all, keeps
    // kYear.
    if (d.ms % 1000 != reference.ms % 1000) {
      level = dateunit::kMillisecond;
    } else if (sec != s0) {
      level = dateunit::kSecond;
    } else if (mi != mi0) {
      level = dateunit::kMinute;
    } else if (h != h0) {
      level = dateunit::kHour;
    } else if (dd != d0) {
      level = dateunit::kDay;
    } else if (m % 3 != m0 % 3) {
      level = dateunit::kMonth;
    } else if (m % 6 != m0 % 6) {
      // Months 3 and 6 agree modulo 3 but leave 3 and 0 modulo 6, so they are quarters apart.
      // Months 1 and 7 agree in both and fall to the half-year case.
      level = dateunit::kQuarter;
    } else if (m != m0) {
      level = dateunit::kHalfYear;
    }
    unit = finerUnit(unit, level);
  }
  return unit;
}

// Steps between neighbours in whole units.
struct NeighbourSteps {
  int32_t gcd = 0;
  int32_t count = 0;
  int32_t tens = 0;
  int32_t fifteens = 0;
  int32_t smallest = 0;
  int32_t largest = 0;
};

// Steps across a group start and steps of 0 are left out. The divisor starts at 0 and gcd(0, x) is
// the size of x, so the first step sets it.
NeighbourSteps neighbourStepsIn(const DateSequence& s, int32_t first, int32_t last, int32_t unit) {
  NeighbourSteps st;
  for (int32_t i = first + 1; i <= last; ++i) {
    if (s.startsGroup(i)) continue;
    int32_t step = 0;
    (void)unitsBetweenDates(step, s.at(i), s.at(i - 1), unit, kRoundTowardZero);
    if (step == 0) continue;
    st.smallest = st.count == 0 ? step : std::min(st.smallest, step);
    st.largest = st.count == 0 ? step : std::max(st.largest, step);
    ++st.count;
    if (step == 10) ++st.tens;
    if (step == 15) ++st.fifteens;
    st.gcd = gcd32(st.gcd, step);
  }
  return st;
}

// The anchor: the earliest value; annual year-end dates anchor the year they end.
DatePair detectedAnchor(int32_t unit, DatePair earliest, int32_t perObservation) {
  DatePair anchor = earliest;
  if (unit == dateunit::kYear && earliest.hasDay()) {
    int32_t y = 0, m = 0, d = 0;
    yearMonthDayOfDay(earliest.day, y, m, d);
    if (m == 12 && d == 31) {
      // With one year per observation 31 December 2000 anchors at 1 January 2000; with five it
      // anchors at 1 January 1996, so that the period 1996 to 2000 closes on the value. A failed
      // conversion keeps the earliest value.
      int32_t day = 0;
      if (dayFromYearMonthDay(y + 1 - perObservation, 1, 1, false, day)) anchor = {day, 0};
    }
  }
  return anchor;
}

// Daily values that all start periods of ten days or of half months, as
// most of their steps suggest, take that unit; true when one fits.
bool fitDayPeriodUnit(const DateSequence& s, int32_t first, int32_t last, DatePair earliest,
                      const NeighbourSteps& steps, int32_t& unit, DatePair& anchor, int32_t& startOffset) {
  struct Trial {
    bool wanted;
    int32_t unit;
    int32_t step;
    int32_t runs;  // consecutive steps of that length
  };
  // A month cut at days 1, 11 and 21 has steps of 10, 10 and then 8 to 11, depending on its
  // length; one cut at days 1 and 16 has 15 and then 13 to 16. Hence the lower limits 8 and 13.
  const Trial trials[] = {
      {steps.smallest >= 8 && 2 * steps.tens > steps.count, dateunit::kTenDays, 10, 2},
      {steps.smallest >= 13 && 4 * steps.fifteens > steps.count, dateunit::kHalfMonth, 15, 1}};
  for (const Trial& trial : trials) {
    if (!trial.wanted) continue;
    int32_t start = -1;
    int32_t run = 0;
    // Finds the first unbroken run of the typical step, and start is the value where it begins:
    // days 1, 11, 21 complete two steps of 10 at the third value, so start is the first. A group
    // start resets the run.
    for (int32_t i = first + 1; i <= last && start < 0; ++i) {
      int32_t step = 0;
      (void)unitsBetweenDates(step, s.at(i), s.at(i - 1), dateunit::kDay, kRoundTowardZero);
      run = (step == trial.step && !s.startsGroup(i)) ? run + 1 : 0;
      if (run == trial.runs) start = i - trial.runs;
    }
    if (start < 0) continue;
    FrequencyCalendar candidate;
    if (!candidate.configureAt(trial.unit, 1, nullptr, s.at(start), 2, false)) continue;
    // Position 0 is the anchor's period.
    candidate.movePositions(-candidate.startOffset());
    bool everyStart = true;
    for (int32_t i = first; i <= last && everyStart; ++i) {
      // The steps were just a hint; one value that is not the start of its period rejects the
      // unit.
      everyStart = candidate.periodBoundary(s.at(i), false, false) == s.at(i);
    }
    if (!everyStart) continue;
    // The outputs are written after a full fit, so a failed trial leaves the caller's day unit and
    // anchor in place.
    unit = trial.unit;
    anchor = candidate.anchor();
    startOffset = candidate.dateToIndex(earliest, false);
    return true;
  }
  return false;
}

// The weekdays and times of day the values fall on.
struct DatesWindow {
  // The bounds begin at opposite extremes, so the first value replaces them.
  int32_t firstWeekday = 7;
  int32_t lastWeekday = 1;
  int32_t minMs = kMsPerDay - 1;
  int32_t maxMs = 0;
  double density = 0;  // days of the window's weekdays the values span, per value
};

DatesWindow windowOfDates(const DateSequence& s, int32_t first, int32_t last, DatePair earliest,
                          DatePair latest) {
  DatesWindow w;
  for (int32_t i = first; i <= last; ++i) {
    const DatePair d = s.at(i);
    const int32_t weekday = weekdayOfDay(d.day);
    w.firstWeekday = std::min(w.firstWeekday, weekday);
    w.lastWeekday = std::max(w.lastWeekday, weekday);
    w.minMs = std::min(w.minMs, d.ms);
    w.maxMs = std::max(w.maxMs, d.ms);
  }
  const int32_t spanDays = latest.day - earliest.day;
  // Less than a week without passing a week's end says nothing about the missing weekdays: values
  // on weekdays 2 to 4 of one week get the full range 1 to 7.
  if (spanDays < 7 && weekdayOfDay(earliest.day) <= weekdayOfDay(latest.day)) {
    w.firstWeekday = 1;
    w.lastWeekday = 7;
  }
  const int32_t n = last - first + 1;
  // Eleven values on weekdays 1 to 5 that span 70 days give 5 / 7 * 70 / 11, about 4.5 window days
  // per value.
  w.density =
      (static_cast<double>(w.lastWeekday - w.firstWeekday + 1) / 7.0 * spanDays) / static_cast<double>(n);
  return w;
}

// Irregular dated data: the first standard calendar that does not put two
// different values in one observation replaces the one found when it has
// fewer gaps; true when it does.
bool fewerGapsStandardCalendar(const DateSequence& s, int32_t first, int32_t last, DatePair earliest,
                               FrequencyCalendar& result, Statistics& st) {
  const int32_t n = last - first + 1;
  static constexpr int32_t kStandardUnits[] = {
      dateunit::kYear,      dateunit::kHalfYear, dateunit::kQuarter,     dateunit::kMonth,
      dateunit::kFortnight, dateunit::kWeek,     dateunit::kBusinessDay, dateunit::kDay,
      dateunit::kHour,      dateunit::kMinute,   dateunit::kSecond};
  for (int32_t standardUnit : kStandardUnits) {
    FrequencyCalendar candidate(standardUnit, 1, 0);
    const Statistics trial = statisticsIn(candidate, s, first, last);
    // The units run from coarse to fine, and a calendar that merges different values is passed
    // over. The first that keeps them apart decides alone: it is taken, or the search ends with
    // false and finer units are not tried.
    if (trial.sharedPosition) continue;
    if (trial.gaps < st.gaps && trial.duplicates <= st.duplicates && trial.duplicates < n) {
      candidate.movePositions(candidate.dateToIndex(earliest, false));
      result = candidate;
      st = statisticsIn(result, s, first, last);
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace

// The order of the steps matters: the neighbour steps are counted in the finest differing unit,
// the anchor and the coarser unit follow from them, and the window needs the final unit. A false
// return leaves this calendar unchanged and the outputs at zero. On success regular is false just
// when a standard calendar replaced the one found.
bool FrequencyCalendar::detectFromDates(int32_t count, const double* dates, const int32_t* order,
                                        const uint8_t* groupLevels, bool& regular, int32_t& duplicates,
                                        int32_t& gaps, int32_t& minStep, int32_t& maxStep) {
  regular = false;
  duplicates = gaps = minStep = maxStep = 0;
  if (count <= 0 || dates == nullptr) return false;
  const DateSequence s(count, dates, order, groupLevels);
  int32_t first = 0;
  int32_t last = 0;
  if (!datedSpanOf(s, first, last)) return false;
  const int32_t n = last - first + 1;

  DatePair earliest;
  DatePair latest;
  int32_t unit = finestDifferingUnit(s, first, last, earliest, latest);
  const NeighbourSteps steps = neighbourStepsIn(s, first, last, unit);
  // Years 1990, 1995 and 2005 step by 5 and 10, so an observation covers 5 years and the missing
  // 2000 counts as one gap. Without a step the count is 1.
  int32_t perObservation = (steps.count == 0 || unit == dateunit::kUndated) ? 1 : std::max(steps.gcd, 1);
  DatePair anchor = detectedAnchor(unit, earliest, perObservation);
  int32_t startOffset = 0;

  // Coarser units from the steps.
  if (unit == dateunit::kDay) {
    // 14 is tried before 7, otherwise fortnights would come out as two weeks. A divisor of 28
    // gives 2 fortnights, and 21 gives 3 weeks.
    if (perObservation % 14 == 0) {
      unit = dateunit::kFortnight;
      perObservation /= 14;
    } else if (perObservation % 7 == 0) {
      unit = dateunit::kWeek;
      perObservation /= 7;
    } else if (fitDayPeriodUnit(s, first, last, earliest, steps, unit, anchor, startOffset)) {
      perObservation = 1;
    }
  } else if (unit == dateunit::kMonth) {
    // Groups make this reachable: January, April, July in one and February, May, August in the
    // next differ by month, yet the steps inside each are 3, which gives quarters with 1 per
    // observation.
    if (perObservation % 12 == 0) {
      unit = dateunit::kYear;
      perObservation /= 12;
    } else if (perObservation % 6 == 0) {
      unit = dateunit::kHalfYear;
      perObservation /= 6;
    } else if (perObservation % 3 == 0) {
      unit = dateunit::kQuarter;
      perObservation /= 3;
    }
  }

  FrequencyCalendar result;
  result.setPlain(unit, perObservation, anchor, startOffset, false);

  // Windows of daily and intraday data.
  const bool daily = unit == dateunit::kDay && perObservation == 1;
  if (daily || isIntradayUnit(unit)) {
    const DatesWindow w = windowOfDates(s, first, last, earliest, latest);
    const bool weekdaysOnly = w.firstWeekday >= 1 && w.lastWeekday <= 5;
    // Values this sparse show too little to derive a window, so the sole conclusion drawn is
    // business days when no daily value falls beyond weekday 5.
    if (w.density > 2) {
      if (daily && weekdaysOnly) result.baseUnit_ = dateunit::kBusinessDay;
    } else if (daily && w.firstWeekday == 1 && w.lastWeekday == 5) {
      result.baseUnit_ = dateunit::kBusinessDay;
    } else {
      (void)result.applyWindow(w.firstWeekday, w.lastWeekday, w.minMs, w.maxMs, false);
    }
  }

  // Statistics in the calendar found.
  Statistics st = statisticsIn(result, s, first, last);
  bool isRegular = true;
  // Ten values with 20 or more empty positions, for example, send the search to the standard
  // calendars. The product is formed in 64 bits to avoid overflow.
  if (result.baseUnit_ != dateunit::kUndated && static_cast<int64_t>(st.gaps) >= 2LL * n) {
    isRegular = !fewerGapsStandardCalendar(s, first, last, earliest, result, st);
  }

  *this = result;
  regular = isRegular;
  duplicates = st.duplicates;
  gaps = st.gaps;
  minStep = st.minStep;
  maxStep = st.maxStep;
  return true;
}

}  // namespace tamrix
