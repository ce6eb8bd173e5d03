/*
 * Answers ordering questions about identifier columns and places bounds within groups. The
 * checkXxxOrder functions each wrap their data in two small functions, missing(k) and compare(i,
 * j), and pass them to the one scan in checkOrder. findNestedIdentifiers and
 * countDateDuplicatesAndGaps work on a MultiKeySort instead: the first fills it and leaves it
 * sorted, the second reads a sort that is already in place. Nothing is kept between calls; results
 * travel through the return value and the out parameters.
 */
#include "workfile/structure/identifier_order.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/series/date_series_builders.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "matrix/ordering/indexed_comparator.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/sorted_runs.h"
#include "tabulation/text_column_source.h"

namespace tamrix {
namespace {

constexpr int32_t kFirstSupportedDay = 657071;  // 1800-01-01
constexpr int32_t kLastSupportedDay = 766643;   // 2099-12-31

// The check over any element kind: missing(k) and compare(k, k + 1) take
// run places (0 .. n - 1 after s).
template <typename Missing, typename Compare>
int32_t checkOrder(int32_t n, int32_t* tieCount, int32_t* missingPlace, std::vector<int32_t>* runLengths,
                   Missing missing, Compare compare) {
  // Outputs are reset before the n <= 0 exit, so an empty run reports no ties, kNone and no
  // lengths. For 1, 1, 2, NA with every output requested: missingPlace is kAtEnd, tieCount 1,
  // runLengths 2, 1, 1 and the result kAscending.
  if (tieCount != nullptr) *tieCount = 0;
  if (missingPlace != nullptr) *missingPlace = missingplace::kNone;
  if (runLengths != nullptr) runLengths->clear();
  if (n <= 0) return 0;
  int32_t a = 0;
  int32_t end = n;
  int32_t trailing = 0;
  if (missingPlace != nullptr) {
    int32_t leading = 0;
    while (leading < n && missing(leading)) ++leading;
    // A run of missing values only leaves here with missingPlace still kNone and runLengths empty.
    if (leading == n) return 0;
    if (leading > 0) {
      *missingPlace = missingplace::kAtStart;
      // Missing values count as equal to one another, so a block of m adds m - 1 ties, and a block
      // longer than one fails a caller that allows none.
      if (tieCount != nullptr) {
        *tieCount += leading - 1;
      } else if (leading > 1) {
        return 0;
      }
      if (runLengths != nullptr) runLengths->push_back(leading);
      a = leading;
    } else {
      while (trailing < n && missing(n - 1 - trailing)) ++trailing;
      if (trailing > 0) {
        *missingPlace = missingplace::kAtEnd;
        // Element 0 is present on this branch, so end stays at least 1.
        end = n - trailing;
        if (tieCount != nullptr) {
          *tieCount += trailing - 1;
        } else if (trailing > 1) {
          if (runLengths != nullptr) runLengths->push_back(trailing);
          return 0;
        }
      }
    }
  }
  // With missingPlace given, the skipping above has already stopped at a present element. This
  // test therefore rejects a missing first element for callers that passed null and so allow no
  // missing values at all.
  if (missing(a)) {
    if (missingPlace != nullptr) *missingPlace = missingplace::kInside;
    return 0;
  }
  // Both orders start as possible and each unequal pair strikes one out, so a single element or a
  // run of equal values returns 3.
  int32_t flags = runorder::kAscending | runorder::kDescending;
  int32_t run = 1;
  for (int32_t k = a + 1; k < end; ++k) {
    if (missing(k)) {
      if (missingPlace != nullptr) *missingPlace = missingplace::kInside;
      return 0;
    }
    const int32_t c = compare(k - 1, k);
    if (c == 0) {
      if (tieCount == nullptr) return 0;
      ++*tieCount;
      ++run;
      continue;
    }
    // A positive c means the earlier element is the larger, which rules out ascending; a negative
    // c rules out descending.
    flags &= c > 0 ? ~runorder::kAscending : ~runorder::kDescending;
    if (runLengths != nullptr) runLengths->push_back(run);
    run = 1;
    // Neither order can come back once both bits are gone. After such an early exit tieCount and
    // runLengths cover only the part scanned so far.
    if (flags == 0) return 0;
  }
  if (runLengths != nullptr) {
    runLengths->push_back(run);
    if (trailing > 0) runLengths->push_back(trailing);
  }
  return flags;
}

}  // namespace

bool isDateInSupportedRange(DatePair date) {
  // Both ends are inclusive and only the day is compared, so the time of day plays no part.
  return date.day >= kFirstSupportedDay && date.day <= kLastSupportedDay;
}

int32_t checkRunOrder(int32_t n, std::span<const double> values, std::span<const int32_t> index,
                      int32_t* tieCount, int32_t* missingPlace, std::vector<int32_t>* runLengths, int32_t s) {
  auto value = [&](int32_t k) {
    // The offset s applies before the index lookup: with an index it moves along the index,
    // without one along the values. With s = 2 and index 5, 3, 9, 7, element 0 is values[9].
    const int32_t place = s + k;
    return values[static_cast<size_t>(index.empty() ? place : index[static_cast<size_t>(place)])];
  };
  return checkOrder(
      n, tieCount, missingPlace, runLengths, [&](int32_t k) { return isNA(value(k)); },
      [&](int32_t i, int32_t j) {
        const double a = value(i), b = value(j);
        // The scan tests each element for NA before comparing it, so NA does not reach these
        // comparisons.
        return a > b ? 1 : (a < b ? -1 : 0);
      });
}

int32_t checkRunOrderWith(IIndexedComparator& comparator, const uint8_t* present, int32_t stride, int32_t n,
                          std::span<const int32_t> index, int32_t* tieCount, int32_t* missingPlace,
                          std::vector<int32_t>* runLengths, int32_t s) {
  auto element = [&](int32_t k) {
    const int32_t place = s + k;
    return index.empty() ? place : index[static_cast<size_t>(place)];
  };
  return checkOrder(
      n, tieCount, missingPlace, runLengths,
      [&](int32_t k) { return present[static_cast<size_t>(element(k)) * static_cast<size_t>(stride)] == 0; },
      [&](int32_t i, int32_t j) {
        // The compare call needs these two arguments; their values are not used afterwards.
        bool left = false, right = false;
        return comparator.compare(element(i), element(j), 0, left, right);
      });
}

int32_t checkSeriesOrder(std::span<const double> values, std::span<const int32_t> index, int32_t* tieCount,
                         int32_t* missingPlace, std::vector<int32_t>* runLengths) {
  const auto n = static_cast<int32_t>(index.empty() ? values.size() : index.size());
  return checkRunOrder(n, values, index, tieCount, missingPlace, runLengths, 0);
}

int32_t checkAlphaOrder(const TextColumnSource& texts, int32_t count, std::span<const int32_t> index,
                        int32_t* tieCount, int32_t* missingPlace, std::vector<int32_t>* runLengths) {
  const char* cells = texts.cellBuffer();
  const int32_t width = texts.cellWidth();
  const auto n = static_cast<int32_t>(index.empty() ? count : static_cast<int32_t>(index.size()));
  // This exit comes before checkOrder, so the output parameters keep whatever the caller had in
  // them.
  if (cells == nullptr || width <= 0) return 0;
  auto cell = [&](int32_t k) {
    const int32_t c = index.empty() ? k : index[static_cast<size_t>(k)];
    return cells + static_cast<size_t>(c) * static_cast<size_t>(width);
  };
  return checkOrder(
      n, tieCount, missingPlace, runLengths, [&](int32_t k) { return cell(k)[0] == 0; },
      [&](int32_t i, int32_t j) { return compareFixedWidthTexts(cell(i), cell(j), width); });
}

int32_t checkIdentifierOrder(const series& ids, std::span<const int32_t> index, int32_t* tieCount,
                             int32_t* missingPlace, std::vector<int32_t>* runLengths) {
  if (const auto* alpha = dynamic_cast<const seriesAlpha*>(&ids)) {
    return checkAlphaOrder(*alpha, ids.obsCount(), index, tieCount, missingPlace, runLengths);
  }
  // Values are copied out because the scan wants a contiguous span; a negative observation count
  // is treated as an empty series.
  std::vector<double> values(static_cast<size_t>(std::max(ids.obsCount(), 0)));
  for (size_t i = 0; i < values.size(); ++i) values[i] = ids.valueAt(static_cast<int32_t>(i));
  return checkSeriesOrder(values, index, tieCount, missingPlace, runLengths);
}

namespace {

void addIdentifierKey(MultiKeySort& sort, const series& ids) {
  if (const auto* alpha = dynamic_cast<const seriesAlpha*>(&ids)) {
    sort.addAlphaKey(*alpha, false, 0);
  } else {
    sort.addVector(ids, false, 0);
  }
}

}  // namespace

// After each added key, runCount(0) gives the number of groups the keys so far can tell apart, and
// a key that leaves the number unchanged adds nothing. Take firm A, A, B, B and person 1, 2, 3, 4:
// from the inside, person gives 4 groups and firm still 4, so firm is nested in a later one and
// which is 0. From the outside the counts are 2, then 4, so nothing is nested in an earlier one.
bool findNestedIdentifiers(std::span<series* const> list, MultiKeySort& sort, bool& nestedInLater,
                           bool& nestedInEarlier, int32_t& which) {
  nestedInLater = nestedInEarlier = false;
  which = -1;
  const int32_t n = sort.entryCount();
  const auto k = static_cast<int32_t>(list.size());
  sort.reset(n, false);
  int32_t groups = n > 0 ? 1 : 0;
  for (int32_t j = k - 1; j >= 0; --j) {
    addIdentifierKey(sort, *list[static_cast<size_t>(j)]);
    if (threadErrorPending()) return false;
    const int32_t now = sort.runCount(0);
    // The first key added is exempt: a constant identifier gives one group, equal to the starting
    // count, without being nested in anything.
    if (j < k - 1 && now == groups) {
      nestedInLater = true;
      which = j;
      break;
    }
    groups = now;
  }
  // The second pass starts from an empty sort and has no break, because the caller relies on every
  // identifier being a key, outermost first, when this returns.
  sort.reset(n, false);
  groups = n > 0 ? 1 : 0;
  for (int32_t j = 0; j < k; ++j) {
    addIdentifierKey(sort, *list[static_cast<size_t>(j)]);
    if (threadErrorPending()) return false;
    const int32_t now = sort.runCount(0);
    if (j > 0 && now == groups && !nestedInEarlier) {
      nestedInEarlier = true;
      if (!nestedInLater) which = j;
    }
    groups = now;
  }
  // As many groups as entries means that no two observations share all identifiers. Without
  // entries the answer is false.
  return n > 0 && sort.runCount(0) >= n;
}

// Each entry is compared only with the previous dated one of its group, so the sort must already
// put the dates of a group in ascending order. Positions 3, 4, 4, 7 in one group give one
// duplicate and, with three positions occupied, 7 - 3 + 1 - 3 = 2 gaps.
bool countDateDuplicatesAndGaps(int32_t& duplicates, int64_t& gaps, bool& periodStarts,
                                std::span<const double> dateValues, const MultiKeySort& sort,
                                const FrequencyCalendar& calendar) {
  duplicates = 0;
  gaps = 0;
  periodStarts = true;
  // A group ends where a key outside the innermost one changes.
  const int32_t groupLevel = std::min(sort.keyCount(), 1);
  bool open = false;
  int32_t previous = 0, first = 0, occupied = 0;
  auto closeGroup = [&] {
    if (open) gaps += int64_t{previous} - first + 1 - occupied;
    open = false;
  };
  for (int32_t p = 0; p < sort.entryCount(); ++p) {
    const int32_t entry = sort.entryAt(p);
    // An entry outside the date values is treated as NA: it neither counts as a duplicate nor
    // occupies a position.
    const double value = entry >= 0 && static_cast<size_t>(entry) < dateValues.size()
                             ? dateValues[static_cast<size_t>(entry)]
                             : NA;
    if (!isNA(value)) {
      const DatePair date = dateToDayAndMillis(value);
      bool skipped = false;
      const int32_t position = calendar.dateToIndex(date, false, &skipped);
      if (!date.isNA() && !skipped) {
        // Converting the position back gives the start of its period, so a different date means
        // that this one lies later in the period.
        if (periodStarts && calendar.indexToDate(position, false) != date) periodStarts = false;
        if (!open) {
          open = true;
          first = previous = position;
          occupied = 1;
        } else if (position == previous) {
          ++duplicates;
        } else {
          previous = position;
          ++occupied;
        }
      }
    }
    // Tested for ignored entries too; otherwise a group ending in an NA date would run into the
    // next one.
    if (sort.breakLevel(p) > groupLevel) closeGroup();
  }
  // Closes a group still open after the last entry. If the loop already closed it, open is false
  // and nothing is added twice.
  closeGroup();
  return duplicates == 0;
}

// One series may hold whole dates, while several are taken as parts of one date, hence the two
// builders. An error already pending returns null before either is called.
series* dateSeriesFromList(std::span<const series* const> list, const vstring& name, double threshold,
                           bool allowPlainNumbers) {
  if (list.empty() || threadErrorPending()) return nullptr;
  series* out = nullptr;
  const bool made = list.size() == 1 ? makeDateSeriesFromVector(*list[0], out, name, allowPlainNumbers,
                                                                threshold, datebuild::kListed, false)
                                     : makeDateSeriesFromList(list, out, name, allowPlainNumbers, threshold,
                                                              datebuild::kListed, false);
  return made ? out : nullptr;
}

// Take one group at places 0 .. 2 with positions 10, 12, 15. kFirst with offset 1 gives 12, the
// next observation, but 11 with between. Offset 5 runs past the group: two steps reach the last
// observation and the other three are calendar positions, 15 + 5 - 2 = 18. kLast mirrors this:
// offset -5 gives 10 - 5 + 2 = 7.
int32_t boundPosition(std::span<const int32_t> order, std::span<const int32_t> positions, int32_t globalFirst,
                      int32_t globalLast, int32_t first, int32_t last, int32_t kind, int32_t offset,
                      bool between) {
  auto pos = [&](int32_t place) {
    const int32_t obs = order.empty() ? place : order[static_cast<size_t>(place)];
    return positions[static_cast<size_t>(obs)];
  };
  switch (kind) {
    case boundkind::kFirst:
      if (offset <= 0 || between) return pos(first) + offset;
      if (first + offset <= last) return pos(first + offset);
      return pos(last) + offset - (last - first);
    case boundkind::kLast:
      if (offset >= 0 || between) return pos(last) + offset;
      if (last + offset >= first) return pos(last + offset);
      return pos(first) + offset + (last - first);
    case boundkind::kFirstAll: return globalFirst + offset;
    case boundkind::kLastAll: return globalLast + offset;
    // For any other kind, kDate included, offset already is the position.
    default: return offset;
  }
}

}  // namespace tamrix
