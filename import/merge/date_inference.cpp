/*
 * Checks that a list of date numbers can form a calendar, puts it in ascending order group by
 * group, and leaves the frequency search to FrequencyCalendar::detectFromDates. The cheap tests on
 * indexes, order and kind of date come first, and each failure leaves through fail().
 */
#include "import/merge/date_inference.h"

#include <algorithm>
#include <vector>

#include "import/services/keyed_kernels.h"
#include "import/merge/date_kinds.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {
namespace {

bool isTimeOfDay(double x) {
  const DatePair d = dateToDayAndMillis(x);
  return d.day == -1 && d.ms >= 0;
}

// Clearing here keeps a caller from seeing an old calendar or one half filled by the detection.
bool fail(FrequencyCalendar& calendar) {
  calendar.clear();
  return false;
}

}  // namespace

bool inferDateCalendar(FrequencyCalendar& calendar, std::span<const double> values,
                       std::span<const int32_t> obs, std::span<const int32_t> groups) {
  const auto n = static_cast<int32_t>(obs.empty() ? values.size() : obs.size());
  if (n <= 0) return fail(calendar);
  // The copy into `sorted` indexes `values` unchecked, so one bad index rejects the whole list.
  for (const int32_t o : obs)
    if (o < 0 || o >= static_cast<int32_t>(values.size())) return fail(calendar);
  KeyEntries entries;
  entries.key.numbers = values.data();
  entries.obs = obs.empty() ? nullptr : obs.data();
  entries.count = n;
  const int32_t order = keyOrderInGroups(groups, entries, nullptr, nullptr);
  if (order != kKeyIncreasing && order != kKeyDecreasing) return fail(calendar);

  // The dates in ascending order within each group, a level of 2 opening
  // every group after the first.
  std::vector<double> sorted(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) sorted[static_cast<size_t>(i)] = values[static_cast<size_t>(entries.at(i))];
  std::vector<uint8_t> levels(static_cast<size_t>(n), 0);
  const std::vector<int32_t> lengths =
      groups.empty() ? std::vector<int32_t>{n} : std::vector<int32_t>(groups.begin(), groups.end());
  int32_t start = 0;
  for (const int32_t length : lengths) {
    // Lengths are clipped to the data: with n = 5 and lengths 3 and 4 the second group stops at
    // min(3 + 4, 5) = 5. A negative length counts as empty.
    const int32_t stop = std::min(start + std::max(length, 0), n);
    if (start > 0 && start < n) levels[static_cast<size_t>(start)] = 2;
    // A descending group such as 3, 2, 1 becomes 1, 2, 3.
    if (order == kKeyDecreasing) std::reverse(sorted.begin() + start, sorted.begin() + stop);
    start = stop;
  }
  // Groups may overlap in time, so with several of them the ends of `sorted` need not be the
  // extremes.
  const double earliest = groups.empty() ? sorted.front() : *std::min_element(sorted.begin(), sorted.end());
  const double latest = groups.empty() ? sorted.back() : *std::max_element(sorted.begin(), sorted.end());
  const bool days = isPlausibleDateNumber(earliest) && isPlausibleDateNumber(latest);
  const bool times = isTimeOfDay(earliest) && isTimeOfDay(latest);
  if (!days && !times) return fail(calendar);

  bool regular = false;
  int32_t duplicates = 0, gaps = 0, minStep = 0, maxStep = 0;
  if (!calendar.detectFromDates(n, sorted.data(), nullptr, groups.empty() ? nullptr : levels.data(), regular,
                                duplicates, gaps, minStep, maxStep))
    return fail(calendar);
  if (!regular || calendar.frequencyCode() == kNoFrequency) return fail(calendar);
  return true;
}

}  // namespace tamrix
