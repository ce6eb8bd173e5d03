// Page-create requests by identifiers: command parsing, the dialog's data,
// the frequency of the date-range method and validation.

#include "workfile/pages/page_create_by_id.h"
#include "objects/keywords/option_words.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_build_by_id.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

// Widths of the request's text fields (characters kept).
constexpr size_t kDateIdWidth = 127;
constexpr size_t kIdListWidth = 255;
constexpr size_t kSecondListWidth = 127;
constexpr size_t kPageWidth = 31;
constexpr size_t kSampleWidth = 2047;
constexpr size_t kRangeWidth = 31;
constexpr size_t kMaxIdDateArguments = 10;

constexpr const char* kMethodNames[] = {"Unique values of ID series from one page",
                                        "Union of common ID series from multiple pages",
                                        "Intersection of common ID series from multiple pages",
                                        "Cross of two non-date ID series",
                                        "Cross of one date and one non-date ID series",
                                        "Cross of ID series with a date range"};
constexpr const char* kFrequencyNames[] = {"Multi-year",
                                           "Annual",
                                           "Semi-annual",
                                           "Quarterly",
                                           "Monthly",
                                           "Bimonthly",
                                           "Fortnight",
                                           "Ten-day (Trimonthly)",
                                           "Weekly",
                                           "Daily - 5 day week",
                                           "Daily - 7 day week",
                                           "Daily - custom week",
                                           "Intraday",
                                           "Integer date"};
constexpr const char* kMultiYearNames[] = {"2 Year", "3 Year", "4 Year", "5 Year",  "6 Year",
                                           "7 Year", "8 Year", "9 Year", "10 Year", "20 Year"};
constexpr const char* kIntradayNames[] = {"12 Hour",   "8 Hour",    "6 Hour",    "4 Hour",    "3 Hour",
                                          "2 Hour",    "Hour",      "30 Minute", "20 Minute", "15 Minute",
                                          "10 Minute", "5 Minute",  "2 Minute",  "Minute",    "30 Second",
                                          "15 Second", "10 Second", "5 Second",  "Second"};
constexpr const char* kWeekdayNames[] = {"1-Mon", "2-Tue", "3-Wed", "4-Thu", "5-Fri", "6-Sat", "7-Sun"};

constexpr int32_t kMultiYearSelection = 0;
constexpr int32_t kCustomWeekSelection = 11;
constexpr int32_t kIntradaySelection = 12;
constexpr int32_t kIntegerSelection = 13;

PageCreateByIdDialog& installedCreateByIdDialog() {
  static PageCreateByIdDialog dialog;
  return dialog;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && asciiUpperCopy(std::string(text.substr(0, prefix.size()))) == prefix;
}

// Appends a word to a blank-separated list kept within a width.
void appendWord(std::string& list, const std::string& word, size_t width) {
  std::string grown = list.empty() ? word : list + " " + word;
  list = grown.substr(0, width);
}

// The comma-separated arguments inside the parentheses of a token.
std::vector<std::string> parenthesisedArguments(const std::string& token) {
  std::vector<std::string> args;
  const size_t open = token.find('(');
  const size_t close = token.rfind(')');
  if (open == std::string::npos) return args;
  const std::string inside = token.substr(
      open + 1, close == std::string::npos || close < open ? std::string::npos : close - open - 1);
  std::string current;
  for (const char c : inside) {
    if (c == ',') {
      args.push_back(trimmedText(current, BlankSet::kCSpace));
      current.clear();
    } else {
      current += c;
    }
  }
  args.push_back(trimmedText(current, BlankSet::kCSpace));
  return args;
}

workbook* currentWorkbook() {
  workfile* page = activePage();
  if (page == nullptr) return nullptr;
  if (auto* book = dynamic_cast<workbook*>(page)) return book;
  return page->workbookOf();
}

int32_t wordCount(const std::string& text) { return static_cast<int32_t>(whitespaceWords(text).size()); }

}  // namespace

PageCreateRequest::PageCreateRequest() : sample(), previousPage_(activePage()) {
  holder = currentWorkbook();
  if (holder != nullptr) workfileName = std::string(holder->bookName().view()).substr(0, kIdListWidth);
}

PageCreateRequest::~PageCreateRequest() { (void)setActivePage(previousPage_); }

void PageCreateRequest::readCommand(const vstring* options, int32_t n, const vstring& arguments) {
  // The method options, later ones winning.
  method = idmethod::kUnique;
  for (int32_t i = 0; options != nullptr && i < n; ++i) {
    const std::string option = asciiUpperCopy(std::string(options[i].view()));
    if (option == "IDCROSS") method = idmethod::kCross;
    if (option == "IDUNION") method = idmethod::kUnion;
    if (option == "IDINTERSECT") method = idmethod::kIntersection;
  }
  const std::string wf(optionValue("WF"_option, options, n).view());
  if (!wf.empty()) workfileName = wf.substr(0, kIdListWidth);
  pageName = asciiUpperCopy(std::string(optionValue("PAGE"_option, options, n).view())).substr(0, kPageWidth);
  sample = std::string(optionValue("SMPL"_option, options, n).view()).substr(0, kSampleWidth);

  command line(arguments);
  line.rewind();
  bool readingPages = false;
  while (!line.atEnd()) {
    const int32_t before = line.readPosition();
    const std::string token(line.nextToken().view());
    if (token.empty()) {
      if (line.readPosition() == before) break;
      continue;
    }
    const bool crossMethod = method == idmethod::kCross || method == idmethod::kDateCross;
    if (asciiUpperCopy(token) == "@SRCPAGE") {
      readingPages = true;
      continue;
    }
    if (startsWithNoCase(token, "@RANGE")) {
      const std::vector<std::string> args = parenthesisedArguments(token);
      if (args.size() > 1) rangeStart = args[1].substr(0, kRangeWidth);
      if (args.size() > 2) rangeEnd = args[2].substr(0, kRangeWidth);
      if (method == idmethod::kCross) method = idmethod::kRangeCross;
      break;
    }
    if (asciiUpperCopy(token) == "@DATE") {
      readingPages = false;
      dateId = "@DATE";
      if (method == idmethod::kCross) method = idmethod::kDateCross;
      continue;
    }
    if (startsWithNoCase(token, "@DATE")) {
      readingPages = false;
      std::vector<std::string> args = parenthesisedArguments(token);
      if (args.size() > kMaxIdDateArguments) args.resize(kMaxIdDateArguments);
      std::string joined;
      for (const std::string& a : args) appendWord(joined, a, kDateIdWidth);
      dateId = joined;
      if (method == idmethod::kCross) method = idmethod::kDateCross;
      continue;
    }
    if (readingPages && token.front() != '@') {
      if (crossMethod && !pages.empty()) {
        appendWord(page2, token, kPageWidth);
      } else {
        appendWord(pages, token, kIdListWidth);
      }
      continue;
    }
    readingPages = false;
    if (crossMethod && (!idSeries.empty() || !dateId.empty())) {
      appendWord(idSeries2, token, kSecondListWidth);
    } else {
      appendWord(idSeries, token, kIdListWidth);
    }
  }
  if (pages.empty()) {
    workfile* current = activePage();
    workfile* page = current != nullptr ? current->pageOf() : nullptr;
    if (page != nullptr && page->name() != nullptr) pages = std::string(page->name()).substr(0, kIdListWidth);
  }
  if (page2.empty()) page2 = pages.substr(0, kPageWidth);
  if (sample.empty()) sample = "@ALL";
  // The date cross keeps the plain identifiers first and the date last.
  if (method == idmethod::kDateCross && !idSeries2.empty()) {
    idSeries = idSeries2;
    std::swap(pages, page2);
    idSeries2 = dateId;
  }
}

void PageCreateRequest::moveSecondListToDate() {
  // An empty second list leaves the date identifier as it was.
  if (method != idmethod::kDateCross || idSeries2.empty()) return;
  dateId = idSeries2;
  idSeries2.clear();
}

bool PageCreateRequest::frequencyFromSelection(int32_t& code, WeekdayTimeWindow& window) const {
  window = WeekdayTimeWindow();
  bool valid = true;
  if (freqIndex == kMultiYearSelection) {
    code = 9 - multiYearIndex;
  } else if (freqIndex >= 1 && freqIndex <= 10) {
    code = freqIndex + 9;
  } else if (freqIndex == kCustomWeekSelection) {
    if (dayFrom == 0 && dayTo == 4) {
      code = 18;
    } else {
      code = 19;
      if (!(dayFrom == 0 && dayTo == 6)) valid = window.set(dayFrom + 1, dayTo + 1, 0, 86399999);
    }
  } else if (freqIndex == kIntradaySelection) {
    code = 20 + intradayIndex;
    valid = window.setFromTexts(dayFrom + 1, dayTo + 1, timeFrom.c_str(), timeTo.c_str());
  } else if (freqIndex == kIntegerSelection) {
    code = kUndatedCode;
  } else {
    valid = false;
  }
  if (!valid) {
    threadErrorSet(errorcode::kInvalidIntradayRange);
    return false;
  }
  return true;
}

int32_t PageCreateRequest::validate() {
  holder = currentWorkbook();
  dateId = asciiUpperCopy(trimmedText(dateId, BlankSet::kCSpace));
  idSeries = asciiUpperCopy(trimmedText(idSeries, BlankSet::kCSpace));
  idSeries2 = asciiUpperCopy(trimmedText(idSeries2, BlankSet::kCSpace));
  if (trimmedText(sample, BlankSet::kCSpace).empty()) sample = "@ALL";
  // Workfile names keep their case.
  workfileName = trimmedText(workfileName, BlankSet::kCSpace);
  if (workfileName.size() >= 2 && workfileName.front() == '"' && workfileName.back() == '"') {
    workfileName = workfileName.substr(1, workfileName.size() - 2);
  }

  const int32_t k = wordCount(pages);
  if (k == 0) {
    threadErrorSet(kInvalidSourcePageError);
    return 0;
  }
  if (k == 1 && (method == idmethod::kUnion || method == idmethod::kIntersection)) method = idmethod::kUnique;
  if (k > 1) {
    if (method == idmethod::kUnique) method = idmethod::kUnion;
    if (method >= idmethod::kCross) {
      threadErrorSet(kInvalidSourcePageError);
      return 0;
    }
  }
  pageCount = k;
  if (method == idmethod::kCross || method == idmethod::kDateCross) {
    if (wordCount(page2) != 1) {
      threadErrorSet(kInvalidSourcePageError);
      return 0;
    }
    pageCount = 2;
  }
  int32_t ids = wordCount(idSeries);
  if (!dateId.empty() && method <= idmethod::kIntersection) ++ids;
  const bool tooMany = (method == idmethod::kCross || method == idmethod::kRangeCross) && ids > 1;
  const bool badSecond = method == idmethod::kCross && wordCount(idSeries2) != 1;
  if (ids == 0 || tooMany || badSecond) {
    threadErrorSet(errorcode::kInvalidIdSeries);
    return 0;
  }
  if (method == idmethod::kRangeCross && (trimmedText(rangeStart, BlankSet::kCSpace).empty() ||
                                          trimmedText(rangeEnd, BlankSet::kCSpace).empty())) {
    threadErrorSet(kInvalidDateRangeError);
    return 0;
  }
  return 1;
}

int32_t PageCreateRequest::execute() {
  if (threadErrorPending() || validate() == 0) return 0;
  if (method > idmethod::kRangeCross) return 0;
  if (holder == nullptr) {
    threadErrorSet(errorcode::kPageNotFound);
    return 0;
  }
  std::vector<std::string> sources = whitespaceWords(pages);
  if (method == idmethod::kCross || method == idmethod::kDateCross)
    sources.push_back(trimmedText(page2, BlankSet::kCSpace));
  for (const std::string& name : sources) {
    if (holder->findPageByName(vstring(name.c_str())) == nullptr) {
      threadErrorSetWithTexts(errorcode::kPageNotFound, vstring(name.c_str()), vstring());
      return 0;
    }
  }
  if (method == idmethod::kRangeCross) {
    int32_t code = 0;
    WeekdayTimeWindow window;
    if (!frequencyFromSelection(code, window)) return 0;
  }
  return buildPageFromIdentifiers(*this);
}

PageCreateByIdDialog installPageCreateByIdDialog(PageCreateByIdDialog dialog) {
  return std::exchange(installedCreateByIdDialog(), std::move(dialog));
}

void pageCreateById(const vstring* options, const vstring* rawOptions, const vstring& arguments) {
  if (activePage() == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  const vstring wf(optionValue("WF"_option, rawOptions, kCommandOptionSlots));
  if (wf.length() >= kWorkfileNameLimit) {
    threadErrorSet(kWorkfileNameTooLongError);
    return;
  }
  PageCreateRequest request;
  request.readCommand(options, kCommandOptionSlots, arguments);
  if (!wf.isEmpty()) request.workfileName = std::string(wf.view());
  const bool batch = commandProcessorState().programRunning;
  if (batch) {
    if (request.dateId.empty() && request.idSeries.empty()) {
      threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), vstring("PAGECREATE"));
      return;
    }
    request.moveSecondListToDate();
    (void)request.execute();
    return;
  }
  if (request.dateId.empty() && request.idSeries.empty()) {
    workfile* page = activePage()->pageOf();
    if (page != nullptr && page->structure().isIndexed()) {
      vstring cross, date;
      page->structure().idSeriesNames(cross, date);
      request.idSeries = std::string(cross.view());
      request.dateId = std::string(date.view());
    }
  }
  PageCreateByIdDialog& dialog = installedCreateByIdDialog();
  if (!dialog) {
    // Nobody can complete the request: it must be complete already.
    if (request.dateId.empty() && request.idSeries.empty()) {
      threadErrorSetWithTexts(errorcode::kIncompleteInBatch, vstring(), vstring("PAGECREATE"));
      return;
    }
  } else if (!dialog(request)) {
    threadErrorSet(errorcode::kSilentStop);
    return;
  }
  request.moveSecondListToDate();
  (void)request.execute();
}

std::span<const char* const> pageCreateMethodNames() { return kMethodNames; }
std::span<const char* const> pageCreateFrequencyNames() { return kFrequencyNames; }
std::span<const char* const> pageCreateMultiYearNames() { return kMultiYearNames; }
std::span<const char* const> pageCreateIntradayNames() { return kIntradayNames; }
std::span<const char* const> pageCreateWeekdayNames() { return kWeekdayNames; }

PageCreateLayout pageCreateLayout(int32_t method, int32_t freqIndex) {
  PageCreateLayout layout;
  switch (method) {
    case idmethod::kCross:
      layout.secondListShown = true;
      layout.dateIdLabel = "ID1 series:";
      layout.secondListLabel = "ID2 series:";
      layout.pageLabel = "ID1 page:";
      layout.secondPageLabel = "ID2 page:";
      break;
    case idmethod::kDateCross:
      layout.secondListShown = true;
      layout.secondListLabel = "Date ID series:";
      layout.dateIdLabel = "Cross ID series:";
      layout.pageLabel = "Cross page:";
      layout.secondPageLabel = "Date page:";
      break;
    case idmethod::kRangeCross:
      layout.frequencyShown = true;
      layout.rangeShown = true;
      layout.dateIdLabel = "ID series:";
      layout.pageLabel = "ID page:";
      layout.multiYearShown = freqIndex == kMultiYearSelection;
      layout.daysShown = freqIndex == kCustomWeekSelection || freqIndex == kIntradaySelection;
      layout.timesShown = freqIndex == kIntradaySelection;
      break;
    default: layout.pageLabel = method == idmethod::kUnique ? "ID page:" : "Multiple pages:"; break;
  }
  return layout;
}

}  // namespace tamrix
