/*
 * Turns date texts, date numbers or separate date parts into a numeric series of dates. Both
 * builders go over the rows twice: the first pass feeds DateFormatStats, which decides on one
 * layout for the whole column, and the second converts the values by that layout into the target
 * and notifies its dependents. No target is made or changed before a layout is accepted, so a
 * rejected column or a detect-only call leaves the caller's series alone. fitDateDisplay stands
 * apart: it changes only the display word of an existing series, from the times its values hold.
 */
#include "data/series/date_series_builders.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/column_classifier.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_reader.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/sample_observations.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// How often the reading of a column's values asks whether it may stop.
constexpr int32_t kGiveUpCheckRows = 1024;

bool isAlpha(const series& s) { return s.valueKind() == typecode::kAlpha; }

// The display word of detected dates: a date; a date with a time to
// minutes, seconds or fractions; a time of day likewise.
int16_t wordOfFlags(uint32_t flags) {
  using namespace dateformat;
  // Precision is 0 for minutes, 1 for seconds and 2 for fractions, and is added to a base of 3 for
  // times of day or 6 for date-times. A date-time with seconds but no fraction thus gets 6 + 1 =
  // 7.
  const int32_t precision = (flags & kHasFraction) != 0 ? 2 : ((flags & kHasSeconds) != 0 ? 1 : 0);
  if ((flags & kTimesOnly) != 0) return static_cast<int16_t>(formatkind::kTimeOfDay | (3 + precision));
  if ((flags & kHasTime) != 0) return static_cast<int16_t>(formatkind::kDateTime | (6 + precision));
  int16_t word = 0;
  initDateFormatWord(word);
  return word;
}

// The series to fill: the caller's, or a new numeric series under a free
// name; null when naming failed.
series* targetSeries(series*& out, const vstring& name, int32_t options) {
  // A series passed in by the caller is filled as it is, and name and options are then ignored.
  if (out != nullptr) return out;
  Page* page = currentPage();
  const vstring freeName = page != nullptr ? vstring(page->uniqueNameFor(name, true)) : name;
  series* made =
      series::constructNamed(freeName, true, (options & datebuild::kListed) != 0, serieskind::kNumeric);
  // out is set only after this test, so the caller never receives a series whose naming raised an
  // error.
  if (made == nullptr || threadErrorPending()) return nullptr;
  out = made;
  return made;
}

// Keeps only the flags that tell the order or kind of the parts, so that a text which could be
// read in several ways is read in the order found for the whole column.
int32_t orderHints(uint32_t flags) {
  using namespace dateformat;
  return static_cast<int32_t>(flags & (kMonthDayYear | kDayMonthYear | kYearMonthDay | kSemester | kQuarter |
                                       kMonth | kWeek | kDayOfYear | kPeriodFirst | kTimesOnly));
}

void finish(series& target) { target.notifyDependents(kUpdateChanged, true); }

}  // namespace

bool makeDateSeriesFromVector(const series& source, series*& out, const vstring& name, bool allowPlainNumbers,
                              double threshold, int32_t options, bool detectOnly) {
  if (threadErrorPending()) return false;
  const int32_t n = source.obsCount();
  DateFormatStats stats;
  const auto* alpha = isAlpha(source) ? static_cast<const seriesAlpha*>(&source) : nullptr;
  if (alpha == nullptr && !allowPlainNumbers) {
    // Whether the numbers give the column up depends only on how many of
    // them cannot be read, counted at the same checks as below: a column
    // given up is found so without the cells of the numbers before.
    const std::span<const double> values = source.elementSpan();
    int64_t unread = 0;
    for (int32_t i = 0; i < n; ++i) {
      // Asked at rows 0, 1024, 2048 and so on, which keeps the cost of the test small against the
      // reading of the values.
      if (i % kGiveUpCheckRows == 0 && DateFormatStats::cannotReach(unread, threshold, n)) return false;
      // Observations beyond the stored elements count as NA, and NA is never counted as
      // unreadable.
      const double v = static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : NA;
      if (!isNA(v) && DateFormatStats::unreadableNumber(v)) ++unread;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    // A column that plainly holds no dates is given up once too many of its
    // values failed to read as one: the decision could no longer accept it.
    if (!allowPlainNumbers && i % kGiveUpCheckRows == 0 && stats.cannotReach(threshold, n)) return false;
    if (alpha != nullptr) {
      const std::string_view text = alpha->textAt(i);
      // Empty texts are missing values and are not shown to the statistics, so gaps are not
      // counted as texts that failed to read.
      if (!text.empty()) (void)stats.addText(text.data(), static_cast<int32_t>(text.size()));
    } else {
      const double v = source.valueAt(i);
      if (!isNA(v)) stats.addNumbers(&v, 1);
    }
  }
  int32_t first = 0, code = 0;
  uint32_t flags = 0;
  if (!stats.decide(allowPlainNumbers, threshold, first, flags, code)) return false;
  if (detectOnly) return true;
  series* target = targetSeries(out, name, options);
  if (target == nullptr) return false;
  target->displayFormatRecord()->numberWord = wordOfFlags(flags);
  // Only the part order is wanted from this call; the conversion code used below is the one decide
  // gave.
  int32_t order[3];
  (void)conversionCodeOfFlags(flags, 1, order);
  // A target supplied by the caller may differ in length from the source. Only the rows both have
  // are written, and further rows of a longer target keep their values.
  const int32_t rows = std::min(n, target->obsCount());
  for (int32_t i = 0; i < rows; ++i) {
    double value = NA;
    if (alpha != nullptr) {
      const std::string text(alpha->textAt(i));
      int32_t day = -1, ms = -1;
      // A text that does not fit the accepted layout becomes NA instead of failing the build,
      // since the threshold allows for some such values.
      if (!text.empty() && parseDateText(day, ms, text.c_str(), static_cast<int32_t>(text.size()), nullptr,
                                         true, false, nullptr, orderHints(flags))) {
        value = datePairToNumber({day, ms});
      }
    } else {
      const double v = source.valueAt(i);
      DatePair d;
      if (!isNA(v)) datePairFromValues(d, code, 1, order, &v);
      value = datePairToNumber(d);
    }
    target->elements()[i] = value;
  }
  finish(*target);
  return true;
}

// Scans the values for the finest time they carry, then changes the display word only if it shows
// too little, or shows times where there are none.
void fitDateDisplay(series& target) {
  if (isAlpha(target)) return;
  DisplayFormat* format = target.displayFormatRecord();
  if (format == nullptr || !isDateFormatWord(format->numberWord)) return;
  using namespace dateformat;
  uint32_t flags = 0;
  bool days = false;
  for (const double v : target.elementSpan()) {
    if (isNA(v)) continue;
    const DatePair p = dateToDayAndMillis(v);
    if (p.isNA()) continue;
    days = days || p.day > 0;
    // A value at midnight carries no time, so a column of whole days sets no time flag and ends up
    // with a date-only word.
    if (p.ms <= 0) continue;
    flags |= kHasTime;
    // Example: 12:34:56.5 is 45296500 ms. The remainder by 60000 is 56500 and by 1000 is 500, so
    // both seconds and fractions are flagged.
    if (p.ms % 60000 != 0) flags |= kHasSeconds;
    if (p.ms % 1000 != 0) flags |= kHasFraction;
  }
  const int32_t kind = formatKindBits(format->numberWord);
  const bool showsTimes = kind == formatkind::kDateTime || kind == formatkind::kTimeOfDay;
  // Without times, a word that already shows dates alone is kept, whatever its picture.
  if ((flags & kHasTime) == 0) {
    if (showsTimes) format->numberWord = wordOfFlags(0);
    return;
  }
  // Times of the first day alone may keep a word that shows times of day.
  if (kind == formatkind::kTimeOfDay && !days) return;
  const int32_t needed = (flags & kHasFraction) != 0 ? 2 : ((flags & kHasSeconds) != 0 ? 1 : 0);
  if (kind != formatkind::kDateTime) {
    format->numberWord = wordOfFlags(flags);
    return;
  }
  // A date-time word keeps its picture of the date and its order; only its
  // time gains the seconds or fractions the values carry.
  const int32_t count = static_cast<uint16_t>(format->numberWord) & 0xF;
  // For counts below 9 the remainder by 3 is the time precision shown, so a word that already
  // shows enough is left alone.
  if (count < 9 && count % 3 >= needed) return;
  // The precision is replaced within its group of three: count 6 with seconds needed becomes 6 - 0
  // + 1 = 7, and count 4 with fractions needed becomes 4 - 1 + 2 = 5. Counts of 9 and above move
  // to the group starting at 3.
  setLowNibbleCount(format->numberWord, (count < 9 ? count - count % 3 : 3) + needed);
}

bool makeDateSeriesFromList(std::span<const series* const> members, series*& out, const vstring& name,
                            bool allowPlainNumbers, double threshold, int32_t options, bool detectOnly) {
  if (threadErrorPending()) return false;
  const auto count = static_cast<int32_t>(members.size());
  if (count < 1 || count > 7) return false;
  int32_t alphaMembers = 0;
  for (const series* s : members) alphaMembers += isAlpha(*s) ? 1 : 0;
  // Texts are read as month names only, so a second alpha member could add nothing but another
  // month.
  if (alphaMembers > 1) return false;
  // The shortest member sets the row count, so each row read below exists in all members.
  int32_t n = members.front()->obsCount();
  for (const series* s : members) n = std::min(n, s->obsCount());
  // Rows of the page's current sample only.
  std::vector<uint8_t> inSample(static_cast<size_t>(n), 1);
  if (Page* page = currentPage(); page != nullptr) {
    if (SampleObservations* sample = page->currentSampleObservations(); sample != nullptr) {
      const int32_t firstRow = sample->firstObservation(), lastRow = sample->lastObservation();
      // Both end observations are included. Without a page or a sample the initial ones stand and
      // every row is used.
      for (int32_t i = 0; i < n; ++i) inSample[i] = i >= firstRow && i <= lastRow ? 1 : 0;
    }
  }
  // Gathers one row across the members, in member order, with a month name turned into its number.
  // A text that names no month gives NA. Both passes use it, so detection and conversion see the
  // same numbers.
  auto rowValues = [&](int32_t i, double* values) {
    for (int32_t m = 0; m < count; ++m) {
      const series& s = *members[m];
      if (isAlpha(s)) {
        const std::string_view text = static_cast<const seriesAlpha&>(s).textAt(i);
        int32_t consumed = 0;
        const int32_t month = monthFromName(text.data(), static_cast<int32_t>(text.size()), consumed);
        values[m] = month > 0 ? month : NA;
      } else {
        values[m] = s.valueAt(i);
      }
    }
  };
  DateFormatStats stats;
  std::vector<double> values(static_cast<size_t>(count));
  for (int32_t i = 0; i < n; ++i) {
    if (!allowPlainNumbers && i % kGiveUpCheckRows == 0 && stats.cannotReach(threshold, n)) return false;
    if (inSample[i] == 0) continue;
    rowValues(i, values.data());
    // The whole row goes in as one entry, because its values are parts of a single date.
    stats.addNumbers(values.data(), count);
  }
  int32_t first = 0, code = 0;
  uint32_t flags = 0;
  if (!stats.decide(allowPlainNumbers, threshold, first, flags, code)) return false;
  if (detectOnly) return true;
  series* target = targetSeries(out, name, options);
  if (target == nullptr) return false;
  target->displayFormatRecord()->numberWord = wordOfFlags(flags);
  int32_t order[3];
  (void)conversionCodeOfFlags(flags, std::min(count, 3), order);
  for (int32_t i = 0; i < std::min(n, target->obsCount()); ++i) {
    double value = NA;
    // Rows outside the sample are still written, as NA, so old values of a series being refilled
    // do not survive there.
    if (inSample[i] != 0) {
      rowValues(i, values.data());
      DatePair d;
      datePairFromValues(d, code, count, order, values.data());
      value = datePairToNumber(d);
    }
    target->elements()[i] = value;
  }
  finish(*target);
  return true;
}

series* datesFromParts(std::span<const series* const> parts, const vstring& name, bool undated, double threshold,
                       int32_t options) {
  series* out = nullptr;
  // A single part must hold whole dates, so it goes to the column reader, which also accepts date
  // texts; two or more are read as parts of one date per row.
  const bool made = parts.size() == 1
                        ? makeDateSeriesFromVector(*parts[0], out, name, undated, threshold, options, false)
                        : makeDateSeriesFromList(parts, out, name, undated, threshold, options, false);
  if (made) return out;
  if ((options & datebuild::kListed) == 0) delete out;
  return nullptr;
}

bool parsesAsDates(const series& source, double threshold) {
  series* unused = nullptr;
  // With detectOnly set the builder returns before it would make a target, so the pointer stays
  // null and nothing has to be freed.
  return makeDateSeriesFromVector(source, unused, vstring(), false, threshold, 0, true);
}

}  // namespace tamrix
