// Inferring a frequency calendar from date values: the base unit, the units
// per observation, the anchor and, for daily and intraday data, the weekday
// and time window, with counts of duplicates and gaps.

#include <algorithm>
#include <numeric>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {

namespace {

// The dates in the order of detection, with their group starts.
class DateSequence {
 public:
  DateSequence(int32_t count, const double* dates, const int32_t* order, const uint8_t* levels)
      : count_(count), dates_(dates), order_(order), levels_(levels) {}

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
        if (d != previousDate) st.sharedPosition = true;
      } else {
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

int32_t gcd32(int32_t a, int32_t b) { return std::gcd(a < 0 ? -a : a, b < 0 ? -b : b); }

// The unit order of detection: annual up to milliseconds.
int32_t finerUnit(int32_t a, int32_t b) {
  static constexpr int32_t kRank[] = {0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 9};
  if (a == dateunit::kUndated || b == dateunit::kUndated) return dateunit::kUndated;
  return kRank[b] > kRank[a] ? b : a;
}

}  // namespace

bool FrequencyCalendar::detectFromDates(int32_t count, const double* dates, const int32_t* order,
                                        const uint8_t* groupLevels, bool& regular, int32_t& duplicates,
                                        int32_t& gaps, int32_t& minStep, int32_t& maxStep) {
  regular = false;
  duplicates = gaps = minStep = maxStep = 0;
  if (count <= 0 || dates == nullptr) return false;
  const DateSequence s(count, dates, order, groupLevels);
  int32_t first = 0;
  while (first < count && s.at(first).isNA()) ++first;
  int32_t last = count - 1;
  while (last >= first && s.at(last).isNA()) --last;
  if (first > last) return false;
  for (int32_t i = first; i <= last; ++i) {
    if (s.at(i).isNA()) return false;
  }
  const int32_t n = last - first + 1;

  // The finest unit in which the values differ.
  const DatePair reference = s.at(first);
  DatePair earliest = reference;
  DatePair latest = reference;
  int32_t unit = reference.hasDay() ? dateunit::kYear : dateunit::kUndated;
  int32_t y0 = 0, m0 = 0, d0 = 0, h0 = 0, mi0 = 0, s0 = 0;
  if (reference.hasDay()) {
    yearMonthDayOfDay(reference.day, y0, m0, d0);
    (void)millisToTime(reference.ms, h0, mi0, s0);
  }
  for (int32_t i = first; i <= last; ++i) {
    const DatePair d = s.at(i);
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
      level = dateunit::kQuarter;
    } else if (m != m0) {
      level = dateunit::kHalfYear;
    }
    unit = finerUnit(unit, level);
  }

  // Steps between neighbours in whole units.
  int32_t stepGcd = 0;
  int32_t steps = 0, tens = 0, fifteens = 0;
  int32_t smallest = 0, largest = 0;
  for (int32_t i = first + 1; i <= last; ++i) {
    if (s.startsGroup(i)) continue;
    int32_t step = 0;
    (void)unitsBetweenDates(step, s.at(i), s.at(i - 1), unit, kRoundTowardZero);
    if (step == 0) continue;
    smallest = steps == 0 ? step : std::min(smallest, step);
    largest = steps == 0 ? step : std::max(largest, step);
    ++steps;
    if (step == 10) ++tens;
    if (step == 15) ++fifteens;
    stepGcd = gcd32(stepGcd, step);
  }
  int32_t perObservation = (steps == 0 || unit == dateunit::kUndated) ? 1 : std::max(stepGcd, 1);

  // The anchor: the earliest value; annual year-end dates anchor the year they end.
  DatePair anchor = earliest;
  if (unit == dateunit::kYear && earliest.hasDay()) {
    int32_t y = 0, m = 0, d = 0;
    yearMonthDayOfDay(earliest.day, y, m, d);
    if (m == 12 && d == 31) {
      int32_t day = 0;
      if (dayFromYearMonthDay(y + 1 - perObservation, 1, 1, false, day)) anchor = {day, 0};
    }
  }
  int32_t startOffset = 0;

  // Coarser units from the steps.
  if (unit == dateunit::kDay) {
    if (perObservation % 14 == 0) {
      unit = dateunit::kFortnight;
      perObservation /= 14;
    } else if (perObservation % 7 == 0) {
      unit = dateunit::kWeek;
      perObservation /= 7;
    } else {
      struct Trial {
        bool wanted;
        int32_t unit;
        int32_t step;
        int32_t runs;  // consecutive steps of that length
      };
      const Trial trials[] = {{smallest >= 8 && 2 * tens > steps, dateunit::kTenDays, 10, 2},
                              {smallest >= 13 && 4 * fifteens > steps, dateunit::kHalfMonth, 15, 1}};
      for (const Trial& trial : trials) {
        if (!trial.wanted) continue;
        int32_t start = -1;
        int32_t run = 0;
        for (int32_t i = first + 1; i <= last && start < 0; ++i) {
          int32_t step = 0;
          (void)unitsBetweenDates(step, s.at(i), s.at(i - 1), dateunit::kDay, kRoundTowardZero);
          run = (step == trial.step && !s.startsGroup(i)) ? run + 1 : 0;
          if (run == trial.runs) start = i - trial.runs;
        }
        if (start < 0) continue;
        FrequencyCalendar candidate;
        if (!candidate.configureAt(trial.unit, 1, nullptr, s.at(start), 2, false)) continue;
        candidate.startOffset_ = 0;
        bool everyStart = true;
        for (int32_t i = first; i <= last && everyStart; ++i) {
          everyStart = candidate.periodBoundary(s.at(i), false, false) == s.at(i);
        }
        if (!everyStart) continue;
        unit = trial.unit;
        perObservation = 1;
        anchor = candidate.anchor_;
        startOffset = candidate.dateToIndex(earliest, false);
        smallest = largest = 0;
        break;
      }
    }
  } else if (unit == dateunit::kMonth) {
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
    int32_t firstWeekday = 7, lastWeekday = 1, minMs = kMsPerDay - 1, maxMs = 0;
    for (int32_t i = first; i <= last; ++i) {
      const DatePair d = s.at(i);
      const int32_t w = weekdayOfDay(d.day);
      firstWeekday = std::min(firstWeekday, w);
      lastWeekday = std::max(lastWeekday, w);
      minMs = std::min(minMs, d.ms);
      maxMs = std::max(maxMs, d.ms);
    }
    const int32_t spanDays = latest.day - earliest.day;
    if (spanDays < 7 && weekdayOfDay(earliest.day) <= weekdayOfDay(latest.day)) {
      firstWeekday = 1;
      lastWeekday = 7;
    }
    const double density =
        (static_cast<double>(lastWeekday - firstWeekday + 1) / 7.0 * spanDays) / static_cast<double>(n);
    const bool weekdaysOnly = firstWeekday >= 1 && lastWeekday <= 5;
    if (density > 2) {
      if (daily && weekdaysOnly) result.baseUnit_ = dateunit::kBusinessDay;
    } else if (daily && firstWeekday == 1 && lastWeekday == 5) {
      result.baseUnit_ = dateunit::kBusinessDay;
    } else {
      (void)result.applyWindow(firstWeekday, lastWeekday, minMs, maxMs, false);
    }
  }

  // Statistics in the calendar found.
  Statistics st = statisticsIn(result, s, first, last);
  bool isRegular = true;

  // Irregular dated data: a standard calendar with fewer gaps.
  if (result.baseUnit_ != dateunit::kUndated && static_cast<int64_t>(st.gaps) >= 2LL * n) {
    static constexpr int32_t kStandardUnits[] = {
        dateunit::kYear,      dateunit::kHalfYear, dateunit::kQuarter,     dateunit::kMonth,
        dateunit::kFortnight, dateunit::kWeek,     dateunit::kBusinessDay, dateunit::kDay,
        dateunit::kHour,      dateunit::kMinute,   dateunit::kSecond};
    for (int32_t standardUnit : kStandardUnits) {
      FrequencyCalendar candidate(standardUnit, 1, 0);
      const Statistics trial = statisticsIn(candidate, s, first, last);
      if (trial.sharedPosition) continue;
      if (trial.gaps < st.gaps && trial.duplicates <= st.duplicates && trial.duplicates < n) {
        candidate.startOffset_ = candidate.dateToIndex(earliest, false);
        result = candidate;
        st = statisticsIn(result, s, first, last);
        isRegular = false;
      }
      break;
    }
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
