/*
 * Decides which source observations meet which destination observations, by turning each side into
 * groups of equal keys and merging the two key sequences. The entry is setUp: it clears the
 * object, fills in missing identifier texts, lists the observations taking part and then works
 * through source, destination, consistency check and common calendar before indexAndMatch runs.
 * Sequential and append imports stop once the observations are listed, and the methods that make a
 * new page go no further than testing the source keys for repeats. The steps hand their results on
 * through the public fields, so their order matters. A failing step goes through fail or failWith,
 * which empty those fields again.
 */
#include "import/merge/wf_import_match.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/series/date_series_builders.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "import/merge/date_kinds.h"
#include "import/merge/default_id_specs.h"
#include "import/merge/id_specs.h"
#include "import/merge/match_keys.h"
#include "import/merge/period_groups.h"
#include "import/merge/structure_detection.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/weekday_time_window.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "tabulation/between_lists_comparator.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

// Share of observations the dates built from parts must cover.
constexpr double kDatePartsShare = 0.9;
// The two codes that chooseCommonCalendar compares as if they were one frequency.
constexpr int32_t kBusinessDailyCode = 18;
constexpr int32_t kDailyCode = 19;

bool isUndatedCalendar(const FrequencyCalendar& c) { return c.baseUnit() == dateunit::kUndated; }

std::vector<std::string> spaceTabWords(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      // Runs of blanks give no empty words, so a text of blanks alone yields an empty list.
      if (!current.empty()) out.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied before the next word is
      // gathered.
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// The series of a blank-separated list of names on the page; error 6 with
// the name for a name that is no series.
bool seriesOfNames(workfile& page, std::string_view names, std::vector<series*>& out) {
  // Series are appended in the order of the names, and a name given twice is entered twice. On a
  // failure the series found so far stay in the list, which the callers then empty through fail.
  for (const std::string& name : spaceTabWords(asciiUpperOutsideQuotes(names))) {
    auto* s = dynamic_cast<series*>(page.findObject(vstring(name.c_str()), 0, false));
    if (s == nullptr) {
      threadErrorSetWithTexts(errorcode::kNotDefined, vstring(name.c_str()), vstring());
      return false;
    }
    out.push_back(s);
  }
  return true;
}

// Whole days only (1), times of day only (2), else 0.
int32_t dayKind(const series& s) {
  // The results are chosen so that their sum tells a matching pair: only a series of days (1) and
  // one of times (2), in either order, add up to 3. Missing values are passed over, and a series
  // with no value present gives 0.
  bool whole = true, fraction = true, any = false;
  for (int32_t i = 0; i < s.obsCount(); ++i) {
    const double v = s.valueAt(i);
    if (isNA(v)) continue;
    any = true;
    if (v != std::floor(v)) whole = false;
    if (v < 0 || v >= 1) fraction = false;
  }
  if (!any) return 0;
  // Values that are all 0 pass both tests and count as whole days, because that test comes first.
  return whole ? 1 : (fraction ? 2 : 0);
}

// A single numeric part whose values are plausible date numbers: every
// value NA or a day of 1800-2099 (stopping at the first that is not), at
// least two present and more than 0.9 of the observations present.
bool holdsDateNumbers(const series& s) {
  int32_t present = 0;
  for (int32_t i = 0; i < s.obsCount(); ++i) {
    const double v = s.valueAt(i);
    if (isNA(v)) continue;
    if (!isPlausibleDateNumber(v)) return false;
    ++present;
  }
  // The share must be exceeded, not just reached: with 20 observations 18 present values are too
  // few and 19 are enough. The minimum of two rules out a series with a single observation.
  return present >= 2 && present > kDatePartsShare * s.obsCount();
}

std::string joinedNames(const std::vector<series*>& list) {
  std::string out;
  for (const series* s : list) {
    if (!out.empty()) out += ' ';
    out += s->name();
  }
  return out;
}

std::vector<int32_t> allObservations(int32_t n) {
  // A negative count is treated as 0 and gives an empty list.
  std::vector<int32_t> out(static_cast<size_t>(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) out[static_cast<size_t>(i)] = i;
  return out;
}

// The observations of a sample text on the page; false with the sample
// parser's error.
bool sampleObservations(workfile& page, std::string_view text, std::vector<int32_t>& out) {
  // The page is active only while the sample text is read, and the former page is put back before
  // the error test, so a failing text leaves it restored too.
  workfile* previous = setActivePage(&page);
  sample s(&page, -1, nullptr);
  s.setFromText(vstring(std::string(text).c_str()), 0, false);
  (void)setActivePage(previous);
  // The test looks at the thread's error record, so an error already pending on entry also counts
  // as a failure. The output list is untouched then.
  if (threadErrorPending()) return false;
  out.clear();
  // The observations come out in ascending order, whatever order the sample text names them in.
  for (int32_t i = 0; i < page.obsCount(); ++i)
    if (s.isIncluded(i)) out.push_back(i);
  return true;
}

}  // namespace

WFImportMatch::WFImportMatch() = default;
WFImportMatch::~WFImportMatch() { clear(); }

// The interactive flag is left alone on purpose of its use: the caller sets it before setUp, which
// clears the object first and reads the flag afterwards.
void WFImportMatch::clear() {
  method = importmethod::kCleared;
  destPage = sourcePage = nullptr;
  destIds.clear();
  sourceIds.clear();
  sourceDateParts.clear();
  destCalendar.clear();
  sourceCalendar.clear();
  commonCalendar.clear();
  filledDateSeries = nullptr;
  destObsCount = sourceObsCount = 0;
  destObs.clear();
  destGroupEnds.clear();
  sourceObs.clear();
  sourceGroupEnds.clear();
  keyFlags.clear();
  append = false;
  sourceJoins = destJoins = 0;
  importList.clear();
  destDateSeries = sourceDateSeries = false;
  // The id lists may hold plain pointers to these series, so the lists are emptied before the
  // series are deleted.
  owned_.clear();
}

// An error that is already pending is kept, as it is closer to the cause. Code 0 means that the
// callee has set the error and only the clearing is left to do.
bool WFImportMatch::fail(int32_t code) {
  if (!threadErrorPending() && code != 0) threadErrorSet(code);
  clear();
  return false;
}

bool WFImportMatch::failWith(int32_t code, const std::string& subject, const std::string& detail) {
  threadErrorSetWithTexts(code, vstring(subject.c_str()), vstring(detail.c_str()));
  clear();
  return false;
}

bool WFImportMatch::setUp(workfile* dest, std::string_view sampleText, workfile& source,
                          std::string_view sourceSampleText, int32_t importMethod, std::string& destIdText,
                          std::string& idText, const FrequencyCalendar& requestedCalendar,
                          std::span<series* const> list) {
  // Clearing comes before the list is copied, so the list passed in must not be a view of the
  // importList member.
  clear();
  method = importMethod;
  destPage = dest;
  sourcePage = &source;
  importList.assign(list.begin(), list.end());
  append = method == importmethod::kAppend;
  FrequencyCalendar requested = requestedCalendar;
  const bool matching = method == importmethod::kDated || method == importmethod::kMatched;
  const bool positional = method == importmethod::kSequential || method == importmethod::kAppend;

  // The text is captured by reference, so the later call sees what defaultMatchedIdSpecs has
  // filled in. A text that begins with a date item counts as absent here, since it may still need
  // a frequency from elsewhere.
  auto sourceIdsAbsent = [&] { return idText.empty() || beginsWithDateItem(idText); };
  // Defaults are looked for when the destination text is empty, or when the source has neither
  // identifiers of its own nor a requested frequency. With an empty source text, a monthly request
  // and a destination text given, nothing is filled in.
  if (matching && (!(!sourceIdsAbsent() || hasFrequency(requested)) || destIdText.empty())) {
    if (!defaultMatchedIdSpecs(destIdText, idText, requested, dest, source, list))
      return fail(kUnableToMatchError);
  }
  // A date identifier with its own series dates the page from its values; only
  // a frequency with neither a start nor such a series lacks the start.
  const bool datesGiven = !idText.empty() && !isBareDateItem(idText);
  if (!positional && sourceIdsAbsent() && !datesGiven && hasFrequency(requested) &&
      requested.anchoredAtDate() == 0)
    return fail(errorcode::kNoStartDate);

  if (matching || positional) {
    if (dest == nullptr) return fail(kUnableToMatchError);
    destObsCount = dest->obsCount();
    // Append matches against no existing observation, so the list stays empty and the destination
    // sample text is not read.
    if (method == importmethod::kAppend) {
      destObs.clear();
    } else if (!sampleText.empty()) {
      if (!sampleObservations(*dest, sampleText, destObs)) return fail(0);
    } else {
      destObs = allObservations(destObsCount);
    }
  }
  sourceObsCount = source.obsCount();
  // A page taken whole as a new page, without identifiers or a frequency:
  // each observation is its own key, and nothing is matched. Its list of
  // observations (four bytes each, and a byte more for their keys) is made
  // only for the dialog that shows them.
  if (!matching && !positional && idText.empty() && !hasFrequency(requested) && sourceSampleText.empty() &&
      !interactive) {
    // The count of source observations is set but their list stays empty, so an empty list does
    // not mean an empty source after this return.
    sourceCalendar = requested;
    return true;
  }
  if (!sourceSampleText.empty()) {
    if (!sampleObservations(source, sourceSampleText, sourceObs)) return fail(0);
  } else {
    sourceObs = allObservations(sourceObsCount);
  }
  // Observations are paired by position from here on, so the identifier texts are not parsed and
  // the id lists and calendars stay empty.
  if (positional) return true;

  if (!setUpSource(idText, requested)) return false;
  if (!matching) return checkSourceKeysUnique();
  if (!setUpDestination(destIdText, idText)) return false;
  if (!checkConsistency(destIdText, idText)) return false;
  if (!chooseCommonCalendar()) return false;
  // Without a frequency on either side the common calendar is cleared and null is passed, so no
  // period grouping takes place. The call returns nothing, which is why the thread's error is
  // tested after it.
  indexAndMatch(hasFrequency(commonCalendar) ? &commonCalendar : nullptr);
  if (threadErrorPending()) return fail(0);
  return true;
}

// Collects the plain identifiers first, then the dates, then the calendar. A date series is pushed
// last, and later code relies on that when it takes the last member for the dates. A date item
// must end with a frequency, or the import fails.
bool WFImportMatch::setUpSource(std::string_view idText, const FrequencyCalendar& requested) {
  workfile& source = *sourcePage;
  if (idText.empty()) {
    sourceCalendar = requested;
    return true;
  }
  IdSpec spec;
  if (!parseIdSpec(idText, spec)) return failWith(kSourceIdSpecError, "", std::string(idText));
  if (!seriesOfNames(source, spec.plainIds, sourceIds)) return fail(0);
  if (!spec.hasDateItem()) return true;

  std::string parts = spec.dateParts;
  // A date item that names no series takes its dates from the first of these that applies: the
  // requested calendar, the calendar of a page that is not indexed, the page's own date
  // identifier, and last a search for date series.
  if (parts.empty()) {
    if (hasFrequency(requested)) {
      sourceCalendar = requested;
    } else if (!source.structure().isIndexed() && !isUndatedFromOne(source)) {
      sourceCalendar = source.structure().calendar();
    } else if (auto* date = dynamic_cast<series*>(source.structure().dateIdSeries())) {
      sourceCalendar = source.structure().calendar();
      sourceIds.push_back(date);
      sourceDateSeries = true;
    } else {
      // Only the names found are used; the calendar is settled further down from the observations
      // that take part.
      FrequencyCalendar found;
      if (!detectDateIdSpec(parts, found, source, sourceIds, {}) || parts.empty())
        return fail(kSourceDateStructureError);
      // The names are split at blanks only, so a list such as "y,m" has to become "y m" first.
      for (char& c : parts)
        if (c == ',') c = ' ';
    }
  }
  if (!parts.empty()) {
    if (!seriesOfNames(source, parts, sourceDateParts)) return fail(0);
    series* date = nullptr;
    const auto& p = sourceDateParts;
    if (p.size() == 1 && displaysDates(*p[0])) {
      date = p[0];
    } else if (p.size() == 2 && displaysDates(*p[0]) && displaysDates(*p[1]) &&
               dayKind(*p[0]) + dayKind(*p[1]) == 3) {
      // One series holds days and the other times of day, so their sum is a full date: day 738000
      // and time 0.75 give 738000.75. The source page is active while the new series is made, and
      // the former page is put back before the null test, so the failing return leaves it
      // restored.
      workfile* previous = setActivePage(&source);
      const vstring name(source.uniqueNameFor(vstring("__DATEID"), true));
      PageOwnedSeries sum = pageOwnedSeries(series::constructNamed(name, false, false, serieskind::kNumeric), &source);
      (void)setActivePage(previous);
      if (sum == nullptr) return fail(0);
      for (int32_t i = 0; i < sum->obsCount(); ++i) {
        // A date needs both parts, so a missing day or a missing time makes the sum missing.
        const double x = p[0]->valueAt(i), y = p[1]->valueAt(i);
        (void)sum->setValueAt(i, isNA(x) || isNA(y) ? NA : x + y);
      }
      initDateFormatWord(sum->displayFormatRecord()->numberWord);
      // The plain pointer is taken before ownership moves to owned_, which keeps the series alive
      // until clear.
      date = sum.get();
      owned_.push_back(std::move(sum));
    } else {
      workfile* previous = setActivePage(&source);
      const std::vector<const series*> members(p.begin(), p.end());
      // There is no destination page when a new one is being made, hence the null test.
      const bool undatedDest = destPage != nullptr && isUndatedCalendar(destPage->structure().calendar());
      series* built = datesFromParts(members, vstring("__DATEID"), undatedDest, kDatePartsShare, 0);
      (void)setActivePage(previous);
      if (built != nullptr) {
        date = built;
        owned_.push_back(pageOwnedSeries(built, &source));
      } else {
        // The failed attempt is not final, as a single numeric series may still pass as date
        // numbers. Its error has to go, or setUp would find it pending after the matching and fail
        // a good import.
        threadErrorClear();
        if (p.size() == 1 && !isAlphaSeries(*p[0]) && holdsDateNumbers(*p[0])) date = p[0];
      }
    }
    if (date == nullptr) return failWith(kSourceDateFormatError, "", asciiUpperOutsideQuotes(joinedNames(p)));
    sourceIds.push_back(date);
    sourceDateSeries = true;
  }
  if (!hasFrequency(sourceCalendar)) {
    // A requested frequency comes before one inferred from the dates, and neither replaces a
    // calendar already taken from the page.
    if (hasFrequency(requested)) {
      sourceCalendar = requested;
    } else if (sourceDateSeries) {
      std::vector<double> dates;
      // Only the observations of the source sample count, so dates outside it do not affect the
      // frequency. Missing dates are left out, and sorting lets the source rows stand in any
      // order.
      for (const int32_t o : sourceObs) {
        const double v = sourceIds.back()->valueAt(o);
        if (!isNA(v)) dates.push_back(v);
      }
      std::sort(dates.begin(), dates.end());
      bool regular = false;
      int32_t duplicates = 0, gaps = 0, minStep = 0, maxStep = 0;
      FrequencyCalendar inferred;
      if (!dates.empty() && inferred.detectFromDates(static_cast<int32_t>(dates.size()), dates.data(), nullptr,
                                                     nullptr, regular, duplicates, gaps, minStep, maxStep) &&
          inferred.frequencyCode() != kNoFrequency) {
        sourceCalendar = inferred;
      }
    }
    if (!hasFrequency(sourceCalendar)) return fail(kSourceFrequencyError);
  }
  return true;
}

// Tests that each source observation has a key of its own by counting groups and comparing with
// the number of observations. Missing identifiers are reported ahead of repeated ones when both
// occur.
bool WFImportMatch::checkSourceKeysUnique() {
  const SideKeys side(sourceIds, sourceCalendar, sourceDateSeries, sourceObsCount);
  int32_t missing = 0;
  sourceGroupEnds = groupByKeys(sourceObs, side, missing);
  int32_t keys = 0;
  // A flag with level bits marks the end of a group, so counting such flags counts the distinct
  // keys.
  for (const uint8_t f : sourceGroupEnds) keys += (f & groupflag::kLevelMask) != 0 ? 1 : 0;
  if (hasFrequency(sourceCalendar)) {
    FrequencyCalendar common = sourceCalendar;
    // Different dates within one period are one key, so each join takes one off the count. Five
    // days under a monthly calendar, three in January and two in February, give 5 keys less 3
    // joins, which is 2; as 2 is below 5, the keys repeat.
    keys -= markPeriodGroups(sourceGroupEnds, common, sourceCalendar, side.dateSeriesValues(), sourceObs);
  }
  if (missing > 0) return fail(kNAInIdsError);
  if (keys < static_cast<int32_t>(sourceObs.size())) return fail(kRepeatedIdsError);
  return true;
}

// Finds the destination's identifiers and dates. The page's dates take part when its text has a
// date item, or when it names no plain identifier and the source text consists of a date item
// alone.
bool WFImportMatch::setUpDestination(std::string_view destIdText, std::string_view idText) {
  workfile& dest = *destPage;
  IdSpec spec;
  if (!destIdText.empty()) {
    if (!parseIdSpec(destIdText, spec)) return failWith(kDestIdSpecError, "", std::string(destIdText));
    if (!seriesOfNames(dest, spec.plainIds, destIds)) return fail(0);
  }
  IdSpec sourceSpec;
  const bool sourceOnlyDate =
      parseIdSpec(idText, sourceSpec) && sourceSpec.hasDateItem() && sourceSpec.plainCount == 0;
  if (spec.hasDateItem() || (spec.plainCount == 0 && sourceOnlyDate)) {
    // A page without an index gives its dates through the calendar, so no series is pushed and
    // destDateSeries stays false. An indexed page needs a date identifier series instead.
    if (!dest.structure().isIndexed()) {
      destCalendar = dest.structure().calendar();
    } else if (auto* date = dynamic_cast<series*>(dest.structure().dateIdSeries())) {
      destCalendar = dest.structure().calendar();
      destIds.push_back(date);
      destDateSeries = true;
    } else {
      return fail(kNoDestDatesError);
    }
  }
  return true;
}

// Checks that the keys of the two sides can be compared one by one: the same number, the same kind
// at each position, and values that fit the other side's calendar where plain numbers face dates.
bool WFImportMatch::checkConsistency(std::string_view destIdText, std::string_view idText) {
  // A side whose dates come from its calendar has them as its last key.
  const auto countOf = [](const std::vector<series*>& ids, const FrequencyCalendar& c, bool dateSeries) {
    // A source with an identifier and a date series counts 2 + 0, and a destination with one
    // identifier on a dated page counts 1 + 1, so the two agree. Without the dateSeries test the
    // source's dates would be counted twice.
    return static_cast<int32_t>(ids.size()) + (hasFrequency(c) && !dateSeries ? 1 : 0);
  };
  if (countOf(destIds, destCalendar, destDateSeries) != countOf(sourceIds, sourceCalendar, sourceDateSeries))
    return fail(kIdCountError);
  // Identifiers pair by position, so the order of the names in both texts matters.
  const size_t common = std::min(destIds.size(), sourceIds.size());
  for (size_t i = 0; i < common; ++i)
    if (isAlphaSeries(*destIds[i]) != isAlphaSeries(*sourceIds[i])) return fail(kIdKindError);
  // The member past the shorter side stands against that side's dates.
  if (destIds.size() > common && isAlphaSeries(*destIds[common])) return fail(kIdKindError);
  if (sourceIds.size() > common && isAlphaSeries(*sourceIds[common])) return fail(kIdKindError);

  IdSpec destSpec, sourceSpec;
  const bool destHasDate = parseIdSpec(destIdText, destSpec) && destSpec.hasDateItem();
  const bool sourceHasDate = parseIdSpec(idText, sourceSpec) && sourceSpec.hasDateItem();
  // The values of the whole page are tested, not just those of the sample, and a text series never
  // fits.
  const auto fits = [](const series& s, const FrequencyCalendar& c) {
    std::vector<double> values(static_cast<size_t>(s.obsCount()));
    for (int32_t i = 0; i < s.obsCount(); ++i) values[static_cast<size_t>(i)] = s.valueAt(i);
    return !isAlphaSeries(s) && dateValuesFitCalendar(values, c);
  };
  // This applies when the source has dates but the destination text names no date item, so its
  // first identifier must hold values that fit the source calendar. An empty text is exempt, as
  // the page's own dates are used then.
  if (hasFrequency(sourceCalendar) && !destIdText.empty() && !destHasDate) {
    if (!destIds.empty() && !fits(*destIds[0], sourceCalendar))
      return failWith(kDestIdDatesError, destIds[0]->name(), "");
  } else if (hasFrequency(destCalendar) && !idText.empty() && !sourceHasDate) {
    if (!sourceIds.empty() && !fits(*sourceIds[0], destCalendar))
      return failWith(kSourceIdDatesError, sourceIds[0]->name(), "");
  }
  return true;
}

// Picks the calendar in whose periods both sides' dates are compared. A dated side against an
// undated one is refused, and with two undated sides or no frequency at all the common calendar
// stays cleared.
bool WFImportMatch::chooseCommonCalendar() {
  commonCalendar.clear();
  const bool destUndated = isUndatedCalendar(destCalendar), sourceUndated = isUndatedCalendar(sourceCalendar);
  const bool destFreq = hasFrequency(destCalendar), sourceFreq = hasFrequency(sourceCalendar);
  if ((destUndated && sourceFreq && !sourceUndated) || (sourceUndated && destFreq && !destUndated))
    return fail(kDateIdMatchError);
  if ((destUndated && sourceUndated) || (!destFreq && !sourceFreq)) return true;
  // When just one side has a frequency, its calendar serves for both.
  if (!sourceFreq) {
    commonCalendar = destCalendar;
    return true;
  }
  if (!destFreq) {
    commonCalendar = sourceCalendar;
    return true;
  }
  WeekdayTimeWindow window;
  auto code = [](const FrequencyCalendar& c, WeekdayTimeWindow* w) {
    const int32_t k = c.frequencyCode(w);
    // With a daily destination (19) and a business-daily source (18) both codes become 19, so the
    // destination's calendar is kept. Unmapped, 18 would be below 19 and the source's would win.
    return k == kBusinessDailyCode ? kDailyCode : k;
  };
  const int32_t destCode = code(destCalendar, &window);
  const int32_t sourceCode = code(sourceCalendar, nullptr);
  // The side with the smaller code sets the periods, and on a tie the destination does. The new
  // calendar is built from the source's unmapped code, so a business-daily source stays business
  // daily, with the window read from the destination and a start at the source's first date.
  if (sourceCode < destCode) {
    commonCalendar =
        calendarForFrequency(sourceCalendar.frequencyCode(nullptr), &window, sourceCalendar.indexToDate(0, false));
  } else {
    commonCalendar = destCalendar;
  }
  return true;
}

// Groups each side by its own keys, joins groups that fall in one period of the common calendar,
// then merges. Both sides must be grouped and joined before the merge, which reads the group ends.
// Repeated keys are no error here, unlike in checkSourceKeysUnique, since they simply share a
// group.
void WFImportMatch::indexAndMatch(const FrequencyCalendar* common) {
  const SideKeys dest(destIds, destCalendar, destDateSeries, destObsCount);
  const SideKeys source(sourceIds, sourceCalendar, sourceDateSeries, sourceObsCount);
  int32_t missing = 0;
  const bool dated = hasFrequency(destCalendar) || hasFrequency(sourceCalendar);
  // The status line speaks only while identifier series are sorted.
  if (!destIds.empty()) ui::setStatusText("Indexing dest workfile...");
  destGroupEnds = groupByKeys(destObs, dest, missing);
  if (!destIds.empty()) ui::clearStatusText();
  // Joining needs dates on some side and a calendar to compare them in; otherwise the join count
  // keeps its value, which is 0 after clear.
  if (dated && common != nullptr)
    destJoins = markPeriodGroups(destGroupEnds, *common, destCalendar, dest.dateSeriesValues(), destObs);
  if (!sourceIds.empty()) ui::setStatusText("Indexing source workfile...");
  sourceGroupEnds = groupByKeys(sourceObs, source, missing);
  if (!sourceIds.empty()) ui::clearStatusText();
  if (dated && common != nullptr)
    sourceJoins =
        markPeriodGroups(sourceGroupEnds, *common, sourceCalendar, source.dateSeriesValues(), sourceObs);
  const bool speaks = !destIds.empty() || !sourceIds.empty();
  if (speaks) {
    ui::setStatusText("Matching source with dest...");
    if (ProgramRun* run = activeProgramRun(); run != nullptr && run->hasMessageLog())
      run->logMessage(vstring("Matching source with dest..."));
  }
  // The observation lists and group ends go in together because the flags at each position belong
  // to the observation at that position.
  keyFlags = mergeSideKeys(dest, destObs, destGroupEnds, source, sourceObs, sourceGroupEnds, common);
  if (speaks) ui::clearStatusText();
}

}  // namespace tamrix
