#include "import/transfer/foreign_export.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "import/transfer/dataset_wrappers.h"
#include "import/transfer/table_dialog.h"
#include "import/transfer/transfer_spec.h"
#include "import/transfer/value_map_tables.h"
#include "objects/keywords/option_words.h"
#include "objects/object_list.h"
#include "objects/status_message.h"
#include "platform/text/code_page.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_text.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/program_state.h"
#include "runtime/progress_report.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/links/series_link.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

constexpr int32_t kTextElement = 2;
constexpr int32_t kNumberElement = 20;
constexpr int32_t kDateElement = 30;

// One column of the data table: a series of the page, or the page's own
// observation dates.
struct ExportColumn {
  series* source = nullptr;  // null for the page's dates
  std::string name;
  DsVarRecord element{};     // the program's side: text, number or date
  DsVarRecord columnType{};  // the column's type in the dataset
  bool asLabels = false;     // the labels of the series' value map, as text
  std::string mapTable;      // the value-map table the column names
  bool endDates = false;     // the page's dates, ends of the periods
  // Dates written as text by this picture, the same for the whole column.
  const char* datePicture = nullptr;
};


constexpr int32_t kPlainTextFormat = 113;

// The one ISO 8601 form that writes every date of a column as it is: the
// day, with the time of day to the minute, the second or the millisecond
// as the most exact value needs; times alone when no value has a day.
const char* isoDatePicture(const std::vector<DatePair>& dates) {
  bool withDay = false;
  int32_t time = 0;  // 0 none, 1 minutes, 2 seconds, 3 milliseconds
  for (const DatePair& date : dates) {
    if (date.day < 0) continue;
    withDay = withDay || date.day > 0;
    const int32_t ms = std::max(date.ms, 0);
    time = std::max(time, ms % 1000 != 0 ? 3 : ms % 60000 != 0 ? 2 : ms != 0 || date.day == 0 ? 1 : 0);
  }
  static constexpr const char* kWithDay[] = {"YYYY-MM-DD", "YYYY-MM-DD HH:MI", "YYYY-MM-DD HH:MI:SS",
                                             "YYYY-MM-DD HH:MI:SS.SSS"};
  static constexpr const char* kTimeAlone[] = {"HH:MI", "HH:MI", "HH:MI:SS", "HH:MI:SS.SSS"};
  return withDay ? kWithDay[time] : kTimeAlone[time];
}

// A program, a prompt-free run or a window-less start asks nobody.
bool askingUser() {
  const CommandProcessorState& state = commandProcessorState();
  return !state.programRunning && !state.noPrompt && ui::canAskUser();
}

// Text, binary, spreadsheet and HTML targets name no table of their own.
bool asksNoTable(int32_t formatId) {
  switch (formatId) {
    case 113: case 114: case 115: case 117: case 118: case 121: return true;
    default: return false;
  }
}

std::string upperName(const std::string& name) { return asciiUpperCopy(name); }

bool isDateFormatted(const series& s) {
  return isDateFormatWord(const_cast<series&>(s).displayFormatRecord()->numberWord);
}

// The identifier columns put in front of the write list: the page's
// identifier series (moved to the front of `chosen`), or for a regularly
// dated page its dates (and, when asked, the ends of its periods).
void addIdentifierColumns(workfile& page, std::vector<series*>& chosen, std::vector<ExportColumn>& columns,
                          bool withEndDates) {
  const WFStructure& structure = page.structure();
  vstring cross, date;
  structure.idSeriesNames(cross, date);
  std::vector<series*> ids;
  for (const vstring* name : {&date, &cross}) {
    if (name->isEmpty()) continue;
    if (auto* s = dynamic_cast<series*>(page.findObject(*name, 0, false))) ids.push_back(s);
  }
  if (!ids.empty()) {
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      std::erase(chosen, *it);
      chosen.insert(chosen.begin(), *it);
    }
  } else if (!structure.isUndated() && !structure.isNumberedUndated()) {
    ExportColumn dates;
    dates.name = "_DATE_";
    dates.element.type = kDateElement;
    dates.columnType = dates.element;
    columns.push_back(dates);
    if (withEndDates) {
      dates.name = "_ENDDATE_";
      dates.endDates = true;
      columns.push_back(dates);
    }
  }
}

// The series whose values a column writes: a link's own values (the export
// holds it meanwhile), else the series.
const series& valuesOf(const ExportColumn& column) {
  const series* shown = seriesShownBy(column.source);
  return shown != nullptr ? *shown : *column.source;
}

bool isAlphaColumn(const series& s) { return s.valueKind() == typecode::kAlpha; }

ExportColumn seriesColumn(series* s) {
  ExportColumn column;
  column.source = s;
  column.name = std::string(s->name());
  return column;
}

// The page's value maps, flagged by the map patterns.
void listValueMaps(workfile& page, const TransferSpec& spec, WriteSpecChoice& choice) {
  objectList all;
  page.objectsMatching(all, vstring("*"), false, false);
  for (int32_t i = 0; i < all.count(); ++i) {
    auto* map = dynamic_cast<ValMap*>(all.at(i));
    if (map == nullptr) continue;
    const std::string name(map->name());
    choice.mapNames.push_back(name);
    choice.mapDescriptions.push_back(std::string(map->labelFieldByKeyword(vstring("Description")).view()));
    choice.mapSelected.push_back(
        selectByPatterns(false, spec.keepMaps.empty() ? "*" : spec.keepMaps, spec.dropMaps, 0, name) ? 1 : 0);
  }
}

// The write dialog: every series of the page but RESID, the identifier
// columns with the ends of the periods (which start unselected), preselected
// by the keep and drop patterns; the sheet then settles the series, the
// maps, the sample and the map options. False with the error pending.
bool selectByDialog(workfile& page, TransferSpec& spec, bool mapsStorable, std::vector<ExportColumn>& columns) {
  std::vector<series*> all;
  objectList found;
  page.objectsMatching(found, vstring("*"), true, false);
  for (int32_t k = 0; k < found.count(); ++k)
    if (auto* s = dynamic_cast<series*>(found.at(k));
        s != nullptr && asciiUpperCopy(std::string(s->name())) != "RESID")
      all.push_back(s);
  std::vector<ExportColumn> listed;
  if (spec.writeIds) addIdentifierColumns(page, all, listed, true);
  const size_t dateColumns = listed.size();
  for (series* s : all) listed.push_back(seriesColumn(s));

  WriteSpecChoice choice;
  if (mapsStorable) listValueMaps(page, spec, choice);
  if (listed.empty() && choice.mapNames.empty()) {
    foreignDataError("There are no valid series or maps in the workfile");
    return false;
  }
  for (size_t i = 0; i < listed.size(); ++i) {
    const ExportColumn& column = listed[i];
    WriteListMember member;
    member.name = column.name;
    if (column.source != nullptr) {
      member.description = std::string(column.source->labelFieldByKeyword(vstring("Description")).view());
      member.alpha = isAlphaColumn(*column.source);
      member.link = column.source->kind() == serieskind::kLink;
    } else {
      member.dates = true;
    }
    choice.members.push_back(member);
    // The page's dates go out as with the clauses; their ends only when chosen.
    const bool on = i < dateColumns
                        ? !column.endDates
                        : selectByPatterns(false, spec.keep.empty() ? "*" : spec.keep, spec.drop, 0, column.name);
    choice.selected.push_back(on ? 1 : 0);
  }
  choice.mapChoice = spec.mapChoice;
  choice.mapType = spec.mapType;
  choice.mapValues = spec.mapValues;
  choice.sampleText = spec.sampleText;
  if (!runWriteSpecSheet(choice)) return false;

  for (size_t i = 0; i < listed.size(); ++i)
    if (i < choice.selected.size() && choice.selected[i] != 0) columns.push_back(listed[i]);
  spec.sampleText = choice.sampleText.find_first_not_of(" \t\r\n") == std::string::npos ? "@all" : choice.sampleText;
  spec.mapType = choice.mapType;
  spec.mapValues = choice.mapValues;
  spec.mapChoice = choice.mapNames.empty() ? std::min(choice.mapChoice, 1) : choice.mapChoice;
  spec.keepMaps.clear();
  spec.dropMaps.clear();
  if (spec.mapChoice == 3) {
    // The flagged maps become the patterns the map plan reads.
    for (size_t i = 0; i < choice.mapNames.size(); ++i)
      if (choice.mapSelected[i] != 0) spec.keepMaps += (spec.keepMaps.empty() ? "" : " ") + choice.mapNames[i];
    if (spec.keepMaps.empty()) spec.mapChoice = 1;
  }
  return true;
}

// The write list by the transfer's clauses: the page's dates or identifiers
// first, then the series the keep patterns name, less RESID and the drop
// patterns.
std::vector<ExportColumn> selectByClauses(workfile& page, TransferSpec& spec) {
  std::vector<ExportColumn> columns;
  std::vector<series*> chosen;
  const auto add = [&chosen](series* s) {
    for (series* c : chosen)
      if (c == s) return;
    chosen.push_back(s);
  };
  size_t i = 0;
  const std::string& keep = spec.keep;
  while (i < keep.size()) {
    while (i < keep.size() && keep[i] == ' ') ++i;
    size_t end = keep.find(' ', i);
    if (end == std::string::npos) end = keep.size();
    if (end > i) {
      objectList found;
      page.objectsMatching(found, vstring(keep.substr(i, end - i).c_str()), true, false);
      for (int32_t k = 0; k < found.count(); ++k)
        if (auto* s = dynamic_cast<series*>(found.at(k))) add(s);
    }
    i = end;
  }

  if (spec.writeIds) addIdentifierColumns(page, chosen, columns, false);
  for (series* s : chosen) {
    const std::string name(s->name());
    if (asciiUpperCopy(name) == "RESID") continue;
    if (!spec.drop.empty() && selectByPatterns(true, "", spec.drop, 2, name) == false) continue;
    columns.push_back(seriesColumn(s));
  }
  return columns;
}

// The text of a text column's cell, as the program holds it: the label of
// the value where the column writes labels, a value the map does not name
// as the number it is (nothing for NA).
std::string cellText(const ExportColumn& column, int32_t obs) {
  if (column.asLabels) {
    int32_t mapped = 0;
    const vstring& label = column.source->valueText(obs, column.source->displayFormat().numberWord, &mapped);
    if (mapped != 0) return std::string(label.view());
    const double value = valuesOf(column).valueAt(obs);
    return isNA(value) ? std::string() : formatRoundTrip(value);
  }
  const auto* alpha = dynamic_cast<const seriesAlpha*>(&valuesOf(column));
  if (alpha == nullptr || alpha->cellWidth() <= 0) return {};
  const char* cell = alpha->cellAddress(obs);
  return std::string(cell, strnlen(cell, static_cast<size_t>(alpha->cellWidth())));
}

std::string descriptionOf(const ExportColumn& column) {
  if (column.source == nullptr) return {};
  return std::string(column.source->labelFieldByKeyword(vstring("Description")).view());
}

// A file of one text form throughout, as the program's other text saves:
// UTF-8 when a text going out holds a character the code page lacks, else
// the code page's bytes as the texts stand.
bool textsGoOutAsUtf8(const std::vector<ExportColumn>& columns, const sample& smpl) {
  for (const ExportColumn& column : columns) {
    if (platform::isUtf8ProgramText(descriptionOf(column))) return true;
    if (column.element.type != kTextElement) continue;
    for (int32_t obs = smpl.first(); obs <= smpl.last(); ++obs)
      if (smpl.isIncluded(obs) && platform::isUtf8ProgramText(cellText(column, obs))) return true;
  }
  return false;
}

std::string inFileForm(std::string text, bool utf8) { return utf8 ? platform::utf8OfProgramText(text) : text; }

// The element format of each column from its values over the sample.
void chooseColumnFormats(::Dataset* handle, std::vector<ExportColumn>& columns, const sample& smpl,
                         workfile& page, bool plainText) {
  for (ExportColumn& column : columns) {
    if (column.source == nullptr) {
      std::vector<DatePair> dates;
      for (int32_t obs = smpl.first(); obs <= smpl.last(); ++obs)
        if (smpl.isIncluded(obs)) dates.push_back(page.structure().obsDate(obs, column.endDates));
      if (plainText) {
        column.datePicture = isoDatePicture(dates);
        column.columnType = DsVarRecord{};
        column.columnType.type = kTextElement;
        column.columnType.width = 23;
      } else {
        // The page's dates carry the finest unit they hold, as a date
        // series does: the periods of a monthly page are days, not times.
        std::snprintf(column.columnType.format, sizeof column.columnType.format, "%s", isoDatePicture(dates));
      }
      continue;
    }
    DsVarRecord& element = column.element;
    column.columnType = DsVarRecord{};
    if (column.asLabels) {
      // As wide as the longest label the sample writes: a wider column is
      // blanks for its readers, a narrower one cuts labels.
      int32_t longest = 1;
      for (int32_t obs = smpl.first(); obs <= smpl.last(); ++obs) {
        if (!smpl.isIncluded(obs)) continue;
        longest = std::max(longest, static_cast<int32_t>(cellText(column, obs).size()));
      }
      element.type = kTextElement;
      element.width = longest;
      column.columnType = element;
      continue;
    }
    const auto* alpha = dynamic_cast<const seriesAlpha*>(&valuesOf(column));
    if (alpha != nullptr && isAlphaColumn(*alpha)) {
      element.type = kTextElement;
      element.width = std::max(alpha->cellWidth(), 1);
      column.columnType = element;
      continue;
    }
    const series& s = valuesOf(column);
    if (isDateFormatted(*column.source)) {
      element.type = kDateElement;
      for (int32_t obs = smpl.first(); obs <= smpl.last(); ++obs) {
        if (!smpl.isIncluded(obs) || isNA(s.valueAt(obs))) continue;
        if (s.valueAt(obs) < 0) {
          element.type = kNumberElement;
          continue;
        }
        element.type = kDateElement;
        break;
      }
      column.columnType = element;
      if (element.type != kDateElement) continue;
      std::vector<DatePair> dates;
      for (int32_t obs = smpl.first(); obs <= smpl.last(); ++obs)
        if (smpl.isIncluded(obs) && !isNA(s.valueAt(obs)))
          dates.push_back(dateToDayAndMillis(s.valueAt(obs)));
      if (plainText) {
        // A text file's readers read one form per column.
        column.datePicture = isoDatePicture(dates);
        column.columnType = DsVarRecord{};
        column.columnType.type = kTextElement;
        column.columnType.width = 23;
      } else {
        // The finest unit the values carry: a format with a type for days
        // and one for times takes the one that keeps them.
        std::snprintf(column.columnType.format, sizeof column.columnType.format, "%s", isoDatePicture(dates));
      }
      continue;
    }
    element.type = kNumberElement;
    column.columnType = element;
    int hasMissing = 0, least = 0, greatest = 0, exponent = 0;
    bool all = true;
    for (int32_t obs = smpl.first(); obs <= smpl.last() && all; ++obs) {
      if (!smpl.isIncluded(obs)) continue;
      all = DsAnalyzeDouble(&hasMissing, &least, &greatest, &exponent, s.valueAt(obs)) != 0;
    }
    if (all) {
      DsVarRecord chosen{};
      if (DsSelectNumberFormat(handle, hasMissing, least, greatest, exponent, &chosen) == 0)
        column.columnType = chosen;
    }
  }
}

bool writeHeader(Datatable& table, const std::vector<ExportColumn>& columns, bool utf8) {
  ::Dataset* handle = table.dataset.handle;
  ui::setStatusText("Setting up for write: series ");
  if (!datasetCallOk(DsSetVarCount(handle, static_cast<int>(columns.size())))) return false;
  for (size_t i = 0; i < columns.size(); ++i) {
    const ExportColumn& column = columns[i];
    const std::string label = inFileForm(descriptionOf(column), utf8);
    if (!datasetCallOk(DsSetVar(handle, static_cast<int>(i), column.name.c_str(), label.c_str(),
                                column.mapTable.c_str(), &column.columnType)))
      return false;
  }
  return datasetCallOk(DsCommitHeader(handle));
}

bool writeRows(Datatable& table, const std::vector<ExportColumn>& columns, const sample& smpl, workfile& page,
               bool utf8) {
  ::Dataset* handle = table.dataset.handle;
  const WFStructure& structure = page.structure();
  int32_t written = 0;
  ProgressClock clock;
  const int32_t total = smpl.includedCount();
  for (int32_t obs = smpl.first(); obs <= smpl.last(); ++obs) {
    if (!smpl.isIncluded(obs)) continue;
    // Progress on the status line; a break, checked every 256 rows, ends the export.
    reportProgress(written + 1, total, clock, "Writing data: observation ", "", false);
    if (written % 256 == 0 && pumpMessagesAndCheckBreak() != 0) return false;
    for (size_t c = 0; c < columns.size(); ++c) {
      const ExportColumn& column = columns[c];
      int result = 0;
      int status = 0;
      if (column.element.type == kTextElement) {
        const std::string text = inFileForm(cellText(column, obs), utf8);
        status = DsWriteElem(handle, &result, static_cast<int>(c), &column.element, text.c_str(),
                             text.empty() ? kMissingElementState : 0);
      } else {
        double value = NA;
        if (column.source == nullptr) value = datePairToNumber(structure.obsDate(obs, column.endDates));
        else value = valuesOf(column).valueAt(obs);
        if (column.datePicture != nullptr) {
          char text[32] = {};
          int32_t n = 0;
          const bool written =
              !isNA(value) && formatDateByPicture(dateToDayAndMillis(value), column.datePicture, text, sizeof text, &n);
          DsVarRecord asText{};
          asText.type = kTextElement;
          asText.width = static_cast<int32_t>(sizeof text);
          status = DsWriteElem(handle, &result, static_cast<int>(c), &asText, text,
                               written ? 0 : kMissingElementState);
        } else {
          status = DsWriteElem(handle, &result, static_cast<int>(c), &column.element, &value,
                               isNA(value) ? kMissingElementState : 0);
        }
      }
      if (!datasetCallOk(status)) return false;
    }
    if (!datasetCallOk(DsWriteRow(handle))) return false;
    ++written;
  }
  const std::string report = std::to_string(written) + (written > 1 ? " observations" : " observation") +
                             " for " + std::to_string(columns.size()) + " series written";
  showStatusMessage(vstring(report.c_str()));
  return true;
}

void writeDataTable(Dataset_w& dataset, std::vector<ExportColumn>& columns, const sample& smpl, workfile& page) {
  if (columns.empty()) return;
  Datatable table(dataset, dataset.spec.table, 0, 1);
  if (!table.ok()) {
    const int32_t answer = table.handleTableExists();
    if (answer == 0) {
      dataset.skippedTables.push_back(table.name);
      ui::setStatusText("Table '" + table.name + "' left as it was");
      return;
    }
    if (answer < 0) return;
  }
  ui::setStatusText("Analyzing series formats for write: series ");
  const bool plainText = dataset.spec.formatId == kPlainTextFormat;
  chooseColumnFormats(dataset.handle, columns, smpl, page, plainText);
  // Plain text and transport files state no encoding and their readers take
  // UTF-8: they go out in one form, the code page's or UTF-8.
  const bool oneForm = plainText || dataset.spec.formatId == DS_FORMAT_SAS_TRANSPORT;
  const bool utf8 = oneForm && textsGoOutAsUtf8(columns, smpl);
  if (utf8) {
    // A text is longer in UTF-8 than in the code page: the column widens to
    // hold the longest, never cutting a character.
    for (ExportColumn& column : columns) {
      if (column.element.type != kTextElement) continue;
      for (int32_t obs = smpl.first(); obs <= smpl.last(); ++obs) {
        if (!smpl.isIncluded(obs)) continue;
        const auto length = static_cast<int32_t>(inFileForm(cellText(column, obs), true).size());
        column.element.width = std::max(column.element.width, length);
        column.columnType.width = std::max(column.columnType.width, length);
      }
    }
  }
  if (!writeHeader(table, columns, utf8)) {
    const int32_t answer = table.handleTableExists();
    if (answer == 0) {
      dataset.skippedTables.push_back(table.name);
      return;
    }
    if (answer < 0 || !writeHeader(table, columns, utf8)) return;
  }
  (void)writeRows(table, columns, smpl, page, utf8);
}

}  // namespace

void exportForeignDataset(const vstring& text, workfile& holder, std::span<const vstring> rawOptions) {
  if (threadErrorPending()) return;
  // SAVE hands over the workbook; its current page is what goes out.
  auto* book = dynamic_cast<workbook*>(&holder);
  workfile& page = book != nullptr && book->currentPage() != nullptr ? *book->currentPage() : holder;
  std::array<vstring, kCommandOptionSlots> options;
  for (size_t i = 0; i < options.size() && i < rawOptions.size(); ++i) options[i] = rawOptions[i];
  if (text.isEmpty() && optionValue("type"_option, options.data(), kCommandOptionSlots).isEmpty()) {
    int32_t slot = firstEmptyString(options.data(), kCommandOptionSlots - 1);
    if (slot < 0) slot = kCommandOptionSlots - 1;
    options[static_cast<size_t>(slot)] = vstring("TYPE=ODBC");
  }
  // The target's name is one token; quote it so that blanks in a path stay.
  std::string target(text.view());
  if (!target.empty() && target.front() != '"' && target.find(' ') != std::string::npos && target.find('@') == std::string::npos)
    target = "\"" + target + "\"";
  TransferSpec spec;
  if (!spec.init(vstring(target.c_str()), options)) return;
  spec.checkSourceName();
  if (threadErrorPending()) return;
  // Only the dataset library's formats are written here; another native or
  // database file is never written as a dataset under its name.
  if (spec.formatId < transferformat::kFirstDataset || spec.formatId > transferformat::kLastDataset) {
    threadErrorSetWithTexts(errorcode::kWritingFile, vstring(),
                            vstring((spec.name + " - files of this type cannot be written as foreign data").c_str()));
    return;
  }

  Dataset_w dataset(spec);
  if (threadErrorPending()) return;
  const bool interactive = askingUser();
  if (!spec.hasTablePart()) {
    if (spec.table.empty()) spec.table = kDefaultTable;
  } else if (interactive && tableDialogInstalled()) {
    // Files whose tables the format itself lays out are asked nothing.
    if (asksNoTable(spec.formatId)) {
      spec.table.clear();
    } else {
      std::string chosen;
      if (chooseTableDialog(dataset, false, spec.table, chosen)) spec.table = chosen;
    }
  } else {
    std::string trimmed = spec.table;
    if (asciiUpperCopy(trimmed) == asciiUpperCopy(kDefaultTable)) spec.table = std::string(page.name());
  }
  std::vector<ExportColumn> columns;
  bool mapsOnly = false;
  if (threadErrorPending()) {
    // a cancelled table dialog: nothing more is asked or written
  } else if (interactive && !spec.anyClause && writeSpecSheetInstalled()) {
    // The sheet may send maps without any series.
    mapsOnly = selectByDialog(page, spec, dataset.mapsStorable, columns) && (spec.mapChoice == 2 || spec.mapChoice == 3);
  } else {
    columns = selectByClauses(page, spec);
  }
  if (columns.empty() && !mapsOnly && !threadErrorPending()) foreignDataError("No valid series or maps have been selected");

  // Links compute their values while held: they go out as the series they show.
  HeldForReading held;
  for (const ExportColumn& column : columns) held.hold(column.source);
  if (!threadErrorPending()) {
    sample smpl(&page, -1, nullptr);
    smpl.setFromText(vstring(spec.sampleText.c_str()), 0, false);
    if (!threadErrorPending() && smpl.includedCount() <= 0)
      threadErrorSetWithTexts(errorcode::kWritingFile, vstring(), vstring("No observations in write sample."));
    if (!threadErrorPending()) {
      std::vector<series*> written;
      for (const ExportColumn& column : columns)
        if (column.source != nullptr) written.push_back(column.source);
      const std::vector<MapPlan> plans = planMapTables(dataset, written);
      for (ExportColumn& column : columns) {
        if (column.source == nullptr) continue;
        column.mapTable = mapTableName(plans, *column.source);
        const bool alpha = isAlphaColumn(*column.source);
        bool tableHoldsKind = false;
        for (const MapPlan& plan : plans)
          if (!column.mapTable.empty() && std::string(plan.map->name()) == upperName(column.mapTable))
            tableHoldsKind = (plan.forms & (alpha ? 2u : 1u)) != 0;
        column.asLabels = spec.mapValues == 1 && !column.source->valMapName().isEmpty() && !tableHoldsKind;
        if (column.asLabels) column.mapTable.clear();
      }
      if (dataset.mapsFirst) {
        if (writeValueMaps(dataset, plans)) writeDataTable(dataset, columns, smpl, page);
      } else {
        writeDataTable(dataset, columns, smpl, page);
        if (!threadErrorPending()) (void)writeValueMaps(dataset, plans);
      }
    }
  }
  if (threadErrorPending()) {
    const ThreadErrorScope kept;
    dataset.deleteDatasetAfterFailure();
  }
}

}  // namespace tamrix
