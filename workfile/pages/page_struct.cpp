/*
 * Gives a workfile page its structure: undated, regular at a frequency, or identified by series.
 * pageStructCommand reads a PAGESTRUCT line and hands the result to setPageUndated,
 * setPageRegularFrequency or applyIdStructure, or just moves the range bounds;
 * applyStructDialogData makes a similar choice from a filled-in dialog record. Errors travel as
 * the thread's pending error, and the functions that restructure a page from these two paths give
 * up at once if one is pending on entry. One installed dialog is shared by all callers and is
 * asked only when the line leaves nothing to apply.
 */
#include "workfile/pages/page_struct.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/object_list.h"
#include "objects/sample_range.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/dates/weekday_time_window.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/structure_dialog_data.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"
#include "workfile/structure/structure_by_ids.h"

namespace tamrix {
namespace {

// Switching a page between these two codes keeps its observation dates, so setPageRegularFrequency
// treats the pair like an unchanged frequency.
constexpr int32_t kFiveDayDaily = 18;
constexpr int32_t kSevenDayDaily = 19;
constexpr size_t kMaxStructDateArguments = 10;

// Joins words with single blanks. An empty word adds nothing, so "A", "" and "B" give "A B".
void append(std::string& list, const std::string& word) {
  if (word.empty()) return;
  if (!list.empty()) list += ' ';
  list += word;
}

// The comma-separated members of "@DATE(a, b, ...)"; more than ten is 1088.
bool splitDateArgument(const std::string& argument, std::string& dates) {
  // Skips the five characters of "@DATE", then cuts at the first '(' and the last ')', so brackets
  // nested inside a member survive.
  std::string inside = argument.substr(5);
  const size_t open = inside.find('(');
  if (open != std::string::npos) inside = inside.substr(open + 1);
  const size_t close = inside.rfind(')');
  if (close != std::string::npos) inside = inside.substr(0, close);
  std::vector<std::string> parts;
  size_t from = 0;
  int32_t depth = 0;
  // The loop runs one step past the end so that the last member is closed without a comma. Commas
  // inside brackets do not split: "@DATE(A, F(B,C))" gives the two members "A" and "F(B,C)", as
  // depth is 1 at the inner comma.
  for (size_t i = 0; i <= inside.size(); ++i) {
    if (i < inside.size() && inside[i] == '(') ++depth;
    if (i < inside.size() && inside[i] == ')' && depth > 0) --depth;
    if (i == inside.size() || (inside[i] == ',' && depth == 0)) {
      parts.push_back(trimmedText(inside.substr(from, i - from), BlankSet::kCSpace));
      from = i + 1;
    }
  }
  if (parts.size() > kMaxStructDateArguments) {
    threadErrorSetWithTexts(kDateSpecificationError, vstring(), vstring(argument.c_str()));
    return false;
  }
  // The members are appended to what dates already holds, so several @DATE arguments on one line
  // add up, while the limit of ten applies to each argument separately.
  for (const std::string& p : parts) append(dates, p);
  return true;
}

// The long name wins; the short one is looked up only when the long one gives no text. The value
// comes back trimmed and in upper case, so callers compare it with upper-case words.
std::string option(const vstring* options, const char* longName, const char* shortName) {
  std::string value = optionValue(longName, options, kCommandOptionSlots).text();
  if (value.empty() && shortName != nullptr)
    value = optionValue(shortName, options, kCommandOptionSlots).text();
  return asciiUpperCopy(trimmedText(value, BlankSet::kCSpace));
}

bool present(const vstring* options, const char* word) {
  return hasOptionWord(options, kCommandOptionSlots, word);
}

// A calendar of the code and window with observation 0 at the start date.
bool calendarAt(FrequencyCalendar& calendar, int32_t code, const WeekdayTimeWindow& window,
                const std::string& start) {
  int32_t units = 1;
  const int32_t unit = splitFrequencyCode(code, units);
  (void)calendar.configure(unit, units, &window, start.c_str(), 2, true);
  // Success is judged by the configured base unit rather than by the result of configure; the
  // undated code is accepted even with a base unit of zero.
  return calendar.baseUnit() != 0 || code == kUndatedCode;
}

// A range bound as a date text: "@FIRST" and "@LAST" are the page's first
// and last observations.
vstring boundText(const workfile& page, const std::string& text) {
  // The word is compared trimmed and in upper case, but other text is passed on exactly as given.
  // The labels come from the page's current range, so the result depends on whether a new range
  // has already been set.
  const std::string word = asciiUpperCopy(trimmedText(text, BlankSet::kCSpace));
  if (word == "@FIRST") return vstring(page.range().obsLabel(0));
  if (word == "@LAST") return vstring(page.range().obsLabel(page.obsCount() - 1));
  return vstring(text.c_str());
}

}  // namespace

bool setPageUndated(workfile& page) {
  if (threadErrorPending()) return false;
  WFStructure& st = page.structure();
  // Identifiers go before the range is replaced. The new range has the same number of
  // observations, so no data is added or dropped.
  if (st.isIndexed()) st.removeIdentifiers(false, false);
  page.setRange(vsample(page.obsCount()));
  st.setUndated(true);
  st.computeBounds();
  (void)page.updateSamples();
  // Errors raised while the samples were updated are discarded: once past the entry check, the
  // change counts as done and the result is true.
  threadErrorClear();
  page.touch();
  return true;
}

series* findDateSeries(workfile& page) {
  const WFStructure& st = page.structure();
  const objectList& list = page.objects();
  const int32_t n = page.obsCount();
  for (int32_t k = 0; k < list.count(); ++k) {
    auto* s = dynamic_cast<series*>(list.at(k));
    // Text series, constants and series whose length differs from the page's are passed over
    // before values are compared.
    if (s == nullptr || dynamic_cast<seriesAlpha*>(s) != nullptr || s->kind() != serieskind::kNumeric ||
        s->valueKind() != typecode::kSeries || page.isConstantSeries(s) || s->obsCount() != n) {
      continue;
    }
    // On a page without observations nothing can match, so the result is null. Otherwise one NA or
    // one value that is not exactly equal to the observation's start date rules the series out.
    bool all = n > 0;
    for (int32_t i = 0; i < n && all; ++i) {
      const double v = s->valueAt(i);
      all = !isNA(v) && v == datePairToNumber(st.obsStartDate(i));
    }
    if (all) return s;
  }
  return nullptr;
}

namespace {

PageStructDialog& structDialog() {
  // Constructed on first use and empty until installPageStructDialog fills it, which is what
  // hasPageStructDialog tests.
  static PageStructDialog dialog;
  return dialog;
}

}  // namespace

bool setPageRegularFrequency(workfile& page, int32_t code, const WeekdayTimeWindow& window,
                             const std::string& start, const std::string& end, bool force) {
  if (threadErrorPending()) return false;
  if (code == kNoFrequency) {
    threadErrorSet(kRestructureFrequencyError);
    return false;
  }
  WFStructure& st = page.structure();
  const int32_t pageCode = page.range().frequency();
  const bool sameWindow = page.range().calendar().matchesWindow(window.firstWeekday, window.lastWeekday,
                                                                window.startMs, window.endMs);
  const bool dailyChange = (code == kFiveDayDaily && pageCode == kSevenDayDaily) ||
                           (code == kSevenDayDaily && pageCode == kFiveDayDaily);
  // Takes the route through the existing dates when nothing but the five- or seven-day choice
  // differs, or nothing at all. With code 19 on a page of code 18, for example, dailyChange is
  // true and the windows are not compared.
  if ((code == pageCode && sameWindow) || dailyChange) {
    // Restructure by the page's own observation dates.
    series* own = findDateSeries(page);
    series* made = nullptr;
    if (own == nullptr) {
      const vstring name(page.uniqueNameFor(vstring("DATEID"), true));
      // constructNamed is given no page, so this page is made the active one while the date series
      // is built and filled.
      const ActivePageScope scope(&page);
      made = series::constructNamed(name, true, true, serieskind::kNumeric);
      if (made == nullptr) return false;
      for (int32_t i = 0; i < page.obsCount(); ++i)
        (void)made->setValueAt(i, datePairToNumber(st.obsStartDate(i)));
      own = made;
    }
    IdStructureRequest request;
    request.dates = own->name();
    // The date text is the plain name of the series just found or made, not a date specification.
    request.allowSpecification = false;
    request.start = start;
    request.end = end;
    // Turns on all three balancing flags, the ones pageStructCommand sets from the letters M, S
    // and E.
    request.between = request.starts = request.ends = true;
    request.noRegular = false;
    const bool done = applyIdStructure(page, request, code, &window);
    // A date series made here is kept only if the restructuring worked and left the page indexed.
    // One that was found on the page belongs to the user and is not touched.
    if (made != nullptr && (!done || !page.structure().isIndexed())) {
      const ThreadErrorScope keep;
      (void)page.changeObjectName(*made, nullptr, true, nullptr);
    }
    return done;
  }
  // Past this point the code or the window differs, so the calendar is
  // replaced whether or not it is forced.
  (void)force;
  // The new calendar puts observation 0 at the start date, so a word such as "@FIRST", which
  // refers to the page's present range, cannot serve as its origin.
  if (start.empty() || start[0] == '@') {
    threadErrorSet(kAbsoluteStartNeededError);
    return false;
  }
  FrequencyCalendar calendar;
  if (!calendarAt(calendar, code, window, start)) {
    threadErrorSetWithTexts(kBadBoundError, vstring(), vstring(start.c_str()));
    return false;
  }
  const int32_t n = page.obsCount();
  // The range covers as many periods as the page has observations: eight quarters from the first
  // quarter of 2000 end in the last quarter of 2001. The max keeps the index at 0 for an empty
  // page, and setCount then sets the true count.
  vsample range(calendar, calendar.indexToDate(0, false), calendar.indexToDate(std::max(n - 1, 0), false));
  (void)range.setCount(n);
  int32_t count = n;
  if (!end.empty() && asciiUpperCopy(end) != "@LAST") {
    // The end is looked up in the new range, not the page's old one. It gives a zero-based
    // observation, so an end at index 11 makes a count of 12.
    const int32_t last = range.obsOfDateText(vstring(end.c_str()), true);
    if (threadErrorPending()) return false;
    count = last + 1;
  }
  // The page is changed from here on. The start and end have been read by now, so an unreadable
  // date returns earlier with the page untouched.
  if (st.isIndexed()) st.removeIdentifiers(false, false);
  const vsample previous = page.range();
  page.setRange(range);
  st.setUndated(false);
  if (count == n) {
    (void)page.updateSamples();
    threadErrorClear();
    page.touch();
    return true;
  }
  // The page gets the new calendar at its old length first, and this call then moves the bounds,
  // which may change the length. If it fails, the earlier range is put back.
  if (page.setRange(boundText(page, start), boundText(page, end), false) != 1) {
    const ThreadErrorScope keep;
    page.setRange(previous);
    return false;
  }
  return true;
}

bool structurePageByIds(workfile& page, const std::string& ids, const std::string& date, bool interactive) {
  // The question setting holds for as long as this scope lives, so it must be created before the
  // structuring call.
  const StructureQuestionScope questions(interactive);
  IdStructureRequest request;
  request.ids = ids;
  request.dates = date;
  return structurePageByIdentifiers(page, request);
}

void pageStructCommand(const vstring* options, const vstring& rawArguments) {
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  WFStructure& st = page->structure();
  // R acts alone: on an indexed page the identifiers are removed and the other options and
  // arguments are not read.
  if (present(options, "R") && st.isIndexed()) {
    st.removeIdentifiers(false, true);
    return;
  }
  std::string ids, dates;
  const std::vector<std::string> args =
      structureWords(asciiUpperCopy(std::string(vstring(rawArguments).text())));
  // A leading "*" stands for the identifiers the page already has, so they can be applied again
  // with other options; further arguments are then ignored.
  if (!args.empty() && args[0] == "*" && st.isIndexed() && st.irregular() != nullptr) {
    vstring cross, date;
    st.irregular()->idListText(cross, date);
    ids = asciiUpperCopy(cross.text());
    dates = asciiUpperCopy(date.text());
  } else {
    for (const std::string& a : args) {
      if (a.rfind("@DATE", 0) == 0) {
        if (!splitDateArgument(a, dates)) return;
      } else {
        append(ids, a);
      }
    }
  }
  if (present(options, "NONE")) {
    (void)setPageUndated(*page);
    return;
  }
  std::string start = option(options, "START", "S");
  std::string end = option(options, "END", "E");
  // Both flags record what the user typed and must be set before the defaults are filled in below,
  // or the later tests could not tell a typed value from a default.
  const bool boundGiven = !start.empty() || !end.empty();
  std::string frequency = option(options, "FREQ", "F");
  bool frequencyGiven = !frequency.empty();
  const FrequencyCalendar& pageCalendar = page->range().calendar();
  // With no identifiers and no FREQ, the page's own frequency is written out and parsed back,
  // which fills the window as well as the code.
  if (ids.empty() && dates.empty() && !frequencyGiven) {
    std::array<char, 64> text{};
    int32_t written = 0;
    if (pageCalendar.frequencyText(text.data(), static_cast<int32_t>(text.size()), &written, false, false))
      frequency.assign(text.data(), static_cast<size_t>(written));
  }
  WeekdayTimeWindow window;
  int32_t code = page->range().frequency();
  if (!frequency.empty()) {
    FrequencyCalendar parsed;
    int32_t consumed = 0;
    if (!parsed.parseFrequencyText(frequency.c_str(), static_cast<int32_t>(frequency.size()), &consumed,
                                   nullptr, 2, true)) {
      if (!threadErrorPending())
        threadErrorSetWithTexts(kRestructureFrequencyError, vstring(), vstring(frequency.c_str()));
      return;
    }
    code = parsed.frequencyCode(&window);
  }
  if (threadErrorPending()) return;
  const std::string balance = option(options, "BALANCE", "BAL");
  if (end.empty()) end = "@LAST";
  const bool indexed = st.isIndexed();
  const int32_t pageCode = page->range().frequency();
  // A frequency counts as a change if the code differs or if the page is indexed, since an indexed
  // page must lose its identifiers even at the same code. START is required because it becomes the
  // origin of the new calendar.
  if (ids.empty() && dates.empty() && frequencyGiven && code != kNoFrequency && !start.empty() &&
      (code != pageCode || indexed)) {
    (void)setPageRegularFrequency(*page, code, window, start, end, true);
    return;
  }
  if (start.empty()) start = "@FIRST";
  // Bounds alone on a regular page of unchanged frequency only move the range; no restructuring
  // takes place.
  if (ids.empty() && dates.empty() && boundGiven && code == pageCode && !indexed) {
    (void)page->setRange(boundText(*page, start), boundText(*page, end),
                         !commandProcessorState().programRunning);
    return;
  }
  if (!ids.empty() || !dates.empty()) {
    IdStructureRequest request;
    request.ids = ids;
    request.dates = dates;
    request.start = start;
    request.end = end;
    // BAL is a set of letters in any order: "SE" balances starts and ends but leaves between
    // false.
    request.starts = balance.find('S') != std::string::npos;
    request.between = balance.find('M') != std::string::npos;
    request.ends = balance.find('E') != std::string::npos;
    // A regular result needs both a date identifier and REG, which also turns on between. Without
    // dates REG has no effect here.
    if (dates.empty()) {
      request.noRegular = true;
    } else if (present(options, "REG") || present(options, "REGULAR")) {
      request.between = true;
      request.noRegular = false;
    } else {
      request.noRegular = true;
    }
    std::vector<std::string> words;
    for (int32_t i = 0; i < kCommandOptionSlots; ++i) words.emplace_back(options[i].text());
    request.options = IdStructureOptions::fromWords(words);
    (void)applyIdStructure(*page, request, frequencyGiven ? code : 0, &window);
    return;
  }
  // Nothing to apply: the user says what the structure is, where there is
  // one to ask; a program never waits for a dialog.
  if (commandProcessorState().programRunning || !hasPageStructDialog()) {
    threadErrorSet(kIncompleteStructureError);
    return;
  }
  StructDialogData data;
  data.initFromPage(*page, false);
  // A dialog answered with anything but OK leaves the page as it is, with no error set.
  if (!structDialog()(data)) return;
  (void)applyStructDialogData(*page, data);
}

PageStructDialog installPageStructDialog(PageStructDialog dialog) {
  // The earlier dialog is handed back so that the caller can install it again later.
  PageStructDialog previous = std::move(structDialog());
  structDialog() = std::move(dialog);
  return previous;
}

bool hasPageStructDialog() { return static_cast<bool>(structDialog()); }

bool applyStructDialogData(workfile& page, const StructDialogData& data) {
  if (threadErrorPending()) return false;
  if (data.type == structuretype::kUndated) return setPageUndated(page);
  if (data.type == structuretype::kRegular) {
    int32_t code = 0;
    WeekdayTimeWindow window;
    std::string start, end;
    if (!data.regularSpec(code, window, start, end)) return false;
    return setPageRegularFrequency(page, code, window, start, end, true);
  }
  // The remaining structure types are identified by series. The record's "no frequency" code is
  // turned into 0, the same value pageStructCommand passes when no FREQ was typed.
  StructDialogData::IdSpec spec;
  if (!data.idSpec(spec)) return false;
  IdStructureRequest request;
  request.ids = spec.ids;
  request.dates = spec.dates;
  request.start = spec.start;
  request.end = spec.end;
  request.between = spec.between;
  request.starts = spec.starts;
  request.ends = spec.ends;
  request.noRegular = spec.noRegular;
  return applyIdStructure(page, request, spec.code == kNoFrequency ? 0 : spec.code, &spec.window);
}

}  // namespace tamrix
