/*
 * Turns the options of a foreign file READ or WRITE into the contents of a dialog and turns the
 * answer back into options. runForeignOptionsDialog picks one of two pairs, each a request builder
 * and a matching take function, and the two halves of a pair must agree on control ids and on how
 * radio buttons are numbered. Empty sample and series options are filled with suggestions from the
 * active page. The options' direction, file kind and target type are read but not changed here,
 * because they decide which controls count.
 */
#include "import/legacy/foreign_dialogs.h"

#include <algorithm>
#include <cstdlib>

#include "import/services/foreign_file_options.h"
#include "import/legacy/foreign_file.h"
#include "import/legacy/foreign_file_kinds.h"
#include "import/legacy/foreign_text.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "runtime/text/vstring.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

namespace iod = iodialog;

// The capacity counts a closing terminator, so 64 lets at most 63 characters through: a text of 63
// stays whole, one of 64 loses its last character.
std::string cut(const std::string& text, size_t capacity) {
  return text.size() < capacity ? text : text.substr(0, capacity - 1);
}

// Null without an active page, and also when the page's current sample is not a sample object,
// because the cast then fails.
const sample* currentSample() {
  Page* page = currentPage();
  return page != nullptr ? dynamic_cast<const sample*>(page->currentSample()) : nullptr;
}

std::string currentSampleText() {
  const sample* current = currentSample();
  return current != nullptr ? std::string(current->text(false).view()) : std::string();
}

// The whole page's first or last observation label.
std::string pageLabel(bool last) {
  if (currentPage() == nullptr) return {};
  FFsample all("@ALL");
  // An empty sample has no first or last observation to label.
  if (all.count() <= 0) return {};
  return all.obsLabel(last ? all.last() : all.first());
}

// On READ the sample runs from the current sample's start to the page's end.
std::string readSampleText() {
  // Keeps what stands before the first blank and puts the page's last label after it: on a page
  // ending in 2010, "1990 2000" becomes "1990 2010". An empty text stays empty instead of becoming
  // a blank and a label.
  std::string text = currentSampleText();
  const size_t blank = text.find(' ');
  if (blank != std::string::npos) text.resize(blank);
  return text.empty() ? text : text + " " + pageLabel(true);
}

// The series selected in the page's window, by name: what a group WRITE
// without series offers to write.
std::string selectedSeriesNames() {
  // A page that is not a workfile gives no selection, hence an empty text.
  auto* page = dynamic_cast<workfile*>(currentPage());
  objectList* selected = page != nullptr ? page->selectionList(true) : nullptr;
  if (selected == nullptr) return {};
  std::string names;
  for (int32_t i = 0; i < selected->count(); ++i) {
    auto* o = dynamic_cast<nobject*>(selected->nthObject(i, false, false));
    if (o == nullptr || !o->hasName()) continue;
    // Other selected objects, such as those without a name, are passed over silently, so the
    // result may be shorter than the selection or empty.
    if (o->typeCode() != typecode::kSeries && o->typeCode() != typecode::kAlpha) continue;
    if (!names.empty()) names += ' ';
    names += std::string(o->nameTempString().view());
  }
  return names;
}

// Text that does not parse gives 0, and so does NaN, the one value unequal to itself. A fraction
// is cut towards zero, so "2.9" gives 2.
int32_t number(const std::string& text) {
  double value = 0;
  return parseForeignNumberText(text, value) && value == value ? static_cast<int32_t>(value) : 0;
}

// Drops every occurrence of the id and does nothing if it is absent.
void remove(std::vector<int32_t>& ids, int32_t id) { ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end()); }

}  // namespace

const char* importExportTemplate(int32_t targetType) {
  if (targetType == typecode::kPool) return "IO_POOL";
  if (targetType == typecode::kGroup) return "IO_SERIES";
  return "IO_MATRIX";
}

const char* asciiImportTemplate(int32_t targetType) {
  if (targetType == typecode::kPool) return "IO_AsciiImportPanel";
  if (targetType == typecode::kGroup) return "IO_AsciiImport";
  return "IO_AsciiImportMatrix";
}

ui::DialogRequest importExportRequest(const ForeignFileOptions& o) {
  ui::DialogRequest request;
  request.templateName = importExportTemplate(o.targetType);
  request.caption = importExportLayout(o.isWrite != 0, o.fileKind, o.targetType).caption;
  ui::DialogValues& v = request.values;
  // The value is the index of the chosen radio button, so a set flag becomes 0, the first button.
  // takeImportExportValues inverts it again.
  v.setNumber(iod::kByObservation, o.byObservation != 0 ? 0 : 1);
  v.setNumber(iod::kByCrossSection, o.byCrossSection != 0 ? 0 : 1);
  // One control serves two purposes: the start cell for a spreadsheet, the missing value text for
  // a text file. The way back must test the same isSpreadsheet flag.
  v.setText(iod::kCellOrNa, cut(o.isSpreadsheet != 0 ? o.startCell : o.textFormat.naCode, 64));
  v.setText(iod::kSheet, cut(o.sheetName, 64));
  std::string seriesText = o.seriesSpec;
  if (seriesText.empty() && o.isWrite != 0 && o.targetType == typecode::kGroup)
    seriesText = selectedSeriesNames();
  v.setText(iod::kSeries, cut(seriesText, 2048));
  std::string sampleText = o.sampleSpec;
  // An empty sample is replaced by a visible suggestion, which comes back as an explicit
  // sampleSpec on OK.
  if (sampleText.empty()) sampleText = o.isWrite != 0 ? currentSampleText() : readSampleText();
  v.setText(iod::kSample, cut(sampleText, 1024));
  if (o.isWrite != 0) {
    v.setNumber(iod::kWriteDates, o.writeDates != 0 ? 1 : 0);
    v.setNumber(iod::kWriteNames, o.namesInFile != 0 ? 1 : 0);
    if (o.fileKind == foreignkind::kText) {
      // Button indexes are 0 for tab, 1 for space and 2 for comma. Space wins if both flags are
      // set, and tab stands for neither.
      v.setNumber(iod::kTab, o.textFormat.spaceDelim != 0 ? 1 : o.textFormat.commaDelim != 0 ? 2 : 0);
    }
    const bool excel = o.fileKind == foreignkind::kExcel || o.fileKind == foreignkind::kExcel5;
    // Modes 1 and 2 select buttons 0 and 1 for the two Excel kinds. Any other mode or file kind
    // selects button 2, the date text.
    v.setNumber(iod::kFirstDay, excel && o.dateMode == 1 ? 0 : excel && o.dateMode == 2 ? 1 : 2);
  }
  v.setNumber(iod::kStateWrite, o.isWrite);
  v.setNumber(iod::kStateKind, o.fileKind);
  v.setNumber(iod::kStateTarget, o.targetType);
  return request;
}

// Starts with the three date buttons disabled, then adds and removes ids by direction and file
// kind. Writing kExcel frees all three and adds the sheet controls twice, which leaves 100 and
// 1792 after the final clean-up. Reading kExcel5 leaves the sheet controls enabled.
DialogLayout importExportLayout(bool isWrite, int32_t fileKind, int32_t targetType) {
  DialogLayout layout;
  layout.disabled = {iod::kFirstDay, iod::kLastDay, iod::kDateText};
  const char* word = isWrite ? " Export" : " Import";
  if (isWrite) {
    layout.labels.emplace_back(iod::kPoolSeriesBox, " &Series to write");
    layout.labels.emplace_back(iod::kSampleBox, " S&ample to export");
    if (targetType == typecode::kGroup) layout.labels.emplace_back(iod::kSeriesBox, " &Series to export");
    layout.disabled.push_back(iod::kSheet);
    layout.disabled.push_back(iod::kSheetBox);
    remove(layout.disabled, iod::kDateText);
    if (fileKind == foreignkind::kExcel) {
      remove(layout.disabled, iod::kFirstDay);
      remove(layout.disabled, iod::kLastDay);
    }
  } else {
    layout.hidden = {iod::kSpace, iod::kTab, iod::kComma, iod::kDelimiterLabel, iod::kExportBox};
    layout.disabled.push_back(iod::kWriteNames);
    layout.disabled.push_back(iod::kWriteDates);
  }
  if (fileKind != foreignkind::kText) {
    layout.labels.emplace_back(iod::kCellOrNaBox, " &Upper-left data cell");
    const bool excel = fileKind == foreignkind::kExcel || fileKind == foreignkind::kExcel5;
    layout.caption = std::string(excel ? "Excel Spreadsheet" : "Lotus Spreadsheet") + word;
    if (fileKind != foreignkind::kExcel5) {
      layout.disabled.push_back(iod::kSheet);
      layout.disabled.push_back(iod::kSheetBox);
    }
    // Spreadsheets have no delimiter, so these are hidden on WRITE too; on READ this assigns the
    // same list again.
    layout.hidden = {iod::kSpace, iod::kTab, iod::kComma, iod::kDelimiterLabel, iod::kExportBox};
  } else {
    layout.caption = std::string("ASCII Text") + word;
    layout.disabled.push_back(iod::kSheet);
    layout.disabled.push_back(iod::kSheetBox);
  }
  // std::unique removes only neighbouring duplicates, so the list has to be sorted first.
  std::sort(layout.disabled.begin(), layout.disabled.end());
  layout.disabled.erase(std::unique(layout.disabled.begin(), layout.disabled.end()), layout.disabled.end());
  return layout;
}

// Expects the same options the request was built from, since isWrite, fileKind and isSpreadsheet
// choose which values are taken. Fields whose controls do not apply keep their earlier contents.
void takeImportExportValues(const ui::DialogValues& v, ForeignFileOptions& o) {
  o.seriesSpec = v.text(iod::kSeries);
  if (o.isSpreadsheet != 0) o.startCell = upperOutsideQuotes(v.text(iod::kCellOrNa));
  else o.textFormat.naCode = v.text(iod::kCellOrNa);
  o.sampleSpec = v.text(iod::kSample);
  if (o.fileKind == foreignkind::kExcel5) o.sheetName = v.text(iod::kSheet);
  o.byObservation = v.number(iod::kByObservation) == 0 ? 1 : 0;
  o.byCrossSection = v.number(iod::kByCrossSection) == 0 ? 1 : 0;
  if (o.isWrite != 0) {
    o.namesInFile = v.number(iod::kWriteNames);
    o.writeDates = v.number(iod::kWriteDates);
  } else {
    double count = 0;
    // On READ a number in place of series names says how many series to read: "5" asks for five,
    // with their names taken from one line of the file.
    if (parseForeignNumberText(o.seriesSpec, count)) {
      o.namesFromCount = 1;
      o.namesInFile = 1;
    }
  }
  const int32_t dates = v.number(iod::kFirstDay, 2);
  // Undoes the button numbering of the request: 0 gives mode 1, 1 gives mode 2, and anything else
  // gives 0.
  o.dateMode = dates == 0 ? 1 : dates == 1 ? 2 : 0;
  if (o.isWrite != 0 && o.fileKind == foreignkind::kText) {
    const int32_t delimiter = v.number(iod::kTab);
    // The flags stand in the order tab, space, comma, so button 1 passes {0, 1, 0}.
    o.textFormat.takeDelimiterChoice({delimiter == 0 ? 1 : 0, delimiter == 1 ? 1 : 0, delimiter == 2 ? 1 : 0});
  }
}

ui::DialogRequest asciiImportRequest(const ForeignFileOptions& o) {
  ui::DialogRequest request;
  request.templateName = asciiImportTemplate(o.targetType);
  request.caption = "ASCII Text Import";
  ui::DialogValues& v = request.values;
  const TextFormat& f = o.textFormat;
  v.setNumber(iod::kByObservation, o.byObservation != 0 ? 0 : 1);
  v.setNumber(iod::kByCrossSection, o.byCrossSection != 0 ? 0 : 1);
  v.setText(iod::kNames, cut(o.seriesSpec, 2048));
  v.setText(iod::kSample, cut(o.sampleSpec.empty() ? readSampleText() : o.sampleSpec, 1024));
  v.setNumber(iod::kMultipleAsOne, f.multipleAsOne);
  v.setNumber(iod::kAlpha, f.alphaDelim);
  v.setNumber(iod::kCommaCheck, f.commaDelim);
  v.setNumber(iod::kCustom, f.customDelim);
  v.setNumber(iod::kSpaceCheck, f.spaceDelim);
  v.setNumber(iod::kTabCheck, f.tabDelim);
  v.setNumber(iod::kRectangular, f.rectangular);
  v.setNumber(iod::kNegParen, f.negParen);
  v.setNumber(iod::kAllowComma, f.allowComma);
  v.setNumber(iod::kSingleQuote, f.singleQuote);
  v.setNumber(iod::kDropStrings, f.dropStrings);
  v.setText(iod::kNaText, cut(f.naCode, 64));
  v.setText(iod::kCustomChars, cut(f.customChars, 64));
  v.setText(iod::kCommentChars, cut(f.commentChars, 64));
  v.setText(iod::kSkipColumns, std::to_string(f.skipColumns));
  v.setText(iod::kSkipRows, std::to_string(f.skipRows));
  // namesInFile travels as a number of header lines here, not as the yes or no of the
  // Import/Export dialog.
  v.setText(iod::kHeaderLines, std::to_string(o.namesInFile));
  v.setText(iod::kCurrencyChars, cut(f.currencyChars, 64));
  v.setText(iod::kPreview, f.fileSample);
  v.setNumber(iod::kStateWrite, 0);
  v.setNumber(iod::kStateKind, foreignkind::kText);
  v.setNumber(iod::kStateTarget, o.targetType);
  return request;
}

void takeAsciiImportValues(const ui::DialogValues& v, ForeignFileOptions& o) {
  TextFormat& f = o.textFormat;
  o.byObservation = v.number(iod::kByObservation) == 0 ? 1 : 0;
  o.byCrossSection = v.number(iod::kByCrossSection) == 0 ? 1 : 0;
  vstring names(v.text(iod::kNames).c_str());
  names.upperCaseAll();
  o.seriesSpec = std::string(names.view());
  o.sampleSpec = upperOutsideQuotes(v.text(iod::kSample));
  // The sign is dropped, so "-2" means two header lines.
  o.namesInFile = std::abs(number(v.text(iod::kHeaderLines)));
  // A count as the series text needs at least one header line to take names from. With "5" and 0
  // header lines the flag stays 0. Both fields read here must already be set.
  o.namesFromCount = o.namesInFile != 0 && isForeignCountText(o.seriesSpec) ? 1 : 0;
  f.multipleAsOne = v.number(iod::kMultipleAsOne);
  f.alphaDelim = v.number(iod::kAlpha);
  f.commaDelim = v.number(iod::kCommaCheck);
  f.customDelim = v.number(iod::kCustom);
  f.spaceDelim = v.number(iod::kSpaceCheck);
  f.tabDelim = v.number(iod::kTabCheck);
  f.rectangular = v.number(iod::kRectangular);
  f.negParen = v.number(iod::kNegParen);
  f.allowComma = v.number(iod::kAllowComma);
  f.singleQuote = v.number(iod::kSingleQuote);
  f.dropStrings = v.number(iod::kDropStrings);
  f.naCode = v.text(iod::kNaText);
  f.customChars = v.text(iod::kCustomChars);
  f.skipColumns = number(v.text(iod::kSkipColumns));
  f.skipRows = number(v.text(iod::kSkipRows));
  f.commentChars = v.text(iod::kCommentChars);
  f.currencyChars = v.text(iod::kCurrencyChars);
}

std::string foreignSampleButtonText(int32_t button) {
  switch (button) {
    case iod::kCurrentSample: return currentSampleText();
    case iod::kWorkfileRange: return pageLabel(false) + " " + pageLabel(true);
    case iod::kToEndOfRange: {
      const sample* current = currentSample();
      // Without a current sample, or with an empty one, there is no start to keep, so the whole
      // range is offered.
      if (current == nullptr || current->includedCount() <= 0) return pageLabel(false) + " " + pageLabel(true);
      return std::string(current->obsLabel(current->first()).view()) + " " + pageLabel(true);
    }
    default: return {};
  }
}

// Only a text READ uses the text import dialog; a text WRITE goes through Import/Export. Any
// answer but OK returns false and leaves the options untouched.
bool runForeignOptionsDialog(ForeignFileOptions& options) {
  const bool text = options.fileKind == foreignkind::kText && options.isWrite == 0;
  const ui::DialogAnswer answer = ui::runModalDialog(text ? asciiImportRequest(options) : importExportRequest(options));
  if (answer.button != ui::kAnswerOk) return false;
  if (text) takeAsciiImportValues(answer.values, options);
  else takeImportExportValues(answer.values, options);
  return true;
}

}  // namespace tamrix
