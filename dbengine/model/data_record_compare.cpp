/*
 * Compares two records in stages: it turns away pairs of unlike type, frequency or content, lines
 * up their observations, then walks the overlap and the attribute list. The alignment rests on two
 * offsets measured between the present stretches of A and B, so runs of missing values at either
 * end of a record stay outside the overlap. Both records are only read. The result is cleared
 * before the first check, so an early return leaves no counts from a previous comparison.
 */
#include "dbengine/model/data_record_compare.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "dbengine/core/field_names.h"
#include "dbengine/model/header_calendar.h"
#include "dbengine/model/header_text.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/global_constants.h"

namespace tamrix {
namespace {

// NaN matches NaN here, which a plain == would deny; the caller may pass NaN as the missing
// number.
bool doublesMatch(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  return x == y;
}

bool holdsTexts(const data_record& r) { return r.value_kind == valuekind::kTexts; }

// Texts without a positive width count as 0 elements, which keeps textAt from being called with
// such a width.
int32_t elementCount(const data_record& r) {
  return holdsTexts(r) ? data_record_text_count(r) : r.values.count();
}

double numberAt(const data_record& r, int32_t i) {
  return *static_cast<const double*>(shared_buffer_element(r.values, i));
}

std::string_view textAt(const data_record& r, int32_t i) {
  // The buffer is indexed in single bytes, so element 3 of width 8 starts at byte 24.
  const auto* bytes = static_cast<const char*>(shared_buffer_element(r.bytes, i * r.element_width));
  // A text that fills its width has no NUL, so the scan must stop at the width. Bytes after a NUL
  // do not take part in comparisons.
  return {bytes, strnlen(bytes, static_cast<size_t>(r.element_width))};
}

bool isMissing(const data_record& r, int32_t i, double missing) {
  return holdsTexts(r) ? textAt(r, i).empty() : doublesMatch(numberAt(r, i), missing);
}

// Missing elements before the first and after the last present one.
void missingEnds(const data_record& r, double missing, int32_t& leading, int32_t& trailing) {
  const int32_t n = elementCount(r);
  leading = 0;
  while (leading < n && isMissing(r, leading, missing)) ++leading;
  // The trailing run stops where the leading run ended. Five missing values out of five give
  // leading 5 and trailing 0, so the two never add up to more than n.
  trailing = 0;
  while (trailing < n - leading && isMissing(r, n - 1 - trailing, missing)) ++trailing;
}

// A dated record's calendar anchored at its start; an undated record's
// numbers its observations from 1.
FrequencyCalendar calendarOf(const data_record& r) {
  FrequencyCalendar calendar;
  if (r.frequency != 0) {
    (void)header_calendar(calendar, r.frequency, r.intraday, r.start);
  } else {
    (void)calendar.configureAt(dateunit::kUndated, 1, nullptr, DatePair{-1, 1}, 2, false);
  }
  return calendar;
}

// A record's start and end as positions of a calendar.
int32_t positionIn(const FrequencyCalendar& calendar, const data_record& r, const db_date& date,
                   int32_t undatedPosition) {
  if (r.frequency == 0) return undatedPosition;
  return calendar.dateToIndex(db_date_to_pair(date), false);
}

}  // namespace

int32_t data_record_compare(const data_record& a, const data_record& b, double tolerance,
                            const counted_string& attributes, double missing, data_record_comparison& out) {
  out = data_record_comparison{};
  out.smallest_relative = kNaN;
  out.largest_relative = kNaN;
  if (a.type != b.type) return compareresult::kTypesDiffer;

  const FrequencyCalendar calendarA = calendarOf(a);
  const FrequencyCalendar calendarB = calendarOf(b);
  // The common calendar is worked out on a copy, because calendarA is still needed to turn dates
  // into positions and back.
  FrequencyCalendar common = calendarA;
  double ratioA = 0;
  double ratioB = 0;
  const bool same = common.setCommonCalendar(calendarB, &ratioA, &ratioB) && ratioA == 1 && ratioB == 1;
  // Calendars that do not coincide are still accepted when unit and step agree; the observations
  // are then paired by position instead of by date.
  if (!same && (calendarA.baseUnit() != calendarB.baseUnit() ||
                calendarA.unitsPerObservation() != calendarB.unitsPerObservation())) {
    return compareresult::kFrequenciesDiffer;
  }
  if (holdsTexts(a) != holdsTexts(b)) return compareresult::kTextsAndNumbers;

  const int32_t nA = elementCount(a);
  const int32_t nB = elementCount(b);
  int32_t gA = 0, tA = 0, gB = 0, tB = 0;
  missingEnds(a, missing, gA, tA);
  missingEnds(b, missing, gB, tB);

  int64_t first = 0;
  int64_t last = 0;
  if (same) {
    // B's dates are read in A's calendar, so the differences below count A's observations. Undated
    // records use positions 0 to n - 1.
    const int64_t startB = positionIn(calendarA, b, b.start, 0);
    const int64_t endB = positionIn(calendarA, b, b.end, nB - 1);
    const int64_t endA = positionIn(calendarA, a, a.end, nA - 1);
    // With yearly records of 10 values, A from 2000 and B from 2003, and nothing missing, startB
    // is 3, endB 12 and endA 9, so both offsets are 3.
    first = startB + gB - gA;
    last = endB - tB - endA + tA;
  } else {
    // Both records counted from their own first observation.
    first = int64_t{gB} - gA;
    last = (int64_t{nB} - tB) - (int64_t{nA} - tA);
  }
  out.first_offset = static_cast<int32_t>(std::clamp<int64_t>(first, INT32_MIN, INT32_MAX));
  out.last_offset = static_cast<int32_t>(std::clamp<int64_t>(last, INT32_MIN, INT32_MAX));

  // From here k counts observations from A's first present value, not from A's start.
  const int64_t from = std::max<int64_t>(first, 0);
  // In the example above this is 10 + 0 - 0 - 0 = 10, so k runs from 3 to 9 and the overlap is 7.
  // A negative last offset shortens it by the observations B lacks at the end.
  int64_t to = int64_t{nA} + std::min<int64_t>(last, 0) - gA - tA;
  // Headers whose range does not fit their values end the overlap early.
  to = std::min(to, int64_t{nB} - gB + first);
  // Records that do not meet get a length of 0 rather than a negative one.
  to = std::max(to, from);
  out.overlap_length = static_cast<int32_t>(to - from);
  out.overlap_start = calendarA.indexToDate(static_cast<int32_t>(gA + from), false);

  double smallest = std::numeric_limits<double>::max();
  double largest = 0;
  for (int64_t k = from; k < to; ++k) {
    const auto i = static_cast<int32_t>(gA + k);
    // Under a shared calendar this equals i minus B's start position, otherwise it equals i. In
    // the example, i = 3 pairs with j = 0.
    const auto j = static_cast<int32_t>(k + gB - first);
    if (i < 0 || i >= nA || j < 0 || j >= nB) break;
    bool differ = false;
    if (holdsTexts(a)) {
      differ = textAt(a, i) != textAt(b, j);
    } else {
      const double x = numberAt(a, i);
      const double y = numberAt(b, j);
      const bool xMissing = doublesMatch(x, missing);
      const bool yMissing = doublesMatch(y, missing);
      if (xMissing || yMissing) {
        // Two missing numbers agree, and one missing number differs whatever the tolerance.
        // Neither case enters the relative extremes.
        differ = xMissing != yMissing;
      } else {
        // For 100 and 102 the mean is 101 and the gap 2, a ratio of about 0.0198: a difference at
        // tolerance 0.01, none at 0.02.
        const double f = (std::fabs(x) + std::fabs(y)) / 2;
        // Two zeros have a mean of 0; skipping them keeps 0 / 0 out of the extremes.
        if (f != 0) {
          const double g = std::fabs(x - y);
          differ = g > f * tolerance;
          // Pairs within the tolerance count here too, so the smallest ratio can lie below it.
          smallest = std::min(smallest, g / f);
          largest = std::max(largest, g / f);
        }
      }
    }
    if (!differ) continue;
    ++out.differences;
    if (out.first_difference < 0) out.first_difference = i;
    out.last_difference = i;
  }
  if (out.differences > 0 && !holdsTexts(a)) {
    out.smallest_relative = smallest;
    out.largest_relative = largest;
  }

  const std::string_view names = attributes.view();
  // The bound is inclusive so that the name after the last comma is read. An empty list yields one
  // empty name, which is skipped.
  for (size_t pos = 0; pos <= names.size();) {
    size_t comma = names.find(',', pos);
    if (comma == std::string_view::npos) comma = names.size();
    std::string_view name = names.substr(pos, comma - pos);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    pos = comma + 1;
    if (name.empty()) continue;
    const int32_t number = field_number_from_name(counted_string(name), true);
    const counted_string textA = record_header_field_text(a, number, true);
    const counted_string textB = record_header_field_text(b, number, true);
    if (textA.is_set() && textB.is_set()) {
      // Remarks, history and the label take no relational operator: their texts are compared as they are.
      const bool plain =
          number == headerfield::kRemarks || number == headerfield::kHistory || number == headerfield::kLabel;
      // The relational test reads B's field against A's text. An attribute set in neither record
      // is not counted.
      const bool equal = plain ? textA.view() == textB.view()
                               : record_header_compare_field(b, number, headerop::kEqual, textA);
      if (!equal) ++out.attributes_different;
    } else if (textB.is_set()) {
      ++out.only_in_second;
    } else if (textA.is_set()) {
      ++out.only_in_first;
    }
  }
  return compareresult::kCompared;
}

}  // namespace tamrix
