/*
 * Sorts date numbers into kinds by splitting each into day and milliseconds, and judges from these
 * kinds or from the plain number whether a series can serve as an identifier. The classification
 * can stop early at a kind the caller rejects.
 */
#include "import/merge/date_kinds.h"

#include <cmath>

#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {

bool isPlausibleDateNumber(double x) {
  const DatePair d = dateToDayAndMillis(x);
  return d.day >= kFirstPlausibleDay && d.day < kEndOfPlausibleDays;
}

bool numbersLookLikeIds(std::span<const double> values, std::span<const int32_t> obs) {
  // Above 2^53 neighbouring whole numbers share a double, so distinct ids could coincide.
  constexpr double kLargestExact = 9007199254740992.0;  // 2^53
  const size_t n = obs.empty() ? values.size() : obs.size();
  for (size_t i = 0; i < n; ++i) {
    const int32_t k = obs.empty() ? static_cast<int32_t>(i) : obs[i];
    if (k < 0 || static_cast<size_t>(k) >= values.size()) return false;
    const double x = values[static_cast<size_t>(k)];
    // The negated comparison also rejects NaN, for which `<=` is false.
    if (!(std::fabs(x) <= kLargestExact) || std::trunc(x) != x) return false;
  }
  return true;
}

int32_t classifyDateValues(std::span<const double> values, int32_t stopMask) {
  int32_t kinds = 0;
  for (const double x : values) {
    const DatePair d = dateToDayAndMillis(x);
    // NaN must be tested first, or it would be classed by whatever its split yields.
    if (x != x) {
      kinds |= datekind::kMissing;
    } else if (d.day >= kFirstPlausibleDay && d.day < kEndOfPlausibleDays) {
      kinds |= datekind::kPlausibleDate;
    } else if (d.day == -1 && d.ms >= 0) {
      kinds |= datekind::kTimeOfDay;
    } else {
      kinds |= datekind::kOther;
    }
    // The stopping kind is already in the result, but kinds further on are not.
    if ((kinds & stopMask) != 0) break;
  }
  return kinds;
}

bool dateValuesFitCalendar(std::span<const double> values, const FrequencyCalendar& calendar) {
  int32_t forbidden = datekind::kTimeOfDay | datekind::kOther;
  if (calendar.baseUnit() == dateunit::kNone) {
    forbidden = datekind::kPlausibleDate | datekind::kTimeOfDay | datekind::kOther;
  } else if (calendar.baseUnit() == dateunit::kUndated) {
    forbidden = datekind::kPlausibleDate | datekind::kOther;
  }
  // The forbidden kinds double as the stop mask, so the first offending value ends the scan.
  return (classifyDateValues(values, forbidden) & forbidden) == 0;
}

}  // namespace tamrix
