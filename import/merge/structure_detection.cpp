#include "import/merge/structure_detection.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "data/series/date_series_builders.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "import/merge/date_inference.h"
#include "import/merge/date_kinds.h"
#include "import/merge/id_specs.h"
#include "import/merge/page_owned_series.h"
#include "import/services/keyed_kernels.h"
#include "matrix/views/strn_vector.h"
#include "matrix/views/text_ids.h"
#include "platform/text/ascii_case.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/structure/identifier_order.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

// Share of texts that must read as dates before an alpha identifier counts
// as a date rather than a name.
constexpr double kTextDateShare = 0.7;
// Share of values the date conversion must read.
constexpr double kConversionShare = 0.9;
// At most this many leading members are tried as identifiers.
constexpr size_t kIdCandidates = 3;

const seriesAlpha* asAlpha(const series& s) { return dynamic_cast<const seriesAlpha*>(&s); }

// The values as valueAt reads them (NA past the storage), the storage
// looked up once.
std::vector<double> numbersOf(const series& s) {
  const std::span<const double> values = s.elementSpan();
  const auto n = static_cast<size_t>(std::max(s.obsCount(), 0));
  std::vector<double> out(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min(values.size(), n)));
  out.resize(n, NA);
  return out;
}

// The same values for a look that ends before the series may change: the
// storage itself where it holds every observation, else a copy in `copy`.
std::span<const double> numbersOf(const series& s, std::vector<double>& copy) {
  const std::span<const double> values = s.elementSpan();
  const auto n = static_cast<size_t>(std::max(s.obsCount(), 0));
  if (values.size() >= n) return values.first(n);
  copy = numbersOf(s);
  return copy;
}

std::string lowerName(const series& s) {
  std::string out = s.name() != nullptr ? s.name() : "";
  for (char& c : out) c = textchars::asciiLower(c);
  return out;
}

// A key over a series along an observation list; the numbers are copied so
// that the entries stay valid for the key's lifetime.
struct SeriesKey {
  std::vector<double> numbers;
  KeyEntries entries;

  SeriesKey(const series& s, std::span<const int32_t> obs) {
    if (const seriesAlpha* alpha = asAlpha(s)) {
      entries.key.texts = alpha->cellBuffer();
      entries.key.width = alpha->cellWidth();
    } else {
      numbers = numbersOf(s);
      entries.key.numbers = numbers.data();
    }
    entries.obs = obs.empty() ? nullptr : obs.data();
    entries.count = obs.empty() ? s.obsCount() : static_cast<int32_t>(obs.size());
  }
};

// The runs of equal consecutive values of every key of the list, as lengths.
std::vector<int32_t> jointRuns(const std::vector<const SeriesKey*>& keys) {
  std::vector<int32_t> runs;
  if (keys.empty()) return runs;
  const int32_t n = keys.front()->entries.count;
  auto same = [&](int32_t a, int32_t b) {
    for (const SeriesKey* k : keys) {
      const KeyEntries& e = k->entries;
      const int32_t i = e.at(a), j = e.at(b);
      if (e.key.numbers != nullptr) {
        const double x = e.key.numbers[i], y = e.key.numbers[j];
        if (!(x == y || (x != x && y != y))) return false;
      } else if (e.key.width > 0 && e.key.texts != nullptr) {
        const auto w = static_cast<size_t>(e.key.width);
        if (strncmp(e.key.texts + static_cast<size_t>(i) * w, e.key.texts + static_cast<size_t>(j) * w, w) != 0)
          return false;
      }
    }
    return true;
  };
  int32_t length = 0;
  for (int32_t i = 0; i < n; ++i) {
    ++length;
    if (i + 1 == n || !same(i, i + 1)) {
      runs.push_back(length);
      length = 0;
    }
  }
  return runs;
}

// Deletes an unlisted temporary series when it goes out of scope.
// The date conversions name their series into the current page.
using TemporarySeries = PageOwnedSeries;

// The members read together as dates by the page's date conversion; null
// when they do not form dates (the error of a failed try is dropped).
TemporarySeries convertedDates(std::span<const series* const> members) {
  series* out = nullptr;
  const bool made = members.size() == 1
                        ? makeDateSeriesFromVector(*members[0], out, vstring("DATEID"), false, kConversionShare, 0,
                                                   false)
                        : makeDateSeriesFromList(members, out, vstring("DATEID"), false, kConversionShare, 0, false);
  TemporarySeries owned(out);
  if (!made) {
    threadErrorClear();
    return nullptr;
  }
  return owned;
}

// Sets the current page for the span of a detection, whose date conversion
// makes its series on the current page.
class CurrentPageScope {
 public:
  explicit CurrentPageScope(workfile& page) : previous_(setActivePage(&page)) {}
  ~CurrentPageScope() { (void)setActivePage(previous_); }
  CurrentPageScope(const CurrentPageScope&) = delete;
  CurrentPageScope& operator=(const CurrentPageScope&) = delete;

 private:
  workfile* previous_;
};

bool allPlausibleDates(const series& s, std::span<const int32_t> obs) {
  const int32_t n = obs.empty() ? s.obsCount() : static_cast<int32_t>(obs.size());
  if (n <= 0) return false;
  for (int32_t i = 0; i < n; ++i) {
    const double x = s.valueAt(obs.empty() ? i : obs[static_cast<size_t>(i)]);
    if (isNA(x) || !isPlausibleDateNumber(x)) return false;
  }
  return true;
}

// Whole days only (1), times of day only (2), else 0.
int32_t dayKind(const series& s, std::span<const int32_t> obs) {
  bool whole = true, fraction = true, any = false;
  const int32_t n = obs.empty() ? s.obsCount() : static_cast<int32_t>(obs.size());
  for (int32_t i = 0; i < n; ++i) {
    const double v = s.valueAt(obs.empty() ? i : obs[static_cast<size_t>(i)]);
    if (isNA(v)) continue;
    any = true;
    if (v != std::floor(v)) whole = false;
    if (v < 0 || v >= 1) fraction = false;
  }
  if (!any) return 0;
  return whole ? 1 : (fraction ? 2 : 0);
}

bool pageStructureSpec(std::string& text, FrequencyCalendar& calendar, const workfile& page, bool datesOnly) {
  vstring others, date;
  page.structure().idSeriesNames(others, date);
  const bool dated = page.structure().dateIdSeries() != nullptr || !page.structure().isIndexed();
  if (datesOnly)
    text = std::string(date.view());
  else
    text = formatIdSpec(others.view(), dated ? 0 : -1, date.view());
  calendar = page.structure().calendar();
  return true;
}

// Whether a plain numeric series holds numbers that no date is written as:
// a whole number below 1000 (an observation number 1, 2, ... or a code 1,
// 11, 21, ...) somewhere, which the date conversion would read as a year
// of two digits. Such a first column is an identifier, not the page's dates.
bool isCountOrCode(const series& s, std::span<const int32_t> obs) {
  if (asAlpha(s) != nullptr || displaysDates(s)) return false;
  const int32_t n = obs.empty() ? s.obsCount() : static_cast<int32_t>(obs.size());
  for (int32_t i = 0; i < n; ++i) {
    const double x = s.valueAt(obs.empty() ? i : obs[static_cast<size_t>(i)]);
    if (!isNA(x) && x == std::floor(x) && std::fabs(x) < 1000) return true;
  }
  return false;
}

// Step 2 of the detection: one series that holds the dates.
bool findDateCandidate(std::string& text, FrequencyCalendar& calendar, std::span<series* const> list,
                       std::span<const int32_t> obs, bool datesOnly) {
  const series* shown = nullptr;
  int32_t shownCount = 0;
  for (const series* s : list) {
    if (s != nullptr && displaysDates(*s)) {
      shown = s;
      ++shownCount;
    }
  }
  const series* named = nullptr;
  TemporarySeries converted;
  const series* candidate = nullptr;
  if (shownCount == 1) {
    candidate = named = shown;
  } else if (!list.empty() && list.front() != nullptr && !isCountOrCode(*list.front(), obs)) {
    named = list.front();
    const series* members[] = {named};
    converted = convertedDates(members);
    if (converted != nullptr) {
      candidate = converted.get();
    } else if (asAlpha(*named) == nullptr && allPlausibleDates(*named, obs)) {
      candidate = named;
    }
  }
  if (candidate == nullptr) return false;
  if (!inferSeriesDateCalendar(calendar, *candidate, obs, {}, false)) return false;
  text = datesOnly ? lowerName(*named) : "@date(" + lowerName(*named) + ")";
  return true;
}

// The identifier tests of one further key within the runs of the keys
// before it: true when it refines them; repeats tells whether entries still
// share every key.
bool passesFurtherKey(const SeriesKey& key, std::span<const int32_t> runs, bool& repeats) {
  int32_t ties = 0;
  const int32_t order = keyOrderInGroups(runs, key.entries, &ties, nullptr);
  if (order == kKeyConstant) return false;
  if (order == kKeyIncreasing || order == kKeyDecreasing) {
    int32_t wholeTies = 0;
    const int32_t whole = keyOrderInGroups({}, key.entries, &wholeTies, nullptr);
    if (whole != kKeyUnordered) return false;
    repeats = ties > 0;
    return true;
  }
  std::vector<int32_t> ids, freq, rank;
  int32_t repeatsCount = 0;
  const int32_t count =
      indexSecondKey(runs, key.entries, kPanelOverlapThreshold, ids, freq, rank, &repeatsCount, 0);
  if (count < 2) return false;
  repeats = repeatsCount > 0;
  return true;
}

// Step 3: one to three identifier series among the first members.
std::vector<const series*> findIdentifiers(std::span<series* const> list, std::span<const int32_t> obs) {
  std::vector<const series*> members;
  for (size_t i = 0; i < std::min(list.size(), kIdCandidates); ++i)
    if (list[i] != nullptr && looksLikeIdSeries(*list[i], obs)) members.push_back(list[i]);
  std::vector<std::unique_ptr<SeriesKey>> keys;
  for (const series* s : members) keys.push_back(std::make_unique<SeriesKey>(*s, obs));

  for (size_t first = 0; first < members.size(); ++first) {
    const SeriesKey& a = *keys[first];
    int32_t ties = 0;
    const int32_t order = checkIdentifierOrder(*members[first], obs, &ties, nullptr, nullptr);
    if (order == kKeyUnordered) {
      int32_t runTies = 0;
      if (countKeyRuns(a.entries, &runTies, nullptr, 0) < 2) continue;
    } else if (order == kKeyConstant) {
      if (asAlpha(*members[first]) != nullptr || displaysDates(*members[first])) continue;
    }
    const std::vector<int32_t> runsA = jointRuns({&a});
    if (static_cast<int32_t>(runsA.size()) == a.entries.count) return {members[first]};
    for (size_t second = 0; second < members.size(); ++second) {
      if (second == first) continue;
      bool repeats = false;
      if (!passesFurtherKey(*keys[second], runsA, repeats)) continue;
      if (!repeats) return {members[first], members[second]};
      const std::vector<int32_t> runsAB = jointRuns({&a, keys[second].get()});
      for (size_t third = 0; third < members.size(); ++third) {
        if (third == first || third == second) continue;
        bool repeats3 = false;
        if (passesFurtherKey(*keys[third], runsAB, repeats3) && !repeats3)
          return {members[first], members[second], members[third]};
      }
    }
  }
  return {};
}

std::string joinedNames(const std::vector<const series*>& ids, char separator) {
  std::string out;
  for (const series* s : ids) {
    if (!out.empty()) out += separator;
    out += lowerName(*s);
  }
  return out;
}

bool hasValueMap(const series& s) { return !s.valMapName().isEmpty(); }

}  // namespace

bool hasFrequency(const FrequencyCalendar& calendar) { return calendar.baseUnit() != dateunit::kNone; }

bool displaysDates(const series& s) {
  const auto* record = const_cast<series&>(s).displayFormatRecord();
  return asAlpha(s) == nullptr && record != nullptr && isDateFormatWord(record->numberWord);
}

bool isUndatedFromOne(const workfile& page) {
  return !page.structure().isIndexed() && page.structure().isNumberedUndated();
}

bool looksLikeIdSeries(const series& s, std::span<const int32_t> obs) {
  if (const seriesAlpha* alpha = asAlpha(s)) {
    const StrnVector cells =
        StrnVector::overData(const_cast<char*>(alpha->cellBuffer()), alpha->cellWidth(), alpha->obsCount());
    return textsLookLikeIds(cells, obs);
  }
  if (displaysDates(s)) return true;
  std::vector<double> copy;
  return numbersLookLikeIds(numbersOf(s, copy), obs);
}

bool inferSeriesDateCalendar(FrequencyCalendar& calendar, const series& s, std::span<const int32_t> obs,
                             std::span<const int32_t> groups, bool convert) {
  TemporarySeries converted;
  const series* dates = &s;
  if (convert && !displaysDates(s)) {
    const series* members[] = {&s};
    converted = convertedDates(members);
    if (converted == nullptr) {
      calendar.clear();
      return false;
    }
    dates = converted.get();
  }
  std::vector<double> copy;
  return inferDateCalendar(calendar, numbersOf(*dates, copy), obs, groups);
}

bool detectIdSpec(std::string& text, FrequencyCalendar& calendar, workfile& page, std::span<series* const> list,
                  std::span<const int32_t> obs, bool datesOnly) {
  text.clear();
  calendar.clear();
  if (!isUndatedFromOne(page)) return pageStructureSpec(text, calendar, page, datesOnly);
  const CurrentPageScope current(page);
  if (findDateCandidate(text, calendar, list, obs, datesOnly)) return true;
  calendar.clear();

  const std::vector<const series*> ids = findIdentifiers(list, obs);
  if (ids.size() >= 2) {
    TemporarySeries together = convertedDates(std::span<const series* const>(ids.data(), ids.size()));
    if (together != nullptr && inferSeriesDateCalendar(calendar, *together, obs, {}, false)) {
      const std::string names = joinedNames(ids, ',');
      text = datesOnly ? names : "@date(" + names + ")";
      return true;
    }
    calendar.clear();
    if (ids.size() == 2 && displaysDates(*ids[0]) && displaysDates(*ids[1]) && dayKind(*ids[0], obs) == 1 &&
        dayKind(*ids[1], obs) == 2) {
      std::vector<double> sum(static_cast<size_t>(ids[0]->obsCount()));
      for (int32_t i = 0; i < ids[0]->obsCount(); ++i) {
        const double x = ids[0]->valueAt(i), y = ids[1]->valueAt(i);
        sum[static_cast<size_t>(i)] = isNA(x) || isNA(y) ? NA : x + y;
      }
      if (inferDateCalendar(calendar, sum, obs, {})) {
        const std::string names = joinedNames(ids, ',');
        text = datesOnly ? names : "@date(" + names + ")";
        return true;
      }
      calendar.clear();
    }
  }
  if (datesOnly || ids.empty()) return false;

  if (ids.size() == 2) {
    const SeriesKey first(*ids[0], obs);
    const std::vector<int32_t> runs = jointRuns({&first});
    FrequencyCalendar firstCalendar, secondCalendar;
    const bool firstIsDate = inferSeriesDateCalendar(firstCalendar, *ids[0], obs, {}, true);
    const bool secondIsDate = inferSeriesDateCalendar(secondCalendar, *ids[1], obs, runs, true);
    if (secondIsDate && !firstIsDate) {
      text = lowerName(*ids[0]) + " @date(" + lowerName(*ids[1]) + ")";
      calendar = secondCalendar;
      return true;
    }
    if (firstIsDate && !secondIsDate) {
      text = lowerName(*ids[1]) + " @date(" + lowerName(*ids[0]) + ")";
      calendar = firstCalendar;
      return true;
    }
  }
  const bool named = std::any_of(ids.begin(), ids.end(), [](const series* s) {
    const seriesAlpha* alpha = asAlpha(*s);
    return (alpha != nullptr && !parsesAsDates(*alpha, kTextDateShare)) || hasValueMap(*s);
  });
  if (!named) return false;
  text = joinedNames(ids, ' ');
  return true;
}

bool detectDateIdSpec(std::string& text, FrequencyCalendar& calendar, workfile& page, std::span<series* const> list,
                      std::span<const int32_t> obs) {
  return detectIdSpec(text, calendar, page, list, obs, true);
}

}  // namespace tamrix
