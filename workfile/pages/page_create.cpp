// Creating regular, undated and dated panel pages, as new workfiles or as
// new pages of open ones, from a specification text or the dialog.

#include "workfile/pages/page_create.h"
#include "objects/keywords/option_words.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "objects/date_base.h"
#include "objects/sample_range.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "tabulation/obs_index_map.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create_by_id.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

// Names of the identifier series of a dated panel.
constexpr const char* kCrossIdName = "CROSSID";
// structureAsPanel uses these names both for the series it creates and for the identifier slots
// bound to them, so the two uses must stay the same.
constexpr const char* kDateIdName = "DATEID";

// Holds the one installed dialog, empty until a front end installs it. Being a local static, it
// exists as soon as it is first asked for.
PageCreateDialog& installedCreateDialog() {
  static PageCreateDialog dialog;
  return dialog;
}

std::string unquotedText(std::string_view text) {
  std::string s(text);
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // One enclosing pair of quotes is removed, after the outer blanks. Blanks inside the quotes
  // survive, and a lone quote character is left as it is because the length must be at least 2.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

bool isAllDigits(std::string_view text) {
  // Empty text is refused and so is a sign. Callers that accept negative numbers take the sign off
  // first.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The workbook a current page stands for.
workbook* workbookOfPage(workfile* page) {
  // A null result makes the creation routines open a new workfile, so PAGECREATE also works with
  // nothing open.
  if (page == nullptr) return nullptr;
  if (auto* book = dynamic_cast<workbook*>(page)) return book;
  return page->workbookOf();
}

bool inBatchMode() { return commandProcessorState().programRunning; }

// The numbered observation of an undated text; error 39 with the text when
// it is no whole number.
bool readObservationNumber(const std::string& text, int64_t& out) {
  std::string body = text;
  const bool negative = !body.empty() && body.front() == '-';
  if (negative) body.erase(body.begin());
  // The limit of 12 digits keeps std::stoll from throwing for an out-of-range number. A lone "-"
  // leaves an empty body and is refused, and the error shows the text as it was given, sign
  // included.
  if (!isAllDigits(body) || body.size() > 12) {
    threadErrorSetWithTexts(errorcode::kIllegalDate, vstring(), vstring(text.c_str()));
    return false;
  }
  out = std::stoll(body) * (negative ? -1 : 1);
  return true;
}

// A dated panel's identifiers: the page's series CROSSID (1 .. sections) and
// DATEID (the date of each period), cross-section outermost.
bool structureAsPanel(workfile& page, int32_t periods, int32_t sections) {
  // The caller has already checked periods times sections against the observation limits and sized
  // the page to the product, so n matches the page's observation count.
  const int32_t n = periods * sections;
  const FrequencyCalendar calendar = page.range().calendar();
  // The two series are constructed without naming a page, so the page being structured has to be
  // the active one.
  ActivePageScope scope(&page);
  series* crossId = series::constructNamed(vstring(kCrossIdName), true, true, serieskind::kNumeric);
  series* dateId = series::constructNamed(vstring(kDateIdName), true, true, serieskind::kNumeric);
  if (crossId == nullptr || dateId == nullptr) return false;
  std::vector<int32_t> periodCodes(static_cast<size_t>(n));
  std::vector<int32_t> sectionCodes(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // With 3 periods and 2 sections, observation 4 has period 4 % 3 = 1 and section 4 / 3 = 1. It
    // gets CROSSID 2 and the date of the second period. The codes count from 0 while CROSSID
    // counts from 1.
    const int32_t period = i % periods;
    const int32_t section = i / periods;
    periodCodes[static_cast<size_t>(i)] = period;
    sectionCodes[static_cast<size_t>(i)] = section;
    (void)crossId->setValueAt(i, section + 1);
    // The page's range was rebased at the start date, so index 0 is the first period. Milliseconds
    // become a fraction of a day: 43200000 gives 0.5.
    const DatePair date = calendar.indexToDate(period, false);
    (void)dateId->setValueAt(i, date.day + date.ms / 86400000.0);
  }
  auto index = std::make_unique<ObsIndexMap>(n);
  // The period dimension goes in first and the section dimension second, the same order as the
  // slots below, where slot 0 is the date and slot 1 the cross-section. Swapping one without the
  // other would pair names with the wrong codes.
  if (!index->addDimensionFromCodes(periodCodes, periods) ||
      !index->addDimensionFromCodes(sectionCodes, sections)) {
    return false;
  }
  WFStructure& structure = page.structure();
  WFIrregular& ids = structure.ensureIrregular();
  if (!ids.setStoredIdentifiers(2, 0)) return false;
  // The slots are named before bindNames, which is given just the page and so depends on the names
  // stored here. The index follows, and the structure is marked as indexed once its identifiers
  // are complete.
  ids.setStoredSlot(0, vstring(kDateIdName), idflag::kDateIdentifier);
  ids.setStoredSlot(1, vstring(kCrossIdName), 0);
  ids.bindNames(page);
  ids.setPanelIndex(std::move(index));
  // The rows were generated section after section, so they already have this order and no sort is
  // needed.
  ids.setSortedByOuterId(true);
  structure.setIndexed(true);
  structure.refreshFromPage();
  (void)ids.checkRegularSections();
  // Some calls above have their results dropped, so the pending error decides whether the
  // structuring succeeded.
  return !threadErrorPending();
}

}  // namespace

PageCreateDialog installPageCreateDialog(PageCreateDialog dialog) {
  // The former dialog is handed back so that a temporary replacement can be undone.
  return std::exchange(installedCreateDialog(), std::move(dialog));
}

// Returns 1 on success and 0 with an error pending. The page is untouched until its range is set,
// so bad dates and excessive sizes leave it as it was. A panel that fails after that point leaves
// it partly built, and createPageOrWorkfile then discards it.
int32_t initRegularPage(workfile& page, int32_t frequency, const vstring& startText, const vstring& endText,
                        const WeekdayTimeWindow* window, int32_t crossSections, bool undated) {
  if (threadErrorPending()) return 0;
  const std::string start = unquotedText(startText.view());
  const std::string end = unquotedText(endText.view());
  // Zero or negative counts mean one section, which gives a plain page without panel identifiers.
  crossSections = std::max(crossSections, 1);

  vsample range;
  int64_t periods = 0;
  if (frequency == kUndatedCode) {
    int64_t first = 0, last = 0;
    if (!readObservationNumber(start, first) || !readObservationNumber(end, last)) return 0;
    // Both ends count, so 5 to 14 makes 10 observations. An end equal to the start makes one.
    periods = last - first + 1;
    if (periods < 1) {
      threadErrorSetWithTexts(
          errorcode::kRange, vstring(),
          vstring((": End date '" + end + "' is before start date '" + start + "'").c_str()));
      return 0;
    }
    // The size is tested in 64 bits before it is narrowed to 32. A count that is too large leaves
    // the range unset here and is reported by the common check further down.
    if (periods * crossSections <= kHardObservationLimit) {
      range = vsample(static_cast<int32_t>(periods));
      // Numbering normally starts at 1. For a first number of 5 the base moves by 4, so that
      // observation index 0 is labelled 5.
      if (first != 1) range.copyDateBase(range.rebasedAt(static_cast<int32_t>(first - 1)));
    }
  } else {
    basedate base;
    (void)base.setFrequency(frequency, start.c_str(), window);
    // The result of setFrequency is dropped. An error it leaves pending is caught by the check
    // after the start date has been read.
    const FrequencyCalendar& calendar = base.calendar();
    const DatePair startDate = readDateWithCalendar(vstring(start.c_str()), calendar, false);
    if (threadErrorPending()) return 0;
    const DatePair endDate = readDateWithCalendar(vstring(end.c_str()), calendar, true);
    if (threadErrorPending()) return 0;
    const int32_t o = calendar.dateToIndex(startDate, false);
    bool skipped = false;
    const int32_t t = calendar.dateToIndex(endDate, false, &skipped);
    // When skipped is set, the end date falls outside the calendar and t is already the period
    // after it, so the last usable period is t - 1. That one must not lie before the start.
    if (skipped ? t - 1 < o : t < o) {
      threadErrorSetWithTexts(
          errorcode::kRange, vstring(),
          vstring((": End date '" + end + "' is before start date '" + start + "'").c_str()));
      return 0;
    }
    // With o = 10 and t = 15 there are 6 periods when the end date is itself in the calendar, and
    // 5 when it was skipped and index 15 lies beyond it.
    periods = static_cast<int64_t>(t) - o + (skipped ? 0 : 1);
    if (periods * crossSections <= kHardObservationLimit) {
      // Rebasing at o makes the start date index 0. The count covers all sections, although the
      // calendar dates run through a single section.
      range.copyDateBase(base.rebasedAt(o));
      (void)range.setCount(static_cast<int32_t>(periods * crossSections));
    }
  }
  const int64_t count = periods * crossSections;
  if (count > kHardObservationLimit) {
    threadErrorSet(errorcode::kWorkfileTooLarge);
    return 0;
  }
  // The hard limit above is fixed, while this one comes from the settings. They set different
  // errors, so the user can tell which of them was hit.
  if (count > globalSettings().maxObservations) {
    threadErrorSet(errorcode::kTooManyObservations);
    return 0;
  }
  // The undated range was sized for one section above and is stretched here to hold them all.
  // Dated ranges already have their full count.
  if (frequency == kUndatedCode && crossSections > 1) (void)range.setCount(static_cast<int32_t>(count));

  // The range has to be in place first: the built-in objects are created for a page of known size,
  // and structureAsPanel reads its calendar from this range.
  page.setRange(range);
  page.createBuiltInObjects();
  if (crossSections > 1 && !structureAsPanel(page, static_cast<int32_t>(periods), crossSections)) {
    // Callers look for a pending error and do not rely on the 0 alone, so a panel failure that set
    // none is given one here.
    if (!threadErrorPending()) threadErrorSet(errorcode::kRange);
    return 0;
  }
  page.structure().setUndated(undated);
  page.ensurePageSample();
  page.objectFilter() = ObjectFilter();
  page.setModified(true);
  return 1;
}

// If the page cannot be set up, the workbook that was active before is returned, which need not be
// null. Callers must therefore check for a pending error as well as for a null result.
workbook* createPageOrWorkfile(const PageCreation& request) {
  const std::string pageName = unquotedText(request.pageName);
  if (!pageName.empty() && isIllegalPageName(vstring(pageName.c_str()), true)) return nullptr;

  // The new page is active while it is being built. On failure the earlier page is made active
  // again before the new one is destroyed, so the active page does not point at a deleted object.
  workfile* const previous = activePage();
  auto page = std::make_unique<workfile>();
  (void)setActivePage(page.get());
  const vstring start(request.start.c_str());
  const vstring end(request.end.c_str());
  const int32_t ok = initRegularPage(*page, request.frequency, start, end, &request.window,
                                     request.crossSections, request.frequency == kUndatedCode);
  if (ok == 0) {
    (void)setActivePage(previous);
    page.reset();
    return workbookOfPage(previous);
  }
  if (!pageName.empty()) {
    vstring name(pageName.c_str());
    (void)page->setName(name, false);
  }

  // Adding to an open workbook hands over ownership of the page and makes the workbook, not the
  // bare page, the active one. The workfile name and the hidden flag play no part on this path.
  if (request.target != nullptr) {
    request.target->addPage(page.release());
    (void)setActivePage(request.target);
    return request.target;
  }
  // The page's own name goes with it into the new workbook, which names
  // it uniquely. Workfile names keep their case.
  workfile* raw = page.release();
  auto book = std::make_unique<workbook>(raw);
  const std::string bookName = unquotedText(request.workfileName);
  if (!bookName.empty()) {
    book->setBookName(vstring(bookName.c_str()));
    // A dot anywhere in the name counts as an extension. "SALES" gets the path "SALES.wf1", while
    // "SALES.OLD" is used unchanged.
    const bool hasExtension = bookName.find('.') != std::string::npos;
    book->setPath(vstring((hasExtension ? bookName : bookName + ".wf1").c_str()));
  } else {
    // An untitled workbook is given no path here.
    book->setBookName(vstring("Untitled"));
  }
  workbook* opened = openWorkbook(std::move(book));
  // A hidden workbook is opened like any other but gets no window from this call.
  if (!request.hidden) (void)opened->createWindow();
  return opened;
}

workbook* createUndatedPage(workbook* target, int32_t observations, int32_t frameMode,
                            const vstring& pageName, const vstring& workfileName, bool hidden) {
  PageCreation request;
  request.hidden = hidden;
  request.target = target;
  request.frequency = kUndatedCode;
  request.start = "1";
  // The size travels as the text range "1" to n. A count of 0 or less puts the end before the
  // start and fails with the range error in initRegularPage.
  request.end = std::to_string(observations);
  request.pageName = std::string(pageName.view());
  request.workfileName = std::string(workfileName.view());
  request.frameMode = frameMode;
  workbook* book = createPageOrWorkfile(request);
  // Turns the earlier workbook that createPageOrWorkfile can return on failure into a plain null.
  if (book == nullptr || threadErrorPending()) return nullptr;
  return book;
}

workbook* createPageFromSpec(workbook* target, const vstring& specText, const vstring& pageName,
                             const vstring& workfileName, bool prompt, int32_t frameMode,
                             const vstring* options) {
  // Reads the text as an optional name, a frequency, a start, an end and a count of sections, and
  // then creates the page directly or through the dialog. Null is returned with an error pending.
  if (threadErrorPending()) return nullptr;
  // The limit on open workfiles matters for a new workfile alone. Adding a page to an open one
  // does not raise their number.
  if (target == nullptr && static_cast<int32_t>(openWorkbooks().size()) >= kMaxOpenWorkfiles) {
    threadErrorSet(kTooManyOpenWorkfilesError);
    return nullptr;
  }
  const std::string page = unquotedText(pageName.view());
  if (!page.empty() && isIllegalPageName(vstring(page.c_str()), true)) return nullptr;

  PageCreateDialogValues values;
  values.pageName = page;
  values.workfileName =
      target != nullptr ? std::string(target->bookName().view()) : unquotedText(workfileName.view());
  // A page added to an open workbook cannot rename it, so the dialog receives that workbook's name
  // as locked.
  values.workfileNameLocked = target != nullptr;
  if (static_cast<int32_t>(values.workfileName.size()) >= kWorkfileNameLimit) {
    threadErrorSet(kWorkfileNameTooLongError);
    return nullptr;
  }

  // The first two tokens, each tried as a frequency; their errors wait.
  command spec(specText);
  spec.rewind();
  std::vector<std::string> tokens;
  for (int32_t i = 0; i < 2 && !spec.atEnd(); ++i) {
    const int32_t before = spec.readPosition();
    std::string token(spec.nextToken().view());
    if (token.empty() && spec.readPosition() == before) break;
    if (!token.empty()) tokens.push_back(token);
  }
  int32_t codes[2] = {kNoFrequency, kNoFrequency};
  WeekdayTimeWindow windows[2];
  int32_t heldErrors[2] = {0, 0};
  for (size_t i = 0; i < tokens.size(); ++i) {
    codes[i] = frequencyCodeOfText(tokens[i].c_str(), &windows[i]);
    // A leading workfile name is not a frequency, so a failed reading is no error yet. It is kept
    // aside and cleared, or it would block the reading of the next token.
    heldErrors[i] = currentThreadErrorCode();
    threadErrorClear();
  }
  const bool firstIsFrequency = codes[0] != kNoFrequency;
  const bool secondIsFrequency = codes[1] != kNoFrequency;
  bool haveSpecification = true;
  size_t used = 0;
  // If both tokens read as frequencies, the first is normally taken as a workfile name. The
  // exception is undated followed by code 18 or 19: the first token is then the frequency, and the
  // second is left to be read as the start.
  if (firstIsFrequency &&
      (!secondIsFrequency || (codes[0] == kUndatedCode && (codes[1] == 18 || codes[1] == 19)))) {
    values.frequency = codes[0];
    values.window = windows[0];
    used = 1;
  } else if (!firstIsFrequency && !secondIsFrequency) {
    // Neither token is a frequency. An error held from the reading is reported, the first token's
    // before the second's. Without one there is no specification, and the start and end are not
    // read from the text.
    if (heldErrors[0] != 0 || heldErrors[1] != 0) {
      threadErrorSet(heldErrors[0] != 0 ? heldErrors[0] : heldErrors[1]);
      return nullptr;
    }
    haveSpecification = false;
  } else {
    // The leading token names the workfile when no name was given and no workbook is the target.
    // Otherwise it is skipped without a message, since two tokens count as used in either case.
    if (values.workfileName.empty() && target == nullptr) {
      values.workfileName = unquotedText(tokens[0]);
      if (static_cast<int32_t>(values.workfileName.size()) >= kWorkfileNameLimit) {
        threadErrorSet(kWorkfileNameTooLongError);
        return nullptr;
      }
    }
    values.frequency = codes[1];
    values.window = windows[1];
    used = 2;
  }
  values.mode = values.frequency == kUndatedCode ? PageMode::kUndated : PageMode::kDated;

  // Start and end (a date token may take a following time of day), then a
  // count of cross-sections.
  spec.rewind();
  for (size_t i = 0; i < used; ++i) (void)spec.nextToken();
  if (haveSpecification) {
    values.start = std::string(spec.nextTokenWithTime().view());
    values.end = std::string(spec.nextTokenWithTime().view());
    if (threadErrorPending()) return nullptr;
    // A single number after an undated frequency is a size, not a start: "U 100" becomes
    // observations 1 to 100.
    if (values.mode == PageMode::kUndated && values.end.empty() && !values.start.empty()) {
      if (!isAllDigits(values.start)) {
        threadErrorSetWithTexts(errorcode::kIllegalDate, vstring(), vstring(values.start.c_str()));
        return nullptr;
      }
      // Cutting to 9 digits keeps the value within a 32-bit int, so std::stoi cannot throw. The
      // uncut text remains as the end.
      values.observations = std::stoi(values.start.substr(0, 9));
      values.end = values.start;
      values.start = "1";
    }
  }
  const bool startGiven = !values.start.empty();
  const bool dialogNeeded = !startGiven || prompt;
  // A running program cannot normally answer a dialog, so a missing start is an error there unless
  // PROMPT is among the options.
  if (dialogNeeded && inBatchMode() &&
      !hasOptionWord(options, options != nullptr ? kCommandOptionSlots : 0, "PROMPT"_option)) {
    vstring word(currentCommandWord().isEmpty() ? "PAGECREATE" : currentCommandWord().text());
    threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), word);
    return nullptr;
  }
  // Without a start the dialog opens with the frequency, window and first and last labels of the
  // target's current page, so the new page can be modelled on it.
  if (target != nullptr && !startGiven && target->currentRange() != nullptr) {
    const vsample& range = target->range();
    if (range.frequency() != kNoFrequency && range.obsCount() > 0) {
      values.frequency = range.frequency();
      (void)range.calendar().windowOf(values.window.firstWeekday, values.window.lastWeekday,
                                      values.window.startMs, values.window.endMs, false);
      values.start = std::string(range.obsLabel(0).view());
      values.end = std::string(range.obsLabel(range.obsCount() - 1).view());
      values.mode = values.frequency == kUndatedCode ? PageMode::kUndated : PageMode::kDated;
      if (values.mode == PageMode::kUndated) values.observations = range.obsCount();
    }
  }
  if (haveSpecification && startGiven) {
    const std::string sections(spec.nextToken().view());
    // A third value that is a whole number turns a dated page into a panel, so a monthly range
    // followed by 10 gives 10 sections. For an undated page the mode stays undated and the number
    // is not passed on.
    if (isAllDigits(sections)) {
      values.crossSections = std::stoi(sections.substr(0, 9));
      if (values.mode == PageMode::kDated) values.mode = PageMode::kPanel;
    }
  }

  bool showDialog = dialogNeeded;
  for (;;) {
    // The first pass skips the dialog when a start was given and no prompt was asked for. In that
    // case a failure ends the routine below instead of opening a dialog.
    if (showDialog) {
      PageCreateDialog& dialog = installedCreateDialog();
      if (!dialog) {
        vstring word(currentCommandWord().isEmpty() ? "PAGECREATE" : currentCommandWord().text());
        threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), word);
        return nullptr;
      }
      if (!dialog(values)) {
        // Cancelling still leaves an error pending, so callers can tell it from success.
        threadErrorSet(errorcode::kSilentStop);
        return nullptr;
      }
      if (!values.window.isValid()) {
        threadErrorSet(errorcode::kInvalidIntradayRange);
        return nullptr;
      }
    }
    PageCreation request;
    request.target = target;
    request.frequency = values.frequency;
    request.window = values.window;
    request.pageName = values.pageName;
    request.workfileName = values.workfileName;
    request.frameMode = frameMode;
    switch (values.mode) {
      case PageMode::kDated:
        request.start = values.start;
        request.end = values.end;
        break;
      case PageMode::kPanel:
        request.start = values.start;
        request.end = values.end;
        // Fewer than two sections make an ordinary dated page, because initRegularPage builds
        // panel identifiers from two sections upwards.
        request.crossSections = values.crossSections >= 2 ? values.crossSections : 1;
        break;
      case PageMode::kUndated:
        request.frequency = kUndatedCode;
        // A positive observation count takes precedence over the start and end texts. A missing or
        // negative count becomes "0" when there is no end, and is then refused because the end
        // lies before the start.
        if (values.observations > 0 || values.end.empty()) {
          request.start = "1";
          request.end = std::to_string(std::max(values.observations, 0));
        } else {
          request.start = values.start;
          request.end = values.end;
        }
        break;
    }
    workbook* book = createPageOrWorkfile(request);
    // The pointer alone does not prove success, since a failed creation can return the workbook
    // that was active before.
    if (book != nullptr && !threadErrorPending()) return book;
    const int32_t code = currentThreadErrorCode();
    // Outside programs the user sees the error and gets the dialog back with
    // the values entered, unless the run was broken off.
    if (!showDialog || inBatchMode() || !installedCreateDialog() || code == errorcode::kUserBreak ||
        code == errorcode::kSilentStop || code == 0) {
      return nullptr;
    }
    showThreadError();
    // The error must be cleared before the next attempt: initRegularPage returns 0 at once while
    // one is pending.
    threadErrorClear();
    showDialog = true;
  }
}

namespace {

// "WF=" and "PAGE=" of the line: the workfile name whole (1748 at 256
// characters or more), the page name upper-cased and cut to 31 characters.
bool readNameOptions(const vstring* options, const vstring* rawOptions, vstring& workfileName,
                     vstring& pageName) {
  // The workfile name is taken from the options as typed, so it keeps its case. The page name
  // comes from the prepared options and is upper-cased in any event.
  workfileName = vstring(optionValue("WF"_option, rawOptions, kCommandOptionSlots));
  if (workfileName.length() >= kWorkfileNameLimit) {
    threadErrorSet(kWorkfileNameTooLongError);
    return false;
  }
  pageName = vstring(optionValue("PAGE"_option, options, kCommandOptionSlots));
  pageName.upperCaseAll();
  if (pageName.length() > 31) pageName = vstring(std::string(pageName.view().substr(0, 31)).c_str());
  return true;
}

}  // namespace

void pageCreateCommand(const vstring* options, const vstring* rawOptions, const vstring& rawArguments) {
  vstring workfileName, pageName;
  // Both option arrays must hold kCommandOptionSlots entries, since the readers and the copy below
  // go through that many.
  if (!readNameOptions(options, rawOptions, workfileName, pageName)) return;
  const bool prompt = hasOptionWord(options, kCommandOptionSlots, "?"_option);
  // The creation works on its own copies of the options and arguments, so a change to the caller's
  // slots while a dialog is open does not reach it.
  std::array<vstring, kCommandOptionSlots> kept;
  std::copy(options, options + kCommandOptionSlots, kept.begin());
  const vstring arguments(rawArguments);
  (void)createPageFromSpec(workbookOfPage(activePage()), arguments, pageName, workfileName, prompt, 0,
                           kept.data());
}

// Differs from PAGECREATE in passing no target, so the page goes into a new workfile even when
// another is active, and the limit on open workfiles applies.
void workfileCreateCommand(const vstring* options, const vstring* rawOptions, const vstring& rawArguments) {
  vstring workfileName, pageName;
  if (!readNameOptions(options, rawOptions, workfileName, pageName)) return;
  const bool prompt = hasOptionWord(options, kCommandOptionSlots, "?"_option);
  std::array<vstring, kCommandOptionSlots> kept;
  std::copy(options, options + kCommandOptionSlots, kept.begin());
  const vstring arguments(rawArguments);
  (void)createPageFromSpec(nullptr, arguments, pageName, workfileName, prompt, 0, kept.data());
}

}  // namespace tamrix
