/*
 * Works out where the observations of a series fall on its sheet and moves them when rows are
 * inserted or deleted. The layout half turns a frequency and a starting date into observations per
 * row and leading empty places, and from these come the row count and the observation a cell
 * shows. The sort order is a vector of observation positions, so sorting for display leaves the
 * stored values where they are. The insert and delete half first builds a map from each new place
 * to its old one, then applies it to numbers or texts. The number of observations stays the same
 * throughout: values pushed past the end are lost and vacated places become missing.
 */
#include "data/views/series_sheet_layout.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/dependency_spec.h"
#include "output/table/insert_delete_dialogs.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kAnnual = 10;
constexpr int32_t kSemiAnnual = 11;
constexpr int32_t kQuarterly = 12;
constexpr int32_t kMonthly = 13;
constexpr int32_t kDailySevenDay = 19;
constexpr size_t kShownLabel = 31;

// In C++ the remainder of a negative number is negative or zero, so b is added before the second
// remainder: -1 by 5 gives 4.
int32_t positiveMod(int32_t a, int32_t b) { return ((a % b) + b) % b; }

}  // namespace

// The offset is the number of places left empty in the first row so that each column keeps its
// meaning. Annual data starting in 1953 has offset 3; quarterly data starting in the third quarter
// has offset 2. Seven-day and unlisted frequencies start in the first place.
WideLayout wideLayoutFor(int32_t frequency, int32_t year, int32_t period) {
  switch (frequency) {
    case kAnnual: return {5, positiveMod(year, 5), 0};
    case kSemiAnnual: return {2, positiveMod(period - 1, 2), 1};
    case kQuarterly: return {4, positiveMod(period - 1, 4), 1};
    case kMonthly: return {6, positiveMod(period - 1, 6), 1};
    case kDailySevenDay: return {7, 0, 1};
    default: return {5, 0, 1};
  }
}

// Rounds up, counting the leading empty places: 10 observations at offset 3, five a row, need (10
// + 3 + 4) / 5 = 3 rows after the heading rows.
int32_t wideRowCount(int32_t observations, const WideLayout& layout) {
  return (observations + layout.offset + layout.perRow - 1) / layout.perRow + sheetlayout::kFirstDataRow;
}

// The frequency sets a minimum width and the measured label can raise it. A quarterly label of 120
// pixels at 6 per character gives 10 * 120 / 6 + 20 = 220, which beats 90. The measured part is
// capped at 350, before extra is added.
int32_t observationLabelColumnWidth(int32_t frequency, double widestLabelPixels, double averageCharPixels,
                                    int32_t extra) {
  int32_t base = 70;
  if (frequency == kSemiAnnual || frequency == kQuarterly) {
    base = 90;
  } else if (frequency == kMonthly) {
    base = 100;
  } else if (frequency >= 14 && frequency <= 19) {
    base = 110;
  } else if (frequency >= 20 && frequency <= 33) {
    base = 160;
  } else if (frequency >= 34 && frequency <= 38) {
    base = 180;
  }
  int32_t measured = 0;
  // Without a usable character width the division is skipped and the minimum for the frequency
  // stands.
  if (averageCharPixels > 0) {
    measured = std::min(350, static_cast<int32_t>(10 * widestLabelPixels / averageCharPixels) + 20);
  }
  return extra + std::max(base, measured);
}

const char* transformationName(int32_t code) {
  static constexpr const char* kNames[] = {"Level", "Differenced", "Year Differenced", "% Change",
                                           "% Change (Annual Rate)", "Year % Change", "Log", "Log Differenced"};
  return code >= 0 && code < 8 ? kNames[code] : "";
}

// Codes outside 1 to 7, the plain level included, leave the title as it is; code 3 puts "% Change"
// and a blank before it.
std::string transformedTitle(int32_t code, const std::string& title) {
  if (code < 1 || code > 7) return title;
  return std::string(transformationName(code)) + " " + title;
}

// Inverse of the layout: with five columns and offset 2, column 3 of the first data row gives 0 -
// 2 + 3 - 1 = 0, the first entry of order. Columns 1 and 2 of that row come out negative and so
// are empty.
int32_t sheetObservationAt(std::span<const int32_t> order, int32_t columns, int32_t offset, int32_t column,
                           int32_t row) {
  const int32_t perRow = columns - 1;
  if (perRow < 1 || column < 1 || row < sheetlayout::kFirstDataRow) return -1;
  const int32_t q = perRow * (row - sheetlayout::kFirstDataRow) - offset + column - 1;
  if (q < 0 || q >= static_cast<int32_t>(order.size())) return -1;
  return order[static_cast<size_t>(q)];
}

// Reversing flips the positions as they arrive, so they must come in ascending. A mode that is
// neither this nor a sort by value leaves them untouched.
void sortObservationIndex(std::span<int32_t> positions, std::span<const double> values, int32_t mode) {
  if (mode == sheetsort::kObservationsReversed) {
    std::reverse(positions.begin(), positions.end());
    return;
  }
  if (mode != sheetsort::kValuesAscending && mode != sheetsort::kValuesDescending) return;
  const bool descending = mode == sheetsort::kValuesDescending;
  const auto valueOf = [&](int32_t p) {
    return p >= 0 && p < static_cast<int32_t>(values.size()) ? values[static_cast<size_t>(p)] : NA;
  };
  // A stable sort keeps equal values in the order of the observations.
  std::sort(positions.begin(), positions.end());
  std::stable_sort(positions.begin(), positions.end(), [&](int32_t a, int32_t b) {
    const double x = valueOf(a);
    const double y = valueOf(b);
    // Missing values go last in both directions. Two missing values compare as equal, which keeps
    // the ordering consistent as std::stable_sort requires.
    if (isNA(x) || isNA(y)) return !isNA(x) && isNA(y);
    return descending ? x > y : x < y;
  });
}

// Entry i names the old place whose value moves to i, or -1 for a missing one. With n = 5,
// observation 1 and count 2, inserting gives 0, -1, -1, 1, 2 and deleting gives 0, 3, 4, -1, -1.
// An invalid request sets count to 0 and returns the identity map.
std::vector<int32_t> insertDeleteSources(int32_t n, int32_t observation, int32_t& count, bool remove,
                                         bool reversed) {
  std::vector<int32_t> from(static_cast<size_t>(std::max(n, 0)));
  std::iota(from.begin(), from.end(), 0);
  if (observation < 0 || observation >= n || count < 1) {
    count = 0;
    return from;
  }
  // Limits count to the places from the observation to the end it moves towards, and hands the
  // result back to the caller. For n = 5 and observation 3, a count of 10 becomes 2, or 4 when
  // reversed.
  count = std::min(count, reversed ? observation + 1 : n - observation);
  for (int32_t i = 0; i < n; ++i) {
    int32_t& f = from[static_cast<size_t>(i)];
    if (!reversed) {
      if (!remove) {
        f = i < observation ? i : i < observation + count ? -1 : i - count;
      } else {
        f = i < observation ? i : i + count < n ? i + count : -1;
      }
    } else {
      // Reversed, places above the observation stay put and the lower ones move. With n = 5,
      // observation 3 and count 2, inserting gives 2, 3, -1, -1, 4 and deleting gives -1, -1, 0,
      // 1, 4.
      const int32_t end = observation + 1;
      if (!remove) {
        f = i >= end ? i : i >= end - count ? -1 : i + count;
      } else {
        f = i >= end ? i : i >= count ? i - count : -1;
      }
    }
  }
  return from;
}

int32_t insertDeleteObservations(std::span<double> values, int32_t observation, int32_t count, bool remove,
                                 bool reversed) {
  const std::vector<int32_t> from =
      insertDeleteSources(static_cast<int32_t>(values.size()), observation, count, remove, reversed);
  if (count == 0) return 0;
  // The copy is needed because an insertion reads places that the loop has already overwritten.
  const std::vector<double> before(values.begin(), values.end());
  for (size_t i = 0; i < values.size(); ++i) values[i] = from[i] < 0 ? NA : before[static_cast<size_t>(from[i])];
  return count;
}

int32_t insertDeleteSeriesObservations(series& s, int32_t observation, int32_t count, bool remove) {
  if (threadErrorPending()) return 0;
  const int32_t mode = s.sortOrder();
  // Sorted by value, neighbouring rows are not neighbouring observations, so a block of rows has
  // no contiguous range to shift. This is tested before isChangeable, so the error is set whatever
  // that would answer.
  if (mode == sheetsort::kValuesAscending || mode == sheetsort::kValuesDescending) {
    threadErrorSet(errorcode::kNotSortedById);
    return 0;
  }
  if (!s.isChangeable()) return 0;
  return shiftSeriesObservations(s, observation, count, remove, mode == sheetsort::kObservationsReversed);
}

// Takes the direction from the caller and does not look at the sort order itself. Returns the
// number of places actually used, which may be below count, or 0 when nothing moved.
int32_t shiftSeriesObservations(series& s, int32_t observation, int32_t count, bool remove, bool reversed) {
  if (threadErrorPending() || !s.isChangeable()) return 0;
  int32_t used = 0;
  if (auto* alpha = dynamic_cast<seriesAlpha*>(&s)) {
    const auto n = static_cast<int32_t>(alpha->elementSpan().size());
    used = count;
    const std::vector<int32_t> from = insertDeleteSources(n, observation, used, remove, reversed);
    if (used == 0) return 0;
    std::vector<std::string> before(static_cast<size_t>(n));
    // Texts are copied into strings of their own, so that writing one row cannot change a text
    // still to be moved.
    for (int32_t i = 0; i < n; ++i) before[static_cast<size_t>(i)] = std::string(alpha->textAt(i));
    for (int32_t i = 0; i < n; ++i) {
      const int32_t f = from[static_cast<size_t>(i)];
      (void)alpha->setTextAt(i, f < 0 ? std::string_view() : std::string_view(before[static_cast<size_t>(f)]), true);
    }
  } else {
    used = insertDeleteObservations(s.elementSpan(), observation, count, remove, reversed);
    if (used == 0) return 0;
    s.touch();
  }
  // Reached once, after the whole shift, so dependents never see it half done; the early returns
  // notify nobody.
  s.notifyDependents(kUpdateValuesChanged, true);
  return used;
}

// The count offered is a suggestion, and the one typed is used. Cancelling, or typing something
// without a leading positive number, returns 0 and leaves the series alone.
int32_t insertDeleteSeriesObservationsWithDialog(series& s, int32_t observation, int32_t count, bool remove,
                                                 const std::string& observationLabel) {
  if (threadErrorPending()) return 0;
  InsDelObsRecord record;
  record.count = std::to_string(count);
  record.position = observationLabel.substr(0, std::min<size_t>(observationLabel.size(), kShownLabel));
  record.remove = remove;
  if (!runInsDelObsDialog(remove ? "SERIES_DELETEOBS" : "SERIES_INSERTOBS", record, false)) return 0;
  const int32_t typed = std::atoi(record.count.c_str());
  if (typed < 1) return 0;
  return insertDeleteSeriesObservations(s, observation, typed, remove);
}

}  // namespace tamrix
