/*
 * Presents a range of a workbook as a table with typed columns. The constructor picks a wrapper
 * for the workbook, and openTable turns the option text into a range, header rows and a
 * missing-value text before other table calls are allowed. For reading, it also analyses the
 * columns, and readRow then passes each cell to convertCell, which fills the column elements. For
 * writing, the order is openTable, setVarCount, setVar for the columns, then writeRow, whose first
 * call writes the header through commitHeader. closeTable flushes or reports, then clears the
 * state.
 */
#include "dataset/sheet/xl_set.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/format_table.h"
#include "dataset/raw/file_options.h"
#include "dataset/sheet/spreadsheet_file.h"
#include "dataset/sheet/spreadsheet_file_wrapper.h"
#include "dataset/sheet/spreadsheet_wrapper.h"
#include "platform/text/code_page.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kSharingViolation = 102;
constexpr int32_t kNotAvailableCell = 2042;
constexpr const char* kAutomation = "Microsoft Excel automation";

// The order has to match kPositions in parseTableOptions, which stores the index of the word it
// finds.
enum NamePos : int32_t { kNamesAll = 0, kNamesFirst, kNamesLast, kNamesNone, kNamesDiscard, kNamesRaw };

// Empty text gives no items, so an empty list from the wrapper does not turn into one nameless
// table. Empty items between or after tabs are kept: "a\t" gives "a" and "".
std::vector<std::string> splitTabs(std::string_view text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t at = 0;
  while (true) {
    const size_t tab = text.find('\t', at);
    out.emplace_back(text.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }
  return out;
}

std::string rangeText(const CellRange& range) {
  char buffer[kQualifiedRangeCapacity] = {};
  const int32_t n = range.toText(buffer, sizeof buffer);
  // A negative length from toText counts as no text.
  return std::string(buffer, static_cast<size_t>(std::max(n, 0)));
}

// The day number of a date (day 0 is 1 January of year 1).
int32_t dayNumberOfDate(int32_t year, int32_t month, int32_t day) {
  // January and February count to the year before, so a leap day falls at the end of the shifted
  // year and needs no case of its own. 1 January 1900 becomes year 1899 and ends as day 693595.
  const int32_t y = year - (month <= 2 ? 1 : 0);
  // Taking off 399 makes the division round down for negative years, where plain integer division
  // would round towards zero.
  const int32_t era = (y >= 0 ? y : y - 399) / 400;
  const int32_t yoe = y - era * 400;
  // With March as month 0, the fraction gives the days before a month: April is month 1, and (153
  // + 2) / 5 is 31.
  const int32_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Days from 1 March of year 0, moved to 1 January of year 1.
  return era * 146097 + doe - 306;
}

// UTF-16 text in the code page: characters it lacks become "?".
std::string narrowText(const char16_t* text, int32_t length) {
  return platform::programTextOfUtf16(std::u16string_view(text, static_cast<size_t>(std::max(length, 0))));
}

// The value and its state are set together, so the state never describes an older value. Callers
// pass NA along with the empty state.
void storeDouble(DsColumnElement& element, double value, int32_t state) {
  std::memcpy(element.value(), &value, sizeof value);
  element.state = state;
}

}  // namespace

// Reads letters separated by commas, each with an optional count and "*", with or without
// parentheses around the list. "(2F,A)" gives 6, 6, 2 and "3*D" gives 7, 7, 7. Letters are
// accepted in upper case.
void parseColumnFormats(std::vector<int32_t>& list, std::string_view text) {
  list.clear();
  // Always throws, and the branches that call it rely on that. The list is emptied first, so a
  // caller who catches the error does not find half a list.
  const auto refuse = [&list] {
    list.clear();
    throw db_exception::with_whole_text(kErrorSyntaxDetail, "invalid format string");
  };
  size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skipBlanks();
  const bool parenthesised = i < text.size() && text[i] == '(';
  if (parenthesised) ++i;
  while (true) {
    skipBlanks();
    // Without parentheses the text may end here, which accepts an empty text and a comma at the
    // end. With an open parenthesis the end is an error.
    if (i >= text.size()) {
      if (parenthesised) refuse();
      return;
    }
    // Accepts "()" as an empty list. Once an item has been read, a ")" straight after a comma
    // falls through to the letter test and is refused.
    if (parenthesised && text[i] == ')' && list.empty()) {
      ++i;
      break;
    }
    int64_t count = 1;
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      count = 0;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        count = count * 10 + (text[i] - '0');
        // Tested after each digit, so a long run of digits can neither overflow the count nor ask
        // for a huge list. A count of 0 is accepted and adds nothing.
        if (count > 16384) refuse();
        ++i;
      }
      if (i < text.size() && text[i] == '*') ++i;
    }
    if (i >= text.size()) refuse();
    int32_t kind = 0;
    switch (text[i]) {
      case 'A': kind = 2; break;
      case 'D': kind = 7; break;
      case 'F': kind = 6; break;
      case 'I': kind = 5; break;
      case 'W':
      case 'X': kind = 1; break;
      default: refuse();
    }
    ++i;
    list.insert(list.end(), static_cast<size_t>(count), kind);
    skipBlanks();
    if (i >= text.size()) {
      if (parenthesised) refuse();
      return;
    }
    if (text[i] == ',') {
      ++i;
      continue;
    }
    if (parenthesised && text[i] == ')') {
      ++i;
      break;
    }
    refuse();
  }
  skipBlanks();
  if (i < text.size()) refuse();
}

std::unique_ptr<SpreadsheetWrapper> createSpreadsheetWrapper(int32_t kind, const counted_string& fileName,
                                                             int32_t openMode, bool create, int32_t /*updateLinks*/) {
  if (kind == 0) return std::make_unique<SpreadsheetFileWrapper>(fileName, openMode, create);
  // No spreadsheet program can be driven by automation here.
  if (kind == 1) throw db_exception::with_whole_text(DS_ERROR_NO_LIBRARY, kAutomation);
  // Other kinds give a null pointer; the constructor of XLSet passes 0 or 1.
  return nullptr;
}

XLSet::XLSet(const std::string& fileName, int32_t openMode, bool create, std::string_view server) {
  if (trimmedText(fileName, BlankSet::kCSpace).empty()) throw db_exception(kErrorNoTableName);
  const counted_string name{std::string_view(fileName)};
  fileName_ = fileName;
  const bool refresh = asciiEqualsNoCase(trimmedText(server, BlankSet::kCSpace), "refresh");
  // The file wrapper is used for reading and for creating a workbook from nothing. Refreshing, or
  // writing in another disposition, needs automation, so those requests end in the error
  // createSpreadsheetWrapper raises for kind 1.
  if (refresh || (create && openMode != DS_DISPOSITION_CREATE_NEW && openMode != DS_DISPOSITION_CREATE_OR_EMPTY)) {
    wrapper_ = createSpreadsheetWrapper(1, name, openMode, create, refresh ? 3 : 0);
  } else {
    try {
      wrapper_ = createSpreadsheetWrapper(0, name, openMode, create, 0);
    } catch (const db_exception& e) {
      // A workbook open elsewhere is served by automation, which would
      // fail here; file locks are advisory, so no open reports it anyway.
      if (e.code != kSharingViolation) throw;
      wrapper_ = createSpreadsheetWrapper(1, name, openMode == DS_DISPOSITION_CREATE_OR_EMPTY ? 0 : openMode,
                                          create, 0);
    }
  }
  range_.reset();
}

// A failed flush is swallowed here, so a caller that has to know about it calls closeTable or
// closeDataset first.
XLSet::~XLSet() {
  try {
    closeTable();
  } catch (const db_exception&) {
  }
}

void XLSet::closeDataset() {
  // The table goes first, since its last rows are still to be flushed into the file that is closed
  // next.
  closeTable();
  if (auto* file = dynamic_cast<SpreadsheetFileWrapper*>(wrapper_.get())) file->close();
}

int32_t XLSet::getFormatId() const { return wrapper_->getFormatId(); }

// Each entry is a name, a tab, "Name" or "Sheet", and mostly another tab with the range. The part
// before the first tab is the key that lookups compare. Names come before sheets, and the work is
// done once.
void XLSet::buildTableList() {
  if (tableListBuilt_) return;
  tableListBuilt_ = true;
  counted_string text;
  int32_t count = 0;
  const auto names = splitTabs(wrapper_->listNames(text, &count, true, "\t").view());
  for (const auto& n : names) {
    CellRange r;
    // A name for which the wrapper finds no range is left out.
    if (wrapper_->getNameRange(r, counted_string(std::string_view(n)))) tableList_.push_back(n + "\tName\t" + rangeText(r));
  }
  counted_string sheetText;
  const auto sheets = splitTabs(wrapper_->listSheets(sheetText, &count, true, "\t").view());
  counted_string activeText;
  const std::string active(wrapper_->getActiveSheet(activeText).view());
  int32_t firstSheet = -1;
  defaultTable_ = -1;
  for (const auto& s : sheets) {
    int32_t matched = -1;
    // A sheet that shares its text with a listed name gets no entry of its own; if it is the
    // active sheet, the default table is then that name's entry.
    for (size_t i = 0; i < tableList_.size(); ++i)
      if (asciiEqualsNoCase(tableList_[i].substr(0, tableList_[i].find('\t')), s)) matched = static_cast<int32_t>(i);
    if (matched < 0) {
      CellRange r;
      // A sheet without data is still listed, with its first cell as the range.
      std::string area = "$A$1";
      if (wrapper_->findDataRange(r, counted_string(std::string_view(s))) && r.isValid()) area = r.text;
      // A sheet name with a blank is quoted in the range unless it starts with a quote already: My
      // Data gives 'My Data'!$A$1.
      const bool quote = s.find(' ') != std::string::npos && !s.starts_with('\'');
      tableList_.push_back(s + "\tSheet\t" + (quote ? "'" + s + "'" : s) + "!" + area);
      matched = static_cast<int32_t>(tableList_.size()) - 1;
      if (firstSheet < 0) firstSheet = matched;
    }
    if (defaultTable_ < 0 && asciiEqualsNoCase(s, active)) defaultTable_ = matched;
  }
  if (tableList_.empty() && !active.empty()) {
    tableList_.push_back(active + "\tSheet\t");
    defaultTable_ = 0;
  }
  // Without a match for the active sheet, the first sheet that got its own entry is the default,
  // otherwise index 0. That index exists only when the list has entries, so openTable tests for an
  // empty list before using it.
  if (defaultTable_ < 0) defaultTable_ = firstSheet >= 0 ? firstSheet : 0;
}

int32_t XLSet::getTableCount() {
  buildTableList();
  return static_cast<int32_t>(tableList_.size());
}

int32_t XLSet::getDefaultTable() { return defaultTable_; }

bool XLSet::getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) {
  buildTableList();
  if (index < 0 || index >= static_cast<int32_t>(tableList_.size())) return false;
  const std::string& entry = tableList_[static_cast<size_t>(index)];
  const size_t tab = entry.find('\t');
  name = counted_string(std::string_view(entry).substr(0, tab));
  // The description is everything behind the first tab. "Data\tSheet\tData!$A$1" gives the name
  // "Data" and a description that still holds the kind and the range with a tab between them.
  description = counted_string(tab == std::string::npos ? std::string_view() : std::string_view(entry).substr(tab + 1));
  kind = 0;
  return true;
}

void XLSet::requireTable() const {
  if (!tableOpen_) throw db_exception(DS_ERROR_NO_TABLE_OPEN);
}

void XLSet::parseTableOptions(std::string_view text, bool writing) {
  // Everything an earlier table set is put back first, so its options cannot carry over to this
  // one.
  rangeText_.clear();
  userNames_.clear();
  userLabels_.clear();
  columnFormats_.clear();
  namePos_ = kNamesAll;
  naText_ = "#N/A";
  naIsDefault_ = true;
  rawFields_ = false;
  static constexpr const char* kWords[] = {"range", "names",   "descriptions", "format", "colhead", "label",
                                           "nonames", "namepos", "na",          "badfield", "rawfields"};
  // One bare word without a value is the range itself (a sheet, a name, or
  // a reference, whose "!", "$" and ":" the option syntax would refuse).
  const bool bare = text.find('=') == std::string_view::npos && text.find(',') == std::string_view::npos;
  // A single word that is also an option, such as "nonames", is taken as the option; a word such
  // as "Sheet1" is the range.
  bool isWord = false;
  for (const char* w : kWords) isWord = isWord || asciiEqualsNoCase(text, w);
  option_map map;
  if (bare && !isWord) {
    rangeText_ = std::string(text);
  } else if (!text.empty()) {
    parse_option_settings(map, text);
    for (const auto* e = map.first(); e != nullptr; e = map.next(e)) {
      bool known = false;
      for (const char* w : kWords) known = known || e->key.view() == w;
      if (known) continue;
      std::string item(e->key.view());
      if (e->value.length() > 0) item += "=" + std::string(e->value.view());
      throw db_exception::with_whole_text(kErrorUnknownOption, item);
    }
  }
  const auto value = [&map](const char* word) { return option_value(map, word); };
  const counted_string* colhead = value("colhead");
  counted_string synonym;
  // The header setting is looked for in order: colhead, label, then names or nonames without a
  // value, which stand for 1 and 0. With a value, names is a list of column names and says nothing
  // about header rows.
  if (colhead == nullptr) {
    if (const counted_string* label = value("label")) colhead = label;
    else if (const counted_string* names = value("names"); names != nullptr && !names->is_set()) synonym = counted_string("1");
    else if (const counted_string* nonames = value("nonames"); nonames != nullptr && !nonames->is_set())
      synonym = counted_string("0");
    if (synonym.is_set()) colhead = &synonym;
  }
  if (const counted_string* r = value("range")) rangeText_ = std::string(r->view());
  if (const counted_string* n = value("names"); n != nullptr && n->is_set()) split_option_list(userNames_, n->view(), -1, false);
  if (const counted_string* d = value("descriptions")) split_option_list(userLabels_, d->view(), -1, true);
  if (const counted_string* f = value("format")) parseColumnFormats(columnFormats_, f->view());
  if (colhead != nullptr) {
    // The first character has to be a digit, so a negative number or a word is refused before the
    // conversion.
    if (colhead->view().empty() || !std::isdigit(static_cast<unsigned char>(colhead->view().front())))
      throw db_exception::with_whole_text(kErrorOptionValue, "colhead=" + std::string(colhead->view()));
    headerRows_ = option_integer_value(colhead->view());
    detectHeaderRows_ = false;
  } else {
    // Without a setting, a table being written gets one header row, and for a table being read the
    // number is left to detection, starting from 0.
    detectHeaderRows_ = !writing;
    headerRows_ = writing ? 1 : 0;
  }
  if (const counted_string* p = value("namepos")) {
    static constexpr const char* kPositions[] = {"all", "first", "last", "none", "discard", "raw"};
    int32_t found = -1;
    for (int32_t i = 0; i < 6; ++i)
      if (asciiEqualsNoCase(p->view(), kPositions[i])) found = i;
    if (found < 0)
      throw db_exception::with_whole_text(kErrorOptionValue, "namepos=" + std::string(p->view()));
    namePos_ = found;
  }
  if (const counted_string* na = value("na")) {
    // Even an empty text replaces the default. Then no cell text counts as missing when reading,
    // and missing numbers are written as empty cells.
    naText_ = std::string(na->view());
    naIsDefault_ = false;
  }
  rawFields_ = value("rawfields") != nullptr;
}

void XLSet::openTable(const counted_string& name, int32_t /*mode*/, int32_t option) {
  if (tableOpen_) throw db_exception(DS_ERROR_TABLE_OPEN);
  const bool writing = option != 0;
  std::string text = trimmedText(name.view(), BlankSet::kCSpace);
  if (asciiEqualsNoCase(text, kDefaultTableText)) text.clear();
  // Has to come before the search for the range, because it sets rangeText_, and rangeText_
  // decides which way the search goes.
  parseTableOptions(text, writing);
  (void)report_status_text("Scanning for data range...");
  int32_t maxColumns = 0, maxRows = 0, maxText = 0;
  wrapper_->getLimits(maxColumns, maxRows, maxText);
  range_.reset();
  // Clears the name and the range before throwing, so a failed open leaves no trace of the table
  // asked for.
  const auto noTable = [&](const std::string& what) {
    tableName_.clear();
    range_.reset();
    throw db_exception::with_whole_text(DS_ERROR_NO_SUCH_TABLE, what);
  };
  const auto sheetRange = [&](const std::string& sheet) {
    // For writing, the range is the first cell of the sheet for now and is widened further down.
    // For reading, a sheet without data clears the range, which ends in the error below.
    if (writing) (void)range_.setSheetAndArea(sheet.c_str(), 0, 0, 0, 0);
    else if (!wrapper_->findDataRange(range_, counted_string(std::string_view(sheet)))) range_.clear();
  };
  if (rangeText_.empty()) {
    buildTableList();
    const std::string entry = tableList_.empty() ? std::string() : tableList_[static_cast<size_t>(defaultTable_)];
    tableName_ = entry.substr(0, entry.find('\t'));
    const counted_string table{std::string_view(tableName_)};
    // A sheet is tried before a name, so when both have the same text the sheet is opened.
    if (!tableName_.empty() && wrapper_->hasSheet(table)) sheetRange(tableName_);
    else if (!tableName_.empty() && wrapper_->hasName(table)) (void)wrapper_->getNameRange(range_, table);
  } else {
    tableName_ = rangeText_;
    const counted_string given{std::string_view(rangeText_)};
    // The text is tried as an existing sheet, then as a name, then as a reference, and last, when
    // writing, as the name of a sheet to add. A sheet whose name looks like a reference is
    // therefore found as a sheet.
    if (wrapper_->hasSheet(given)) {
      sheetRange(rangeText_);
    } else if (wrapper_->hasName(given)) {
      (void)wrapper_->getNameRange(range_, given);
    } else if (CellRange parsed; parsed.parse(rangeText_.c_str()) && parsed.isValid()) {
      // Rows and columns count from 0, so an index equal to the limit already lies outside the
      // sheet.
      if (parsed.lastRow >= maxRows || parsed.lastColumn >= maxColumns) noTable(rangeText_);
      range_.copyFrom(parsed);
      // A reference without a sheet part means the active sheet. With a sheet that does not exist,
      // the sheet is added when writing, and the range is cleared when reading.
      if (range_.sheet[0] == '\0') {
        counted_string active;
        const std::string activeName(wrapper_->getActiveSheet(active).view());
        (void)copySheetName(range_.sheet, activeName.c_str(), -1);
      } else if (!wrapper_->hasSheet(counted_string(range_.sheet))) {
        if (writing && wrapper_->addSheet(counted_string(range_.sheet))) tableList_.push_back(rangeText_ + "\tSheet");
        else range_.clear();
      }
    } else if (writing && wrapper_->addSheet(given)) {
      if (!range_.setSheetAndAddress(rangeText_.c_str(), "A1")) range_.clear();
      else tableList_.push_back(rangeText_ + "\tSheet");
    }
  }
  // The branches above report failure by leaving the range invalid, so this one test covers them.
  if (!range_.isValid()) noTable(rangeText_.empty() ? tableName_ : rangeText_);
  writing_ = writing;
  // Set once the range is known, so a failed search leaves the table closed and another open can
  // follow.
  tableOpen_ = true;
  rowIndex_ = -1;
  variables_.clear();
  datePictures_.clear();
  setColumnCount(0);
  if (writing) {
    // A single cell is taken as the top left corner, with the rest of the sheet as room: B2 gives
    // rows from 1 to maxRows - 1 and columns from 1 to maxColumns - 1. A larger range given by the
    // caller is kept as the limit.
    if (range_.isSingleCell()) (void)range_.setArea(range_.firstRow, range_.firstColumn, maxRows - 1, maxColumns - 1);
    (void)report_status_text("");
    return;
  }
  if (range_.isSingleCell()) {
    CellRange block;
    wrapper_->expandToRegion(block, range_);
    // The given cell stays the top left corner even when the region around it starts further up or
    // left; just the bottom right corner is taken from the region.
    if (block.isValid()) (void)range_.setArea(range_.firstRow, range_.firstColumn, block.lastRow, block.lastColumn);
  }
  wrapper_->beginRead(range_);
  const int32_t columns = range_.columnCount();
  variables_.resize(static_cast<size_t>(columns));
  datePictures_.assign(static_cast<size_t>(columns), 0);
  setColumnCount(columns);
  (void)report_status_text("Analyzing columns...");
  analyzeColumns();
  (void)report_status_text("");
  for (int32_t i = 0; i < columns; ++i) {
    const DsVariable& v = variables_[static_cast<size_t>(i)];
    // With rawfields, a column that the analysis gave another type is delivered as text of width
    // 24, while variables_ keeps the type found.
    if (rawFields_ && v.type != DsTypeVarChar) setColumnType(i, DsTypeVarChar, 24, 0, "");
    else setColumnType(i, v.type, v.width, v.scale, v.format);
  }
}

void XLSet::closeTable() {
  // Makes a second call harmless, which closeDataset and the destructor rely on.
  if (!tableOpen_) return;
  if (writing_) (void)wrapper_->flush();
  else reportUnreadCells();
  if (!datesAsText_.empty()) {
    std::string names;
    for (const std::string& name : datesAsText_) names += (names.empty() ? "" : ", ") + name;
    // Emptied once the names are joined, so the next table starts without the columns of this one.
    datesAsText_.clear();
    const std::string text =
        "dates before 1900, which the workbook's date cells cannot hold, written as texts in column" +
        std::string(names.find(',') != std::string::npos ? "s " : " ") + names;
    (void)report_warning_text(text.c_str());
  }
  if (!textsOutsideCodePage_.empty()) {
    std::string names;
    for (const std::string& name : textsOutsideCodePage_) names += (names.empty() ? "" : ", ") + name;
    textsOutsideCodePage_.clear();
    const std::string text =
        "the workbook's texts are Windows-1252: characters it lacks written as ? in column" +
        std::string(names.find(',') != std::string::npos ? "s " : " ") + names;
    (void)report_warning_text(text.c_str());
  }
  tableName_.clear();
  range_.clear();
  setColumnCount(0);
  variables_.clear();
  rowIndex_ = -1;
  tableOpen_ = false;
  wrapper_->endRange();
}

// Gives back what was found or assumed and leaves out what the caller set: colhead appears when it
// was detected, na when it is the default. A table read without options can give "range=...,
// colhead=1, na="#N/A"".
void XLSet::getOpenTableInfo(counted_string& text, int32_t& value) {
  std::string out = "range=" + rangeText(range_);
  if (detectHeaderRows_) out += ", colhead=" + std::to_string(headerRows_);
  if (naIsDefault_ && !naText_.empty()) out += ", na=\"" + naText_ + "\"";
  text = counted_string(std::string_view(out));
  value = -1;
}

int32_t XLSet::getVarCount() {
  requireTable();
  return static_cast<int32_t>(variables_.size());
}

void XLSet::getVar(DsVariable& variable, int32_t index) {
  requireTable();
  if (index < 0 || index >= static_cast<int32_t>(variables_.size()))
    throw db_exception::with_number(DS_ERROR_BAD_COLUMN, index);
  variable.assign(variables_[static_cast<size_t>(index)]);
}

void XLSet::setVarCount(int32_t count) {
  requireTable();
  // The count can be set once for a table being written. A table opened for reading already has
  // its columns and is refused here.
  if (!variables_.empty()) throw db_exception(kErrorColumnCountSet);
  int32_t maxColumns = 0, maxRows = 0, maxText = 0;
  wrapper_->getLimits(maxColumns, maxRows, maxText);
  if (count < 0 || count > maxColumns) throw db_exception::with_number(kErrorTooManyColumns, maxColumns);
  // The columns still need a type from setVar; commitHeader refuses to start while one has type 0.
  variables_.resize(static_cast<size_t>(count));
  setColumnCount(count);
}

void XLSet::setVar(const DsVariable& variable, int32_t index) {
  requireTable();
  if (index < 0 || index >= static_cast<int32_t>(variables_.size()))
    throw db_exception::with_number(DS_ERROR_BAD_COLUMN, index);
  DsVariable& v = variables_[static_cast<size_t>(index)];
  // Saved because assign overwrites the type, and a code outside 1 to 32 has to leave the column
  // with the type it had.
  const int32_t previous = v.type;
  v.assign(variable);
  const int32_t code = variable.type;
  // The many type codes come down to three: 1 to 3 are text, 24 to 32 dates, and the rest of 1 to
  // 32 doubles. Code 7 gives a double and code 26 a date.
  if (code >= 1 && code <= 3) v.type = DsTypeVarChar;
  else if (code >= 24 && code <= 32) v.type = DsTypeDateDays;
  else if (code >= 1 && code <= 32) v.type = DsTypeDouble;
  else v.type = previous;
  v.setFormat("");
  // Text keeps the width asked for; numbers and dates are held as doubles of 8 bytes.
  if (v.type != 0) setColumnType(index, v.type, v.type == DsTypeVarChar ? v.width : 8, v.scale, "");
}

void XLSet::commitHeader() {
  requireTable();
  // The columns are all checked before the first cell goes out, so an undefined column leaves no
  // half-written header.
  for (const auto& v : variables_)
    if (v.type == 0) throw db_exception(kErrorUndefinedColumn);
  const int32_t columns = static_cast<int32_t>(variables_.size());
  (void)range_.setArea(range_.firstRow, range_.firstColumn, range_.lastRow, range_.firstColumn + std::max(columns, 1) - 1);
  // The range has just been narrowed to the defined columns, at least one: three columns starting
  // at index 1 end at index 3. It has to be final before writing begins.
  wrapper_->beginWrite(range_);
  // Leaving -1 tells writeRow that the header has been dealt with, even when headerRows_ is 0.
  rowIndex_ = 0;
  for (int32_t h = 0; h < headerRows_ && h < range_.rowCount(); ++h) {
    if (!wrapper_->nextRow()) break;
    for (int32_t i = 0; i < columns; ++i) {
      const counted_string& name = variables_[static_cast<size_t>(i)].name;
      // The names go into the first header row; further header rows are filled with empty cells.
      if (h == 0) (void)wrapper_->writeCell(kCellText, name.text(), name.length(), i);
      else (void)wrapper_->writeCell(kCellEmpty, nullptr, 0, i);
    }
  }
}

int32_t XLSet::getRowCount() {
  requireTable();
  // The header rows lie inside the range and are taken off. A range shorter than its header gives
  // 0.
  return std::max(range_.rowCount() - headerRows_, 0);
}

// Returns 0 when the text was delivered or there is none, and otherwise a size with an empty out.
// The capacity includes one byte for a terminator, so at most capacity - 1 bytes are delivered.
int32_t XLSet::cellText(int32_t kind, const void* value, int32_t length, std::string& out, int32_t capacity) const {
  out.clear();
  switch (kind) {
    case kCellText:
    case kCellWideText: {
      std::string text = kind == kCellText ? std::string(static_cast<const char*>(value), static_cast<size_t>(std::max(length, 0)))
                                           : narrowText(static_cast<const char16_t*>(value), length);
      // A cell's text is kept as the cell holds it, blanks at its ends and
      // all; the missing-value text is found without them.
      if (!naText_.empty() && trimmedText(text, BlankSet::kCSpace) == naText_) return 0;
      if (static_cast<int32_t>(text.size()) > capacity - 1) {
        // Text from UTF-16 that is too long is reported by its size and not delivered, while plain
        // text is cut to fit.
        if (kind == kCellWideText) return static_cast<int32_t>(text.size());
        text.resize(static_cast<size_t>(std::max(capacity - 1, 0)));
      }
      out = text;
      return 0;
    }
    case kCellBoolean: out = *static_cast<const int32_t*>(value) != 0 ? "TRUE" : "FALSE"; break;
    case kCellInteger: out = std::to_string(*static_cast<const int32_t*>(value)); break;
    case kCellNumber: {
      char buffer[32];
      formatCNumber(buffer, sizeof buffer, cformat::kFifteenDigits, *static_cast<const double*>(value));
      out = buffer;
      break;
    }
    case kCellDate: {
      const double day = *static_cast<const double*>(value);
      // A serial beyond any day the calendar counts writes no text, as a
      // day the calendar cannot write does.
      if (!(day > -2147483648.0 && day < 2147483647.0)) break;
      // Splits the number into a day and milliseconds, rounded to the nearest: 693595.5 gives day
      // 693595 and 43200000 ms.
      const auto whole = static_cast<int32_t>(day);
      DatePair pair{whole, static_cast<int32_t>((day - whole) * 86400000.0 + 0.5)};
      char buffer[40] = {};
      int32_t written = 0;
      if (formatDateCompact(pair, buffer, sizeof buffer, &written)) out.assign(buffer, static_cast<size_t>(written));
      break;
    }
    default: return 0;
  }
  if (static_cast<int32_t>(out.size()) > capacity - 1) {
    const auto needed = static_cast<int32_t>(out.size());
    out.clear();
    // The size reported has a floor of 11 for dates and 12 for the rest. "TRUE" with a capacity of
    // 4 does not fit and gives 12.
    return std::max(needed, kind == kCellDate ? 11 : 12);
  }
  return 0;
}

// The column's type decides first and the cell's kind second. A cell that does not suit the type
// becomes a missing value, and a text that could not be read is also counted for the warning at
// closing.
void XLSet::convertCell(int32_t column, int32_t kind, const void* value, int32_t length) {
  DsColumnElement& element = columnElement(column);
  const int32_t type = element.type;
  std::string text;
  if (type == DsTypeVarChar) {
    int32_t capacity = std::max(element.width, 0) + 1;
    // The capacity is at least 32768, one more than the 32767 characters set as the text limit for
    // reading, so the column's own width is applied in setFromText and not here.
    int32_t needed = cellText(kind, value, length, text, std::max(capacity, 32768));
    (void)needed;
    (void)element.setFromText(text.data(), static_cast<int32_t>(text.size()), 0);
    element.state = text.empty() ? DsStateEmpty : DsStateValid;
    return;
  }
  const bool isText = kind == kCellText || kind == kCellWideText;
  if (type == DsTypeDateDays) {
    if (isText) {
      (void)cellText(kind, value, length, text, 64);
      int32_t day = -1, ms = -1, consumed = 0;
      if (!text.empty() && parseDateText(day, ms, text.data(), static_cast<int32_t>(text.size()), &consumed, true, false,
                                         nullptr, datePictures_[static_cast<size_t>(column)]) &&
          day >= 0) {
        // The time becomes a fraction of the day, so 43200000 ms adds 0.5. A text without a time
        // leaves ms at -1, which counts as midnight.
        storeDouble(element, day + std::max(ms, 0) / 86400000.0, DsStateValid);
      } else {
        storeDouble(element, NA, DsStateEmpty);
        // The missing-value text has already become empty in cellText, so it is not counted as
        // unread; nor is a text of blanks.
        if (!trimmedText(text, BlankSet::kCSpace).empty()) tallyUnreadCell(column);
      }
    } else if (kind == kCellDate) {
      storeDouble(element, *static_cast<const double*>(value), DsStateValid);
    } else if (kind == kCellNumber) {
      const double year = *static_cast<const double*>(value);
      // A whole number from 1800 to 2100 in a date column is read as a year and stored as its 1
      // January: 1900 gives day 693595. Other plain numbers become missing.
      if (year >= 1800 && year <= 2100 && year == static_cast<int32_t>(year))
        storeDouble(element, dayNumberOfDate(static_cast<int32_t>(year), 1, 1), DsStateValid);
      else
        storeDouble(element, NA, DsStateEmpty);
    } else {
      storeDouble(element, NA, DsStateEmpty);
    }
    return;
  }
  // Numbers, and integers read the same way.
  if (isText) {
    (void)cellText(kind, value, length, text, 64);
    if (text.empty()) {
      storeDouble(element, NA, DsStateEmpty);
      return;
    }
    // A result of 0 means that no number was read from the text. It is counted unless it holds
    // nothing but blanks.
    if (element.setFromText(text.data(), static_cast<int32_t>(text.size()), 0) == 0 &&
        !trimmedText(text, BlankSet::kCSpace).empty())
      tallyUnreadCell(column);
    return;
  }
  // Starts as NA, so kinds that carry no number, such as error cells, end as missing values.
  double number = NA;
  if (kind == kCellNumber || kind == kCellDate) number = *static_cast<const double*>(value);
  else if (kind == kCellBoolean || kind == kCellInteger) number = *static_cast<const int32_t*>(value);
  if (type == DsTypeInt32) {
    if (isNA(number)) {
      element.state = DsStateEmpty;
      return;
    }
    // Clamped before the cast, because converting a double outside the range of int32_t is
    // undefined. 3000000000 becomes 2147483647, and a fraction is dropped.
    const auto whole = static_cast<int32_t>(std::clamp(number, -2147483648.0, 2147483647.0));
    std::memcpy(element.value(), &whole, sizeof whole);
    element.state = DsStateValid;
    return;
  }
  storeDouble(element, number, isNA(number) ? DsStateEmpty : DsStateValid);
}

void XLSet::tallyUnreadCell(int32_t column) {
  // Within the rows that chose the types a word made its column text, or
  // is a missing-value marker.
  if (headerRows_ + rowIndex_ <= kMostSampledRows) return;
  // Grows to the highest column counted so far, so the list can be shorter than variables_.
  if (unread_.size() <= static_cast<size_t>(column)) unread_.resize(static_cast<size_t>(column) + 1);
  // The row as the workbook numbers it.
  unread_[static_cast<size_t>(column)].tally(int64_t{range_.firstRow} + headerRows_ + rowIndex_);
}

void XLSet::reportUnreadCells() {
  std::vector<UnreadValues> tallies;
  // Swapping empties the member before anything is reported, so the counts are not reported again
  // for the next table.
  tallies.swap(unread_);
  for (size_t i = 0; i < tallies.size() && i < variables_.size(); ++i) {
    if (tallies[i].count == 0) continue;
    const DsVariable& v = variables_[i];
    const std::string text =
        unreadValuesText(fileName_, v.name.view(), v.type == DsTypeDateDays, tallies[i], "row",
                         "the column's type was chosen from its first " + std::to_string(kMostSampledRows) + " rows");
    (void)report_warning_text(text.c_str());
  }
}

bool XLSet::readRow() {
  requireTable();
  if (rowIndex_ >= range_.lastRow - range_.firstRow) return false;
  ++rowIndex_;
  const int32_t columns = columnElementCount();
  // Set for the whole row first, because cells that the sheet does not hold are not delivered and
  // would keep the state of the row before.
  for (int32_t i = 0; i < columns; ++i) columnElement(i).state = DsStateEmpty;
  int32_t kind = 0, length = 0, column = 0;
  const void* value = nullptr;
  while (wrapper_->readCell(kind, value, length, column)) {
    // A cell outside the table's columns has no element to go to and is passed over.
    if (column < 0 || column >= columns) continue;
    convertCell(column, kind, value, length);
  }
  return true;
}

void XLSet::writeRow() {
  requireTable();
  // The header waits for the first row so that setVarCount and setVar can be called after
  // openTable.
  if (rowIndex_ == -1) commitHeader();
  // Once the range is full, further rows are passed over without an error.
  if (rowIndex_ >= range_.rowCount()) return;
  if (wrapper_->nextRow()) {
    const int32_t columns = static_cast<int32_t>(variables_.size());
    for (int32_t i = 0; i < columns; ++i) {
      DsColumnElement& element = columnElement(i);
      const bool text = element.type == DsTypeVarChar || element.type == 1;
      // A missing text is written as an empty cell. A missing number or date becomes the #N/A
      // error by default, the caller's own text if one was given, and an empty cell if that text
      // is empty.
      if (element.state != DsStateValid) {
        if (text) (void)wrapper_->writeCell(kCellEmpty, nullptr, 0, i);
        else if (naIsDefault_) (void)wrapper_->writeCell(kCellError, &kNotAvailableCell, 0, i);
        else if (!naText_.empty())
          (void)wrapper_->writeCell(kCellText, naText_.data(), static_cast<int32_t>(naText_.size()), i);
        else (void)wrapper_->writeCell(kCellEmpty, nullptr, 0, i);
        continue;
      }
      if (text) {
        const auto* bytes = reinterpret_cast<const char*>(element.value());
        // A text that fills its storage may have no NUL behind it, so the search for the end stops
        // at the storage size.
        const std::string_view value(bytes, strnlen(bytes, static_cast<size_t>(std::max(element.storageSize(), 0))));
        if (!platform::isUtf8ProgramText(value)) {
          (void)wrapper_->writeCell(kCellText, value.data(), static_cast<int32_t>(value.size()), i);
          continue;
        }
        // The workbook's texts are in its code page, Windows-1252: a text
        // the program keeps as UTF-8 goes out with "?" for what it lacks,
        // and its column is named when the table closes.
        const std::string cell = platform::cp1252OfUtf8Text(value);
        (void)wrapper_->writeCell(kCellText, cell.data(), static_cast<int32_t>(cell.size()), i);
        const std::string name(variables_[static_cast<size_t>(i)].name.view());
        // Each column is listed once, however many of its rows were changed, since the warning
        // names columns and not cells.
        if (std::find(textsOutsideCodePage_.begin(), textsOutsideCodePage_.end(), name) == textsOutsideCodePage_.end())
          textsOutsideCodePage_.push_back(name);
      } else {
        double number = 0;
        if (element.type == DsTypeInt32) {
          int32_t whole = 0;
          std::memcpy(&whole, element.value(), sizeof whole);
          number = whole;
        } else {
          std::memcpy(&number, element.value(), sizeof number);
        }
        // An NA serial for a date that is itself not NA is the sign that date cells cannot hold
        // it.
        if (element.type == DsTypeDateDays && !isNA(number) && isNA(dayNumberToExcelSerial(number, false))) {
          // A date before the first a workbook's serials count (1900) goes
          // out as its text, never as an error cell or a bare day number.
          char text[48] = {};
          int32_t written = 0;
          // If no text can be formed either, the value goes on to the ordinary date cell below.
          if (formatDateCompact(dateToDayAndMillis(number), text, sizeof text, &written) && written > 0) {
            (void)wrapper_->writeCell(kCellText, text, written, i);
            const std::string name(variables_[static_cast<size_t>(i)].name.view());
            if (std::find(datesAsText_.begin(), datesAsText_.end(), name) == datesAsText_.end())
              datesAsText_.push_back(name);
            continue;
          }
        }
        (void)wrapper_->writeCell(element.type == DsTypeDateDays ? kCellDate : kCellNumber, &number, 0, i);
      }
    }
  }
  // Counts the row even when the wrapper had no further row to give, so repeated calls still reach
  // the end of the range.
  ++rowIndex_;
}

}  // namespace tamrix::dataset
