/*
 * Translates between what the two dialogs hold (list positions and typed texts) and what the page
 * operations take (frequency codes, windows and requests). frequencyOfChoice and choiceOfFrequency
 * are the two directions of one numbering, and both records go through them, so a change to one
 * needs the matching change in the other. initFromPage fills the structure record from a page and
 * notes the opening values that frequencyChanged later compares with and restores. The spec
 * methods read a filled record and report a bad choice by setting the thread error and returning
 * false.
 */
#include "workfile/pages/structure_dialog_data.h"
#include "runtime/error_codes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "workfile/active_page.h"
#include "objects/sample_range.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/pages/page_create.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

// The position in this list is the index kept in FrequencyChoice: codes 10 to 18 sit at code - 9,
// so Quarterly, code 12, is at 3. Reordering the names would mislabel the choices.
constexpr std::array<const char*, kFrequencyListCount> kFrequencyNames{
    "Multi-year", "Annual",         "Semi-annual",        "Quarterly",           "Monthly",
    "Bimonthly",  "Fortnight",      "Ten-day (Trimonthly)", "Weekly",            "Daily - 5 day week",
    "Daily - 7 day week", "Daily - custom week", "Intraday", "Integer date"};
// Runs opposite to the codes: choice 0, "2 Year", is code 9 and choice 9, "20 Year", is code 0.
constexpr std::array<const char*, kMultiYearListCount> kMultiYearNames{
    "2 Year", "3 Year", "4 Year", "5 Year", "6 Year", "7 Year", "8 Year", "9 Year", "10 Year", "20 Year"};
// Coarse to fine, in step with codes 20 to 38: "Hour" at position 6 is code 26.
constexpr std::array<const char*, kIntradayListCount> kIntradayNames{
    "12 Hour",   "8 Hour",    "6 Hour",    "4 Hour",    "3 Hour",    "2 Hour",   "Hour",
    "30 Minute", "20 Minute", "15 Minute", "10 Minute", "5 Minute",  "2 Minute", "Minute",
    "30 Second", "15 Second", "10 Second", "5 Second",  "Second"};
constexpr std::array<const char*, kDayListCount> kDayNames{"1-Mon", "2-Tue", "3-Wed", "4-Thu",
                                                           "5-Fri", "6-Sat", "7-Sun"};

constexpr int32_t kLastMs = 86399999;

// An index outside the list gives an empty text rather than null, so a caller can show the result
// unchecked.
template <size_t N>
const char* nameAt(const std::array<const char*, N>& names, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < N ? names[static_cast<size_t>(i)] : "";
}

// Drops the part below a second, so the last millisecond of a day, 86399999, becomes 23:59:59.
std::string timeText(int32_t ms) {
  char text[16];
  const int32_t seconds = ms / 1000;
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

// The 5-day, 7-day and custom week entries of the frequency list, which frequencyChanged treats as
// one kind.
bool isDailyIndex(int32_t index) { return index >= 9 && index <= 11; }

// "@FIRST" but not "@FIRSTALL", or "@LAST" but not "@LASTALL".
bool namesBalancedBound(const std::string& text) {
  // The words are searched for anywhere in the text, so "@first+2" counts as naming @FIRST too.
  const std::string upper = asciiUpperCopy(trimmedView(text, BlankSet::kCSpace));
  const auto names = [&upper](const char* word, const char* all) {
    return upper.find(word) != std::string::npos && upper.find(all) == std::string::npos;
  };
  return names("@FIRST", "@FIRSTALL") || names("@LAST", "@LASTALL");
}

}  // namespace

const char* frequencyListName(int32_t index) { return nameAt(kFrequencyNames, index); }
const char* multiYearListName(int32_t choice) { return nameAt(kMultiYearNames, choice); }
const char* intradayListName(int32_t choice) { return nameAt(kIntradayNames, choice); }
const char* dayListName(int32_t day) { return nameAt(kDayNames, day); }

// The window is reset before anything else, so frequencies that need none return a default one.
// Positions outside a list are clamped, not refused; only the intraday times can fail.
bool frequencyOfChoice(const FrequencyChoice& choice, int32_t& code, WeekdayTimeWindow& window) {
  window = WeekdayTimeWindow{};
  const int32_t first = std::clamp(choice.firstDay, 0, 6) + 1;
  const int32_t last = std::clamp(choice.lastDay, 0, 6) + 1;
  switch (choice.index) {
    case kMultiYearIndex:
      code = 9 - std::clamp(choice.multiYear, 0, kMultiYearListCount - 1);
      return true;
    case kCustomWeekIndex:
      // A custom week of Monday to Friday is the ordinary 5-day week, code 18, and comes back from
      // choiceOfFrequency as index 9 instead of 11.
      if (first == 1 && last == 5) {
        code = 18;
      } else {
        code = 19;
        (void)window.set(first, last, 0, kLastMs);
      }
      return true;
    case kIntradayIndex:
      code = 20 + std::clamp(choice.intraday, 0, kIntradayListCount - 1);
      if (!window.setFromTexts(first, last, choice.startTime.c_str(), choice.endTime.c_str())) {
        window = WeekdayTimeWindow{};
        threadErrorSet(errorcode::kInvalidIntradayRange);
        return false;
      }
      return true;
    case kIntegerDateIndex:
      code = kUndatedCode;
      return true;
    default:
      // Index 1 to 9 gives codes 10 to 18, and index 10, the 7-day week, gives 19 with the default
      // window.
      code = std::clamp(choice.index, 1, 10) + 9;
      return true;
  }
}

// Writes only the fields the code speaks for; the rest of the choice keeps its values, and a code
// outside the known ranges changes nothing.
void choiceOfFrequency(int32_t code, const WeekdayTimeWindow& window, FrequencyChoice& choice) {
  const auto takeDays = [&] {
    choice.firstDay = window.firstWeekday - 1;
    choice.lastDay = window.lastWeekday - 1;
  };
  if (code >= 0 && code <= 9) {
    choice.index = kMultiYearIndex;
    choice.multiYear = 9 - code;
  } else if (code >= 10 && code <= 18) {
    choice.index = code - 9;
  } else if (code == 19) {
    // Code 19 serves both the 7-day and the custom week, so the window decides which entry is
    // shown.
    choice.index = window.isNarrow() ? kCustomWeekIndex : 10;
    if (window.isNarrow()) takeDays();
  } else if (code >= 20 && code <= 38) {
    choice.index = kIntradayIndex;
    choice.intraday = code - 20;
    takeDays();
    choice.startTime = timeText(window.startMs);
    choice.endTime = timeText(window.endMs);
  } else if (code == kUndatedCode) {
    choice.index = kIntegerDateIndex;
  }
}

void StructDialogData::initFromPage(const workfile& page, bool keepStartText) {
  const WFStructure& st = page.structure();
  const int32_t n = st.obsCount();
  observations = std::to_string(n);
  WeekdayTimeWindow window;
  const int32_t code = st.calendar().frequencyCode(&window);
  // A page without identifiers gets the regular or undated form; its start and end texts are
  // filled only when there is an observation to label.
  if (!st.isIndexed() || st.irregular() == nullptr) {
    type = st.isNumberedUndated() ? structuretype::kUndated : structuretype::kRegular;
    choiceOfFrequency(code, window, frequency);
    if (type == structuretype::kRegular && n > 0) {
      regularStart = st.obsDateText(0).text();
      regularEnd = st.obsDateText(n - 1).text();
    }
  } else {
    const WFIrregular& ids = *st.irregular();
    vstring cross, date;
    ids.idListText(cross, date);
    // Both fields take the same names, so switching between the dated panel and the identifier
    // types keeps them.
    crossSectionIds = identifiers = cross.text();
    dateSeries = panelDateSeries = date.text();
    const bool dated = ids.dateIdSlot() >= 0 && st.dateIdSeries() != nullptr;
    const bool several = ids.idCount() > 1;
    type = dated ? (several ? structuretype::kDatedPanel : structuretype::kDateSeries)
                 : (several ? structuretype::kUndatedPanel : structuretype::kIdentifiers);
    FrequencyChoice dateFrequency;
    choiceOfFrequency(code, window, dateFrequency);
    // The regular frequency entry is set to the 7-day week; the page's own frequency goes to
    // dateSeriesFrequency, shifted by one since 0 means detect: a quarterly page, index 3, is
    // stored as 4.
    frequency.index = 10;
    dateSeriesFrequency = code == kUndatedCode ? 0 : dateFrequency.index + 1;
    regularStart = "1";
    regularEnd = std::to_string(n);
  }
  // Taken last, once type, frequency and texts are settled; frequencyChanged measures later
  // changes against these.
  openingType = type;
  openingFrequencyIndex = frequency.index;
  openingStart = regularStart;
  openingEnd = regularEnd;
  keepStart = keepStartText ? 1 : 0;
}

bool StructDialogData::regularSpec(int32_t& code, WeekdayTimeWindow& window, std::string& start,
                                   std::string& end) const {
  start = asciiUpperCopy(trimmedView(regularStart, BlankSet::kCSpace));
  end = asciiUpperCopy(trimmedView(regularEnd, BlankSet::kCSpace));
  // Missing texts are reported before the frequency is looked at, so that error wins when both are
  // wrong.
  if (start.empty() || end.empty()) {
    threadErrorSet(errorcode::kStartOrEndMissing);
    return false;
  }
  return frequencyOfChoice(frequency, code, window);
}

bool StructDialogData::idSpec(IdSpec& spec) const {
  spec = IdSpec{};
  if (type == structuretype::kDateSeries || type == structuretype::kDatedPanel) {
    spec.dates = asciiUpperCopy(
        trimmedView(type == structuretype::kDateSeries ? dateSeries : panelDateSeries, BlankSet::kCSpace));
    if (spec.dates.empty()) {
      threadErrorSet(kNoDateIndexSeriesError);
      return false;
    }
  }
  // Relies on the order of the type constants: the dated panel, the identifiers and the undated
  // panel are 3, 4 and 5.
  if (type >= structuretype::kDatedPanel) {
    spec.ids = asciiUpperCopy(
        trimmedView(type == structuretype::kDatedPanel ? crossSectionIds : identifiers, BlankSet::kCSpace));
    if (spec.ids.empty()) {
      threadErrorSet(kNoCrossSectionSeriesError);
      return false;
    }
  }
  if (type == structuretype::kDateSeries) {
    spec.between = insertEmptyToRemoveGaps != 0;
    spec.starts = spec.ends = true;
    spec.noRegular = false;
  } else if (type == structuretype::kDatedPanel) {
    spec.between = datedBetween != 0 || insertRegularDates != 0;
    spec.starts = datedStarts != 0;
    spec.ends = datedEnds != 0;
    spec.noRegular = insertRegularDates == 0;
  } else {
    spec.between = undatedBetween != 0;
    spec.starts = undatedStarts != 0;
    spec.ends = undatedEnds != 0;
    spec.noRegular = true;
  }
  if (type == structuretype::kDateSeries || type == structuretype::kDatedPanel) {
    spec.start = asciiUpperCopy(trimmedView(idStart, BlankSet::kCSpace));
    spec.end = asciiUpperCopy(trimmedView(idEnd, BlankSet::kCSpace));
  } else {
    spec.start = "@FIRST";
    spec.end = "@LAST";
  }
  if (spec.start.empty() || spec.end.empty()) {
    threadErrorSet(errorcode::kStartOrEndMissing);
    return false;
  }
  if (dateSeriesFrequency == 0) {
    spec.code = kNoFrequency;
    return true;
  }
  // Works on a copy so the record's regular frequency stays as it is; the stored value is an index
  // plus 1, so 4 means index 3, quarterly. Days and times still come from the record's own choice.
  FrequencyChoice choice = frequency;
  choice.index = dateSeriesFrequency - 1;
  return frequencyOfChoice(choice, spec.code, spec.window);
}

void StructDialogData::frequencyChanged(int32_t newIndex) {
  const int32_t opening = openingFrequencyIndex;
  frequency.index = newIndex;
  const bool sameKind = newIndex == opening || (isDailyIndex(newIndex) && isDailyIndex(opening));
  // Only a page opened as regular gets its opening texts back. From the 5-day to the 7-day week
  // they return; from monthly to quarterly the end becomes "@last" instead.
  if (sameKind && openingType == 1) {
    if (keepStart != 0) regularStart = openingStart;
    regularEnd = openingEnd;
    return;
  }
  if (keepStart != 0) regularStart.clear();
  regularEnd = "@last";
}

const char* balanceStartsLabel(const std::string& startText) {
  return namesBalancedBound(startText) ? "Balance starts" : "Pad obs to start date";
}

const char* balanceEndsLabel(const std::string& endText) {
  return namesBalancedBound(endText) ? "Balance ends" : "Pad obs to end date";
}

bool CreateDialogData::frequencySpec(int32_t& code, WeekdayTimeWindow& window) const {
  if (type == 0 || frequency.index == kIntegerDateIndex) {
    window = WeekdayTimeWindow{};
    code = kUndatedCode;
    return true;
  }
  return frequencyOfChoice(frequency, code, window);
}

void CreateDialogData::setFrequency(int32_t code, const WeekdayTimeWindow& window) {
  choiceOfFrequency(code, window, frequency);
}

void CreateDialogData::fromValues(const PageCreateDialogValues& values) {
  type = values.mode == PageMode::kUndated ? 0 : values.mode == PageMode::kPanel ? 2 : 1;
  if (type != 0) setFrequency(values.frequency, values.window);
  startDate = values.start;
  endDate = values.end;
  observations = values.observations > 0 ? std::to_string(values.observations) : "";
  crossSections = std::to_string(values.crossSections);
  workfileName = values.workfileName;
  workfileNameLocked = values.workfileNameLocked;
  pageName = values.pageName;
}

bool CreateDialogData::toValues(PageCreateDialogValues& values) const {
  int32_t code = 0;
  WeekdayTimeWindow window;
  if (!frequencySpec(code, window)) return false;
  // Accepts a positive whole number that fits 32 bits with nothing after it: "12" gives 12, while
  // "", "12x" and "-3" give 0.
  const auto count = [](const std::string& text) {
    const std::string trimmed = trimmedText(text, BlankSet::kCSpace);
    char* end = nullptr;
    const long value = std::strtol(trimmed.c_str(), &end, 10);
    return end != nullptr && *end == '\0' && value > 0 && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
  };
  values.mode = type == 0 ? PageMode::kUndated : type == 2 ? PageMode::kPanel : PageMode::kDated;
  values.frequency = code;
  values.window = window;
  values.start = trimmedText(startDate, BlankSet::kCSpace);
  values.end = trimmedText(endDate, BlankSet::kCSpace);
  values.observations = count(observations);
  values.crossSections = type == 2 ? count(crossSections) : 1;
  values.workfileName = trimmedText(workfileName, BlankSet::kCSpace);
  values.pageName = trimmedText(pageName, BlankSet::kCSpace);
  return true;
}

void RememberedDate::remember(const std::string& text, int32_t frequencyIndex, bool dayFirst) {
  // Cleared first, so a text that does not parse leaves only the typed words to show.
  set = false;
  typed = text;
  if (frequencyIndex < 2 || frequencyIndex > 12 || trimmedText(text, BlankSet::kCSpace).empty()) return;
  int32_t parsedDay = 0, ms = 0;
  if (!parseDateText(parsedDay, ms, text.c_str(), -1, nullptr, false, false, nullptr,
                     dayFirst ? datehint::kDayFirst : 0))
    return;
  day = parsedDay;
  set = true;
}

std::string RememberedDate::shownFor(int32_t newIndex, int32_t openingIndex) const {
  // Only a move to the same or a coarser frequency rewrites the date, and only for index 0 to 4;
  // otherwise the typed text is shown again.
  if (!set || newIndex > openingIndex || newIndex > 4 || newIndex < 0) return typed;
  int32_t year = 0, month = 0, dayOfMonth = 0;
  yearMonthDayOfDay(day, year, month, dayOfMonth);
  char text[24];
  switch (newIndex) {
    // For a day in August 2004, (8 - 1) / 6 + 1 gives 2004S2, (8 - 1) / 3 + 1 gives 2004Q3, and
    // index 4 gives 2004M08.
    case 2: std::snprintf(text, sizeof text, "%dS%d", year, (month - 1) / 6 + 1); break;
    case 3: std::snprintf(text, sizeof text, "%dQ%d", year, (month - 1) / 3 + 1); break;
    case 4: std::snprintf(text, sizeof text, "%dM%02d", year, month); break;
    default: std::snprintf(text, sizeof text, "%d", year); break;
  }
  return text;
}

}  // namespace tamrix
