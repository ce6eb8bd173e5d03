/*
 * Connects the TRAMO/SEATS option record with a dialog that is installed from outside as a
 * callback. The record is copied into a plain transfer struct, the callback edits it, and the
 * answer is copied back and checked, again and again until it is accepted or the callback
 * declines. The other functions serve such a dialog's lists and controls: they turn regressor and
 * outlier entries into text and back, and check names and dates. The readers depend on the wording
 * the writers produce, so the two must change together. Refusals are mostly reported through the
 * thread's error.
 */
#include "analysis/seasonal/tramo_sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/seasonal/tramo_options.h"
#include "analysis/seasonal/tramo_text.h"
#include "data/series/series.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Indexed by the effect number stored in the entries and kept in step with kEffectWords: index 3
// is the seasonal component here and sf there. Reordering one array alone would pair labels with
// wrong words.
constexpr std::array<std::string_view, kTramoEffectCount> kEffectTexts{
    "Separate additional component", "Trend", "Cycle", "Seasonal component", "Irregular component",
    "Seasonally adjusted series"};
constexpr std::array<std::string_view, kTramoEffectCount> kEffectWords{"add", "trd", "cyc",
                                                                       "sf",  "irr", "sa"};

// A static inside a function is initialised on first use, so a runner can be installed even while
// other files' globals are still being constructed.
TramoSheetRunner& installedTramoRunner() {
  static TramoSheetRunner runner = nullptr;
  return runner;
}

void unknownEntry(const char* what) {
  threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring(what));
}

// Text that does not fit is cut without an error: a field of 4 takes 3 characters and the NUL.
template <size_t N>
void copyField(char (&field)[N], std::string_view text) {
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// The search for the NUL stops at the end of the array, so a completely filled field is read
// without running past it.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Text that does not start with a number gives 0, and anything after the digits is ignored. The
// fixed base makes "08" an 8 rather than an octal number.
int32_t leadingDecimalInteger(const std::string& text) {
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// The lookup's own error is cleared so that callers can report a missing object in their own
// words. An error that was pending earlier is cleared too, so callers check for one first if it
// matters.
nobject* findSheetObject(const std::string& name) {
  Page* page = currentPage();
  if (page == nullptr || name.empty()) return nullptr;
  nobject* o = page->findObject(vstring(name.c_str()), 0, false);
  threadErrorClear();
  return o;
}

}  // namespace

// A bound that cannot be converted to a date leaves the span's defaults in place. Annual data have
// period 1 at both ends.
TramoSampleSpan tramoSampleSpan(const vsample& sample) {
  TramoSampleSpan span;
  span.periodsPerYear = std::max(1, sample.cycleLength());
  int32_t parts[3] = {0, 1, 0};
  if (sample.obsToCalendar(sample.first(), parts)) {
    span.firstYear = parts[0];
    span.firstPeriod = span.isAnnual() ? 1 : parts[1];
  }
  int32_t last[3] = {0, 1, 0};
  if (sample.obsToCalendar(sample.last(), last)) {
    span.lastYear = last[0];
    span.lastPeriod = span.isAnnual() ? 1 : last[1];
  }
  return span;
}

std::string_view tramoEffectText(int32_t index) {
  // The clamp turns a number outside the table into the nearest entry: -1 gives the first and 9
  // the last.
  return kEffectTexts[static_cast<size_t>(std::clamp(index, 0, 5))];
}
std::string_view tramoEffectWord(int32_t index) {
  return kEffectWords[static_cast<size_t>(std::clamp(index, 0, 5))];
}

// The inverse of tramoEffectWord, ignoring case and outer blanks: " SA " gives 5. An unknown or
// empty word gives -1.
int32_t tramoEffectIndex(std::string_view word) {
  const std::string w = asciiLowerCopy(trimmedText(word, BlankSet::kSpaceTabLine));
  for (int32_t i = 0; i < kTramoEffectCount; ++i) {
    if (w == kEffectWords[static_cast<size_t>(i)]) return i;
  }
  return -1;
}

// The name x1 with the holiday flag and effect 5 becomes "X1(holiday, regeff=sa)", the form
// readExogEntry takes apart.
std::string exogEntryText(const TramoExogEntry& entry) {
  return asciiUpperCopy(trimmedText(entry.name, BlankSet::kSpaceTabLine)) + "(" +
         (entry.holiday != 0 ? "holiday, " : "") + "regeff=" + std::string(tramoEffectWord(entry.effect)) +
         ")";
}

// The entry is filled as the text is read, so after false it already holds the new name and
// perhaps the holiday flag. An entry without an effect, such as a bare name, is refused.
bool readExogEntry(std::string_view text, TramoExogEntry& entry) {
  const size_t open = text.find('(');
  entry.name = trimmedText(text.substr(0, open), BlankSet::kSpaceTabLine);
  entry.holiday = 0;
  entry.effect = 0;
  std::string inner = open == std::string_view::npos ? std::string() : std::string(text.substr(open + 1));
  if (!inner.empty() && inner.back() == ')') inner.pop_back();
  const size_t comma = inner.find(',');
  std::string argument = inner;
  // In "X1(holiday, regeff=sa)" the part before the comma is the flag and the effect follows it.
  // Without the flag the effect comes first, and anything after a comma is ignored.
  if (asciiLowerCopy(trimmedText(inner.substr(0, comma), BlankSet::kSpaceTabLine)) == "holiday") {
    entry.holiday = 1;
    argument = comma == std::string::npos ? std::string() : inner.substr(comma + 1);
  } else if (comma != std::string::npos) {
    argument = inner.substr(0, comma);
  }
  const size_t eq = argument.find('=');
  // The key before the equals sign is not checked, and the word may stand alone: "X1(sa)" also
  // gives effect 5.
  const int32_t effect = tramoEffectIndex(eq == std::string::npos ? argument : argument.substr(eq + 1));
  if (effect < 0) {
    unknownEntry("unknown regression effect");
    return false;
  }
  entry.effect = effect;
  return true;
}

std::string outlierDateText(int32_t year, int32_t period, bool annual) {
  if (annual) return std::to_string(year);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d.%02d", year, period);
  return buffer;
}

// The first flag set decides the type, and io is the fallback. With a span from 1990, yearIndex 5,
// periodIndex 2, ao set and effect 1, the text is "ao=1995.03, regeff=trd".
std::string outlierEntryText(const TramoOutlierEntry& entry, const TramoSampleSpan& span) {
  const char* type = entry.ao != 0 ? "ao=" : entry.ls != 0 ? "ls=" : entry.tc != 0 ? "tc=" : "io=";
  const std::string date =
      outlierDateText(span.firstYear + entry.yearIndex, entry.periodIndex + 1, span.isAnnual());
  return type + date + ", regeff=" + std::string(tramoEffectWord(entry.effect));
}

bool readOutlierEntry(std::string_view text, const TramoSampleSpan& span, TramoOutlierEntry& entry) {
  const std::string head = asciiLowerCopy(text.substr(0, 3));
  entry = TramoOutlierEntry{};
  // Cleared after the reset so that ao is set just when the text names it.
  entry.ao = 0;
  if (head == "ao=")
    entry.ao = 1;
  else if (head == "ls=")
    entry.ls = 1;
  else if (head == "tc=")
    entry.tc = 1;
  else if (head == "io=")
    entry.io = 1;
  else {
    unknownEntry("unknown TRAMO outlier type");
    return false;
  }
  const size_t comma = text.find(',');
  // The date lies between the three-character type and the comma. In "ao=1995.03, regeff=trd" the
  // comma is at 10, which leaves 7 characters from position 3.
  const std::string date =
      trimmedText(text.substr(3, comma == std::string_view::npos ? std::string_view::npos : comma - 3),
                  BlankSet::kSpaceTabLine);
  // The first four characters are the year. Both indexes count from zero: "1995.03" in a span from
  // 1990 gives 5 and 2. Annual data, or a date without a dot, get period index 0.
  entry.yearIndex = leadingDecimalInteger(date.substr(0, 4)) - span.firstYear;
  const size_t dot = date.rfind('.');
  entry.periodIndex =
      span.isAnnual() || dot == std::string::npos ? 0 : leadingDecimalInteger(date.substr(dot + 1)) - 1;
  const size_t at = text.find("regeff=");
  // A missing regeff means effect 0, the separate additional component; a misspelt word is an
  // error. The 7 is the length of "regeff=".
  const int32_t effect = at == std::string_view::npos ? 0 : tramoEffectIndex(text.substr(at + 7));
  if (effect < 0) {
    unknownEntry("unknown regression effect");
    return false;
  }
  entry.effect = effect;
  return true;
}

bool checkOutlierDate(const TramoOutlierEntry& entry, const TramoSampleSpan& span) {
  // Compared as year and period: the same order as year + period / 100.
  const int64_t date = static_cast<int64_t>(span.firstYear + entry.yearIndex) * 100 +
                       (span.isAnnual() ? 0 : entry.periodIndex + 1);
  // Both ends of the sample are allowed. In a monthly sample from 1995.03, a date of 1995.02 gives
  // 199502, below 199503, and is refused. Annual data use 0 as the period in all three values, so
  // the years alone decide.
  const int64_t first = static_cast<int64_t>(span.firstYear) * 100 + (span.isAnnual() ? 0 : span.firstPeriod);
  const int64_t last = static_cast<int64_t>(span.lastYear) * 100 + (span.isAnnual() ? 0 : span.lastPeriod);
  if (date < first || date > last) {
    threadErrorSet(errorcode::kOutlierOutsideSample);
    return false;
  }
  return true;
}

int32_t outlierEntryObservation(std::string_view date, const vsample& calendar) {
  std::string text = trimmedText(date, BlankSet::kSpaceTabLine);
  // "year.period" is the entry's own form; the calendar reads "year:period".
  const size_t dot = text.find('.');
  // The period goes through a number to lose its leading zero: "1995.03" becomes "1995:3". Data
  // with fewer than two periods a year keep the text as it is.
  if (dot != std::string::npos && calendar.cycleLength() >= 2) {
    text = text.substr(0, dot) + ":" + std::to_string(leadingDecimalInteger(text.substr(dot + 1)));
  }
  vstring keyword(text.c_str());
  return const_cast<vsample&>(calendar).parseBoundKeyword(keyword, false);
}

// Search 0 leaves all six orders to the user, 1 just the two differencing orders, and other values
// none.
std::array<bool, 6> tramoOrderEditsEnabled(int32_t arimaSearch) {
  std::array<bool, 6> on{};
  if (arimaSearch == 0) on.fill(true);
  if (arimaSearch == 1) on[kOrderD] = on[kOrderSd] = true;
  return on;
}

// Without a trading day effect the controls keep their defaults. With one, the holiday name also
// needs the holiday box ticked.
TramoExogControls tramoExogControls(int32_t tradingDayEffect, bool holidayTicked) {
  TramoExogControls c;
  if (tradingDayEffect == 0) return c;
  c.test = c.holidayFlag = true;
  c.holidayName = holidayTicked;
  return c;
}

// A duplicate is refused before anything changes, even when the selected entry would be replaced
// by itself. Asking to replace with no valid selection appends instead.
bool tramoListPut(std::vector<std::string>& list, int32_t& selected, const std::string& entry, bool replace) {
  if (std::find(list.begin(), list.end(), entry) != list.end()) return false;
  if (replace && selected >= 0 && selected < static_cast<int32_t>(list.size())) {
    list[static_cast<size_t>(selected)] = entry;
  } else {
    list.push_back(entry);
  }
  // The first entry put into an empty list becomes the selected one.
  if (selected < 0 || selected >= static_cast<int32_t>(list.size())) selected = 0;
  return true;
}

bool tramoListRemove(std::vector<std::string>& list, int32_t& selected) {
  if (selected < 0 || selected >= static_cast<int32_t>(list.size())) return false;
  list.erase(list.begin() + selected);
  // After the last position is removed the selection goes to the top. An emptied list also leaves
  // 0, which both list functions check against the size before using it.
  if (selected >= static_cast<int32_t>(list.size())) selected = 0;
  return true;
}

bool checkExogName(std::string_view name) {
  const std::string upper = asciiUpperCopy(trimmedText(name, BlankSet::kSpaceTabLine));
  const nobject* o = findSheetObject(upper);
  // Groups are accepted as regressors, while the holiday series in checkSheetOptions must be a
  // single series.
  if (o != nullptr && (o->typeCode() == typecode::kSeries || o->isGroup())) return true;
  threadErrorSetWithTexts(errorcode::kNotSeriesOrGroup, vstring(upper.c_str()), vstring());
  return false;
}

// The previous runner is returned so that the caller can put it back. Installing null makes the
// procedure act as if there were no sheet.
TramoSheetRunner installTramoSheetRunner(TramoSheetRunner runner) {
  return std::exchange(installedTramoRunner(), runner);
}
TramoSheetRunner tramoSheetRunner() { return installedTramoRunner(); }

void txTramoSeatsOptions::toTransfer(TramoSeatsTransfer& t, const series* s, const workfile* page) {
  copyField(t.baseName, baseName);
  for (int32_t i = 0; i < tramo::kOutputCount; ++i) t.outputs[i] = outputs[static_cast<size_t>(i)];
  t.transformation = transformation;
  t.arimaSearch = arimaSearch;
  t.outlierDetection = outlierDetection;
  t.easterEffect = easterEffect;
  t.tradingDayEffect = tradingDayEffect;
  // The sheet knows just whether SEATS runs, so runType 1 and 2 look alike in it, and fromTransfer
  // turns the flag into 2.
  t.runSeats = runType == 1 || runType == 2 ? 1 : 0;
  t.tradingDayTest = tradingDayTest;
  t.holidayFlag = holidayFlag;
  copyField(t.holidaySeries, holidaySeries);
  // The order must match the kOrder indexes with which fromTransfer reads the same fields.
  const int32_t orders[6] = {arOrder,         maOrder,         diffOrder,
                             seasonalArOrder, seasonalMaOrder, seasonalDiffOrder};
  for (int32_t i = 0; i < 6; ++i) copyField(t.orders[i], std::to_string(orders[i]));
  copyField(t.horizon, std::to_string(forecastHorizon));
  // The outliers' dates belong to the sample they were chosen on.
  if (s != sheetSeries || page != sheetPage) sheetOutliers.clear();
}

void txTramoSeatsOptions::fromTransfer(const TramoSeatsTransfer& t, const series* s, const workfile* page) {
  baseName = asciiUpperCopy(fieldText(t.baseName));
  holidaySeries = asciiUpperCopy(fieldText(t.holidaySeries));
  for (int32_t i = 0; i < tramo::kOutputCount; ++i)
    outputs[static_cast<size_t>(i)] = t.outputs[i] != 0 ? 1 : 0;
  runType = t.runSeats != 0 ? 2 : 0;
  transformation = t.transformation;
  arimaSearch = t.arimaSearch;
  outlierDetection = t.outlierDetection;
  easterEffect = t.easterEffect;
  tradingDayEffect = t.tradingDayEffect;
  tradingDayTest = t.tradingDayTest != 0 ? 1 : 0;
  holidayFlag = t.holidayFlag != 0 ? 1 : 0;
  arOrder = leadingDecimalInteger(fieldText(t.orders[kOrderAr]));
  maOrder = leadingDecimalInteger(fieldText(t.orders[kOrderMa]));
  diffOrder = leadingDecimalInteger(fieldText(t.orders[kOrderD]));
  seasonalArOrder = leadingDecimalInteger(fieldText(t.orders[kOrderSar]));
  seasonalMaOrder = leadingDecimalInteger(fieldText(t.orders[kOrderSma]));
  seasonalDiffOrder = leadingDecimalInteger(fieldText(t.orders[kOrderSd]));
  forecastHorizon = leadingDecimalInteger(fieldText(t.horizon));
  // Remembering series and page here lets the next toTransfer keep the outliers while both are the
  // same.
  sheetSeries = const_cast<series*>(s);
  sheetPage = page;
}

bool txTramoSeatsOptions::checkSheetOptions() {
  if (threadErrorPending()) return false;
  if (holidayFlag != 0 && !holidaySeries.empty()) {
    const nobject* o = findSheetObject(holidaySeries);
    if (o == nullptr || o->typeCode() != typecode::kSeries) {
      threadErrorSetWithTexts(errorcode::kMessageText,
                              vstring(("User holiday series " + holidaySeries +
                                       " does not exist or is not a series in the current workfile")
                                          .c_str()),
                              vstring());
      return false;
    }
  }
  return checkOutputNames();
}

bool txTramoSeatsOptions::runSheet(series& s) {
  if (threadErrorPending()) return false;
  const TramoSheetRunner runner = tramoSheetRunner();
  const workfile* page = activePage();
  // False is returned without an error of its own, so the caller must check beforehand whether a
  // sheet can be shown.
  if (runner == nullptr || !ui::canAskUser() || page == nullptr) return false;
  const TramoSampleSpan span = tramoSampleSpan(currentSampleOrRange(*page));
  TramoSeatsTransfer transfer;
  while (true) {
    // The struct is rebuilt from the record on each pass. As fromTransfer stored the refused
    // answer there, the user gets the previous input back to correct it instead of starting over.
    std::memset(&transfer, 0, sizeof transfer);
    toTransfer(transfer, &s, page);
    // Declining leaves the scalar options unchanged here, but outliers chosen for another series
    // or page were already dropped by toTransfer.
    if (!runner(nullptr, transfer, *this, span)) return false;
    fromTransfer(transfer, &s, page);
    if (checkSheetOptions()) break;
    showThreadError();
  }
  commandMode = 0;
  return true;
}

}  // namespace tamrix
