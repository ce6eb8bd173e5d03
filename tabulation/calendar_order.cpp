// Calendar detection over a vector of date numbers taken in date order: the
// order comes from the multi-key sort, so it lives on the tabulation floor.

#include <algorithm>
#include <climits>
#include <span>

#include "runtime/dates/frequency_calendar.h"
#include "tabulation/multi_key_sort.h"

namespace tamrix {

bool FrequencyCalendar::detectFromVector(std::span<const double> dates, bool sortByDate, bool& regular,
                                         int32_t& duplicates, int32_t& gaps, int32_t& minStep,
                                         int32_t& maxStep) {
  const auto count = static_cast<int32_t>(std::min<size_t>(dates.size(), INT32_MAX));
  if (!sortByDate) {
    return detectFromDates(count, dates.data(), nullptr, nullptr, regular, duplicates, gaps, minStep,
                           maxStep);
  }
  // By date, the missing values first as one run (values outside the date
  // range sort to either end, where detection passes over them too).
  MultiKeySort byDate = MultiKeySort::fromCount(count, false);
  byDate.addKeyArray(dates.data(), false, kTiesAsSorted);
  if (byDate.entryCount() != count) {
    regular = false;
    duplicates = gaps = minStep = maxStep = 0;
    return false;
  }
  return detectFromDates(count, dates.data(), byDate.order().data, nullptr, regular, duplicates, gaps,
                         minStep, maxStep);
}

}  // namespace tamrix
