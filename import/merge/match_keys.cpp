/*
 * Turns each side of an import's matching into comparable key columns, sorts and groups its
 * observations, and merges both sides into one sequence of key flags. The steps build on each
 * other: groupByKeys reorders a side's observation list and yields its end flags, and
 * mergeSideKeys walks the two lists with those flags. skipsKey then judges a merged flag. The
 * columns view memory rather than own it, so the SideKeys and its text series must outlive these
 * calls.
 */
#include "import/merge/match_keys.h"

#include <algorithm>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "import/merge/wf_import_match.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_pair.h"
#include "tabulation/between_lists_comparator.h"

namespace tamrix {
namespace {

// Text cells are viewed in place and `storage` stays empty; numbers are copied into `storage`,
// which must therefore outlive the column.
KeyColumn columnOf(const series& s, std::vector<double>& storage) {
  if (const auto* alpha = dynamic_cast<const seriesAlpha*>(&s)) {
    KeyColumn k = KeyColumn::ofTexts(
        StrnVector::overData(const_cast<char*>(alpha->cellBuffer()), alpha->cellWidth(), alpha->obsCount()));
    k.valueMap = s.valMap();
    return k;
  }
  storage.resize(static_cast<size_t>(s.obsCount()));
  for (int32_t i = 0; i < s.obsCount(); ++i) storage[static_cast<size_t>(i)] = s.valueAt(i);
  KeyColumn k = KeyColumn::ofNumbers(storage);
  if (const auto* record = const_cast<series&>(s).displayFormatRecord()) k.displayWord = record->numberWord;
  k.valueMap = s.valMap();
  return k;
}

}  // namespace

bool isAlphaSeries(const series& s) { return dynamic_cast<const seriesAlpha*>(&s) != nullptr; }

SideKeys::SideKeys(const std::vector<series*>& ids, const FrequencyCalendar& calendar, bool hasDateSeries,
                   int32_t obsCount)
    : calendar_(calendar), idCount_(static_cast<int32_t>(ids.size())) {
  // Each numeric column views its own copy of the values, sized up front so
  // that the views stay valid.
  columns_.reserve(ids.size() + 1);
  storage_.resize(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) columns_.push_back(columnOf(*ids[i], storage_[i]));
  if (hasDateSeries && !ids.empty()) {
    // The date series has to be the last identifier, since its values are taken from the last
    // storage slot.
    dateSeriesValues_ = storage_.back();
  } else if (calendar.baseUnit() != dateunit::kNone) {
    obsDates_.resize(static_cast<size_t>(std::max(obsCount, 0)));
    for (int32_t o = 0; o < obsCount; ++o)
      obsDates_[static_cast<size_t>(o)] = datePairToNumber(calendar.indexToDate(o, false));
    columns_.push_back(KeyColumn::ofNumbers(obsDates_));
  }
}

// Adds to `missing` without resetting it, and leaves it alone for a side without identifiers. Keys
// 5, 3, 5 at observations 0, 1, 2 give the order 1, 0, 2 and the flags 1, 0, 2.
std::vector<uint8_t> groupByKeys(std::vector<int32_t>& obs, const SideKeys& side, int32_t& missing) {
  const auto n = obs.size();
  std::vector<uint8_t> ends(n, 1);
  if (n == 0) return ends;
  if (!side.hasIds()) {
    ends.back() = 2;
    return ends;
  }
  BetweenSerlistComparator comparator(side.calendar(), side.columns(), side.calendar(), side.columns());
  bool left = false, right = false;
  std::stable_sort(obs.begin(), obs.end(),
                   [&](int32_t a, int32_t b) { return comparator.compare(a, b, 0, left, right) < 0; });
  const auto count = static_cast<int32_t>(side.columns().size());
  for (size_t i = 0; i < n; ++i) {
    if (anyIdMissing(count, side.columns(), obs[i])) ++missing;
    ends[i] = i + 1 == n ? 2 : (comparator.compare(obs[i], obs[i + 1], 0, left, right) != 0 ? 1 : 0);
  }
  return ends;
}

std::vector<uint8_t> mergeSideKeys(const SideKeys& dest, const std::vector<int32_t>& destObs,
                                   const std::vector<uint8_t>& destEnds, const SideKeys& source,
                                   const std::vector<int32_t>& sourceObs, const std::vector<uint8_t>& sourceEnds,
                                   const FrequencyCalendar* common) {
  BetweenSerlistComparator comparator(dest.calendar(), dest.columns(), source.calendar(), source.columns(),
                                      common);
  // Room for the case where the sides share no key; the result is cut to the merged count below.
  std::vector<uint8_t> codes(destObs.size() + sourceObs.size());
  const int32_t merged = mergeRowsBetweenLists(
      codes.data(), comparator, static_cast<int32_t>(destObs.size()), destObs.data(),
      reinterpret_cast<const int8_t*>(destEnds.data()), static_cast<int32_t>(sourceObs.size()), sourceObs.data(),
      reinterpret_cast<const int8_t*>(sourceEnds.data()), 0);
  codes.resize(static_cast<size_t>(std::max(merged, 0)));
  return codes;
}

bool skipsKey(uint8_t keyFlag, uint32_t mergeFlags) {
  // An invalid date is tested first, so the merge flag for missing identifiers cannot bring such a
  // key back.
  if ((keyFlag & keyflag::kInvalidDate) != 0) return true;
  return (keyFlag & keyflag::kMissingComponent) != 0 && (mergeFlags & mergeflag::kMissingIdsMatch) == 0;
}

}  // namespace tamrix
