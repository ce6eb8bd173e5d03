/*
 * Rewrites the group flags of one side's sorted observations in a single pass so that they follow
 * the periods of a common calendar. A run is a stretch of entries not broken by invalid or skipped
 * dates; runStart, pending and previousPeriod carry its state from entry to entry. Marks go on the
 * last entry of a group, so a partial start is remembered in pending until its period ends.
 * calendarForFrequency builds a calendar from a frequency code.
 */
#include "import/merge/period_groups.h"

#include <algorithm>

#include "runtime/dates/frequency_calendar.h"

namespace tamrix {
namespace {

// Days that the common calendar may not place in a period unless it can
// give both ends of that period.
constexpr int32_t kFirstSafeDay = 7306;
constexpr int32_t kLastSafeDay = 3644753;

uint8_t level(uint8_t flag) { return flag & groupflag::kLevelMask; }

bool isValidDate(DatePair date, const FrequencyCalendar& common) {
  if (date.isNA() || date.day > kLastValidDay) return false;
  // Negative day numbers pass without this check; days from 0 up that lie outside the two bounds
  // need both period boundaries.
  if (date.day >= 0 && (date.day < kFirstSafeDay || date.day > kLastSafeDay)) {
    return !common.periodBoundary(date, false, false).isNA() &&
           !common.periodBoundary(date, true, true).isNA();
  }
  return true;
}

}  // namespace

int32_t markPeriodGroups(std::span<uint8_t> flags, const FrequencyCalendar& common,
                         const FrequencyCalendar& side, std::span<const double> dates,
                         std::span<const int32_t> obs) {
  const auto n = static_cast<int32_t>(std::min(flags.size(), obs.size()));
  int32_t joins = 0;
  bool runStart = true, pending = false;
  int32_t previousPeriod = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t o = obs[static_cast<size_t>(i)];
    const DatePair date = !dates.empty() ? (o >= 0 && o < static_cast<int32_t>(dates.size())
                                                ? dateToDayAndMillis(dates[static_cast<size_t>(o)])
                                                : kNADate)
                                         : side.indexToDate(o, false);
    if (!isValidDate(date, common)) {
      if (pending && i > 0) flags[static_cast<size_t>(i - 1)] |= groupflag::kPartialStart;
      pending = false;
      // The mark belongs on the group's last entry, so the search runs forward over entries
      // flagged 0; flags 0, 0, 1 from here mark the third.
      int32_t end = i;
      while (end < n - 1 && level(flags[static_cast<size_t>(end)]) == 0) ++end;
      flags[static_cast<size_t>(end)] |= groupflag::kInvalidDate;
      runStart = true;
      continue;
    }
    bool skipped = false;
    const int32_t period = common.dateToIndex(date, false, &skipped);
    if (runStart || period != previousPeriod || skipped) {
      if (runStart) {
        const int32_t firstOfPeriod = side.dateToIndex(common.indexToDate(period, false), false);
        // With a monthly common calendar and a daily side, a run that begins on the 5th differs
        // from the index of the 1st and becomes pending.
        pending = !skipped && side.dateToIndex(date, false) != firstOfPeriod;
      } else if (pending) {
        flags[static_cast<size_t>(i - 1)] |= groupflag::kPartialStart;
        pending = false;
      }
    } else if (level(flags[static_cast<size_t>(i - 1)]) > 0) {
      // The previous entry closed a group of the same period: one key now.
      --flags[static_cast<size_t>(i - 1)];
      // Three days of one month with flags 1, 1, 2 end as 0, 0, 2 with two joins.
      ++joins;
    }
    runStart = false;
    previousPeriod = period;

    const uint8_t flag = flags[static_cast<size_t>(i)];
    if (level(flag) == 0) continue;
    if (skipped) {
      flags[static_cast<size_t>(i)] |= groupflag::kInvalidDate;
      if (pending) flags[static_cast<size_t>(i)] |= groupflag::kPartialStart;
      pending = false;
      runStart = true;
      continue;
    }
    if (level(flag) >= groupflag::kLastGroupEnd) {
      const int32_t lastOfPeriod = side.dateToIndex(common.indexToDate(period, true), false);
      if (side.dateToIndex(date, false) != lastOfPeriod)
        flags[static_cast<size_t>(i)] |= groupflag::kPartialEnd;
    }
  }
  if (pending && n > 0) flags[static_cast<size_t>(n - 1)] |= groupflag::kPartialStart;
  return joins;
}

FrequencyCalendar calendarForFrequency(int32_t frequencyCode, const WeekdayTimeWindow* window,
                                       DatePair anchor) {
  int32_t count = 1;
  const int32_t unit = splitFrequencyCode(frequencyCode, count);
  FrequencyCalendar calendar;
  // A frequency that cannot be configured yields a cleared calendar rather than a half-set one.
  if (!calendar.configureAt(unit, count, window, anchor, 2, false)) calendar.clear();
  return calendar;
}

}  // namespace tamrix
