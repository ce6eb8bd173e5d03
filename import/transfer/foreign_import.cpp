/*
 * Brings a foreign dataset, workfile file or database into a workfile by opening it as a source
 * page and handing that page's series to importIntoWorkfile. transferForeignDataset drives this:
 * it parses the command, settles the destination, then loops over opening, choosing a method and
 * importing, and goes round again when the engine answers kBack. For dataset formats
 * chooseImportTable first settles the table in the dataset's spec and readTableIntoNewPage then
 * fills an undated page from it, so their order matters. Failures travel in the thread's error
 * state, which has to be checked even where a call returned a result. The classes at the end put
 * this behind the service interfaces.
 */
#include "import/transfer/foreign_import.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <memory>
#include <span>
#include <string>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "database/database_workfile.h"
#include "import/legacy/foreign_target.h"
#include "import/merge/import_dialogs.h"
#include "import/merge/import_into_workfile.h"
#include "import/merge/rename_patterns.h"
#include "import/services/dataset_part_runner.h"
#include "import/services/foreign_data_transfer.h"
#include "import/services/foreign_data_writer.h"
#include "import/transfer/dataset_wrappers.h"
#include "import/transfer/display_formats.h"
#include "import/transfer/foreign_export.h"
#include "import/transfer/host_option_callback.h"
#include "import/transfer/row_filter.h"
#include "import/transfer/table_columns.h"
#include "import/transfer/table_dialog.h"
#include "import/transfer/transfer_spec.h"
#include "import/transfer/value_map_tables.h"
#include "lang/rpn/rpn_drivers.h"
#include "objects/keywords/option_words.h"
#include "objects/status_message.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "tabulation/contraction.h"
#include "tabulation/series_transfer.h"
#include "workfile/active_page.h"
#include "workfile/files/workfile_files.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

// These four are thread error codes; the three after them are contraction codes, compared with
// what parseContractionMethod returns.
constexpr int32_t kPageNotFound = 1635;
constexpr int32_t kUnsupportedSource = 1639;
constexpr int32_t kQuantileMissing = 1641;
constexpr int32_t kBadContraction = 1659;
// Codes from this value up are rejected as unrecognised, so usable ones lie below 18 and the
// default of 17 is the highest of them.
constexpr int32_t kUnrecognisedContraction = 18;
constexpr int32_t kQuantileContraction = 10;
constexpr int32_t kDefaultContraction = 17;
// The values of all the series read below which their display formats are
// inferred in turn on the reading thread: a few milliseconds of work.
constexpr int64_t kFormatsSideBySideValues = 50000;
// What chooseImportTable returns on success; its caller here only tests for a negative result.
constexpr int32_t kWizardNext = 12324;

// Any one of the three conditions is enough to suppress questions. transferForeignDataset asks
// once at its start, so one command does not change its mind halfway.
bool quiet() {
  const CommandProcessorState& state = commandProcessorState();
  return state.programRunning || state.noPrompt || !ui::canAskUser();
}

// The file name without folder and extension; empty for a source that is no
// file (its base name holds ">").
std::string baseNameOf(const std::string& path) {
  // For "C:\data\Sales.csv.gz" the folder goes first, then ".gz", then ".csv", which leaves
  // "Sales". The folder must go before the extension, or a dot in a folder name could be taken for
  // the extension's.
  std::string base = path;
  const size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base.erase(0, slash + 1);
  // A compressed file is named by what it holds ("sales.csv.gz" is sales).
  if (base.size() > 3 && textchars::asciiLower(base[base.size() - 1]) == 'z' &&
      textchars::asciiLower(base[base.size() - 2]) == 'g' && base[base.size() - 3] == '.')
    base.resize(base.size() - 3);
  const size_t dot = base.rfind('.');
  // A dot in first place is part of the name, so ".profile" stays whole.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  if (base.find('>') != std::string::npos) return std::string();
  return base;
}

// Lowers everything before raising the first letter: "SALES" becomes "Sales". An empty name comes
// back empty.
std::string firstUpper(std::string name) {
  name = asciiLowerCopy(std::move(name));
  if (!name.empty()) name[0] = textchars::asciiUpper(name[0]);
  return name;
}

// The text quoted as an identifier of the dataset's data source.
std::string quotedIdentifier(Dataset_r& dataset, const std::string& text) {
  // The library is offered one byte less than the zeroed buffer holds, so the result stays
  // terminated even when the whole offer is used.
  char buffer[512] = {};
  // Where the source cannot quote the text, it is used as it stands.
  if (DsMakeQuotedIdentifier(dataset.handle, buffer, sizeof buffer - 1, text.c_str()) != 0) return text;
  return buffer;
}

// Columns by the transfer's patterns: numbers, texts and dates whose names the
// keep patterns take and the drop patterns leave.
bool selectColumns(Datatable& table, std::vector<TXColumnInfo>& chosen, bool ask = false) {
  // Selection has two stages: the patterns set one flag per column, then, with `ask`, the sheet
  // may change the flags and the row filter before the flagged columns are moved to `chosen`. On
  // success `chosen` holds at least one column.
  std::vector<TXColumnInfo> all;
  if (!table.readColumnInfo(all)) return false;
  TransferSpec& spec = table.dataset.spec;
  chosen.clear();
  // One byte per column, from the patterns; binary columns are never read.
  std::vector<uint8_t> selected(all.size(), 0);
  for (size_t i = 0; i < all.size(); ++i)
    selected[i] = all[i].kind >= 1 && all[i].kind <= 3 && selectByPatterns(false, spec.keep, spec.drop, 0, all[i].name);
  if (ask) {
    MapTableChoice maps;
    maps.choice = spec.mapChoice;
    auto* reading = dynamic_cast<Dataset_r*>(&table.dataset);
    // Map tables are offered only for a dataset open for reading; for another kind the lists stay
    // empty.
    if (reading != nullptr) {
      for (const int32_t index : reading->mapTables) {
        Dataset::TableInfo info;
        if (!reading->tableInfo(index, info)) return false;
        maps.names.push_back(info.name);
        maps.descriptions.push_back(info.description);
        maps.selected.push_back(
            selectByPatterns(false, spec.keepMaps.empty() ? "*" : spec.keepMaps, spec.dropMaps, 0, info.name) ? 1 : 0);
      }
    }
    // The flags go in as the patterns left them and are read again below, so the sheet starts from
    // the command's choice. A false result ends the whole selection.
    if (!runReadSpecSheet(table, selected, spec.selectIf, maps)) return false;
    spec.mapChoice = maps.choice;
    if (maps.choice == 3) {
      // The flagged maps become the keep patterns the map step reads.
      std::string kept;
      for (size_t i = 0; i < maps.names.size(); ++i)
        if (maps.selected[i] != 0) kept += (kept.empty() ? "" : " ") + maps.names[i];
      spec.keepMaps = kept;
      spec.dropMaps.clear();
      // An empty keepMaps counts as "*" when the sheet is filled above, so "no map flagged" cannot
      // be expressed by the patterns and needs a different choice.
      if (kept.empty()) spec.mapChoice = 1;
    }
  }
  // At least 1, so a setting of zero or less cannot give text columns no width.
  const int32_t truncation = std::max<int32_t>(1, globalSettings().alphaTruncation);
  for (size_t i = 0; i < all.size(); ++i) {
    TXColumnInfo& column = all[i];
    // The kind is tested again because the flags may have been through the sheet, and a flag alone
    // must not let in a column of an unreadable kind.
    if (column.kind < 1 || column.kind > 3 || selected[i] == 0) continue;
    // A negative width stands for an unknown one. With a truncation setting of 20, a width of -1
    // becomes 40 and then 20, while a width of 12 stays 12.
    if (column.width < 0) column.width = 40;
    column.width = std::min(column.width, truncation);
    chosen.push_back(std::move(column));
  }
  if (chosen.empty()) {
    foreignDataError("No variables selected from dataset");
    return false;
  }
  return true;
}

// The factory lives in a function so that it exists whenever the first caller arrives, however
// early in start-up. Until one is installed it is empty, which means no wizard.
ImportWizardSessionFactory& wizardSessions() {
  static ImportWizardSessionFactory factory;
  return factory;
}

}  // namespace

// Replaces the factory for later imports; installing an empty one turns the wizard off, since the
// import tests it before calling.
void installImportWizardSessions(ImportWizardSessionFactory factory) { wizardSessions() = std::move(factory); }

// The answer is left in the dataset's spec, not in the return value: -1 means failure or a
// dismissed dialog, and success may have changed the table as well as the keep and drop patterns.
int32_t chooseImportTable(Dataset_r& dataset, bool interactive) {
  TransferSpec& spec = dataset.spec;
  // A dataset of one table of data names it; of several, the user may pick
  // one; otherwise the table part stays (the format's default table when
  // none was given).
  const bool unnamed = spec.table.empty() || spec.table == kDefaultTable;
  if (interactive && unnamed && dataset.dataTableCount + dataset.otherTableCount > 1 && tableDialogInstalled() &&
      ui::canAskUser()) {
    std::string chosen;
    if (!chooseTableDialog(dataset, true, spec.table, chosen)) return -1;
    spec.table = chosen;
  } else if (dataset.dataTableCount + dataset.otherTableCount == 1 && !spec.hasManyTables()) {
    // The only table's name replaces whatever the spec held, including a name given with the
    // command.
    for (int32_t index : dataset.listTables(1 | 4)) {
      Dataset::TableInfo info;
      if (!dataset.tableInfo(index, info)) return -1;
      spec.table = info.name;
    }
  }
  if (threadErrorPending()) return -1;
  // A database source reads only the chosen columns: the table becomes a
  // query of them, and the patterns have done their work.
  if (spec.isDatabaseSource() && !spec.table.empty() && spec.table != kDefaultTable) {
    const std::string upperTable = asciiUpperCopy(spec.table);
    // rfind with position 0 tests only the start of the text. "select * from t" is already a query
    // and stays as it is, whereas a table called "MySelect" is still wrapped.
    if (upperTable.rfind("SELECT", 0) != 0 && upperTable.rfind("CALL", 0) != 0 &&
        upperTable.rfind("{CALL", 0) != 0 && upperTable.rfind("Q)", 0) != 0) {
      std::string columnsText;
      {
        // The enclosing braces release this table before the query replaces its name;
        // readTableIntoNewPage opens the result afresh. The error check after the block also
        // catches what closing the table may raise.
        Datatable table(dataset, spec.table, 0, 0);
        if (!table.ok()) return -1;
        std::vector<TXColumnInfo> columns;
        if (!selectColumns(table, columns)) return -1;
        for (const TXColumnInfo& column : columns) {
          if (!columnsText.empty()) columnsText += ",";
          columnsText += quotedIdentifier(dataset, column.name);
        }
      }
      if (threadErrorPending()) return -1;
      // With keep "a*" and a table Orders of columns a1, a2 and b, this gives "Select a1,a2 from
      // Orders", each name in the source's own quotes. The patterns are reset so that the later
      // read takes all the query's columns.
      spec.table = "Select " + columnsText + " from " + quotedIdentifier(dataset, spec.table);
      spec.keep = "*";
      spec.drop.clear();
    }
  }
  return threadErrorPending() ? -1 : kWizardNext;
}

// Null means that no page was made. Once the page exists, the workbook is returned even on
// failure, with the error left pending, so the caller must check the error state as well and close
// the workbook itself. `seriesList` holds the series made so far, in column order.
workbook* readTableIntoNewPage(Dataset_r& dataset, bool interactive, std::vector<series*>& seriesList) {
  seriesList.clear();
  TransferSpec& spec = dataset.spec;
  Datatable table(dataset, spec.table.empty() ? std::string(kDefaultTable) : spec.table, 0, 0);
  if (!table.ok()) return nullptr;
  std::vector<TXColumnInfo> columns;
  // The sheet refines the columns of a table that no wizard divided.
  const bool ask = interactive && readSpecSheetInstalled() && ui::canAskUser() && !spec.hasManyTables() &&
                   !spec.isDividedByWizard();
  if (!selectColumns(table, columns, ask)) return nullptr;
  std::vector<uint8_t> rowMask;
  // Without a filter all rows count and the mask stays empty; with one, applyRowFilter fills the
  // mask and lowers the count, which then sets the page's length.
  int32_t rowsUsed = table.rowCount();
  if (threadErrorPending()) return nullptr;
  if (!spec.selectIf.empty()) {
    if (!applyRowFilter(table, spec.selectIf, rowMask, rowsUsed)) return nullptr;
    // The filter read the rows: the table opens afresh for the read.
    if (!table.reopen()) return nullptr;
  }
  // Catches both an empty table and a filter that leaves no row, before a page of no observations
  // is asked for.
  if (rowsUsed <= 0) {
    foreignDataError("No valid observations found in source");
    return nullptr;
  }

  const std::string base = baseNameOf(spec.name);
  // Without a given name, "c:\data\SALES.csv" yields workfile "Sales", and the page takes the same
  // name unless it has its own.
  std::string workfileName = !spec.wfName.empty() ? spec.wfName : firstUpper(base);
  // The length test keeps a single quote character, which is both first and last, from being cut
  // as a pair.
  if (workfileName.size() >= 2 && workfileName.front() == '"' && workfileName.back() == '"')
    workfileName = workfileName.substr(1, workfileName.size() - 2);
  std::string pageName = !spec.pageName.empty() ? spec.pageName : workfileName;
  // A name that cannot be a page's becomes "Untitled"; where that too is
  // taken by the naming rules, the page gets the creation's own default.
  if (!pageName.empty() && isIllegalPageName(vstring(pageName.c_str()), false)) pageName = "Untitled";
  if (!pageName.empty() && isIllegalPageName(vstring(pageName.c_str()), false)) pageName.clear();
  constexpr bool kHidden = true;
  workbook* book = createUndatedPage(nullptr, rowsUsed, 0, vstring(pageName.c_str()),
                                     vstring(workfileName.c_str()), kHidden);
  if (book == nullptr) return nullptr;
  workfile* page = book->currentPage();
  std::string history = "New Page: " + asciiLowerCopy(spec.name);
  if (!table.description.empty()) history += " // " + table.description;
  if (page != nullptr) page->appendHistoryText(vstring(history.c_str()), false);

  ui::setStatusText("Setting up the series...");
  // A "<" marks a source that is no file; its series get no "Imported from" entry.
  const bool isFile = spec.name.find('<') == std::string::npos;
  std::string renamed;
  for (const TXColumnInfo& column : columns) {
    // If a series cannot be made, those before it are filled with NA, because the page is still
    // returned and must not expose unset values.
    series* made = makeColumnSeries(column, true);
    if (made == nullptr) {
      fillUnsetWithNA(columns, seriesList);
      return book;
    }
    if (isFile) made->appendHistoryText(vstring(("Imported from '" + spec.name + "'").c_str()), false);
    seriesList.push_back(made);
    // Reserved words and texts that are no names take the names the page
    // gave them; the user is told which.
    const std::string name(made->name());
    // The comparison is with the upper-case column name, so a mere change of case, "gdp" to "GDP",
    // is not reported as a renaming.
    if (name != asciiUpperCopy(column.name)) renamed += (renamed.empty() ? "" : ", ") + column.name + " to " + name;
  }
  if (!renamed.empty()) importNotice("Names changed on import: " + renamed);
  showStatusMessage(vstring(("Created " + std::to_string(seriesList.size()) + " series").c_str()));
  // The maps are attached before the rows are read. No row has written a value yet, so a failure
  // here needs the NA fill too.
  if (!attachColumnValueMaps(dataset, columns, seriesList)) {
    fillUnsetWithNA(columns, seriesList);
    return book;
  }

  // The reading writes NA wherever no row writes a value.
  bool truncated = false;
  if (!readRows(table, columns, seriesList, rowMask, truncated, true)) return book;
  ui::setStatusText("Setting series formats...");
  // Each series' format comes from its own values alone: the series are
  // looked at side by side on the pool, unless they are too short to be
  // worth starting its workers for (a small query or sheet).
  int64_t values = 0;
  // The threshold is on the total: 10 series of 3,000 rows make 30,000 values and are done in
  // turn, while 20 such series make 60,000 and go to the pool.
  for (const series* s : seriesList) values += s->rows();
  if (values < kFormatsSideBySideValues) {
    for (series* s : seriesList) inferDisplayFormat(*s);
  } else {
    // One part per series. The parts share only the list, which none of them alters, and each
    // reaches its own series by index, so no locking is needed here.
    runPartsOnPool(
        static_cast<int>(seriesList.size()),
        [](void* list, int i) { inferDisplayFormat(*(*static_cast<std::vector<series*>*>(list))[static_cast<size_t>(i)]); },
        &seriesList);
  }
  // A negative time means that the source gave none. A time not yet past is ignored too, so no
  // series gets a change time in the future.
  if (table.modified >= 0 && table.modified < static_cast<int32_t>(std::time(nullptr)))
    for (series* s : seriesList) s->setChangeTime(table.modified);
  // Raised last, when the page is complete: this error is a warning, and the caller clears it and
  // carries on.
  if (truncated) threadErrorSet(errorcode::kAlphaTruncated);
  return book;
}

namespace {

// The command's options in the form the import engine takes. Option words are or-ed onto the
// starting flags, which therefore stay set whatever is typed.
struct ImportOptions {
  uint32_t flags = 0xC0000;
  FrequencyConversion conversion;
  int32_t expansion = 0;
};

// Returns false only with an error pending; `out` may then be partly filled and must not be used.
bool readImportOptions(std::span<const vstring> options, ImportOptions& out) {
  const vstring* list = options.data();
  const auto n = static_cast<int32_t>(options.size());
  const std::string mode = asciiLowerCopy(std::string(optionValue("mode"_option, list, n).view()));
  static constexpr struct {
    const char* word;
    uint32_t flag;
  } kModes[] = {{"o", 0x1}, {"overwrite", 0x1}, {"u", 0x2},      {"update", 0x2}, {"m", 0x4},
                {"merge", 0x4}, {"ms", 0x4},     {"md", 0x8},     {"r", 0x10},     {"rename", 0x10},
                {"p", 0x20},  {"protect", 0x20}};
  // The long and short spellings share a flag: "merge", "m" and "ms" all set 0x4. A mode not in
  // the table sets nothing and raises no error.
  for (const auto& row : kModes)
    if (mode == row.word) {
      out.flags |= row.flag;
      break;
    }
  if (hasOptionWord(list, n, "nacat"_option)) out.flags |= 0x100;
  if (hasOptionWord(list, n, "resize"_option)) out.flags |= 0x10000;

  // Without "c=" the default method and NA rule 1 hold. The method text can itself ask for
  // propagation, which gives rule 2, just as the separate "propnas" word does below.
  const std::string contraction(optionValue("c"_option, list, n).view());
  out.conversion.contraction = kDefaultContraction;
  out.conversion.naRule = 1;
  if (!contraction.empty()) {
    bool propagate = false;
    const int32_t code = parseContractionMethod(contraction, &propagate);
    if (code >= kUnrecognisedContraction) {
      threadErrorSetWithTexts(kBadContraction, vstring(), vstring(contraction.c_str()));
      return false;
    }
    out.conversion.contraction = code;
    if (propagate) out.conversion.naRule = 2;
  }
  const vstring quantText(optionValue("quant"_option, list, n));
  // A "quant" text is evaluated whatever the method, so one that cannot be evaluated stops the
  // command even where no quantile is needed. NA stands for "not given".
  out.conversion.quantile = quantText.isEmpty() ? NA : evaluateTextNumber(quantText);
  if (threadErrorPending()) return false;
  // The quantile method has no default to fall back on, so a missing number, or one that evaluates
  // to NA, is refused.
  if (out.conversion.contraction == kQuantileContraction && isNA(out.conversion.quantile)) {
    threadErrorSet(kQuantileMissing);
    return false;
  }
  if (hasOptionWord(list, n, "propnas"_option)) out.conversion.naRule = 2;
  const std::string expansion(optionValue("e"_option, list, n).view());
  if (!expansion.empty()) {
    out.expansion = parseExpansionMethod(expansion);
    if (out.expansion == kExpandUnrecognised) {
      threadErrorSetWithTexts(errorcode::kUnrecognizedExpansion, vstring(), vstring(expansion.c_str()));
      return false;
    }
  }
  return true;
}

// Finds "@DATE" in any case and anywhere in the text, so an identifier that only contains it
// counts as dated.
bool namesDateId(const std::string& text) { return asciiUpperCopy(text).find("@DATE") != std::string::npos; }

// The first match wins: append, then identifiers, frequency and sample. An id of "@date" is dated
// with no destination id, but with the destination id "code" it becomes matched, since both sides
// must be dates. Undecided leaves the choice to the import engine.
int32_t chooseMethod(const TransferSpec& spec, bool destExists) {
  if (!destExists) return importmethod::kUndecided;
  if (spec.appendGiven) return importmethod::kAppend;
  if (spec.idGiven) {
    const bool dated = namesDateId(spec.id) && (spec.destId.empty() || namesDateId(spec.destId));
    return dated ? importmethod::kDated : importmethod::kMatched;
  }
  if (!spec.freq.empty()) return importmethod::kDated;
  if (spec.sampleGiven) return importmethod::kSequential;
  return importmethod::kUndecided;
}

// The series of a source page by the keep and drop patterns, less RESID.
std::vector<series*> seriesOfPage(workfile& page, const TransferSpec& spec) {
  // The pointers belong to the page, so its workbook has to stay open until the import has used
  // the list.
  std::vector<series*> out;
  objectList found;
  page.objectsMatching(found, vstring("*"), true, false);
  for (int32_t i = 0; i < found.count(); ++i) {
    auto* s = dynamic_cast<series*>(found.at(i));
    if (s == nullptr) continue;
    const std::string name(s->name());
    if (asciiUpperCopy(name) == "RESID") continue;
    if (!selectByPatterns(false, spec.keep, spec.drop, 0, name)) continue;
    out.push_back(s);
  }
  return out;
}

}  // namespace

// A null page asks for a new one, and a null workbook for a new workfile. Success is told only by
// the absence of a pending error.
void transferForeignDataset(const vstring& text, std::span<const vstring> rawOptions, workbook* destWorkbook,
                            workfile* destPage) {
  if (threadErrorPending()) return;
  // The copy always has the full number of slots: missing options stay empty and those beyond the
  // last slot are dropped. The option lookups below can therefore pass the slot count.
  std::array<vstring, kCommandOptionSlots> options;
  for (size_t i = 0; i < options.size() && i < rawOptions.size(); ++i) options[i] = rawOptions[i];
  vstring source(text);
  trimInPlace(source);
  // With neither a source nor a type, ODBC is assumed. The word goes into the first empty slot; if
  // all before the last are taken, it overwrites the last one.
  if (source.isEmpty() && optionValue("txfiletype"_option, options.data(), kCommandOptionSlots).isEmpty()) {
    int32_t slot = firstEmptyString(options.data(), kCommandOptionSlots - 1);
    if (slot < 0) slot = kCommandOptionSlots - 1;
    options[static_cast<size_t>(slot)] = vstring("TYPE=ODBC");
  }
  const bool interactive = !quiet();
  TransferSpec spec;
  if (!spec.init(source, options)) return;

  std::string newWorkfileName, newPageName;
  if (!spec.wfName.empty()) {
    newWorkfileName = spec.wfName.substr(1, spec.wfName.size() - 2);
    // A name other than the destination's redirects the import: to the open workfile of that name
    // if there is one, otherwise to a new one, with both pointers cleared. The comparison ignores
    // case.
    if (destWorkbook != nullptr && destPage != nullptr &&
        !vstring(newWorkfileName.c_str()).equalsIgnoreCase(std::string(destWorkbook->bookName().view()).c_str())) {
      workbook* named = findOpenWorkfile(vstring(newWorkfileName.c_str()));
      if (named == nullptr) {
        destWorkbook = nullptr;
        destPage = nullptr;
      } else {
        destWorkbook = named;
        destPage = named->currentPage();
      }
    }
  }
  if (!spec.pageName.empty()) {
    newPageName = spec.pageName;
    // If the workfile has no such page the pointer becomes null while the workbook stays, so the
    // import makes a new page there under newPageName.
    if (destWorkbook != nullptr && destPage != nullptr)
      destPage = destWorkbook->findPageByName(vstring(spec.pageName.c_str()));
  }
  // Tested before any source is opened, so a mistyped command fails without reading data.
  if (!spec.rename.empty() && !isValidRenameSpec(spec.rename)) {
    threadErrorSetWithTexts(kInvalidRenameSpecError, vstring(), vstring(spec.rename.c_str()));
    return;
  }
  ImportOptions importOptions;
  if (!readImportOptions(options, importOptions)) return;
  if (!spec.isImportable()) {
    threadErrorSet(kUnsupportedSource);
    return;
  }

  // Opening a source can change the current page, so this one is put back before the import and on
  // failures after the opening.
  Page* previous = currentPage();
  int32_t method = importmethod::kUndecided;
  // Declared outside the loop, like `position`, so that the dialog keeps its place when Back
  // starts another pass.
  std::array<int32_t, 2> wizardState{-99, -99};
  WizardPosition position;
  position.formatId = spec.formatId;
  // One wizard for the command's passes: a Back from the import engine
  // opens it again where it was left.
  std::unique_ptr<ImportWizardSession> wizard =
      interactive && wizardSessions() ? wizardSessions()() : std::unique_ptr<ImportWizardSession>();
  bool truncated = false;
  // After the wizard's Finish the import dialog shows only when the import
  // cannot be set up without it; after its Next, or with no wizard, always.
  bool wizardFinished = false;
  // Each pass opens the source afresh and builds a new series list; only kBack repeats it.
  for (;;) {
    workbook* opened = nullptr;
    workfile* sourcePage = nullptr;
    std::vector<series*> list;
    const int32_t format = spec.formatId;
    // Format ids fall into three ranges: those from kFirstDataset to kLastDataset go through the
    // dataset library, higher ones open as workfile files, and lower ones go to the database side.
    if (format >= transferformat::kFirstDataset && format <= transferformat::kLastDataset) {
      Dataset_r dataset(spec);
      if (threadErrorPending()) return;
      if (wizard != nullptr && wizard->applies(spec)) {
        if (!wizard->chooseTable(dataset, destPage != nullptr)) return;
        // Read after the table is chosen, when the wizard knows its course, so that the import
        // dialog can continue its step count.
        position.steps = wizard->pageCount();
        position.stepCounted = wizard->countedNextStep();
        wizardFinished = wizard->finished();
      } else if (chooseImportTable(dataset, interactive) < 0) {
        return;
      }
      opened = readTableIntoNewPage(dataset, interactive, list);
      // Shortened texts are no reason to stop. The error is remembered and cleared so that the
      // pending test below sees real failures only, and it is raised again after the import.
      if (currentThreadErrorCode() == errorcode::kAlphaTruncated) {
        truncated = true;
        threadErrorClear();
      }
      // Runs while the dataset is still open and after its own page exists. The result is dropped
      // because the error test that follows covers it.
      if (opened != nullptr && !threadErrorPending()) (void)readValueMapTables(dataset);
      if (threadErrorPending()) {
        if (opened != nullptr) closeWorkbook(opened);
        (void)setCurrentPage(previous);
        return;
      }
      sourcePage = opened->currentPage();
    } else if (format > transferformat::kLastDataset) {
      opened = openWorkfileFile(vstring(spec.name.c_str()), spec.nativeFileType(), {}, nullptr, false, true);
      if (opened == nullptr) return;
      sourcePage = opened->currentPage();
      // For a workfile file the table part names a page. The default table, or a text holding "<",
      // leaves the file's current page as the source.
      if (!spec.table.empty() && spec.table != kDefaultTable && spec.table.find('<') == std::string::npos) {
        sourcePage = opened->findPageByName(vstring(spec.table.c_str()));
        if (sourcePage == nullptr) {
          closeWorkbook(opened);
          (void)setCurrentPage(previous);
          threadErrorSetWithTexts(kPageNotFound, vstring(), vstring(spec.table.c_str()));
          return;
        }
      }
      list = seriesOfPage(*sourcePage, spec);
    } else {
      // A database opens as a workfile page of its own through the database side.
      if (!databaseWorkfileOpener().openAsWorkfile(vstring(spec.name.c_str()), spec.nativeFileType(), 'L',
                                                   vstring())) {
        (void)setCurrentPage(previous);
        return;
      }
      sourcePage = activePage();
      opened = sourcePage != nullptr ? sourcePage->workbookOf() : nullptr;
      if (sourcePage == nullptr || opened == nullptr) {
        threadErrorSet(kUnsupportedSource);
        return;
      }
      list = seriesOfPage(*sourcePage, spec);
    }
    (void)setCurrentPage(previous);
    // Settled once: after a Back, a method already decided is kept, and only an undecided one is
    // looked at again.
    if (method == importmethod::kUndecided) method = chooseMethod(spec, destPage != nullptr);
    // The engine gets copies, so changes it makes to these texts do not reach the spec; the spec
    // is passed separately.
    std::string sampleText = spec.sampleText;
    std::string destId = spec.destId, id = spec.id, freq = spec.freq, rename = spec.rename;
    // The dialog argument is 0 for no dialog, 2 after the wizard's Finish and 1 otherwise. The
    // wizard's own dialog place is preferred to wizardState when it has one.
    const int32_t result = importIntoWorkfile(
        destWorkbook, destPage, sampleText, sourcePage, list, "", method, destId, id, freq, rename, spec.genr,
        importOptions.flags, importOptions.conversion, importOptions.expansion, newPageName, newWorkfileName,
        // Without a window for the import dialog the engine's own choices
        // stand, as in a program; asking nobody would cancel the import.
        !interactive || !wfImportDialogInstalled() ? 0 : (wizardFinished ? 2 : 1), &position,
        wizard != nullptr && wizard->dialogPlace() != nullptr ? wizard->dialogPlace() : &wizardState, &spec);
    if (result == importresult::kBack) {
      // The source is read again from the start.
      if (!spec.isImportable()) {
        threadErrorSet(kUnsupportedSource);
        return;
      }
      continue;
    }
    // A cancelled import must not look like success to callers who only test for an error, so a
    // silent one is set unless a real one is already pending.
    if (result == importresult::kCancelled) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kSilentStop);
      return;
    }
    break;
  }
  // Raised after the data is in, so the import stands although an error is reported. An earlier
  // error takes precedence, and "notruncerr" suppresses this one.
  if (truncated && !threadErrorPending() &&
      !hasOptionWord(options.data(), kCommandOptionSlots, "notruncerr"_option))
    threadErrorSet(errorcode::kAlphaTruncated);
}

namespace {

// Turns the service interface's calls into calls of the functions above, and the thread's error
// state into a bool.
class ImportTransfer final : public ForeignDataTransfer {
 public:
  bool transferForeignDataset(const vstring& sourceText, std::span<const vstring> rawOptions, workbook* target,
                              ForeignDestination destination) override {
    // Only kActivePage passes a page on, and it needs a target. kNewWorkfile passes neither
    // workbook nor page; a remaining destination passes the workbook alone, so a page is made in
    // it.
    workfile* page = destination == ForeignDestination::kActivePage && target != nullptr ? target->currentPage()
                                                                                        : nullptr;
    if (destination == ForeignDestination::kActivePage && target == nullptr) {
      threadErrorSet(errorcode::kNoWorkfile);
      return false;
    }
    // The qualifier is needed: the member of the same name would otherwise hide the free function.
    tamrix::transferForeignDataset(sourceText, rawOptions,
                                   destination == ForeignDestination::kNewWorkfile ? nullptr : target, page);
    return !threadErrorPending();
  }
  bool transferGroup(series_list& group, const vstring& arguments, std::span<const vstring> options,
                     bool write) override {
    // The target wraps the group only for this call. `write` sets the direction, and success needs
    // both a true result and no pending error.
    std::unique_ptr<ForeignTarget> target = makeGroupTarget(group);
    return readWriteForeign(*target, write, arguments, options.data(), static_cast<int32_t>(options.size())) &&
           !threadErrorPending();
  }
};

// The writing counterpart, with the same conversion from error state to bool; its call is
// qualified for the same reason.
class DatasetExport final : public ForeignDataWriter {
 public:
  bool exportForeignDataset(const vstring& text, workfile& page, std::span<const vstring> options) override {
    tamrix::exportForeignDataset(text, page, options);
    return !threadErrorPending();
  }
};

}  // namespace

// Hands ownership of both service objects to their registries and sets up the dataset library's
// callbacks, so it has to run before a command asks for these services.
void installForeignTransferServices() {
  (void)installForeignDataTransfer(std::make_unique<ImportTransfer>());
  (void)installForeignDataWriter(std::make_unique<DatasetExport>());
  installDatasetLibraryCallbacks();
}

}  // namespace tamrix
