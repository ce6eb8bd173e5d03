#include "tabulation/match_merge.h"
#include "runtime/error_codes.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "tabulation/contraction.h"
#include "tabulation/frequency_conversion.h"
#include "tabulation/page_periods.h"
#include "tabulation/series_transfer.h"
#include "tabulation/text_cells.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

bool isCountCode(int32_t code) { return code == kContractNobs || code == kContractNAs; }

int32_t compareDates(DatePair a, DatePair b) { return dateBefore(a, b) ? -1 : (dateBefore(b, a) ? 1 : 0); }

// The dates of one side's observations: the start of the window it is
// matched by and (destination) its end.
struct SideDates {
  std::vector<DatePair> low;
  std::vector<DatePair> high;
};

// A side's date of observation i: its page period, the value of its date
// identifier series, or, when only the other side matches by date, the
// value of its identifier series number idCount.
SideDates datesOf(const MatchSide& side, bool otherByDate, int32_t idCount, int32_t count, bool periodEnds) {
  SideDates out;
  if (!side.byDate && !otherByDate) return out;
  out.low.resize(count);
  out.high.resize(count);
  const std::span<const double> identifierDates = side.page->identifierDates();
  for (int32_t i = 0; i < count; ++i) {
    if (side.byDate && identifierDates.empty()) {
      out.low[i] = side.page->periodDate(i, false);
      out.high[i] = periodEnds ? side.page->periodDate(i, true) : out.low[i];
    } else {
      double x = NA;
      if (side.byDate) {
        x = i < static_cast<int32_t>(identifierDates.size()) ? identifierDates[i] : NA;
      } else if (idCount < static_cast<int32_t>(side.ids.size()) && !side.ids[idCount].isText()) {
        x = side.ids[idCount].numbers[i];
      }
      out.low[i] = out.high[i] = dateToDayAndMillis(x);
    }
  }
  return out;
}

// From a lower frequency to a higher one by the pages' own dates, a
// destination observation belongs to the source period its own period
// starts in: its window is that period, so the destination observations of
// one source period form one group. Each also knows whether it is the first
// or the last of its source period in the calendar (its neighbours, on the
// page or not, start in other periods). Observations that start in no
// source period keep their own start as their window.
struct ExpansionWindows {
  SideDates dates;
  std::vector<uint8_t> first;
  std::vector<uint8_t> last;
};

ExpansionWindows expansionWindows(const PagePeriods& source, const PagePeriods& destination, int32_t count) {
  ExpansionWindows out;
  out.dates.low.resize(count);
  out.dates.high.resize(count);
  out.first.assign(static_cast<size_t>(count), 0);
  out.last.assign(static_cast<size_t>(count), 0);
  int32_t k = 0;
  // Calendars whose periods never pass an instant end the search.
  int64_t steps = 16 * (static_cast<int64_t>(source.obsCount()) + count) + 10000000;
  // The source period that holds the instant, searched from position at;
  // false when the instant lies between two periods or cannot be dated.
  auto holding = [&](DatePair instant, int32_t& at) {
    if (instant.isNA()) return false;
    while (--steps >= 0) {
      const DatePair start = source.periodDate(at, false);
      const DatePair end = source.periodDate(at, true);
      if (start.isNA() || end.isNA()) return false;
      if (dateBefore(instant, start)) {
        if (dateBefore(source.periodDate(at - 1, true), instant)) return false;
        --at;
      } else if (dateBefore(end, instant)) {
        ++at;
      } else {
        return true;
      }
    }
    return false;
  };
  for (int32_t j = 0; j < count; ++j) {
    const DatePair start = destination.periodDate(j, false);
    int32_t at = k;
    if (!holding(start, at)) {
      out.dates.low[j] = out.dates.high[j] = start;
      continue;
    }
    k = at;
    const DatePair periodStart = source.periodDate(k, false);
    const DatePair periodEnd = source.periodDate(k, true);
    out.dates.low[j] = periodStart;
    out.dates.high[j] = periodEnd;
    const DatePair before = destination.periodDate(j - 1, false);
    const DatePair after = destination.periodDate(j + 1, false);
    out.first[j] = before.isNA() || dateBefore(before, periodStart) ? 1 : 0;
    out.last[j] = after.isNA() || dateBefore(periodEnd, after) ? 1 : 0;
  }
  return out;
}

class MergeValues final : public GroupValues {
 public:
  MergeValues(const SeriesData& data, const std::vector<int32_t>& sourceOrder,
              const std::vector<int32_t>& destinationOrder, const SideDates& destinationDates,
              const MatchOptions& options)
      : data_(data),
        sourceOrder_(sourceOrder),
        destinationOrder_(destinationOrder),
        destinationDates_(destinationDates),
        options_(options),
        scratch_(static_cast<size_t>(std::max(data.count(), 1))) {}

  double number(int32_t d0, int32_t s0, int32_t count, bool) override {
    if (outsideBounds(d0)) return NA;
    const int32_t* index = sourceOrder_.data() + s0;
    if (data_.isText()) {
      return contractTextsIndexed(data_.texts.data, data_.texts.width, index, count, options_.contraction,
                                  options_.strict)
          .count;
    }
    return contractValuesIndexed(data_.numbers.data(), index, count, options_.contraction, options_.strict,
                                 options_.probability, scratch_.data());
  }
  std::string_view text(int32_t d0, int32_t s0, int32_t count, bool) override {
    if (outsideBounds(d0)) return {};
    const TextContractionResult r =
        contractTextsIndexed(data_.texts.data, data_.texts.width, sourceOrder_.data() + s0, count,
                             options_.contraction, options_.strict);
    if (r.text == nullptr) return {};
    return StrnRef{const_cast<char*>(r.text), data_.texts.width}.view();
  }

 private:
  bool outsideBounds(int32_t d0) const {
    if (d0 < 0 || destinationDates_.low.empty()) return false;
    const DatePair date = destinationDates_.low[destinationOrder_[d0]];
    if (!options_.lowerBound.isNA() && dateBefore(date, options_.lowerBound)) return true;
    if (!options_.upperBound.isNA() && dateBefore(options_.upperBound, date)) return true;
    return false;
  }

  const SeriesData& data_;
  const std::vector<int32_t>& sourceOrder_;
  const std::vector<int32_t>& destinationOrder_;
  const SideDates& destinationDates_;
  const MatchOptions& options_;
  std::vector<int32_t> scratch_;
};

// The keys that order and group the two sides: the identifiers matched,
// then the dates (a destination's as a window from low to high).
struct MergeKeys {
  int32_t idCount;
  std::span<const KeyColumn> sourceIds;
  std::span<const KeyColumn> destinationIds;
  const SideDates& sourceDates;
  const SideDates& destinationDates;
  bool withDates;

  bool sourceLess(int32_t a, int32_t b) const {
    const int32_t c = compareIdRows(idCount, sourceIds, a, sourceIds, b);
    if (c != 0) return c < 0;
    return withDates && dateBefore(sourceDates.low[a], sourceDates.low[b]);
  }
  int32_t destinationCompare(int32_t a, int32_t b) const {
    const int32_t c = compareIdRows(idCount, destinationIds, a, destinationIds, b);
    if (c != 0 || !withDates) return c;
    const int32_t low = compareDates(destinationDates.low[a], destinationDates.low[b]);
    return low != 0 ? low : compareDates(destinationDates.high[a], destinationDates.high[b]);
  }
  // Whether source entry s comes before the group of destination entry d.
  bool sourceBelow(int32_t s, int32_t d) const {
    const int32_t c = compareIdRows(idCount, sourceIds, s, destinationIds, d);
    if (c != 0) return c < 0;
    return withDates && dateBefore(sourceDates.low[s], destinationDates.low[d]);
  }
  bool sourceInGroup(int32_t s, int32_t d) const {
    if (compareIdRows(idCount, sourceIds, s, destinationIds, d) != 0) return false;
    return !withDates || !dateBefore(destinationDates.high[d], sourceDates.low[s]);
  }
};

// A given order serves when it is a permutation of the side's observations
// that the stable sort would also give; else it is empty.
template <class Less>
std::vector<int32_t> givenOrder(std::span<const int32_t> given, int32_t n, const Less& less) {
  std::vector<int32_t> order;
  if (static_cast<int32_t>(given.size()) != n) return order;
  std::vector<uint8_t> seen(static_cast<size_t>(n), 0);
  for (const int32_t i : given) {
    if (i < 0 || i >= n || seen[static_cast<size_t>(i)] != 0) return std::vector<int32_t>{};
    seen[static_cast<size_t>(i)] = 1;
  }
  const auto before = [&](int32_t a, int32_t b) { return less(a, b) || (!less(b, a) && a < b); };
  if (!std::is_sorted(given.begin(), given.end(), before)) return order;
  order.assign(given.begin(), given.end());
  return order;
}

// The source observations taken, by identifiers then date.
std::vector<int32_t> sourceOrderOf(const MergeKeys& keys, int32_t nSource, const MatchOptions& options) {
  std::vector<int32_t> order;
  for (int32_t i = 0; i < nSource; ++i) {
    if (!options.sourceSample.empty() &&
        (i >= static_cast<int32_t>(options.sourceSample.size()) || options.sourceSample[i] == 0)) {
      continue;
    }
    if (!options.matchMissingIds && anyIdMissing(keys.idCount, keys.sourceIds, i)) continue;
    order.push_back(i);
  }
  const auto less = [&](int32_t a, int32_t b) { return keys.sourceLess(a, b); };
  const std::vector<int32_t> given = givenOrder(options.sourceOrder, nSource, less);
  if (given.empty()) {
    std::stable_sort(order.begin(), order.end(), less);
    return order;
  }
  std::vector<uint8_t> taken(static_cast<size_t>(nSource), 0);
  for (const int32_t i : order) taken[static_cast<size_t>(i)] = 1;
  order.clear();
  for (const int32_t i : given)
    if (taken[static_cast<size_t>(i)] != 0) order.push_back(i);
  return order;
}

// Every destination observation, by identifiers then date window.
std::vector<int32_t> destinationOrderOf(const MergeKeys& keys, int32_t nDestination,
                                        const MatchOptions& options) {
  const auto less = [&](int32_t a, int32_t b) { return keys.destinationCompare(a, b) < 0; };
  std::vector<int32_t> order = givenOrder(options.destinationOrder, nDestination, less);
  if (order.empty()) {
    order.resize(static_cast<size_t>(nDestination));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), less);
  }
  return order;
}

// The pairing of the two ordered sides: the source entries in the order they
// meet the destination groups, the markers that end each run, and a step of
// the plan for each group and each source entry that meets none.
struct MergeWalk {
  std::vector<int32_t> pairedSource;
  std::vector<uint8_t> sourceMarkers;
  std::vector<uint8_t> destinationMarkers;
  std::vector<uint8_t> plan;
};

// Destination groups are the runs of equal keys; each meets the source
// entries with its identifiers whose dates fall in its window.
MergeWalk walkGroups(const MergeKeys& keys, const std::vector<int32_t>& sourceOrder,
                     const std::vector<int32_t>& destinationOrder, int32_t expansion,
                     const ExpansionWindows& windows) {
  MergeWalk walk;
  const auto nDestination = static_cast<int32_t>(destinationOrder.size());
  size_t si = 0;
  auto passSource = [&](int32_t s) {
    walk.pairedSource.push_back(s);
    walk.sourceMarkers.push_back(1);
    walk.plan.push_back(transferstep::kSourceOnly);
  };
  for (int32_t d0 = 0; d0 < nDestination;) {
    int32_t d1 = d0;
    while (d1 + 1 < nDestination &&
           keys.destinationCompare(destinationOrder[d0], destinationOrder[d1 + 1]) == 0)
      ++d1;
    for (int32_t e = d0; e <= d1; ++e) walk.destinationMarkers.push_back(e == d1 ? 1 : 0);
    const int32_t d = destinationOrder[d0];
    while (si < sourceOrder.size() && keys.sourceBelow(sourceOrder[si], d)) passSource(sourceOrder[si++]);
    size_t sj = si;
    while (sj < sourceOrder.size() && keys.sourceInGroup(sourceOrder[sj], d)) ++sj;
    if (sj > si) {
      for (size_t k = si; k < sj; ++k) {
        walk.pairedSource.push_back(sourceOrder[k]);
        walk.sourceMarkers.push_back(k + 1 == sj ? 1 : 0);
      }
      // The first or last observation of a source period that lies off the
      // page: nothing of the group shows the value.
      const bool offPage = (expansion == kExpandFirst && windows.first[destinationOrder[d0]] == 0) ||
                           (expansion == kExpandLast && windows.last[destinationOrder[d1]] == 0);
      walk.plan.push_back(offPage ? transferstep::kMatched | transferstep::kExcluded
                                  : transferstep::kMatched);
      si = sj;
    } else {
      walk.plan.push_back(transferstep::kDestinationOnly);
    }
    d0 = d1 + 1;
  }
  while (si < sourceOrder.size()) passSource(sourceOrder[si++]);
  return walk;
}

}  // namespace

bool matchMerge(const SeriesTarget& out, const MatchSide& source, const MatchSide& destination,
                const SeriesData& sourceData, const MatchOptions& options, bool& touched) {
  touched = false;
  if (threadErrorPending()) return false;
  const bool textOut = sourceData.isText() && !isCountCode(options.contraction);
  if (textOut && out.texts == nullptr) return false;
  if (source.byDate && destination.byDate &&
      source.page->isIntegerDated() != destination.page->isIntegerDated()) {
    threadErrorSet(kMergeDateKindsError);
    return false;
  }
  const int32_t idCount = options.idCount;
  const int32_t nSource = std::min(sourceData.count(), source.page->obsCount());
  const int32_t nDestination = textOut ? out.texts->cells().count : static_cast<int32_t>(out.numbers.size());
  // Every identifier matched (and the one that stands for dates) must cover
  // its page's observations.
  auto idsCover = [&](const MatchSide& side, bool otherByDate, int32_t rows) {
    const int32_t needed = idCount + (otherByDate && !side.byDate ? 1 : 0);
    if (static_cast<int32_t>(side.ids.size()) < needed) return false;
    for (int32_t m = 0; m < needed; ++m) {
      if (side.ids[m].count() < rows) return false;
    }
    return true;
  };
  if (idCount < 0 || !idsCover(source, destination.byDate, nSource) ||
      !idsCover(destination, source.byDate, nDestination)) {
    threadErrorSet(errorcode::kInvalidIdSeries);
    return false;
  }

  // Destination periods are compared by their ends when both sides use page
  // dates and the destination has the lower frequency.
  const bool byPeriods = source.byDate && destination.byDate && !source.page->hasIdentifierDates() &&
                         !destination.page->hasIdentifierDates() &&
                         comparedFrequencyCode(destination.page->frequencyCode()) <
                             comparedFrequencyCode(source.page->frequencyCode());
  // Only the pages' dates meet here: identifiers would cut a period's
  // destination observations into groups of their own.
  const bool expanding = idCount == 0 && source.byDate && destination.byDate &&
                         !source.page->hasIdentifierDates() &&
                         !destination.page->hasIdentifierDates() && !source.page->isIntegerDated() &&
                         comparedFrequencyCode(destination.page->frequencyCode()) >
                             comparedFrequencyCode(source.page->frequencyCode());
  // A source value placed over a period of several destination observations:
  // the whole period, or its first or last observation in the calendar.
  int32_t expansion = kExpandRepeat;
  ExpansionWindows windows;
  if (expanding) {
    if (options.contraction == kContractNotAllowed) {
      vstring detail("for the series ");
      detail.append(vstring(std::string(sourceData.name).c_str()));
      threadErrorSetWithTexts(kConversionNotAllowedError, vstring(""), detail);
      return false;
    }
    if (options.contraction == kContractFirst) expansion = kExpandFirst;
    if (options.contraction == kContractLast) expansion = kExpandLast;
    windows = expansionWindows(*source.page, *destination.page, nDestination);
  }
  const SideDates sourceDates = datesOf(source, destination.byDate, idCount, nSource, false);
  const SideDates destinationDates =
      expanding ? windows.dates : datesOf(destination, source.byDate, idCount, nDestination, byPeriods);
  const bool withDates = !sourceDates.low.empty() && !destinationDates.low.empty();

  const MergeKeys keys{idCount, source.ids, destination.ids, sourceDates, destinationDates, withDates};
  const std::vector<int32_t> sourceOrder = sourceOrderOf(keys, nSource, options);
  const std::vector<int32_t> destinationOrder = destinationOrderOf(keys, nDestination, options);
  MergeWalk walk = walkGroups(keys, sourceOrder, destinationOrder, expansion, windows);

  // The transfer reads the walk through vectors over its arrays.
  std::vector<int32_t> destinationIndex = destinationOrder;
  IntVector destIdx =
      IntVector::overData(destinationIndex.data(), static_cast<int32_t>(destinationIndex.size()));
  IntVector srcIdx =
      IntVector::overData(walk.pairedSource.data(), static_cast<int32_t>(walk.pairedSource.size()));
  ByteVector destMarks = ByteVector::overData(walk.destinationMarkers.data(),
                                              static_cast<int32_t>(walk.destinationMarkers.size()));
  ByteVector srcMarks =
      ByteVector::overData(walk.sourceMarkers.data(), static_cast<int32_t>(walk.sourceMarkers.size()));
  ByteVector planView = ByteVector::overData(walk.plan.data(), static_cast<int32_t>(walk.plan.size()));
  TransferLayout layout;
  layout.destinationIndex = &destIdx;
  layout.destinationMarkers = &destMarks;
  layout.sourceIndex = &srcIdx;
  layout.sourceMarkers = &srcMarks;
  layout.plan = &planView;
  layout.appendAt = -1;
  layout.mode = options.keepOutside ? transfermode::kMerge : transfermode::kOverwrite;

  MergeValues values(sourceData, walk.pairedSource, destinationOrder, destinationDates, options);
  int32_t matched = 0;
  if (textOut) {
    std::vector<char> storage;
    StrnVector working;
    if (!makeWorkingCells(out.texts->cells(), sourceData.texts.width, storage, working)) return false;
    if (!placeGroupTexts(working, layout, expansion, layout.sourceIndex->length, values, &matched)) {
      return false;
    }
    if (!commitWorkingCells(*out.texts, working)) return false;
  } else {
    std::vector<double> copy(out.numbers.begin(), out.numbers.end());
    DblVector working = DblVector::overData(copy.data(), static_cast<int32_t>(copy.size()));
    const double unmatched = isCountCode(options.contraction) ? 0.0 : NA;
    if (!placeGroupNumbers(working, layout, expansion, layout.sourceIndex->length, values, unmatched,
                           &matched)) {
      return false;
    }
    std::copy(copy.begin(), copy.end(), out.numbers.begin());
  }
  touched = matched > 0;
  return true;
}

namespace {

// Position copies between pages that are not both calendar- or both
// integer-dated, and plain copies of the first values in order.
bool copyByPosition(const SeriesTarget& out, const SeriesData& data, int32_t destinationStart) {
  if (data.isText() != (out.texts != nullptr)) return false;
  if (data.isText()) {
    std::vector<char> storage;
    StrnVector working;
    if (!makeWorkingCells(out.texts->cells(), data.texts.width, storage, working)) return false;
    for (int32_t i = 0; i < data.count(); ++i) {
      const int32_t row = destinationStart + i;
      if (row < 0 || row >= working.count) continue;
      StrnRef{working.data + static_cast<size_t>(row) * working.width, working.width}.copyText(
          data.texts.textAt(i));
    }
    return commitWorkingCells(*out.texts, working);
  }
  for (int32_t i = 0; i < data.count(); ++i) {
    const int32_t row = destinationStart + i;
    if (row >= 0 && row < static_cast<int32_t>(out.numbers.size())) out.numbers[row] = data.numbers[i];
  }
  return true;
}

// The ascending distinct dates of a date series.
std::vector<DatePair> distinctDates(std::span<const double> dates) {
  std::vector<DatePair> out;
  for (double x : dates) {
    const DatePair d = dateToDayAndMillis(x);
    if (!d.isNA()) out.push_back(d);
  }
  std::sort(out.begin(), out.end(), dateBefore);
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The calendar of a page's frequency (its periods' boundaries).
FrequencyCalendar calendarOfPage(const PagePeriods& page) {
  int32_t units = 1;
  const int32_t unit = splitFrequencyCode(page.frequencyCode(), units);
  return FrequencyCalendar(unit, units);
}

}  // namespace

bool copySeriesBetweenPages(const SeriesTarget& out, const PagePeriods& sourcePage,
                            const PagePeriods& destinationPage, const SeriesData& sourceData,
                            const CopyOptions& options, bool& touched) {
  touched = false;
  if (threadErrorPending()) return false;
  const bool sourceInteger = sourcePage.isIntegerDated();
  if (sourceInteger != destinationPage.isIntegerDated()) {
    if (sourceInteger) {
      const DatePair first = sourcePage.periodDate(0, false);
      const int32_t g = first.isNA() ? 1 : first.ms;
      return copyByPosition(out, sourceData, g - 1);
    }
    return copyByPosition(out, sourceData, 0);
  }
  if (options.panel) {
    MatchOptions mo;
    mo.idCount = options.sourceIds.empty() || options.destinationIds.empty() ? 0 : 1;
    mo.contraction = options.contraction;
    mo.keepOutside = options.keepOutside;
    return matchMerge(out, MatchSide{&sourcePage, options.sourceIds, true},
                      MatchSide{&destinationPage, options.destinationIds, true}, sourceData, mo, touched);
  }
  const bool sourceListed = sourcePage.hasIdentifierDates();
  const bool destinationListed = destinationPage.hasIdentifierDates();
  if (!sourceListed && !destinationListed) {
    return convertFrequency(out, sourcePage, destinationPage, sourceData, options.contraction, options.strict,
                            options.probability, options.expansion, options.keepOutside, touched);
  }
  if (sourceListed && !destinationListed) {
    // The source's distinct dates form a page; the values of equal dates are
    // averaged there first.
    const ListedDatePeriods dates(calendarOfPage(sourcePage), distinctDates(sourcePage.identifierDates()));
    const int32_t n = dates.obsCount();
    std::vector<double> numbers(sourceData.isText() ? 0 : n, NA);
    OwnedTextCells texts(sourceData.isText() ? n : 0, sourceData.isText() ? sourceData.texts.width : 0);
    const SeriesTarget work{numbers, sourceData.isText() ? &texts : nullptr};
    MatchOptions mo;
    mo.contraction = kContractMean;
    bool merged = false;
    if (!matchMerge(work, MatchSide{&sourcePage, {}, true}, MatchSide{&dates, {}, true}, sourceData, mo,
                    merged)) {
      return false;
    }
    SeriesData workData;
    workData.numbers = numbers;
    if (sourceData.isText()) workData.texts = texts.cells();
    workData.name = sourceData.name;
    return convertFrequency(out, dates, destinationPage, workData, options.contraction, options.strict,
                            options.probability, options.expansion, options.keepOutside, touched);
  }
  if (!sourceListed && destinationListed) {
    // Convert onto a page of the destination's distinct dates, then place
    // the values on the destination observations of each date.
    const ListedDatePeriods dates(calendarOfPage(destinationPage),
                                  distinctDates(destinationPage.identifierDates()));
    const int32_t n = dates.obsCount();
    std::vector<double> numbers(sourceData.isText() ? 0 : n, NA);
    OwnedTextCells texts(sourceData.isText() ? n : 0, sourceData.isText() ? sourceData.texts.width : 0);
    const SeriesTarget work{numbers, sourceData.isText() ? &texts : nullptr};
    bool converted = false;
    if (!convertFrequency(work, sourcePage, dates, sourceData, options.contraction, options.strict,
                          options.probability, options.expansion, false, converted)) {
      return false;
    }
    SeriesData workData;
    workData.numbers = numbers;
    if (sourceData.isText()) workData.texts = texts.cells();
    workData.name = sourceData.name;
    MatchOptions mo;
    mo.contraction = kContractNotAllowed;
    mo.keepOutside = options.keepOutside;
    return matchMerge(out, MatchSide{&dates, {}, true}, MatchSide{&destinationPage, {}, true}, workData, mo,
                      touched);
  }
  // Both dated by date series: a copy of the first values in order.
  return copyByPosition(out, sourceData, 0);
}

}  // namespace tamrix
